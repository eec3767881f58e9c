#include "shell/ProgramHost.h"

#include <algorithm>
#include <exception>
#include <future>
#include <memory>
#include <vector>

#include <gtk/gtk.h>

#include <lua.hpp>
#include <wx/evtloop.h>
#include <wx/modalhook.h>
#include <wx/filename.h>
#include <wx/html/helpctrl.h>
#include <wx/html/helpfrm.h>
#include <wx/intl.h>

#include "config/Config.h"
#include "control/ControlWindow.h"
#include "control/TrayIcon.h"
#include "dialogs/DialogEvent.h"
#include "dialogs/DialogTodo.h"
#include "handlers/CalendarHandler.h"
#include "handlers/CalendarRead.h"
#include "model/CalendarManager.h"
#include "platform/WindowPlace.h"
#include "shell/Plumetra.h"
#include "util/Log.h"
#include "util/LuaCall.h"
#include "util/Util.h"
#include "windows/ContextMenu.h"
#include "windows/CustomEvent.h"
#include "windows/WindowContainer.h"
#include "windows/skinset/SkinData.h"
#include "windows/skinset/SkinSession.h"

namespace
{
// How often a quit that waits for modal loops to return looks again.
const int c_QuitRetryMs = 50;

// The help book's viewer, whose frame is laid out before its first show.
class CHelpController : public wxHtmlHelpController
{
 public:
  using wxHtmlHelpController::wxHtmlHelpController;

 protected:
  wxHtmlHelpFrame* CreateHelpFrame(wxHtmlHelpData* data) override
  {
    wxHtmlHelpFrame* frame = wxHtmlHelpController::CreateHelpFrame(data);
    if (frame)
      window_place::LayOutBeforeFirstShow(*frame);
    return frame;
  }
};

// The modal boxes open right now, innermost last: a quit request has to
// end them, or the run would wait in a box nobody answers.
class CModalTracker : public wxModalDialogHook
{
public:
  std::vector<wxDialog*> m_Open;
  const CProgramHost* m_Host = nullptr;  // whose quit ends them

protected:
  int Enter(wxDialog* dialog) override
  {
    // Once a quit was asked for, nobody is there to answer: what a box's
    // caller does on Cancel is what an ended box gives too.
    if (m_Host && m_Host->IsQuitting())
      return wxID_CANCEL;
    m_Open.push_back(dialog);
    return wxID_NONE;
  }
  void Exit(wxDialog* dialog) override
  {
    auto found = std::find(m_Open.rbegin(), m_Open.rend(), dialog);
    if (found != m_Open.rend())
      m_Open.erase(std::next(found).base());
  }
};

CModalTracker& ModalTracker()
{
  static CModalTracker tracker;
  return tracker;
}

// Ends the innermost open box; the quit's retries end the next once its
// loop has unwound. Ending an outer box while an inner loop runs is lost:
// GTK leaves the innermost loop for it, which is the inner box's, and the
// outer one then waits for ever. A box ended already, its loop still
// unwinding, must not be ended again.
void EndOpenModalBoxes()
{
  const std::vector<wxDialog*>& open = ModalTracker().m_Open;
  if (open.empty())
    return;
  wxDialog* innermost = open.back();
  // Native boxes run GTK's own dialog loop; the others the toolkit's.
  GtkWidget* widget = innermost->GetHandle();
  if (widget && GTK_IS_DIALOG(widget))
    gtk_dialog_response(GTK_DIALOG(widget), GTK_RESPONSE_DELETE_EVENT);
  else if (innermost->IsModal())
    innermost->EndModal(wxID_CANCEL);
}
}  // namespace

CProgramHost::CProgramHost(CPlumetra& app) : m_App(app) {}

CProgramHost::~CProgramHost()
{
  if (ModalTracker().m_Host == this)
    ModalTracker().m_Host = nullptr;
}

void CProgramHost::WatchModalBoxes()
{
  ModalTracker().m_Host = this;
  ModalTracker().Register();
}

