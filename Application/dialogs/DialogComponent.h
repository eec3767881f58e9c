// CDialogComponent: the common base of the event editor and the task
// editor: one non-modal frame editing one event or task (or creating one),
// with the shared fields, target calendars and categories, recurrence,
// alarm rows, templates, info lines, the wait for the calendars' write
// reports, closing, deleting and printing. Any number may be open; each
// registers with the control window and destroys itself when closed. GUI
// thread only.
#pragma once

#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include <wx/bitmap.h>
#include <wx/dateevt.h>
#include <wx/datetime.h>
#include <wx/dynarray.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/string.h>
#include <wx/timer.h>

#include "util/IcalHandles.h"
#include "util/Collections.h"
#include "dialogs/DialogComponentStores.h"

class wxBitmapButton;
class wxBitmapComboBox;
class wxButton;
class wxCheckBox;
class wxComboBox;
class wxDatePickerCtrl;
class wxListBox;
class wxRadioButton;
class wxSizerItem;
class wxSpinCtrl;
class wxStaticText;
class wxTextCtrl;
class wxWindow;
class CalendarComponent;
class CItemCalendar;
class CDialogComponent;
struct ComponentTemplate;
struct RecurrenceForm;
struct icalrecurrencetype;

// Method of an alarm row.
enum eAlarmType
{
  ALARM_TYPE_ALERT = 0,
  ALARM_TYPE_EMAIL = 1,
  ALARM_TYPE_SMS = 2
};

// Choice of the alarm sound chooser.
enum eAlarmChoice
{
  ALARM_CHOICE_DEFAULT = 0,
  ALARM_CHOICE_CUSTOM = 1,
  ALARM_CHOICE_NONE = 2
};

// One alarm row; the controls belong to the row's parent window.
struct AlarmControl
{
  wxStaticText* m_Label = nullptr;
  wxSpinCtrl* m_Value = nullptr;             // id 1009: number of units
  wxComboBox* m_Unit = nullptr;              // id 1010: 0 minutes, 1 hours, 2 days
  wxBitmapButton* m_SoundButton = nullptr;   // id 1011
  wxBitmapButton* m_RemoveButton = nullptr;  // id 1065
  wxString m_Sound;                          // "" = the default sound
  bool m_NoSound = false;
  // The user chose m_Sound in the sound dialog, or it came from an alarm
  // this editor wrote: a program then runs (CAlarmProgram). Templates and
  // other programs' alarms leave it false.
  bool m_ChosenHere = false;
  wxComboBox* m_Method = nullptr;  // id 1008: an eAlarmType
};

WX_DEFINE_ARRAY_PTR(AlarmControl*, CAlarmControlArray);
// The open editors, in order of construction; the control window holds one.
WX_DEFINE_ARRAY_PTR(CDialogComponent*, CDialogComponentArray);
// Category name -> sample image.
using CBitmapMap = std::unordered_map<wxString, wxBitmap, wxStringHash, wxStringEqual>;

class CDialogComponent : public wxFrame
{
 public:
  CDialogStores m_Stores;  // what the editor was opened with

  // Window names; the application closes every open editor by them.
  static constexpr const wchar_t* c_EventDialogName = L"EventDialog";
  static constexpr const wchar_t* c_TodoDialogName = L"TodoDialog";

  // Bits of m_Changes.
  enum
  {
    CHANGED_FIELD = 0x01,
    CHANGED_ALARMS = 0x02,
    CHANGED_CALENDAR = 0x04,
    CHANGED_END = 0x08,
    CHANGED_TIME = 0x10,
    // The recurrence controls: until then the stored RRULE and EXDATEs are
    // written back as they were.
    CHANGED_RECURRENCE = 0x20
  };

  // Closes every open editor at once, without the save question (full
  // refresh, exit). An editor inside one of its own modal boxes has the box
  // ended and goes only after the box has returned, never under it.
  static void CloseAllEditors();

  // Registers the editor with the control window; the subclass loads the
  // frame. windowKey: skin "::" window of the window it was opened from, or "".
  CDialogComponent(const ViewContext& context, const wxString& windowKey);
  // Unregisters the editor and frees the alarm rows and exception dates.
  ~CDialogComponent() override;
  // Unregisters the editor at once: the toolkit deletes it only when idle,
  // and the write reports that come until then are not for a closed editor.
  bool Destroy() override;
  void Unregister();

