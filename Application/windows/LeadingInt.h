// The whole number a skin's value starts with, as the C library reads it
// ("12px" is 12, "-3" is -3); 0 when the value starts with none.
#pragma once

#include <cwchar>

#include <wx/string.h>

inline int LeadingInt(const wxString& value)
{
  return static_cast<int>(wcstol(value.wc_str(), nullptr, 10));
}
