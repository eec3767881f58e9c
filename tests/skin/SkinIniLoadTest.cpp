// INI skins of both forms read by the real reader: which sections are read
// and in which order, the description pass, the calendar window's parts,
// the list windows, the free sections and the windows built from them.
#include <gtest/gtest.h>

#include "SkinIniFolder.h"
#include "items/ItemCalendar.h"
#include "lists/ItemListAlarm.h"
#include "lists/ItemListEvent.h"
#include "lists/ItemListTodo.h"
#include "lists/ItemListTooltip.h"
#include "skin/ElementBitmap.h"
#include "skin/ElementBitmapFont.h"
#include "skin/ElementFont.h"
#include "skin/ElementSolid.h"
#include "windows/skinset/SkinData.h"
#include "windows/skinset/SkinManager.h"
#include "control/TrayIcon.h"
#include "skin/SkinInfo.h"
#include "skin/TrayIconBinding.h"
#include "windows/ItemButton.h"
#include "windows/ItemImage.h"
#include "windows/ItemMonth.h"
#include "windows/ItemTime.h"
#include "windows/ItemYear.h"
#include "windows/WindowAlarm.h"
#include "windows/WindowContainer.h"
#include "windows/WindowTooltip.h"
#include "common/ProgramWithSettings.h"
#include "common/TestViews.h"