  // ---- Virtual steps, in the order the subclasses keep ----
  virtual void OnSave(wxCommandEvent& event);
  virtual void InitializeControls();
  virtual void UpdateControls();
  // kind: an icalcomponent_kind. A new component the caller owns.
  virtual icalcomponent* CreateComponent(int kind, icaltimezone* zone);
  // Takes the component.
  virtual void AddComponent(icalcomponent* component);
  virtual void CreateAlarm(icalcomponent* component, icaltimezone* zone);
  virtual void ParseAlarm(icalcomponent* component);
  virtual void SetFromTemplate(ComponentTemplate* preset);
  // A new record the caller owns.
  virtual ComponentTemplate* CreateTemplate(const wxString& name);
  // unit: 0 minutes, 1 hours, 2 days.
  virtual void CreateNewAlarm(int value, int unit, eAlarmType method, const wxString& sound, bool noSound);

  // ---- Controls and times ----
  // The fields every stored item fills alike: the texts, the UID, the
  // private box, the categories, the calendars, the occurrence and alarms.
  // occurrence: the clicked occurrence of a recurring item, or null.
  void InitializeFromComponent(CalendarComponent* item, const wxDateTime* occurrence);
  void EnableMenuItems();
  void InitializeRecurrence(const wxDateTime& date, bool keepWeekdays);
  // Shows the item's first RRULE and its EXDATEs; baseInUtc: DTSTART (DUE)
  // is written in UTC, so weekly days name UTC days.
  void ParseRecurrence(icalcomponent* component, const wxDateTime& base, bool allDay, bool baseInUtc);
  // Replaces the RRULE and EXDATEs; none when the repeat box is clear.
  void CreateRecurrence(icalcomponent* component, const wxDateTime& base, bool allDay, icaltimezone* zone);
  // The rule of the repeat controls anchored at `base`; zone may be null.
  // UNTIL is a date for all-day items, else the UTC end of the until day.
  icalrecurrencetype CreateRecurrenceType(const wxDateTime& base, bool allDay, icaltimezone* zone);
  // What the repeat controls hold, and the controls set from a form read
  // from a rule (weekdays are only ticked, never cleared).
  RecurrenceForm GetRecurrenceForm();
  void ShowRecurrenceForm(const RecurrenceForm& form);
  // Takes the date; false (and the date freed) when it is listed already.
  bool AddExceptionDate(wxDateTime* date);
  void RefreshExceptionList();
  wxDateTime GetStart();
  wxDateTime GetEnd(bool forceTime);
  void SetStart(wxDateTime date);
  void SetEnd(wxDateTime date);
  // The picker's date; invalid without a picker. A value at 23:00 (the
  // picker's daylight-saving artefact) is moved to the next midnight.
  wxDateTime GetDateValue(wxDatePickerCtrl* picker);
  void SetDateValue(wxDatePickerCtrl* picker, const wxDateTime& date);
  void SetTimeToControl(wxComboBox* list, const wxDateTime& time);
  void GetTimeFromControl(wxComboBox* list, wxDateTime& time);

  // ---- Calendars and categories ----
  wxString FilterCalendars(wxString list);
  wxArrayString GetEnabledCalendars();
  // Target ids joined by ";".
  wxString GetSelectedCalendars();
  // Null when none applies.
  icaltimezone* FindCalendarTimezone();
  wxString GetSelectedCategories();
  void SetSelectedCategories(const wxString& list);
  // May replace either control by a new one and update the reference.
  static void FillCategories(const CDialogStores& stores, wxTextCtrl*& text, wxStaticText* label, wxBitmapComboBox*& combo,
                             wxButton* button);
  // True when the user confirmed a new selection.
  static bool SelectCategories(CStringMap& categories, wxTextCtrl* text, wxWindow* parent);
  // Never null.
  static wxBitmap* GetCategoryBitmap(const wxString& name);
  static void CreateCategoryBitmaps(const CDialogStores& stores);
  static void ClearCategoryBitmaps();

