/*
 * Implements the frame that the event and task editors are built on: it connects controls to
 * handlers, loads an item into the controls and keeps them in step with what the target calendars
 * support. The constructor binds by id before any control exists; CreateEditorFrame loads the
 * frame, after which InitializeControls can look the controls up. From then on a user action sets
 * bits in m_Changes and, where it matters, runs UpdateControls, which reads the flags of the
 * selected calendars and disables, empties or hides what they cannot store. Changes in the layout
 * end in GrowToContent, which widens or heightens the frame but never shrinks it. The open editors
 * are also registered with the command window, and CloseAllEditors tears them down even while a
 * modal box is up.
 */
#include "dialogs/DialogComponent.h"

#include <algorithm>

#include <wx/bmpcbox.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choicdlg.h>
#include <wx/combobox.h>
#include <wx/datectrl.h>
#include <wx/listbox.h>
#include <wx/menu.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/stopwatch.h>
#include <wx/textctrl.h>
#include <wx/xrc/xmlres.h>

#include <libical/ical.h>

#include "config/ComponentTemplate.h"
#include "config/Config.h"
#include "config/DialogPlaces.h"
#include "dialogs/AutoCompleteComboBox.h"
#include "dialogs/AutoCompleteTextCtrl.h"
#include "dialogs/DialogComponentStores.h"
#include "dialogs/OpenEditors.h"
#include "handlers/CalendarHandler.h"
#include "items/ItemCalendar.h"
#include "model/CalendarComponent.h"
#include "model/CalendarManager.h"
#include "model/CategoryManager.h"
#include "model/TimeConverter.h"
#include "util/Clock.h"
#include "util/ImageTools.h"
#include "util/Log.h"
#include "util/Util.h"
#include "windows/ContextMenu.h"
#include "windows/WindowHost.h"

CBitmapMap CDialogComponent::c_CategoryBitmaps;
wxBitmap CDialogComponent::c_DefaultCategoryBitmap;
CItemCalendar* CDialogComponent::c_CalendarItem = nullptr;

namespace
{
// The cast gives null when the host has no command window or one that is not a COpenEditors, so
// callers have to test the result and go without registration.
COpenEditors* OpenEditors(CWindowHost& host)
{
  return dynamic_cast<COpenEditors*>(host.GetCommandWindow());
}

// Walks the whole control tree, because a stale cached size in a nested control would otherwise
// feed into the size its parent reports. Top-level children are left out since they have a layout
// of their own.
void InvalidateBestSizes(wxWindow* window)
{
  window->InvalidateBestSize();
  for (wxWindow* child : window->GetChildren())
    if (!child->IsTopLevel())
      InvalidateBestSizes(child);
}
}  // namespace

// Binding on the frame works before the controls are loaded, because command events travel up from
// a control to its parents and are matched here by id. An id changed in the resource therefore has
// to change here and in InitializeControls as well.
CDialogComponent::CDialogComponent(const ViewContext& context, const wxString& windowKey)
    : m_Stores(context), m_WindowKey(windowKey)
{
  if (COpenEditors* editors = OpenEditors(m_Stores.Context().windows))
  {
    // m_Registered records that the list holds this pointer, so that Unregister removes it once
    // and skips an editor that was never added.
    editors->AddEditor(this);
    m_Registered = true;
  }

  Bind(wxEVT_CLOSE_WINDOW, &CDialogComponent::OnClose, this);
  Bind(wxEVT_RIGHT_UP, &CDialogComponent::OnRightUp, this);
  Bind(wxEVT_CONTEXT_MENU, &CDialogComponent::OnContextMenu, this);
  Bind(wxEVT_DATE_CHANGED, &CDialogComponent::OnStartDateChanged, this, 1003);
  Bind(wxEVT_DATE_CHANGED, &CDialogComponent::OnEndDateChanged, this, 1005);
  Bind(wxEVT_COMBOBOX, &CDialogComponent::OnStartTimeChanged, this, 1004);
  Bind(wxEVT_COMBOBOX, &CDialogComponent::OnEndTimeChanged, this, 1006);
  Bind(wxEVT_CHECKBOX, &CDialogComponent::UpdateControlsHandler, this, 1017);
  for (int id : {1033, 1034, 1036})
    Bind(wxEVT_RADIOBUTTON, &CDialogComponent::UpdateControlsHandler, this, id);
  Bind(wxEVT_COMBOBOX, &CDialogComponent::UpdateControlsHandler, this, 1019);
  Bind(wxEVT_BUTTON, &CDialogComponent::OnExceptionAdd, this, 1040);
  Bind(wxEVT_BUTTON, &CDialogComponent::OnExceptionDelete, this, 1041);
  Bind(wxEVT_BUTTON, &CDialogComponent::OnSelectCalendars, this, 1014);
  Bind(wxEVT_BUTTON, &CDialogComponent::OnSelectCategories, this, 1016);
  Bind(wxEVT_BUTTON, &CDialogComponent::OnAddAlarm, this, 1064);
  Bind(wxEVT_LISTBOX, &CDialogComponent::UpdateControlsHandler, this, 1038);
  Bind(wxEVT_BUTTON, &CDialogComponent::OnOK, this, 5100);
  Bind(wxEVT_BUTTON, &CDialogComponent::OnCancel, this, 5101);
  Bind(wxEVT_BUTTON, &CDialogComponent::OnDelete, this, 1050);
  Bind(wxEVT_MENU, &CDialogComponent::OnCancel, this, 1053);
  Bind(wxEVT_MENU, &CDialogComponent::OnOK, this, 1074);
  Bind(wxEVT_MENU, &CDialogComponent::OnDelete, this, 1052);
  Bind(wxEVT_MENU, &CDialogComponent::OnPrint, this, 1078);
  Bind(wxEVT_MENU, &CDialogComponent::OnSaveTemplate, this, 1054);
  Bind(wxEVT_MENU, &CDialogComponent::OnDeleteTemplate, this, 1055);
  Bind(wxEVT_MENU, &CDialogComponent::OnSetTemplate, this, 1056);
  for (int id : {1000, 1001, 1059, 1012, 1015})
    Bind(wxEVT_TEXT, &CDialogComponent::OnFieldChanged, this, id);
  Bind(wxEVT_TEXT, &CDialogComponent::OnCalendarChanged, this, 1013);
  Bind(wxEVT_CHECKBOX, &CDialogComponent::OnFieldChanged, this, 1002);
  Bind(wxEVT_COMBOBOX, &CDialogComponent::OnCalendarChanged, this, 1061);
  Bind(wxEVT_MENU, &CDialogComponent::OnTemplate, this, 700, 799);
  Bind(wxEVT_CHAR_HOOK, &CDialogComponent::OnCharHook, this);
  Bind(wxEVT_SHOW, [this](wxShowEvent& event) {
    event.Skip();
    if (!event.IsShown() || m_Measured)
      return;
    // Set before the deferred call, so hiding and showing the frame again does not measure a
    // second time.
    m_Measured = true;
    // GTK styles the controls only on the shown frame, and their best
    // sizes grow with it.
    CallAfter([this] {
      // The alarm row width goes first, so that the growth that follows already counts it.
      ReserveAlarmRowWidth();
      GrowToContent();
    });
  });
  // The id has to match the one given to m_Timer.SetOwner in InitializeControls.
  Bind(wxEVT_TIMER, &CDialogComponent::OnTimer, this, 309);
  Bind(wxEVT_COMBOBOX, &CDialogComponent::OnAlarmMethodChanged, this, 1008);
  // The recurrence controls mark their own change, so that saving knows
  // whether the stored rule may be replaced.
  for (int id = 1018; id <= 1036; ++id)
  {
    // wxWidgets tries handlers bound later first, so these run before UpdateControlsHandler, which
    // is bound above for some of the same ids and does not skip. Skip passes the event on to it;
    // bound in the other order, the recurrence mark would be lost for those ids.
    Bind(wxEVT_CHECKBOX, [this](wxCommandEvent& event) { m_Changes |= CHANGED_RECURRENCE; event.Skip(); }, id);
    Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent& event) { m_Changes |= CHANGED_RECURRENCE; event.Skip(); }, id);
  }
  Bind(wxEVT_COMBOBOX, [this](wxCommandEvent& event) { m_Changes |= CHANGED_RECURRENCE; event.Skip(); }, 1019);
  Bind(wxEVT_SPINCTRL, [this](wxSpinEvent& event) { m_Changes |= CHANGED_RECURRENCE; event.Skip(); }, 1018);
  Bind(wxEVT_SPINCTRL, [this](wxSpinEvent& event) { m_Changes |= CHANGED_RECURRENCE; event.Skip(); }, 1035);
  Bind(wxEVT_DATE_CHANGED, [this](wxDateEvent& event) { m_Changes |= CHANGED_RECURRENCE; event.Skip(); }, 1037);
}

