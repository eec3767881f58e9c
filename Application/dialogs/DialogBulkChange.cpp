/*
 * Changes selected fields of many events or tasks at once. Each row of the layout pairs a checkbox
 * with a panel, and TakesPart decides from the checkbox whether the row counts. The type choice
 * selects events or tasks and with it the calendar flags that apply, the rows shown and the alarms
 * allowed. On OK each record's component is cloned or converted, changed through a BulkChange
 * collected from the controls, and handed to the store for the record's writable calendars. The
 * enabled state of controls is also data: a disabled time box means that only the date counts.
 */
#include "dialogs/DialogBulkChange.h"

#include <algorithm>
#include <memory>
#include <string>

#include <wx/bmpbuttn.h>
#include <wx/bmpcbox.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/datectrl.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/xrc/xmlres.h>

#include <libical/ical.h>

#include "config/Config.h"
#include "config/DialogPlaces.h"
#include "dialogs/DialogComponentStores.h"
#include "dialogs/DialogMessage.h"
#include "dialogs/DropDownEscape.h"
#include "handlers/CalendarHandler.h"
#include "model/CalendarComponent.h"
#include "model/CalendarManager.h"
#include "model/BulkChange.h"
#include "model/CategoryManager.h"
#include "model/TimeConverter.h"
#include "util/Clock.h"
#include "util/ImageTools.h"
#include "util/Log.h"
#include "util/Util.h"
#include "windows/WindowHost.h"

namespace
{
const wchar_t c_PlaceKey[] = L"BulkChange";

// The support bit that switches a row off, 0 for rows every calendar takes.
const int c_RowSupportBits[CDialogBulkChange::ROW_COUNT] = {
    0, 0, CCalendarHandler::SUPPORT_NO_LOCATION, CCalendarHandler::SUPPORT_NO_URL, 0x400000, 0,
    CCalendarHandler::SUPPORT_NO_START, 0, 0x200000, CCalendarHandler::SUPPORT_NO_PRIORITY, 0,
    CCalendarHandler::SUPPORT_NO_BUSY, CCalendarHandler::SUPPORT_NO_DESCRIPTION, CCalendarHandler::SUPPORT_NO_ALARMS,
    CCalendarHandler::SUPPORT_NO_CATEGORIES, CCalendarHandler::SUPPORT_NO_RECURRENCE};

// Accepts null, because a control missing from the layout is logged and leaves its pointer null.
void EnableWindow(wxWindow* window, bool enable)
{
  if (window)
    window->Enable(enable);
}

bool IsSet(const wxRadioButton* button) { return button && button->GetValue(); }
}  // namespace

CDialogBulkChange::CDialogBulkChange(wxWindow* parent, const ViewContext& context, CComponentArray components,
                                     bool events)
    : m_Stores(context), m_Components(components), m_Events(events)
{
  if (!wxXmlResource::Get()->LoadDialog(this, parent, L"BulkChange"))
    CLog::Error(L"CDialogBulkChange::CDialogBulkChange(): Unable to load the dialog BulkChange");
  CWindowHost& host = m_Stores.Context().windows;
  const wxString selected = wxString::Format(events ? _("%i events selected") : _("%i tasks selected"),
                                             static_cast<int>(m_Components.GetCount()));
  SetTitle(_("Change Fields") + L" .:. " + (host.GetApplicationTitle()) + L" .:. " +
           selected);
  SetMinSize(wxSize(600, 300));
  SetSize(wxSize(600, 500));

  m_scrolledWindow = wxDynamicCast(FindWindow(XRCID("m_scrolledWindow")), wxScrolledWindow);
  if (m_scrolledWindow)
  {
    // A horizontal rate of 0 allows scrolling up and down only.
    m_scrolledWindow->SetScrollRate(0, 5);
    m_ScrollSizer = m_scrolledWindow->GetSizer();
  }
  m_Categories = m_Stores.Categories().GetAllCategories();
  // Gathers each calendar of the selected records once. The support checks and the alarm limit are
  // worked out over this list.
  for (CalendarComponent* record : m_Components)
    if (record)
      for (CCalendarHandler* handler : record->m_Handlers)
        if (handler && m_Handlers.Index(handler) == wxNOT_FOUND)
          m_Handlers.Add(handler);

  CloseDropDownsOnEscape(*this);
  Bind(wxEVT_BUTTON, &CDialogBulkChange::OnOK, this, 5100);
  Bind(wxEVT_CLOSE_WINDOW, &CDialogBulkChange::OnClose, this);
  Bind(wxEVT_BUTTON, &CDialogBulkChange::OnAddAlarm, this, 2113);
  Bind(wxEVT_BUTTON, &CDialogBulkChange::OnRemoveAlarm, this, 1065);
  Bind(wxEVT_BUTTON, &CDialogBulkChange::OnAlarmSound, this, 1011);

  Layout();
  Fit();
  // The order matters: FindAllControls sets the control pointers, FillControlLists fills their
  // lists and records the rows' checkboxes and panels, and the update methods read both.
  FindAllControls();
  FillControlLists();
  UpdateControls();
  UpdateEnabledStates();
  // Selecting from code sends no event, so the visibility is set by an explicit call below.
  if (m_choiceType)
    m_choiceType->SetSelection(events ? 0 : 1);
  SetControlVisibility(events);

  // Done last, so that the sizing above does not undo a restored place.
  RestoreDialogPlace(this, m_Stores.Context().settings, c_PlaceKey, wxSize(500, 500));
}

