// Small text helpers the tests of several subsystems share.
#pragma once

#include <initializer_list>
#include <string>

#include <wx/arrstr.h>
#include <wx/buffer.h>
#include <wx/string.h>

namespace testing_text
{
// The names in the order given, as the program's lists take them.
inline wxArrayString Names(std::initializer_list<const wchar_t*> names)
{
  wxArrayString list;
  for (const wchar_t* name : names) list.Add(name);
  return list;
}

inline bool Contains(const std::string& text, const std::string& part)
{
  return text.find(part) != std::string::npos;
}

inline std::string Utf8(const wxString& text)
{
  return text.utf8_string();
}

// Bytes in and out of the toolkit's buffers, which the codecs take and give.
inline wxMemoryBuffer Bytes(const std::string& text)
{
  wxMemoryBuffer buffer;
  buffer.AppendData(text.data(), text.size());
  return buffer;
}

inline std::string Text(const wxMemoryBuffer& buffer)
{
  return std::string(static_cast<const char*>(buffer.GetData()), buffer.GetDataLen());
}
}  // namespace testing_text