void CProgramHost::Quit()
{
  if (m_QuitRequested.exchange(true))
    return;
  CLog::Message(L"CProgramHost::Quit(): Quit requested");
  FinishQuit();
}

void CProgramHost::FinishQuit()
{
  EndOpenModalBoxes();
  // Leaving the main loop from inside a box's loop does nothing, and an
  // ended box returns only once the loops above it have: the main loop is
  // left from a turn of its own.
  wxEventLoopBase* mainLoop = m_App.GetMainLoop();
  if (mainLoop && mainLoop->IsRunning())
  {
    if (m_QuitTimer)
      m_QuitTimer->Stop();
    m_App.ExitMainLoop();
    return;
  }
  if (!m_QuitTimer)
  {
    m_QuitTimer = std::make_unique<wxTimer>();
    m_QuitTimer->Bind(wxEVT_TIMER, [this](wxTimerEvent&) { FinishQuit(); });
  }
  if (!m_QuitTimer->IsRunning())
    m_QuitTimer->Start(c_QuitRetryMs);
}

CBackupCalendarFiles CProgramHost::CalendarFiles(const CCalendarManager* store)
{
  CBackupCalendarFiles files;
  if (!store)
    return files;
  for (const auto& entry : store->m_Handlers)
  {
    const wxString file = entry.second ? entry.second->GetBackupFile() : wxString();
    if (!file.empty())
      files.emplace_back(entry.first, file);
  }
  return files;
}

void CProgramHost::Redraw(eRedraw kind)
{
  switch (kind)
  {
    case eRedraw::MonthWindows: m_App.RedrawAll(false, true); break;
    case eRedraw::All: m_App.RedrawAll(false, false); break;
    case eRedraw::AllRenewed: m_App.RedrawAll(true, false); break;
    case eRedraw::Queued: m_App.RequestRedraw(); break;
    case eRedraw::TimePassed: m_App.RequestTimePassedRedraw(); break;
  }
}

void CProgramHost::RedrawOne(CWindowContainer* window, bool full, wxPoint& cascade)
{
  m_App.RedrawOne(window, full, cascade);
}

wxDateTime CProgramHost::GetDisplayMonth()
{
  return m_App.m_DisplayMonth;
}

void CProgramHost::SetDisplayMonth(const wxDateTime& date)
{
  wxDateTime& month = m_App.m_DisplayMonth;
  month = date;
  CUtil::ResetTime(month);
  month.SetDay(1);
}

void CProgramHost::ExecuteAction(Action* action)
{
  // A request handled by a modal loop of the first refresh may come before
  // there is a script state.
  if (!action || !m_App.m_Session)
    return;
  lua_State* state = m_App.m_Session->ScriptState();
  lua_getglobal(state, action->name.utf8_str());
  for (const wxString& argument : action->runtimeArguments)
    lua_pushstring(state, argument.utf8_str());
  CLuaCall::Protected(state, static_cast<int>(action->runtimeArguments.size()), 0, L"CProgramHost::ExecuteAction()",
                      wxString::Format(L"Running function \"%s\" failed", action->name));
}

bool CProgramHost::QueueAction(Action* action)
{
  if (!m_App.m_ControlWindow)
    return false;
  wxCommandEvent event(wxEVT_CUSTOM_EVENT, CUSTOM_EVENT_EXECUTE_ACTION);
  event.SetClientData(action);
  m_App.m_ControlWindow->GetEventHandler()->AddPendingEvent(event);
  return true;
}

bool CProgramHost::OpenEventEditor(CalendarComponent* component, const wxDateTime* date, bool dateOnly,
                                   const wxString& windowKey, const wxDateTime& end)
{
  auto* editor = new CDialogEvent(*m_App.m_Program, component, date, dateOnly, windowKey);
  if (end.IsValid())
    editor->SetEnd(end);
  editor->Show(true);
  editor->Raise();
  return true;
}