// The alarm records are owned by the editor and freed one by one, as emptying the array does not
// delete what its pointers refer to. Unregister does nothing here if Destroy has already run it.
CDialogComponent::~CDialogComponent()
{
  Unregister();
  m_Timer.Stop();
  for (AlarmControl* alarm : m_Alarms) delete alarm;
  m_Alarms.Clear();
}

// wxFrame::Destroy only marks the frame and deletes it later, when the application is idle.
// Leaving the list here keeps others from finding an editor that is about to go.
bool CDialogComponent::Destroy()
{
  Unregister();
  return wxFrame::Destroy();
}

// May be called more than once: the flag is cleared before the list is touched, so a second or
// nested call returns at the test.
void CDialogComponent::Unregister()
{
  if (!m_Registered)
    return;
  m_Registered = false;
  if (COpenEditors* editors = OpenEditors(m_Stores.Context().windows))
    editors->RemoveEditor(this);
}

// Closes the event and task editors without asking, dropping their changes. An editor with no
// modal box is deleted on the spot; one with a box open is hidden, its box ended, and
// m_CloseWhenIdle leaves the rest to ClosedDuringModal.
void CDialogComponent::CloseAllEditors()
{
  for (const wchar_t* name : {c_EventDialogName, c_TodoDialogName})
  {
    // The matches are gathered first because deleting a frame takes it out of wxTopLevelWindows,
    // which must not change under the loop that walks it.
    wxWindowList windows;
    for (wxWindow* window : wxTopLevelWindows)
      if (window->GetName() == name)
        windows.Append(window);
    for (wxWindow* window : windows)
    {
      auto* editor = dynamic_cast<CDialogComponent*>(window);
      if (!editor)
      {
        delete window;
        continue;
      }
      editor->m_Changes = 0;
      if (editor->m_ModalDepth > 0)
      {
        // Its handler is still on the stack under the box: the box is ended
        // (the message boxes by their owner, others here) and the editor
        // goes once the handler has seen the box return.
        editor->m_CloseWhenIdle = true;
        // Hidden at once, so the user sees the editor go although the object has to outlive the
        // handler on the stack.
        editor->Hide();
        for (wxWindow* child : editor->GetChildren())
          if (auto* dialog = dynamic_cast<wxDialog*>(child); dialog && dialog->IsModal())
            dialog->EndModal(wxID_CANCEL);
        for (wxWindow* top : wxTopLevelWindows)
          if (auto* dialog = dynamic_cast<wxDialog*>(top);
              dialog && dialog->IsModal() && dialog->GetParent() == editor)
            dialog->EndModal(wxID_CANCEL);
        continue;
      }
      // Gone at once: one only marked for deletion would still run its
      // handlers against the settings being replaced.
      delete editor;
    }
  }
}

