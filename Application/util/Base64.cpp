#include "util/Base64.h"

#include <cstring>

#include <wx/base64.h>

#include "util/Util.h"

namespace
{
const char c_Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
}  // namespace

std::string CBase64::Encode(const void* data, size_t length)
{
  // The toolkit asserts on a null buffer, even an empty one.
  if (!data || length == 0)
    return std::string();
  return wxBase64Encode(data, length).utf8_string();
}

wxMemoryBuffer CBase64::Decode(const char* text, size_t length)
{
  if (!text)
    return wxMemoryBuffer();
  // The toolkit decodes only whole, padded groups and refuses anything after
  // the padding; stored texts are read by the looser rule in the header, so
  // the text is first cut down to what that rule reads.
  size_t data = 0;
  while (data < length && text[data] != '=') ++data;
  for (size_t i = 0; i < data; ++i)
    if (text[i] == '\0' || !std::strchr(c_Alphabet, text[i]))
      return wxMemoryBuffer();
  size_t padding = 0;
  while (padding < 2 && data + padding < length && text[data + padding] == '=') ++padding;
  // Too little padding leaves the last group unfinished, and it is dropped.
  const size_t tail = data % 4;
  const bool padded = tail >= 2 && tail + padding >= 4;
  std::string whole(text, data - (padded ? 0 : tail));
  if (padded)
    whole.append(4 - tail, '=');
  if (whole.empty())
    return wxMemoryBuffer();
  return wxBase64Decode(whole.data(), whole.size());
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
