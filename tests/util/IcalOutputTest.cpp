// The text of items as they leave the program: whatever a value holds, each
// line ends with CRLF and the text reads back as the item it came from.
#include <string>

#include <gtest/gtest.h>
#include <libical/ical.h>

#include "util/IcalHandles.h"
#include "util/IcalOutput.h"

namespace
{
// Where a line end other than CRLF stands; npos for none.
size_t StrayLineEnd(const std::string& text)
{
  for (size_t i = 0; i < text.size(); ++i)
  {
    if (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'))
      return i;
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'))
      return i;
  }
  return std::string::npos;
}
}  // namespace

// Regression: libical folds a line whose last part is 73 bytes long between
// the CR and the LF that end it, so a summary of that length (one of invalid
// UTF-8, with no place to fold before) put a bare CR and a bare LF into the
// calendar file.
TEST(IcalOutput, EveryLineEndsWithCrLfWhateverTheValuesLength)
{
  const struct
  {
    const char* name;
    std::string unit;  // repeated, and cut where the length ends
  } kinds[] = {
      {"ASCII", "a"},
      {"beyond U+10FFFF", "\xF4\xA4\xBC\x9E"},
      {"two-byte UTF-8", "\xC3\xA9"},
      {"stray continuation bytes", "x\x80\x80\x80"},
  };
  for (const auto& kind : kinds)
    for (size_t length = 60; length < 400; ++length)
    {
      std::string value;
      while (value.size() < length) value += kind.unit;
      value.resize(length);
      IcalComponentPtr item(icalcomponent_new(ICAL_VEVENT_COMPONENT));
      icalcomponent_set_uid(item.get(), "u");
      icalcomponent_set_summary(item.get(), value.c_str());
      const std::string text = ical_output::Text(item.get());
      const size_t stray = StrayLineEnd(text);
      ASSERT_EQ(std::string::npos, stray) << kind.name << ", " << length << " bytes: " << text.substr(stray > 80 ? stray - 80 : 0, 90);
      IcalComponentPtr back(icalcomponent_new_from_string(text.c_str()));
      ASSERT_NE(nullptr, back);
      const char* summary = icalcomponent_get_summary(back.get());
      ASSERT_EQ(value, summary ? summary : "") << kind.name << ", " << length << " bytes";
    }
}
