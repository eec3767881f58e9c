// CDialogComponent: target calendars, categories, start and end, and the
// info lines.
#include <algorithm>

#include <wx/bmpcbox.h>
#include <wx/choicdlg.h>
#include <wx/combobox.h>
#include <wx/datectrl.h>
#include <wx/panel.h>
#include <wx/rawbmp.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/stopwatch.h>
#include <wx/textctrl.h>

#include <libical/ical.h>

#include "config/Config.h"
#include "dialogs/AutoCompleteComboBox.h"
#include "dialogs/AutoCompleteTextCtrl.h"
#include "dialogs/DialogComponent.h"
#include "dialogs/DialogComponentStores.h"
#include "handlers/CalendarHandler.h"
#include "handlers/HostServices.h"
#include "handlers/PluginManager.h"
#include "items/ItemCalendar.h"
#include "model/CalendarManager.h"
#include "model/CategoryManager.h"
#include "model/TimeConverter.h"
#include "util/Clock.h"
#include "util/Log.h"
#include "util/Util.h"
#include "windows/WindowHost.h"

namespace
{

// Fills the editor's calendar, category, date and time controls and turns what they hold back into
// values. Calendars and categories travel as semicolon-separated lists, shown in a text field or a
// combo box depending on two settings, so the getters look at both the setting and the control.
// The controls hold what the user sees, while m_Start and m_End keep the last known moments; the
// start handlers need the old pair to work out the duration before they overwrite it. Category
// images sit in a static cache that CreateCategoryBitmaps fills and GetCategoryBitmap reads.
wxArrayString ConfiguredCalendars(const CDialogStores& stores)
{
  return stores.Context().settings.m_Calendars;
}

// Puts `replacement` where `old` sat in its sizer (proportion 1, expanded,
// 5 pixels around) and destroys `old`; false when `old` sits in no sizer.
bool ReplaceInSizer(wxWindow* old, wxWindow* replacement)
{
  // A null `old` simply gives no sizer. After a false result the caller still owns `replacement`
  // and has to destroy it.
  wxSizer* sizer = old ? old->GetContainingSizer() : nullptr;
  if (!sizer || !sizer->Replace(old, replacement))
    return false;
  if (wxSizerItem* item = sizer->GetItem(replacement))
  {
    item->SetProportion(1);
    item->SetFlag(wxEXPAND | wxALL);
    item->SetBorder(5);
  }
  // `old` goes only after the sizer has let go of it. The caller's pointer to it is stale from
  // here on, so FillCategories redirects its own pointer at once.
  old->Destroy();
  sizer->Layout();
  return true;
}

wxBitmap TransparentBitmap(int width, int height)
{
  // InitAlpha alone leaves the pixels opaque; the zeroes written over it make them transparent.
  wxImage image(width, height);
  image.InitAlpha();
  memset(image.GetAlpha(), 0, static_cast<size_t>(width) * height);
  return wxBitmap(image);
}
}  // namespace

// ---- Stores ----

int CDialogStores::HandlerFlags(const CCalendarHandler* handler, bool task) const
{
  CPluginManager* plugins = Calendars().GetPluginManager();
  return plugins ? plugins->GetHandlerFlags(handler, task) : 0;
}

// Tells whether WaitForWrite may wait for this handler. Null, the result of a failed lookup,
// counts as a kind that never answers.
bool CDialogStores::ReportsWrites(const CCalendarHandler* handler)
{
  // The kinds whose Write ends in Plumetra_EventWritten for success and
  // failure alike; the others never answer, and an editor waiting for them
  // would wait for ever.
  static const wchar_t* const c_Reporting[] = {L"iCalendar Format", L"Mac iCal", L"Network Shared Calendar",
                                               L"CalDAV Calendar"};
  if (!handler)
    return false;
  return std::any_of(std::begin(c_Reporting), std::end(c_Reporting),
                     [handler](const wchar_t* kind) { return handler->m_KindName == kind; });
}

// The clamp keeps zero and negative settings away from the division in SetTimeToControl: 0 becomes
// 1, and 90 becomes 60. GetTimeFromControl multiplies by the same step, so the rows of the time
// lists must be spaced by it too.
int CDialogStores::TimeStep() const
{
  const CConfig& config = m_Context.settings;
  return std::clamp(config.m_TimeSpanInEditor.m_Value, 1, 60);
}

wxString CDialogStores::TimeFormat() const
{
  return m_Context.settings.m_TimeFormat.m_Value;
}