bool CProgramHost::OpenTodoEditor(CalendarComponent* component, eTodoListSorting sorting, const wxVariant* value,
                                  const wxString& windowKey, const wxString& parentUid)
{
  auto* editor = new CDialogTodo(*m_App.m_Program, component, sorting, value, windowKey, parentUid);
  editor->Show(true);
  editor->Raise();
  return true;
}

void CProgramHost::RefreshSettings()
{
  m_App.RefreshSettings();
}

void CProgramHost::ReloadSettings()
{
  m_App.ReloadConfig();
}

wxHtmlHelpController* CProgramHost::GetHelpController()
{
  CConfig* settings = m_App.m_Config.get();
  wxString language = settings ? settings->m_SkinLanguage.m_Value : wxString();
  if (language.empty() && settings)
    language = wxLocale::GetLanguageName(settings->GetLanguage());
  if (language != m_HelpLanguage)
  {
    if (m_HelpController)
    {
      m_HelpController->Quit();
      m_HelpController.reset();
    }
    m_HelpLanguage = language;
  }
  if (!m_HelpController)
  {
    m_HelpController = std::make_unique<CHelpController>(wxHF_DEFAULT_STYLE, nullptr);
    wxFileName book(CUtil::GetExecutablePath());
    book.SetFullName(wxString::Format(L"plumetra2-%s.htb", language));
    if (!book.FileExists())
      book.SetFullName(L"plumetra2.htb");
    m_HelpController->AddBook(book, false);
  }
  return m_HelpController.get();
}

void CProgramHost::CloseHelp()
{
  if (m_HelpController && m_HelpController->GetFrame() && m_HelpController->GetFrame()->IsShown())
    m_HelpController->GetFrame()->Close(false);
}

void CProgramHost::EndHelp()
{
  if (m_HelpController)
  {
    m_HelpController->Quit();
    m_HelpController.reset();
  }
}

void CProgramHost::ShowHelp(const wxString& page, wxTopLevelWindow* over)
{
  wxHtmlHelpController* help = GetHelpController();
  if (!help)
    return;
  help->DisplaySection(page);
  if (wxFrame* frame = help->GetFrame())
    window_place::KeepAbove(*frame, over);
}

wxString CProgramHost::Title()
{
  return wxString(L"Plumetra ") + (CUtil::Is64Bit() ? L"64-Bit " : L"") + CUtil::GetVersionNumber();
}

wxString CProgramHost::GetApplicationTitle()
{
  return Title();
}

CWindowArray CProgramHost::FindWindows(const wxString& key)
{
  CWindowArray found;
  if (!m_App.m_Session)
    return found;
  const SkinData* skins = &m_App.m_Session->Skins();
  wxString skinPart;
  wxString windowPart = key;
  const int separator = key.Find(L"::");
  if (separator != wxNOT_FOUND && static_cast<size_t>(separator) + 2 < key.length())
  {
    skinPart = key.Left(separator);
    windowPart = key.Mid(separator + 2);
  }
  wxString baseName;
  int index = 0;
  CUtil::SplitWindowID(windowPart, baseName, &index);
  if (baseName == L"Today" && skins->todayWindow)
  {
    found.Add(skins->todayWindow.get());
    return found;
  }
  for (const std::unique_ptr<CWindowContainer>& window : skins->windows)
  {
    if (!window)
      continue;
    if (!skinPart.empty() && skinPart.CmpNoCase(window->GetSkinName()) != 0)
      continue;
    const bool matches =
        index > 0 ? window->m_Name.CmpNoCase(windowPart) == 0 : CUtil::CompareWindowID(window->m_Name, baseName) == 0;
    if (matches)
      found.Add(window.get());
  }
  return found;
}

wxString CProgramHost::GetSettingsFile()
{
  return m_App.m_ConfigFile;
}

CBackupCalendarFiles CProgramHost::GetBackupCalendarFiles()
{
  return CalendarFiles(m_App.m_CalendarManager.get());
}

CSkinSession* CProgramHost::Session()
{
  return m_App.m_Session.get();
}

wxWindow* CProgramHost::GetCommandWindow()
{
  return m_App.m_ControlWindow;
}

