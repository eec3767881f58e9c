/*
 * Checks the years text that GetYearsFromStart adds to an anniversary, such as " (35)". Each test
 * parses a small VEVENT into a record, ties it to a calendar handler, sets the form through
 * CConfig::Current() and compares the result as UTF-8. The cases cover the date arithmetic, the
 * category match, translations inside and outside a CAnniversaryTranslationsScope, and a category
 * list that changes between calls. The configuration is shared state, so a test sets the form
 * before it asks.
 */
#include <string>

#include <gtest/gtest.h>
#include <libical/ical.h>

#include "common/Catalogue.h"
#include "common/TestSeams.h"
#include "config/Config.h"
#include "handlers/CalendarHandler.h"
#include "model/CalendarComponent.h"

namespace
{
// Takes months from 1, while wxDateTime counts them from 0: month 3 becomes 2, March.
wxDateTime Local(int year, int month, int day)
{
  return wxDateTime(static_cast<wxDateTime::wxDateTime_t>(day), static_cast<wxDateTime::Month>(month - 1), year);
}

std::string Utf8(const wxString& text)
{
  return text.utf8_string();
}

// The record holds a pointer to the handler beside it, so the handler is declared first and
// outlives the record on destruction. A copied fixture would still point at the first one's
// handler.
struct AnniversaryFixture
{
  // Each line in `properties` must end in CRLF, because END:VEVENT is appended directly after it.
  explicit AnniversaryFixture(const char* properties, const wchar_t* visualCategory = L"")
      : handler(nullptr, L"Cal", L"iCalendar Format")
  {
    const std::string text = std::string("BEGIN:VEVENT\r\nUID:a\r\n") + properties + "END:VEVENT\r\n";
    record.m_Component.reset(icalparser_parse_string(text.c_str()));
    handler.m_VisualCategory = visualCategory;
    record.m_Handlers.Add(&handler);
  }
  CCalendarHandler handler;
  CalendarComponent record;
};
}  // namespace

TEST(CalendarComponentAnniversary, YearsFromStart)
{
  struct Row
  {
    const char* name;
    const char* properties;
    const wchar_t* visualCategory;
    wxDateTime date;
    int form;  // AddYearsForCategories
    const char* expected;
  };
  const char* birthday = "DTSTART;VALUE=DATE:19800315\r\nCATEGORIES:Birthday\r\n";
  // The count moves on 100 days before the anniversary. 1980-12-05 is 265 days after the start and
  // gives 1, a day earlier gives nothing; 2014-12-10 is 95 days before the 35th and already gives
  // 35.
  const Row rows[] = {
      {"count", birthday, L"", Local(2015, 3, 15), 0, " (35)"},
      {"ordinal", birthday, L"", Local(2015, 3, 15), 1, " (35th)"},
      {"about 100 days ahead", birthday, L"", Local(2014, 12, 10), 0, " (35)"},
      {"on the first day", birthday, L"", Local(1980, 3, 15), 0, ""},
      {"before the start", birthday, L"", Local(1970, 3, 15), 0, ""},
      {"265 days on", birthday, L"", Local(1980, 12, 5), 0, " (1)"},
      {"264 days on", birthday, L"", Local(1980, 12, 4), 0, ""},
      {"category in lower case", "DTSTART;VALUE=DATE:19800315\r\nCATEGORIES:Work,birthday\r\n", L"",
       Local(2015, 3, 15), 0, " (35)"},
      {"calendar's visual category", "DTSTART;VALUE=DATE:19800315\r\n", L"Anniversary", Local(2015, 3, 15), 0,
       " (35)"},
      {"other category", "DTSTART;VALUE=DATE:19800315\r\nCATEGORIES:Work\r\n", L"", Local(2015, 3, 15), 0, ""},
      {"no start", "CATEGORIES:Birthday\r\n", L"", Local(2015, 3, 15), 0, ""},
      {"invalid occurrence", birthday, L"", wxDateTime(), 0, ""},
  };
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.name);
    AnniversaryFixture fixture(row.properties, row.visualCategory);
    CConfig::Current()->m_AddYearsForCategories.m_Value = row.form;
    EXPECT_EQ(row.expected, Utf8(fixture.record.GetYearsFromStart(row.date, CConfig::Current())));
  }
  // A default-made record, given neither an event nor a handler, must yield empty text.
  EXPECT_EQ("", Utf8(CalendarComponent().GetYearsFromStart(Local(2015, 3, 15), CConfig::Current())));
}