bool CDialogStores::MultipleCalendars() const
{
  const CConfig& config = m_Context.settings;
  return config.m_AllowMultipleCalendars.m_Value;
}

bool CDialogStores::MultipleCategories() const
{
  const CConfig& config = m_Context.settings;
  return config.m_AllowMultipleCategories.m_Value;
}

// ---- Calendars ----

bool CDialogComponent::IsQualifying(const wxString& calendarId)
{
  CCalendarManager& store = m_Stores.Calendars();
  CCalendarHandler* handler = store.FindHandler(calendarId);
  // The flags depend on m_IsTodo, so a calendar can qualify for an event and still be refused for
  // a task.
  return handler && handler->m_Enabled &&
         handler->IsValidCalendar(m_Stores.HandlerFlags(handler, m_IsTodo), m_CalendarRequirement);
}

// Narrows a list to the calendars this window may use. A configured include list replaces `list`
// altogether, then excluded and non-qualifying calendars drop out. If nothing remains, the
// configured calendars are searched for a default. An empty m_WindowKey skips the include and
// exclude settings.
wxString CDialogComponent::FilterCalendars(wxString list)
{
  wxArrayString excluded;
  if (!m_WindowKey.empty())
  {
    wxString skin;
    wxString window = m_WindowKey;
    // "Main::Editor" is found at 4 and gives the skin "Main" and the window "Editor". With nothing
    // behind the colons, as in "Main::", the test 6 < 6 fails and the whole key stays the window
    // name, with an empty skin.
    const int split = m_WindowKey.Find(L"::");
    if (split != wxNOT_FOUND && split + 2 < static_cast<int>(m_WindowKey.length()))
    {
      skin = m_WindowKey.Left(split);
      window = m_WindowKey.Mid(split + 2);
    }
    const CConfig& config = m_Stores.Context().settings;
    const wxString included = config.m_IncludedCalendars.Get(skin, window);
    if (!included.empty())
      list = included;
    excluded = CUtil::ParseStrings(config.m_ExcludedCalendars.Get(skin, window), L";");
  }
  wxArrayString kept;
  for (const wxString& id : CUtil::ParseStrings(list, L";"))
    if (excluded.Index(id, true) == wxNOT_FOUND && IsQualifying(id))
      kept.Add(id);
  // The 0 switches off wxJoin's escaping, so the ids are joined exactly as they are.
  if (!kept.IsEmpty())
    return wxJoin(kept, L';', 0);

  // A default only when exactly one qualifying calendar is left.
  wxString result;
  for (const wxString& id : ConfiguredCalendars(m_Stores))
  {
    if (excluded.Index(id, true) != wxNOT_FOUND || !IsQualifying(id))
      continue;
    // A second match makes the default ambiguous: with A and B both qualifying nothing is
    // preselected, with A alone it is A.
    if (!result.empty())
      return wxString();
    result = id;
  }
  return result;
}

wxArrayString CDialogComponent::GetEnabledCalendars()
{
  wxArrayString enabled;
  for (const wxString& id : ConfiguredCalendars(m_Stores))
    if (IsQualifying(id))
      enabled.Add(id);
  return enabled;
}

// A missing text field falls through to the combo box. With neither control the result is empty,
// which OnOK treats as no calendar selected.
wxString CDialogComponent::GetSelectedCalendars()
{
  if (m_Stores.MultipleCalendars() && m_textCtrlCalendars)
    return m_textCtrlCalendars->GetValue();
  if (m_comboBoxCalendar)
    return m_comboBoxCalendar->GetValue();
  return wxString();
}

void CDialogComponent::OnSelectCalendars(wxCommandEvent& /*event*/)
{
  if (!m_textCtrlCalendars)
    return;
  // Only qualifying calendars are offered, so any other name in the field is gone once the user
  // confirms. Cancelling leaves the field as it was.
  const wxArrayString choices = GetEnabledCalendars();
  const wxArrayString current = CUtil::ParseStrings(m_textCtrlCalendars->GetValue(), L";");
  wxMultiChoiceDialog dialog(this, _("Select the calendars:"), _("Calendars"), choices);
  wxArrayInt selected;
  for (size_t i = 0; i < choices.GetCount(); ++i)
    if (current.Index(choices[i], true) != wxNOT_FOUND)
      selected.Add(static_cast<int>(i));
  dialog.SetSelections(selected);
  const int answer = RunModal([&dialog] { return dialog.ShowModal(); });
  // The editor can be closed while the dialog runs, so this check must come before any control is
  // used again. ClosedDuringModal stands first so that it is called whatever the answer was.
  if (ClosedDuringModal() || answer != wxID_OK)
    return;
  selected = dialog.GetSelections();
  // Sorted indices give the calendars in the order of the choices, whatever order the dialog
  // reports.
  std::sort(selected.begin(), selected.end());
  wxArrayString chosen;
  for (int index : selected)
    chosen.Add(choices[index]);
  m_textCtrlCalendars->SetValue(wxJoin(chosen, L';', 0));
  UpdateControls();
}

