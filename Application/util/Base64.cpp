#include "util/Base64.h"

#include "util/Util.h"

namespace
{
const char c_Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int ValueOf(char c)
{
  if (c >= 'A' && c <= 'Z')
    return c - 'A';
  if (c >= 'a' && c <= 'z')
    return c - 'a' + 26;
  if (c >= '0' && c <= '9')
    return c - '0' + 52;
  if (c == '+')
    return 62;
  if (c == '/')
    return 63;
  return -1;
}
}  // namespace

std::string CBase64::Encode(const void* data, size_t length)
{
  const unsigned char* bytes = static_cast<const unsigned char*>(data);
  std::string result;
  result.reserve((length + 2) / 3 * 4);
  for (size_t i = 0; i < length; i += 3)
  {
    size_t left = length - i;
    unsigned long group = static_cast<unsigned long>(bytes[i]) << 16;
    if (left > 1)
      group |= static_cast<unsigned long>(bytes[i + 1]) << 8;
    if (left > 2)
      group |= bytes[i + 2];
    result += c_Alphabet[(group >> 18) & 0x3f];
    result += c_Alphabet[(group >> 12) & 0x3f];
    result += left > 1 ? c_Alphabet[(group >> 6) & 0x3f] : '=';
    result += left > 2 ? c_Alphabet[group & 0x3f] : '=';
  }
  return result;
}

wxMemoryBuffer CBase64::Decode(const char* text, size_t length)
{
  wxMemoryBuffer result;
  if (!text)
    return result;

  size_t data = 0;
  while (data < length && text[data] != '=') ++data;
  size_t padding = 0;
  while (padding < 2 && data + padding < length && text[data + padding] == '=') ++padding;
  // Too little padding leaves the last group unfinished, and it is dropped.
  size_t tail = data % 4;
  bool padded = tail >= 2 && tail + padding >= 4;
  size_t groups = data / 4 + (padded ? 1 : 0);

  for (size_t i = 0; i < data; ++i)
    if (ValueOf(text[i]) < 0)
      return wxMemoryBuffer();

  for (size_t g = 0; g < groups; ++g)
  {
    unsigned long group = 0;
    int present = 0;
    for (size_t k = 0; k < 4; ++k)
    {
      size_t at = g * 4 + k;
      group <<= 6;
      if (at < data)
      {
        group |= static_cast<unsigned long>(ValueOf(text[at]));
        ++present;
      }
    }
    unsigned char bytes[3] = {static_cast<unsigned char>(group >> 16), static_cast<unsigned char>(group >> 8),
                              static_cast<unsigned char>(group)};
    // Four characters carry three bytes, three carry two, two carry one.
    result.AppendData(bytes, static_cast<size_t>(present - 1));
  }
  return result;
}

wxString CUtil::BufferToString(const wxMemoryBuffer& buffer)
{
  if (buffer.GetDataLen() == 0)
    return wxString();
  return wxString::FromAscii(CBase64::Encode(buffer.GetData(), buffer.GetDataLen()).c_str());
}

wxMemoryBuffer CUtil::StringToBuffer(const wxString& text)
{
  wxScopedCharBuffer utf8 = text.utf8_str();
  return CBase64::Decode(utf8.data(), utf8.length());
}
