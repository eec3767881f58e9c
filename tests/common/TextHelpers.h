// Small text helpers the tests of several subsystems share.
#pragma once

#include <initializer_list>
#include <string>

#include <wx/arrstr.h>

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
}  // namespace testing_text
