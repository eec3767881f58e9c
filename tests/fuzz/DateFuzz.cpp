// Dates and times from typed and stored text: free-text dates, clock times,
// countdown keywords, and user date and time formats.
#include <cstdint>

#include "FuzzSupport.h"
#include "util/Clock.h"
#include "util/Util.h"

namespace
{
bool InRange(const wxDateTime& value)
{
  return !value.IsValid() || (value.GetYear() >= 1 && value.GetYear() <= 9999);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  fuzz_support::Start(fuzz_support::CONSOLE);
  fuzz_support::NewInput();
  const wxString text = fuzz_support::Text(data, size);
  const wxDateTime now = CClock::Now();

  wxDateTime date = now;
  CUtil::ParseDate(date, text);
  fuzz_support::Check(InRange(date), "a parsed date lies in the years 1 to 9999");

  wxDateTime time = now;
  CUtil::ParseTime(time, text);
  fuzz_support::Check(time.IsValid() && time.IsSameDate(now), "a parsed time keeps its date");
  wxDateTime invalid;
  CUtil::ParseTime(invalid, text);
  fuzz_support::Check(!invalid.IsValid(), "an invalid value stays invalid");

  fuzz_support::Check(InRange(CUtil::ExtractDate(text, now)), "a keyword's date lies in the years 1 to 9999");
  wxString keywords = text;
  CUtil::ReplaceKeywords(keywords, now);

  // Stored formats are user text too.
  CUtil::FormatDate(now, text);
  CUtil::FormatTime(now, text);
  fuzz_support::Check(!CUtil::EncodeDateString(text).empty(), "an encoded format is never empty");
  return 0;
}
