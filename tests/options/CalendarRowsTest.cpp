// The Calendars page's rules without its windows: settings rows as grid
// values and back, the common rows, names, moves, arrows and the visual
// category's choices.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "common/TextHelpers.h"
#include "handlers/CalendarHandler.h"
#include "options/CalendarRows.h"
#include "CalendarList.h"

using namespace calendar_rows;
using Row = CalendarHandlerSetting;

namespace
{
using testing_text::Names;

// Reduces an array to its names in list order, so that one comparison after Move shows a lost
// calendar as well as a wrong order.
wxArrayString CalendarNames(const CCalendarArray& calendars)
{
  wxArrayString names;
  for (const CalendarItem& item : calendars) names.Add(item.m_Name);
  return names;
}

// A row before the change: every field set, so a write shows what it left.
Row Before(int type)
{
  // The starting values differ from what the write cases put in: none of them writes 7 or "old",
  // so a field that still holds one of these was left alone.
  Row row;
  row.m_Label = L"Label";
  row.m_Type = type;
  row.m_IntValue = 7;
  row.m_StringValue = L"old";
  // A labelled entry is a name, "||" and an id, split at the last separator: "A||B||b2" has the
  // name "A||B" and the id "b2". "Plain" has no separator and counts as a name as a whole.
  row.m_Choices = Names({L"Daily", L"A||B||b2", L"Work||w1", L"Plain"});
  row.m_Selected = Names({L"Daily"});
  row.m_BoolValue = false;
  return row;
}
}  // namespace

TEST(CalendarRowsTest, EveryTypeCodeHasItsGridRow)
{
  // The codes are written as plain numbers, so a renumbered Row constant fails here if KindOf goes
  // by the constants. Codes without a grid row, such as 11, and codes outside the range, such as
  // 13 and -1, must give None.
  const std::vector<std::pair<int, RowKind>> cases = {
      {0, RowKind::Integer},  {1, RowKind::Text},         {2, RowKind::Text},     {3, RowKind::File},
      {4, RowKind::Text},     {5, RowKind::Text},         {6, RowKind::Bool},     {7, RowKind::Password},
      {8, RowKind::Choice},   {9, RowKind::Choice},       {10, RowKind::MultiChoice}, {11, RowKind::None},
      {12, RowKind::Heading}, {13, RowKind::None},        {-1, RowKind::None}};
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.first);
    EXPECT_EQ(c.second, KindOf(c.first));
  }
}

TEST(CalendarRowsTest, ChangedValuesAreWrittenAsTheTypeSays)
{
  struct Case
  {
    const char* label;
    int type;
    GridValue value;
    int number;
    const wchar_t* text;
    bool flag;
    wxArrayString selected;
  };
  // Number and text are both filled here, so the integer case also proves that the type picks the
  // field: 42 goes to m_IntValue while m_StringValue stays "old".
  GridValue number;
  number.number = 42;
  number.text = L"42";
  GridValue text;
  text.text = L"https://cal.test/a.ics";
  GridValue flag;
  flag.flag = true;
  flag.text = L"True";
  GridValue second;
  second.number = 1;
  GridValue last;
  last.number = 3;
  // The row has four choices, so the last valid index is 3. With 9 the index is still written, but
  // there is no entry to take a text from and the old text stays.
  GridValue outside;
  outside.number = 9;
  // Ticks carry the whole entries, ids included, and replace the earlier selection instead of
  // adding to "Daily".
  GridValue ticks;
  ticks.ticks = Names({L"Work||w1", L"Plain"});
  const wxArrayString unchanged = Names({L"Daily"});
  // Each case gives the complete state after the write: number, text, flag and selection. Columns
  // that do not belong to the type repeat the values from Before, which is how a write into the
  // wrong field is caught.
  const Case cases[] = {
      {"integer", Row::TYPE_INTEGER, number, 42, L"old", false, unchanged},
      {"text", Row::TYPE_TEXT, text, 7, L"https://cal.test/a.ics", false, unchanged},
      {"e-mail", Row::TYPE_EMAIL, text, 7, L"https://cal.test/a.ics", false, unchanged},
      {"file", Row::TYPE_FILE, text, 7, L"https://cal.test/a.ics", false, unchanged},
      {"file address", Row::TYPE_FILE_URL, text, 7, L"https://cal.test/a.ics", false, unchanged},
      {"address", Row::TYPE_URL, text, 7, L"https://cal.test/a.ics", false, unchanged},
      {"check", Row::TYPE_BOOL, flag, 7, L"old", true, unchanged},
      {"password", Row::TYPE_PASSWORD, text, 7, L"https://cal.test/a.ics", false, unchanged},
      {"choice keeps whole entries", Row::TYPE_CHOICE, second, 1, L"A||B||b2", false, unchanged},
      {"labelled choice takes the name", Row::TYPE_LABELLED_CHOICE, second, 1, L"A||B", false, unchanged},
      {"labelled entry without an id shows whole", Row::TYPE_LABELLED_CHOICE, last, 3, L"Plain", false, unchanged},
      {"index outside the choices keeps the text", Row::TYPE_CHOICE, outside, 9, L"old", false, unchanged},
      {"multiple choice", Row::TYPE_MULTI_CHOICE, ticks, 7, L"old", false, ticks.ticks},
      {"hidden value", Row::TYPE_HIDDEN, text, 7, L"old", false, unchanged},
      {"heading", Row::TYPE_HEADING, flag, 7, L"old", false, unchanged},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.label);
    // WriteRow changes the row in place, so each case needs a fresh one; otherwise an earlier
    // write would pass for a field left alone.
    Row row = Before(c.type);
    WriteRow(row, c.value);
    EXPECT_EQ(c.number, row.m_IntValue);
    EXPECT_EQ(wxString(c.text), row.m_StringValue);
    EXPECT_EQ(c.flag, row.m_BoolValue);
    EXPECT_EQ(c.selected, row.m_Selected);
    EXPECT_EQ(L"Label", row.m_Label);
  }
}

