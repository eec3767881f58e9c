// CDialogEvent: the editor window of one event (VEVENT): the all-day and
// busy boxes, the event's own time zone, start and end maintenance, the
// birthday question and the event's save commands, on the shared editor
// base. The creator shows it; it lives on by itself. GUI thread only.
#pragma once

#include <wx/datetime.h>

#include "dialogs/DialogComponent.h"

class CDialogEvent : public CDialogComponent
{
 public:
  // An existing event (date: the clicked occurrence, or null), or a new event
  // on the date (invalid: now); noTimeOfDay: the date carries no time of day.
  CDialogEvent(const ViewContext& context, CalendarComponent* component, const wxDateTime* date,
               bool noTimeOfDay, const wxString& windowKey);
  ~CDialogEvent() override;

  void OnSave(wxCommandEvent& event) override;
  void InitializeControls() override;
  void UpdateControls() override;
  icalcomponent* CreateComponent(int kind, icaltimezone* zone) override;
  void SetFromTemplate(ComponentTemplate* preset) override;
  ComponentTemplate* CreateTemplate(const wxString& name) override;

  void InitializeFromEvent(CalendarComponent* component, const wxDateTime* date);
  void InitializeFromDate(const wxDateTime& date, bool noTimeOfDay);
  void SetTimeControls(const wxDateTime& start, const wxDateTime& end);
  // For a new event whose first category names a birthday or anniversary
  // and that does not repeat: offers a yearly repeat.
  void AskForYearlyRepeat(icalcomponent* component);

  wxCheckBox* m_checkBoxBusy = nullptr;  // 1058
  bool m_NewEvent = false;               // opened for a new event from a date

  static int c_Instances;  // event editors that exist
};