// Lets a handler ask, after a modal box has returned, whether CloseAllEditors wanted the editor
// gone meanwhile. It answers false while another box is still counted in m_ModalDepth, so only the
// outermost return destroys the frame. On true the handler should stop, since the frame is already
// marked for deletion.
bool CDialogComponent::ClosedDuringModal()
{
  if (!m_CloseWhenIdle || m_ModalDepth > 0)
    return false;
  // The frame may have been marked already by an earlier call, and it must not be queued for
  // deletion twice.
  if (!IsBeingDeleted())
    Destroy();
  return true;
}

// Does the bookkeeping after a write and does not write the item itself: m_SaveFiled must already
// tell whether something reached a calendar. On success it remembers the categories, calendars and
// location for the next editor and clears m_Changes.
void CDialogComponent::OnSave(wxCommandEvent& /*event*/)
{
  CConfig& config = m_Stores.Context().settings;
  if (!m_SaveFiled)
  {
    // Nothing reached a calendar: the editor keeps its changes.
    EnableMenuItems();
    return;
  }
  // SelectDefaultCalendars reads the calendar list back when the next editor opens.
  config.m_SelectedCategories.m_Value = GetSelectedCategories();
  config.m_SelectedCalendars.m_Value = GetSelectedCalendars();
  config.Save(false);
  const wxString location = m_comboBoxLocation ? m_comboBoxLocation->GetValue() : wxString();
  if (!location.empty())
  {
    wxArrayString locations = CUtil::ParseStrings(config.m_PreviousLocations.m_Value, L";");
    // The comparison respects case, so "Office" and "office" are kept as two entries. Removing the
    // old entry before the insert moves a known location to the front instead of listing it twice.
    const int at = locations.Index(location, true);
    if (at != wxNOT_FOUND)
      locations.RemoveAt(at);
    locations.Insert(location, 0);
    // Newest first, trimmed from the end: with a limit of 3 and the list A, B, C, saving D gives
    // D, A, B, while saving B gives B, A, C. The lower bound of 0 matters because a negative limit
    // would keep the loop removing from an empty array.
    const int keep = std::max(0, config.m_PreviousLocationCount.m_Value);
    while (static_cast<int>(locations.GetCount()) > keep)
      locations.RemoveAt(locations.GetCount() - 1);
    config.m_PreviousLocations.m_Value = wxJoin(locations, L';', 0);
    config.Save(false);
  }
  m_IsStored = true;
  m_Changes = 0;
  EnableMenuItems();
}