CDialogBulkChange::~CDialogBulkChange()
{
  // The array holds plain pointers, so the alarms still listed are freed here.
  for (AlarmControl* alarm : m_Alarms) delete alarm;
}

// Looks up the controls by their layout names and gives those that need handlers a fixed id for
// the Bind calls below. That replaces the id the name stands for, so a renumbered control cannot
// be found by name again: this must run once per dialog.
void CDialogBulkChange::FindAllControls()
{
  const auto find = [this](const char* name, int id = wxID_ANY) {
    wxWindow* window = FindWindow(XRCID(name));
    if (!window)
      CLog::ErrorArgs(L"CDialogBulkChange::FindAllControls(): The layout has no %s", wxString(name));
    else if (id != wxID_ANY)
      window->SetId(id);
    return window;
  };
  m_choiceType = wxDynamicCast(find("m_choiceType", 2000), wxChoice);
  m_textCtrlSummary = wxDynamicCast(find("m_textCtrlSummary"), wxTextCtrl);
  m_textCtrlLocation = wxDynamicCast(find("m_textCtrlLocation"), wxTextCtrl);
  m_textCtrlUrl = wxDynamicCast(find("m_textCtrlUrl"), wxTextCtrl);
  m_choiceClass = wxDynamicCast(find("m_choiceClass"), wxChoice);
  m_choiceTimeType = wxDynamicCast(find("m_choiceTimeType", 2005), wxChoice);
  m_radioStartAbsolute = wxDynamicCast(find("m_radioStartAbsolute", 2106), wxRadioButton);
  m_radioStartRelative = wxDynamicCast(find("m_radioStartRelative", 2206), wxRadioButton);
  m_radioStartRemove = wxDynamicCast(find("m_radioStartRemove", 2306), wxRadioButton);
  m_datePickerStart = wxDynamicCast(find("m_datePickerStart"), wxDatePickerCtrl);
  m_comboBoxStartTimeHours = wxDynamicCast(find("m_comboBoxStartTimeHours"), wxComboBox);
  m_spinCtrlStart = wxDynamicCast(find("m_spinCtrlStart"), wxSpinCtrl);
  m_choiceStart = wxDynamicCast(find("m_choiceStart"), wxChoice);
  m_radioEndAbsolute = wxDynamicCast(find("m_radioEndAbsolute", 2107), wxRadioButton);
  m_radioEndRelative = wxDynamicCast(find("m_radioEndRelative", 2207), wxRadioButton);
  m_radioEndRemove = wxDynamicCast(find("m_radioEndRemove", 2307), wxRadioButton);
  m_datePickerEnd = wxDynamicCast(find("m_datePickerEnd"), wxDatePickerCtrl);
  m_comboBoxEndTimeHours = wxDynamicCast(find("m_comboBoxEndTimeHours"), wxComboBox);
  m_spinCtrlEnd = wxDynamicCast(find("m_spinCtrlEnd"), wxSpinCtrl);
  m_choiceEnd = wxDynamicCast(find("m_choiceEnd"), wxChoice);
  m_checkBoxShowInCalendar = wxDynamicCast(find("m_checkBoxShowInCalendar"), wxCheckBox);
  m_choicePriority = wxDynamicCast(find("m_choicePriority"), wxChoice);
  m_choiceStatus = wxDynamicCast(find("m_choiceStatus", 2010), wxChoice);
  m_labelProgress = wxDynamicCast(find("m_labelProgress"), wxStaticText);
  m_comboBoxProgress = wxDynamicCast(find("m_comboBoxProgress"), wxComboBox);
  m_choiceFreeBusy = wxDynamicCast(find("m_choiceFreeBusy"), wxChoice);
  m_textCtrlDescription = wxDynamicCast(find("m_textCtrlDescription"), wxTextCtrl);
  m_comboBoxCategories = wxDynamicCast(find("m_comboBoxCategories"), wxBitmapComboBox);
  m_textCtrlCategories = wxDynamicCast(find("m_textCtrlCategories"), wxTextCtrl);
  m_buttonSelectCategories = wxDynamicCast(find("m_buttonSelectCategories", 2014), wxButton);
  m_checkBoxRepeatEvery = wxDynamicCast(find("m_checkBoxRepeatEvery", 2115), wxCheckBox);
  m_spinCtrlInterval = wxDynamicCast(find("m_spinCtrlInterval"), wxSpinCtrl);
  m_choiceRecurrence = wxDynamicCast(find("m_choiceRecurrence"), wxChoice);
  m_radioButtonForever = wxDynamicCast(find("m_radioButtonForever", 2215), wxRadioButton);
  m_radioButtonNumber = wxDynamicCast(find("m_radioButtonNumber", 2315), wxRadioButton);
  m_spinCtrlNumber = wxDynamicCast(find("m_spinCtrlNumber"), wxSpinCtrl);
  m_radioButtonUntil = wxDynamicCast(find("m_radioButtonUntil", 2415), wxRadioButton);
  m_datePickerUntil = wxDynamicCast(find("m_datePickerUntil"), wxDatePickerCtrl);

  Bind(wxEVT_CHOICE, &CDialogBulkChange::OnTypeChoiseSelected, this, 2000);
  Bind(wxEVT_CHOICE, &CDialogBulkChange::OnUpdateControls, this, 2005);
  Bind(wxEVT_CHOICE, &CDialogBulkChange::OnUpdateControls, this, 2010);
  // The last two digits group the buttons: 06 is the start, 07 the end and 15 how long a
  // recurrence lasts.
  for (int id : {2106, 2206, 2306, 2107, 2207, 2307, 2215, 2315, 2415})
    Bind(wxEVT_RADIOBUTTON, &CDialogBulkChange::OnUpdateControls, this, id);
  Bind(wxEVT_CHECKBOX, &CDialogBulkChange::OnUpdateControls, this, 2115);
  Bind(wxEVT_BUTTON, &CDialogBulkChange::OnSelectCategories, this, 2014);
}

