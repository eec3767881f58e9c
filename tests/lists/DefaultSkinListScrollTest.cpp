// The default skins' event and task windows at the size they declare, over
// a calendar of 60 events and 60 tasks, and of 1,500 of each: many more rows
// than the window has room for, and so many that the thumb is longer than
// its share of the list. Every row must be reachable: the wheel over the list scrolls
// until the last row stands wholly in view, where a double-click opens it,
// and no row is ever drawn past the list's area onto the window's frame
// below it. With PLUMETRA_LIST_SHOTS set to a folder the composed windows
// are saved there.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <libical/ical.h>

#include "TodoTestSupport.h"
#include "common/TestSeams.h"
#include "lists/ItemList.h"
#include "model/CalendarComponent.h"
#include "windows/skinset/SkinData.h"
#include "windows/skinset/SkinSession.h"
#include "windows/skinset/SkinXML.h"
#include "windows/ItemGroupScroll.h"
#include "windows/WindowTooltip.h"

namespace
{
using todo_test::CTaskCalendar;
using todo_test::CTaskStore;
using todo_test::CTodoHost;
using todo_test::Task;

// Monday 2 March 2026, 07:00: every event below is still to come.
const wxDateTime c_ScrollNow(2, wxDateTime::Mar, 2026, 7, 0, 0);

// `count` events over the six days the event list shows by default, as
// many to the hour each day, and as many tasks due over the same days.
std::string ManyOfEach(int count)
{
  std::string text;
  char line[160];
  const int perDay = (count + 5) / 6;
  for (int i = 0; i < count; ++i)
  {
    const int day = 2 + i / perDay, hour = 8 + i % perDay % 12;
    snprintf(line, sizeof line, "DTSTART:202603%02dT%02d0000\r\nDTEND:202603%02dT%02d3000\r\n", day, hour,
             day, hour);
    text += list_test::Event("event" + std::to_string(i) + "@x", "Event " + std::to_string(i + 1), line);
    snprintf(line, sizeof line, "DUE:202603%02dT%02d0000\r\n", day, hour);
    text += Task("task" + std::to_string(i) + "@x", "Task " + std::to_string(i + 1), line);
  }
  return text;
}

struct Case
{
  const wchar_t* skin;
  const wchar_t* window;
  int items;  // events and tasks, each
};

class DefaultSkinListScroll : public testing::TestWithParam<Case>
{
 protected:
  void SetUp() override { m_Scope = std::make_unique<list_test::CSkinListScope>(c_ScrollNow); }
  void TearDown() override { m_Scope.reset(); }

  void Save(const wxImage& image, const wxString& what)
  {
    const char* folder = getenv("PLUMETRA_LIST_SHOTS");
    if (folder && *folder && image.IsOk())
      image.SaveFile(wxString::FromUTF8(folder) + L"/" + GetParam().skin + L"-" +
                         wxString(GetParam().window).BeforeFirst(L' ') + wxString::Format(L"-%i-", GetParam().items) +
                         what + L".png",
                     wxBITMAP_TYPE_PNG);
  }

  wxString SkinFile() const
  {
    return wxString(PLUMETRA_STAGE_DIR) + L"/skins/" + GetParam().skin + L"/skin.xml";
  }