TEST(CalendarRowsTest, ChoicesShowNamesAndTicksFollowChoiceOrderWithCase)
{
  // Stripping the id depends on the type and not on the text: the same entries stay whole for a
  // plain choice below.
  Row labelled = Before(Row::TYPE_LABELLED_CHOICE);
  EXPECT_EQ(Names({L"Daily", L"A||B", L"Work", L"Plain"}), ShownChoices(labelled));
  Row plain = Before(Row::TYPE_CHOICE);
  EXPECT_EQ(plain.m_Choices, ShownChoices(plain));

  Row multi;
  multi.m_Type = Row::TYPE_MULTI_CHOICE;
  multi.m_Choices = Names({L"a", L"B", L"c"});
  // The choices set the order of the result, not the selection: "c" is selected first but comes
  // out last. "x" is no choice and drops out.
  multi.m_Selected = Names({L"c", L"b", L"a", L"x", L"a"});
  // "b" is not "B"; a value selected twice is ticked twice.
  EXPECT_EQ(Names({L"a", L"a", L"c"}), Ticked(multi));
  EXPECT_EQ(Names({L"a", L"a", L"c"}), ReadRow(multi).ticks);
}

TEST(CalendarRowsTest, CopyTakesEveryFieldOfEveryRowHiddenOnesIncluded)
{
  // The source has one row more than the target. Copying has to end with the shorter list, because
  // from[2] has no row to go to.
  CHandlerSettingRows from(3);
  CHandlerSettingRows to(2);
  // A hidden row never reaches the grid, so copying the rows is the way its value gets into a
  // duplicate.
  from[0] = Before(Row::TYPE_HIDDEN);
  from[0].m_StringValue = L"refresh-token";
  from[0].m_ShowInWizard = true;
  from[1] = Before(Row::TYPE_MULTI_CHOICE);
  from[1].m_Selected = Names({L"Plain"});
  from[1].m_BoolValue = true;
  from[2] = Before(Row::TYPE_TEXT);

  CopyRows(from.Get(), to.Get());
  for (size_t i = 0; i < to.GetCount(); ++i)
  {
    SCOPED_TRACE(i);
    EXPECT_EQ(from[i].m_Label, to[i].m_Label);
    EXPECT_EQ(from[i].m_Type, to[i].m_Type);
    EXPECT_EQ(from[i].m_IntValue, to[i].m_IntValue);
    EXPECT_EQ(from[i].m_StringValue, to[i].m_StringValue);
    EXPECT_EQ(from[i].m_Choices, to[i].m_Choices);
    EXPECT_EQ(from[i].m_Selected, to[i].m_Selected);
    EXPECT_EQ(from[i].m_BoolValue, to[i].m_BoolValue);
    EXPECT_EQ(from[i].m_ShowInWizard, to[i].m_ShowInWizard);
  }
  // Either list may be null, as for a calendar without rows. There is nothing to compare
  // afterwards; the calls just have to return.
  CopyRows(nullptr, to.Get());
  CopyRows(from.Get(), nullptr);
}