// Finds each control by id and sets its starting state, so the frame must be loaded before this
// runs. wxDynamicCast gives null for a control that is absent or of another type, which lets the
// event and task layouts differ; code that uses these pointers has to allow for that.
void CDialogComponent::InitializeControls()
{
  // Only a starting minimum: GrowToContent raises the width when the content needs more.
  SetMinSize(wxSize(570, 400));
  auto find = [this](int id) { return FindWindow(id); };
  m_textCtrlSummary = wxDynamicCast(find(1000), wxTextCtrl);
  m_comboBoxLocation = wxDynamicCast(find(1001), wxComboBox);
  m_textCtrlUrl = wxDynamicCast(find(1059), wxTextCtrl);
  m_checkBoxPrivate = wxDynamicCast(find(1002), wxCheckBox);
  m_buttonAddAlarm = wxDynamicCast(find(1064), wxBitmapButton);
  m_textCtrlDescription = wxDynamicCast(find(1012), wxTextCtrl);
  m_comboBoxCalendar = wxDynamicCast(find(1061), wxComboBox);
  m_labelCalendar = wxDynamicCast(find(1060), wxStaticText);
  m_textCtrlCalendars = wxDynamicCast(find(1013), wxTextCtrl);
  m_buttonSelectCalendars = wxDynamicCast(find(1014), wxButton);
  m_comboBoxCategories = wxDynamicCast(find(1067), wxBitmapComboBox);
  m_labelCategories = wxDynamicCast(find(1066), wxStaticText);
  m_textCtrlCategories = wxDynamicCast(find(1015), wxTextCtrl);
  m_buttonSelectCategories = wxDynamicCast(find(1016), wxButton);
  m_datePickerStart = wxDynamicCast(find(1003), wxDatePickerCtrl);
  m_comboBoxStartTime = wxDynamicCast(find(1004), wxComboBox);
  m_datePickerEnd = wxDynamicCast(find(1005), wxDatePickerCtrl);
  m_comboBoxEndTime = wxDynamicCast(find(1006), wxComboBox);
  m_checkBoxRepeatEvery = wxDynamicCast(find(1017), wxCheckBox);
  m_spinCtrlInterval = wxDynamicCast(find(1018), wxSpinCtrl);
  m_comboBoxRecurrence = wxDynamicCast(find(1019), wxComboBox);
  // Index 0 takes the last id of the row, 1026, while 1 to 6 take 1020 to 1025; day 3, for
  // example, is id 1022.
  m_checkBoxWeekdays[0] = wxDynamicCast(find(1026), wxCheckBox);
  for (int day = 1; day < 7; ++day)
    m_checkBoxWeekdays[day] = wxDynamicCast(find(1019 + day), wxCheckBox);
  // The index is also the bit number in m_MonthlyOptions, which decides in
  // UpdateRecurrenceControls whether the rule is offered.
  for (int rule = 0; rule < 6; ++rule)
    m_radioMonthly[rule] = wxDynamicCast(find(1027 + rule), wxRadioButton);
  m_radioButtonForever = wxDynamicCast(find(1033), wxRadioButton);
  m_radioButtonNumber = wxDynamicCast(find(1034), wxRadioButton);
  m_spinCtrlNumber = wxDynamicCast(find(1035), wxSpinCtrl);
  m_radioButtonUntil = wxDynamicCast(find(1036), wxRadioButton);
  m_datePickerUntil = wxDynamicCast(find(1037), wxDatePickerCtrl);
  m_buttonAddException = wxDynamicCast(find(1040), wxButton);
  m_buttonRemoveException = wxDynamicCast(find(1041), wxButton);
  m_datePickerException = wxDynamicCast(find(1039), wxDatePickerCtrl);
  m_listBoxExceptions = wxDynamicCast(find(1038), wxListBox);
  m_labelUpdating = wxDynamicCast(find(1063), wxStaticText);
  m_labelTimeZone = wxDynamicCast(find(1075), wxStaticText);
  m_textTimeZone = wxDynamicCast(find(1076), wxStaticText);

  if (m_datePickerStart)
    CLog::DateTime(16, L"Default start date", m_datePickerStart->GetValue(), false);
  if (m_datePickerEnd)
    CLog::DateTime(16, L"Default end date", m_datePickerEnd->GetValue(), false);

  // Key and focus events do not travel up to the parent as command events do, so these are bound
  // on the controls themselves and not on the frame.
  if (m_textCtrlDescription)
    m_textCtrlDescription->Bind(wxEVT_KEY_DOWN, &CDialogComponent::OnDescriptionKey, this);
  if (m_comboBoxStartTime && m_comboBoxEndTime)
  {
    m_comboBoxStartTime->Bind(wxEVT_KILL_FOCUS, &CDialogComponent::OnKillFocusStartTime, this);
    m_comboBoxEndTime->Bind(wxEVT_KILL_FOCUS, &CDialogComponent::OnKillFocusEndTime, this);
    FillTimeLists();
  }
  if (m_buttonAddAlarm)
    m_buttonAddAlarm->SetToolTip(_("Add new alarm"));

  m_buttonOK = wxDynamicCast(find(5100), wxButton);
  m_buttonDelete = wxDynamicCast(find(1050), wxButton);
  // Off until EnableMenuItems finds a stored, writable item with a target calendar.
  if (m_buttonDelete)
    m_buttonDelete->Disable();
  AppendMenuItems();

  // Exactly one way to pick calendars stays visible: the text field with its button for several,
  // or the label with its combo box for one. GetSelectedCalendars is the common way to read the
  // choice afterwards.
  if (m_Stores.MultipleCalendars())
  {
    if (m_labelCalendar) m_labelCalendar->Hide();
    if (m_comboBoxCalendar) m_comboBoxCalendar->Hide();
  }
  else
  {
    if (m_textCtrlCalendars) m_textCtrlCalendars->Hide();
    if (m_buttonSelectCalendars) m_buttonSelectCalendars->Hide();
  }
  // Laid out again so that the hidden controls give up their room.
  if (m_textCtrlCalendars && m_textCtrlCalendars->GetContainingSizer())
    m_textCtrlCalendars->GetContainingSizer()->Layout();

  FillCategories(m_Stores, m_textCtrlCategories, m_labelCategories, m_comboBoxCategories, m_buttonSelectCategories);
  m_AllCategories = m_Stores.Categories().GetAllCategories();

  if (m_comboBoxLocation)
    for (const wxString& location :
         CUtil::ParseStrings(m_Stores.Context().settings.m_PreviousLocations.m_Value, L";"))
      m_comboBoxLocation->Append(location);

  m_ImageSpeaker = CImageTools::LoadImageFromResources(L"speaker.png");
  m_ImageSpeakerFaded = CImageTools::Faded(m_ImageSpeaker);
  if (m_buttonAddAlarm)
  {
    m_ImageAddAlarm = CImageTools::LoadImageFromResources(L"add-alarm.png");
    m_ImageAddAlarmFaded = CImageTools::Faded(m_ImageAddAlarm);
    // If the picture could not be loaded, the button keeps the bitmaps it has.
    if (m_ImageAddAlarm.IsOk())
    {
      m_buttonAddAlarm->SetBitmap(wxBitmap(m_ImageAddAlarm));
      m_buttonAddAlarm->SetBitmapDisabled(wxBitmap(m_ImageAddAlarmFaded));
    }
  }
  m_ImageRemove = CImageTools::LoadImageFromResources(L"remove.png");
  ReserveAlarmRowWidth();

  // Starting values for a new rule: every 1 period, no end, a count of 1. Selecting index 2 needs
  // at least three entries, hence the test on the count; it is the entry for which the monthly
  // rules are shown.
  if (m_spinCtrlInterval) m_spinCtrlInterval->SetValue(1);
  if (m_comboBoxRecurrence && m_comboBoxRecurrence->GetCount() > 2) m_comboBoxRecurrence->SetSelection(2);
  if (m_radioMonthly[0]) m_radioMonthly[0]->SetValue(true);
  if (m_radioButtonForever) m_radioButtonForever->SetValue(true);
  if (m_spinCtrlNumber) m_spinCtrlNumber->SetValue(1);

  SelectDefaultCalendars();

  if (m_textCtrlSummary)
    m_textCtrlSummary->SetFocus();
  RefreshTemplateMenu();
  // Only names the receiver and the id; the timer is not started here.
  m_Timer.SetOwner(this, 309);
}

// Fills both time lists with one day of entries and preselects the next one after now. With a step
// of 30 there are 48 entries: at 10:10 entry 21 (630 minutes, 10:30) is selected. The step is in
// minutes and must not be zero, and both combo boxes must exist, which the caller checks.
void CDialogComponent::FillTimeLists()
{
  const int step = m_Stores.TimeStep();
  const int count = 1440 / step;
  const wxString format = m_Stores.TimeFormat();
  const wxDateTime now = CClock::Now();
  wxArrayString texts;
  int select = wxNOT_FOUND;
  for (int i = 0; i < count; ++i)
  {
    wxDateTime entry = now;
    // Back to midnight with seconds and milliseconds cleared, otherwise each entry would carry
    // those of the current time and the comparison with now would be off.
    entry.SetHour(0).SetMinute(0).SetSecond(0).SetMillisecond(0);
    entry.SetHour((i * step) / 60).SetMinute((i * step) % 60);
    texts.Add(CUtil::FormatTime(entry, format));
    // The first entry strictly after now, to the millisecond.
    if (select == wxNOT_FOUND && entry > now)
      select = i;
  }
  // Late in the day no entry lies ahead: at 23:45 with a step of 30 the last one, 23:30, is taken.
  if (select == wxNOT_FOUND)
    select = count - 1;
  for (wxComboBox* list : {m_comboBoxStartTime, m_comboBoxEndTime})
  {
    list->Freeze();
    list->Set(texts);
    list->SetSelection(select);
    list->Thaw();
  }
}

