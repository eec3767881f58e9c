// The relative date words of list headers, on a pinned Wednesday and on
// every day of one week: both counting modes, the first weekday, the format
// codes and a translation.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "CompiledCatalogue.h"
#include "common/TestSeams.h"
#include "config/Config.h"
#include "lists/ItemList.h"
#include "util/Clock.h"
#include "windows/SkinItemsSupport.h"
#include "windows/WindowContainer.h"
#include "common/TestViews.h"

namespace
{
// Wednesday 18 February 2026, mid-morning.
const wxDateTime c_Now(18, wxDateTime::Feb, 2026, 10, 30, 0);

class DateWords : public testing::Test
{
 protected:
  void SetUp() override
  {
    testing_seams::Reset();
    CClock::Set(c_Now);
  }
  void TearDown() override { CClock::Set(wxDateTime()); }

  // The words for today + offset days (at 15:45, which must not matter).
  wxString Words(int offset, const wxString& format = wxString())
  {
    wxDateTime date = c_Now + wxDateSpan::Days(offset);
    date.SetHour(15);
    date.SetMinute(45);
    return CItemList::CreateStringFromDate(date, &m_Window, format);
  }
  void Configure(bool byWeeks, int firstWeekday)
  {
    CConfig::Current()->m_EventListAgeFromStartOfWeek.Set(L"Items", L"Event List", byWeeks);
    CConfig::Current()->m_FirstWeekday.Set(L"Items", L"Event List", firstWeekday);
  }