// The editor's own zone wins unless it is UTC. Otherwise the first selected calendar that has a
// handler decides alone: if its zone name is empty the result is null, even when a later calendar
// names a zone.
icaltimezone* CDialogComponent::FindCalendarTimezone()
{
  if (m_TimeZone && m_TimeZone != icaltimezone_get_utc_timezone())
    return m_TimeZone;
  CCalendarManager& store = m_Stores.Calendars();
  for (const wxString& id : CUtil::ParseStrings(GetSelectedCalendars(), L";"))
    if (CCalendarHandler* handler = store.FindHandler(id))
      return handler->m_TimeZone.empty() ? nullptr : CTimeConverter::FindTimeZone(handler->m_TimeZone);
  return nullptr;
}

// ---- Categories ----

void CDialogComponent::FillCategories(const CDialogStores& stores, wxTextCtrl*& text, wxStaticText* label, wxBitmapComboBox*& combo,
                                      wxButton* button)
{
  // `text` and `combo` are references to the caller's pointers, because the original controls are
  // destroyed and the pointers must move on to the auto-completing replacements. A control outside
  // any sizer cannot be swapped and is filled as it is.
  CCategoryManager& manager = stores.Categories();
  const wxArrayString names = CCategoryManager::DisplayNames(manager.GetAllCategories());
  CConfig& config = stores.Context().settings;
  const wxString selected = config.m_SelectedCategories.m_Value;

  if (stores.MultipleCategories())
  {
    if (label)
      label->Hide();
    if (combo)
      combo->Hide();
    if (text && text->GetContainingSizer())
    {
      auto* replacement = new CAutoCompleteTextCtrl(text->GetParent(), 1015, wxString(), wxDefaultPosition,
                                                     wxDefaultSize, 0, wxDefaultValidator, wxTextCtrlNameStr);
      replacement->m_Words = names;
      if (ReplaceInSizer(text, replacement))
        text = replacement;
      else
        replacement->Destroy();
    }
    // ChangeValue sends no text event, unlike SetValue, so filling the field does not look like an
    // edit by the user.
    if (text)
      text->ChangeValue(selected);
    return;
  }

  if (text)
    text->Hide();
  if (button)
    button->Hide();
  if (combo && combo->GetContainingSizer())
  {
    wxWindow* parent = combo->GetParent();
    auto* replacement = new CAutoCompleteComboBox(parent, 1067, wxString(), wxDefaultPosition, wxDefaultSize, 0,
                                                  nullptr, 0, wxDefaultValidator, wxBitmapComboBoxNameStr);
    if (ReplaceInSizer(combo, replacement))
      combo = replacement;
    else
      replacement->Destroy();
    parent->Fit();
  }
  if (!combo)
    return;
  // The combo box holds one category, so of "Work;Home" only "Work" is shown.
  const wxString first = selected.BeforeFirst(L';');
  combo->Clear();
  combo->Freeze();
  // The blank first row stands for no category and lets the user take a category away again.
  combo->Append(wxString(), *GetCategoryBitmap(wxString()));
  for (const wxString& name : names)
    combo->Append(name, *GetCategoryBitmap(name));
  combo->Append(_("<Hidden>"));
  combo->Thaw();
  const int found = combo->FindString(first, false);
  // The search ignores case. A category without a row still appears, as plain text in the edit
  // field.
  if (found != wxNOT_FOUND)
    combo->SetSelection(found);
  else
    combo->SetValue(first);
}