TEST(CalendarRowsTest, NamesAreCheckedForCharactersThenForUseWithoutCase)
{
  using calendar_name::Problem;
  // "Team:A" is listed for the last case: "Team_A" is a different name even when case is ignored,
  // but both would lead to the same offline copy file.
  const CCalendarArray calendars = Calendars({L"Work", L"Home", L"Team:A"});
  // Names that are taken although no row shows them. They are passed separately because the
  // calendar array does not contain them.
  const wxArrayString hidden = Names({L"Lost"});
  // Slash and semicolon are refused, a backslash is not. "Copy of Work" passes because whole names
  // are compared, so containing a name in use is no clash.
  const std::vector<std::pair<const wchar_t*, Problem>> cases = {
      {L"Copy of Work", Problem::None},
      {L"", Problem::Empty},
      {L"work", Problem::InUse},
      {L"HOME", Problem::InUse},
      {L"lost", Problem::InUse},  // a stored calendar whose kind is missing
      {L"Work/Home", Problem::Separator},
      {L"a;b", Problem::Separator},
      {L"work/", Problem::Separator},  // characters before use
      {L"back\\slash", Problem::None},
      {L"Team_A", Problem::SharesOfflineCopy},  // with a listed calendar's offline copy
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(wxString(c.first).utf8_string());
    EXPECT_EQ(c.second, CheckName(c.first, calendars, hidden).problem);
  }
}

TEST(CalendarRowsTest, MovesStopAtTheEnds)
{
  struct Case
  {
    const char* label;
    int index;
    int step;
    int moved;
    wxArrayString order;
  };
  // The result is the index at which the calendar ends up, or the given index when nothing moved.
  // In the last case -1 + 1 gives 0, a valid place, so checking the target alone would not be
  // enough: the start has to be checked too.
  const Case cases[] = {
      {"first up", 0, -1, 0, Names({L"A", L"B", L"C"})},
      {"last down", 2, 1, 2, Names({L"A", L"B", L"C"})},
      {"middle up", 1, -1, 0, Names({L"B", L"A", L"C"})},
      {"first down", 0, 1, 1, Names({L"B", L"A", L"C"})},
      {"no selection", -1, 1, -1, Names({L"A", L"B", L"C"})},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.label);
    // Move reorders the array it is given, so each case starts from a new A, B, C.
    CCalendarArray calendars = Calendars({L"A", L"B", L"C"});
    EXPECT_EQ(c.moved, Move(calendars, c.index, c.step));
    EXPECT_EQ(c.order, CalendarNames(calendars));
  }
}

// The reset's question counts what the calendar list loses: the default
// calendar, which the next start makes again, had counted too.
TEST(CalendarRowsTest, AResetRemovesEveryCalendarButTheLocalDefaultOne)
{
  struct Case
  {
    const wchar_t* name;
    const wchar_t* kind;  // null: its kind could not be made
    size_t removed;
  };
  // A calendar is spared when its name is "Default" in any case and its kind is the iCalendar one.
  // The name with another kind, or with no handler at all, still counts as removed.
  const Case cases[] = {
      {L"Default", L"iCalendar Format", 0},
      {L"default", L"iCalendar Format", 0},
      {L"Default", L"Network Shared Calendar", 1},
      {L"Default", nullptr, 1},
      {L"Work", L"iCalendar Format", 1},
  };
  // The items hold plain pointers, so this vector keeps the handlers alive until the count over
  // the whole list at the end.
  std::vector<std::unique_ptr<CCalendarHandler>> handlers;
  CCalendarArray all;
  for (const Case& c : cases)
  {
    SCOPED_TRACE(testing::Message() << wxString(c.name) << " of " << (c.kind ? wxString(c.kind) : L"no kind"));
    CalendarItem item;
    item.m_Name = c.name;
    if (c.kind)
    {
      handlers.push_back(std::make_unique<CCalendarHandler>(nullptr, c.name, c.kind));
      item.m_Handler = handlers.back().get();
    }
    EXPECT_EQ(c.removed, RemovedByReset({item}));
    all.push_back(item);
  }
  // The cases add up to 0 + 0 + 1 + 1 + 1 = 3: both spellings of the default name are spared in
  // the same list.
  EXPECT_EQ(3u, RemovedByReset(all));
}