// Adds the common commands to the end of the first menu. The handlers of 1051, 1057 and 1077 are
// bound in CreateEditorFrame and the rest in the constructor, so a new entry here needs a binding
// in one of them.
void CDialogComponent::AppendMenuItems()
{
  wxMenuBar* bar = GetMenuBar();
  if (!bar || bar->GetMenuCount() == 0)
    return;
  wxMenu* menu = bar->GetMenu(0);
  struct Entry
  {
    int id;
    const char* label;
    const wchar_t* icon;
  };
  // The table is static and holds the untranslated labels; they are translated on each call, so a
  // change of language reaches the next editor. An entry without a label becomes a separator.
  static const Entry c_Entries[] = {{1051, "Save\tCtrl+S", L"disk.png"},
                                    {1057, "Save As New\tShift+Ctrl+S", L"disk_add.png"},
                                    {1077, "Save To File...\tAlt+Ctrl+S", L"disk.png"},
                                    {1078, "Print...\tCtrl+P", L"printer.png"},
                                    {1052, "Delete\tCtrl+Delete", L"delete.png"},
                                    {0, nullptr, nullptr},
                                    {1074, "Close && Accept\tCtrl-Enter", L"tick.png"},
                                    {1053, "Close\tAlt-F4", L"cross.png"}};
  for (const Entry& entry : c_Entries)
  {
    if (!entry.label)
      menu->AppendSeparator();
    else
      CContextMenu::AppendMenuItem(menu, entry.id, wxGetTranslation(entry.label), entry.icon, wxString(), false,
                                   nullptr);
  }
  menu->Enable(1052, false);
}

// Starts from the calendars of the last save, filtered by FilterCalendars. If none is left and
// exactly one calendar qualifies, that one is taken. With two or more, the text field stays empty
// and the user has to choose, while the combo box falls back to its first entry.
void CDialogComponent::SelectDefaultCalendars()
{
  CConfig& config = m_Stores.Context().settings;
  wxString result = FilterCalendars(config.m_SelectedCalendars.m_Value);
  if (result.empty())
  {
    const wxArrayString qualifying = GetEnabledCalendars();
    if (qualifying.GetCount() == 1)
      result = qualifying[0];
  }
  if (m_Stores.MultipleCalendars())
  {
    if (m_textCtrlCalendars)
      m_textCtrlCalendars->ChangeValue(result);
    return;
  }
  SelectCalendarEntry(result.BeforeFirst(L';'));
}

// Refills the list with the enabled calendars before selecting. An empty or unknown id selects
// entry 0, and an empty list leaves nothing selected.
void CDialogComponent::SelectCalendarEntry(const wxString& id)
{
  if (!m_comboBoxCalendar)
    return;
  const wxArrayString enabled = GetEnabledCalendars();
  m_comboBoxCalendar->Set(enabled);
  int select = 0;
  for (size_t i = 0; i < enabled.GetCount(); ++i)
    if (enabled[i] == id)
      select = static_cast<int>(i);
  if (!enabled.IsEmpty())
    m_comboBoxCalendar->SetSelection(select);
}

// Brings the controls in line with the selected calendars, and is run again after changes to the
// calendar or recurrence. The capability flags are merged first, then alarms, recurrence, notes,
// fields and commands follow. It empties what the calendars cannot store, so calling it can
// discard input.
void CDialogComponent::UpdateControls()
{
  CCalendarManager& store = m_Stores.Calendars();
  int flags = -1;
  bool suppressAlarms = false;
  bool google = false;
  for (const wxString& id : CUtil::ParseStrings(GetSelectedCalendars(), L";"))
  {
    CCalendarHandler* handler = store.FindHandler(id);
    if (!handler)
      continue;
    // Starting from all bits set, the AND keeps a bit only if every calendar found has it. Flags 3
    // and 6 give 2, so a restriction held by just one of two calendars does not disable the field
    // for the other.
    flags &= m_Stores.HandlerFlags(handler, m_IsTodo);
    suppressAlarms = handler->m_IgnoreAlarms;
    google = google || handler->m_KindName == L"Google Calendar" || handler->m_KindName == L"Google Calendar (v3)";
  }
  // Still -1 means that no calendar was found; nothing is restricted then, although every bit is
  // set.
  const bool target = flags != -1;
  auto restricted = [&](int bit) { return target && (flags & bit) != 0; };

  if (m_buttonAddAlarm)
    m_buttonAddAlarm->Enable(m_Alarms.GetCount() < GetMaxAlarmCount());
  m_AlarmSoundAllowed = !restricted(CCalendarHandler::SUPPORT_NO_ALARM_SOUND);
  if (target && !(flags & CCalendarHandler::SUPPORT_MULTIPLE_ALARMS))
    RemoveAllAlarms(true);
  bool methodsChanged = false;
  for (AlarmControl* alarm : m_Alarms)
    if (alarm->m_Method && alarm->m_Method->IsShown() != google)
    {
      alarm->m_Method->Show(google);
      methodsChanged = true;
    }
  if (methodsChanged)
  {
    // The rows' panel keeps its size, so it is laid out by hand once the
    // frame has the room.
    RelayoutAround(m_textCtrlDescription);
    m_textCtrlDescription->GetParent()->Layout();
  }
  if (restricted(CCalendarHandler::SUPPORT_NO_ALARMS))
    RemoveAllAlarms(false);

  ShowInfoText(wxString(), true);
  if (restricted(CCalendarHandler::SUPPORT_NO_RECURRENCE) && m_checkBoxRepeatEvery)
  {
    // Unticked here, before UpdateRecurrenceControls reads the box at the end, so that the
    // dependent controls go off with it.
    m_checkBoxRepeatEvery->SetValue(false);
    m_checkBoxRepeatEvery->Disable();
    ShowInfoText(_("The selected calendar does not support recurrence."), true);
  }
  else
  {
    if (m_checkBoxRepeatEvery)
      m_checkBoxRepeatEvery->Enable();
    ShowInfoText(UnshownNote(), true);
  }

  wxString info;
  if (!m_Alarms.IsEmpty())
  {
    if (suppressAlarms)
      info = _("The alarm won't be shown since the calendar has ignore alarms setting enabled.");
    else if (!HasAlarmWindow(m_Stores))
      info = _("The alarm won't be shown since skin doesn't have an alarm window.");
  }
  // Later assignments replace the alarm note, so only the most serious message is shown: a
  // read-only item first, then a read-only source calendar, then a missing target.
  if (m_ReadOnly)
    info = m_IsTodo ? _("The task is read-only and the modifications cannot be saved.")
                    : _("The event is read-only and the modifications cannot be saved.");
  else if (m_FromReadOnlyCalendar)
    info = m_IsTodo ? _("The task is from a read-only calendar.") : _("The event is from a read-only calendar.");
  else if (GetSelectedCalendars().empty())
    info = _("No target calendar has been selected.");
  ShowInfoText(info, false);

  EnableField(m_comboBoxLocation, !restricted(CCalendarHandler::SUPPORT_NO_LOCATION));
  EnableField(m_comboBoxCategories, !restricted(CCalendarHandler::SUPPORT_NO_CATEGORIES));
  EnableField(m_textCtrlCategories, !restricted(CCalendarHandler::SUPPORT_NO_CATEGORIES));
  EnableField(m_textCtrlUrl, !restricted(CCalendarHandler::SUPPORT_NO_URL));
  EnableField(m_textCtrlDescription, !restricted(CCalendarHandler::SUPPORT_NO_DESCRIPTION));

  EnableMenuItems();
  UpdateRecurrenceControls(target && (flags & CCalendarHandler::SUPPORT_NO_EXCEPTIONS));
}

