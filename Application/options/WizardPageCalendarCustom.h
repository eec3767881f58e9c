// CWizardPageCalendarCustom: page 2 of the new-calendar wizard. Makes the
// handler of the kind chosen on page 1 under the provisional id "Dummy",
// shows a control for each of its rows marked for the wizard, checks what is
// typed when the user moves on and gives the rows to the handler. A kind
// that names an action (listing an account's calendars) runs it on a
// CActionThread, with a throbber, and then shows the rows the action filled.
// The page owns its handler until the wizard's caller takes it. GUI thread;
// only RunSettingsAction runs on the action thread.
#pragma once

#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <wx/dynarray.h>
#include <wx/string.h>
#include <wx/wizard.h>

class wxButton;
class wxFlexGridSizer;
class wxGenericAnimationCtrl;
class wxStaticText;
class CCalendarHandler;
class CConfig;
class CPluginManager;
struct CalendarHandlerSetting;

// Runs one handler's settings action and posts CUSTOM_EVENT_WIZARD_ACTION_DONE
// to the page unless cancelled. A cancel never interrupts the action; it
// only keeps the event from being posted. The handler must outlive the
// thread, which is joined at the latest by the destructor. Made, joined and
// read on the GUI thread; the results are read only after the join.
class CActionThread
{
 public:
  CActionThread(wxEvtHandler* page, CCalendarHandler* handler);
  ~CActionThread();
  CActionThread(const CActionThread&) = delete;
  CActionThread& operator=(const CActionThread&) = delete;

  // False when the thread could not be started.
  bool Run();
  void Cancel();
  bool IsCancelled() const;
  // Waits until the action has returned.
  void Join();

  // Valid after Join().
  const wxArrayInt& GetRows() const { return m_Rows; }
  const wxString& GetMessage() const { return m_Message; }

 private:
  void Entry();

  wxEvtHandler* m_Page;
  CCalendarHandler* m_Handler;
  mutable std::mutex m_Mutex;
  bool m_Cancelled = false;  // guarded by m_Mutex
  wxArrayInt m_Rows;
  wxString m_Message;
  std::thread m_Thread;
};

class CWizardPageCalendarCustom : public wxWizardPageSimple
{
 public:
  enum
  {
    ID_ACTION = 124,
    ID_BROWSE = 5999
  };

  // `kinds` makes the handlers; `settings` keeps the file dialog's folder.
  CWizardPageCalendarCustom(wxWizard* parent, CPluginManager& kinds, CConfig& settings);
  // Cancels a running action and waits for it before the handler can go.
  ~CWizardPageCalendarCustom() override;

  // Null until built, or when the kind's handler could not be made.
  CCalendarHandler* GetHandler() const { return m_Handler.get(); }
  // The handler for the wizard's caller, after any action has ended.
  std::unique_ptr<CCalendarHandler> TakeHandler();
  // Cancels a running action, waits for it, and empties the page: the
  // handler is deleted. For a wizard that must end at once.
  void Discard();
  bool IsActionRunning() const { return m_Action != nullptr; }

  // Reads and checks every shown row; true when the rows went to the
  // handler. `skipCalendarQuestion` skips asking whether going on without
  // running the action is meant.
  bool ValidateAndSetSettings(bool skipCalendarQuestion);

  // The shown controls in creation order, each with the row it edits.
  struct Field
  {
    CalendarHandlerSetting* row;
    wxWindow* control;  // a text box or a combo box
  };
  const std::vector<Field>& GetFields() const { return m_Fields; }
  wxButton* GetActionButton() const { return m_ActionButton; }
  wxGenericAnimationCtrl* GetAnimation() const { return m_Animation; }
  wxStaticText* GetMessageText() const { return m_Message; }

  void OnWizardPageChanged(wxWizardEvent& event);
  void OnWizardPageChanging(wxWizardEvent& event);
  void OnBrowse(wxCommandEvent& event);
  void OnComboSelect(wxCommandEvent& event);
  void OnActionButtonClicked(wxCommandEvent& event);
  void OnThreadQuit(wxCommandEvent& event);

 private:
  void Build(const wxString& kind);
  void Clear();
  void CreateControl(wxFlexGridSizer* grid, CalendarHandlerSetting* row);
  void AddActionRows(wxFlexGridSizer* grid);
  // Back, Next and Cancel of the wizard follow whether an action runs.
  void EnableWizardButtons(bool enable);
  void StopAction();
  void EndAction();
  // Lays the page out over the wizard's whole page area, and grows the
  // wizard when the page's content outgrew it.
  void FitToWizard();

  CPluginManager& m_Kinds;
  CConfig& m_Settings;
  std::unique_ptr<CCalendarHandler> m_Handler;
  CalendarHandlerSetting** m_Rows = nullptr;  // the handler's
  std::vector<Field> m_Fields;
  wxFlexGridSizer* m_Grid = nullptr;
  wxButton* m_ActionButton = nullptr;
  wxGenericAnimationCtrl* m_Animation = nullptr;
  wxStaticText* m_Message = nullptr;
  // Declared after the handler: it goes first, though the destructor joins
  // it explicitly anyway.
  std::unique_ptr<CActionThread> m_Action;
};