TEST(CalendarRowsTest, ArrowsFollowTheSelectionsPlace)
{
  struct Case
  {
    int count;
    int selection;
    bool up;
    bool down;
  };
  // Up needs a selection above 0, down one below count - 1. No selection must be ruled out by
  // itself: with three calendars -1 is below 2 and would otherwise switch the down arrow on.
  const Case cases[] = {{1, 0, false, false}, {3, 0, false, true}, {3, 2, true, false},
                        {3, 1, true, true},   {3, -1, false, false}, {0, -1, false, false}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(testing::Message() << c.count << " calendars, selection " << c.selection);
    const Arrows arrows = ArrowStates(c.count, c.selection);
    EXPECT_EQ(c.up, arrows.up);
    EXPECT_EQ(c.down, arrows.down);
  }
}

TEST(CalendarRowsTest, CommonLabelsShadowKindRowsAndWriteTheirField)
{
  EXPECT_EQ(CommonField::Enabled, FindCommonField(L"Enabled"));
  EXPECT_EQ(CommonField::TimeZone, FindCommonField(L"Time zone"));
  EXPECT_EQ(CommonField::None, FindCommonField(L"enabled")) << "case counts";
  EXPECT_EQ(CommonField::None, FindCommonField(L"Password"));

  // WriteCommon takes the category map with every field, though it matters for the visual category
  // alone, whose write can add an entry.
  CStringMap categories;
  CalendarItem item;
  GridValue on;
  on.flag = true;
  GridValue text;
  text.text = L"15";
  GridValue number;
  number.number = -90;
  for (CommonField field : {CommonField::ReadOnly, CommonField::IgnoreAlarms})
    WriteCommon(item, field, on, categories);
  // The default alarm is kept as text, so it comes from the value's text and not from its number.
  WriteCommon(item, CommonField::DefaultAlarm, text, categories);
  WriteCommon(item, CommonField::TimeOffset, number, categories);
  text.text = L"Europe/Berlin";
  WriteCommon(item, CommonField::TimeZone, text, categories);
  // A default GridValue has its flag off, so this write switches the calendar off.
  WriteCommon(item, CommonField::Enabled, GridValue(), categories);
  // The item is checked after the last write, so a later write that disturbed an earlier field
  // would show as well.
  EXPECT_FALSE(item.m_Enabled);
  EXPECT_TRUE(item.m_ReadOnly);
  EXPECT_TRUE(item.m_SuppressAlarms);
  EXPECT_EQ(L"15", item.m_DefaultAlarm);
  EXPECT_EQ(-90, item.m_TimeOffset);
  EXPECT_EQ(L"Europe/Berlin", item.m_TimeZone);
  EXPECT_EQ(-90, ReadCommon(item, CommonField::TimeOffset).number);
}

TEST(CalendarRowsTest, VisualCategoryStoresKnownNamesAndOffersTypedText)
{
  // The key is the name the grid offers, the value the name that is stored. The choices are the
  // keys in order, with the empty choice in front.
  CStringMap categories{{L"Geschäft", L"Business"}, {L"Feiertag", L"Holiday"}};
  EXPECT_EQ(Names({L"", L"Feiertag", L"Geschäft"}), CategoryChoices(categories));

  EXPECT_EQ(L"Business", StoredCategory(categories, L"Geschäft"));
  EXPECT_EQ(L"", StoredCategory(categories, L""));
  // A text that is no key is stored as typed and also enters the map as its own value, so the map
  // passed in changes here.
  EXPECT_EQ(L"Garden", StoredCategory(categories, L"Garden"));
  // Typed text is offered from then on; the empty choice stays single.
  EXPECT_EQ(Names({L"", L"Feiertag", L"Garden", L"Geschäft"}), CategoryChoices(categories));
  EXPECT_EQ(L"Garden", StoredCategory(categories, L"Garden"));

  CalendarItem item;
  // A category is set first, so the empty result below comes from the write and not from a new
  // item's default.
  item.m_VisualCategory = L"Old";
  GridValue none;
  WriteCommon(item, CommonField::VisualCategory, none, categories);
  EXPECT_EQ(L"", item.m_VisualCategory) << "the empty choice stores no category";
}
