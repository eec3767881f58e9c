// The new-calendar wizard as the Calendars page's Add runs it: the options
// dialog over a settings file with one local calendar, the wizard run
// modally with a test script inside its loop, and a kind whose action the
// test holds on its thread.
#pragma once

#include <atomic>
#include <condition_variable>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <memory>
#include <mutex>

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/config.h>
#include <wx/dir.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/fileconf.h>
#include <wx/radiobox.h>
#include <wx/textctrl.h>

#include "common/TestSeams.h"
#include "config/Config.h"
#include "handlers/CalendarHandler.h"
#include "handlers/HandlerKinds.h"
#include "handlers/PluginManager.h"
#include "manager/ResourceLoading.h"
#include "model/CalendarManager.h"
#include "options/DialogOptions.h"
#include "options/OptionsCalendarsPage.h"
#include "options/OptionsProgram.h"
#include "options/WizardCalendar.h"
#include "options/WizardPageCalendarCustom.h"
#include "shell/Plumetra.h"
#include "util/AppPaths.h"

namespace
{
// Supplies what a wizard test needs: a temporary settings folder and store, the options dialog,
// helpers that act on the wizard's controls, and a calendar kind whose action can be held up. A
// test calls Open, then Add with a script; the script runs while OnAdd is still inside the
// wizard's modal loop. To look at the wizard during an action, it calls CHeldKind::Hold before
// starting the action and Release afterwards, then waits for the end. The static members of
// CHeldKind are shared by its handlers and the tests, so SetUp resets the ones that steer it.
inline wxArrayString Strings(std::initializer_list<const wchar_t*> texts)
{
  wxArrayString strings;
  for (const wchar_t* text : texts) strings.Add(text);
  return strings;
}

using Row = CalendarHandlerSetting;
// The built-in kind whose maker the held kind stands in for.
const wchar_t* const c_HeldKindName = L"Toodledo";

// A kind with an action that waits on its thread until the test lets it
// go, and rows enough that its calendar choice follows four other controls.
class CHeldKind : public CCalendarHandler
{
 public:
  CHeldKind(wxConfigBase* config, const wxString& id, const wxString& kind)
      : CCalendarHandler(config, id, kind), m_Rows(5)
  {
    const std::pair<const wchar_t*, int> rows[] = {{L"Email", Row::TYPE_EMAIL},
                                                   {L"Server", Row::TYPE_TEXT},
                                                   {L"User", Row::TYPE_TEXT},
                                                   {L"Password", Row::TYPE_PASSWORD},
                                                   {L"Calendar", Row::TYPE_LABELLED_CHOICE}};
    for (size_t i = 0; i < 5; ++i)
    {
      m_Rows[i].m_Label = rows[i].first;
      m_Rows[i].m_Type = rows[i].second;
      // The Calendar row starts hidden; it is shown once the action has succeeded and filled it.
      m_Rows[i].m_ShowInWizard = i < 4;
    }
    m_Rows[0].m_StringValue = L"ann@mail.test";
    // Counted here and in the destructor, so TearDown can tell whether a handler was left behind.
    ++c_Alive;
  }
  ~CHeldKind() override
  {
    EXPECT_FALSE(c_Running) << "the handler went while its action still ran";
    --c_Alive;
  }

  CalendarHandlerSetting** GetSettings(bool) override { return m_Rows.Get(); }
  wxString GetWizardButtonText() override { return L"Select calendar"; }
  wxString GetSuggestedName() override { return L"team"; }
  // Records the labels in the order the calls arrive, for the test to compare.
  bool SettingsChanged(CalendarHandlerSetting**, const wxString& label) override
  {
    c_Changed.Add(label);
    return false;
  }
  // Runs on the action's thread. On success it fills and shows the Calendar row and returns its
  // index, 4; on failure it sets the error and returns an empty list, leaving the rows as they
  // were.
  wxArrayInt RunSettingsAction(wxString& error) override
  {
    // Set before the wait, so a test can see that the action has begun and is being held.
    c_Running = true;
    {
      std::unique_lock<std::mutex> lock(c_Mutex);
      // The condition is checked under the lock, so a Release that came before the wait is not
      // missed and a spurious wake-up does not let the action go on.
      c_Released.wait(lock, [] { return c_Go; });
    }
    wxArrayInt rows;
    if (c_Fail)
      error = L"Unable to reach the server.";
    else
    {
      m_Rows[4].m_Choices.Add(L"Team||t1");
      m_Rows[4].m_Choices.Add(L"Home||h2");
      m_Rows[4].m_ShowInWizard = true;
      rows.Add(4);
    }
    c_Running = false;
    return rows;
  }

