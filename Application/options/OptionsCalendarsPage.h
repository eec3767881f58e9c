// COptionsCalendarsPage: the options dialog's Calendars page, the list of
// configured calendars and the grid of the selected one's settings. Edits
// stay in the page's rows until the dialog's OK writes them. A handler the
// page made (a duplicate, or one the new-calendar wizard made) is owned here
// beside its row until the row or the page goes; every other handler is the
// calendar store's. Made and owned by CDialogOptions, whose frame holds the
// page's "Reset offline copy" and "Authenticate" buttons. GUI thread only.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <wx/arrstr.h>
#include <wx/string.h>

#include "config/ConfigTypes.h"
#include "util/Collections.h"

class wxBitmapButton;
class wxCommandEvent;
class wxListBox;
class wxPropertyGrid;
class wxPropertyGridEvent;
class wxWindow;
class CCalendarHandler;
class CDialogOptions;
class CWizardCalendar;
struct OptionsContext;

class COptionsCalendarsPage
{
 public:
  // `dialog` and `context` outlive the page.
  COptionsCalendarsPage(CDialogOptions& dialog, const OptionsContext& context);
  ~COptionsCalendarsPage();
  COptionsCalendarsPage(const COptionsCalendarsPage&) = delete;
  COptionsCalendarsPage& operator=(const COptionsCalendarsPage&) = delete;

  // Builds the page under the dialog from "CalendarsPanel", with a row for
  // every configured calendar the store has a handler for.
  wxWindow* Create();

  // Rebuilds the grid, the buttons' states and the frame's 128/129 for the
  // selected calendar; a single calendar is selected first.
  void UpdateControls();
  // The item for a handler the new-calendar wizard made and named (its id
  // is the name): the page owns it from now on, selects it and rebuilds.
  void AddFromWizard(std::unique_ptr<CCalendarHandler> handler);
  // OK: the calendar list into the settings and each row's values into
  // its handler, then the offline copies asked to be reset.
  void Save();
  // Drops the rows and the handlers the page made; once is enough, a
  // second call finds nothing.
  void Release();

  // The new-calendar wizard while Add runs it modally, else null.
  CWizardCalendar* RunningWizard() const { return m_Wizard; }
  // Ends a running wizard; Add destroys the dialog once the wizard's loop
  // has returned. False when no wizard runs.
  bool AbortWizard();
  // Set once the dialog was told to go while the wizard ran.
  bool IsGoing() const { return m_DestroyAfterWizard; }

  const CCalendarArray& Rows() const { return m_Calendars; }
  wxListBox* List() const { return m_CalendarList; }
  wxPropertyGrid* Grid() const { return m_CalendarsGrid; }
  wxBitmapButton* UpButton() const { return m_CalendarUp; }
  wxBitmapButton* DownButton() const { return m_CalendarDown; }
  // The categories the visual category row offers: translated name ->
  // stored name.
  void SetCategories(const CStringMap& categories) { m_AllCategories = categories; }

  // Asks for a calendar's name; tests answer in place of the toolkit's
  // prompt. Empty: the user cancelled.
  static std::function<wxString(wxWindow* parent, const wxString& proposed)> c_NamePrompt;

  // ---- Event handlers ----
  void OnAdd(wxCommandEvent& event);
  void OnRemove(wxCommandEvent& event);
  void OnDuplicate(wxCommandEvent& event);
  void OnUp(wxCommandEvent& event);
  void OnDown(wxCommandEvent& event);
  void OnResetOffline(wxCommandEvent& event);
  void OnAuthenticate(wxCommandEvent& event);
  // A changed row is written into the selected calendar's item or rows.
  void OnChangeProperty(wxPropertyGridEvent& event);

 private:
  void OnSelect(wxCommandEvent& event);
  // The selected row, or -1.
  int Selection() const;
  // Up (-1) or down (1) one place, list and array alike; then rebuilds.
  void Move(int step);
  // Adds the row, owning the handler it points at.
  void AddMade(CalendarItem item, std::unique_ptr<CCalendarHandler> handler);
  // For each calendar in m_OfflineResets: stops its worker, deletes its
  // offline copy and, when it is on, starts a worker that reads it afresh.
  void ResetOfflineCopies();

  CDialogOptions& m_Dialog;
  const OptionsContext& m_Context;
  CCalendarArray m_Calendars;  // the page's list, in its order
  // The handlers of the rows the page made (m_OwnsHandler set).
  std::vector<std::unique_ptr<CCalendarHandler>> m_Made;
  // Calendars whose offline copy "Reset offline copy" asked to reset: done
  // at OK, forgotten at Cancel.
  wxArrayString m_OfflineResets;
  CStringMap m_AllCategories;                 // translated name -> stored name
  wxPropertyGrid* m_CalendarsGrid = nullptr;  // id 115
  wxListBox* m_CalendarList = nullptr;        // id 1201
  wxBitmapButton* m_CalendarUp = nullptr;     // id 1206
  wxBitmapButton* m_CalendarDown = nullptr;   // id 1207
  CWizardCalendar* m_Wizard = nullptr;
  bool m_DestroyAfterWizard = false;
};
