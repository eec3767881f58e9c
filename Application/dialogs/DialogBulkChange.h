// CDialogBulkChange: the modal dialog that changes chosen fields of a set of
// events or tasks at once; on OK it queues the changed copies with the
// calendar manager (mode 1) and the caller flushes. GUI thread only.
#pragma once

#include <wx/datetime.h>
#include <wx/dialog.h>
#include <wx/image.h>

#include "dialogs/DialogComponent.h"
#include "util/IcalHandles.h"
#include "model/BulkChange.h"
#include "model/ModelTypes.h"

class wxChoice;
class wxPanel;
class wxRadioButton;
class wxScrolledWindow;

class CDialogBulkChange : public wxDialog
{
 public:
  // Rows of the scrolled window, in order: a check box and a panel each.
  enum
  {
    ROW_TYPE,
    ROW_SUMMARY,
    ROW_LOCATION,
    ROW_URL,
    ROW_CLASS,
    ROW_TIME_TYPE,
    ROW_START,
    ROW_END,
    ROW_SHOW_IN_CALENDAR,
    ROW_PRIORITY,
    ROW_STATUS,
    ROW_FREE_BUSY,
    ROW_DESCRIPTION,
    ROW_ALARMS,
    ROW_CATEGORIES,
    ROW_RECURRENCE,
    ROW_COUNT
  };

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
  // What the ticked rows ask, alarms aside.
  BulkChange CollectChange();
  BulkChange::TimeChange CollectTime(wxRadioButton* absolute, wxRadioButton* relative, wxRadioButton* remove,
                                     wxDatePickerCtrl* date, wxComboBox* time, wxSpinCtrl* amount, wxChoice* unit);
  // Ends the modal run with 5100.
  void OnOK(wxCommandEvent& event);
  void OnClose(wxCloseEvent& event);
  void OnTypeChoiseSelected(wxCommandEvent& event);
  void OnUpdateControls(wxCommandEvent& event);
  void OnCheckboxClicked(wxCommandEvent& event);
  void OnSelectCategories(wxCommandEvent& event);
  void OnAddAlarm(wxCommandEvent& event);
  void OnRemoveAlarm(wxCommandEvent& event);
  void OnAlarmSound(wxCommandEvent& event);

  // Whether the row's field is written: its check box shown, enabled and
  // ticked (the kind row only needs the tick).
  bool TakesPart(int row);
  // The chosen kind is task.
  bool TasksChosen();
  // The calendars the changed copy of `record` may be written to.
  CHandlerArray WritableTargets(CalendarComponent* record);

  CComponentArray m_Components;  // not owned
  bool m_Events = true;
  CAlarmControlArray m_Alarms;  // owned records
  CHandlerArray m_Handlers;     // not owned; each calendar of the selection once
  CStringMap m_Categories;      // translated name to stored name
  wxImage m_ImageAddAlarm;
  wxImage m_ImageAddAlarmFaded;
  wxImage m_ImageSpeaker;
  wxImage m_ImageSpeakerFaded;
  wxImage m_ImageRemove;

  wxCheckBox* m_CheckBoxes[ROW_COUNT] = {};
  wxPanel* m_Panels[ROW_COUNT] = {};
  wxScrolledWindow* m_scrolledWindow = nullptr;
  wxSizer* m_ScrollSizer = nullptr;
  wxChoice* m_choiceType = nullptr;
  wxTextCtrl* m_textCtrlSummary = nullptr;
  wxTextCtrl* m_textCtrlLocation = nullptr;
  wxTextCtrl* m_textCtrlUrl = nullptr;
  wxChoice* m_choiceClass = nullptr;
  wxChoice* m_choiceTimeType = nullptr;
  wxRadioButton* m_radioStartAbsolute = nullptr;
  wxRadioButton* m_radioStartRelative = nullptr;
  wxRadioButton* m_radioStartRemove = nullptr;
  wxDatePickerCtrl* m_datePickerStart = nullptr;
  wxComboBox* m_comboBoxStartTimeHours = nullptr;
  wxSpinCtrl* m_spinCtrlStart = nullptr;
  wxChoice* m_choiceStart = nullptr;
  wxRadioButton* m_radioEndAbsolute = nullptr;
  wxRadioButton* m_radioEndRelative = nullptr;
  wxRadioButton* m_radioEndRemove = nullptr;
  wxDatePickerCtrl* m_datePickerEnd = nullptr;
  wxComboBox* m_comboBoxEndTimeHours = nullptr;
  wxSpinCtrl* m_spinCtrlEnd = nullptr;
  wxChoice* m_choiceEnd = nullptr;
  wxCheckBox* m_checkBoxShowInCalendar = nullptr;
  wxChoice* m_choicePriority = nullptr;
  wxChoice* m_choiceStatus = nullptr;
  wxStaticText* m_labelProgress = nullptr;
  wxComboBox* m_comboBoxProgress = nullptr;
  wxChoice* m_choiceFreeBusy = nullptr;
  wxTextCtrl* m_textCtrlDescription = nullptr;
  wxBitmapButton* m_buttonAddAlarm = nullptr;
  wxBitmapComboBox* m_comboBoxCategories = nullptr;
  wxTextCtrl* m_textCtrlCategories = nullptr;
  wxButton* m_buttonSelectCategories = nullptr;
  wxCheckBox* m_checkBoxRepeatEvery = nullptr;
  wxSpinCtrl* m_spinCtrlInterval = nullptr;
  wxChoice* m_choiceRecurrence = nullptr;
  wxRadioButton* m_radioButtonForever = nullptr;
  wxRadioButton* m_radioButtonNumber = nullptr;
  wxSpinCtrl* m_spinCtrlNumber = nullptr;
  wxRadioButton* m_radioButtonUntil = nullptr;
  wxDatePickerCtrl* m_datePickerUntil = nullptr;
};
