#include "util/PictureHeader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include <wx/stream.h>

namespace
{
// wxDefaultSize's value: that object lives in the toolkit's GUI library,
// which the programs of the lower layers must not load.
const wxSize c_Unknown(-1, -1);

// Each format's walk over its blocks stops after this many, so a file made
// of empty blocks cannot keep the reader busy.
constexpr int c_MaxBlocks = 10000;

class Bytes
{
 public:
  Bytes(const void* data, size_t size) : m_Data(static_cast<const uint8_t*>(data)), m_Size(size) {}
  bool Has(size_t at, size_t count) const { return at <= m_Size && count <= m_Size - at; }
  uint8_t U8(size_t at) const { return m_Data[at]; }
  uint32_t U16LE(size_t at) const { return m_Data[at] | m_Data[at + 1] << 8; }
  uint32_t U16BE(size_t at) const { return m_Data[at] << 8 | m_Data[at + 1]; }
  uint32_t U32LE(size_t at) const { return U16LE(at) | U16LE(at + 2) << 16; }
  uint32_t U32BE(size_t at) const { return U16BE(at) << 16 | U16BE(at + 2); }
  bool Starts(size_t at, const char* text, size_t count) const
  {
    return Has(at, count) && std::memcmp(m_Data + at, text, count) == 0;
  }
  size_t Size() const { return m_Size; }

 private:
  const uint8_t* m_Data;
  size_t m_Size;
};

// Sizes beyond int are reported as the largest int: still far too large.
wxSize SizeOf(uint64_t width, uint64_t height)
{
  const uint64_t most = 0x7FFFFFFF;
  return wxSize(static_cast<int>(std::min(width, most)), static_cast<int>(std::min(height, most)));
}

wxSize PngSize(const Bytes& b, size_t at)
{
  // The signature, then the IHDR chunk, which must come first.
  if (!b.Starts(at, "\x89PNG\r\n\x1a\n", 8) || !b.Starts(at + 12, "IHDR", 4) || !b.Has(at + 16, 8))
    return c_Unknown;
  return SizeOf(b.U32BE(at + 16), b.U32BE(at + 20));
}

wxSize JpegSize(const Bytes& b)
{
  size_t at = 2;
  for (int block = 0; block < c_MaxBlocks; ++block)
  {
    while (b.Has(at, 1) && b.U8(at) == 0xFF)  // fill bytes before a marker
      ++at;
    if (!b.Has(at, 1) || at < 1 || b.U8(at - 1) != 0xFF)
      return c_Unknown;
    const uint8_t marker = b.U8(at++);
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7))
      continue;  // no length follows
    if (marker == 0xD9 || marker == 0xDA || !b.Has(at, 2))
      return c_Unknown;  // the image data began with no frame header
    const uint32_t length = b.U16BE(at);
    const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (frame)
      return b.Has(at, 7) ? SizeOf(b.U16BE(at + 5), b.U16BE(at + 3)) : c_Unknown;
    if (length < 2)
      return c_Unknown;
    at += length;
  }
  return c_Unknown;
}

// Past a run of data sub-blocks (each a length byte, ending at a zero one).
bool SkipSubBlocks(const Bytes& b, size_t& at)
{
  for (int block = 0; block < c_MaxBlocks * 100; ++block)
  {
    if (!b.Has(at, 1))
      return false;
    const uint8_t length = b.U8(at++);
    if (length == 0)
      return true;
    at += length;
  }
  return false;
}

// The logical screen and every frame, which a decoder may allocate apart
// from the screen.
wxSize GifSize(const Bytes& b)
{
  if (!b.Has(0, 13))
    return c_Unknown;
  uint64_t width = b.U16LE(6);
  uint64_t height = b.U16LE(8);
  size_t at = 13;
  if (b.U8(10) & 0x80)
    at += 3u << ((b.U8(10) & 7) + 1);
  for (int block = 0; block < c_MaxBlocks; ++block)
  {
    if (!b.Has(at, 1))
      break;  // a cut file: what was read counts
    const uint8_t kind = b.U8(at++);
    if (kind == 0x3B)
      break;
    if (kind == 0x21)
    {
      if (!b.Has(at, 1))
        break;
      ++at;
      if (!SkipSubBlocks(b, at))
        break;
    }
    else if (kind == 0x2C)
    {
      if (!b.Has(at, 9))
        break;
      width = std::max<uint64_t>(width, uint64_t(b.U16LE(at)) + b.U16LE(at + 4));
      height = std::max<uint64_t>(height, uint64_t(b.U16LE(at + 2)) + b.U16LE(at + 6));
      const uint8_t flags = b.U8(at + 8);
      at += 9;
      if (flags & 0x80)
        at += 3u << ((flags & 7) + 1);
      ++at;  // the smallest code size
      if (!SkipSubBlocks(b, at))
        break;
    }
    else
      return c_Unknown;
  }
  return SizeOf(width, height);
}

