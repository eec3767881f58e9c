// The default skins' alarm window with hundreds of due alarms, as a start
// after days away shows it: the window keeps the size its skin declares and
// shows the first few alarms. What it draws is compared pixel for pixel with
// an image kept under data/ (set PLUMETRA_WRITE_ALARM_IMAGES to write them
// anew); the last row it shows, at the window's bottom, opens and gets the
// menu of its own alarm.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <wx/filename.h>
#include <wx/menu.h>

#include "ListTestSupport.h"
#include "common/TestSeams.h"
#include "lists/ItemListAlarm.h"
#include "model/CalendarComponent.h"
#include "windows/skinset/SkinXML.h"
#include "windows/WindowAlarm.h"

namespace
{
// Tuesday 17 February 2026, 10:00.
wxDateTime CrowdNow()
{
  return wxDateTime(17, wxDateTime::Feb, 2026, 10, 0, 0);
}

const int c_Crowd = 300;

// The alarm window that keeps its composed image.
class CCapturedAlarm : public CWindowAlarm
{
 public:
  using CWindowAlarm::CWindowAlarm;
  void ShowComposite(wxImage& composite) override { m_Composite = composite.Copy(); }
  wxImage m_Composite;
};

// Events of the last two days, each with a time, most with a location and
// some with a category the skins dress with a coloured mark; summaries as
// long as a busy calendar's, so that item rows take two lines.
std::string Crowd()
{
  static const char* const words[] = {"Planning", "Review", "Standup", "Budget talk", "Interview", "Retrospective"};
  static const char* const categories[] = {"", "Birthday", "Holiday", "Work"};
  std::string text;
  char times[200];
  for (int i = 0; i < c_Crowd; ++i)
  {
    const int day = 15 + i % 3, hour = 8 + i % 9, minute = 15 * (i % 4);
    snprintf(times, sizeof times, "DTSTART:202602%02dT%02d%02d00\r\nDTEND:202602%02dT%02d%02d00\r\n", day, hour,
             minute, day, hour + 1, minute);
    std::string extra = times;
    if (i % 5 != 0)
      extra += "LOCATION:Room " + std::to_string(i % 40) + "\r\n";
    if (*categories[i % 4])
      extra += std::string("CATEGORIES:") + categories[i % 4] + "\r\n";
    text += list_test::Event("crowd" + std::to_string(i) + "@x", std::string(words[i % 6]) + " " + std::to_string(i),
                             extra);
  }
  return text;
}

// Pixels that differ between two images of one size; -1 for another size.
int DifferingPixels(const wxImage& one, const wxImage& other)
{
  if (one.GetSize() != other.GetSize())
    return -1;
  int differing = 0;
  for (int y = 0; y < one.GetHeight(); ++y)
    for (int x = 0; x < one.GetWidth(); ++x)
      if (one.GetRed(x, y) != other.GetRed(x, y) || one.GetGreen(x, y) != other.GetGreen(x, y) ||
          one.GetBlue(x, y) != other.GetBlue(x, y) ||
          (one.HasAlpha() && other.HasAlpha() && one.GetAlpha(x, y) != other.GetAlpha(x, y)))
        ++differing;
  return differing;
}

class AlarmWindowSkin : public testing::TestWithParam<const wchar_t*>
{
 protected:
  void SetUp() override { m_Scope = std::make_unique<list_test::CSkinListScope>(CrowdNow()); }
  void TearDown() override
  {
    m_Window.reset();
    m_Calendar.reset();
    m_Scope.reset();
  }

  // The skin's alarm window moved into one that keeps its image, showing
  // every crowd event's alarm, the earliest first.
  bool ShowCrowd(CSkinXML& skin)
  {
    m_Calendar = std::make_unique<list_test::CLocalCalendar>(m_Store.m_Store, L"local", Crowd());
    std::unique_ptr<CWindowAlarm> built = skin.CreateAlarm();
    if (!built)
      return false;
    m_Window = std::make_unique<CCapturedAlarm>(&skin, testing_seams::Views());
    m_Window->StopTicking();
    m_Window->Create();
    m_Window->m_SkinSize = built->m_SkinSize;
    for (auto& item : built->m_Items)
    {
      item->SetWindow(m_Window.get());
      m_Window->AddItem(std::move(item));
    }
    built->m_Items.clear();
    m_List = list_test::FindList<CItemListAlarm>(m_Window->m_Items);
    for (int i = 0; i < c_Crowd; ++i)
    {
      const wxString uid = wxString::Format(L"crowd%i@x", i);
      CalendarComponent* record = m_Store.m_Store.GetComponent(uid);
      if (!record)
        return false;
      record->m_AlarmBaseTime = CrowdNow() - wxTimeSpan::Minutes(c_Crowd - i);
      m_Window->m_VisibleAlarms.Add(uid);
    }
    if (!m_List || !m_Window->Initialize(false))
      return false;
    m_Window->RedrawContents(true);
    return m_Window->m_Composite.IsOk();
  }

