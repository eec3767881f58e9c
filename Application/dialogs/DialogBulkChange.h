// CDialogBulkChange: the modal dialog that changes chosen fields of a set of
// events or tasks at once; on OK it queues the changed copies with the
// calendar manager (mode 1) and the caller flushes. GUI thread only.
#pragma once

#include <wx/datetime.h>
#include <wx/dialog.h>

#include "dialogs/DialogComponent.h"
#include "util/IcalHandles.h"
#include "model/ModelTypes.h"

class wxChoice;

class CDialogBulkChange : public wxDialog
{
 public:
  // events: the components are events, else tasks. The array is copied.
  CDialogBulkChange(wxWindow* parent, CComponentArray components, bool events);
  ~CDialogBulkChange() override;

  void FindAllControls();
  void FillControlLists();
  void UpdateControls();
  void UpdateEnabledStates();
  void SetControlVisibility(bool events);
  void DisableUnsupportedFields(bool events);
  // True when every target calendar has the bit; true for none.
  bool HasHandlerFlag(int bit, bool tasks);
  unsigned int GetMaxAlarmCount();
  bool IsGoogleCalendar();
  void RemoveAllAlarms();
  void RefreshScrollView();
  wxString GetSelectedCategories();
  wxDateTime GetAbsoluteTime(wxDatePickerCtrl* date, wxComboBox* time);
  icaltimetype GetRelativeTime(icaltimetype time, wxSpinCtrl* amount, wxChoice* unit);
  // True when result is a new component of the other kind, false when it
  // is a clone of the source; the caller owns the result.
  bool CreateNewComponent(icalcomponent* source, icalcomponent** result);
  void ApplySelectedFields();
  void ApplySelectedFields(icalcomponent* component, icaltimezone* zone);
  // Ends the modal run with 5100.
  void OnOK(wxCommandEvent& event);
  void OnClose(wxCloseEvent& event);

  CComponentArray m_Components;  // not owned
  bool m_Events = true;
  CAlarmControlArray m_Alarms;  // owned records
};
