#pragma once

// The application object with a calendar store holding one local calendar,
// a window manager, the store's notices reaching the redraws, and the skin
// windows handed to it shown: for tests of the redraws that the store and
// passing time bring. Made after testing_seams::Reset(); gone before the
// next test.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/AppSession.h"
#include "config/Config.h"
#include "lists/ListTestSupport.h"
#include "model/CalendarManager.h"
#include "shell/CalendarRelay.h"
#include "shell/Plumetra.h"
#include "windows/skinset/SkinData.h"
#include "util/Clock.h"
#include "windows/WindowManager.h"

namespace test_app
{

class CStoreWindows
{
 public:
  explicit CStoreWindows(const std::string& calendar)
  {
    CPlumetra& app = wxGetApp();
    wxTheApp->ProcessPendingEvents();  // what earlier tests left queued
    app.m_CalendarManager = std::make_unique<CCalendarManager>();
    app.m_WindowManager = std::make_unique<CWindowManager>(*app.m_Config);
    app.m_CalendarRelay = std::make_unique<CCalendarRelay>(*app.m_CalendarManager, app);
    m_Calendar = std::make_unique<list_test::CLocalCalendar>(*app.m_CalendarManager, L"local", calendar);
  }
  ~CStoreWindows()
  {
    CPlumetra& app = wxGetApp();
    app.m_Session.reset();
    app.m_CalendarRelay.reset();
    app.m_CalendarManager->Clear(wxString(), false);
    m_Calendar.reset();
    app.m_CalendarManager.reset();
    app.m_WindowManager.reset();
    wxTheApp->ProcessPendingEvents();
    CClock::Set(testing_seams::DefaultNow());
  }

  // The windows, in this order, become the skin set's, created and visible
  // by the settings.
  template <class... Windows>
  void Show(std::unique_ptr<Windows>&... windows)
  {
    CPlumetra& app = wxGetApp();
    auto skins = std::make_unique<SkinData>();
    for (CWindowContainer* window : {static_cast<CWindowContainer*>(windows.get())...})
    {
      window->Create();
      app.m_Config->m_WindowVisible.Set(window->GetSkinName(), window->m_Name, true);
    }
    (skins->windows.push_back(std::move(windows)), ...);
    InstallSession(app, std::move(skins));
  }

  std::unique_ptr<list_test::CLocalCalendar> m_Calendar;
};

}  // namespace test_app