namespace
{
// Feeds INI texts to the real reader and inspects what it built: template items for each window,
// named elements, variables and category looks. Load writes the text to Old/skin.ini and expects a
// full read, while Describe runs the shorter pass that yields a SkinInfo. Small helpers turn items
// into strings, so that order and geometry compare as text. The later tests go from the templates
// to real windows, tray icon and categories, and the last one takes the whole way through
// CSkinManager::LoadSkin. Each Load overwrites the same file, but pictures placed beside it stay
// for the rest of the test.
class SkinIniLoad : public CSkinIniFolderFixture
{
 protected:
  void SetUp() override
  {
    CSkinIniFolderFixture::SetUp();
    // Several tests put pictures into Old before WriteIni, which also makes the folder, has run.
    MakeFolder(L"Old");
  }
};

// Ids of the items, in order.
wxString Ids(const CIniItems& items)
{
  wxArrayString ids;
  for (const auto& item : items)
    ids.Add(item->m_ID);
  return wxJoin(ids, L',');
}

// Gives the last item that has the id and is of the kind asked for, or null. An item with the
// right id but another kind is passed over. The list keeps ownership.
template <typename T>
T* Find(const CIniItems& items, const wxString& id)
{
  T* found = nullptr;
  for (const auto& item : items)
    if (item->m_ID == id && dynamic_cast<T*>(item.get()))
      found = static_cast<T*>(item.get());
  return found;
}

// Writes the six coordinate slots with a blank between them, then the two origins. An empty slot
// still leaves its blank, so "10 10" followed by five blanks means that four slots are unset. The
// number of blanks in the expected texts is therefore part of the check.
wxString Place(const CItem& item)
{
  wxString text;
  for (int slot = 0; slot < CItem::COORD_COUNT; ++slot)
    text << (slot ? L" " : L"") << item.m_Coordinates[slot];
  return text + L" " + CUtil::CreateAlign(item.m_Origin1) + L"/" + CUtil::CreateAlign(item.m_Origin2);
}

// Null stands for no look as well as for several, so a test that asserts the result also proves
// that no second look was added for the part.
AppearanceItem* Single(CAppearanceContainer& looks, unsigned long part)
{
  CAppearanceItemArray items = looks.GetAppearances(part);
  return items.size() == 1 ? items[0] : nullptr;
}

// The sectioned form with every kind of section.
const char* const c_Sectioned =
    "[Background]\nBackgroundBitmapName=back.png\nBackgroundMode=2\n"
    "[Year]\nYearEnable=1\nYearX=5\nYearY=%top%\nYearRasterizer=BITMAP\nYearBitmapName=digits.png\n"
    "YearSeparation=2\nYearFontColor=0000FF\nYearAlign=33\n"
    "[Today]\nTodayEnable=1\nTodayFont=-13/0/0/0/700/0/0/0/0/0/0/0/0/Arial\nTodayFontColor=00FF00\n"
    "[Days]\nDaysEnable=1\nDaysX=10\nDaysY=40\nDaysW=140\nDaysH=120\nDaysRasterizer=BITMAP\n"
    "DaysBitmapName=days.png\nDaysNumOfComponents=32\nDaysWeekendBitmapName=weekend.png\nDaysAlign=18\n"
    "DaysLayout=2\nDaysIgnoreToday=1\n"
    "[Weekdays]\nWeekdaysEnable=1\nWeekdaysRasterizer=BITMAP\nWeekdaysBitmapName=names.png\n"
    "WeekdayNames=SMTWTFS012345\n"
    "[WeekNumbers]\nWeekNumbersEnable=1\n"
    "[Event]\nEventEnable=1\nEventRasterizer=BITMAP\nEventBitmapName=event.png\nEventNumOfComponents=3\n"
    "EventSeparation=4\nEventAlign=34\n"
    "[Days]\n"
    "[Todo]\nTodoW=200\nTodoItemOffset=-12,4\nTodoTextMargins=3,20,5,6\nTodoItemBitmapName=dot.png\n"
    "TodoFontColor=FF0000\n"
    "[EventList]\nEventListW=150\nEventListHeaderFont=12/0/0/0/700/0/0/0/0/0/0/0/0/Sans\n"
    "EventListHeaderFontColor=00FFFF\nEventListHeaderItemAlign=1\nEventListHeaderSeparation=7\n"
    "EventListHeaderItemOffset=2,3\nEventListHeaderItemBitmapName=head.png\nEventListSeparation=2\n"
    "[MessageBox]\nMessageBoxFont=12/0/0/0/400/0/0/0/0/0/0/0/0/Sans\nMessageBoxTextMargins=1,2,3,4\n"
    "[ToolTip]\nToolTipFont=11/0/0/0/400/0/0/0/0/0/0/0/0/Sans\nToolTipFontColor=FFFFFF\n"
    "[Time1]\nX=-20\nY=5\nFormat=%H:%M\nFont=10/0/0/0/400/0/0/0/0/0/0/0/0/Sans\n"
    "[Button1]\nWindow=3\nX=4\nY=-6\nBitmapName=button.png\nCommand=!PlumetraShowNext 2\n"
    "[Image7]\nWindow=1\nX=100\nY=50\nBitmapName=logo.png\n"
    "[Profile1]\nName=Work\nEventIconName=work.png\nEventListFontColor=0000FF\n";

// The same windows in the oldest form: every key in one section.
const char* const c_Oldest =
    "[Plumetra]\nBackgroundBitmapName=back.png\nBackgroundMode=2\n"
    "DaysEnable=1\nDaysX=10\nDaysY=40\nDaysW=140\nDaysH=120\nDaysFont=12/0/0/0/400/0/0/0/0/0/0/0/0/Sans\n"
    "TodayEnable=1\nTodayFontColor=00FF00\nWeekdaysEnable=1\nWeekNumbersEnable=1\n"
    "TodoW=200\nEventListW=150\nMessageBoxFont=12/0/0/0/400/0/0/0/0/0/0/0/0/Sans\n"
    "ToolTipFont=11/0/0/0/400/0/0/0/0/0/0/0/0/Sans\n"
    "[Time1]\nWindow=2\n";

// The sectioned text and the one-section text go through different parsers but have to end in the
// same items and element ids. The checks are limited to what both texts define.
TEST_F(SkinIniLoad, BothFormsFillTheSameWindows)
{
  for (const char* text : {c_Sectioned, c_Oldest})
  {
    SCOPED_TRACE(text);
    auto skin = Load(text);
    EXPECT_TRUE(Find<CItemImage>(skin->m_CalendarItems, L"background"));
    // The place expected below comes from 140 x 120 at 10, 40. The extra column is 20 wide and the
    // extra row 17 high, a seventh of each side rounded down. They are added to the size and taken
    // off the position: 10 - 20 = -10 and 40 - 17 = 23.
    CItemCalendar* days = Find<CItemCalendar>(skin->m_CalendarItems, L"days");
    ASSERT_TRUE(days);
    // Weekdays and week numbers widen the day grid by one row and column.
    EXPECT_EQ(L"-10 23   160 137 TOP-LEFT/TOP-LEFT", Place(*days));
    EXPECT_TRUE(days->m_Appearances.HasAppearance(CALENDAR_TODAY));
    // Only the start is compared, because free sections add to the same lists: Image7 goes to the
    // task list in the first text, and Time1 goes to the alarm window in the second.
    EXPECT_TRUE(Ids(skin->m_TodoItems).StartsWith(L"list,top.button")) << Ids(skin->m_TodoItems);
    EXPECT_TRUE(Find<CItemListTodo>(skin->m_TodoItems, L"list"));
    EXPECT_TRUE(Find<CItemListEvent>(skin->m_EventListItems, L"list"));
    EXPECT_TRUE(Ids(skin->m_AlarmItems).StartsWith(L"background,list,dismiss")) << Ids(skin->m_AlarmItems);
    EXPECT_EQ(2u, skin->m_TooltipItems.size());
    EXPECT_TRUE(skin->HasElement(L"ini.tooltip.font"));
    EXPECT_TRUE(skin->HasElement(L"ini.alarm.font"));
  }
}

TEST_F(SkinIniLoad, SectionLinesNameSectionsWithoutRegardToCase)
{
  // "[" alone names nothing; "[Todo] " names "Todo]", which nothing reads.
  auto skin = Load("[\n[plumetra]\nDaysEnable=1\n[BACKGROUND]\nBackgroundBitmapName=b.png\n[Todo] \nTodoW=5\n"
                   "[ToolTip\n");
  // The Plumetra section makes no background without an image; the
  // Background section after it is read all the same.
  EXPECT_EQ(L"days,background", Ids(skin->m_CalendarItems));
  // Only the oldest form's parsers made list items: "Todo]" and "ToolTi"
  // name no section a parser reads.
  EXPECT_EQ(L"list,top.button", Ids(skin->m_TodoItems));
  EXPECT_EQ(2u, skin->m_TooltipItems.size());
  // -1 is the width when none is given. The 5 stands under the misnamed section and must not
  // arrive here.
  EXPECT_EQ(L"-1", skin->GetVariableValue(L"Todo List", L"Todolist_width"));
}

// Background and Plumetra both count as main sections. Whichever comes first is taken, and a later
// Plumetra section is skipped whole, including its task list keys.
TEST_F(SkinIniLoad, OnlyTheFirstMainSectionIsRead)
{
  auto background = Load("[Background]\nBackgroundBitmapName=b.png\n[Plumetra]\nDaysEnable=1\nTodoW=9\n");
  EXPECT_EQ(L"background", Ids(background->m_CalendarItems));
  EXPECT_TRUE(background->m_TodoItems.empty());

  auto twice = Load("[Plumetra]\nDaysEnable=1\n[Plumetra]\nYearEnable=1\n");
  EXPECT_EQ(L"days", Ids(twice->m_CalendarItems));
}

TEST_F(SkinIniLoad, DaysAreReadBeforeThePartsDrawnIntoThem)
{
  auto skin = Load(c_Sectioned);
  // Only the first Days section counts, though Today came before it.
  EXPECT_EQ(L"background,year,days,/Time1", Ids(skin->m_CalendarItems));
  CItemCalendar* days = Find<CItemCalendar>(skin->m_CalendarItems, L"days");
  ASSERT_TRUE(days);
  EXPECT_EQ(CItemCalendar::LAYOUT_VERTICAL, days->m_Layout);
  // 13 characters of names: short names, first letter only.
  EXPECT_TRUE(days->m_ShortWeekdays);
  EXPECT_TRUE(days->m_FirstLetterOnly);

  // An alignment number is a horizontal part (0 left, 1 right, 2 centre) plus a vertical part (0
  // top, 16 centre, 32 bottom). DaysAlign=18 is therefore the centre, EventAlign=34 the bottom
  // centre and YearAlign=33 the bottom right.
  const struct
  {
    eCalendarItems part;
    int priority;
    int layer;
    const wchar_t* element;
    eAlign align;
    const wchar_t* color;
  } looks[] = {
      {CALENDAR_DAYS, -1, 0, L"ini.days", ALIGN_CENTER, L"0,0,0,255"},
      {CALENDAR_WEEKENDS, -1, 0, L"ini.weekends", ALIGN_CENTER, L"0,0,0,255"},
      {CALENDAR_TODAY, 0, 0, L"ini.today", ALIGN_TOP_LEFT, L"0,255,0,255"},  // DaysIgnoreToday=1
      {CALENDAR_EVENTS, 1, 5, L"ini.event", ALIGN_BOTTOM_CENTER, L"0,0,0,255"},
      {CALENDAR_WEEKDAYS, 0, 0, L"ini.weekdays", ALIGN_TOP_LEFT, L"0,0,0,255"},
      {CALENDAR_WEEKNUMS, 0, 0, L"ini.weeknumbers", ALIGN_TOP_LEFT, L"0,0,0,255"},
  };
  for (const auto& c : looks)
  {
    SCOPED_TRACE(c.element);
    AppearanceItem* look = Single(days->m_Appearances, c.part);
    ASSERT_TRUE(look);
    EXPECT_EQ(c.priority, look->priority);
    EXPECT_EQ(c.layer, look->layer);
    EXPECT_EQ(wxString(c.element), look->element);
    EXPECT_EQ(c.align, look->align);
    EXPECT_EQ(wxString(c.color), look->color);
  }
  CElementBitmap* dayImages = skin->Element<CElementBitmap>(L"ini.days");
  ASSERT_TRUE(dayImages);
  EXPECT_TRUE(dayImages->m_IgnoreFirstFrame);
  CElementBitmap* weekdays = skin->Element<CElementBitmap>(L"ini.weekdays");
  ASSERT_TRUE(weekdays);
  // The text gives no number of components for the weekdays, so the seven frames, one for each
  // day, come from the reader.
  EXPECT_EQ(7, weekdays->m_FrameCount);
  CElementBitmap* event = skin->Element<CElementBitmap>(L"ini.event");
  ASSERT_TRUE(event);
  EXPECT_EQ(3, event->m_FrameCount);
  // The week numbers have no font definition: no element, and the look
  // still names it.
  EXPECT_FALSE(skin->HasElement(L"ini.weeknumbers"));
  CElementBitmapFont* year = skin->Element<CElementBitmapFont>(L"ini.year");
  ASSERT_TRUE(year);
  EXPECT_EQ(2, year->m_Separation);
  CItemYear* yearItem = Find<CItemYear>(skin->m_CalendarItems, L"year");
  ASSERT_TRUE(yearItem);
  // Taken as written: the variable is no variable of an INI skin.
  EXPECT_EQ(L"5 %top%", yearItem->m_Coordinates[0] + L" " + yearItem->m_Coordinates[1]);
  // Colours are written as hex with red in the lowest byte, so 0000FF is red. The alpha of 255 is
  // added by the reader.
  EXPECT_EQ(L"255,0,0,255", yearItem->m_Appearance.color);
  EXPECT_EQ(ALIGN_BOTTOM_RIGHT, yearItem->m_Appearance.align);
}

// The layer tells whether a look covers the day or replaces it. Today gets layer 10 with
// DaysIgnoreToday=0 and layer 0, the same as the day's, with 1. DaysIgnoreEvent does the same for
// events with the layers 5 and 0.
TEST_F(SkinIniLoad, CalendarPartsAndTheirSettings)
{
  const struct
  {
    const char* name;
    std::string keys;
    const wchar_t* check;  // what the days item or the skin shows
  } cases[] = {
      {"today over the day", "DaysIgnoreToday=0\n[Today]\nTodayEnable=1\n", L"today layer 10"},
      {"event replaces the day", "DaysIgnoreEvent=1\n[Event]\nEventEnable=1\n", L"event layer 0"},
      {"27 characters of names", "[Weekdays]\nWeekdaysEnable=1\nWeekdayNames=123456789012345678901234567\n",
       L"abbreviate 1"},
      {"28 characters of names", "[Weekdays]\nWeekdaysEnable=1\nWeekdayNames=1234567890123456789012345678\n",
       L"abbreviate 0"},
      {"no names", "[Weekdays]\nWeekdaysEnable=1\n", L"abbreviate 1"},
      {"layout 3", "DaysLayout=3\n", L"layout 0"},
      {"layout 1", "DaysLayout=1\n", L"layout 1"},
      {"font weekends", "DaysWeekendFontColor=0000FF\n", L"weekend ini.days"},
      {"bitmap without weekend image", "DaysRasterizer=BITMAP\nDaysWeekendFontColor=0000FF\n", L"no weekend"},
      {"lower-case bitmap is a font", "DaysRasterizer=bitmap\nDaysBitmapName=d.png\n", L"days font"},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    // The row's keys continue the Days section until they open one of their own, so a row that
    // starts with a bracket leaves the Days keys as they are.
    auto skin = Load("[Days]\nDaysEnable=1\nDaysFont=12/Sans\n" + c.keys);
    CItemCalendar* days = Find<CItemCalendar>(skin->m_CalendarItems, L"days");
    ASSERT_TRUE(days);
    // The first word picks the branch and the text after the last blank is the expected number:
    // "today layer 10" looks up the today look and compares its layer with "10".
    const wxString check = c.check;
    if (check.StartsWith(L"today") || check.StartsWith(L"event"))
    {
      AppearanceItem* look = Single(days->m_Appearances, check.StartsWith(L"today") ? CALENDAR_TODAY : CALENDAR_EVENTS);
      ASSERT_TRUE(look);
      EXPECT_EQ(check.AfterLast(L' '), wxString::Format(L"%i", look->layer));
    }
    else if (check.StartsWith(L"abbreviate"))
    {
      // Packs both flags into one number: 1 for short names and 2 for the first letter only. Seven
      // names of four characters make 28, the length from which names stay whole and give 0. One
      // character less gives 1, and so does a missing entry.
      const int abbreviation = (days->m_ShortWeekdays ? 1 : 0) + (days->m_FirstLetterOnly ? 2 : 0);
      EXPECT_EQ(check.AfterLast(L' '), wxString::Format(L"%i", abbreviation));
    }
    else if (check.StartsWith(L"layout"))
    {
      // A layout of 3 is not accepted and ends as 0, while 1 is taken over.
      EXPECT_EQ(check.AfterLast(L' '), wxString::Format(L"%i", days->m_Layout));
    }
    else if (check == L"weekend ini.days")
    {
      AppearanceItem* look = Single(days->m_Appearances, CALENDAR_WEEKENDS);
      ASSERT_TRUE(look);
      // With a font the weekends draw with the element of the days and differ in colour alone.
      // With a bitmap and no weekend image, no weekend look is made, even though a weekend colour
      // is given.
      EXPECT_EQ(L"ini.days", look->element);
      EXPECT_EQ(L"255,0,0,255", look->color);
    }
    else if (check == L"no weekend")
    {
      EXPECT_FALSE(days->m_Appearances.HasAppearance(CALENDAR_WEEKENDS));
    }
    else
    {
      // The rasterizer value is compared with case, so "bitmap" is not taken for BITMAP and
      // DaysFont is used.
      EXPECT_TRUE(skin->Element<CElementFont>(L"ini.days"));
    }
  }
}

TEST_F(SkinIniLoad, PartsWithoutDaysAddNothing)
{
  auto skin = Load("[Today]\nTodayEnable=1\nTodayFont=12/Sans\n[Days]\nDaysEnable=0\n"
                   "[Event]\nEventEnable=1\nEventNumOfComponents=4\nEventAlign=1\n"
                   "[Profile]\nName=P\nEventBitmapName=e.png\n");
  // The switched-off Days section leaves no calendar item. Today and Event have nothing to add
  // their looks to, so they log that and create no item of their own.
  EXPECT_TRUE(skin->m_CalendarItems.empty());
  EXPECT_FALSE(skin->HasElement(L"ini.today"));
  EXPECT_EQ(1, CountLog(L"Unable to create today because the days cannot be found."));
  EXPECT_EQ(1, CountLog(L"Unable to create Event because the days cannot be found."));
  // The Event section's values were still kept for the profile.
  CElementBitmap* image = skin->Element<CElementBitmap>(L"e.png");
  ASSERT_TRUE(image);
  EXPECT_EQ(4, image->m_FrameCount);
  CAppearanceItemArray looks = skin->m_Categories.GetAppearances(L"P");
  ASSERT_EQ(1u, looks.size());
  EXPECT_EQ(ALIGN_TOP_RIGHT, looks[0]->align);
}

TEST_F(SkinIniLoad, BackgroundModes)
{
  // Mode 1 makes no background even when an image is named, mode 0 tiles the image and mode 2
  // stretches it. Mode 3 prefers an image and otherwise stretches a solid colour, which is black
  // if none is given. The colour 80FF reads as red 255, green 128, blue 0.
  const struct
  {
    const char* keys;
    const wchar_t* scaling;  // "" for no background item
    const wchar_t* solid;    // colour of a solid element, or null for an image
  } cases[] = {
      {"BackgroundMode=1\nBackgroundBitmapName=b.png\n", L"", nullptr},
      {"BackgroundMode=0\nBackgroundBitmapName=b.png\n", L"TILE", nullptr},
      {"BackgroundMode=2\nBackgroundBitmapName=b.png\n", L"STRETCH", nullptr},
      {"BackgroundMode=3\nBackgroundBitmapName=b.png\nBackgroundSolidColor=FF\n", L"STRETCH", nullptr},
      {"BackgroundMode=3\nBackgroundSolidColor=80FF\n", L"STRETCH", L"255,128,0,255"},
      {"BackgroundMode=3\n", L"STRETCH", L"0,0,0,255"},
      {"BackgroundMode=0\n", L"", nullptr},
      {"BackgroundMode=2\n", L"", nullptr},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.keys);
    auto skin = Load(std::string("[Background]\n") + c.keys);
    CItemImage* image = Find<CItemImage>(skin->m_CalendarItems, L"background");
    // An empty text starts with its closing zero, so this is the test for a row that expects no
    // item.
    if (!*c.scaling)
    {
      EXPECT_FALSE(image);
      continue;
    }
    ASSERT_TRUE(image);
    EXPECT_EQ(c.scaling, CUtil::CreateScaling(image->m_Scaling));
    EXPECT_EQ(L"ini.background", image->m_Element);
    EXPECT_EQ(L"0 0 0 0   TOP-LEFT/BOTTOM-RIGHT", Place(*image));
    CElementSolid* solid = skin->Element<CElementSolid>(L"ini.background");
    if (c.solid)
    {
      ASSERT_TRUE(solid);
      EXPECT_EQ(c.solid, CUtil::CreateInts(solid->m_Color));
    }
    else
    {
      EXPECT_FALSE(solid);
      // No b.png exists in this test. The element is made all the same and records the name joined
      // to the skin's folder.
      EXPECT_EQ(Path(L"Old/b.png"), skin->Element<CElementBitmap>(L"ini.background")->m_FileName);
    }
  }
}

