// The XML reader's list nodes: which template fills which slot of each
// list, the list attributes, the empty text, separators, progress bars and
// category blocks.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "common/TestSeams.h"
#include "config/Config.h"
#include "lists/ItemListCalendar.h"
#include "lists/ItemListEvent.h"
#include "lists/ItemListGeneral.h"
#include "lists/ItemListTodo.h"
#include "lists/ListItemMaker.h"
#include "skin/SkinXMLTestSupport.h"
#include "windows/ItemGroupItem.h"
#include "windows/ItemImage.h"
#include "windows/WindowContainer.h"

namespace
{
// Each test hands Build a small skin document and inspects the list that the reader made of it.
// The list maker has to be installed for this, since the reader creates its lists through it.
class ListNodes : public testing::Test
{
 protected:
  void SetUp() override
  {
    testing_seams::Reset();
    // The installed pointer refers to a member of this fixture, so the previous one is kept and
    // put back in TearDown, before the member goes away.
    m_Previous = CSkinListItems::Install(&m_Maker);
  }
  void TearDown() override { CSkinListItems::Install(m_Previous); }

  // The list of the only item of window "W" built from the document.
  template <typename List>
  List* Build(const char* xml)
  {
    // The returned list belongs to m_Window. A further call replaces that window, so a pointer
    // from an earlier call must not be used after it.
    m_Skin.Use(xml);
    m_Window = m_Skin.CreateWindow(L"W");
    if (!m_Window || m_Window->m_Items.size() != 1)
    {
      ADD_FAILURE() << "one list expected";
      return nullptr;
    }
    // A list of another type gives null and a recorded failure, but the test runs on; callers
    // therefore assert the pointer before using it.
    auto* list = dynamic_cast<List*>(m_Window->m_Items[0].get());
    EXPECT_TRUE(list);
    return list;
  }
  // The slots that hold a template, with the template's id.
  static std::vector<std::pair<int, wxString>> Filled(const CItemList& list)
  {
    std::vector<std::pair<int, wxString>> filled;
    // The index is the slot number, and slots without a template hold null. Leaving those out lets
    // a test state the complete set, so a template in a wrong slot shows up as well.
    for (size_t i = 0; i < list.m_GroupItems.size(); ++i)
      if (list.m_GroupItems[i])
        filled.emplace_back(static_cast<int>(i), list.m_GroupItems[i]->m_ID);
    return filled;
  }

  CListItemMaker m_Maker;
  CSkinListItems* m_Previous = nullptr;
  // The skin's name "Text" and the window's name "W" are the two keys under which the tests below
  // find the window's settings.
  CSkinXMLFromText m_Skin{L"Text"};
  // Declared last and so destroyed first, while the skin its items were built from still exists.
  std::unique_ptr<CWindowContainer> m_Window;
};

using Slots = std::vector<std::pair<int, wxString>>;

TEST_F(ListNodes, EventListTemplatesSeparatorAndCategories)
{
  // The templates are out of slot order on purpose, and <collapsed> is an element that an event
  // list has no slot for.
  CItemListEvent* list = Build<CItemListEvent>(
      "<skin><window id='W'><eventlist id='events' x1='0' y1='0' x2='10' y2='10'>"
      "<item id='i'><appearance element='font' color='1,2,3'/></item>"
      "<header id='h'/><todayitem id='ti'/><pastheader id='ph'/><empty id='e'/>"
      "<separator element='rule' padding='1,2,3,4'/><separator element='other' padding='5,6,7,8'/>"
      "<separator element='third' padding='9,9'/>"
      "<category id='Work'><appearance element='tint' target='2'/></category>"
      "<collapsed id='c'/></eventlist></window></skin>");
  ASSERT_TRUE(list);
  EXPECT_EQ(L"events", list->m_ID);
  // Slots follow the element's name, not its place in the document: <item> comes first but fills
  // 2. Slots 4 and 5 stay empty, and "c" appears nowhere.
  EXPECT_EQ((Slots{{0, L"e"}, {1, L"h"}, {2, L"i"}, {3, L"ph"}, {6, L"ti"}}), Filled(*list));
  EXPECT_EQ(CItemListEvent::ROW_ITEM, list->m_GroupItems[2]->m_Kind);
  EXPECT_FALSE(list->m_TodayOnly);
  // <empty> has an id but no text attribute, so the list's default words remain.
  EXPECT_EQ(L"No events", list->m_EmptyText);
  // The empty row asks for a new event at an invalid date when clicked.
  EXPECT_EQ(L"datetime", list->m_GroupItems[0]->m_Value.GetType());
  EXPECT_FALSE(list->m_GroupItems[0]->m_Value.GetDateTime().IsValid());
  EXPECT_TRUE(list->m_GroupItems[1]->m_Value.IsNull());
  // The template's look went to the list, not into the row as an item.
  EXPECT_EQ(L"1,2,3", list->m_Appearances.Get(2, L"color"));
  EXPECT_TRUE(list->m_GroupItems[2]->m_Children.empty());
  EXPECT_FALSE(testing_seams::LogContains(L"Unknown item"));
  ASSERT_TRUE(list->m_Separator);
  EXPECT_EQ(L"rule", list->m_Separator->m_Element) << "the first separator's image stays";
  // Image and padding are settled separately: "rule" comes from the first separator and the
  // padding from the second. The third has only two numbers, so it changes nothing.
  EXPECT_EQ(L"5,6,7,8", list->Get(L"separator.padding")) << "a later padding of four numbers wins";
  // Category looks are stored with the skin, not with the list, and each remembers the window it
  // was declared in.
  CAppearanceItemArray work = m_Skin.m_Categories.GetAppearances(L"Work");
  ASSERT_EQ(1u, work.GetCount());
  EXPECT_EQ(L"tint", work[0]->element);
  EXPECT_EQ(L"W", work[0]->window);
}

TEST_F(ListNodes, OnlyTheTextOneTurnsTodayOnlyOn)
{
  // The attribute is compared as text: "2-1" is not calculated and the space in " 1" is not
  // trimmed, so both leave it off.
  const struct
  {
    const char* xml;
    bool on;
  } cases[] = {
      {"<skin><window id='W'><eventlist todayonly='1'/></window></skin>", true},
      {"<skin><window id='W'><eventlist todayonly='true'/></window></skin>", false},
      {"<skin><window id='W'><eventlist todayonly='2-1'/></window></skin>", false},
      {"<skin><window id='W'><eventlist todayonly=' 1'/></window></skin>", false},
      {"<skin><window id='W'><eventlist/></window></skin>", false},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.xml);
    CItemListEvent* list = Build<CItemListEvent>(c.xml);
    ASSERT_TRUE(list);
    EXPECT_EQ(c.on, list->m_TodayOnly);
  }
}

