/*
 * Checks the CUtil functions that read, write and reshape libical components, along with the
 * ical_walk helpers for going through their entries. Tests usually build a small component with
 * Parse, call CUtil on it, and compare either the value read back or the serialized line, which
 * also shows escaping and parameters. Plain properties come first, then X properties found by
 * name, titles and link markup, shifted times, identifiers and dumps, and last the walks. Messages
 * and log lines are recorded by testing_seams, which some tests reset before a call so that only
 * its own output is seen.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <libical/ical.h>
#include <wx/regex.h>
#include <zlib.h>

#include "common/IcalText.h"
#include "common/TestSeams.h"
#include "common/TextHelpers.h"
#include "util/Log.h"
#include "util/Base64.h"
#include "util/IcalWalk.h"
#include "util/Util.h"

namespace
{
using testing_ical::Line;
using testing_ical::Parse;

int Count(icalcomponent* component, icalproperty_kind kind)
{
  return icalcomponent_count_properties(component, kind);
}

using testing_text::Utf8;

// The X properties of a component in order, as "NAME:value".
std::vector<std::string> XLines(icalcomponent* component)
{
  // Order is kept because the writer tests tell "replaced in place" from "removed and added at the
  // end" by position alone.
  std::vector<std::string> lines;
  for (icalproperty* p : ical_walk::Properties(component, ICAL_X_PROPERTY))
    lines.push_back(std::string(icalproperty_get_x_name(p)) + ":" + icalproperty_get_x(p));
  return lines;
}
}  // namespace

// ---- Setting and reading texts ----

TEST(UtilIcalProperties, SetTextReplacesEveryPropertyOfTheKind)
{
  struct Row
  {
    const char* name;
    icalproperty_kind kind;
    const wchar_t* text;
    int count;
    icalvalue_kind valueKind;
  };
  // The component starts with two properties of either kind, so a count of 1 shows that both old
  // ones went. The value kind matters for the URL: a TEXT value would be written with its commas
  // and semicolons escaped, a URI value is not.
  const Row rows[] = {
      {"summary", ICAL_SUMMARY_PROPERTY, L"Team meeting", 1, ICAL_TEXT_VALUE},
      {"url gets a URI value", ICAL_URL_PROPERTY, L"https://example.org/a?b=c", 1, ICAL_URI_VALUE},
      {"empty text only removes", ICAL_SUMMARY_PROPERTY, L"", 0, ICAL_NO_VALUE},
      {"empty url only removes", ICAL_URL_PROPERTY, L"", 0, ICAL_NO_VALUE},
  };
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.name);
    IcalComponentPtr event =
        Parse("VEVENT", {"SUMMARY:old one", "SUMMARY:old two", "URL:http://old.example/", "URL:http://x/"});
    // The explicit wxString picks the text form of SetProperty, which also has forms for an
    // integer pointer and for a list.
    CUtil::SetProperty(event.get(), row.kind, wxString(row.text));
    ASSERT_EQ(row.count, Count(event.get(), row.kind));
    // Nothing is left to inspect here; the first property would be null below.
    if (row.count == 0)
      continue;
    icalproperty* property = icalcomponent_get_first_property(event.get(), row.kind);
    EXPECT_EQ(row.valueKind, icalvalue_isa(icalproperty_get_value(property)));
    wxString back;
    EXPECT_TRUE(CUtil::GetProperty(event.get(), row.kind, back));
    EXPECT_EQ(Utf8(row.text), Utf8(back));
  }
}

TEST(UtilIcalProperties, TextsAreUtf8InsideTheComponent)
{
  IcalComponentPtr event = Parse("VEVENT", {});
  wxString text = wxString::FromUTF8("Grüße aus Köln, 10 €");
  CUtil::SetProperty(event.get(), ICAL_SUMMARY_PROPERTY, text);
  // The serialized line escapes the comma with a backslash, while the text read back below has it
  // plain again.
  EXPECT_EQ("SUMMARY:Grüße aus Köln\\, 10 €", Line(event.get(), ICAL_SUMMARY_PROPERTY));
  EXPECT_EQ(Utf8(text), Utf8(CUtil::GetBriefText(event.get(), false, false)));
}

// A description cut where a word ended read "... word ..." with a blank
// before the dots.
TEST(UtilIcalProperties, BriefTextCutsALongDescriptionWithoutABlankBeforeTheDots)
{
  // A cut text is the first 97 characters plus three dots, 100 in all. In the row "cut after a
  // word", the 96 letters and the blank make up those 97; the blank is dropped, which leaves 96
  // letters and the dots.
  struct Row
  {
    const char* name;
    std::string summary;
    std::string description;
    bool menu;
    std::string expected;
  } const rows[] = {
      {"short description whole", "", "Dentist", false, "Dentist"},
      {"long description cut", "", std::string(150, 'c'), false, std::string(97, 'c') + "..."},
      {"cut after a word", "", std::string(96, 'a') + " " + std::string(20, 'b'), false, std::string(96, 'a') + "..."},
      {"long summary whole", std::string(150, 's'), "", false, std::string(150, 's')},
      {"long summary cut for a menu", std::string(150, 's'), "", true, std::string(97, 's') + "..."},
  };
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.name);
    std::vector<std::string> lines;
    // An empty string in the table stands for a missing property, not for one with an empty value.
    if (!row.summary.empty())
      lines.push_back("SUMMARY:" + row.summary);
    if (!row.description.empty())
      lines.push_back("DESCRIPTION:" + row.description);
    IcalComponentPtr event = Parse("VEVENT", lines);
    EXPECT_EQ(row.expected, Utf8(CUtil::GetBriefText(event.get(), row.menu, false)));
  }
}

TEST(UtilIcalProperties, GetTextLeavesTheOutputAloneWhenTheValueHasNoText)
{
  IcalComponentPtr event = Parse("VEVENT", {});
  icalproperty* summary = icalproperty_new(ICAL_SUMMARY_PROPERTY);
  icalproperty_set_value(summary, icalvalue_new(ICAL_TEXT_VALUE));  // a TEXT value holding no string
  icalcomponent_add_property(event.get(), summary);

  // The return value tells whether the property exists, not whether text was delivered: the
  // summary is there, so the call gives true although the output keeps its old content. A missing
  // property or a null component gives false.
  wxString text = L"unchanged";
  EXPECT_TRUE(CUtil::GetProperty(event.get(), ICAL_SUMMARY_PROPERTY, text));
  EXPECT_EQ("unchanged", Utf8(text));

  EXPECT_FALSE(CUtil::GetProperty(event.get(), ICAL_DESCRIPTION_PROPERTY, text));
  EXPECT_EQ("unchanged", Utf8(text));
  EXPECT_FALSE(CUtil::GetProperty(nullptr, ICAL_SUMMARY_PROPERTY, text));
}

// Reading a value through the getter of another value kind would read an
// unrelated union member (a number as a string pointer).
TEST(UtilIcalProperties, ValuesOfAnotherKindAreNeverMisread)
{
  IcalComponentPtr todo = Parse("VTODO", {"PRIORITY:5", "SUMMARY:text", "RRULE:FREQ=WEEKLY;BYDAY=MO"});
  // A start value that is neither 5 nor 0 shows that the call really wrote the number.
  int number = -1;
  EXPECT_TRUE(CUtil::GetProperty(todo.get(), ICAL_PRIORITY_PROPERTY, number));
  EXPECT_EQ(5, number);
  // A text value is refused as a number just like a missing property, and in both cases the 5 from
  // the earlier read must survive.
  EXPECT_FALSE(CUtil::GetProperty(todo.get(), ICAL_SUMMARY_PROPERTY, number));
  EXPECT_FALSE(CUtil::GetProperty(todo.get(), ICAL_PERCENTCOMPLETE_PROPERTY, number));
  EXPECT_EQ(5, number);

  wxString text;
  // The other direction works: a value that is no text is given in its iCalendar notation, so the
  // priority reads as "5" and the rule as its whole text.
  EXPECT_TRUE(CUtil::GetProperty(todo.get(), ICAL_PRIORITY_PROPERTY, text));
  EXPECT_EQ("5", Utf8(text));
  EXPECT_TRUE(CUtil::GetProperty(todo.get(), ICAL_RRULE_PROPERTY, text));
  EXPECT_EQ("FREQ=WEEKLY;BYDAY=MO", Utf8(text));
}

// The time readers and a load's filing take the first of several kinds in
// one walk: each kind must get its own first property, or null, whatever
// the order and repetitions of the others.
TEST(UtilIcalProperties, FirstOfEachKindInOneWalk)
{
  IcalComponentPtr event = Parse("VEVENT", {"RDATE:20260102T090000Z", "DTSTART:20260101T090000Z",
                                            "RDATE:20260103T090000Z", "DTEND:20260101T100000Z",
                                            "EXDATE:20260104T090000Z"});
  // One kind is asked twice and one is absent, and the order differs from that in the component.
  // Both RDATE slots must get the first RDATE, not the first and the second.
  const int kinds[] = {ICAL_RDATE_PROPERTY, ICAL_DTSTART_PROPERTY, ICAL_RRULE_PROPERTY, ICAL_DTEND_PROPERTY,
                       ICAL_RDATE_PROPERTY};
  // The array starts uninitialised, so the call has to fill each slot, with null for a kind that
  // is absent. A slot left out would hold a stray pointer that the loop below follows.
  icalproperty* found[5];
  ical_walk::FirstOfEach(event.get(), kinds, found, 5);
  const struct
  {
    const char* kind;
    const char* expected;  // the property's value, "-" for none
  } rows[] = {{"RDATE", "20260102T090000Z"}, {"DTSTART", "20260101T090000Z"}, {"RRULE", "-"},
              {"DTEND", "20260101T100000Z"}, {"RDATE asked twice", "20260102T090000Z"}};
  for (size_t i = 0; i < 5; ++i)
  {
    const char* value = found[i] ? icalproperty_get_value_as_string(found[i]) : "-";
    EXPECT_STREQ(rows[i].expected, value) << rows[i].kind;
  }
  // The slots still hold the pointers of the first call, so nulls afterwards show that a null
  // component clears them instead of leaving them alone.
  ical_walk::FirstOfEach(nullptr, kinds, found, 5);
  for (icalproperty* property : found) EXPECT_EQ(nullptr, property);
}

TEST(UtilIcalProperties, IntegerSetAndRemove)
{
  IcalComponentPtr todo = Parse("VTODO", {"PRIORITY:1", "PRIORITY:2"});
  int value = 7;
  CUtil::SetProperty(todo.get(), ICAL_PRIORITY_PROPERTY, &value);
  EXPECT_EQ("PRIORITY:7", Line(todo.get(), ICAL_PRIORITY_PROPERTY));
  EXPECT_EQ(1, Count(todo.get(), ICAL_PRIORITY_PROPERTY));
  // The cast selects the integer form, where a null pointer means "remove" and a pointer to 0
  // would still be a value to store.
  CUtil::SetProperty(todo.get(), ICAL_PRIORITY_PROPERTY, static_cast<const int*>(nullptr));
  EXPECT_FALSE(CUtil::HasProperty(todo.get(), ICAL_PRIORITY_PROPERTY));
}

TEST(UtilIcalProperties, ListsAreOnePropertyPerEntryInOrder)
{
  IcalComponentPtr event = Parse("VEVENT", {"CATEGORIES:Old"});
  wxArrayString categories;
  // The empty entry is skipped, so three entries give two properties. The comma in the last one
  // belongs to its text and must not split it into two categories.
  categories.Add(L"Work");
  categories.Add(L"");
  categories.Add(L"Home, garden");
  CUtil::SetProperty(event.get(), ICAL_CATEGORIES_PROPERTY, categories);
  EXPECT_EQ(2, Count(event.get(), ICAL_CATEGORIES_PROPERTY));

  wxArrayString back;
  // The list is emptied before it is filled; otherwise this entry would make the size 3.
  back.Add(L"left over");
  CUtil::GetAllProperties(event.get(), ICAL_CATEGORIES_PROPERTY, back);
  ASSERT_EQ(2u, back.size());
  EXPECT_EQ("Work", Utf8(back[0]));
  EXPECT_EQ("Home, garden", Utf8(back[1]));
}

TEST(UtilIcalProperties, PropertyAsStringIsTheWholeLine)
{
  IcalComponentPtr event = Parse("VEVENT", {"SUMMARY;LANGUAGE=de:Hallo Welt"});
  // When the property is missing, the output stays as it was, as with GetProperty.
  wxString text = L"unchanged";
  EXPECT_FALSE(CUtil::GetPropertyAsString(event.get(), ICAL_LOCATION_PROPERTY, text));
  EXPECT_EQ("unchanged", Utf8(text));
  EXPECT_TRUE(CUtil::GetPropertyAsString(event.get(), ICAL_SUMMARY_PROPERTY, text));
  // The serialized property ends with a line break, which Trim removes before the comparison. Its
  // parameter is part of the text, unlike in the value readers.
  EXPECT_EQ("SUMMARY;LANGUAGE=de:Hallo Welt", Utf8(text.Trim()));
}

TEST(UtilIcalProperties, NullComponentReadsAsEmptyAndIsNeverWritten)
{
  wxString text;
  int number = 0;
  wxArrayString texts;
  // The three writing calls have no expectation of their own; they pass by returning without
  // touching the null pointer.
  CUtil::SetProperty(nullptr, ICAL_SUMMARY_PROPERTY, wxString(L"x"));
  CUtil::SetXProperty(nullptr, L"X-PLUMETRA-A", L"x");
  CUtil::AddTimeOffset(nullptr, 60);
  CUtil::GetAllProperties(nullptr, ICAL_CATEGORIES_PROPERTY, texts);
  EXPECT_TRUE(texts.empty());
  EXPECT_FALSE(CUtil::HasProperty(nullptr, ICAL_SUMMARY_PROPERTY));
  EXPECT_FALSE(CUtil::GetProperty(nullptr, ICAL_PRIORITY_PROPERTY, number));
  EXPECT_EQ("", Utf8(CUtil::GetGUID(nullptr)));
  EXPECT_EQ("", Utf8(CUtil::GetXProperty(nullptr, L"X-PLUMETRA-A")));
  EXPECT_EQ("", Utf8(CUtil::ComponentAsCompressedText(nullptr)));
}

// ---- Extension properties ----

TEST(UtilIcalXProperties, SetLeavesExactlyOneOfTheNameAndNoOther)
{
  IcalComponentPtr event =
      Parse("VEVENT", {"X-PLUMETRA-CALENDAR:a", "X-PLUMETRA-CALENDAR:b", "X-OTHER:keep"});
  // Names are compared with their case, so this property counts as another name and has to survive
  // both the set and the remove below.
  icalproperty* lower = icalproperty_new_x("keep too");
  icalproperty_set_x_name(lower, "x-plumetra-calendar");
  icalcomponent_add_property(event.get(), lower);

  // An empty text still leaves a property behind, while SetProperty with an empty text removes it.
  // GetXProperty gives an empty text for a missing property as well, so only GetFirstXProperty can
  // tell the two apart. Four X properties minus two old ones plus one new one makes the 3 expected
  // below.
  CUtil::SetXProperty(event.get(), L"X-PLUMETRA-CALENDAR", L"");
  ASSERT_NE(nullptr, CUtil::GetFirstXProperty(event.get(), L"X-PLUMETRA-CALENDAR"));
  EXPECT_EQ("", Utf8(CUtil::GetXProperty(event.get(), L"X-PLUMETRA-CALENDAR")));
  EXPECT_EQ(3, Count(event.get(), ICAL_X_PROPERTY));  // one of the two left, the others kept
  EXPECT_EQ("keep too", Utf8(CUtil::GetXProperty(event.get(), L"x-plumetra-calendar")));

  CUtil::SetXProperty(event.get(), L"X-PLUMETRA-CALENDAR", wxString::FromUTF8("Kalender ü"));
  EXPECT_EQ("Kalender ü", Utf8(CUtil::GetXProperty(event.get(), L"X-PLUMETRA-CALENDAR")));

  CUtil::RemoveXProperty(event.get(), L"X-PLUMETRA-CALENDAR");
  EXPECT_EQ(nullptr, CUtil::GetFirstXProperty(event.get(), L"X-PLUMETRA-CALENDAR"));
  EXPECT_EQ("keep", Utf8(CUtil::GetXProperty(event.get(), L"X-OTHER")));
}

// A name is matched whole: one that only begins or ends like it is another.
TEST(UtilIcalXProperties, NamesMatchWhole)
{
  IcalComponentPtr event = Parse("VEVENT", {"X-PLUMETRA-ALARM-NOSOUND:long", "X-PLUMETRA-A:short"});
  icalproperty* wide = icalproperty_new_x("wide");
  icalproperty_set_x_name(wide, "X-\xC3\x9C");  // X-Ü in UTF-8
  icalcomponent_add_property(event.get(), wide);
  // "X-PLUMETRA-ALARM" is the beginning of a name that exists and "X-PLUMETRA-ALARM-NOSOUNDS" is
  // one letter longer than it; both must find nothing. "X-U" must not match the name with the
  // umlaut either.
  const struct
  {
    const wchar_t* asked;
    const char* value;
  } cases[] = {{L"X-PLUMETRA-ALARM", ""},  {L"X-PLUMETRA-A", "short"}, {L"X-PLUMETRA-ALARM-NOSOUND", "long"},
               {L"X-PLUMETRA-ALARM-NOSOUNDS", ""}, {L"X-\u00DC", "wide"}, {L"X-U", ""}};
  for (const auto& row : cases)
  {
    SCOPED_TRACE(Utf8(row.asked));
    EXPECT_EQ(row.value, Utf8(CUtil::GetXProperty(event.get(), row.asked)));
  }
}

// Every sync kind reads its marks through this one reader: it must give
// what they stored whatever the server added around it.
TEST(UtilIcalXProperties, ReadsTheFirstValueOfTheNameAsText)
{
  struct Row
  {
    const char* name;
    std::vector<std::string> lines;
    const char* value;
  };
  // The result is the plain value: parameters are left out, escapes are undone and quotes belong
  // to the text. Values typed as a number or a time are still read and come out in their iCalendar
  // notation.
  const Row rows[] = {
      {"absent", {"X-OTHER:x"}, ""},
      {"present", {"X-PLUMETRA-MARK:abc"}, "abc"},
      {"the first of several", {"X-PLUMETRA-MARK:one", "X-OTHER:x", "X-PLUMETRA-MARK:two"}, "one"},
      {"parameters are not the value", {"X-PLUMETRA-MARK;X-PARAM=p;LANGUAGE=de:value"}, "value"},
      {"escapes are undone", {"X-PLUMETRA-MARK:one\\, two\\; three\\nfour\\\\"}, "one, two; three\nfour\\"},
      {"a quoted etag stays quoted", {"X-PLUMETRA-MARK:\"33a64df5\""}, "\"33a64df5\""},
      {"UTF-8", {"X-PLUMETRA-MARK:Kalender \xC3\xBC"}, "Kalender \xC3\xBC"},
      {"a typed text value", {"X-PLUMETRA-MARK;VALUE=TEXT:typed\\, text"}, "typed, text"},
      {"a number", {"X-PLUMETRA-MARK;VALUE=INTEGER:42"}, "42"},
      {"a time in its notation", {"X-PLUMETRA-MARK;VALUE=DATE-TIME:20200101T100000Z"}, "20200101T100000Z"},
  };
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.name);
    IcalComponentPtr todo = Parse("VTODO", row.lines);
    EXPECT_EQ(row.value, Utf8(CUtil::GetXProperty(todo.get(), L"X-PLUMETRA-MARK")));
  }

  // Regression: readers that knew UTF-8 only lost a Latin-1 value on a UTF-8 locale.
  IcalComponentPtr todo = Parse("VTODO", {});
  // The byte E9 is "é" in Latin-1 but is not valid UTF-8 at the end of a text. It has to be read
  // as Latin-1 and comes out as the two UTF-8 bytes C3 A9.
  icalproperty* latin1 = icalproperty_new_x("caf\xE9");
  icalproperty_set_x_name(latin1, "X-PLUMETRA-MARK");
  icalcomponent_add_property(todo.get(), latin1);
  EXPECT_EQ("caf\xC3\xA9", Utf8(CUtil::GetXProperty(todo.get(), L"X-PLUMETRA-MARK")));
}

TEST(UtilIcalXProperties, WritersAddReplaceOrUpdateInPlace)
{
  using Writer = void (*)(icalcomponent*, const wxString&, const wxString&);
  // The three writers share one signature, so a single loop can run them on the same start and
  // show where they differ: add appends, set removes all of the name and appends one, and update
  // changes the first and leaves later ones alone.
  struct Row
  {
    const char* name;
    Writer write;
    std::vector<std::string> before;
    std::vector<std::string> after;
  };
  const std::vector<std::string> two = {"X-PLUMETRA-MARK:one", "X-OTHER:x", "X-PLUMETRA-MARK:two"};
  const Row rows[] = {
      {"add keeps those there",
       CUtil::AddXProperty,
       two,
       {"X-PLUMETRA-MARK:one", "X-OTHER:x", "X-PLUMETRA-MARK:two", "X-PLUMETRA-MARK:new, 1"}},
      {"set leaves one, last", CUtil::SetXProperty, two, {"X-OTHER:x", "X-PLUMETRA-MARK:new, 1"}},
      {"update changes the first where it stands",
       CUtil::UpdateXProperty,
       two,
       {"X-PLUMETRA-MARK:new, 1", "X-OTHER:x", "X-PLUMETRA-MARK:two"}},
      {"update adds when there is none",
       CUtil::UpdateXProperty,
       {"X-OTHER:x"},
       {"X-OTHER:x", "X-PLUMETRA-MARK:new, 1"}},
  };
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.name);
    IcalComponentPtr todo = Parse("VTODO", row.before);
    row.write(todo.get(), L"X-PLUMETRA-MARK", L"new, 1");
    EXPECT_EQ(row.after, XLines(todo.get()));
    // A null component must be ignored by each writer; returning at all is the whole check.
    row.write(nullptr, L"X-PLUMETRA-MARK", L"x");
  }

  // What is written reads back the same after a round through the text form.
  IcalComponentPtr todo = Parse("VTODO", {});
  // Comma, semicolon, line break and backslash are the characters that iCalendar texts escape, so
  // a writer or reader that skipped the escaping would change this value on the way.
  CUtil::SetXProperty(todo.get(), L"X-PLUMETRA-MARK", wxString::FromUTF8("a, b; c\nd\\ \xC3\xBC"));
  // The serialized string lies in a buffer that libical manages itself, so it is not freed here.
  // The component parsed from it is new and belongs to the pointer.
  IcalComponentPtr reread(icalcomponent_new_from_string(icalcomponent_as_ical_string(todo.get())));
  EXPECT_EQ("a, b; c\nd\\ \xC3\xBC", Utf8(CUtil::GetXProperty(reread.get(), L"X-PLUMETRA-MARK")));
}

TEST(UtilIcalXProperties, ReadOnlyMarker)
{
  struct Row
  {
    const char* name;
    const char* xName;  // null: no marker
    const char* value;
    bool readOnly;
  };
  // Only the exact value "1" under the exact upper-case name makes a component read-only; "yes"
  // and an empty value do not.
  const Row rows[] = {
      {"one", "X-PLUMETRA-READONLY", "1", true},
      {"zero", "X-PLUMETRA-READONLY", "0", false},
      {"other text", "X-PLUMETRA-READONLY", "yes", false},
      {"empty", "X-PLUMETRA-READONLY", "", false},
      {"name in lower case is another name", "x-plumetra-readonly", "1", false},
      {"no marker", nullptr, nullptr, false},
  };
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.name);
    IcalComponentPtr todo = Parse("VTODO", {"SUMMARY:t"});
    if (row.xName)
    {
      icalproperty* marker = icalproperty_new_x(row.value);
      icalproperty_set_x_name(marker, row.xName);
      icalcomponent_add_property(todo.get(), marker);
    }
    // The last argument keeps the check quiet, so the row that is read-only must not show a
    // message either.
    EXPECT_EQ(row.readOnly, CUtil::IsReadOnly(todo.get(), nullptr, true));
  }
  // Here messages are allowed, but a null component is not read-only and so there is nothing to
  // report.
  EXPECT_FALSE(CUtil::IsReadOnly(nullptr, nullptr, false));
  EXPECT_TRUE(testing_seams::ShownMessages().empty());
}

TEST(UtilIcalXProperties, ReadOnlyWarnsWithTheComponentsKind)
{
  struct Row
  {
    const char* kind;
    const char* headline;
    const char* text;
  };
  const Row rows[] = {
      {"VEVENT", "This is a read only event.", "It's not possible to edit this event with Plumetra."},
      {"VTODO", "This is a read only task.", "It's not possible to edit this task with Plumetra."},
  };
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.kind);
    // Without the reset, the message of the event row would still be recorded when the task row
    // expects exactly one.
    testing_seams::Reset();
    IcalComponentPtr component = Parse(row.kind, {"X-PLUMETRA-READONLY:1"});
    // The answer has to be ready before the call, because IsReadOnly shows its message before it
    // returns.
    testing_seams::PrepareAnswer(5100);
    EXPECT_TRUE(CUtil::IsReadOnly(component.get(), nullptr, false));
    // The lines below index the first message, so the test must stop here if there is none.
    ASSERT_EQ(1u, testing_seams::ShownMessages().size());
    EXPECT_EQ(256, testing_seams::ShownMessages()[0].icon);
    EXPECT_EQ(row.headline, Utf8(testing_seams::ShownMessages()[0].headline));
    EXPECT_EQ(row.text, Utf8(testing_seams::ShownMessages()[0].text));
  }
}

// ---- Titles and link markup ----

TEST(UtilIcalBriefText, CutsEscapesAndCleans)
{
  const std::string hundred(100, 'h');
  const std::string long150(150, 'x');
  const std::string cut = std::string(97, 'x') + "...";
  struct Row
  {
    const char* name;
    std::vector<std::string> lines;
    bool menu;
    bool clean;
    std::string expected;
  };
  // The limit is 100 characters: a text of exactly 100 stays whole, and 150 becomes 97 plus the
  // dots. A description is cut in either mode, a summary only for menus. Menus double the
  // ampersand because a single one in a wxWidgets menu label marks the shortcut letter and would
  // not be shown.
  const Row rows[] = {
      {"description is always cut", {"DESCRIPTION:" + long150}, false, false, cut},
      {"description cut in menus too", {"DESCRIPTION:" + long150}, true, false, cut},
      {"summary of 100 stays whole", {"SUMMARY:" + hundred}, true, false, hundred},
      {"long summary whole outside menus", {"SUMMARY:" + long150}, false, false, long150},
      {"long summary cut in menus", {"SUMMARY:" + long150}, true, false, cut},
      {"summary wins over description", {"DESCRIPTION:d", "SUMMARY:s"}, false, false, "s"},
      {"menus double ampersands", {"SUMMARY:Tom & Jerry"}, true, false, "Tom && Jerry"},
      {"ampersands kept elsewhere", {"SUMMARY:Tom & Jerry"}, false, false, "Tom & Jerry"},
      {"clean gives labels", {"SUMMARY:see [[http://x.org][the site]]"}, false, true, "see the site"},
      {"links kept without clean", {"SUMMARY:see [[http://x.org]]"}, false, false, "see [[http://x.org]]"},
      {"nothing to show", {"LOCATION:here"}, true, true, ""},
  };
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.name);
    IcalComponentPtr event = Parse("VEVENT", row.lines);
    EXPECT_EQ(row.expected, Utf8(CUtil::GetBriefText(event.get(), row.menu, row.clean)));
  }
  // Escaping comes after the cut, so a menu title may exceed 100 characters.
  IcalComponentPtr ampersands = Parse("VEVENT", {"SUMMARY:" + std::string(120, '&')});
  // The cut keeps 97 of the 120 ampersands, and doubling gives 194 before the dots. With the
  // escaping first, a cut after 97 characters would split a pair.
  EXPECT_EQ(std::string(194, '&') + "...", Utf8(CUtil::GetBriefText(ampersands.get(), true, false)));
  EXPECT_EQ("", Utf8(CUtil::GetBriefText(nullptr, true, true)));
}

TEST(UtilIcalCleanText, ReducesLinksToTargetsOrLabels)
{
  struct Row
  {
    const char* text;
    const char* label;   // keep-target off
    const char* target;  // keep-target on
  };
  // A link labelled "edit this" vanishes in both modes, and the blanks around it stay, hence two
  // in a row. In "[[x[]][y]]" the first link becomes "x[", whose bracket joins the next one to
  // "[[y]]", so the result is "xy". Brackets that form no complete link are kept as they are.
  const Row rows[] = {
      {"see [[http://x.org][the site]] now", "see the site now", "see http://x.org now"},
      {"[[http://x.org]]", "http://x.org", "http://x.org"},
      {"a [[http://x.org][edit this]] b", "a  b", "a  b"},
      {"a [[http://x.org][ed]] b", "a ed b", "a http://x.org b"},
      {"a ]] b ][ c", "a ]] b ][ c", "a ]] b ][ c"},
      {"open [[ link", "open [[ link", "open [[ link"},
      {"ends with [[", "ends with [[", "ends with [["},
      {"[[t][l]] x ]]", "l x ]]", "t x ]]"},  // no link is open after one is replaced
      {"[[[[a]]", "[[a", "[[a"},              // an earlier unclosed "[[" is forgotten
      {"[[a][b][c]]", "c", "a][b"},           // the last "][" starts the label
      {"[[x[]][y]]", "xy", "xy"},             // kept text and what follows form a new "[["
      {"[[]]", "", ""},
      {"", "", ""},
      {"[", "[", "["},
  };
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.text);
    // CleanText changes its argument, so each mode needs its own copy of the text.
    wxString label = row.text;
    wxString target = row.text;
    EXPECT_EQ(row.label, Utf8(CUtil::CleanText(label, false)));
    EXPECT_EQ(row.target, Utf8(CUtil::CleanText(target, true)));
    EXPECT_EQ(row.label, Utf8(label));  // changed in place
  }
}

// ---- Time offset ----

TEST(UtilIcalTimeOffset, MovesTimesAndTurnsPlainWeekdays)
{
  struct Row
  {
    const char* name;
    const char* kind;
    std::vector<std::string> lines;
    int minutes;
    // Whole lines of the moved properties; libical writes BYDAY entries sorted.
    std::vector<std::string> expected;
  };
  // Plain weekdays follow when the shift moves the deciding date to another day: 21 February 2026
  // is a Saturday, and 23:00 plus 90 minutes is Sunday 00:30, so SA becomes SU. Going back, SU
  // wraps to SA. Entries with a position such as 1SA keep their day, and in the same rule the
  // plain SA still turns. For a task the due date decides, so a start that crosses midnight
  // changes no weekday.
  const Row rows[] = {
      {"late saturday event moves into sunday",
       "VEVENT",
       {"DTSTART:20260221T230000", "DTEND:20260222T010000", "RRULE:FREQ=WEEKLY;BYDAY=SA"},
       90,
       {"DTSTART:20260222T003000", "DTEND:20260222T023000", "RRULE:FREQ=WEEKLY;BYDAY=SU"}},
      {"positioned weekdays stay",
       "VEVENT",
       {"DTSTART:20260207T230000", "DTEND:20260208T010000", "RRULE:FREQ=MONTHLY;BYDAY=1SA,SA,-1FR"},
       90,
       {"DTSTART:20260208T003000", "DTEND:20260208T023000", "RRULE:FREQ=MONTHLY;BYDAY=-1FR,SU,1SA"}},
      {"backwards over midnight wraps the weekday",
       "VEVENT",
       {"DTSTART:20260222T003000", "DTEND:20260222T023000", "RRULE:FREQ=WEEKLY;BYDAY=SU,MO"},
       -90,
       {"DTSTART:20260221T230000", "DTEND:20260222T010000", "RRULE:FREQ=WEEKLY;BYDAY=SU,SA"}},
      {"all-day event is left alone",
       "VEVENT",
       {"DTSTART;VALUE=DATE:20260221", "DTEND;VALUE=DATE:20260222", "RRULE:FREQ=WEEKLY;BYDAY=SA"},
       1440,
       {"DTSTART;VALUE=DATE:20260221", "DTEND;VALUE=DATE:20260222", "RRULE:FREQ=WEEKLY;BYDAY=SA"}},
      {"zone parameter and UTC mark stay",
       "VEVENT",
       {"DTSTART;TZID=Europe/Berlin:20260217T100000", "DTEND:20260217T100000Z"},
       30,
       {"DTSTART;TZID=Europe/Berlin:20260217T103000", "DTEND:20260217T103000Z"}},
      {"only start, end and due move",
       "VEVENT",
       {"DTSTART:20260217T100000", "EXDATE:20260224T100000", "RECURRENCE-ID:20260217T100000"},
       60,
       {"DTSTART:20260217T110000", "EXDATE:20260224T100000", "RECURRENCE-ID:20260217T100000"}},
      {"task follows its due weekday",
       "VTODO",
       {"DTSTART:20260221T100000", "DUE:20260221T230000", "RRULE:FREQ=WEEKLY;BYDAY=SA"},
       90,
       {"DTSTART:20260221T113000", "DUE:20260222T003000", "RRULE:FREQ=WEEKLY;BYDAY=SU"}},
      {"task start crossing midnight turns nothing",
       "VTODO",
       {"DTSTART:20260221T230000", "DUE:20260221T100000", "RRULE:FREQ=WEEKLY;BYDAY=SA"},
       90,
       {"DTSTART:20260222T003000", "DUE:20260221T113000", "RRULE:FREQ=WEEKLY;BYDAY=SA"}},
  };
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.name);
    IcalComponentPtr component = Parse(row.kind, row.lines);
    ASSERT_NE(nullptr, component);
    CUtil::AddTimeOffset(component.get(), row.minutes);
    for (const std::string& line : row.expected)
    {
      // The property name ends at the first ";" or ":", whichever comes first: "DTSTART;TZID=..."
      // and "DTSTART:..." both give DTSTART, which then selects the line to compare.
      std::string name = line.substr(0, line.find_first_of(";:"));
      EXPECT_EQ(line, Line(component.get(), icalproperty_string_to_kind(name.c_str())));
    }
  }
}

// ---- Identifiers and dumps ----

TEST(UtilIcalGuid, LowerCaseUuidText)
{
  // The anchors matter, since a match anywhere in the text would otherwise be enough and extra
  // characters such as braces would pass.
  wxRegEx pattern(L"^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$");
  ASSERT_TRUE(pattern.IsValid());
  wxString first = CUtil::CreateGUID();
  wxString second = CUtil::CreateGUID();
  EXPECT_TRUE(pattern.Matches(first)) << Utf8(first);
  EXPECT_NE(first, second);

  // The identifier must come back unchanged when it is stored as a UID and read through GetGUID.
  IcalComponentPtr event = Parse("VEVENT", {"UID:" + Utf8(first)});
  EXPECT_EQ(Utf8(first), Utf8(CUtil::GetGUID(event.get())));
}

TEST(UtilIcalDump, CompressedTextInflatesToTheComponent)
{
  IcalComponentPtr event =
      Parse("VEVENT", {"UID:abc", "SUMMARY:Zusammenfassung äöü", "DTSTART:20260217T103000"});
  wxString text = CUtil::ComponentAsCompressedText(event.get());
  ASSERT_FALSE(text.empty());
  std::string base64 = Utf8(text);
  // The text is undone in reverse order: first Base64 to the compressed bytes, then inflated to
  // the component's text.
  wxMemoryBuffer compressed = CBase64::Decode(base64.data(), base64.size());
  // The zlib header alone is two bytes, so a real stream is longer, and the first byte can be read
  // below.
  ASSERT_GT(compressed.GetDataLen(), 2u);
  EXPECT_EQ(0x78, static_cast<unsigned char*>(compressed.GetData())[0]);  // zlib header

  std::string inflated(4096, '\0');
  // The length works both ways: it goes in as the room available and comes out as the bytes
  // written. The 4096 bytes have to hold the whole component, or uncompress reports an error
  // instead of Z_OK.
  uLongf length = inflated.size();
  ASSERT_EQ(Z_OK, uncompress(reinterpret_cast<Bytef*>(&inflated[0]), &length,
                             static_cast<const Bytef*>(compressed.GetData()), compressed.GetDataLen()));
  // Drops the unused zero bytes, which would make the comparison fail.
  inflated.resize(length);
  // The variant ending in _r hands the buffer to the caller, so it is freed below once the
  // comparison is done.
  char* expected = icalcomponent_as_ical_string_r(event.get());
  EXPECT_EQ(std::string(expected), inflated);
  icalmemory_free_buffer(expected);
}

TEST(UtilIcalDump, DumpWritesTheComponentAtDebugLevel)
{
  IcalComponentPtr event = Parse("VEVENT", {"SUMMARY:dumped ü"});
  CUtil::DumpEvent(event.get());
  EXPECT_FALSE(testing_seams::LogContains(L"SUMMARY"));  // debug lines are off by default
  // The bit is added to the mask, so levels that were already on stay on.
  CLog::c_Mask |= CLog::LOG_DEBUG;
  CUtil::DumpEvent(event.get());
  EXPECT_TRUE(testing_seams::LogContains(wxString::FromUTF8("SUMMARY:dumped ü")));
}

// A walk whose body reads the same component again (its start, its first
// alarm) must still see every entry once: libical's own cursor is moved by
// such reads, and a loop on it started over for ever.
TEST(UtilIcalWalk, EachEntryOnceWhateverTheBodyReads)
{
  IcalComponentPtr event = Parse("VEVENT", {"UID:w", "DTSTART:20260301T100000", "CATEGORIES:A", "CATEGORIES:B",
                                             "CATEGORIES:C", "BEGIN:VALARM", "ACTION:AUDIO", "TRIGGER:-PT15M",
                                             "END:VALARM", "BEGIN:VALARM", "ACTION:AUDIO", "TRIGGER:-P1D", "END:VALARM",
                                             "BEGIN:VALARM", "ACTION:DISPLAY", "TRIGGER:PT0S", "END:VALARM"});
  ASSERT_TRUE(event);

  std::vector<std::string> triggers;
  for (icalcomponent* alarm : ical_walk::Children(event.get(), ICAL_VALARM_COMPONENT))
  {
    // Both reads move the cursor that libical keeps in the event itself. The walk has to keep its
    // own place, or the loop would see the first alarm again.
    icalcomponent_get_first_component(event.get(), ICAL_VALARM_COMPONENT);
    icalcomponent_get_dtstart(event.get());
    triggers.push_back(icalproperty_get_value_as_string(icalcomponent_get_first_property(alarm, ICAL_TRIGGER_PROPERTY)));
  }
  EXPECT_EQ((std::vector<std::string>{"-PT15M", "-P1D", "PT0S"}), triggers);

  std::vector<std::string> categories;
  for (icalproperty* property : ical_walk::Properties(event.get(), ICAL_CATEGORIES_PROPERTY))
  {
    icalcomponent_get_first_property(event.get(), ICAL_UID_PROPERTY);
    // The category text belongs to the property, so it is copied into the list before the property
    // is freed below.
    categories.push_back(icalproperty_get_categories(property));
    // Removing the entry the body stands on leaves the rest of the walk whole.
    icalcomponent_remove_property(event.get(), property);
    // Removing only detaches the property from the event; the caller then owns it and has to free
    // it.
    icalproperty_free(property);
  }
  EXPECT_EQ((std::vector<std::string>{"A", "B", "C"}), categories);
  EXPECT_EQ(0, Count(event.get(), ICAL_CATEGORIES_PROPERTY));
  // UID and DTSTART are left. The properties inside the alarms belong to those components and are
  // not counted for the event.
  EXPECT_EQ(2u, ical_walk::Properties(event.get(), ICAL_ANY_PROPERTY).size());
  // A null component gives an empty walk, so callers can loop over the result without checking
  // first.
  EXPECT_TRUE(ical_walk::Children(nullptr, ICAL_ANY_COMPONENT).empty());
  EXPECT_TRUE(ical_walk::Properties(nullptr, ICAL_ANY_PROPERTY).empty());
}
