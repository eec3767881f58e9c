// A calendar file's text parsed in pieces on threads, against libical's one
// parse of the whole text: the items handed to the store must be the same,
// text for text and in the same order.
#include <cstdint>
#include <string>
#include <vector>

#include <libical/ical.h>

#include "FuzzSupport.h"
#include "handlers/CalendarTextParse.h"

namespace
{
std::vector<std::string> HandedOver(std::vector<IcalComponentPtr>& roots)
{
  std::vector<std::string> texts;
  calendar_text::TakeItems(roots, [&](icalcomponent* item) {
    texts.push_back(icalcomponent_as_ical_string(item));
    icalcomponent_free(item);
  });
  return texts;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  const std::string text(reinterpret_cast<const char*>(data), size);
  calendar_text::ParseOptions options;
  options.m_PieceBytes = 1;  // cut wherever the scan allows
  options.m_Threads = 3;
  std::vector<IcalComponentPtr> pieces = calendar_text::Parse(text, options);
  std::vector<IcalComponentPtr> whole;
  if (!text.empty())
    if (icalcomponent* root = icalparser_parse_string(text.c_str()))
      whole.emplace_back(root);
  fuzz_support::Check(HandedOver(pieces) == HandedOver(whole), "the pieces hand over what the whole parse does");
  return 0;
}