// Returns true only when the field was rewritten; a missing field, a cancelled dialog or an editor
// closed meanwhile gives false. OnSelectCategories updates the controls only on true.
bool CDialogComponent::SelectCategories(CStringMap& categories, wxTextCtrl* text, wxWindow* parent)
{
  if (!text)
    return false;
  wxArrayString choices = CCategoryManager::DisplayNames(categories);
  choices.Add(_("<Hidden>"));
  // The field's names get doubled ampersands before they are compared with the choices, and chosen
  // names are folded back: "R&D" is looked up as "R&&D" and written as "R&D".
  wxArrayString current = CUtil::ParseStrings(text->GetValue(), L";");
  for (wxString& name : current)
    name.Replace(L"&", L"&&");
  wxMultiChoiceDialog dialog(parent, _("Select the categories:"), _("Categories"), choices);
  wxArrayInt selected;
  for (size_t i = 0; i < choices.GetCount(); ++i)
    if (current.Index(choices[i], true) != wxNOT_FOUND)
      selected.Add(static_cast<int>(i));
  dialog.SetSelections(selected);
  // The parent need not be an editor. When it is one, the dialog goes through its RunModal so that
  // a close in the meantime is noticed; any other parent shows the dialog directly.
  auto* editor = dynamic_cast<CDialogComponent*>(parent);
  const int answer = editor ? editor->RunModal([&dialog] { return dialog.ShowModal(); }) : dialog.ShowModal();
  if ((editor && editor->ClosedDuringModal()) || answer != wxID_OK)
    return false;
  selected = dialog.GetSelections();
  std::sort(selected.begin(), selected.end());
  wxArrayString chosen;
  for (int index : selected)
  {
    wxString name = choices[index];
    name.Replace(L"&&", L"&");
    chosen.Add(name);
  }
  text->SetValue(wxJoin(chosen, L';', 0));
  return true;
}

void CDialogComponent::OnSelectCategories(wxCommandEvent& /*event*/)
{
  if (SelectCategories(m_AllCategories, m_textCtrlCategories, this))
    UpdateControls();
}

wxString CDialogComponent::GetSelectedCategories()
{
  if (m_Stores.MultipleCategories() && m_textCtrlCategories)
    return m_textCtrlCategories->GetValue();
  if (m_comboBoxCategories)
    return m_comboBoxCategories->GetValue();
  return wxString();
}

// A disabled control keeps its value. In text field mode the whole list is written, without a
// change event.
void CDialogComponent::SetSelectedCategories(const wxString& list)
{
  if (m_Stores.MultipleCategories() && m_textCtrlCategories)
  {
    if (m_textCtrlCategories->IsEnabled())
      m_textCtrlCategories->ChangeValue(list);
    return;
  }
  if (!m_comboBoxCategories || !m_comboBoxCategories->IsEnabled())
    return;
  const int found = m_comboBoxCategories->FindString(list, false);
  if (found != wxNOT_FOUND)
    m_comboBoxCategories->SetSelection(found);
  else
    m_comboBoxCategories->SetValue(list);
}

// Never returns null: a category without an image gets the default one, made blank on first need.
// The bitmaps belong to the static cache, so callers must not delete them, and a pointer to a
// category's own image is dead after ClearCategoryBitmaps.
wxBitmap* CDialogComponent::GetCategoryBitmap(const wxString& name)
{
  const auto found = c_CategoryBitmaps.find(name);
  if (found != c_CategoryBitmaps.end())
    return &found->second;
  if (!c_DefaultCategoryBitmap.IsOk())
    c_DefaultCategoryBitmap = TransparentBitmap(16, 16);
  return &c_DefaultCategoryBitmap;
}

void CDialogComponent::CreateCategoryBitmaps(const CDialogStores& stores)
{
  CCategoryManager& manager = stores.Categories();
  // The images serve the combo box only and are drawn once. A category added after that has no
  // entry and shows the default image until the cache is cleared and filled again.
  if (!c_CategoryBitmaps.empty() || !c_CalendarItem || stores.MultipleCategories())
    return;
  wxStopWatch watch;
  const int day = CClock::Now().GetDay();
  auto draw = [day](const wxString& category) {
    wxImage image(18, 16);
    image.InitAlpha();
    memset(image.GetAlpha(), 0, 18 * 16);
    c_CalendarItem->DrawSampleDay(image, day, wxSize(18, 16), category);
    return wxBitmap(image);
  };
  int count = 0;
  for (const auto& entry : manager.GetAllCategories())
  {
    c_CategoryBitmaps[entry.first] = draw(entry.first);
    ++count;
  }
  c_DefaultCategoryBitmap = draw(wxString());
  // The extra one is the default image, which the loop does not count.
  CLog::DebugArgs(L"Created %i category images in %i ms", count + 1, static_cast<int>(watch.Time()));
}