  // Must come before the action starts; an action already past its wait is not stopped.
  static void Hold()
  {
    std::lock_guard<std::mutex> lock(c_Mutex);
    c_Go = false;
  }
  static void Release()
  {
    {
      std::lock_guard<std::mutex> lock(c_Mutex);
      c_Go = true;
    }
    // Notified after the lock is given up, so the woken thread can take it at once.
    c_Released.notify_all();
  }

  CHandlerSettingRows m_Rows;
  static inline std::atomic<bool> c_Running{false};
  static inline std::atomic<int> c_Alive{0};
  // Read on the action's thread once it is let go, so a test sets it before that.
  static inline bool c_Fail = false;
  static inline wxArrayString c_Changed;

 private:
  static inline std::mutex c_Mutex;
  static inline std::condition_variable c_Released;
  // Open from the start: an action waits only if a test has called Hold.
  static inline bool c_Go = true;
};

// Replaces process-wide state (the registered kinds, the global config and the backup path) for
// one test. SetUp keeps the old config and path, and TearDown puts them back.
class WizardTest : public testing::Test
{
 protected:
  static void SetUpTestSuite()
  {
    ASSERT_TRUE(LoadStagedResource(L"options.xrs"));
    // The settings page finds its throbber beside the program, as staged.
    const wxString folder = CAppPaths::Get(PATH_RESOURCES);
    ASSERT_TRUE(wxFileName::Mkdir(folder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
    ASSERT_TRUE(wxCopyFile(wxString(PLUMETRA_STAGE_DIR) + L"/resources/throbber.gif", folder + L"throbber.gif"));
  }

  void SetUp() override
  {
    CPlumetra::RegisterCalendarKinds();
    // Has to follow RegisterCalendarKinds, which would otherwise put the built-in maker back under
    // this name.
    CHandlerKinds::Register(c_HeldKindName, &CHandlerKinds::Make<CHeldKind>);
    CHeldKind::c_Fail = false;
    CHeldKind::c_Changed.clear();
    CHeldKind::Release();
    // An array and not a pointer to a literal, because mkdtemp writes the folder's name into it.
    char pattern[] = "/tmp/plumetra-wizard-XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(pattern));
    m_Folder = wxString(pattern) + L"/";
    wxFileName::Mkdir(m_Folder + L"backup");
    m_PreviousBackup = CAppPaths::Get(PATH_BACKUP);
    CAppPaths::SetBackup(m_Folder + L"backup/");
    // The stream is a temporary: it is closed at the end of this statement, so the file is
    // complete before the store reads it.
    std::ofstream(wxString(m_Folder + L"plumetra2.ini").utf8_string())
        << "[iCalendar Format/holidays]\nFilename=" << m_Folder.utf8_string() << "holidays.ics\n";
    m_Store = CConfig::CreateStore(m_Folder + L"plumetra2.ini");
    m_PreviousStore = wxConfigBase::Set(m_Store.get());
    m_Plugins.RescanPlugins();
    m_Calendars.SetPluginManager(&m_Plugins);
    // The name and the kind match the section written above, which gives the calendar its file
    // name.
    ASSERT_NE(nullptr, m_Calendars.CreateHandler(L"holidays", L"iCalendar Format"));
    m_Program.settings.m_Calendars.Add(L"holidays");
  }

  void TearDown() override
  {
    // A test that failed while holding the action would otherwise leave its thread waiting as the
    // dialog goes.
    CHeldKind::Release();
    if (m_Dialog)
      m_Dialog->Destroy();
    // The condition is never true, so events are handled for the whole period. Destroy only
    // schedules a top-level window's deletion, and the handlers have to be gone before they are
    // counted.
    testing_seams::PumpUntil(50, [] { return false; });
    EXPECT_EQ(0, CHeldKind::c_Alive) << "every handler the wizard made is gone with the dialog";
    // Puts the built-in maker back in place of the held kind.
    CPlumetra::RegisterCalendarKinds();
    m_Calendars.Clear(wxString(), true);
    m_Program.settings.m_Calendars.Clear();
    // The global config must stop pointing at the store before the store is deleted below.
    wxConfigBase::Set(m_PreviousStore);
    // Otherwise the store could write its file again on deletion, just before the folder is
    // removed.
    m_Store->DisableAutoSave();
    m_Store.reset();
    CAppPaths::SetBackup(m_PreviousBackup);
    wxFileName::Rmdir(m_Folder, wxPATH_RMDIR_RECURSIVE);
  }

  // Must be called before Add, which uses the dialog without checking for it.
  void Open()
  {
    m_Dialog = new CDialogOptions(testing_seams::OptionsOf(m_Program));
    m_Dialog->EnsureAllPages();
    m_Dialog->CalendarsPage().UpdateControls();
  }

  // Clicks Add and runs `script` inside the wizard's modal loop; a wizard
  // the script leaves open is ended as cancelled, so a failing script never
  // leaves the test waiting. False when the wizard never ran.
  bool Add(const std::function<void(CWizardCalendar&)>& script)
  {
    bool ran = false;
    // Queued before OnAdd because that call does not return until the wizard has ended; the
    // wizard's own event loop then runs the script.
    wxTheApp->CallAfter([this, &ran, script] {
      CWizardCalendar* wizard = m_Dialog->CalendarsPage().RunningWizard();
      if (!wizard)
        return;
      ran = true;
      script(*wizard);
      // Asked afresh, since the script may have finished the wizard or closed the dialog, and the
      // earlier pointer would then be stale.
      if (m_Dialog && m_Dialog->CalendarsPage().RunningWizard() && m_Dialog->CalendarsPage().RunningWizard()->IsModal())
      {
        // Lets a held action finish, so that ending the wizard does not meet a thread that is
        // still waiting.
        CHeldKind::Release();
        m_Dialog->CalendarsPage().RunningWizard()->Abort();
      }
    });
    wxCommandEvent click(wxEVT_BUTTON, 1202);
    m_Dialog->CalendarsPage().OnAdd(click);
    return ran;
  }

  // A click on one of the wizard's own buttons (Back, Next/Finish, Cancel).
  static void Press(wxWizard& wizard, int id)
  {
    wxWindow* button = wizard.FindWindow(id);
    ASSERT_NE(nullptr, button) << id;
    wxCommandEvent event(wxEVT_BUTTON, id);
    event.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(event);
  }
  // The radio box shows translated texts that begin with the kind's name, while GetPlugin gives
  // the untranslated name; the check at the end also catches a kind that is not offered.
  static void ChooseKind(CWizardCalendar& wizard, const wxString& kind)
  {
    wxRadioBox* kinds = wizard.GetKindPage()->GetKinds();
    for (unsigned int i = 0; i < kinds->GetCount(); ++i)
      if (kinds->GetString(i).StartsWith(wxGetTranslation(kind)))
        kinds->SetSelection(i);
    ASSERT_EQ(kind, wizard.GetKindPage()->GetPlugin());
  }
  static void Type(CWizardCalendar& wizard, size_t field, const wxString& text)
  {
    const auto& fields = wizard.GetSettingsPage()->GetFields();
    ASSERT_LT(field, fields.size());
    // SetValue sends a text event as typing does. The field must be a text control, as the cast
    // does not check.
    static_cast<wxTextCtrl*>(fields[field].control)->SetValue(text);
  }
  static void ClickAction(CWizardCalendar& wizard)
  {
    wxButton* action = wizard.GetSettingsPage()->GetActionButton();
    ASSERT_NE(nullptr, action);
    wxCommandEvent event(wxEVT_BUTTON, action->GetId());
    event.SetEventObject(action);
    action->GetEventHandler()->ProcessEvent(event);
  }
  // Keeps handling events while it waits, and returns false if the action is still running when
  // the time is up.
  static bool WaitForAction(CWizardCalendar& wizard)
  {
    return testing_seams::WaitForEvents([&wizard] { return !wizard.GetSettingsPage()->IsActionRunning(); }, 30000);
  }
  static bool Enabled(CWizardCalendar& wizard, int id) { return wizard.FindWindow(id)->IsEnabled(); }
  wxArrayString Headlines()
  {
    wxArrayString headlines;
    for (const PresentedMessage& message : testing_seams::ShownMessages()) headlines.Add(message.headline);
    return headlines;
  }
  wxArrayString BackupFiles()
  {
    wxArrayString files;
    wxDir::GetAllFiles(m_Folder + L"backup", &files);
    return files;
  }

  wxString m_Folder;
  wxString m_PreviousBackup;
  std::unique_ptr<wxFileConfig> m_Store;
  wxConfigBase* m_PreviousStore = nullptr;
  testing_seams::TestProgram m_Program;
  // These references are bound to parts of m_Program, which therefore has to be declared before
  // them.
  CPluginManager& m_Plugins = m_Program.kinds;
  CCalendarManager& m_Calendars = m_Program.store;
  CDialogOptions* m_Dialog = nullptr;
};
}  // namespace