TEST_F(SkinIniLoad, MonthPicturesTakeTheSizeOfOneFrame)
{
  // Twelve months stacked in 240 pixels give frames of 20, so one frame is 100 x 20. With
  // MonthAlign=0 these two numbers fill the third and fourth slots, and with 1 the slots stay
  // empty.
  WritePng(L"Old/months.png", 100, 240, *wxRED);
  const struct
  {
    const char* align;
    const wchar_t* place;
  } cases[] = {{"0", L"10 10 100 20   TOP-LEFT/TOP-LEFT"}, {"1", L"10 10     TOP-LEFT/TOP-LEFT"}};
  for (const auto& c : cases)
  {
    auto skin = Load(std::string("[Month]\nMonthEnable=1\nMonthX=10\nMonthY=10\nMonthRasterizer=BITMAP\n"
                                 "MonthBitmapName=months.png\nMonthAlign=") +
                     c.align + "\n");
    CItemMonth* month = Find<CItemMonth>(skin->m_CalendarItems, L"month");
    ASSERT_TRUE(month) << c.align;
    EXPECT_EQ(c.place, Place(*month)) << c.align;
  }
  // An enable key has to be exactly 1: YearEnable=2 adds no year. The month has no bitmap name, so
  // its item is made without an element and the gap is logged.
  auto disabled = Load("[Year]\nYearEnable=2\n[Month]\nMonthEnable=1\nMonthRasterizer=BITMAP\n");
  EXPECT_EQ(L"month", Ids(disabled->m_CalendarItems));
  EXPECT_EQ(1, CountLog(L"The element cannot be found \"ini.month\"."));
}

