// A calendar file's text parsed in pieces on threads, against libical's one
// parse of the whole text: the items handed to the store must be the same,
// text for text and in the same order.
#include <cstdint>
#include <string>
#include <vector>

#include <libical/ical.h>

#include "FuzzSupport.h"
#include "handlers/CalendarTextParse.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  const std::string text(reinterpret_cast<const char*>(data), size);
  calendar_text::ParseOptions options;
  options.m_PieceBytes = 1;  // cut wherever the scan allows
  options.m_Threads = 3;
  std::vector<IcalComponentPtr> pieces = calendar_text::Parse(text, options);
  std::vector<std::string> fromPieces;
  calendar_text::TakeItems(pieces, [&](icalcomponent* item) {
    fromPieces.push_back(icalcomponent_as_ical_string(item));
    icalcomponent_free(item);
  });
  std::vector<IcalComponentPtr> whole;
  if (!text.empty())
    if (icalcomponent* root = icalparser_parse_string(text.c_str()))
      whole.emplace_back(root);
  size_t next = 0;
  calendar_text::TakeItems(whole, [&](icalcomponent* item) {
    fuzz_support::Check(next < fromPieces.size() && fromPieces[next] == icalcomponent_as_ical_string(item),
                        "the pieces hand over the whole parse's item at this place");
    ++next;
    icalcomponent_free(item);
  });
  fuzz_support::Check(next == fromPieces.size(), "the pieces hand over no more items than the whole parse");
  return 0;
}
