/*
 * Checks that CPictureHeader finds a picture's size from its leading bytes, and that its two
 * readers keep to a byte limit. Sizes are tested on pictures the toolkit has just encoded and on
 * handmade headers, many of them cut short or declaring huge sides. The readers are tested on a
 * scratch folder with different kinds of entries and on a stream in memory; both must deliver the
 * whole content or an empty buffer.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include <gtest/gtest.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/mstream.h>

#include "util/PictureHeader.h"

namespace
{
// Encodes a one-coloured picture in memory. The image handler for the type must be registered
// before this is called, or SaveFile fails. That failure is an EXPECT because an ASSERT can't be
// used in a function that returns a value.
std::string Saved(wxBitmapType type, int width, int height)
{
  wxImage image(width, height);
  image.SetRGB(wxRect(0, 0, width, height), 90, 20, 200);
  wxMemoryOutputStream out;
  EXPECT_TRUE(image.SaveFile(out, type));
  std::string bytes(out.GetLength(), '\0');
  out.CopyTo(&bytes[0], bytes.size());
  return bytes;
}

wxSize SizeOf(const std::string& bytes)
{
  // The length is passed along because the headers contain zero bytes and can't be treated as C
  // strings.
  return CPictureHeader::ReadSize(bytes.data(), bytes.size());
}

// Each hostile row is the head of a file only: its header is all a decoder
// needs to allocate the pixels.
const std::string c_PngHuge("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\x4e\x20\0\0\x4e\x20\x08\x06\0\0\0", 29);
}  // namespace

// The sides differ, so a reader that swaps width and height fails here.
TEST(PictureHeader, SavedPicturesDeclareTheirSize)
{
  const struct
  {
    const char* name;
    wxBitmapType type;
  } rows[] = {
      // The toolkit writes GIF only from a palette: the GIF rows below are made by hand.
      {"PNG", wxBITMAP_TYPE_PNG},
      {"JPEG", wxBITMAP_TYPE_JPEG},
      {"BMP", wxBITMAP_TYPE_BMP},
      {"ICO", wxBITMAP_TYPE_ICO},
  };
  for (const auto& row : rows)
  {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(wxSize(37, 21), SizeOf(Saved(row.type, 37, 21)));
  }
}

// A 1.1 MB PNG declaring 20,000 x 20,000 pixels made the icon scan decode 1.4 GB.
TEST(PictureHeader, HostileHeadersDeclareWhatADecoderWouldAllocate)
{
  // Binary rows give their length explicitly: a string built from the literal alone would end at
  // its first zero byte. A GIF counts by its frame when that is larger than the screen, so the
  // first GIF row expects 65,535 and not 10. Heads that are cut short, malformed or no picture at
  // all give wxDefaultSize.
  const struct
  {
    const char* name;
    std::string bytes;
    wxSize size;
  } rows[] = {
      {"PNG of 20,000 x 20,000", c_PngHuge, wxSize(20000, 20000)},
      {"PNG cut before its sides", c_PngHuge.substr(0, 20), wxDefaultSize},
      {"PNG whose first chunk is not IHDR",
       std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIDAT\0\0\0\1\0\0\0\1", 24), wxDefaultSize},
      {"JPEG frame of 65,535 x 65,535 after an APP0 segment",
       std::string("\xFF\xD8\xFF\xE0\0\x06JFIF\xFF\xFF\xC0\0\x11\x08\xFF\xFF\xFF\xFF\x03", 21),
       wxSize(65535, 65535)},
      {"JPEG progressive frame", std::string("\xFF\xD8\xFF\xC2\0\x11\x08\x01\x00\x02\x00\x03", 12),
       wxSize(512, 256)},
      {"JPEG whose scan starts before any frame", std::string("\xFF\xD8\xFF\xDA\0\x02", 6), wxDefaultSize},
      {"JPEG segment of length zero", std::string("\xFF\xD8\xFF\xE1\0\0\xFF\xE1\0\0", 10), wxDefaultSize},
      {"GIF screen of 10 x 10 with a frame of 65,535 x 65,535",
       std::string("GIF89a\x0a\0\x0a\0\0\0\0"
                   "\x2c\0\0\0\0\xff\xff\xff\xff\0\x02\x02\x44\x01\0\x3b",
                   29),
       wxSize(65535, 65535)},
      {"GIF with an extension block first",
       std::string("GIF89a\x04\0\x03\0\0\0\0"
                   "\x21\xf9\x04\0\0\0\0\0"
                   "\x2c\x01\0\x01\0\x05\0\x06\0\0\x02\x00\x3b",
                   34),
       wxSize(6, 7)},
      {"BMP stored top-down",
       std::string("BM\0\0\0\0\0\0\0\0\0\0\0\0\x28\0\0\0\x40\x9c\0\0\xd0\x8a\xff\xff", 26),
       wxSize(40000, 30000)},
      {"BMP with the old core header",
       std::string("BM\0\0\0\0\0\0\0\0\0\0\0\0\x0c\0\0\0\x10\x27\x20\x4e", 22), wxSize(10000, 20000)},
      {"ICO holding a PNG of 20,000 x 20,000",
       std::string("\0\0\1\0\1\0\x10\x10\0\0\1\0\x20\0\0\0\0\0\x16\0\0\0", 22) + c_PngHuge,
       wxSize(20000, 20000)},
      {"ICO whose images say 0, that is 256",
       std::string("\0\0\1\0\1\0\0\0\0\0\1\0\x20\0\0\0\0\0\x16\0\0\0", 22), wxSize(256, 256)},
      {"ICO with more images than bytes", std::string("\0\0\1\0\xff\x7f\x10\x10", 8), wxDefaultSize},
      {"text", "not a picture", wxDefaultSize},
      {"nothing", "", wxDefaultSize},
  };
  for (const auto& row : rows)
  {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(row.size, SizeOf(row.bytes));
  }
}

TEST(PictureHeader, OnlyRegularFilesWithinTheLimitAreRead)
{
  // mkdtemp writes the final name over the X's, so this must be a writable array and not a pointer
  // to a literal.
  char scratch[] = "/tmp/plumetra-picture-XXXXXX";
  ASSERT_TRUE(mkdtemp(scratch));
  const wxString folder = wxString::FromUTF8(scratch) + L"/";
  // The temporary wxFFile closes at the end of the statement, so the five bytes are on disk before
  // the rows read them.
  ASSERT_TRUE(wxFFile(folder + L"small.png", L"wb").Write(wxString(L"12345")));
  ASSERT_EQ(0, symlink((folder + L"small.png").fn_str(), (folder + L"link.png").fn_str()));
  ASSERT_EQ(0, mkfifo((folder + L"pipe.png").fn_str(), 0600));
  ASSERT_TRUE(wxFileName::Mkdir(folder + L"folder.png"));
  const struct
  {
    const char* name;
    const wchar_t* file;
    // The limit is inclusive: the five bytes are read with a limit of 5, and with 4 the file is
    // refused, not cut off.
    size_t maxBytes;
    bool read;
  } rows[] = {
      {"a regular file", L"small.png", 5, true},
      {"a link to one", L"link.png", 5, true},
      {"a file over the limit", L"small.png", 4, false},
      // Opening a pipe for reading waited for a writer: the scan hung.
      {"a named pipe", L"pipe.png", 100, false},
      {"a folder", L"folder.png", 100, false},
      {"nothing there", L"gone.png", 100, false},
  };
  for (const auto& row : rows)
  {
    SCOPED_TRACE(row.name);
    wxMemoryBuffer bytes;
    // Old content shows that a successful read replaces the buffer instead of appending to it, and
    // that a refused one empties it.
    bytes.AppendData("stale", 5);
    EXPECT_EQ(row.read, CPictureHeader::ReadRegularFile(folder + row.file, row.maxBytes, bytes));
    EXPECT_EQ(row.read ? std::string("12345") : std::string(),
              std::string(static_cast<const char*>(bytes.GetData()), bytes.GetDataLen()));
  }
  wxFileName::Rmdir(folder, wxPATH_RMDIR_RECURSIVE);
}

TEST(PictureHeader, AStreamIsReadWithinTheLimit)
{
  const std::string text(40000, 'x');
  // The first limit fits the text exactly. The second is one byte short, and then nothing is kept,
  // not the first 39,999 bytes.
  for (const size_t limit : {size_t(40000), size_t(39999)})
  {
    SCOPED_TRACE(limit);
    // Made anew for each limit, since reading moves the stream's position.
    wxMemoryInputStream input(text.data(), text.size());
    wxMemoryBuffer bytes;
    EXPECT_EQ(limit >= text.size(), CPictureHeader::ReadStream(input, limit, bytes));
    EXPECT_EQ(limit >= text.size() ? text.size() : 0u, bytes.GetDataLen());
  }
}