void CDialogBulkChange::FillControlLists()
{
  if (m_ScrollSizer)
  {
    // The sizer is expected to hold checkbox and panel in turn, row by row. Position 12 gives row
    // 12 / 2 = 6 and checkbox id 1012, position 13 the panel of the same row. Items that are no
    // windows still advance the position, so an extra item in the layout would shift the rows
    // after it.
    const wxSizerItemList& items = m_ScrollSizer->GetChildren();
    int index = 0;
    for (wxSizerItem* item : items)
    {
      const int row = index / 2;
      wxWindow* window = item->GetWindow();
      if (window && row < ROW_COUNT)
      {
        if (auto* box = wxDynamicCast(window, wxCheckBox))
        {
          m_CheckBoxes[row] = box;
          box->SetId(1000 + index);
          box->Bind(wxEVT_CHECKBOX, &CDialogBulkChange::OnCheckboxClicked, this);
        }
        else if (auto* panel = wxDynamicCast(window, wxPanel))
          m_Panels[row] = panel;
      }
      ++index;
    }
  }

  // Entry i stands for i * step minutes after midnight, and GetAbsoluteTime relies on that to turn
  // an entry back into a time. With a step of 30 there are 1440 / 30 = 48 entries, and entry 19 is
  // 570 minutes, 9:30. The step must be above zero, since it is a divisor.
  const int step = m_Stores.TimeStep();
  const wxString format = m_Stores.TimeFormat();
  const wxDateTime now = CClock::Now();
  const int nowMinutes = now.GetHour() * 60 + now.GetMinute();
  int next = wxNOT_FOUND;
  // Entries already in the lists would shift the positions that stand for times.
  for (wxComboBox* list : {m_comboBoxStartTimeHours, m_comboBoxEndTimeHours})
    if (list)
      list->Clear();
  for (int i = 0; i < 1440 / step; ++i)
  {
    const wxDateTime time(static_cast<wxDateTime::wxDateTime_t>(i * step / 60),
                          static_cast<wxDateTime::wxDateTime_t>(i * step % 60));
    const wxString text = CUtil::FormatTime(time, format);
    for (wxComboBox* list : {m_comboBoxStartTimeHours, m_comboBoxEndTimeHours})
      if (list)
        list->Append(text);
    // Finds the first entry later than now: at 9:10, which is 550 minutes, a step of 30 picks
    // entry 19 (570). At 23:40 no entry is later, and nothing is selected.
    if (next == wxNOT_FOUND && i * step > nowMinutes)
      next = i;
  }
  for (wxComboBox* list : {m_comboBoxStartTimeHours, m_comboBoxEndTimeHours})
    if (list && next != wxNOT_FOUND)
      list->SetSelection(next);

  m_ImageAddAlarm = CImageTools::LoadImageFromResources(L"add-alarm.png");
  m_ImageAddAlarmFaded = CImageTools::Faded(m_ImageAddAlarm);
  m_ImageSpeaker = CImageTools::LoadImageFromResources(L"speaker.png");
  m_ImageSpeakerFaded = CImageTools::Faded(m_ImageSpeaker);
  m_ImageRemove = CImageTools::LoadImageFromResources(L"remove.png");
  wxPanel* alarms = m_Panels[ROW_ALARMS];
  // An existing button is kept, so filling the lists again adds no second one.
  if (!m_buttonAddAlarm && alarms && alarms->GetSizer())
  {
    // Without its image the button still adds alarms, as a labelled button.
    m_buttonAddAlarm = new wxBitmapButton(alarms, 2113, wxBitmap(m_ImageAddAlarm.IsOk() ? m_ImageAddAlarm
                                                                                        : wxImage(16, 16)),
                                          wxDefaultPosition, wxSize(32, 27), wxBU_AUTODRAW);
    if (m_ImageAddAlarmFaded.IsOk())
      m_buttonAddAlarm->SetBitmapDisabled(wxBitmap(m_ImageAddAlarmFaded));
    m_buttonAddAlarm->SetToolTip(_("Add new alarm"));
    // Insert needs a position within the sizer: 1, behind its first item, or 0 when it is empty.
    alarms->GetSizer()->Insert(std::min<size_t>(1, alarms->GetSizer()->GetItemCount()), m_buttonAddAlarm, 0,
                               wxALL, 3);
  }

  CDialogComponent::FillCategories(m_Stores, m_textCtrlCategories, nullptr, m_comboBoxCategories, m_buttonSelectCategories);
  const wxString& selected = m_Stores.Context().settings.m_SelectedCategories.m_Value;
  // ChangeValue sets the text without sending a text event.
  if (m_textCtrlCategories) m_textCtrlCategories->ChangeValue(selected);
  if (m_comboBoxCategories) m_comboBoxCategories->SetValue(selected);
}