  std::unique_ptr<list_test::CSkinListScope> m_Scope;
  CTaskStore m_Store;
  CTodoHost m_Host;
  std::unique_ptr<CSkinSession> m_Session;  // outlives the test's windows
};

// Whether two images agree on every pixel of the rows from `top` down.
bool SameBelow(const wxImage& one, const wxImage& other, int top, int& differingRow)
{
  for (int y = std::max(top, 0); y < one.GetHeight(); ++y)
    for (int x = 0; x < one.GetWidth(); ++x)
      if (one.GetRed(x, y) != other.GetRed(x, y) || one.GetGreen(x, y) != other.GetGreen(x, y) ||
          one.GetBlue(x, y) != other.GetBlue(x, y) || one.GetAlpha(x, y) != other.GetAlpha(x, y))
      {
        differingRow = y;
        return false;
      }
  return true;
}

// Whether the images differ anywhere inside the rectangle.
bool DifferIn(const wxImage& one, const wxImage& other, const wxRect& rect)
{
  for (int y = rect.y; y <= rect.GetBottom(); ++y)
    for (int x = rect.x; x <= rect.GetRight(); ++x)
      if (one.GetRed(x, y) != other.GetRed(x, y) || one.GetGreen(x, y) != other.GetGreen(x, y) ||
          one.GetBlue(x, y) != other.GetBlue(x, y))
        return true;
  return false;
}

TEST_P(DefaultSkinListScroll, TheLastRowScrollsWhollyIntoViewAndOpens)
{
  CSkinXML skin(SkinFile(), GetParam().skin, false, testing_seams::Views());
  ASSERT_TRUE(skin.LoadSkin(false) && skin.ReadElements() && skin.ReadColors());
  // The same window over no items: what the window's frame looks like.
  std::unique_ptr<skin_items_test::CCompositeWindow> bare =
      list_test::ShowSkinWindow(skin, GetParam().window);
  ASSERT_TRUE(bare && bare->m_Composite.IsOk());

  CTaskCalendar calendar(m_Store.m_Store, L"local", ManyOfEach(GetParam().items));
  std::unique_ptr<skin_items_test::CCompositeWindow> window =
      list_test::ShowSkinWindow(skin, GetParam().window);
  ASSERT_TRUE(window && window->m_Composite.IsOk());
  ASSERT_EQ(bare->m_Composite.GetSize(), window->m_Composite.GetSize());
  CItemList* list = list_test::FindList<CItemList>(window->m_Items);
  ASSERT_TRUE(list);
  ASSERT_GE(list->m_Groups.size(), static_cast<size_t>(GetParam().items));
  auto* scroll = dynamic_cast<CItemGroupScroll*>(list->m_Parent);
  // Where the list shows: its group, or the list itself in the window. Its
  // rows never show past it.
  const wxRect shown = scroll ? scroll->m_Rect : list->m_Rect;
  int row = -1;
  EXPECT_TRUE(SameBelow(bare->m_Composite, window->m_Composite, shown.GetBottom() + 1, row))
      << "rows drawn over the frame at y " << row;
  Save(window->m_Composite, L"top");
  ASSERT_TRUE(scroll) << "the list sits in no scrolling group";

  // The list is as tall as its rows, so none of them is cut at its edge.
  const wxRect last = list->Row(list->m_Groups.size() - 1)->m_Rect;
  EXPECT_EQ(list->m_Rect.GetBottom(), last.GetBottom());
  // The shown part of the list lies inside the window, and is smaller than
  // the list: there is something to scroll.
  EXPECT_TRUE(wxRect(window->m_Size).Contains(shown))
      << shown.x << "," << shown.y << " " << shown.width << "x" << shown.height;
  ASSERT_GT(list->m_Rect.height, shown.height);

  // Wheel notches over the list until it moves no further.
  const wxPoint over(shown.x + shown.width / 2, shown.y + shown.height / 2);
  int offset = -1;
  for (int turn = 0; turn < 1000 && offset != scroll->GetContentOffset(); ++turn)
  {
    offset = scroll->GetContentOffset();
    wxMouseEvent wheel = skin_items_test::Mouse(wxEVT_MOUSEWHEEL, over.x, over.y, -120);
    window->OnMouseWheel(wheel);
  }
  offset = scroll->GetContentOffset();
  // Row rectangles are in the group's content, whose top is the group's.
  EXPECT_GE(last.y, offset) << "the last row starts above the shown part";
  EXPECT_LE(last.GetBottom(), offset + shown.height - 1) << "the last row is cut at the bottom";
  // And it is drawn there, inside the group, with the frame below as it
  // was: the redraw a shown window makes after the wheel.
  window->RedrawContents(false);
  const wxRect lastShown(shown.x + last.x, shown.y + last.y - offset, last.width, last.height);
  EXPECT_TRUE(shown.Contains(lastShown));
  EXPECT_TRUE(DifferIn(bare->m_Composite, window->m_Composite, lastShown.Intersect(shown)));
  EXPECT_TRUE(SameBelow(bare->m_Composite, window->m_Composite, shown.GetBottom() + 1, row))
      << "rows drawn over the frame at y " << row;
  Save(window->m_Composite, L"end");

  // A double-click where the last row now shows opens that row's item.
  const wxPoint middle(lastShown.x + lastShown.width / 3, lastShown.y + lastShown.height / 2);

  // With a tooltip window, the pointer resting there gets that row's
  // tooltip: made then, not for every row at each full redraw.
  auto skins = std::make_unique<SkinData>();
  skins->tooltipWindow = std::make_unique<CWindowTooltip>(&skin, testing_seams::Views());
  m_Session = std::make_unique<CSkinSession>(std::move(skins), nullptr);
  window->JoinSession(*m_Session);
  window->RedrawContents(true);
  EXPECT_TRUE(list->m_Tooltips.empty());
  TooltipClient* tip = window->GetToolTip(middle);
  ASSERT_TRUE(tip);
  ASSERT_FALSE(tip->texts.empty());
  const CalendarComponent* lastItem = m_Store.m_Store.GetComponent(list->Row(list->m_Groups.size() - 1)->m_GUID);
  ASSERT_TRUE(lastItem);
  const wxString summary = wxString::FromUTF8(icalcomponent_get_summary(lastItem->m_Component.get()));
  EXPECT_TRUE(tip->texts[0]->header.Contains(summary) || tip->texts[0]->text.Contains(summary))
      << tip->texts[0]->header << " / " << tip->texts[0]->text << " for " << summary;
  EXPECT_EQ(tip, window->GetToolTip(middle)) << "made once";
  wxMouseEvent click = skin_items_test::Mouse(wxEVT_LEFT_DCLICK, middle.x, middle.y);
  window->OnLeftDoubleClick(click);
  const CalendarComponent* opened = nullptr;
  if (!m_Host.m_Opened.empty())
    opened = m_Host.m_Opened.back().component;
  if (!m_Host.m_Tasks.empty())
    opened = m_Host.m_Tasks.back().component;
  ASSERT_TRUE(opened) << "no editor, or one for a new item";
  EXPECT_EQ(m_Store.m_Store.GetComponent(list->Row(list->m_Groups.size() - 1)->m_GUID), opened);
}

// The list keeps row objects only within a view's height of the part it
// shows; at the top, the middle, the end and back at the top it draws what
// the same list with every row made draws.
TEST_P(DefaultSkinListScroll, RowsNearTheViewAloneAreMadeAndDrawAsTheWholeList)
{
  CSkinXML skin(SkinFile(), GetParam().skin, false, testing_seams::Views());
  ASSERT_TRUE(skin.LoadSkin(false) && skin.ReadElements() && skin.ReadColors());
  CTaskCalendar calendar(m_Store.m_Store, L"local", ManyOfEach(GetParam().items));
  std::unique_ptr<skin_items_test::CCompositeWindow> window = list_test::ShowSkinWindow(skin, GetParam().window);
  std::unique_ptr<skin_items_test::CCompositeWindow> whole = list_test::ShowSkinWindow(skin, GetParam().window);
  ASSERT_TRUE(window && whole);
  CItemList* list = list_test::FindList<CItemList>(window->m_Items);
  CItemList* every = list_test::FindList<CItemList>(whole->m_Items);
  ASSERT_TRUE(list && every);
  // Built again with every row made from the start: rows laid out from
  // their models must land where made rows do.
  every->m_RowsOnDemand = false;
  ASSERT_TRUE(whole->Initialize(false));
  for (size_t i = 0; i < every->m_Groups.size(); ++i)
    ASSERT_TRUE(every->m_Groups[i]) << i;
  auto* scroll = dynamic_cast<CItemGroupScroll*>(list->m_Parent);
  auto* everyScroll = dynamic_cast<CItemGroupScroll*>(every->m_Parent);
  ASSERT_TRUE(scroll && everyScroll);
  const int shown = scroll->m_Rect.height;
  const int room = list->m_Rect.height - shown;
  ASSERT_GT(room, 0);
  for (int offset : {0, room / 2, room, 0})
  {
    SCOPED_TRACE(offset);
    scroll->SetScrollOffset(offset, false);
    everyScroll->SetScrollOffset(offset, false);
    window->RedrawContents(true);
    whole->RedrawContents(true);
    int row = -1;
    EXPECT_TRUE(SameBelow(whole->m_Composite, window->m_Composite, 0, row)) << "differs at y " << row;
    size_t made = 0;
    for (size_t i = 0; i < list->m_Groups.size(); ++i)
    {
      // Separators, one per group of rows, stay made.
      if (!list->m_Groups[i] || list->m_Groups[i]->m_Separator)
        continue;
      ++made;
      const wxRect rect = list->RowRect(i);
      EXPECT_GE(rect.GetBottom(), offset - shown) << list->RowGuid(i);
      EXPECT_LE(rect.y, offset + 2 * shown) << list->RowGuid(i);
    }
    if (GetParam().items >= 1500)
    {
      EXPECT_LT(made, list->m_Groups.size() / 10);
    }
    Save(window->m_Composite, wxString::Format(L"shown-%i", offset));
  }
}

// Rows of every shape beside the many plain ones, on the day of the month
// given, their summaries after `lead`: sub-tasks two levels deep, summaries
// that wrap, a link, accents, a text the bound cannot read, and events over
// several days.
std::string MixedRows(int day, const std::string& lead)
{
  char at[16];
  const auto time = [&](int hour) {
    snprintf(at, sizeof at, "202603%02dT%02d0000", day, hour);
    return std::string(at);
  };
  const std::string tag = std::to_string(day);
  std::string text;
  text += Task("parent" + tag, lead + "Plan the quarterly budget review with the finance team before the end of March",
               "DUE:" + time(9) + "\r\n");
  text += Task("child" + tag, lead + "Book the room", "RELATED-TO:parent" + tag + "\r\nDUE:" + time(10) + "\r\n");
  text += Task("grandchild" + tag, lead + "Ask \u00c9lodie about the projector in the small meeting room upstairs",
               "RELATED-TO:child" + tag + "\r\nDUE:" + time(11) + "\r\n");
  text += Task("forms" + tag, lead + "Collect the signed forms from the front office", "DUE:" + time(12) + "\r\n");
  text += Task("link" + tag, lead + "Agenda at http://example.org/agenda", "DUE:" + time(12) + "\r\n");
  text += Task("kanji" + tag, lead + "\u4f1a\u8b70 notes", "DUE:" + time(13) + "\r\n");
  text += list_test::Event("trip" + tag, lead + "Conference in Lisbon",
                           "DTSTART;VALUE=DATE:" + time(0).substr(0, 8) + "\r\nDTEND;VALUE=DATE:202603" +
                               std::to_string(day + 2) + "\r\n");
  text += list_test::Event("review" + tag, lead + "Review of the spring catalogue with Anna",
                           "DTSTART:" + time(9) + "\r\nDTEND:" + time(10) + "\r\n");
  text += list_test::Event("long" + tag, lead + "Workshop on the migration of the old archive to the new document store",
                           "DTSTART:" + time(13) + "\r\nDTEND:" + time(17) + "\r\n");
  return text;
}

// A row laid out from its text's one-line bound is placed as tall as
// fitting its whole text makes it, whatever its shape, in view or not; only
// rows drawn have their texts measured.
TEST_P(DefaultSkinListScroll, RowsLaidOutFromTheirBoundsAreAsTallAsFittedWhole)
{
  CSkinXML skin(SkinFile(), GetParam().skin, false, testing_seams::Views());
  ASSERT_TRUE(skin.LoadSkin(false) && skin.ReadElements() && skin.ReadColors());
  // The first day's rows show at the top; the last day's, also last in
  // the alphabet, lie out of view.
  CTaskCalendar calendar(m_Store.m_Store, L"local",
                         MixedRows(2, "") + ManyOfEach(GetParam().items) + MixedRows(7, "Zz "));
  std::unique_ptr<skin_items_test::CCompositeWindow> window = list_test::ShowSkinWindow(skin, GetParam().window);
  ASSERT_TRUE(window);
  CItemList* list = list_test::FindList<CItemList>(window->m_Items);
  ASSERT_TRUE(list);
  ASSERT_GT(list->m_RowsWidth, 0);
  size_t unfitted = 0, wrapped = 0;
  for (size_t i = 0; i < list->m_Groups.size(); ++i)
  {
    // Rows released after the first draw are made again as they were laid
    // out.
    CItemGroupItem* row = list->Row(i);
    if (row->m_Separator || row->m_Text.empty())
      continue;
    SCOPED_TRACE(row->m_Text);
    if (!row->m_FittedText)
      ++unfitted;
    CItemGroupItem whole(row);
    whole.m_TextBound = nullptr;
    whole.SetText(row->m_Text);
    const wxSize size = whole.CalculateItemSize(list->m_RowsWidth);
    if (whole.m_FittedText && whole.m_FittedText->next)
      ++wrapped;
    EXPECT_EQ(size.y + row->GetVerticalPadding(), row->m_Rect.height);
  }
  EXPECT_GT(unfitted, 0u) << "every row's text was measured, though few are in view";
  EXPECT_GT(wrapped, 0u) << "no row of more than one line";
}

INSTANTIATE_TEST_SUITE_P(
    DefaultSkins, DefaultSkinListScroll,
    testing::Values(Case{L"Nivelle4", L"Event List", 60}, Case{L"Nivelle4", L"Todo List", 60},
                    Case{L"Tintabria", L"Event List", 60}, Case{L"Tintabria", L"Todo List", 60},
                    Case{L"Tintabria", L"Event List", 1500}, Case{L"Tintabria", L"Todo List", 1500}),
    [](const testing::TestParamInfo<Case>& info) {
      return (wxString(info.param.skin) + L"_" + wxString(info.param.window).BeforeFirst(L' ') + L"_" +
              wxString::Format(L"%i", info.param.items))
          .utf8_string();
    });
}  // namespace