// A null field is ignored, as the layout may lack it. Enabling only switches the control on: what
// an earlier call emptied does not come back.
void CDialogComponent::EnableField(wxWindow* field, bool enable)
{
  if (!field)
    return;
  field->Enable(enable);
  if (enable)
    return;
  // A field the calendar cannot store is emptied, so nothing is written
  // that the calendar would drop.
  if (auto* combo = wxDynamicCast(field, wxComboBox))
  {
    // Clear removes the list entries as well as the text.
    combo->Clear();
    combo->ChangeValue(wxString());
  }
  else if (auto* bitmapCombo = wxDynamicCast(field, wxBitmapComboBox))
    bitmapCombo->SetValue(wxString());
  else if (auto* text = wxDynamicCast(field, wxTextCtrl))
    text->ChangeValue(wxString());
}

// True when one of the active skins is the alarm window; without it an alarm would have nowhere to
// appear, which UpdateControls tells the user.
bool CDialogComponent::HasAlarmWindow(const CDialogStores& stores)
{
  CConfig& config = stores.Context().settings;
  for (const SkinConfig& window : config.m_ActiveSkins)
    if (window.m_Window == L"Alarm")
      return true;
  return false;
}

// Sets the recurrence controls from the repeat box, the frequency and the end rule. Without the
// repeat box there is nothing to do, and with it unticked the dependent controls are disabled.
// noExceptions turns off only the exception controls.
void CDialogComponent::UpdateRecurrenceControls(bool noExceptions)
{
  if (!m_checkBoxRepeatEvery)
    return;
  const bool on = m_checkBoxRepeatEvery->GetValue();
  auto enable = [](wxWindow* window, bool state) {
    if (window)
      window->Enable(state);
  };
  enable(m_spinCtrlInterval, on);
  enable(m_comboBoxRecurrence, on);
  for (int day = 0; day < 7; ++day)
    enable(m_checkBoxWeekdays[day], on && day != m_StartWeekday);
  for (wxRadioButton* rule : m_radioMonthly)
    enable(rule, on);
  for (wxWindow* window : std::initializer_list<wxWindow*>{m_radioButtonForever, m_radioButtonNumber,
                                                           m_radioButtonUntil})
    enable(window, on);
  // Switches the remove button on with its neighbours; the block further down then narrows it to
  // when an exception is selected.
  for (wxWindow* window : std::initializer_list<wxWindow*>{m_buttonAddException, m_buttonRemoveException,
                                                           m_datePickerException, m_listBoxExceptions})
    enable(window, on && !noExceptions);
  enable(m_spinCtrlNumber, on && m_radioButtonNumber && m_radioButtonNumber->GetValue());
  enable(m_datePickerUntil, on && m_radioButtonUntil && m_radioButtonUntil->GetValue());
  if (on && m_buttonRemoveException && m_listBoxExceptions && !noExceptions)
  {
    wxArrayInt selected;
    m_buttonRemoveException->Enable(m_listBoxExceptions->GetSelections(selected) > 0);
  }

  // Entry 1 shows the weekdays and entry 2 the monthly rules; any other, or -1 for no selection,
  // hides both.
  const int frequency = m_comboBoxRecurrence ? m_comboBoxRecurrence->GetSelection() : -1;
  wxSizer* weekdays = m_checkBoxWeekdays[1] ? m_checkBoxWeekdays[1]->GetContainingSizer() : nullptr;
  wxSizer* monthly = m_radioMonthly[0] ? m_radioMonthly[0]->GetContainingSizer() : nullptr;
  if (weekdays)
    weekdays->ShowItems(frequency == 1);
  if (monthly)
  {
    // This shows all six rules, so the mask has to be applied after it. With m_MonthlyOptions at 5
    // (bits 0 and 2), rules 0 and 2 remain.
    monthly->ShowItems(frequency == 2);
    for (int rule = 0; rule < 6; ++rule)
      if (m_radioMonthly[rule] && frequency == 2)
        m_radioMonthly[rule]->Show((m_MonthlyOptions & (1 << rule)) != 0);
  }
  RelayoutAround(m_checkBoxRepeatEvery);
}

