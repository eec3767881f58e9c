// The calendar model under the settings: a load makes the
// handler of each stored calendar with its stored entry, a save stores the
// handler's kind, and a clear takes the handlers away.
#include <cstdlib>
#include <memory>

#include <gtest/gtest.h>
#include <wx/config.h>
#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/ffile.h>

#include "common/TestSeams.h"
#include "config/Config.h"
#include "config/ConfigCalendars.h"
#include "handlers/CalendarHandler.h"
#include "handlers/PluginManager.h"
#include "model/CalendarManager.h"
#include "model/SettingsCalendars.h"

namespace
{
// ASSERT_TRUE needs a void function and returns only from this helper: after a failure the caller
// runs on, with the failure recorded. The file closes when the helper returns, so the text is on
// disk before a store reads it.
void WriteTextFile(const wxString& path, const wxString& content)
{
  wxFFile file(path, L"w");
  ASSERT_TRUE(file.IsOpened());
  ASSERT_TRUE(file.Write(content, wxConvUTF8));
}

class SettingsCalendarsTest : public testing::Test
{
protected:
  void SetUp() override
  {
    // mkdtemp overwrites the six X's in place, so the pattern must be a writable array and not a
    // string literal.
    char folder[] = "/tmp/plumetra-calendars-XXXXXX";
    ASSERT_TRUE(mkdtemp(folder));
    m_Folder = wxString::FromUTF8(folder);
    // Set returns the config that was global until now without deleting it; TearDown puts it back.
    m_Previous = wxConfigBase::Set(nullptr);
    m_Plugins = std::make_unique<CPluginManager>();
    m_Plugins->RescanPlugins();
    m_Calendars = std::make_unique<CCalendarManager>();
  }

  void TearDown() override
  {
    // Handlers hold the store; they go first.
    m_Calendars.reset();
    m_Plugins.reset();
    // The global pointer must leave the store before the store is freed, or it would dangle.
    wxConfigBase::Set(m_Previous);
    // A wxFileConfig writes pending changes to its file when destroyed; this turns that off. The
    // pointer is null when a test never opened a store.
    if (m_Store)
      m_Store->DisableAutoSave();
    m_Store.reset();
    wxFileName::Rmdir(m_Folder, wxPATH_RMDIR_RECURSIVE);
  }

  void OpenStore(const wxString& text)
  {
    const wxString file = m_Folder + L"/plumetra2.ini";
    WriteTextFile(file, text);
    m_Store = CConfig::CreateStore(file);
    // Set takes no ownership: m_Store keeps the store alive while it is the global config.
    wxConfigBase::Set(m_Store.get());
  }

  std::unique_ptr<CPluginManager> m_Plugins;
  std::unique_ptr<CCalendarManager> m_Calendars;
  // Built while both pointers above are still null, since SetUp fills them later. It must
  // therefore reach the managers through the unique_ptrs at the time of use. Declared after them,
  // it is also destroyed before them.
  CSettingsCalendars m_Model{m_Calendars, m_Plugins};
  wxString m_Folder;
  wxConfigBase* m_Previous = nullptr;
  std::unique_ptr<wxFileConfig> m_Store;
};
}  // namespace

TEST_F(SettingsCalendarsTest, StoredCalendarsBecomeHandlersWithTheirEntries)
{
  ASSERT_EQ(&m_Model, CConfigCalendars::Current());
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

  // Three entries are stored, but Calendar1 names a kind that no plug-in offers, so 3 - 1 = 2
  // remain.
  EXPECT_EQ(2u, config.m_Calendars.size());
  EXPECT_FALSE(m_Calendars->FindHandler(L"Lost"));
  CCalendarHandler* work = m_Calendars->FindHandler(L"Work");
  ASSERT_TRUE(work);
  EXPECT_EQ(L"Comma Separated Values", work->m_KindName);
  EXPECT_TRUE(work->m_Enabled) << "a missing Enabled switches the calendar on";
  EXPECT_TRUE(work->m_ReadOnly);
  EXPECT_TRUE(work->m_IgnoreAlarms);
  EXPECT_EQ(L"15", work->m_DefaultAlarm);
  EXPECT_EQ(L"Business", work->m_VisualCategory);
  EXPECT_EQ(-60, work->m_TimeOffset);
  EXPECT_EQ(L"Europe/Berlin", work->m_TimeZone);
  // wxConfig separates groups with a slash, but this name is stored as a value under Calendar3, so
  // it comes back whole.
  ASSERT_TRUE(m_Calendars->FindHandler(L"Home/Family"));
  EXPECT_FALSE(m_Calendars->FindHandler(L"Home/Family")->m_Enabled);

  CConfigCalendars* model = CConfigCalendars::Current();
  EXPECT_EQ(L"Comma Separated Values", model->GetKindName(work));
  const wxArrayString kinds = model->GetKindNames();
  EXPECT_EQ(m_Plugins->GetPlugins().size(), kinds.size());
  EXPECT_NE(wxNOT_FOUND, kinds.Index(L"iCalendar Format"));

  config.Clear();
  EXPECT_FALSE(m_Calendars->FindHandler(L"Work")) << "handlers go with the settings";
}