TEST(CalendarComponentAnniversary, TranslatedCategoryAndOrdinal)
{
  // The translated ordinal carries a stray %s, which must come out as plain text rather than be
  // read as a further argument.
  CCatalogue catalogue(CTexts{{"Birthday", "Geburtstag"}, {"%ith", "%i. %s"}});
  CConfig::Current()->m_AddYearsForCategories.m_Value = 1;
  AnniversaryFixture fixture("DTSTART;VALUE=DATE:19800315\r\nCATEGORIES:GEBURTSTAG\r\n");
  EXPECT_EQ(" (35. %s)", Utf8(fixture.record.GetYearsFromStart(Local(2015, 3, 15), CConfig::Current())));
  // A calendar's visual category is compared untranslated only.
  AnniversaryFixture visual("DTSTART;VALUE=DATE:19800315\r\n", L"Geburtstag");
  EXPECT_EQ("", Utf8(visual.record.GetYearsFromStart(Local(2015, 3, 15), CConfig::Current())));
}

// A list's build looks the translations up once for all its rows; the next
// build must see a language chosen in between.
TEST(CalendarComponentAnniversary, EachBuildSeesTheLanguageOfItsMoment)
{
  CConfig::Current()->m_AddYearsForCategories.m_Value = 0;
  AnniversaryFixture fixture("DTSTART;VALUE=DATE:19800315\r\nCATEGORIES:Geburtstag\r\n");
  const auto years = [&] { return Utf8(fixture.record.GetYearsFromStart(Local(2015, 3, 15), CConfig::Current())); };
  {
    const CAnniversaryTranslationsScope build;
    EXPECT_EQ("", years());
  }
  {
    CCatalogue german(CTexts{{"Birthday", "Geburtstag"}});
    {
      const CAnniversaryTranslationsScope build;
      EXPECT_EQ(" (35)", years());
      // A scope opened inside another must leave the translations usable.
      const CAnniversaryTranslationsScope nested;
      EXPECT_EQ(" (35)", years());
    }
    // With no scope open, the lookup still follows the installed catalogue.
    EXPECT_EQ(" (35)", years());
  }
  // The German catalogue has gone with its block, so a match here would mean a translation kept
  // from the earlier build.
  const CAnniversaryTranslationsScope build;
  EXPECT_EQ("", years());
}

// A list asks for every row; the categories it compares with must still be
// the setting's of the moment.
TEST(CalendarComponentAnniversary, AChangedCategorySettingIsSeen)
{
  CConfigValue<wxString>& setting = CConfig::Current()->m_AddYearsCategoryList;
  const wxString kept = setting.m_Value;
  CConfig::Current()->m_AddYearsForCategories.m_Value = 0;
  AnniversaryFixture birthday("DTSTART;VALUE=DATE:19800315\r\nCATEGORIES:Birthday\r\n");
  AnniversaryFixture work("DTSTART;VALUE=DATE:19800315\r\nCATEGORIES:Work\r\n");
  const struct
  {
    const wchar_t* list;
    const char* birthday;
    const char* work;
  } rows[] = {
      {L"Birthday;Anniversary", " (35)", ""},
      {L"work", "", " (35)"},
      {L"", "", ""},
      {L"Birthday;Work", " (35)", " (35)"},
  };
  // Both records serve every row, so a category list remembered from the row before would show:
  // going from the first list to "work" swaps which record gets the years.
  for (const auto& row : rows)
  {
    SCOPED_TRACE(wxString(row.list).utf8_string());
    setting.m_Value = row.list;
    EXPECT_EQ(row.birthday, Utf8(birthday.record.GetYearsFromStart(Local(2015, 3, 15), CConfig::Current())));
    EXPECT_EQ(row.work, Utf8(work.record.GetYearsFromStart(Local(2015, 3, 15), CConfig::Current())));
  }
  // The checks above are EXPECTs, which don't leave the test on failure, so the setting is put
  // back even then.
  setting.m_Value = kept;
}