TEST_F(SkinIniLoad, TaskListSection)
{
  auto bare = Load("[Todo]\nTodoW=200\n");
  EXPECT_EQ(L"list,top.button", Ids(bare->m_TodoItems));
  EXPECT_EQ(L"200", bare->GetVariableValue(L"Todo List", L"Todolist_width"));
  EXPECT_EQ(L"0 0 0 0   TOP-LEFT/BOTTOM-RIGHT", Place(*bare->m_TodoItems[0]));
  auto* top = dynamic_cast<CItemButton*>(bare->m_TodoItems[1].get());
  ASSERT_TRUE(top);
  EXPECT_EQ(L"0 0 0 0   TOP-LEFT/TOP-RIGHT", Place(*top));
  ASSERT_TRUE(top->m_LeftDblClkAction);
  EXPECT_EQ(L"Global_ShowTodoDialog", top->m_LeftDblClkAction->name);
  auto* list = static_cast<CItemListTodo*>(bare->m_TodoItems[0].get());
  // In the task and event lists, part 2 is the look of the rows and part 1 that of the headers.
  // m_GroupItems uses the same two indexes.
  AppearanceItem* row = Single(list->m_Appearances, 2);
  ASSERT_TRUE(row);
  EXPECT_EQ(L"0,0,0,-1", CUtil::CreateInts(row->padding));
  EXPECT_EQ(L"0,0,0,255", row->color);
  // No EventList section: no header.
  EXPECT_FALSE(list->m_Appearances.HasAppearance(1));
  EXPECT_FALSE(list->m_GroupItems[1]);

  WritePng(L"Old/back.png", 60, 10, *wxBLUE);
  // A negative X offset makes room for the image on the left. With -12 and a left margin of 20 the
  // list starts at 8, and each row gets the 12 back as padding, so the text still begins at 20.
  // Positive offsets move the image instead, and a negative Y offset counts as 0. Right and bottom
  // margins turn negative because they are measured from the bottom right corner.
  const struct
  {
    const char* keys;
    const wchar_t* listPlace;
    const wchar_t* padding;
    const wchar_t* imagePlace;
    const wchar_t* width;
  } cases[] = {
      {"TodoItemOffset=-12,4\nTodoTextMargins=20,2,3,4\n", L"8 2 -3 -4   TOP-LEFT/BOTTOM-RIGHT", L"12,0,0,-1",
       L"0 4 0 0   TOP-LEFT/BOTTOM-RIGHT", L"-1"},
      {"TodoItemOffset=12,-4\n", L"0 0 0 0   TOP-LEFT/BOTTOM-RIGHT", L"0,0,0,-1",
       L"12 0 0 0   TOP-LEFT/BOTTOM-RIGHT", L"-1"},
      {"TodoBitmapName=missing.png\nTodoBitmapMargins=10,20,30\nTodoSeparation=3\n",
       L"0 0 0 0   TOP-LEFT/BOTTOM-RIGHT", L"0,0,0,3", L"0 0 0 0   TOP-LEFT/BOTTOM-RIGHT", L"40"},
      {"TodoBitmapName=back.png\nTodoBitmapMargins=10,20,30\nTodoW=50\n", L"0 0 0 0   TOP-LEFT/BOTTOM-RIGHT",
       L"0,0,0,-1", L"0 0 0 0   TOP-LEFT/BOTTOM-RIGHT", L"60"},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.keys);
    auto skin = Load(std::string("[Todo]\nTodoItemBitmapName=dot.png\nTodoItemAlign=17\n") + c.keys);
    auto* todo = Find<CItemListTodo>(skin->m_TodoItems, L"list");
    ASSERT_TRUE(todo);
    EXPECT_EQ(c.listPlace, Place(*todo));
    AppearanceItem* look = Single(todo->m_Appearances, 2);
    ASSERT_TRUE(look);
    EXPECT_EQ(c.padding, CUtil::CreateInts(look->padding));
    ASSERT_TRUE(todo->m_GroupItems[2]);
    ASSERT_EQ(1u, todo->m_GroupItems[2]->m_Children.size());
    auto* image = dynamic_cast<CItemImage*>(todo->m_GroupItems[2]->m_Children[0].get());
    ASSERT_TRUE(image);
    EXPECT_EQ(L"item.image", image->m_ID);
    EXPECT_EQ(c.imagePlace, Place(*image));
    EXPECT_EQ(ALIGN_CENTER_RIGHT, image->m_Align);
    EXPECT_EQ(L"ini.todo.image", image->m_Element);
    EXPECT_EQ(c.width, skin->GetVariableValue(L"Todo List", L"Todolist_width"));
  }
}

TEST_F(SkinIniLoad, TheTaskListTakesTheEventListsHeaderInEitherOrder)
{
  const char* const eventList = "[EventList]\nEventListHeaderFont=12/0/0/0/700/0/0/0/0/0/0/0/0/Sans\n"
                                "EventListHeaderFontColor=00FFFF\nEventListHeaderSeparation=7\n"
                                "EventListHeaderItemBitmapName=head.png\nEventListHeaderItemOffset=-5,0\n";
  // In the first text the task list exists before the header is known, and in the second it comes
  // after. Both have to end with the same header.
  for (const std::string& text : {std::string("[Todo]\n") + eventList, eventList + std::string("[Todo]\n")})
  {
    SCOPED_TRACE(text);
    auto skin = Load(text);
    auto* todo = Find<CItemListTodo>(skin->m_TodoItems, L"list");
    auto* events = Find<CItemListEvent>(skin->m_EventListItems, L"list");
    ASSERT_TRUE(todo && events);
    AppearanceItem* header = Single(events->m_Appearances, 1);
    ASSERT_TRUE(header);
    // The 5 makes up for the image offset of -5, and the 7 is EventListHeaderSeparation. The
    // fourth number, the one a task list takes over, is 0 here.
    EXPECT_EQ(L"5,7,0,0", CUtil::CreateInts(header->padding));
    AppearanceItem* copied = Single(todo->m_Appearances, 1);
    ASSERT_TRUE(copied);
    EXPECT_EQ(L"ini.eventlist.header.font", copied->element);
    EXPECT_EQ(L"255,255,0,255", copied->color);
    EXPECT_EQ(ALIGN_TOP_LEFT, copied->align);
    // Only the bottom padding goes over.
    EXPECT_EQ(L"0,0,0,0", CUtil::CreateInts(copied->padding));
    ASSERT_TRUE(todo->m_GroupItems[1]);
    ASSERT_EQ(1u, todo->m_GroupItems[1]->m_Children.size());
    EXPECT_EQ(L"header.image", todo->m_GroupItems[1]->m_Children[0]->m_ID);
  }
}