wxSize BmpSize(const Bytes& b)
{
  if (!b.Has(14, 4))
    return c_Unknown;
  if (b.U32LE(14) == 12)  // the old core header: 16-bit sides
    return b.Has(18, 4) ? SizeOf(b.U16LE(18), b.U16LE(20)) : c_Unknown;
  if (!b.Has(18, 8))
    return c_Unknown;
  // A negative height stores the rows top-down.
  const int64_t width = static_cast<int32_t>(b.U32LE(18));
  const int64_t height = static_cast<int32_t>(b.U32LE(22));
  return SizeOf(width < 0 ? -width : width, height < 0 ? -height : height);
}

// The largest image of an icon; one kept as PNG declares its own size.
wxSize IconSize(const Bytes& b)
{
  if (!b.Has(0, 6))
    return c_Unknown;
  const uint32_t count = b.U16LE(4);
  if (count == 0 || !b.Has(6, size_t(count) * 16))
    return c_Unknown;
  uint64_t width = 0;
  uint64_t height = 0;
  for (uint32_t i = 0; i < count; ++i)
  {
    const size_t entry = 6 + size_t(i) * 16;
    const wxSize png = PngSize(b, b.U32LE(entry + 12));
    width = std::max<uint64_t>(width, png.x >= 0 ? png.x : b.U8(entry) == 0 ? 256 : b.U8(entry));
    height = std::max<uint64_t>(height, png.y >= 0 ? png.y : b.U8(entry + 1) == 0 ? 256 : b.U8(entry + 1));
  }
  return SizeOf(width, height);
}

struct CloseFile
{
  int fd;
  ~CloseFile()
  {
    if (fd >= 0)
      close(fd);
  }
};
}  // namespace

wxSize CPictureHeader::ReadSize(const void* data, size_t size)
{
  const Bytes b(data, size);
  if (b.Starts(0, "\x89PNG", 4))
    return PngSize(b, 0);
  if (b.Starts(0, "\xFF\xD8\xFF", 3))
    return JpegSize(b);
  if (b.Starts(0, "GIF87a", 6) || b.Starts(0, "GIF89a", 6))
    return GifSize(b);
  if (b.Starts(0, "BM", 2))
    return BmpSize(b);
  if (b.Starts(0, "\0\0\1\0", 4) || b.Starts(0, "\0\0\2\0", 4))
    return IconSize(b);
  return c_Unknown;
}

bool CPictureHeader::ReadRegularFile(const wxString& path, size_t maxBytes, wxMemoryBuffer& bytes)
{
  bytes.SetDataLen(0);
  // Without O_NONBLOCK, opening a named pipe waits for a writer forever.
  const CloseFile file{open(path.fn_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
  struct stat info;
  if (file.fd < 0 || fstat(file.fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size < 0 ||
      static_cast<uint64_t>(info.st_size) > maxBytes)
    return false;
  // One byte more than the file holds shows that it grew while it was read.
  const size_t expected = static_cast<size_t>(info.st_size);
  char* target = static_cast<char*>(bytes.GetWriteBuf(expected + 1));
  size_t done = 0;
  while (done <= expected)
  {
    const ssize_t got = read(file.fd, target + done, expected + 1 - done);
    if (got < 0 && errno == EINTR)
      continue;
    if (got < 0)
    {
      bytes.UngetWriteBuf(0);
      return false;
    }
    if (got == 0)
      break;
    done += static_cast<size_t>(got);
  }
  bytes.UngetWriteBuf(done > expected ? 0 : done);
  return done <= expected;
}

bool CPictureHeader::ReadStream(wxInputStream& input, size_t maxBytes, wxMemoryBuffer& bytes)
{
  bytes.SetDataLen(0);
  char chunk[16384];
  while (true)
  {
    const size_t got = input.Read(chunk, sizeof chunk).LastRead();
    if (got == 0)
      break;
    if (bytes.GetDataLen() + got > maxBytes)
    {
      bytes.SetDataLen(0);
      return false;
    }
    bytes.AppendData(chunk, got);
  }
  if (input.GetLastError() != wxSTREAM_NO_ERROR && input.GetLastError() != wxSTREAM_EOF)
  {
    bytes.SetDataLen(0);
    return false;
  }
  return true;
}