  // ---- Saving, closing, templates ----
  // 5103 save, 5104 discard, 5101 cancel.
  int SaveChanges();
  void WaitForWrite();
  // A write report of event 2011; `uids` the items it names, none when its
  // writer names none (then any report of an awaited calendar counts).
  void SetEventWritten(bool success, const wxString& calendarId, const wxArrayString& uids = wxArrayString());
  // Takes the component.
  void SaveToFile(icalcomponent* component);
  // The export's proposed file name (without ".ics") from the item's brief
  // text: path separators and control characters become "_"; empty text
  // gives the translated "Event".
  static wxString ProposedFileName(const wxString& briefText);
  // Tests answer the export's file dialog here: given the editor and the
  // proposed file name, the chosen path ("" cancels). Empty: the dialog.
  static std::function<wxString(wxWindow* parent, const wxString& proposed)> c_ExportChooser;
  void ShowInfoText(wxString text, bool upper);
  void RefreshTemplateMenu();
  void SetDefaultTemplate();
  // Tests answer the template name prompt here: given the editor and the
  // default answer, the name ("" cancels). Empty: the toolkit's prompt.
  static std::function<wxString(wxWindow* parent, const wxString& proposed)> c_TemplateNamePrompt;

  // ---- Alarm rows ----
  unsigned int GetMaxAlarmCount();
  // Gives the alarm rows' panel the width of one row; measured again once the
  // frame is shown, when the controls have their final style.
  void ReserveAlarmRowWidth();
  void RemoveAllAlarms(bool keep);
  // The row builder shared with the bulk-change dialog; null when the parent
  // has no sizer. index: into the parent's sizer, -1 before the last item.
  static AlarmControl* CreateNewAlarm(wxWindow* parent, int value, int unit, eAlarmType method,
                                      const wxString& sound, bool isTodo, const wxImage& removeImage,
                                      const wxImage& soundImage, int index, bool noSound);
  static void RemoveAlarm(wxWindow* parent, CAlarmControlArray& alarms, AlarmControl* alarm);
  static void EnableAlarmControls(wxComboBox* method, bool enable);
  static bool ChooseAlarmSound(const CDialogStores& stores, wxObject* source, CAlarmControlArray& alarms, wxWindow* parent,
                               bool allowCustom);
  static void CreateAlarms(const CDialogStores& stores, icalcomponent* component, CAlarmControlArray& alarms, bool changed, bool google,
                           icaltimezone* zone);

  // ---- Event handlers ----
  void OnClose(wxCloseEvent& event);
  void OnRightUp(wxMouseEvent& event);
  void OnContextMenu(wxContextMenuEvent& event);
  void OnStartDateChanged(wxDateEvent& event);
  void OnEndDateChanged(wxDateEvent& event);
  void OnStartTimeChanged(wxCommandEvent& event);
  void OnEndTimeChanged(wxCommandEvent& event);
  void OnKillFocusStartTime(wxFocusEvent& event);
  void OnKillFocusEndTime(wxFocusEvent& event);
  void UpdateControlsHandler(wxCommandEvent& event);
  void OnFieldChanged(wxCommandEvent& event);
  void OnCalendarChanged(wxCommandEvent& event);
  void OnExceptionAdd(wxCommandEvent& event);
  void OnExceptionDelete(wxCommandEvent& event);
  void OnSelectCalendars(wxCommandEvent& event);
  void OnSelectCategories(wxCommandEvent& event);
  void OnAddAlarm(wxCommandEvent& event);
  void OnEditAlarm(wxCommandEvent& event);
  void OnRemoveAlarm(wxCommandEvent& event);
  void OnAlarmSound(wxCommandEvent& event);
  void OnAlarmMethodChanged(wxCommandEvent& event);
  void OnOK(wxCommandEvent& event);
  void OnCancel(wxCommandEvent& event);
  void OnDelete(wxCommandEvent& event);
  void OnPrint(wxCommandEvent& event);
  void OnSaveAsNew(wxCommandEvent& event);
  void OnSaveToFile(wxCommandEvent& event);
  void OnSaveTemplate(wxCommandEvent& event);
  void OnDeleteTemplate(wxCommandEvent& event);
  void OnSetTemplate(wxCommandEvent& event);
  void OnTemplate(wxCommandEvent& event);
  void OnCharHook(wxKeyEvent& event);
  void OnDescriptionKey(wxKeyEvent& event);
  void OnTimer(wxTimerEvent& event);