TEST_F(SkinIniLoad, ASecondEventListKeepsItsOwnHeader)
{
  auto skin = Load("[Todo]\n[EventList]\nEventListHeaderFontColor=FF\nEventListFont=12/Sans\n[EventList]\n"
                   "EventListHeaderFontColor=FF00\nEventListFont=12/Sans\n[Todo]\n");
  ASSERT_EQ(L"list,top.button,list,top.button", Ids(skin->m_EventListItems));
  ASSERT_EQ(L"list,top.button,list,top.button", Ids(skin->m_TodoItems));
  const wchar_t* const headers[] = {L"255,0,0,255", L"0,255,0,255"};
  for (size_t i : {0, 1})
  {
    // Each section adds a list and a button, so list number i stands at index 2 * i, that is at 0
    // and 2. The order of ids asserted above makes the static casts valid.
    auto* events = static_cast<CItemListEvent*>(skin->m_EventListItems[2 * i].get());
    ASSERT_TRUE(Single(events->m_Appearances, 1)) << i;
    EXPECT_EQ(headers[i], Single(events->m_Appearances, 1)->color) << i;
    EXPECT_TRUE(events->m_GroupItems[1]) << i;
    // Both task lists end with the later header, once: the first one's
    // header was replaced, not doubled.
    auto* todo = static_cast<CItemListTodo*>(skin->m_TodoItems[2 * i].get());
    ASSERT_TRUE(Single(todo->m_Appearances, 1)) << i;
    EXPECT_EQ(L"0,255,0,255", Single(todo->m_Appearances, 1)->color) << i;
  }
  // Element ids are not counted per list. The second section's font meets an id that is already
  // taken, which is logged once.
  EXPECT_EQ(1, CountLog(L"The element already exists \"ini.eventlist.item.font\"."));
}

TEST_F(SkinIniLoad, AlarmAndTooltipSections)
{
  auto skin = Load("[MessageBox]\nMessageBoxFont=12/Sans\nMessageBoxFontColor=FF\nMessageBoxTextMargins=1,2,3\n"
                   "[ToolTip]\nToolTipFontColor=FFFFFF\nToolTipBGColor=80FFFF\n");
  ASSERT_EQ(L"background,list,dismiss", Ids(skin->m_AlarmItems));
  auto* background = static_cast<CItemImage*>(skin->m_AlarmItems[0].get());
  EXPECT_EQ(L"ini.alarm", background->m_Element);
  // The background item names an element that was not made, since the section gives no image. The
  // item itself still has to exist.
  EXPECT_FALSE(skin->HasElement(L"ini.alarm"));
  auto* alarms = dynamic_cast<CItemListAlarm*>(skin->m_AlarmItems[1].get());
  ASSERT_TRUE(alarms);
  // TextMargins gives three numbers and the missing fourth counts as 0. The right margin of 3
  // becomes -3 because it is measured inwards from the bottom right corner.
  EXPECT_EQ(L"1 2 -3 0   TOP-LEFT/BOTTOM-RIGHT", Place(*alarms));
  AppearanceItem* row = Single(alarms->m_Appearances, 0);
  ASSERT_TRUE(row);
  EXPECT_EQ(L"ini.alarm.font", row->element);
  EXPECT_EQ(L"255,0,0,255", row->color);
  EXPECT_EQ(L"0,0,0,0", CUtil::CreateInts(row->padding));
  EXPECT_FALSE(alarms->m_Appearances.HasAppearance(1));
  auto* dismiss = dynamic_cast<CItemButton*>(skin->m_AlarmItems[2].get());
  ASSERT_TRUE(dismiss && dismiss->m_LeftAction);
  EXPECT_EQ(L"Global_DismissAll", dismiss->m_LeftAction->name);
  // The dismiss button spans the whole window and shows a transparent picture, so a click anywhere
  // on it reaches the action while the message stays visible.
  EXPECT_EQ(L"0 0 0 0   TOP-LEFT/BOTTOM-RIGHT", Place(*dismiss));
  CElementBitmap* transparent = skin->Element<CElementBitmap>(L"ini.alarm.button");
  ASSERT_TRUE(transparent);
  EXPECT_TRUE(transparent->m_FileName.EndsWith(L"resources.zrc#zip:/res/transparent.png"));

  ASSERT_EQ(L"background,list", Ids(skin->m_TooltipItems));
  auto* tips = dynamic_cast<CItemListTooltip*>(skin->m_TooltipItems[1].get());
  ASSERT_TRUE(tips);
  EXPECT_EQ(L"5 5 -5 -15   TOP-LEFT/BOTTOM-RIGHT", Place(*tips));
  EXPECT_EQ(L"0,0,0,5", CUtil::CreateInts(Single(tips->m_Appearances, 1)->padding));
  EXPECT_EQ(L"255,255,255,255", Single(tips->m_Appearances, 0)->color);
  std::unique_ptr<CWindowTooltip> window = skin->CreateTooltip();
  ASSERT_TRUE(window);
  EXPECT_EQ(wxPoint(10, 0), window->m_Offset);
  EXPECT_EQ(L"0,0,0,10", CUtil::CreateInts(window->m_TextMargins));
  EXPECT_EQ(L"25,10,10,20", CUtil::CreateInts(window->m_BackgroundMargins));
  ASSERT_EQ(2u, window->m_Items.size());
  // m_Background and m_TooltipList point into m_Items, which owns the items. They have to name the
  // window's own items, not the skin's templates.
  EXPECT_EQ(window->m_Background, window->m_Items[0].get());
  EXPECT_EQ(static_cast<CItem*>(window->m_TooltipList), window->m_Items[1].get());
  EXPECT_EQ(window.get(), window->m_Items[1]->m_Window);

  // Two ToolTip sections, or none, give no tooltip window.
  EXPECT_FALSE(Load("[ToolTip]\n[ToolTip]\n")->CreateTooltip());
  EXPECT_FALSE(Load("[Background]\n")->CreateTooltip());
}

TEST_F(SkinIniLoad, ClocksButtonsAndImages)
{
  WritePng(L"Old/logo.png", 40, 21, *wxGREEN);
  auto skin = Load(c_Sectioned);
  // Time1 has X -20, Y 5 and goes to the calendar window.
  CItemTime* clock = Find<CItemTime>(skin->m_CalendarItems, L"/Time1");
  ASSERT_TRUE(clock);
  // A negative X is measured from the right edge, so -20 gets the origin TOP-RIGHT. In the same
  // way the button's Y of -6 below gives BOTTOM-LEFT.
  EXPECT_EQ(L"-20 5     TOP-RIGHT/TOP-LEFT", Place(*clock));
  EXPECT_EQ(L"%H:%M", clock->m_Format);
  EXPECT_TRUE(clock->m_Appearance.element.StartsWith(L"ini.time."));
  EXPECT_TRUE(skin->Element<CElementFont>(clock->m_Appearance.element));

  CItemButton* button = Find<CItemButton>(skin->m_EventListItems, L"/Button1");
  ASSERT_TRUE(button);
  EXPECT_EQ(L"4 -6     BOTTOM-LEFT/TOP-LEFT", Place(*button));
  EXPECT_EQ(L"/Button1", button->m_Element);
  ASSERT_TRUE(button->m_LeftAction);
  EXPECT_EQ(L"Global_ShowMonth", button->m_LeftAction->name);
  // The 2 of "!PlumetraShowNext 2" becomes the relative step "+2" of the month action.
  EXPECT_EQ(L"+2", button->m_LeftAction->arguments[0]);
  CElementBitmap* states = skin->Element<CElementBitmap>(L"/Button1");
  ASSERT_TRUE(states);
  EXPECT_EQ(3, states->m_FrameCount);

  // The image's centre is at X, Y: a 40 x 21 picture at 100, 50.
  CItemImage* logo = Find<CItemImage>(skin->m_TodoItems, L"");
  ASSERT_TRUE(logo);
  // Half the picture, rounded down, is taken off each coordinate: 100 - 20 = 80 and 50 - 10 = 40.
  EXPECT_EQ(L"80 40     TOP-LEFT/TOP-LEFT", Place(*logo));
  EXPECT_EQ(L"logo.png", logo->m_Element);

  // The edge is chosen after the picture's half size is taken off: X=10 becomes -10 and so counts
  // from the right. When the picture cannot be read there is nothing to take off, and X and Y stay
  // as written.
  const struct
  {
    const char* section;
    const wchar_t* place;
  } images[] = {{"X=10\nY=50\nBitmapName=logo.png\n", L"-10 40     TOP-RIGHT/TOP-LEFT"},
                {"X=10\nY=50\nBitmapName=none.png\n", L"10 50     TOP-LEFT/TOP-LEFT"},
                {"X=-3\nY=-4\n", L"-3 -4     BOTTOM-RIGHT/TOP-LEFT"}};
  for (const auto& c : images)
  {
    auto one = Load(std::string("[image]\n") + c.section);
    ASSERT_EQ(1u, one->m_CalendarItems.size()) << c.section;
    EXPECT_EQ(c.place, Place(*one->m_CalendarItems[0])) << c.section;
  }
}