TEST_F(ListNodes, TaskListKindsFillFourSlotsEach)
{
  // Variants nest inside their kind here. The <collapsed> directly under the list belongs to no
  // kind.
  CItemListTodo* list = Build<CItemListTodo>(
      "<skin><window id='W'><todolist subtaskindent='16'>"
      "<header id='h'/><completeditem id='done'><collapsed id='done.c'/><text/></completeditem>"
      "<highpriorityitem id='high'><nosubtasks id='high.n'/><expanded id='high.e'/></highpriorityitem>"
      "<collapsed id='stray'/><empty text='Nothing to do'/></todolist></window></skin>");
  ASSERT_TRUE(list);
  // A variant's slot is its kind's first slot plus 1 for no sub-tasks, 2 for collapsed and 3 for
  // expanded: "done.c" is 14 + 2 and "high.e" is 30 + 3. The stray one fills none.
  EXPECT_EQ((Slots{{0, L""}, {1, L"h"}, {14, L"done"}, {16, L"done.c"}, {30, L"high"}, {31, L"high.n"},
                   {33, L"high.e"}}),
            Filled(*list));
  EXPECT_EQ(16, list->m_Indent);
  EXPECT_EQ(L"Nothing to do", list->m_EmptyText);
  // Unlike in an event list, the empty row carries no date to open an editor with.
  EXPECT_FALSE(list->m_GroupItems[0]->m_Value.GetType() == L"datetime");
}

TEST_F(ListNodes, TaskListTodayOnlyKeepsWhatTheWindowStored)
{
  CConfig& config = *CConfig::Current();
  // Stored before the window is built, because reading the attribute is what fills in the settings
  // that have no value yet.
  config.m_TodoListHideCompleted.Set(L"Text", L"W", false);
  Build<CItemListTodo>("<skin><window id='W'><todolist todayonly='1'/></window></skin>");
  EXPECT_FALSE(config.m_TodoListHideCompleted.Get(L"Text", L"W"));
  EXPECT_TRUE(config.m_TodoListHideCanceled.Get(L"Text", L"W"));
  EXPECT_TRUE(config.m_TodoListHideComing.Get(L"Text", L"W"));
  EXPECT_FALSE(config.m_TodoListHideComing.Get(L"Text", L"Other")) << "only this window";
}

TEST_F(ListNodes, ScriptListAndCalendarListSlots)
{
  // Here "1+1" switches multiline on, unlike the today-only attribute, which takes nothing but the
  // plain text 1.
  CItemListGeneral* general = Build<CItemListGeneral>(
      "<skin><window id='W'><list multiline='1+1'><header id='h'/><item id='i'/><empty id='e'/>"
      "<progressbar element='bar'/><category id='Work'><appearance element='tint'/></category>"
      "</list></window></skin>");
  ASSERT_TRUE(general);
  // The script list numbers its slots differently: the header is 0 and the empty row 2, where
  // event and task lists keep 0 for the empty row.
  EXPECT_EQ((Slots{{0, L"h"}, {1, L"i"}, {2, L"e"}}), Filled(*general));
  EXPECT_TRUE(general->m_Multiline);
  EXPECT_EQ(L"No items", general->m_EmptyText);
  ASSERT_TRUE(general->m_ProgressImage);
  EXPECT_EQ(L"bar", general->m_ProgressImage->m_Element);
  EXPECT_TRUE(m_Skin.m_Categories.GetAppearances(L"Work").IsEmpty()) << "a script list takes no categories";

  // This build replaces the window, so the list checked above is gone from here on.
  CItemListGeneral* plain =
      Build<CItemListGeneral>("<skin><window id='W'><list multiline='0'><progressbar/></list></window></skin>");
  ASSERT_TRUE(plain);
  EXPECT_FALSE(plain->m_Multiline);
  EXPECT_FALSE(plain->m_ProgressImage) << "a progress bar without element is dropped";

  CItemListCalendar* calendars = Build<CItemListCalendar>(
      "<skin><window id='W'><calendarlist><inactive id='off'/><header id='h'/><active id='on'/>"
      "<empty id='e'/></calendarlist></window></skin>");
  ASSERT_TRUE(calendars);
  // Only <active> and <inactive> have slots in a calendar list, again whatever their order;
  // <header> and <empty> are left out, and there is no default text for an empty list.
  EXPECT_EQ((Slots{{0, L"on"}, {1, L"off"}}), Filled(*calendars));
  EXPECT_EQ(L"", calendars->m_EmptyText);
}
}  // namespace
