// The settled program over minutes of a clock that tests move: its windows
// wake only for what falls due (a clock's seconds, a minute's text, the end
// of a listed event), ask for no redraw of all windows and lay nothing out
// until time passes something a list shows.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/StoreWindows.h"
#include "common/TestSeams.h"
#include "config/Config.h"
#include "lists/ListTestSupport.h"
#include "lists/TodoTestSupport.h"
#include "shell/Plumetra.h"
#include "windows/skinset/SkinData.h"
#include "util/Clock.h"
#include "windows/ItemTime.h"

namespace
{
using list_test::CEventListWindow;
using list_test::Event;
using todo_test::CTodoListWindow;
using todo_test::Task;

// The tests' clock says 10:30; the stand-up ends at 10:45, the review later,
// the task falls due on Friday.
const std::string c_Calendar =
    Event("standup@x", "Standup", "DTSTART:20260217T100000\r\nDTEND:20260217T104500\r\n") +
    Event("review@x", "Review", "DTSTART:20260217T140000\r\nDTEND:20260217T150000\r\n") +
    Task("report@x", "Report", "DUE:20260220T120000\r\n");

// A clock window: the time with seconds, and the day, which is drawn again
// at each whole minute.
class CClockWindow
{
 public:
  CClockWindow()
  {
    m_Skin.Add<skin_items_test::CBlockFont>(L"seconds");
    m_Skin.Add<skin_items_test::CBlockFont>(L"minutes");
    m_Window = std::make_unique<skin_items_test::CCompositeWindow>(L"Clock", &m_Skin);
    m_Window->m_SkinSize = wxSize(200, 60);
    int y = 0;
    for (const wchar_t* format : {L"%H:%M:%S", L"%A %#d"})
    {
      auto time = std::make_unique<CItemTime>(&m_Skin, m_Window.get());
      time->Set(L"element", y == 0 ? L"seconds" : L"minutes");
      time->SetFormat(format);
      time->Set(L"x1", L"0");
      time->Set(L"y1", wxString::Format(L"%i", y));
      y += 30;
      m_Window->AddItem(std::move(time));
    }
  }
  std::vector<wxString> Texts(const wchar_t* font) { return Font(font).Texts(); }
  skin_items_test::CBlockFont& Font(const wchar_t* font)
  {
    return *static_cast<skin_items_test::CBlockFont*>(m_Skin.GetElement(font));
  }

  skin_items_test::CItemsSkin m_Skin;
  std::unique_ptr<skin_items_test::CCompositeWindow> m_Window;  // goes to the skin set
};

class SettledProgram : public testing::Test
{
 protected:
  void SetUp() override
  {
    testing_seams::Reset();
    CLog::c_Mask |= CLog::LOG_DEBUG;
    m_App = std::make_unique<test_app::CStoreWindows>(c_Calendar);
    CConfig& config = *wxGetApp().m_Config;
    config.m_TransparencyType.Set(L"", L"", CWindowBase::TRANSPARENCY_NATIVE);
    // An ended event leaves the list.
    config.m_EventListHidePastEvents.Set(L"Items", L"Event List", true);
    m_Events = std::make_unique<CEventListWindow>();
    m_Tasks = std::make_unique<CTodoListWindow>();
    m_Clock = std::make_unique<CClockWindow>();
    m_App->Show(m_Events->m_Window, m_Tasks->m_Window, m_Clock->m_Window);
  }
  void TearDown() override { m_App.reset(); }

  static std::vector<std::unique_ptr<CWindowContainer>>& Windows() { return wxGetApp().m_Session->Skins().windows; }

  // Moves the clock to `end`, from one tick to the next, ticking whichever
  // window's timer is due as the event loop would; the ticks per window.
  static std::map<wxString, int> RunUntil(const wxDateTime& end)
  {
    std::map<wxString, int> ticks;
    while (true)
    {
      CWindowContainer* next = nullptr;
      for (const auto& window : Windows())
        if (window->NextTick().IsValid() && (!next || window->NextTick() < next->NextTick()))
          next = window.get();
      if (!next || next->NextTick() > end)
        break;
      CClock::Set(next->NextTick());
      wxTimerEvent tick(next->m_PaintTimer);
      next->OnPaintTimer(tick);
      wxTheApp->ProcessPendingEvents();
      ++ticks[next->m_Name];
    }
    CClock::Set(end);
    return ticks;
  }