TEST_F(SkinIniLoad, FreeSectionNamesAndWindows)
{
  // Window 1 is the task list, 2 the alarm, 3 the event list, and without the key an item goes to
  // the calendar. For the unknown window 5 the kinds differ: the clock is dropped, but the button
  // goes to the calendar. A section name has to begin with the full word, so "Timer" is a clock
  // and "Tim" is nothing.
  auto skin = Load("[time7]\n[TIME]\nWindow=1\n[Timer]\nWindow=5\n[Tim]\n[Button]\nWindow=5\nCommand=!Nothing\n"
                   "[Button2]\nEnable=0\n[Image]\nWindow=2\nBitmapName=i.png\n[Image2]\nWindow=3\nBitmapName=i.png\n");
  // time7 (calendar), TIME (task list); Timer in window 5 is dropped.
  EXPECT_EQ(L"/time7,/Button", Ids(skin->m_CalendarItems));
  EXPECT_EQ(L"/TIME", Ids(skin->m_TodoItems));
  EXPECT_EQ(1u, skin->m_AlarmItems.size());
  ASSERT_EQ(1u, skin->m_EventListItems.size());
  EXPECT_EQ(1, CountLog(L"Unable to parse command \"!Nothing\"."));
  // A command that cannot be parsed costs the button its action, not its place in the window.
  EXPECT_FALSE(static_cast<CItemButton*>(skin->m_CalendarItems[1].get())->m_LeftAction);
  // The clock without keys: a font element from no definition, which is
  // not made.
  auto* clock = static_cast<CItemTime*>(skin->m_CalendarItems[0].get());
  EXPECT_EQ(L"0 0     TOP-LEFT/TOP-LEFT", Place(*clock));
  EXPECT_FALSE(skin->HasElement(clock->m_Appearance.element));
  // Both image sections use the file name as the id of their element, so the second one finds it
  // taken.
  EXPECT_EQ(1, CountLog(L"The element already exists \"i.png\"."));
}

TEST_F(SkinIniLoad, ClockElementsAreNumberedOverTheRun)
{
  const char* const text = "[Time1]\n[Time2]\n";
  auto first = Load(text);
  // Other tests in the same process may have used up numbers before this one. The test therefore
  // reads the numbers back and compares the steps between them: the second clock follows the
  // first, and the next skin goes on at b + 1.
  long a = 0, b = 0;
  ASSERT_TRUE(static_cast<CItemTime*>(first->m_CalendarItems[0].get())->m_Appearance.element.AfterLast(L'.').ToLong(&a));
  ASSERT_TRUE(static_cast<CItemTime*>(first->m_CalendarItems[1].get())->m_Appearance.element.AfterLast(L'.').ToLong(&b));
  EXPECT_EQ(a + 1, b);
  auto again = Load(text);
  EXPECT_EQ(wxString::Format(L"ini.time.%li", b + 1),
            static_cast<CItemTime*>(again->m_CalendarItems[0].get())->m_Appearance.element);
}

TEST_F(SkinIniLoad, ProfilesMakeCategoryLooks)
{
  auto skin = Load("[Days]\nDaysEnable=1\nDaysIgnoreEvent=1\n[Event]\nEventEnable=1\nEventAlign=18\n"
                   "EventNumOfComponents=2\n"
                   "[Profile0]\nName=Only\nPriority=3\n"
                   "[Profile1]\nName=Work\nPriority=2\nEventIconName=work.png\nToolTipFontColor=FF\n"
                   "EventBitmapName=mark.png\n"
                   "[EventList]\nEventListFont=12/Sans\nEventListTextMargins=0,0,0,0\nEventListHeaderItemOffset=-4,0\n"
                   "EventListSeparation=3\n"
                   "[Profile2]\nName=Home\nEventIconName=home.png\nEventBitmapName=mark2.png\nEventDrawAlways=1\n"
                   "EventListFontColor=FF00\n");
  // A name and a priority alone make no look, since a look needs at least one key that says what
  // to show.
  EXPECT_FALSE(skin->m_Categories.HasAppearance(L"Only"));

  CAppearanceItemArray work = skin->m_Categories.GetAppearances(L"Work");
  // One look for each key that was set, in a fixed order: the icon, then the tooltip colour, then
  // the mark in the calendar.
  ASSERT_EQ(3u, work.size());
  EXPECT_EQ(AppearanceItem::TARGET_ALL, work[0]->target);
  EXPECT_EQ(20, work[0]->layer);
  EXPECT_EQ(1, work[0]->showAlways);
  EXPECT_EQ(L"work.png", work[0]->element);
  EXPECT_EQ(AppearanceItem::TARGET_TOOLTIP, work[1]->target);
  // The written id is a font definition no element carries.
  EXPECT_EQ(L"ini.tooltip.font", work[1]->element);
  EXPECT_EQ(L"255,0,0,255", work[1]->color);
  EXPECT_EQ(AppearanceItem::TARGET_CALENDAR_DAY, work[2]->target);
  EXPECT_EQ(0, work[2]->layer);  // DaysIgnoreEvent
  EXPECT_EQ(ALIGN_CENTER, work[2]->align);
  for (AppearanceItem* item : work)
    EXPECT_EQ(2, item->priority);
  ASSERT_TRUE(skin->Element<CElementBitmap>(L"mark.png"));
  // The frame count of a profile's mark comes from the Event section's EventNumOfComponents=2, so
  // that section has to be read before the profile.
  EXPECT_EQ(2, skin->Element<CElementBitmap>(L"mark.png")->m_FrameCount);

  CAppearanceItemArray home = skin->m_Categories.GetAppearances(L"Home");
  // A single EventListFontColor yields two looks, one for the event list and one for the task
  // list. With the icon and the mark that makes four.
  ASSERT_EQ(4u, home.size());
  EXPECT_EQ(21, home[0]->layer);
  EXPECT_EQ(6, home[1]->layer);  // drawn always, above the event look
  EXPECT_EQ(AppearanceItem::TARGET_EVENT_LIST, home[2]->target);
  EXPECT_EQ(AppearanceItem::TARGET_TODO_LIST, home[3]->target);
  EXPECT_EQ(L"ini.eventlist.item.font", home[2]->element);
  EXPECT_EQ(L"ini.eventlist.item.font", home[3]->element);
  EXPECT_EQ(L"0,255,0,255", home[3]->color);
  // The 4 comes from the offset of -4 in EventListHeaderItemOffset, and the 3 is
  // EventListSeparation.
  EXPECT_EQ(L"4,0,0,3", CUtil::CreateInts(home[2]->padding));
  // No Todo section yet: the look keeps whole padding of its own.
  EXPECT_EQ(L"0,0,0,0", CUtil::CreateInts(home[3]->padding));
}