void CDialogBulkChange::UpdateEnabledStates()
{
  // A panel whose checkbox is missing stays disabled, as there is no way to choose its row.
  for (int row = 0; row < ROW_COUNT; ++row)
    if (m_Panels[row])
      m_Panels[row]->Enable(m_CheckBoxes[row] && m_CheckBoxes[row]->GetValue());
}

// Enables single controls inside the rows. It asks whether a row's panel is enabled, so after a
// checkbox changes UpdateEnabledStates has to run first.
void CDialogBulkChange::UpdateControls()
{
  const auto panelOn = [this](int row) { return m_Panels[row] && m_Panels[row]->IsEnabled(); };
  // Times of day are off only when the time type row is ticked and its second entry, all day, is
  // chosen. The disabled time boxes then tell GetAbsoluteTime and CollectTime to take the date
  // alone.
  const bool timed = !(m_CheckBoxes[ROW_TIME_TYPE] && m_CheckBoxes[ROW_TIME_TYPE]->GetValue() && m_choiceTimeType &&
                       m_choiceTimeType->GetSelection() == 1);
  const bool startAbsolute = IsSet(m_radioStartAbsolute) && panelOn(ROW_START);
  EnableWindow(m_datePickerStart, startAbsolute);
  EnableWindow(m_comboBoxStartTimeHours, startAbsolute && timed);
  EnableWindow(m_choiceStart, IsSet(m_radioStartRelative) && panelOn(ROW_START));
  EnableWindow(m_spinCtrlStart, IsSet(m_radioStartRelative) && panelOn(ROW_START));
  const bool endAbsolute = IsSet(m_radioEndAbsolute) && panelOn(ROW_END);
  EnableWindow(m_datePickerEnd, endAbsolute);
  EnableWindow(m_comboBoxEndTimeHours, endAbsolute && timed);
  EnableWindow(m_choiceEnd, IsSet(m_radioEndRelative) && panelOn(ROW_END));
  EnableWindow(m_spinCtrlEnd, IsSet(m_radioEndRelative) && panelOn(ROW_END));

  // Entry 1 is the status that CollectChange turns into ICAL_STATUS_INPROCESS; progress is shown
  // for that one alone.
  const bool inProcess = m_choiceStatus && m_choiceStatus->GetSelection() == 1;
  if (m_labelProgress) m_labelProgress->Show(inProcess);
  if (m_comboBoxProgress) m_comboBoxProgress->Show(inProcess);
  if (m_labelProgress && m_labelProgress->GetContainingSizer())
    m_labelProgress->GetContainingSizer()->Layout();

  EnableWindow(m_buttonAddAlarm, m_Alarms.GetCount() < GetMaxAlarmCount() && panelOn(ROW_ALARMS));

  const bool repeat = m_checkBoxRepeatEvery && m_checkBoxRepeatEvery->GetValue() && panelOn(ROW_RECURRENCE);
  // The list names its element type because the controls are of different classes, from which none
  // could be deduced.
  for (wxWindow* window : std::initializer_list<wxWindow*>{m_spinCtrlInterval, m_choiceRecurrence,
                                                           m_radioButtonForever, m_radioButtonNumber,
                                                           m_radioButtonUntil})
    EnableWindow(window, repeat);
  EnableWindow(m_spinCtrlNumber, repeat && IsSet(m_radioButtonNumber));
  EnableWindow(m_datePickerUntil, repeat && IsSet(m_radioButtonUntil));
}

void CDialogBulkChange::SetControlVisibility(bool events)
{
  if (m_CheckBoxes[ROW_END])
    m_CheckBoxes[ROW_END]->SetLabel(events ? _("End time:") : _("Due time:"));
  // These rows exist for tasks only. Their ticks survive hiding, but TakesPart ignores a hidden
  // row.
  for (int row : {ROW_SHOW_IN_CALENDAR, ROW_PRIORITY, ROW_STATUS})
  {
    if (m_CheckBoxes[row]) m_CheckBoxes[row]->Show(!events);
    if (m_Panels[row]) m_Panels[row]->Show(!events);
  }
  // Start and due time can be removed from tasks, not from events.
  if (m_radioStartRemove) m_radioStartRemove->Show(!events);
  if (m_radioEndRemove) m_radioEndRemove->Show(!events);
  DisableUnsupportedFields(events);
  if (m_ScrollSizer && m_scrolledWindow)
  {
    // Laying out again closes the gaps of hidden rows, and FitInside adapts the scroll range to
    // the new height.
    m_ScrollSizer->Layout();
    m_scrolledWindow->FitInside();
  }
  Refresh();
}

