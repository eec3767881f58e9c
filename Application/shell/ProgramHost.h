// CProgramHost: the one implementation of the program's actions
// (CProgramActions) over the application object, and with them what the skin
// windows (CWindowHost) and the control window (CControlHost) ask of the
// application besides. CPlumetra owns one for its whole run and hands it
// out as the program context's `windows` and as the control window's host.
// CApplicationScriptHost: what the script functions reach besides the
// program context; made with that context and gone before it. GUI thread
// only, except SetStartTime's store, which worker threads read.
#pragma once

#include <atomic>
#include <functional>
#include <future>
#include <memory>

#include <wx/timer.h>

#include "control/ControlHost.h"
#include "script/ScriptHost.h"
#include "windows/WindowHost.h"

class CPlumetra;
class wxHtmlHelpController;
class CCalendarManager;

class CProgramHost final : public CWindowHost, public CControlHost
{
 public:
  explicit CProgramHost(CPlumetra& app);
  ~CProgramHost() override;

  // The program's actions.
  void Redraw(eRedraw kind) override;
  void RedrawOne(CWindowContainer* window, bool full, wxPoint& cascade) override;
  using CProgramActions::RedrawOne;
  wxDateTime GetDisplayMonth() override;
  void SetDisplayMonth(const wxDateTime& date) override;
  void ExecuteAction(Action* action) override;
  bool QueueAction(Action* action) override;
  bool OpenEventEditor(CalendarComponent* component, const wxDateTime* date, bool dateOnly,
                       const wxString& windowKey, const wxDateTime& end) override;
  bool OpenTodoEditor(CalendarComponent* component, eTodoListSorting sorting, const wxVariant* value,
                      const wxString& windowKey, const wxString& parentUid) override;
  void RefreshSettings() override;
  void ReloadSettings() override;
  void ShowHelp(const wxString& page, wxTopLevelWindow* over) override;
  void Quit() override;
  wxString GetApplicationTitle() override;
  CWindowArray FindWindows(const wxString& key) override;
  wxString GetSettingsFile() override;
  CBackupCalendarFiles GetBackupCalendarFiles() override;
  // The end (CPlumetra::ReleaseAll), a refresh and a backup hold for the
  // work with FinishFileWork.
  void RunFileWork(std::function<void()> work, std::function<void()> then) override;

  // What the windows and the control window reach besides.
  CSkinSession* Session() override;
  wxWindow* GetCommandWindow() override;
  void CatchUpWithStore(CWindowContainer& input) override;
  bool IsRedrawingAll() override;
  void RunCommand(wxCommandEvent& event) override;
  wxMenu* CreateContextMenu(CWindowContainer* window, const wxPoint& point) override;
  void DeleteContextMenu(wxMenu* menu) override;
  CMenuContext* GetMenuContext() override;
  void RunRead(std::unique_ptr<CCalendarRead> read, std::function<void(bool allWritten)> done) override;
  CTrayIcon* GetTrayIcon() override;
  void OrganizeBackups(int keep) override;
  void SetStartTime(long long seconds) override;
  bool IsLoadingCalendars() override;

  // The files of the store's calendars that keep one; none without a store.
  static CBackupCalendarFiles CalendarFiles(const CCalendarManager* store);
  // "Plumetra ", "64-Bit " on a 64-bit build, and the version.
  static wxString Title();
  // OrganizeBackups removes the oldest archives beyond `keep` and zips the
  // settings and calendars into a new one, on a worker: with a large
  // calendar the zip takes long enough to be felt in the windows. The
  // worker first waits for the calendars' saves, those of the changes that
  // waited for the next tick included. A backup still running is waited
  // for first, so two never write the folder at once. WaitForBackup
  // returns once no backup runs; every end of the program calls it.
  void WaitForBackup();
  // Waits for the file work running, if any, and runs what follows it now
  // (once: its own turn of the event loop then finds nothing left).
  void FinishFileWork();
  // The help book ShowHelp opens: made on first use with the book in the
  // current language (else the language-neutral one); remade when the
  // language changes. CloseHelp closes its window; EndHelp ends it.
  wxHtmlHelpController* GetHelpController();
  void CloseHelp();
  void EndHelp();
  // Public for the tests of the help's language.
  std::unique_ptr<wxHtmlHelpController> m_HelpController;
  wxString m_HelpLanguage;

  // Quit (the platform's quit request, SIGTERM or SIGINT, and the Quit
  // command) ends the open modal boxes and leaves the main event loop once
  // they have returned, so that the normal shutdown runs. No box opens from
  // then on: the boxes are watched from WatchModalBoxes on, once per run.
  bool IsQuitting() const { return m_QuitRequested; }
  void WatchModalBoxes();
  // A quit waiting for the boxes to return stops looking again.
  void StopQuitRetries() { m_QuitTimer.reset(); }

 private:
  // Ends the innermost box and leaves the main loop once it is the running
  // one, else looks again shortly.
  void FinishQuit();

  CPlumetra& m_App;
  std::atomic<bool> m_QuitRequested{false};
  // Turns while a quit waits for modal loops to return.
  std::unique_ptr<wxTimer> m_QuitTimer;
  std::future<void> m_Backup;
  std::future<void> m_FileWork;
  std::function<void()> m_FileWorkThen;  // until FinishFileWork ran it
};

class CApplicationScriptHost final : public CScriptHost
{
 public:
  CApplicationScriptHost(CPlumetra& app, const ProgramContext& program) : CScriptHost(program), m_App(app) {}

  CControlWindow* GetControlWindow() override;

 private:
  CPlumetra& m_App;
};