  // Each window's layers: a layout makes new ones.
  static std::vector<const DrawLayer*> Layers()
  {
    std::vector<const DrawLayer*> layers;
    for (const auto& window : Windows())
      for (const auto& layer : window->m_Layers) layers.push_back(layer.get());
    return layers;
  }

  std::unique_ptr<test_app::CStoreWindows> m_App;
  std::unique_ptr<CEventListWindow> m_Events;  // their windows go to the skin set
  std::unique_ptr<CTodoListWindow> m_Tasks;
  std::unique_ptr<CClockWindow> m_Clock;
};

TEST_F(SettledProgram, WakesForTheClockAloneUntilTimePassesAListedEvent)
{
  CPlumetra& app = wxGetApp();
  app.RedrawAll(true, false);
  wxTheApp->ProcessPendingEvents();
  const int redraws = testing_seams::CountLogLines(L"Redrawing all windows took");
  const std::vector<const DrawLayer*> layers = Layers();
  const int eventBuilds = m_Events->m_List->m_Builds;
  const int taskBuilds = m_Tasks->m_List->m_Builds;
  m_Clock->Font(L"seconds").m_Drawn.clear();
  m_Clock->Font(L"minutes").m_Drawn.clear();

  // Ten minutes with nothing listed passing.
  std::map<wxString, int> ticks = RunUntil(wxDateTime(17, wxDateTime::Feb, 2026, 10, 40, 0));
  EXPECT_EQ(600, ticks[L"Clock"]);
  // With nothing due a window looks at the time at each whole minute only,
  // in the clock's tick then.
  EXPECT_EQ(10, ticks[L"Event List"]);
  EXPECT_EQ(10, ticks[L"Todo List"]);
  const std::vector<wxString> seconds = m_Clock->Texts(L"seconds");
  ASSERT_EQ(600u, seconds.size());
  EXPECT_EQ(L"10:30:01", seconds.front());
  EXPECT_EQ(L"10:35:00", seconds[299]);
  EXPECT_EQ(L"10:40:00", seconds.back());
  EXPECT_EQ(std::vector<wxString>(10, L"Tuesday 17"), m_Clock->Texts(L"minutes"));
  EXPECT_EQ(redraws, testing_seams::CountLogLines(L"Redrawing all windows took"));
  EXPECT_EQ(eventBuilds, m_Events->m_List->m_Builds);
  EXPECT_EQ(taskBuilds, m_Tasks->m_List->m_Builds);
  EXPECT_EQ(layers, Layers()) << "nothing was laid out again";

  m_Clock->Font(L"seconds").m_Drawn.clear();
  m_Clock->Font(L"minutes").m_Drawn.clear();
  // The stand-up ends at 10:45: the event list wakes in the second after,
  // and one redraw of all windows rebuilds that list alone.
  ticks = RunUntil(wxDateTime(17, wxDateTime::Feb, 2026, 10, 45, 1));
  EXPECT_EQ(5 + 1, ticks[L"Event List"]) << "the minutes and the second after the end";
  EXPECT_EQ(5, ticks[L"Todo List"]);
  EXPECT_EQ(redraws + 1, testing_seams::CountLogLines(L"Redrawing all windows took"));
  EXPECT_EQ(eventBuilds + 1, m_Events->m_List->m_Builds);
  EXPECT_EQ(taskBuilds, m_Tasks->m_List->m_Builds);
  for (const std::string& row : m_Events->Rows())
    EXPECT_EQ(std::string::npos, row.find("Standup"));

  // The redraw of all windows that the end brought drew nothing of the
  // clock's again: its layout holds and no layer of it fell due.
  EXPECT_EQ(std::vector<wxString>(5, L"Tuesday 17"), m_Clock->Texts(L"minutes"));
  const std::vector<wxString> afterEnd = m_Clock->Texts(L"seconds");
  ASSERT_EQ(300u + 1, afterEnd.size());
  EXPECT_EQ(L"10:45:01", afterEnd.back());

  // Settled again: the next thing the event list watches is the review.
  ticks = RunUntil(wxDateTime(17, wxDateTime::Feb, 2026, 10, 50, 0));
  EXPECT_EQ(5, ticks[L"Event List"]);
  EXPECT_EQ(redraws + 1, testing_seams::CountLogLines(L"Redrawing all windows took"));
}
}  // namespace