void CDialogBulkChange::DisableUnsupportedFields(bool events)
{
  // Changing the type is offered when all the calendars support the opposite kind from the one now
  // chosen.
  if (m_CheckBoxes[ROW_TYPE])
    m_CheckBoxes[ROW_TYPE]->Enable(events ? HasHandlerFlag(CCalendarHandler::SUPPORT_TASKS, true)
                                          : HasHandlerFlag(CCalendarHandler::SUPPORT_EVENTS, false));
  // A row is switched off only when all the calendars lack its field. If one of two calendars
  // takes no location, the location row stays available.
  for (int row = 0; row < ROW_COUNT; ++row)
    if (c_RowSupportBits[row] && m_CheckBoxes[row])
      m_CheckBoxes[row]->Enable(!HasHandlerFlag(c_RowSupportBits[row], !events));
}

// True when the bit is set for all calendars in the list, and so also when the list is empty: rows
// with a support bit are then disabled.
bool CDialogBulkChange::HasHandlerFlag(int bit, bool tasks)
{
  for (CCalendarHandler* handler : m_Handlers)
    if (!(m_Stores.HandlerFlags(handler, tasks) & bit))
      return false;
  return true;
}

// The first calendar that sets a limit decides: 0 without alarm support, 1 without support for
// several. If none does, 5 alarms are allowed.
unsigned int CDialogBulkChange::GetMaxAlarmCount()
{
  const bool tasks = TasksChosen();
  for (CCalendarHandler* handler : m_Handlers)
  {
    const int flags = m_Stores.HandlerFlags(handler, tasks);
    if (flags & CCalendarHandler::SUPPORT_NO_ALARMS)
      return 0;
    if (!(flags & CCalendarHandler::SUPPORT_MULTIPLE_ALARMS))
      return 1;
  }
  return 5;
}

// Holds only for a single calendar; a mix that includes Google is treated like any other.
bool CDialogBulkChange::IsGoogleCalendar()
{
  if (m_Handlers.GetCount() != 1)
    return false;
  const wxString& kind = m_Handlers[0]->m_KindName;
  return kind == L"Google Calendar" || kind == L"Google Calendar (v3)";
}

void CDialogBulkChange::RemoveAllAlarms()
{
  wxWindow* parent = m_Panels[ROW_ALARMS];
  while (!m_Alarms.IsEmpty())
  {
    const size_t before = m_Alarms.GetCount();
    CDialogComponent::RemoveAlarm(parent, m_Alarms, m_Alarms[0]);
    // Should RemoveAlarm leave the array as it was, the entry is freed and dropped here, or the
    // loop would never end.
    if (m_Alarms.GetCount() == before)
    {
      delete m_Alarms[0];
      m_Alarms.RemoveAt(0);
    }
  }
}

void CDialogBulkChange::RefreshScrollView()
{
  const wxSize size = GetSize();
  if (m_ScrollSizer && m_scrolledWindow)
  {
    m_ScrollSizer->Layout();
    m_scrolledWindow->FitInside();
  }
  // Fit may resize the window to its contents, so the size saved above is put back and the user's
  // own size survives.
  Fit();
  SetSize(size);
  Refresh();
}

// The setting for multiple categories decides which of the two controls counts: the text field
// with a list of names or the combo box with one.
wxString CDialogBulkChange::GetSelectedCategories()
{
  if (m_Stores.MultipleCategories())
    return m_textCtrlCategories ? m_textCtrlCategories->GetValue() : wxString();
  return m_comboBoxCategories ? m_comboBoxCategories->GetValue() : wxString();
}

wxDateTime CDialogBulkChange::GetAbsoluteTime(wxDatePickerCtrl* date, wxComboBox* time)
{
  wxDateTime value = date ? date->GetValue() : wxDateTime();
  // A disabled time box means all day, so the picker's date is returned as it is.
  if (!value.IsValid() || !time || !time->IsEnabled())
    return value;
  const int entry = time->GetSelection();
  // Typed text can differ from the entry still selected, so the position counts only while both
  // texts agree; otherwise the text is parsed. With a step of 15, entry 37 is 555 minutes: hour 9,
  // minute 15.
  if (entry != wxNOT_FOUND && time->GetString(entry) == time->GetValue())
  {
    const int minutes = entry * m_Stores.TimeStep();
    value.SetHour(static_cast<wxDateTime::wxDateTime_t>((minutes / 60) % 24));
    value.SetMinute(static_cast<wxDateTime::wxDateTime_t>(minutes % 60));
  }
  else
    CUtil::ParseTime(value, time->GetValue());
  return value;
}

icaltimetype CDialogBulkChange::GetRelativeTime(icaltimetype time, wxSpinCtrl* amount, wxChoice* unit)
{
  if (!amount || !unit)
    return time;
  return BulkChange::Shift(time, amount->GetValue(), unit->GetSelection());
}

