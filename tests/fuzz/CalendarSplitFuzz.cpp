// A calendar file's text parsed in pieces on threads, its items read by our
// own reader where it takes them, against libical's one parse of the whole
// text: the items handed to the store must be the same, text for text,
// value kind for value kind, and in the same order. And the in-place writer's reading of
// the text, where it takes the file: the same items under the same UIDs and
// RECURRENCE-IDs as the store knows them.
#include <cstdint>
#include <string>
#include <vector>

#include <libical/ical.h>

#include "FuzzSupport.h"
#include "handlers/CalendarFileText.h"
#include "handlers/CalendarTextParse.h"
#include "../handlers/IcalAnatomy.h"
#include "util/SeriesExceptions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  const std::string text(reinterpret_cast<const char*>(data), size);
  calendar_text::ParseOptions options;
  options.m_PieceBytes = 1;  // cut wherever the scan allows
  options.m_Threads = 3;
  std::vector<IcalComponentPtr> pieces = calendar_text::Parse(text, options);
  std::vector<std::string> fromPieces;
  calendar_text::TakeItems(pieces, [&](icalcomponent* item) {
    fromPieces.push_back(ical_anatomy::Anatomy(item));
    icalcomponent_free(item);
  });
  std::vector<IcalComponentPtr> whole;
  if (!text.empty())
    if (icalcomponent* root = icalparser_parse_string(text.c_str()))
      whole.emplace_back(root);
  size_t next = 0;
  std::vector<calendar_file_text::Key> keys;
  calendar_text::TakeItems(whole, [&](icalcomponent* item) {
    fuzz_support::Check(next < fromPieces.size() && fromPieces[next] == ical_anatomy::Anatomy(item),
                        "the pieces hand over the whole parse's item at this place");
    ++next;
    if (icalcomponent_isa(item) != ICAL_VTIMEZONE_COMPONENT)
    {
      const char* uid = icalcomponent_get_uid(item);
      keys.push_back({uid ? uid : "", series_exceptions::RecurrenceIdText(item)});
    }
    icalcomponent_free(item);
  });
  fuzz_support::Check(next == fromPieces.size(), "the pieces hand over no more items than the whole parse");
  calendar_file_text::Verdict verdict;
  const std::vector<calendar_file_text::Key> written = calendar_file_text::Keys(text, &verdict);
  fuzz_support::Check(!verdict.Keepable() || written == keys,
                      "the writer knows the file's items by the keys the store knows them by");
  return 0;
}