// Climbs from the control to its outermost ancestor below the frame and lays that out, then lets
// the frame grow. With a null control only the growth step runs.
void CDialogComponent::RelayoutAround(wxWindow* control)
{
  // The frame's own layout leaves a panel of unchanged size as it was, so
  // the outermost panel is laid out by hand.
  wxWindow* outer = nullptr;
  for (wxWindow* window = control ? control->GetParent() : nullptr; window && window != this;
       window = window->GetParent())
    outer = window;
  if (outer)
    outer->Layout();
  GrowToContent();
}

// Makes the frame large enough for its content but leaves a larger size chosen by the user alone.
// If 640 by 500 is needed, a frame of 700 by 450 becomes 700 by 500 and a minimum width of 570
// becomes 640. The minimum height is not touched.
void CDialogComponent::GrowToContent()
{
  wxWindow* outer = nullptr;
  // The first child that has a sizer and is not a window of its own is taken as the content panel.
  for (wxWindow* child : GetChildren())
    if (!child->IsTopLevel() && child->GetSizer())
    {
      outer = child;
      break;
    }
  if (!outer)
    return;
  // Best sizes are cached: rows added, labels changed and controls styled
  // since the last layout must count.
  InvalidateBestSizes(outer);
  // The sizer reports the size of the client area, while the frame sizes compared below include
  // border and title bar, so it is converted first.
  const wxSize needed = ClientToWindowSize(outer->GetSizer()->GetMinSize());
  wxSize minimum = GetMinSize();
  if (minimum.GetWidth() < needed.GetWidth())
  {
    minimum.SetWidth(needed.GetWidth());
    SetMinSize(minimum);
  }
  const wxSize size = GetSize();
  if (size.GetWidth() < needed.GetWidth() || size.GetHeight() < needed.GetHeight())
    SetSize(wxSize(std::max(size.GetWidth(), needed.GetWidth()), std::max(size.GetHeight(), needed.GetHeight())));
  // Needed even if the size did not change, because controls inside may have been shown, hidden or
  // restyled.
  outer->Layout();
}

// Saving needs a target calendar and an item that is not read-only; deleting also needs an item
// already stored. The two buttons are held back as well while m_PendingWrites still has entries.
void CDialogComponent::EnableMenuItems()
{
  const bool target = !GetSelectedCalendars().empty();
  const bool canDelete = target && !m_ReadOnly && m_IsStored;
  const bool canSave = target && !m_ReadOnly;
  const bool waiting = !m_PendingWrites.empty();
  if (m_buttonDelete)
    m_buttonDelete->Enable(canDelete && !waiting);
  if (m_buttonOK)
    m_buttonOK->Enable(canSave && !waiting);
  wxMenuBar* bar = GetMenuBar();
  if (!bar || bar->GetMenuCount() == 0)
    return;
  wxMenu* menu = bar->GetMenu(0);
  auto enable = [menu](int id, bool state) {
    // The menu is asked first because wxMenu::Enable expects an id it contains.
    if (menu->FindItem(id))
      menu->Enable(id, state);
  };
  enable(1052, canDelete);
  enable(1051, canSave);
  enable(1074, canSave);
  // Needs only a target, so a read-only item can still be saved as a copy.
  enable(1057, target);
}

// Loads the resource into this already constructed object, so it has to precede
// InitializeControls. A failed load is logged under the caller's name and the method goes on.
void CDialogComponent::CreateEditorFrame(const wchar_t* origin)
{
  if (!wxXmlResource::Get()->LoadFrame(this, nullptr, m_DialogName))
    CLog::ErrorArgs(L"%s: Unable to load the frame %s", origin, m_DialogName);
  SetExtraStyle(GetExtraStyle() & ~wxWS_EX_BLOCK_EVENTS);
  // Set after loading, as it replaces the whole style taken from the resource.
  SetWindowStyle(wxDEFAULT_FRAME_STYLE);
  Bind(wxEVT_MENU, &CDialogComponent::OnSave, this, 1051);
  Bind(wxEVT_MENU, &CDialogComponent::OnSaveAsNew, this, 1057);
  Bind(wxEVT_MENU, &CDialogComponent::OnSaveToFile, this, 1077);
}

// The title kind must be set before RefreshTitle, which does nothing while it is empty.
void CDialogComponent::ShowTitleAndPlace(const wxString& kind, int openEditors)
{
  m_TitleKind = kind;
  RefreshTitle();
  RestoreDialogPlace(this, m_Stores.Context().settings, m_DialogName, wxSize(0, 0), openEditors);
  // A size stored by an older layout may be too narrow for this one.
  GrowToContent();
}

// Builds kind, start date and application title joined by " .:. ". Before ShowTitleAndPlace has
// set the kind it returns, so an early date change leaves the title alone. Without a start date
// picker the middle part is empty.
void CDialogComponent::RefreshTitle()
{
  if (m_TitleKind.empty())
    return;
  const wxString startText =
      m_datePickerStart ? CUtil::FormatDate(m_datePickerStart->GetValue(), wxString()) : wxString();
  CWindowHost& host = m_Stores.Context().windows;
  SetTitle(m_TitleKind + L" .:. " + startText + L" .:. " + (host.GetApplicationTitle()));
}

// Shows the item's own time zone only if it differs from the one FindTimeZone gives and is not
// UTC. Zones are compared by pointer. A null item hides both labels.
void CDialogComponent::ShowOwnTimeZone(CalendarComponent* item)
{
  icaltimezone* own = item ? CTimeConverter::CheckForTimeZone(item->m_Component.get()) : nullptr;
  icaltimezone* utc = icaltimezone_get_utc_timezone();
  const bool shown = own && own != CTimeConverter::FindTimeZone(item) && own != utc;
  if (m_labelTimeZone)
    m_labelTimeZone->Show(shown);
  if (m_textTimeZone)
  {
    m_textTimeZone->Show(shown);
    if (shown)
      m_textTimeZone->SetLabel(CUtil::ConvertString(icaltimezone_get_tzid(own)));
  }
  // Kept even when the labels are hidden because the zone is the usual one; UTC and no zone both
  // become null.
  m_TimeZone = own != utc ? own : nullptr;
}