  // ---- Fields ----
  wxString m_DialogName;  // "EventDialog" or "TodoDialog": frame, window and settings name
  wxString m_WindowKey;
  wxTextCtrl* m_textCtrlSummary = nullptr;           // 1000
  wxComboBox* m_comboBoxLocation = nullptr;          // 1001
  wxTextCtrl* m_textCtrlUrl = nullptr;               // 1059
  wxCheckBox* m_checkBoxPrivate = nullptr;           // 1002
  wxBitmapButton* m_buttonAddAlarm = nullptr;        // 1064
  wxTextCtrl* m_textCtrlDescription = nullptr;       // 1012
  wxComboBox* m_comboBoxCalendar = nullptr;          // 1061
  wxStaticText* m_labelCalendar = nullptr;           // 1060
  wxTextCtrl* m_textCtrlCalendars = nullptr;         // 1013
  wxButton* m_buttonSelectCalendars = nullptr;       // 1014
  wxBitmapComboBox* m_comboBoxCategories = nullptr;  // 1067
  wxStaticText* m_labelCategories = nullptr;         // 1066
  wxTextCtrl* m_textCtrlCategories = nullptr;        // 1015
  wxButton* m_buttonSelectCategories = nullptr;      // 1016
  wxCheckBox* m_checkBoxAllDay = nullptr;            // 1007; the all-day slot
  wxDatePickerCtrl* m_datePickerStart = nullptr;     // 1003
  wxComboBox* m_comboBoxStartTime = nullptr;         // 1004
  wxDatePickerCtrl* m_datePickerEnd = nullptr;       // 1005 (task: due)
  wxComboBox* m_comboBoxEndTime = nullptr;           // 1006 (task: due)
  wxDateTime m_Start;
  wxDateTime m_End;
  wxCheckBox* m_checkBoxRepeatEvery = nullptr;        // 1017
  wxSpinCtrl* m_spinCtrlInterval = nullptr;           // 1018
  wxComboBox* m_comboBoxRecurrence = nullptr;         // 1019
  wxCheckBox* m_checkBoxWeekdays[7] = {};             // Sunday 1026, Monday 1020 .. Saturday 1025
  wxRadioButton* m_radioMonthly[6] = {};              // 1027 .. 1032
  wxRadioButton* m_radioButtonForever = nullptr;      // 1033
  wxRadioButton* m_radioButtonNumber = nullptr;       // 1034
  wxSpinCtrl* m_spinCtrlNumber = nullptr;             // 1035
  wxRadioButton* m_radioButtonUntil = nullptr;        // 1036
  wxDatePickerCtrl* m_datePickerUntil = nullptr;      // 1037
  wxButton* m_buttonAddException = nullptr;           // 1040
  wxButton* m_buttonRemoveException = nullptr;        // 1041
  wxDatePickerCtrl* m_datePickerException = nullptr;  // 1039
  wxListBox* m_listBoxExceptions = nullptr;           // 1038
  wxStaticText* m_labelUpdating = nullptr;            // 1063
  icaltimezone* m_TimeZone = nullptr;                 // not owned; null for a new item
  wxStaticText* m_labelTimeZone = nullptr;            // 1075
  wxStaticText* m_textTimeZone = nullptr;             // 1076
  wxButton* m_buttonOK = nullptr;                     // 5100
  wxButton* m_buttonDelete = nullptr;                 // 1050
  bool m_IsStored = false;
  int m_CalendarRequirement = 0x2;  // 0x22 events, 0x42 tasks
  wxString m_UID;
  wxImage m_ImageSpeaker;
  wxImage m_ImageSpeakerFaded;
  wxImage m_ImageAddAlarm;
  wxImage m_ImageAddAlarmFaded;
  wxImage m_ImageRemove;
  CAlarmControlArray m_Alarms;  // owned records
  std::vector<wxDateTime> m_ExceptionDates;
  // The stored rule's text when the controls cannot show all of it; it stays
  // as stored until the repeat controls change, and the upper info line
  // names it.
  wxString m_UnshownRule;
  // The stored item has alarms the rows cannot show (not AUDIO, an absolute
  // or end-related trigger, repeats, more than five); kept until the rows change.
  bool m_UnshownAlarms = false;
  // True while ParseAlarm turns a stored item's VALARMs into rows.
  bool m_ReadingAlarms = false;
  int m_MonthlyOptions = 0;
  int m_StartWeekday = -1;  // 0 Sunday .. 6 Saturday
  CStringMap m_AllCategories;
  CStringSet m_PendingWrites;  // calendar ids whose write report is awaited
  bool m_Registered = false;   // in the control window's list of open editors
  bool m_IsTodo = false;
  int m_Changes = 0;
  wxString m_TemplateName;
  bool m_FromReadOnlyCalendar = false;
  bool m_ReadOnly = false;
  bool m_AlarmSoundAllowed = true;
  // The last CreateComponent started from the stored item (not a new one).
  bool m_BuiltFromStored = false;
  // The last save reached at least one calendar handler.
  bool m_SaveFiled = false;
  // A write report of the current wait failed.
  bool m_WriteFailed = false;
  wxString m_TitleKind;          // "Event" or "Task", translated; "" until titled
  wxSizerItem* m_AlarmRowSpace = nullptr;  // in the rows' sizer, which owns it
  bool m_Measured = false;       // the row width was taken on the shown frame
  int m_ModalDepth = 0;         // own modal boxes running
  bool m_CloseWhenIdle = false;  // closed from outside while a box ran
  wxTimer m_Timer;  // id 309, every 300 ms while waiting for writes

