// How a skin's category setting reads and writes its value text in the
// category settings dialog, without the dialog: the property a type asks
// for, list entries with and without "label:value", colours and numbers.
#include <vector>

#include <gtest/gtest.h>

#include "options/CategorySettingForm.h"

namespace
{
using Form = CCategorySettingForm;
using Kind = CCategorySettingForm::eKind;

// The match is exact. "Color" and "IMAGE" differ only in case, "colour" only in spelling, and
// together with the empty type they come out as Text, so a type the form does not know still gets
// a property that can be edited.
TEST(CategorySettingForm, TheTypeDecidesThePropertyWithCase)
{
  const struct
  {
    const wchar_t* type;
    Kind kind;
  } rows[] = {
      {L"color", Kind::Colour},  {L"integer", Kind::Integer}, {L"image", Kind::Image},
      {L"list", Kind::List},     {L"text", Kind::Text},       {L"", Kind::Text},
      {L"Color", Kind::Text},    {L"IMAGE", Kind::Text},      {L"colour", Kind::Text},
  };
  for (const auto& row : rows)
  {
    SCOPED_TRACE(row.type);
    EXPECT_EQ(row.kind, Form::KindOf(row.type));
  }
}

// Only the label loses its underscores. The setting's name keeps them, because the dialog finds
// and stores a value under that name.
TEST(CategorySettingForm, UnderscoresInANameAreLabelledAsBlanks)
{
  EXPECT_EQ(L"Text colour of the row", Form::Label(L"Text_colour_of_the_row"));
}

TEST(CategorySettingForm, ListEntriesAndTheirSelection)
{
  const struct
  {
    const char* name;
    const wchar_t* values;
    const wchar_t* value;
    std::vector<wxString> labels;
    // Index into labels, so it counts the entries left after empty parts are dropped: in
    // ";calm;;busy;" the text "busy" is entry 1, not 3. With -1 nothing is selected.
    int selected;
  } rows[] = {
      {"value part in other case selects its entry", L"Low:one;High:TWO", L"two", {L"Low", L"High"}, 1},
      {"first entry by its value part", L"Low:1;High:2", L"1", {L"Low", L"High"}, 0},
      {"plain entries by their whole text", L"calm;busy", L"busy", {L"calm", L"busy"}, 1},
      {"plain entries compare with case", L"calm;busy", L"Busy", {L"calm", L"busy"}, -1},
      {"no match selects nothing", L"Low:1;High:2", L"3", {L"Low", L"High"}, -1},
      {"a whole label:value text selects too", L"Low:1;High:2", L"High:2", {L"Low", L"High"}, 1},
      // The value part is matched after the whole text: the later wins.
      {"a later value part overrules a whole match", L"a:b;b", L"b", {L"a", L"b"}, 0},
      {"empty parts are dropped", L";calm;;busy;", L"busy", {L"calm", L"busy"}, 1},
      {"only the first colon splits", L"Time:10:30", L"10:30", {L"Time"}, 0},
      {"no values, no entries", L"", L"x", {}, -1},
  };
  for (const auto& row : rows)
  {
    SCOPED_TRACE(row.name);
    const Form::ListChoices choices = Form::ListEntries(row.values, row.value);
    // Copied into a vector so that one comparison covers the number, the order and the text of the
    // entries.
    EXPECT_EQ(row.labels, std::vector<wxString>(choices.labels.begin(), choices.labels.end()));
    EXPECT_EQ(row.selected, choices.selected);
  }
}

// The way back from ListEntries: the index picks an entry from the same kind of value text, and
// what follows its first colon is stored. "Time:10:30" at index 0 gives "10:30".
TEST(CategorySettingForm, AChosenListEntryStoresItsValuePart)
{
  const struct
  {
    const char* name;
    const wchar_t* values;
    int index;
    // Matters when the index lies outside the entries: index 4 with the single entry "calm" stores
    // the shown "storm".
    const wchar_t* shown;
    const wchar_t* stored;
  } rows[] = {
      {"label:value stores the value", L"Low:1;High:2", 0, L"Low", L"1"},
      {"second entry", L"Low:1;High:2", 1, L"High", L"2"},
      {"plain entry stores itself", L"calm;busy", 1, L"busy", L"busy"},
      {"the first colon splits", L"Time:10:30", 0, L"Time", L"10:30"},
      {"empty parts do not count", L";calm;;busy", 1, L"busy", L"busy"},
      {"outside the entries the shown text", L"calm", 4, L"storm", L"storm"},
      {"no entry chosen", L"calm", -1, L"", L""},
  };
  for (const auto& row : rows)
  {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(row.stored, Form::ListValue(row.values, row.index, row.shown));
  }
}

TEST(CategorySettingForm, StoredTextsReadAsColoursAndNumbers)
{
  const struct
  {
    const wchar_t* text;
    wxColour colour;
  } colours[] = {
      {L"10,20,30", wxColour(10, 20, 30)},
      // The alpha part is not shown: the property is opaque.
      {L"10,20,30,40", wxColour(10, 20, 30)},
      {L"10", wxColour(10, 255, 255)},
      {L"", *wxWHITE},
  };
  for (const auto& row : colours)
  {
    SCOPED_TRACE(row.text);
    const wxColour colour = Form::ColourOf(row.text);
    // Compared as CSS text, which keeps a failure message readable; the alpha check after it
    // states the opaque rule on its own, so "10,20,30,40" has to come back with alpha 255.
    EXPECT_EQ(row.colour.GetAsString(wxC2S_CSS_SYNTAX), colour.GetAsString(wxC2S_CSS_SYNTAX));
    EXPECT_EQ(255, colour.Alpha());
  }

  const struct
  {
    const wchar_t* text;
    // The whole text has to be a decimal number, otherwise the result is 0: "12px" does not give
    // 12, nor "0x10" 16.
    long number;
  } numbers[] = {{L"12", 12}, {L"-3", -3}, {L"", 0}, {L"12px", 0}, {L"wide", 0}, {L"0x10", 0}};
  for (const auto& row : numbers)
  {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(row.number, Form::IntegerOf(row.text));
  }
}
}  // namespace
