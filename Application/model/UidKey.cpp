/*
 * Turns a UID's characters into one heap block, a byte count followed by the encoded text, and
 * back again. Constructors and copies get the block from Allocate and fill it in behind the count;
 * Bytes reads the count to give a view of the text, on which hashing and decoding rest. That view
 * points into the key's own block, so it must not outlive it.
 */
#include "model/UidKey.h"

#include <cstdint>
#include <cstring>
#include <functional>
#include <cwchar>
#include <string>

namespace
{
// The lead byte of a character wider than UTF-8's four bytes: four bytes of
// its value follow, high first. No UTF-8 sequence starts with it.
constexpr unsigned char c_Wide = 0xF8;

// UTF-8's bit patterns, carried on to every value below 2^21 (surrogates
// included, as a wxString may hold them); the rest in the wide form. `put`
// takes each byte: counted first, then written, so that a key asks the heap
// once.
template <typename Put>
void Encode(const wchar_t* text, size_t length, Put put)
{
  for (size_t i = 0; i < length; ++i)
  {
    const std::uint32_t c = static_cast<std::uint32_t>(text[i]);
    if (c < 0x80)
      put(c);
    else if (c < 0x800)
    {
      // U+00E9 gives 0xC3 (0xC0 | 3), then 0xA9 (0x80 | 0x29).
      put(0xC0 | (c >> 6));
      put(0x80 | (c & 0x3F));
    }
    else if (c < 0x10000)
    {
      put(0xE0 | (c >> 12));
      put(0x80 | ((c >> 6) & 0x3F));
      put(0x80 | (c & 0x3F));
    }
    else if (c < 0x200000)
    {
      put(0xF0 | (c >> 18));
      put(0x80 | ((c >> 12) & 0x3F));
      put(0x80 | ((c >> 6) & 0x3F));
      put(0x80 | (c & 0x3F));
    }
    else
    {
      // Negative characters land here through the unsigned cast: -1 becomes F8 FF FF FF FF.
      put(c_Wide);
      for (int shift = 24; shift >= 0; shift -= 8)
        put((c >> shift) & 0xFF);
    }
  }
}

// Reads what Encode wrote.
wxString Decode(std::string_view bytes)
{
  std::wstring text;
  text.reserve(bytes.size());
  size_t i = 0;
  // Gives 0 past the end, so a sequence cut short is never read beyond the view.
  const auto next = [&] { return i < bytes.size() ? static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i++])) : 0u; };
  while (i < bytes.size())
  {
    const std::uint32_t lead = next();
    std::uint32_t c = lead;
    // Tested before the four-byte case, whose >= 0xF0 would also catch 0xF8; four-byte leads end
    // at 0xF7.
    if (lead == c_Wide)
    {
      c = 0;
      for (int k = 0; k < 4; ++k)
        c = c << 8 | next();
    }
    else if (lead >= 0xF0)
    {
      c = (lead & 0x07) << 18;
      c |= (next() & 0x3F) << 12;
      c |= (next() & 0x3F) << 6;
      c |= next() & 0x3F;
    }
    else if (lead >= 0xE0)
    {
      c = (lead & 0x0F) << 12;
      c |= (next() & 0x3F) << 6;
      c |= next() & 0x3F;
    }
    else if (lead >= 0xC0)
    {
      c = (lead & 0x1F) << 6;
      c |= next() & 0x3F;
    }
    text += static_cast<wchar_t>(c);
  }
  return wxString(text);
}
}  // namespace

CUidKey::CUidKey(const wxString& uid) : CUidKey(uid.wc_str(), uid.length()) {}

CUidKey::CUidKey(const wchar_t* uid) : CUidKey(uid, uid ? std::wcslen(uid) : 0) {}

CUidKey::CUidKey(const wchar_t* text, size_t length)
{
  size_t size = 0;
  // Both passes must put the same bytes, since the second writes unchecked into the space the
  // first counted. For no characters `at` is null and nothing is written.
  Encode(text, length, [&size](std::uint32_t) { ++size; });
  char* at = Allocate(size);
  Encode(text, length, [&at](std::uint32_t byte) { *at++ = static_cast<char>(byte); });
}

CUidKey CUidKey::FromAscii(const char* text, size_t length)
{
  CUidKey key;
  key.Assign(std::string_view(text, length));
  return key;
}

CUidKey::CUidKey(const CUidKey& other)
{
  Assign(other.Bytes());
}

CUidKey& CUidKey::operator=(const CUidKey& other)
{
  if (this != &other)
  {
    delete[] m_Data;
    // Allocate leaves m_Data alone for size 0, so without this a copied empty key would keep the
    // freed pointer.
    m_Data = nullptr;
    Assign(other.Bytes());
  }
  return *this;
}

CUidKey& CUidKey::operator=(CUidKey&& other) noexcept
{
  if (this != &other)
  {
    delete[] m_Data;
    m_Data = other.m_Data;
    other.m_Data = nullptr;
  }
  return *this;
}

wxString CUidKey::Text() const
{
  return Decode(Bytes());
}

std::string_view CUidKey::Bytes() const
{
  if (!m_Data)
    return {};
  size_t length = 0;
  size_t at = 0;
  for (int shift = 0;; shift += 7)
  {
    const unsigned char part = static_cast<unsigned char>(m_Data[at++]);
    // Undoes Allocate's count: AC 02 gives 0x2C + (2 << 7) = 300.
    length |= static_cast<size_t>(part & 0x7F) << shift;
    if (!(part & 0x80))
      break;
  }
  return std::string_view(m_Data + at, length);
}

void CUidKey::Assign(std::string_view bytes)
{
  if (char* at = Allocate(bytes.size()))
    std::memcpy(at, bytes.data(), bytes.size());
}

char* CUidKey::Allocate(size_t size)
{
  if (size == 0)
    return nullptr;
  // Ten groups of seven bits cover a 64-bit size.
  unsigned char count[10];
  size_t counted = 0;
  for (size_t rest = size;; rest >>= 7)
  {
    // A size of 300 is stored as 0xAC (44 with the high bit), then 0x02.
    count[counted++] = static_cast<unsigned char>((rest & 0x7F) | (rest >= 0x80 ? 0x80 : 0));
    if (rest < 0x80)
      break;
  }
  m_Data = new char[counted + size];
  std::memcpy(m_Data, count, counted);
  return m_Data + counted;
}

size_t UidKeyHash::operator()(const CUidKey& key) const
{
  // Hashes the same bytes that operator== compares, so equal keys hash alike.
  return std::hash<std::string_view>()(key.Bytes());
}