TEST_F(SkinIniLoad, TheDescriptionPass)
{
  const struct
  {
    const char* text;
    const wchar_t* windows;  // "" for a failed description
    int support;
    const wchar_t* eventWidth;
    const wchar_t* todoWidth;
  } cases[] = {
      {"[Plumetra]\nTodoW=80\nMessageBoxFont=x\n", L"Calendar,Todo List", 30, L"0", L"80"},
      {"[Plumetra]\nEventListBitmapMargins=5,0,7\nEventListW=100\n", L"Calendar,Event List", 14, L"100", L"0"},
      {"[Plumetra]\nEventListBitmapMargins=5,0,7\nTodoBitmapName=t.png\n", L"Calendar,Todo List", 14, L"12",
       L"0"},
      {"[Background]\n[Todo]\nTodoW=3\n[EventList]\n[MessageBox]\n", L"Calendar,Todo List,Event List", 30, L"0",
       L"3"},
      {"[Todo]\nTodoW=3\n[Colors]\n", L"", 0, L"", L""},
      {"", L"", 0, L"", L""},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.text);
    std::unique_ptr<SkinInfo> info = Describe(c.text);
    if (!*c.windows)
    {
      EXPECT_FALSE(info);
      continue;
    }
    ASSERT_TRUE(info);
    EXPECT_EQ(c.windows, wxJoin(info->windows, L','));
    // All windows of an INI skin are opened by default, so the two lists are equal.
    EXPECT_EQ(info->windows, info->defaultWindows);
    EXPECT_EQ(c.support, info->support);
    EXPECT_EQ(c.eventWidth, info->variables[L"Event List"][L"Eventlist_width"]->value);
    EXPECT_EQ(c.todoWidth, info->variables[L"Todo List"][L"Todolist_width"]->value);
    EXPECT_EQ(L"0", info->variables[L"Calendar"][L"Visible_month"]->value);
  }
  // A full load of a file without a main section still succeeds, and
  // describes itself with the calendar alone.
  auto skin = Load("[Colors]\n");
  EXPECT_EQ(L"Calendar", wxJoin(skin->GetSkinInfo()->windows, L','));
  EXPECT_EQ(14, skin->GetSkinInfo()->support);
}

TEST_F(SkinIniLoad, AFileThatCannotBeReadFails)
{
  COpenSkinIni skin(Path(L"Missing/skin.ini"), L"Missing:skin.ini");
  EXPECT_FALSE(skin.LoadSkin(false));
  EXPECT_EQ(1, CountLog(L"Unable to open file: " + Path(L"Missing/skin.ini")));
  // After a failed load the variables can still be asked for and hold their starting values.
  EXPECT_EQ(L"-1", skin.GetVariableValue(L"Event List", L"Eventlist_width"));
  EXPECT_EQ(L"0", skin.GetVariableValue(L"Calendar", L"Visible_month"));
  // An empty file has no section.
  COpenSkinIni empty(WriteIni(""), L"Old:skin.ini");
  EXPECT_FALSE(empty.LoadSkin(false));
}

// A line with an empty key reached a toolkit assertion; it is skipped and
// the rest of its section is read, in both passes.
TEST_F(SkinIniLoad, ALineWithAnEmptyKeyIsSkipped)
{
  WritePng(L"Old/back.png", 4, 4, *wxRED);
  for (const char* line : {"=x", " = x", "="})
  {
    SCOPED_TRACE(line);
    // The odd line comes first in each section, so the keys behind it show that reading went on.
    const std::string text = std::string("[Background]\n") + line + "\nBackgroundBitmapName=back.png\n"
                             "[EventList]\n" + line + "\nEventListW=150\n";
    auto skin = Load(text);
    EXPECT_TRUE(skin->Element<CElementBitmap>(L"ini.background"));
    EXPECT_EQ(L"150", skin->GetVariableValue(L"Event List", L"Eventlist_width"));
    EXPECT_TRUE(Describe(text));
  }
}

// Skins of the platform they come from are written in Windows-1252.
TEST_F(SkinIniLoad, Windows1252SkinsKeepTheirTexts)
{
  WritePng(L"Old/caf\u00E9.png", 4, 4, *wxRED);
  // Byte 96 tells Windows-1252 from Latin-1: it is an en dash in the first and a control character
  // in the second. Byte E9 is the same letter in both.
  auto skin = Load("[Background]\nBackgroundBitmapName=caf\xE9.png\n"
                   "[Days]\nDaysEnable=1\nDaysFont=12/0/0/0/400/0/0/0/0/0/0/0/0/Caf\xE9 \x96 Sans\n");
  CElementBitmap* background = skin->Element<CElementBitmap>(L"ini.background");
  ASSERT_TRUE(background);
  EXPECT_EQ(Path(L"Old/caf\u00E9.png"), background->m_FileName);
  // Fetching the image opens the file, so this succeeds only if the decoded name equals the one on
  // disk.
  EXPECT_TRUE(background->GetImage(0));
  EXPECT_EQ(L"Caf\u00E9 \u2013 Sans", skin->Element<CElementFont>(L"ini.days")->m_Face);
}

TEST_F(SkinIniLoad, WindowsAreBuiltFromCopiesOfTheTemplates)
{
  auto skin = Load(c_Sectioned);
  // The user's values for window instances, as the options keep them.
  CConfig::Current()->WriteVariable(L"Old:skin.ini", L"Calendar.2", L"Visible_month", L"+1");
  std::unique_ptr<CWindowContainer> calendar = skin->CreateWindow(L"Calendar.2");
  ASSERT_TRUE(calendar);
  EXPECT_EQ(L"Calendar.2", calendar->m_Name);
  EXPECT_EQ(wxSize(-1, -1), calendar->m_SkinSize);
  EXPECT_EQ(64, calendar->m_MaskThreshold);
  ASSERT_EQ(skin->m_CalendarItems.size(), calendar->m_Items.size());
  // The window needs items of its own because each one points back to its window and keeps that
  // window's month. The ids must match in order, and the objects must differ.
  for (size_t i = 0; i < calendar->m_Items.size(); ++i)
  {
    EXPECT_NE(skin->m_CalendarItems[i].get(), calendar->m_Items[i].get());
    EXPECT_EQ(skin->m_CalendarItems[i]->m_ID, calendar->m_Items[i]->m_ID);
    EXPECT_EQ(calendar.get(), calendar->m_Items[i]->m_Window);
  }
  // The indexes follow the order background, year, days, clock. The user's +1 for Calendar.2 has
  // to reach both items that depend on the month.
  EXPECT_EQ(L"+1", static_cast<CItemYear*>(calendar->m_Items[1].get())->m_ShowMonth);
  EXPECT_EQ(L"+1", static_cast<CItemCalendar*>(calendar->m_Items[2].get())->m_ShowMonth);
  // The templates keep no month of a window.
  EXPECT_EQ(L"", static_cast<CItemCalendar*>(skin->m_CalendarItems[2].get())->m_ShowMonth);
  // The value was stored for Calendar.2, so a window named plain Calendar falls back to the skin's
  // own 0.
  std::unique_ptr<CWindowContainer> plain = skin->CreateWindow(L"Calendar");
  EXPECT_EQ(L"0", static_cast<CItemYear*>(plain->m_Items[1].get())->m_ShowMonth);

  // The width is read from the leading digits, so "240px" gives 240. Text without digits, like
  // "wide" further down, gives 0 and not the -1 of an unset width.
  CConfig::Current()->WriteVariable(L"Old:skin.ini", L"Event List.1", L"Eventlist_width", L"240px");
  std::unique_ptr<CWindowContainer> events = skin->CreateWindow(L"Event List.1");
  ASSERT_TRUE(events);
  EXPECT_EQ(wxSize(240, -1), events->m_SkinSize);
  EXPECT_EQ(skin->m_EventListItems.size(), events->m_Items.size());
  EXPECT_EQ(wxSize(150, -1), skin->CreateWindow(L"Event List")->m_SkinSize);
  skin->SetVariableValue(L"Todo List", L"Todolist_width", L"wide");
  std::unique_ptr<CWindowContainer> todo = skin->CreateWindow(L"Todo List");
  ASSERT_TRUE(todo);
  EXPECT_EQ(wxSize(0, -1), todo->m_SkinSize);
  EXPECT_EQ(Ids(skin->m_TodoItems), Ids(todo->m_Items));

  // Names are compared with case, so "calendar" is unknown. The alarm window is not made by this
  // method but by CreateAlarm.
  for (const wchar_t* id : {L"Alarm", L"calendar"})
  {
    EXPECT_FALSE(skin->CreateWindow(id)) << id;
    EXPECT_EQ(1, CountLog(wxString::Format(L"Unable to create window \"%s\".", id)));
  }
  std::unique_ptr<CWindowAlarm> alarm = skin->CreateAlarm();
  ASSERT_TRUE(alarm);
  EXPECT_EQ(L"background,list,dismiss", Ids(alarm->m_Items));
  EXPECT_EQ(64, alarm->m_MaskThreshold);
  // A skin without a MessageBox section still has an (empty) alarm window.
  std::unique_ptr<CWindowAlarm> empty = Load("[Background]\n")->CreateAlarm();
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->m_Items.empty());
}