// The caller owns the component placed in `result`. The return value says whether the kind was
// converted, not whether there is a copy: a plain clone returns false as well, so the pointer must
// be tested on its own.
bool CDialogBulkChange::CreateNewComponent(icalcomponent* source, icalcomponent** result)
{
  if (!result)
    return false;
  *result = nullptr;
  if (!source)
    return false;
  const icalcomponent_kind wanted = TasksChosen() ? ICAL_VTODO_COMPONENT : ICAL_VEVENT_COMPONENT;
  // A ticked type row alone does not convert: a component already of the wanted kind is cloned.
  const bool convert = m_CheckBoxes[ROW_TYPE] && m_CheckBoxes[ROW_TYPE]->GetValue() &&
                       icalcomponent_isa(source) != wanted;
  if (!convert)
  {
    *result = icalcomponent_new_clone(source);
    return false;
  }
  *result = BulkChange::CopyAsKind(source, wanted == ICAL_VTODO_COMPONENT).release();
  return true;
}

// Reads the controls into one BulkChange. Fields of rows that take no part keep what a new
// BulkChange starts with, so "not chosen" stays distinct from "set to empty".
BulkChange CDialogBulkChange::CollectChange()
{
  BulkChange change;
  change.m_Tasks = TasksChosen();
  if (TakesPart(ROW_SUMMARY) && m_textCtrlSummary)
    change.m_Summary = m_textCtrlSummary->GetValue();
  if (TakesPart(ROW_LOCATION) && m_textCtrlLocation)
    change.m_Location = m_textCtrlLocation->GetValue();
  if (TakesPart(ROW_URL) && m_textCtrlUrl)
    change.m_Url = m_textCtrlUrl->GetValue();
  if (TakesPart(ROW_CLASS))
    change.m_Private = m_choiceClass && m_choiceClass->GetSelection() == 0;
  if (TakesPart(ROW_TIME_TYPE))
    change.m_AllDay = m_choiceTimeType && m_choiceTimeType->GetSelection() == 1;
  if (TakesPart(ROW_START))
    change.m_Start = CollectTime(m_radioStartAbsolute, m_radioStartRelative, m_radioStartRemove, m_datePickerStart,
                                 m_comboBoxStartTimeHours, m_spinCtrlStart, m_choiceStart);
  if (TakesPart(ROW_END))
    change.m_End = CollectTime(m_radioEndAbsolute, m_radioEndRelative, m_radioEndRemove, m_datePickerEnd,
                               m_comboBoxEndTimeHours, m_spinCtrlEnd, m_choiceEnd);
  if (TakesPart(ROW_SHOW_IN_CALENDAR))
    change.m_ShowInCalendar = m_checkBoxShowInCalendar && m_checkBoxShowInCalendar->GetValue();
  if (TakesPart(ROW_PRIORITY))
  {
    // iCalendar priorities run from 1, the highest, to 9, the lowest, with 0 for none. Entries 0
    // to 3 therefore mean none, low, medium and high; no selection (-1) also gives 0.
    static const int c_Priorities[] = {0, 9, 5, 1};
    const int entry = m_choicePriority ? m_choicePriority->GetSelection() : 0;
    change.m_Priority = entry >= 0 && entry <= 3 ? c_Priorities[entry] : 0;
  }
  if (TakesPart(ROW_STATUS))
  {
    // Anything but entries 1 to 3, no selection included, becomes ICAL_STATUS_NEEDSACTION.
    const int entry = m_choiceStatus ? m_choiceStatus->GetSelection() : 0;
    BulkChange::Status status;
    status.m_Status = entry == 3   ? ICAL_STATUS_CANCELLED
                      : entry == 2 ? ICAL_STATUS_COMPLETED
                      : entry == 1 ? ICAL_STATUS_INPROCESS
                                   : ICAL_STATUS_NEEDSACTION;
    status.m_Percent = m_comboBoxProgress ? BulkChange::PercentFromText(m_comboBoxProgress->GetValue()) : 0;
    change.m_Status = status;
  }
  if (TakesPart(ROW_FREE_BUSY))
    change.m_Busy = m_choiceFreeBusy && m_choiceFreeBusy->GetSelection() == 1;
  if (TakesPart(ROW_DESCRIPTION) && m_textCtrlDescription)
    change.m_Description = m_textCtrlDescription->GetValue();
  if (TakesPart(ROW_CATEGORIES))
  {
    wxArrayString names = CUtil::ParseStrings(GetSelectedCategories(), L";");
    CConfig& config = m_Stores.Context().settings;
    // With this setting each name is replaced by the value the category map holds for it. Names
    // that are not in the map, or have an empty value there, stay as entered.
    if (config.m_StoreEnglishCategories.m_Value)
      for (wxString& name : names)
      {
        auto found = m_Categories.find(name);
        if (found != m_Categories.end() && !found->second.empty())
          name = found->second;
      }
    change.m_Categories = names;
  }
  if (TakesPart(ROW_RECURRENCE))
  {
    BulkChange::Repeat repeat;
    // A ticked row with the repeat box clear still sets m_Recurrence, with m_Repeat false; that is
    // different from leaving the row out.
    repeat.m_Repeat = m_checkBoxRepeatEvery && m_checkBoxRepeatEvery->GetValue();
    repeat.m_Frequency = m_choiceRecurrence ? m_choiceRecurrence->GetSelection() : 0;
    repeat.m_Interval = m_spinCtrlInterval ? m_spinCtrlInterval->GetValue() : 1;
    // A count or an end date is set, not both. With the "forever" button neither is.
    if (IsSet(m_radioButtonNumber) && m_spinCtrlNumber)
      repeat.m_Count = m_spinCtrlNumber->GetValue();
    else if (IsSet(m_radioButtonUntil) && m_datePickerUntil)
      repeat.m_Until = m_datePickerUntil->GetValue();
    change.m_Recurrence = repeat;
  }
  return change;
}

