// The application's calendar model under the settings: a load makes the
// handler of each stored calendar with its stored entry, a save stores the
// handler's kind, and a clear takes the handlers away.
#include <cstdlib>
#include <memory>

#include <gtest/gtest.h>
#include <wx/config.h>
#include <wx/fileconf.h>
#include <wx/filename.h>

#include "TestFiles.h"
#include "common/TestSeams.h"
#include "config/Config.h"
#include "config/ConfigCalendars.h"
#include "handlers/CalendarHandler.h"
#include "handlers/PluginManager.h"
#include "model/CalendarManager.h"
#include "shell/Plumetra.h"
#include "shell/SettingsCalendars.h"

namespace
{
// Gives each test fresh plugin and calendar managers in the application object and a settings
// store in a temporary folder. SetUp leaves no configuration current, so a test calls OpenStore
// before it loads anything. TearDown puts back the configuration that was current before.
class SettingsCalendarsTest : public testing::Test
{
protected:
  void SetUp() override
  {
    // A writable array, because mkdtemp replaces the X's in place.
    char folder[] = "/tmp/plumetra-calendars-XXXXXX";
    ASSERT_TRUE(mkdtemp(folder));
    m_Folder = wxString::FromUTF8(folder);
    // Set hands back the old configuration without deleting it, so TearDown can restore it.
    m_Previous = wxConfigBase::Set(nullptr);
    CPlumetra& app = wxGetApp();
    app.m_PluginManager = std::make_unique<CPluginManager>();
    app.m_PluginManager->RescanPlugins();
    app.m_CalendarManager = std::make_unique<CCalendarManager>();
  }

  void TearDown() override
  {
    // Handlers hold the store; they go first.
    wxGetApp().m_CalendarManager.reset();
    wxGetApp().m_PluginManager.reset();
    // The global pointer has to let go of the store before the store is destroyed below.
    wxConfigBase::Set(m_Previous);
    // Null when a test ended before OpenStore. Without autosave off, the store's destructor would
    // flush pending changes to its file.
    if (m_Store)
      m_Store->DisableAutoSave();
    m_Store.reset();
    wxFileName::Rmdir(m_Folder, wxPATH_RMDIR_RECURSIVE);
  }

  // Writes the file first, since a wxFileConfig parses its file when it is constructed.
  void OpenStore(const wxString& text)
  {
    const wxString file = m_Folder + L"/plumetra2.ini";
    WriteTextFile(file, text);
    m_Store = CConfig::CreateStore(file);
    wxConfigBase::Set(m_Store.get());
  }

  wxString m_Folder;
  // Borrowed, never deleted here.
  wxConfigBase* m_Previous = nullptr;
  std::unique_ptr<wxFileConfig> m_Store;
};
}  // namespace

TEST_F(SettingsCalendarsTest, StoredCalendarsBecomeHandlersWithTheirEntries)
{
  CPlumetra& app = wxGetApp();
  ASSERT_EQ(app.m_SettingsCalendars.get(), CConfigCalendars::Current());
  // Calendar1 names a kind no plugin offers, Calendar2 leaves out Enabled, and Calendar3 has a
  // slash in its name, which is also wxConfig's path separator.
  OpenStore(L"[Calendars]\n"
            L"Count=3\n"
            L"[Calendars/Calendar1]\n"
            L"Name=Lost\n"
            L"Plugin=No Such Kind\n"
            L"[Calendars/Calendar2]\n"
            L"Name=Work\n"
            L"Plugin=Comma Separated Values\n"
            L"ReadOnly=1\n"
            L"SuppressAlarms=1\n"
            L"DefaultAlarm=15\n"
            L"VisualCategory=Business\n"
            L"TimeOffset=-60\n"
            L"TimeZone=Europe/Berlin\n"
            L"[Calendars/Calendar3]\n"
            L"Name=Home/Family\n"
            L"Plugin=Comma Separated Values\n"
            L"Enabled=0\n");
  CConfig& config = *CConfig::Current();
  config.Load();

  // Three entries stored, less the one of unknown kind.
  EXPECT_EQ(2u, config.m_Calendars.size());
  EXPECT_FALSE(app.m_CalendarManager->FindHandler(L"Lost"));
  CCalendarHandler* work = app.m_CalendarManager->FindHandler(L"Work");
  ASSERT_TRUE(work);
  EXPECT_EQ(L"Comma Separated Values", work->m_KindName);
  EXPECT_TRUE(work->m_Enabled) << "a missing Enabled switches the calendar on";
  EXPECT_TRUE(work->m_ReadOnly);
  EXPECT_TRUE(work->m_IgnoreAlarms);
  EXPECT_EQ(L"15", work->m_DefaultAlarm);
  EXPECT_EQ(L"Business", work->m_VisualCategory);
  EXPECT_EQ(-60, work->m_TimeOffset);
  EXPECT_EQ(L"Europe/Berlin", work->m_TimeZone);
  // Asserted first, as the next line dereferences the result.
  ASSERT_TRUE(app.m_CalendarManager->FindHandler(L"Home/Family"));
  EXPECT_FALSE(app.m_CalendarManager->FindHandler(L"Home/Family")->m_Enabled);

  CConfigCalendars* model = CConfigCalendars::Current();
  EXPECT_EQ(L"Comma Separated Values", model->GetKindName(work));
  const wxArrayString kinds = model->GetKindNames();
  EXPECT_EQ(app.m_PluginManager->GetPlugins().size(), kinds.size());
  EXPECT_NE(wxNOT_FOUND, kinds.Index(L"iCalendar Format"));

  // From here `work` may dangle, so the check looks the calendar up by name.
  config.Clear();
  EXPECT_FALSE(app.m_CalendarManager->FindHandler(L"Work")) << "handlers go with the settings";
}