void CProgramHost::CatchUpWithStore(CWindowContainer& input)
{
  m_App.CatchUpWithStore(&input);
}

bool CProgramHost::IsRedrawingAll()
{
  return m_App.m_Redrawing || m_App.m_PassesInSlices > 0;
}

void CProgramHost::RunCommand(wxCommandEvent& event)
{
  if (m_App.m_ControlWindow)
    m_App.m_ControlWindow->OnCommand(event);
}

wxMenu* CProgramHost::CreateContextMenu(CWindowContainer* window, const wxPoint& point)
{
  return m_App.m_ControlWindow ? m_App.m_ControlWindow->CreateMenu(window, point) : nullptr;
}

void CProgramHost::DeleteContextMenu(wxMenu* menu)
{
  if (m_App.m_ControlWindow)
    m_App.m_ControlWindow->DeleteMenu(menu);
  else
    CWindowHost::DeleteContextMenu(menu);
}

CMenuContext* CProgramHost::GetMenuContext()
{
  return m_App.m_ControlWindow;
}

void CProgramHost::RunRead(std::unique_ptr<CCalendarRead> read, std::function<void(bool allWritten)> done)
{
  m_App.RunRead(std::move(read), std::move(done));
}

CTrayIcon* CProgramHost::GetTrayIcon()
{
  return m_App.m_TrayIcon.get();
}

void CProgramHost::OrganizeBackups(int keep)
{
  // Never a backup of half-restored files.
  FinishFileWork();
  WaitForBackup();
  // The changes waiting for the next tick are asked to be saved now; the
  // worker waits for the saves before it reads the files, so the archive
  // holds the last change without the windows waiting for a disk. The
  // store outlives the worker: the end waits for the backup first.
  CCalendarManager* store = m_App.m_CalendarManager.get();
  if (store)
  {
    bool allWritten = true;
    store->FlushComponents(allWritten);
  }
  // Everything else the worker reads is copied here: the settings and the
  // calendars' handlers stay the GUI thread's.
  m_Backup = std::async(std::launch::async, [folder = wxString(m_App.GetPath(PATH_BACKUP).wc_str()), keep,
                                             settings = wxString(m_App.m_ConfigFile.wc_str()),
                                             files = CalendarFiles(store), store] {
    if (store)
      store->SettleWrites(nullptr);
    CBackupHelper::OrganizeBackups(folder, keep, settings, files);
  });
}

void CProgramHost::WaitForBackup()
{
  if (m_Backup.valid())
    m_Backup.get();
}

void CProgramHost::RunFileWork(std::function<void()> work, std::function<void()> then)
{
  FinishFileWork();
  // A backup reads the files this work writes.
  WaitForBackup();
  m_FileWorkThen = std::move(then);
  // On the store's writer, in turn with the saves: a save running beside
  // the work would put back the text it read before the work replaced it.
  auto finished = std::make_shared<std::promise<void>>();
  m_FileWork = finished->get_future();
  m_App.m_CalendarManager->RunBesideSaves([this, finished, work = std::move(work)] {
    try
    {
      work();
      finished->set_value();
    }
    catch (...)
    {
      finished->set_exception(std::current_exception());
    }
    wxTheApp->CallAfter([this] {
      if (CWindowHost::Exists(this))
        FinishFileWork();
    });
  });
}

void CProgramHost::FinishFileWork()
{
  if (!m_FileWork.valid())
    return;
  m_FileWork.get();
  std::function<void()> then = std::move(m_FileWorkThen);
  m_FileWorkThen = nullptr;
  if (then)
    then();
}

void CProgramHost::SetStartTime(long long seconds)
{
  m_App.m_StartTime = seconds;
}

bool CProgramHost::IsLoadingCalendars()
{
  // Calendars read at once are in before the start's windows are drawn.
  return !m_App.m_Initialized || m_App.IsLoadingCalendars();
}

CControlWindow* CApplicationScriptHost::GetControlWindow()
{
  return m_App.m_ControlWindow;
}