// Shared by the start and end rows, which have the same set of controls. With no radio button set
// the change keeps its initial mode.
BulkChange::TimeChange CDialogBulkChange::CollectTime(wxRadioButton* absolute, wxRadioButton* relative,
                                                      wxRadioButton* remove, wxDatePickerCtrl* date,
                                                      wxComboBox* time, wxSpinCtrl* amount, wxChoice* unit)
{
  BulkChange::TimeChange change;
  if (IsSet(absolute))
  {
    change.m_Mode = BulkChange::TIME_ABSOLUTE;
    change.m_At = GetAbsoluteTime(date, time);
    // Relies on UpdateControls having disabled the time box for all-day changes.
    change.m_DateOnly = !time || !time->IsEnabled();
  }
  else if (IsSet(relative))
  {
    change.m_Mode = BulkChange::TIME_RELATIVE;
    // Without its controls the time is written back unmoved.
    change.m_Amount = amount ? amount->GetValue() : 0;
    // Unit -1 goes with a missing control, so that no unit is applied to the amount.
    change.m_Unit = amount && unit ? unit->GetSelection() : -1;
  }
  else if (IsSet(remove))
    change.m_Mode = BulkChange::TIME_REMOVE;
  return change;
}

void CDialogBulkChange::ApplySelectedFields(icalcomponent* component, icaltimezone* zone)
{
  if (!component)
    return;
  CollectChange().Apply(component, zone, &m_Stores.Calendars());
  // The rows' alarms are subcomponents: written after the properties, as
  // before, whatever else changed.
  if (TakesPart(ROW_ALARMS))
    CDialogComponent::CreateAlarms(m_Stores, component, m_Alarms, true, IsGoogleCalendar(), zone);
}

// The record must not be null. The flags are asked for the kind now chosen, so a calendar that can
// write events but not tasks is left out when tasks are chosen.
CHandlerArray CDialogBulkChange::WritableTargets(CalendarComponent* record)
{
  CHandlerArray targets;
  const bool tasks = TasksChosen();
  for (CCalendarHandler* handler : record->m_Handlers)
    if (handler && handler->m_Enabled && !handler->m_ReadOnly &&
        (m_Stores.HandlerFlags(handler, tasks) & CCalendarHandler::SUPPORT_WRITE))
      targets.Add(handler);
  return targets;
}

void CDialogBulkChange::ApplySelectedFields()
{
  CCalendarManager& store = m_Stores.Calendars();
  for (CalendarComponent* record : m_Components)
  {
    if (!record || !record->m_Component)
      continue;
    icalcomponent* source = record->m_Component.get();
    // An instance the store split out of its series carries the read-only
    // mark; written on its own it would reach the calendar as an orphan.
    const bool splitInstance = icalcomponent_get_first_property(source, ICAL_RECURRENCEID_PROPERTY) &&
                               CUtil::IsReadOnly(source, nullptr, true);
    // A split instance gets an empty list, so it takes the same way out as a record without a
    // writable calendar: a warning, and the next record.
    CHandlerArray targets = splitInstance ? CHandlerArray() : WritableTargets(record);
    if (targets.IsEmpty())
    {
      CLog::Warning(_("Unable to change the fields since no handler is writable."));
      continue;
    }
    icalcomponent* raw = nullptr;
    // The work is done on a copy, so the record's own component stays as it is until the store
    // receives the result.
    const bool converted = CreateNewComponent(source, &raw);
    // Takes ownership at once, so the copy is freed on each way out of this pass.
    IcalComponentPtr copy(raw);
    if (!copy)
      continue;
    ApplySelectedFields(copy.get(), CTimeConverter::FindTimeZone(record));
    const wxDateTime now = CClock::Now();
    // Stamped after the fields are applied, on each record written, whichever rows were ticked.
    CTimeConverter::SetProperty(copy.get(), ICAL_LASTMODIFIED_PROPERTY, &now, false, nullptr);
    // Read before the copy goes to the store, so `source` is not needed after that call.
    const wxString oldUid = CUtil::GetGUID(source);
    store.AddComponent(std::move(copy), targets, CCalendarManager::MODE_WRITE);
    // The old entry goes only after a conversion, and after the new one was added. A plain clone
    // keeps its UID, so deleting by it would hit the entry just written.
    if (converted)
      store.DeleteComponent(oldUid, nullptr, true, false);
  }
}

// A tick does not count while its row is hidden or unsupported, which lets ticks survive a change
// of type. The type row is exempt: its box can become disabled through the very switch it asks
// for.
bool CDialogBulkChange::TakesPart(int row)
{
  wxCheckBox* box = m_CheckBoxes[row];
  if (!box || !box->GetValue())
    return false;
  return row == ROW_TYPE || (box->IsShown() && box->IsEnabled());
}

// Without the control, events are assumed.
bool CDialogBulkChange::TasksChosen() { return m_choiceType && m_choiceType->GetSelection() == 1; }