// Keeps the skin and the element id that InitializeTrayIcon hands over, so a test can read them
// back without a tray icon on screen. The skin pointer is borrowed and has to outlive its use
// here.
class CTrayRecorder : public CTrayIconBinding
{
 public:
  void Initialize(CSkin* skin) override { m_Skin = skin; }
  void SetElement(const wxString& element) override { m_Element = element; }
  CSkin* GetSkin() const override { return m_Skin; }
  wxString GetElement() const override { return m_Element; }
  void Restore(CSkin* skin, const wxString& element) override
  {
    m_Skin = skin;
    m_Element = element;
  }
  CSkin* m_Skin = nullptr;
  wxString m_Element;
};

TEST_F(SkinIniLoad, TheTrayIconIsAlwaysTheDefaultOne)
{
  // The setting names an element that the skin really has. The default icon is thus not chosen for
  // want of the configured one.
  wxGetApp().m_Config->m_TrayIconElement.m_Value = L"ini.background";
  auto skin = Load("[Background]\nBackgroundBitmapName=b.png\n");
  ASSERT_TRUE(skin->ReadElements());
  CTrayRecorder tray;
  skin->InitializeTrayIcon(tray);
  EXPECT_EQ(skin.get(), tray.m_Skin);
  EXPECT_EQ(L"default.trayicon.large", tray.m_Element);
  EXPECT_TRUE(skin->HasElement(L"default.trayicon.large"));
}

TEST_F(SkinIniLoad, CategorySettingsAndLooks)
{
  CCategoryHost host;
  auto skin = Load("[EventList]\nEventListHeaderItemOffset=-6,0\nEventListSeparation=2\n[Todo]\nTodoSeparation=4\n");
  // With true the call registers the two settings and makes no looks. With false it turns the
  // user's custom categories into looks.
  skin->ReadCategories(true);
  const auto& settings = host.m_Manager.GetAllCategorySettings(L"Old:skin.ini");
  ASSERT_EQ(2u, settings.size());
  EXPECT_EQ(L"Text_color", settings[0]->m_Name);
  EXPECT_EQ(L"color", settings[0]->m_Type);
  EXPECT_EQ(L"255,255,255", settings[0]->m_Default);
  EXPECT_EQ(L"Tooltip_color", settings[1]->m_Name);
  EXPECT_EQ(L"0,0,0", settings[1]->m_Default);
  EXPECT_TRUE(skin->m_Categories.GetAllCategoryNames().empty());

  // Without custom values no looks; with them three per category.
  skin->ReadCategories(false);
  EXPECT_TRUE(skin->m_Categories.GetAllCategoryNames().empty());
  host.m_Manager.m_CustomCategories[L"Old:skin.ini"] = Names({L"Party"});
  skin->ReadCategories(false);
  // The count is still two after three calls, so a setting is not registered again.
  EXPECT_EQ(2u, host.m_Manager.GetAllCategorySettings(L"Old:skin.ini").size());
  CAppearanceItemArray looks = skin->m_Categories.GetAppearances(L"Party");
  ASSERT_EQ(3u, looks.size());
  EXPECT_EQ(AppearanceItem::TARGET_TOOLTIP, looks[0]->target);
  // Party has no colours of its own, so its looks carry the defaults of the settings: 0,0,0 for
  // the tooltip and 255,255,255 for the lists.
  EXPECT_EQ(L"0,0,0", looks[0]->color);
  EXPECT_EQ(AppearanceItem::TARGET_EVENT_LIST, looks[1]->target);
  EXPECT_EQ(L"255,255,255", looks[1]->color);
  EXPECT_EQ(L"6,0,0,2", CUtil::CreateInts(looks[1]->padding));
  EXPECT_EQ(AppearanceItem::TARGET_TODO_LIST, looks[2]->target);
  EXPECT_EQ(L"0,0,0,4", CUtil::CreateInts(looks[2]->padding));
  for (AppearanceItem* look : looks)
    EXPECT_EQ(L"ini.eventlist.item.font", look->element);
}
TEST_F(SkinIniLoad, TheSkinManagerLoadsAnIniSkinWithItsWindows)
{
  WritePng(L"Old/back.png", 8, 8, *wxBLUE);
  WriteIni(c_Oldest);
  CSkinManager manager{testing_seams::Views()};
  // The lists are filled by hand in place of a scan. LoadSkin needs the name and the path at the
  // same index to find the file.
  manager.m_SkinNames.Add(L"Old:skin.ini");
  manager.m_SkinPaths.Add(Path(L"Old/skin.ini"));
  testing_seams::TestProgram program(CWindowHost::Current());
  CTrayIcon tray(testing_seams::ProgramWithSettings(program, *CConfig::Current()));
  // Six names are asked for, but three windows come back in the list, in the order of the request.
  // The alarm and the tooltip have members of their own in SkinData, and TrayIcon sets the element
  // of the tray object passed in.
  std::unique_ptr<SkinData> data = manager.LoadSkin({{L"Old:skin.ini", L"Calendar"},
                                                     {L"Old:skin.ini", L"Todo List"},
                                                     {L"Old:skin.ini", L"Event List"},
                                                     {L"Old:skin.ini", L"Alarm"},
                                                     {L"Old:skin.ini", L"Tooltip"},
                                                     {L"Old:skin.ini", L"TrayIcon"}},
                                                    &tray);
  ASSERT_TRUE(data);
  ASSERT_TRUE(dynamic_cast<CSkinIni*>(data->skins.at(L"Old:skin.ini").get()));
  wxArrayString names;
  for (const auto& window : data->windows)
    names.Add(window ? window->m_Name : wxString(L"-"));
  EXPECT_EQ(L"Calendar,Todo List,Event List", wxJoin(names, L','));
  EXPECT_EQ(wxSize(200, -1), data->windows[1]->m_SkinSize);
  EXPECT_EQ(wxSize(150, -1), data->windows[2]->m_SkinSize);
  ASSERT_TRUE(data->alarmWindow);
  EXPECT_EQ(4u, data->alarmWindow->m_Items.size());  // the oldest form's clock joins the alarm
  ASSERT_TRUE(data->tooltipWindow);
  EXPECT_EQ(L"default.trayicon.large", tray.GetElement());
}
}  // namespace