  skin_items_test::CItemsSkin m_Skin;
  CWindowContainer m_Window{L"Event List", &m_Skin, testing_seams::Views()};
};

struct WordCase
{
  const char* name;
  bool byWeeks;
  int firstWeekday;
  int offset;
  const wchar_t* expected;
};

TEST_F(DateWords, PlainPhrases)
{
  const WordCase cases[] = {
      {"today", true, 1, 0, L"Today"},
      {"tomorrow", true, 1, 1, L"Tomorrow"},
      {"yesterday", false, 1, -1, L"Yesterday"},
      {"weeks: the coming Sunday is this week", true, 1, 4, L"Sunday"},
      {"weeks: the Monday after it starts next week", true, 1, 5, L"Monday next week"},
      {"weeks: the Sunday three days ago ended last week", true, 1, -3, L"Sunday last week"},
      {"weeks: the Monday two days ago is this week", true, 1, -2, L"Last Monday"},
      {"weeks: two week starts ahead", true, 1, 16, L"Friday in 2 weeks"},
      {"weeks: three week ends behind", true, 1, -19, L"Friday 3 weeks ago"},
      {"weeks starting on Sunday: the coming Sunday starts next week", true, 0, 4, L"Sunday next week"},
      {"weeks starting on Sunday: last Saturday ended last week", true, 0, -4, L"Saturday last week"},
      {"days: five days back", false, 1, -5, L"Last Friday"},
      {"days: seven days back always crossed a week end", false, 1, -7, L"Wednesday last week"},
      {"days: eight days back, one week end", false, 1, -8, L"Tuesday last week"},
      {"days: twelve days back, two week ends", false, 1, -12, L"Friday 2 weeks ago"},
      {"days: within six days ahead", false, 1, 6, L"Tuesday"},
      {"days: nine days ahead, one week start", false, 1, 9, L"Friday next week"},
      {"days: twelve days ahead crosses two week starts", false, 1, 12, L"Monday in 2 weeks"},
      {"days: sixteen days ahead", false, 1, 16, L"Friday in 2 weeks"},
  };
  for (const WordCase& c : cases)
  {
    SCOPED_TRACE(c.name);
    Configure(c.byWeeks, c.firstWeekday);
    EXPECT_EQ(c.expected, Words(c.offset));
  }
}

// The local day's number, whatever the time of day.
long DayNumber(const wxDateTime& date)
{
  return std::lround(wxDateTime(date.GetDay(), date.GetMonth(), date.GetYear(), 12).GetJDN());
}

// The calendar week of `date` counted from a fixed day, weeks starting on
// `firstWeekday`: a second way to the weeks between two days.
long WeekIndex(const wxDateTime& date, int firstWeekday)
{
  // 4 January 1970 was a Sunday.
  const long fromWeekStart = DayNumber(date) - DayNumber(wxDateTime(4, wxDateTime::Jan, 1970)) - firstWeekday;
  return fromWeekStart >= 0 ? fromWeekStart / 7 : -((-fromWeekStart + 6) / 7);
}

// The phrase for `date` said on `today`: calendar weeks apart by weeks;
// counting days, the six days either side are this week's.
wxString ExpectedPhrase(const wxDateTime& today, const wxDateTime& date, bool byWeeks, int firstWeekday)
{
  const long d = DayNumber(date) - DayNumber(today);
  const long k = WeekIndex(date, firstWeekday) - WeekIndex(today, firstWeekday);
  static const wchar_t* const names[] = {L"Sunday",   L"Monday", L"Tuesday", L"Wednesday",
                                         L"Thursday", L"Friday", L"Saturday"};
  const wxString name = names[date.GetWeekDay()];
  if (d == 0)
    return L"Today";
  if (d == 1)
    return L"Tomorrow";
  if (d == -1)
    return L"Yesterday";
  if (k == 0 || (!byWeeks && d >= -6 && d <= 6))
    return d < 0 ? L"Last " + name : name;
  if (k == 1)
    return name + L" next week";
  if (k == -1)
    return name + L" last week";
  return k > 0 ? wxString::Format(L"%s in %ld weeks", name, k) : wxString::Format(L"%s %ld weeks ago", name, -k);
}

// Every day three weeks either side, said on each day of one week, with
// weeks starting on any day, in both counting modes.
TEST_F(DateWords, EveryDayOnEveryWeekday)
{
  for (int todayOffset = 0; todayOffset < 7; ++todayOffset)
  {
    // Monday 16 to Sunday 22 February 2026.
    wxDateTime today(16, wxDateTime::Feb, 2026, 9, 15, 0);
    today += wxDateSpan::Days(todayOffset);
    CClock::Set(today);
    for (int firstWeekday = 0; firstWeekday < 7; ++firstWeekday)
      for (bool byWeeks : {true, false})
      {
        Configure(byWeeks, firstWeekday);
        for (int offset = -22; offset <= 22; ++offset)
        {
          wxDateTime date = today + wxDateSpan::Days(offset);
          date.SetHour(23);
          SCOPED_TRACE(today.Format(L"today %A %d %b, ") + date.Format(L"date %A %d %b") +
                       wxString::Format(L", weeks from %d, by %s", firstWeekday, byWeeks ? L"weeks" : L"days"));
          EXPECT_EQ(ExpectedPhrase(today, date, byWeeks, firstWeekday),
                    CItemList::CreateStringFromDate(date, &m_Window, wxString()));
        }
      }
  }
}

TEST_F(DateWords, FormatCodes)
{
  const struct
  {
    const char* name;
    int offset;
    const wchar_t* format;
    const wchar_t* expected;
  } cases[] = {
      {"the word inside a date format", 0, L"%HS, %d %B", L"Today, 18 February"},
      {"word and ending make the whole phrase", 9, L"%HS%HE", L"Friday next week"},
      {"the whole phrase", 9, L"%HF", L"Friday next week"},
      {"the ending keeps its leading blank", 9, L"%HE", L" next week"},
      {"the ending of a phrase that ends in the word", -2, L"%HE", L"Last "},
      {"days from today", -1, L"%D", L"-1"},
      {"days ahead inside text", 9, L"in %D days", L"in 9 days"},
      {"default in capitals is the plain phrase", 1, L"DEFAULT", L"Tomorrow"},
      {"placeholders of the phrases are dropped", 1, L"a%1b%2c", L"abc"},
      {"an unknown code prints itself", 0, L"%Q %HS", L"%Q Today"},
      {"a percent sign at the end prints itself", 0, L"%HS 100%", L"Today 100%"},
  };
  Configure(true, 1);
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.expected, Words(c.offset, c.format));
  }
}

TEST_F(DateWords, TranslatedWordsAndDefault)
{
  Configure(true, 1);
  CCompiledCatalogue catalogue;
  EXPECT_EQ(L"Morgen", Words(1));
  EXPECT_EQ(L"Freitag der nächsten Woche", Words(9));
  EXPECT_EQ(L"Freitag vor 3 Wochen", Words(-19));
  // The translated spelling of "Default" asks for the plain phrase too.
  EXPECT_EQ(L"Morgen", Words(1, L"standard"));
}
}  // namespace