void CDialogBulkChange::OnOK(wxCommandEvent& /*event*/)
{
  wxString text = wxString::Format(_("The selected fields will be changed to %i items."),
                                   static_cast<int>(m_Components.GetCount())) +
                  L" " +
                  _("It's not possible to undo the operation so click \"Yes\" only if you are completely sure you "
                    "know what you are doing.");
  if (m_CheckBoxes[ROW_TYPE] && m_CheckBoxes[ROW_TYPE]->GetValue())
    text += L"\n\n" + _("Note that changing the type between events and tasks will result to some loss of data.");
  // The fields are written only on answer 5103. After any answer the dialog ends with 5100, so
  // that result does not show whether records were changed.
  if (CDialogMessage::Question(this, _("Are you sure you want to do this?"), text) == 5103)
    ApplySelectedFields();
  KeepDialogPlace(this, m_Stores.Context().settings, c_PlaceKey);
  // EndModal may be called only during a modal run; otherwise just the return code is set.
  if (IsModal())
    EndModal(5100);
  else
    SetReturnCode(5100);
}

// Closing changes no record but still keeps the window's place.
void CDialogBulkChange::OnClose(wxCloseEvent& /*event*/)
{
  KeepDialogPlace(this, m_Stores.Context().settings, c_PlaceKey);
  if (IsModal())
    EndModal(wxID_CANCEL);
}

void CDialogBulkChange::OnTypeChoiseSelected(wxCommandEvent& /*event*/)
{
  // Alarms are created for one kind, and the number allowed depends on the kind, so they are
  // dropped before the rows are switched.
  RemoveAllAlarms();
  SetControlVisibility(!TasksChosen());
  // The "remove" buttons are hidden for events. Going back to the absolute time keeps a hidden
  // button from staying in force.
  if (m_radioStartAbsolute) m_radioStartAbsolute->SetValue(true);
  if (m_radioEndAbsolute) m_radioEndAbsolute->SetValue(true);
  UpdateControls();
  RefreshScrollView();
}

void CDialogBulkChange::OnUpdateControls(wxCommandEvent& /*event*/) { UpdateControls(); }

void CDialogBulkChange::OnCheckboxClicked(wxCommandEvent& /*event*/)
{
  // Clearing the type row puts the choice back to the kind the dialog was opened for; otherwise
  // TasksChosen would go on reporting a kind that is no longer wanted. Selecting from code sends
  // no event, so the handler is called directly.
  if (m_CheckBoxes[ROW_TYPE] && !m_CheckBoxes[ROW_TYPE]->GetValue() && m_choiceType &&
      m_choiceType->GetSelection() != (m_Events ? 0 : 1))
  {
    m_choiceType->SetSelection(m_Events ? 0 : 1);
    wxCommandEvent type;
    OnTypeChoiseSelected(type);
  }
  // The panels come first, because UpdateControls asks whether they are enabled.
  UpdateEnabledStates();
  UpdateControls();
}

void CDialogBulkChange::OnSelectCategories(wxCommandEvent& /*event*/)
{
  CDialogComponent::SelectCategories(m_Categories, m_textCtrlCategories, this);
}

void CDialogBulkChange::OnAddAlarm(wxCommandEvent& /*event*/)
{
  wxPanel* panel = m_Panels[ROW_ALARMS];
  // The limit is checked again here and does not rest on the button being disabled.
  if (!panel || m_Alarms.GetCount() >= GetMaxAlarmCount())
    return;
  const bool tasks = TasksChosen();
  AlarmControl* alarm = CDialogComponent::CreateNewAlarm(panel, 0, 0, static_cast<eAlarmType>(0), wxString(), tasks,
                                                         m_ImageRemove, m_ImageSpeaker, 1, false);
  if (!alarm)
    return;
  // The method choice is offered only when the one calendar is Google's.
  if (alarm->m_Method && !IsGoogleCalendar())
    alarm->m_Method->Hide();
  // From here the array owns the alarm. UpdateControls then disables the add button once the limit
  // is reached.
  m_Alarms.Add(alarm);
  UpdateControls();
  RefreshScrollView();
}

void CDialogBulkChange::OnRemoveAlarm(wxCommandEvent& event)
{
  wxPanel* panel = m_Panels[ROW_ALARMS];
  if (!panel || !panel->GetSizer())
    return;
  for (AlarmControl* alarm : m_Alarms)
    if (alarm->m_RemoveButton && alarm->m_RemoveButton == event.GetEventObject())
    {
      CDialogComponent::RemoveAlarm(panel, m_Alarms, alarm);
      UpdateControls();
      RefreshScrollView();
      // The array has just been changed under the loop, so it must not go on.
      return;
    }
}

void CDialogBulkChange::OnAlarmSound(wxCommandEvent& event)
{
  // Sound files of the user's own only where no calendar drops them.
  bool allowCustom = true;
  // The flags are asked for the kind now chosen, so the same calendars may allow own sounds for
  // events and not for tasks.
  for (CCalendarHandler* handler : m_Handlers)
    if (m_Stores.HandlerFlags(handler, TasksChosen()) & CCalendarHandler::SUPPORT_NO_ALARM_SOUND)
      allowCustom = false;
  CDialogComponent::ChooseAlarmSound(m_Stores, event.GetEventObject(), m_Alarms, this, allowCustom);
}