// Loads an item into the controls. The text fields are set with ChangeValue, which sends no event,
// so loading does not mark them as changed. A property the item lacks leaves its control as it
// was. With a null item the fields are skipped and no writable calendar is found; occurrence may
// be null too.
void CDialogComponent::InitializeFromComponent(CalendarComponent* item, const wxDateTime* occurrence)
{
  icalcomponent* component = item ? item->m_Component.get() : nullptr;
  if (component)
  {
    wxString text;
    if (m_textCtrlSummary && CUtil::GetProperty(component, ICAL_SUMMARY_PROPERTY, text))
      m_textCtrlSummary->ChangeValue(text);
    text.clear();
    if (m_comboBoxLocation && CUtil::GetProperty(component, ICAL_LOCATION_PROPERTY, text))
      m_comboBoxLocation->ChangeValue(text);
    text.clear();
    if (m_textCtrlDescription && CUtil::GetProperty(component, ICAL_DESCRIPTION_PROPERTY, text))
      m_textCtrlDescription->ChangeValue(text);
    text.clear();
    if (m_textCtrlUrl && CUtil::GetProperty(component, ICAL_URL_PROPERTY, text))
      m_textCtrlUrl->ChangeValue(text);
    // Ties a later save to this item; OnSaveAsNew clears it to get a separate one.
    m_UID = CUtil::GetGUID(component);

    if (m_checkBoxPrivate)
    {
      icalproperty* property = icalcomponent_get_first_property(component, ICAL_CLASS_PROPERTY);
      const icalproperty_class value = property ? icalproperty_get_class(property) : ICAL_CLASS_NONE;
      // A class the box cannot show (CONFIDENTIAL, an X- value) takes the
      // third state, which saving leaves alone, so an unchanged save never
      // turns it public.
      if (value == ICAL_CLASS_PRIVATE || value == ICAL_CLASS_PUBLIC)
        m_checkBoxPrivate->SetValue(value == ICAL_CLASS_PRIVATE);
      else if (m_checkBoxPrivate->Is3State())
        m_checkBoxPrivate->Set3StateValue(wxCHK_UNDETERMINED);
      else
        m_checkBoxPrivate->SetValue(false);
    }
  }

  m_ReadOnly = CUtil::IsReadOnly(component, this, true);
  m_IsStored = true;

  wxArrayString categories;
  CUtil::GetAllProperties(component, ICAL_CATEGORIES_PROPERTY, categories);
  // With single categories only the first is kept: of three, RemoveAt(1, 2) drops the last two.
  if (!m_Stores.MultipleCategories() && categories.GetCount() > 1)
    categories.RemoveAt(1, categories.GetCount() - 1);
  for (wxString& category : categories)
    category = wxGetTranslation(category);
  SetSelectedCategories(wxJoin(categories, L';', 0));

  // Assumed until an enabled calendar with write support turns up. Only such calendars become
  // targets, so an item in one writable and one disabled calendar starts with just the writable
  // one selected.
  m_FromReadOnlyCalendar = true;
  wxArrayString writable;
  if (item)
    for (CCalendarHandler* handler : item->m_Handlers)
      if (handler && handler->m_Enabled &&
          (m_Stores.HandlerFlags(handler, m_IsTodo) & CCalendarHandler::SUPPORT_WRITE))
      {
        m_FromReadOnlyCalendar = false;
        writable.Add(handler->m_CalendarId);
      }
  const wxString list = wxJoin(writable, L';', 0);
  if (m_Stores.MultipleCalendars())
  {
    if (m_textCtrlCalendars)
      m_textCtrlCalendars->ChangeValue(list);
  }
  else
    SelectCalendarEntry(list.BeforeFirst(L';'));

  // Presets the exception date to the occurrence the editor was opened on, ready to be added.
  if (occurrence)
    SetDateValue(m_datePickerException, *occurrence);
  if (component)
    ParseAlarm(component);
}

// The UID has to go before the save starts, otherwise the copy would carry the identity of the
// loaded item.
void CDialogComponent::OnSaveAsNew(wxCommandEvent& event)
{
  m_UID.clear();
  OnSave(event);
}

// Builds a fresh component from the controls in the zone of the target calendar; a null result
// ends the command without a file. The handler itself leaves m_Changes alone, so exporting does
// not count as saving.
void CDialogComponent::OnSaveToFile(wxCommandEvent& /*event*/)
{
  const int kind = m_IsTodo ? ICAL_VTODO_COMPONENT : ICAL_VEVENT_COMPONENT;
  if (icalcomponent* component = CreateComponent(kind, FindCalendarTimezone()))
    SaveToFile(component);
}

void CDialogComponent::OnRightUp(wxMouseEvent& /*event*/)
{
  // Consumed, so that it is not passed on.
}

// For controls whose value decides which others are usable. It does not skip the event, so
// handlers bound earlier for the same id are not reached.
void CDialogComponent::UpdateControlsHandler(wxCommandEvent& /*event*/)
{
  m_Changes |= CHANGED_FIELD;
  UpdateControls();
}

// The text of a field does not affect what is enabled, so marking the change is enough and
// UpdateControls is spared on each key.
void CDialogComponent::OnFieldChanged(wxCommandEvent& /*event*/)
{
  m_Changes |= CHANGED_FIELD;
}

// Marked with a bit of its own, apart from field changes. The new targets may support less, so the
// controls are brought in line at once.
void CDialogComponent::OnCalendarChanged(wxCommandEvent& /*event*/)
{
  m_Changes |= CHANGED_CALENDAR;
  UpdateControls();
}