  // Runs a modal box of this editor; an outside close during it ends the
  // editor after it returns. Returns what `show` returned.
  template <typename Show>
  int RunModal(Show show)
  {
    ++m_ModalDepth;
    const int answer = show();
    --m_ModalDepth;
    return answer;
  }
  // True when an outside close came during a box: the caller stops at once.
  bool ClosedDuringModal();
  // Steps shared by the event and task editors' construction: the frame of
  // m_DialogName from the resources (`origin` names the caller in the
  // error log) with the save commands bound; then, once filled, the title
  // ("Event" or "Task", the start date, the program) and the stored place,
  // cascaded by the `openEditors` of that kind already shown.
  void CreateEditorFrame(const wchar_t* origin);
  void ShowTitleAndPlace(const wxString& kind, int openEditors);
  // The title of ShowTitleAndPlace for the start date the editor shows now.
  void RefreshTitle();
  // Shows the stored item's own time zone where it is neither its
  // calendar's nor UTC, and keeps it in m_TimeZone; null: a new item.
  void ShowOwnTimeZone(CalendarComponent* item);
  // The last steps of closing and deleting: an open sound chooser ended,
  // the place stored under "Dialog".
  void EndChooserAndStorePlace();
  // The upper info line's text when nothing else needs it: what the stored
  // item has that the editor cannot show.
  wxString UnshownNote();

  // Steps of InitializeControls and UpdateControls.
  void FillTimeLists();
  void AppendMenuItems();
  void SelectDefaultCalendars();
  // Fills the calendar box with the qualifying calendars and selects `id`
  // (the last equal entry), else the first.
  void SelectCalendarEntry(const wxString& id);
  // A disabled field is emptied.
  static void EnableField(wxWindow* field, bool enable);
  static bool HasAlarmWindow(const CDialogStores& stores);
  void UpdateRecurrenceControls(bool noExceptions);
  // Lays out the frame's outermost panel around a control that was shown or
  // hidden, growing the frame (never shrinking it) where the content needs it.
  void RelayoutAround(wxWindow* control);
  // Grows the frame until its content gets at least its minimum size, so
  // that no control is cut off or squeezed; the minimum width follows, the
  // minimum height stays the editor's own.
  void GrowToContent();
  // A date picker's calendar of this editor is open: Escape then belongs to
  // it and leaves the editor alone. (An open native list holds the keyboard
  // itself; its keys never reach the frame.)
  bool DropDownOpen();
  // Whether the calendar id qualifies as a target of this editor.
  bool IsQualifying(const wxString& calendarId);

  static CBitmapMap c_CategoryBitmaps;
  static wxBitmap c_DefaultCategoryBitmap;
  // Set by every calendar item when it is created; draws the samples.
  static CItemCalendar* c_CalendarItem;
};