  // The last row of an item that starts inside the window.
  CItemGroupItem* LastShownItemRow()
  {
    CItemGroupItem* last = nullptr;
    for (const auto& row : m_List->m_Groups)
      if (!row->m_Separator && row->m_Kind == CItemListAlarm::ROW_ITEM && row->m_Rect.y < m_Window->m_Size.y)
        last = row.get();
    return last;
  }

  std::unique_ptr<list_test::CSkinListScope> m_Scope;
  list_test::CStoreServices m_Store;
  list_test::CEditorHost m_Host;
  std::unique_ptr<list_test::CLocalCalendar> m_Calendar;
  std::unique_ptr<CCapturedAlarm> m_Window;
  CItemListAlarm* m_List = nullptr;
};

TEST_P(AlarmWindowSkin, HundredsOfAlarmsDrawAsTheKeptImage)
{
  CSkinXML skin(wxString(PLUMETRA_STAGE_DIR) + L"/skins/" + GetParam() + L"/skin.xml", GetParam(), false,
                testing_seams::Views());
  ASSERT_TRUE(skin.LoadSkin(false) && skin.ReadElements() && skin.ReadColors());
  ASSERT_TRUE(ShowCrowd(skin));
  // Rows for what the window has room for, not for every alarm.
  EXPECT_LT(m_List->AlarmsWithRows(), 10u);

  const wxString kept = wxString(PLUMETRA_TEST_DATA_DIR) + L"/alarm-window-" + GetParam() + L"-crowd.png";
  if (const char* write = getenv("PLUMETRA_WRITE_ALARM_IMAGES"); write && *write)
  {
    ASSERT_TRUE(m_Window->m_Composite.SaveFile(kept, wxBITMAP_TYPE_PNG));
  }
  ASSERT_TRUE(wxFileName::FileExists(kept)) << kept;
  wxImage expected(kept, wxBITMAP_TYPE_PNG);
  ASSERT_TRUE(expected.IsOk());
  EXPECT_EQ(0, DifferingPixels(expected, m_Window->m_Composite)) << "against " << kept;
}

TEST_P(AlarmWindowSkin, TheLastShownRowActsOnItsOwnAlarm)
{
  CSkinXML skin(wxString(PLUMETRA_STAGE_DIR) + L"/skins/" + GetParam() + L"/skin.xml", GetParam(), false,
                testing_seams::Views());
  ASSERT_TRUE(skin.LoadSkin(false) && skin.ReadElements() && skin.ReadColors());
  ASSERT_TRUE(ShowCrowd(skin));
  CItemGroupItem* last = LastShownItemRow();
  ASSERT_TRUE(last);
  // More than one alarm shows, and not all of them fit.
  EXPECT_NE(L"crowd0@x", last->m_GUID);
  const wxRect text = last->GetTextRect().Intersect(wxRect(m_Window->m_Size));
  ASSERT_FALSE(text.IsEmpty());
  const wxPoint point(text.x + 2, text.y + text.height / 2);

  wxString title;
  std::unique_ptr<wxMenu> menu(m_List->GetContextMenu(point, title));
  ASSERT_TRUE(menu);
  ASSERT_EQ(1u, m_Host.m_Context.m_MenuComponents.size());
  EXPECT_EQ(last->m_GUID, m_Host.m_Context.m_MenuComponents[0]);

  wxMouseEvent click = skin_items_test::Mouse(wxEVT_LEFT_DCLICK, point.x, point.y);
  m_List->OnLeftDoubleClick(click);
  ASSERT_EQ(1u, m_Host.m_Opened.size());
  EXPECT_EQ(m_Store.m_Store.GetComponent(last->m_GUID), m_Host.m_Opened[0].component);
}

INSTANTIATE_TEST_SUITE_P(DefaultSkins, AlarmWindowSkin, testing::Values(L"Nivelle4", L"Tintabria"),
                         [](const testing::TestParamInfo<const wchar_t*>& info) {
                           return wxString(info.param).utf8_string();
                         });
}  // namespace
