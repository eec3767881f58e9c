// What the date parsers and the date arithmetic share: the years a date may
// take and the reading of a field of digits.
#pragma once

#include <wx/string.h>

namespace date_digits
{
// Four-digit years are all the parsers can read, and the day-number
// arithmetic stays exact far beyond them.
constexpr int c_FirstYear = 1;
constexpr int c_LastYear = 9999;

// Digits only, no sign, no blanks; at most nine of them.
inline bool ReadNumber(const wxString& text, long& number)
{
  if (text.empty() || text.length() > 9)
    return false;
  number = 0;
  for (wxUniChar ch : text)
  {
    if (ch < L'0' || ch > L'9')
      return false;
    number = number * 10 + (ch.GetValue() - L'0');
  }
  return true;
}
}  // namespace date_digits