// With c_CalendarItem gone too, CreateCategoryBitmaps does nothing until it is set again, and
// GetCategoryBitmap hands out blank images.
void CDialogComponent::ClearCategoryBitmaps()
{
  c_CalendarItem = nullptr;
  c_CategoryBitmaps.clear();
  c_DefaultCategoryBitmap = wxBitmap();
}

// ---- Start and end ----

wxDateTime CDialogComponent::GetDateValue(wxDatePickerCtrl* picker)
{
  if (!picker)
    return wxDateTime();
  wxDateTime value = picker->GetValue();
  // Where a clock change removes midnight, the picker can report 23:00 of the day before. One hour
  // more lands on the chosen day; without it the date would be a day early.
  if (value.IsValid() && value.GetHour() == 23)
  {
    value += wxTimeSpan::Hour();
    CLog::DateTime(16, L"CDialogComponent::GetDateValue: DST problem. ", value, false);
  }
  return value;
}

// Ignores a missing picker and an invalid date. wxDatePickerCtrl::SetValue raises no date event,
// so the change handlers can set the other picker without calling each other in turn.
void CDialogComponent::SetDateValue(wxDatePickerCtrl* picker, const wxDateTime& date)
{
  CLog::DateTime(16, L"Setting date value", date, false);
  if (!picker || !date.IsValid())
    return;
  wxDateTime day = date;
  picker->SetValue(CUtil::ResetTime(day));
}

// Replaces the time of day in `time` and leaves its date alone. An invalid `time` stays invalid,
// since there is no date to attach a time to.
void CDialogComponent::GetTimeFromControl(wxComboBox* list, wxDateTime& time)
{
  if (!list || !time.IsValid())
    return;
  const int selected = list->GetSelection();
  const wxString text = list->GetValue();
  // The row counts only while the text still equals it; once the user has typed something else,
  // the text is parsed instead.
  if (selected != wxNOT_FOUND && text == list->GetString(selected))
  {
    // Row 37 with a step of 15 is 555 minutes, so 9:15. This holds only if row 0 is midnight and
    // no step is left out.
    const int minutes = selected * m_Stores.TimeStep();
    const int seconds = time.GetSecond();
    const int milliseconds = time.GetMillisecond();
    time.SetHour(minutes / 60).SetMinute(minutes % 60).SetSecond(seconds).SetMillisecond(milliseconds);
    return;
  }
  CUtil::ParseTime(time, text);
}

void CDialogComponent::SetTimeToControl(wxComboBox* list, const wxDateTime& time)
{
  if (!list || !time.IsValid())
    return;
  const int minutes = time.GetHour() * 60 + time.GetMinute();
  const int step = m_Stores.TimeStep();
  const wxString text = CUtil::FormatTime(time, m_Stores.TimeFormat());
  // A time between two rows is shown as text: 9:10 is 550 minutes, which leaves 10 with a step of
  // 15. Clearing the selection first keeps GetTimeFromControl from reading an old row.
  if (minutes % step != 0)
  {
    list->SetSelection(wxNOT_FOUND);
    list->SetValue(text);
    return;
  }
  // The text is tried first; if the rows are formatted differently, the position is computed, 555
  // / 15 = row 37.
  int found = list->FindString(text, false);
  if (found == wxNOT_FOUND)
    found = minutes / step;
  if (found < static_cast<int>(list->GetCount()))
    list->SetSelection(found);
}

// An all-day item yields the bare date; the time list is not read.
wxDateTime CDialogComponent::GetStart()
{
  wxDateTime start = GetDateValue(m_datePickerStart);
  if (!m_comboBoxStartTime || (m_checkBoxAllDay && m_checkBoxAllDay->GetValue()))
    return start;
  GetTimeFromControl(m_comboBoxStartTime, start);
  return start;
}

// `forceTime` reads the time list even for an all-day item.
wxDateTime CDialogComponent::GetEnd(bool forceTime)
{
  wxDateTime end = GetDateValue(m_datePickerEnd);
  if (m_checkBoxAllDay && m_checkBoxAllDay->GetValue() && !forceTime)
    return end;
  GetTimeFromControl(m_comboBoxEndTime, end);
  return end;
}

// Changes the controls only; callers set m_Start themselves. For an all-day item the time list
// keeps its old entry.
void CDialogComponent::SetStart(wxDateTime date)
{
  SetDateValue(m_datePickerStart, date);
  if (!(m_checkBoxAllDay && m_checkBoxAllDay->GetValue()))
    SetTimeToControl(m_comboBoxStartTime, date);
  RefreshTitle();
}

