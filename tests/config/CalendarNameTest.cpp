// Calendar names: every name the settings store cannot keep and every name
// whose offline copy would be another calendar's is refused, with a message
// naming the character or the other calendar; ordinary names, non-ASCII
// ones included, pass.
#include <gtest/gtest.h>

#include "common/TextHelpers.h"
#include "config/CalendarName.h"

using calendar_name::Problem;
using testing_text::Names;

namespace
{
struct Row
{
  const char* name;  // of the row
  wxString calendar;
  wxArrayString taken;
  Problem problem;
  const wchar_t* named;  // what the message must name; null for an accepted name
};
}  // namespace

// Regression for the hostile rows: the wizard refused only "/" and ";", so
// "." and control characters made calendars the store dropped at the next
// start, and the clash rows made calendars that mixed their offline copies.
TEST(CalendarNameTest, NamesAreRefusedWithWhatTheyClashWithOrAccepted)
{
  const Row rows[] = {
      {"empty", L"", {}, Problem::Empty, nullptr},
      {"dot", L".", {}, Problem::Reserved, L"\".\""},
      {"dot dot", L"..", {}, Problem::Reserved, L"\"..\""},
      {"tab", L"Team\tA", {}, Problem::ControlCharacter, L"tab"},
      {"line feed", L"Team\nA", {}, Problem::ControlCharacter, L"line feed"},
      {"carriage return", L"Team\rA", {}, Problem::ControlCharacter, L"carriage return"},
      {"DEL", L"Team\x7f" L"A", {}, Problem::ControlCharacter, L"DEL"},
      {"other control character", L"Team\x1b" L"A", {}, Problem::ControlCharacter, L"U+001B"},
      {"slash", L"Team/A", {}, Problem::Separator, L"'/'"},
      {"semicolon", L"Team;A", {}, Problem::Separator, L"';'"},
      {"same name, other case", L"team a", Names({L"Team A"}), Problem::InUse, L"\"team a\""},
      {"colon against underscore", L"Team:A", Names({L"Team_A"}), Problem::SharesOfflineCopy, L"\"Team_A\""},
      {"question mark against colon", L"Team?A", Names({L"Team:A"}), Problem::SharesOfflineCopy, L"\"Team:A\""},
      {"backslash against star", L"Team\\A", Names({L"Team*A"}), Problem::SharesOfflineCopy, L"\"Team*A\""},
      {"quote, angles and bar", L"T\"<>|", Names({L"T____"}), Problem::SharesOfflineCopy, L"\"T____\""},
      {"other case on a folder that ignores it", L"team_a", Names({L"Team:A"}), Problem::SharesOfflineCopy,
       L"\"Team:A\""},
      {"hash against its escape", L"Team#A", Names({L"Team%23A"}), Problem::SharesOfflineCopy, L"\"Team%23A\""},
      {"non-ASCII against its escape", L"Caf\u00e9", Names({L"Caf%C3%A9"}), Problem::SharesOfflineCopy,
       L"\"Caf%C3%A9\""},
      {"ordinary", L"Work", Names({L"Home", L"Team_A"}), Problem::None, nullptr},
      {"blank and dot", L"Team A.b", Names({L"Team A"}), Problem::None, nullptr},
      {"non-ASCII", L"Caf\u00e9 \u65e5\u672c", Names({L"Cafe"}), Problem::None, nullptr},
      {"one character of the folded set", L"Team:A", Names({L"Team:B"}), Problem::None, nullptr},
  };
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.name);
    const calendar_name::Verdict verdict = calendar_name::Check(row.calendar, row.taken);
    EXPECT_EQ(row.problem, verdict.problem);
    EXPECT_EQ(row.problem == Problem::None, verdict.Accepted());
    if (row.named)
    {
      EXPECT_TRUE(verdict.Message().Contains(row.named)) << verdict.Message();
      EXPECT_FALSE(verdict.Headline().empty());
    }
  }
}

// The store keeps what it can name a settings group after: a name it drops
// at a load is one the check refuses, and "/" and ";", which it escapes or
// keeps, stay loadable for calendars stored before.
TEST(CalendarNameTest, TheStoreKeepsEveryNameItCanWriteAndNoOther)
{
  for (const wchar_t* kept : {L"Team/A", L"Team;A", L"Team:A", L"Caf\u00e9", L"a.b"})
    EXPECT_TRUE(calendar_name::CheckStorable(kept).Accepted()) << wxString(kept);
  for (const wchar_t* dropped : {L"", L".", L"..", L"a\tb", L"a\nb", L"a\x7f"})
    EXPECT_FALSE(calendar_name::CheckStorable(dropped).Accepted()) << wxString(dropped);
}