void CDialogComponent::SetEnd(wxDateTime date)
{
  SetDateValue(m_datePickerEnd, date);
  if (!(m_checkBoxAllDay && m_checkBoxAllDay->GetValue()))
    SetTimeToControl(m_comboBoxEndTime, date);
}

void CDialogComponent::OnStartDateChanged(wxDateEvent& /*event*/)
{
  m_Changes |= CHANGED_FIELD;
  // The whole start (date and time) moves and the end keeps its distance
  // from it; a distance that had gone negative collapses to none, so the
  // end never lands before the start.
  const wxTimeSpan duration =
      m_Start.IsValid() && m_End.IsValid() && m_End > m_Start ? m_End - m_Start : wxTimeSpan();
  // m_Start may be overwritten only now that the duration is taken. Moving 10:00 to 11:30 from the
  // 3rd to the 5th puts the end at 11:30 on the 5th.
  m_Start = GetStart();
  if (m_Start.IsValid())
    SetEnd(m_Start + duration);
  // Read back from the controls, so that m_End matches what they show.
  m_End = GetEnd(false);
  InitializeRecurrence(GetDateValue(m_IsTodo ? m_datePickerEnd : m_datePickerStart), false);
  RefreshTitle();
}

// An end moved before the start pulls the start along, leaving no duration. A task repeats from
// its due date, so its repeat section is prepared anew on every change here; an event's only when
// its start moved.
void CDialogComponent::OnEndDateChanged(wxDateEvent& /*event*/)
{
  m_Changes |= CHANGED_END;
  m_End = GetEnd(false);
  if (m_End.IsValid() && m_Start.IsValid() && m_End < m_Start)
  {
    m_Start = m_End;
    SetStart(m_End);
    if (!m_IsTodo)
      InitializeRecurrence(GetDateValue(m_datePickerStart), false);
  }
  if (m_IsTodo)
    InitializeRecurrence(GetDateValue(m_datePickerEnd), false);
}

void CDialogComponent::OnStartTimeChanged(wxCommandEvent& /*event*/)
{
  m_Changes |= CHANGED_TIME;
  // Taken from the old pair before m_Start changes. If either was unset, the end falls on the new
  // start.
  const wxTimeSpan duration = m_Start.IsValid() && m_End.IsValid() ? m_End - m_Start : wxTimeSpan();
  m_Start = GetStart();
  if (!m_Start.IsValid())
    return;
  m_End = m_Start + duration;
  SetEnd(m_End);
}

void CDialogComponent::OnEndTimeChanged(wxCommandEvent& /*event*/)
{
  m_Changes |= CHANGED_END | CHANGED_TIME;
  m_End = GetEnd(false);
  if (m_End.IsValid() && m_Start.IsValid() && m_End < m_Start)
  {
    m_Start = m_End;
    SetStart(m_End);
  }
}

// Typed text is taken over when the focus leaves the list. Skip lets the control do its own focus
// handling as well.
void CDialogComponent::OnKillFocusStartTime(wxFocusEvent& event)
{
  wxCommandEvent unused;
  OnStartTimeChanged(unused);
  event.Skip();
}

void CDialogComponent::OnKillFocusEndTime(wxFocusEvent& event)
{
  wxCommandEvent unused;
  OnEndTimeChanged(unused);
  event.Skip();
}

// ---- Info lines ----

void CDialogComponent::ShowInfoText(wxString text, bool upper)
{
  wxWindow* panel = FindWindow(upper ? 1068 : 1071);
  auto* label = wxDynamicCast(FindWindow(upper ? 1069 : 1072), wxStaticText);
  if (!panel || !label)
    return;
  label->SetLabel(text);
  // Empty text hides the whole panel, and the layout around it is redone so that its space is
  // closed or opened.
  panel->Show(!text.empty());
  RelayoutAround(panel);
}

void CDialogComponent::OnDescriptionKey(wxKeyEvent& event)
{
  // Ctrl+A, or Cmd+A on a Mac, selects the whole description and goes no further. Alt is ruled out
  // because AltGr can arrive as Ctrl plus Alt; other keys are passed on.
  if ((event.GetKeyCode() == 'A' || event.GetKeyCode() == 'a') && event.CmdDown() && !event.AltDown() &&
      m_textCtrlDescription)
  {
    m_textCtrlDescription->SelectAll();
    return;
  }
  event.Skip();
}
