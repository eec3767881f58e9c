// The editor base's share of templates: the Template menu and its
// commands, the default template of a new item, and the fields every
// editor writes into and reads from a template.
#include "dialogs/DialogComponent.h"

#include <wx/checkbox.h>
#include <wx/choicdlg.h>
#include <wx/combobox.h>
#include <wx/menu.h>
#include <wx/radiobut.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>
#include <wx/textdlg.h>

#include "config/ComponentTemplate.h"
#include "config/Config.h"
#include "dialogs/DialogMessage.h"
#include "util/MessagePresenter.h"
#include "util/Clock.h"
#include "windows/ContextMenu.h"
#include "windows/WindowHost.h"

// When set, this replaces the toolkit's text box in OnSaveTemplate; it gets the dialog and the
// suggested name and returns the name to use.
std::function<wxString(wxWindow*, const wxString&)> CDialogComponent::c_TemplateNamePrompt;

namespace
{
wxString BoxCaption(const CDialogStores& stores, const wxString& title)
{
  return title + L" .:. " + stores.Context().windows.GetApplicationTitle();
}

// A reference into the settings, not a copy. The map is keyed by the lower-case template name, so
// lookups must lower the name first.
CTemplateMap& TemplateSet(CConfig& config, bool tasks)
{
  return tasks ? config.m_TodoTemplates : config.m_EventTemplates;
}

// The position in this array is what ties a menu entry to its template: RefreshTemplateMenu
// numbers its entries by it and OnTemplate turns the number back into a name.
wxArrayString TemplateNames(const CDialogStores& stores, bool tasks)
{
  return stores.Context().settings.GetTemplateArray(tasks);
}

// The toolkit's single-choice box, first entry preselected; the chosen
// index, or -1 when cancelled.
int ChooseTemplate(const CDialogStores& stores, wxWindow* parent, const wxString& message, const wxArrayString& names)
{
  PresentedMessage described;
  described.text = message;
  described.choices = names;
  described.parent = parent;
  int answer = -1;
  // An intercepted message is answered without a box. The callers check the index against their
  // list, so an answer outside it does nothing.
  if (CMessagePresenter::Intercept(described, answer))
    return answer;
  wxSingleChoiceDialog box(parent, message, BoxCaption(stores, _("Select")), names);
  box.SetSize(200, 150);
  box.SetSelection(0);
  box.Centre();
  return box.ShowModal() == wxID_OK ? box.GetSelection() : -1;
}

// A missing list counts as its first entry, 0; a list without a selection gives -1.
int ComboIndex(wxComboBox* list)
{
  return list ? list->GetSelection() : 0;
}
}  // namespace

// Builds the menu anew from the settings. It has to run after templates are added or deleted,
// because the entry ids are positions in the name list and would otherwise point at the wrong
// template.
void CDialogComponent::RefreshTemplateMenu()
{
  wxMenuBar* bar = GetMenuBar();
  if (!bar)
    return;
  // Whatever stands at position 1 is taken for the previous Template menu. Remove only detaches it
  // and hands it to the caller, so it is deleted here.
  if (bar->GetMenuCount() > 1)
    delete bar->Remove(1);

  wxMenu* menu = new wxMenu();
  const wxArrayString names = TemplateNames(m_Stores, m_IsTodo);
  // Ids start at 700 in list order: the third template gets 702, and OnTemplate subtracts 700 to
  // get index 2 again.
  for (size_t i = 0; i < names.GetCount(); ++i)
    CContextMenu::AppendMenuItem(menu, 700 + static_cast<int>(i), names[i], L"brick.png", wxString(), false,
                                 nullptr);
  if (!names.IsEmpty())
    menu->AppendSeparator();
  CContextMenu::AppendMenuItem(menu, 1054, _("Save as template..."), L"brick_add.png", wxString(), false, nullptr);
  CContextMenu::AppendMenuItem(menu, 1055, _("Delete template..."), L"brick_delete.png", wxString(), false,
                               nullptr);
  CContextMenu::AppendMenuItem(menu, 1056, _("Set the default template..."), L"brick_go.png", wxString(), false,
                               nullptr);
  // Without templates there is nothing to delete or to make the default, while saving one stays
  // possible.
  if (names.IsEmpty())
  {
    menu->Enable(1055, false);
    menu->Enable(1056, false);
  }
  // The menu bar owns the menu from here on.
  bar->Insert(1, menu, _("Template"));
}

// Applies the default by sending OnTemplate a made-up menu event, so a default template takes the
// same path as one picked by the user.
void CDialogComponent::SetDefaultTemplate()
{
  CConfig& config = m_Stores.Context().settings;
  const wxString name = m_IsTodo ? config.m_DefaultTodoTemplate.m_Value : config.m_DefaultEventTemplate.m_Value;
  // An empty name means no default; OnSetTemplate stores it for "<None>".
  if (name.empty())
    return;
  // Case counts here: a default that only matches in another case is stale.
  const int index = TemplateNames(m_Stores, m_IsTodo).Index(name, true);
  if (index == wxNOT_FOUND)
    return;
  // OnTemplate starts with SaveChanges, so flags left from filling the new editor are cleared
  // first; they are not the user's edits.
  m_Changes = 0;
  wxCommandEvent apply(wxEVT_MENU, 700 + index);
  OnTemplate(apply);
}

// Settles the changes made so far before the template overwrites the controls: 5101 (cancel)
// leaves everything as it is, 5103 (yes) saves first, and another answer goes on without saving.
void CDialogComponent::OnTemplate(wxCommandEvent& event)
{
  const int answer = SaveChanges();
  if (ClosedDuringModal() || answer == 5101)
    return;
  if (answer == 5103)
  {
    wxCommandEvent save;
    OnSave(save);
    if (ClosedDuringModal())
      return;
  }
  // The names are read only after the question and the save, so the index is checked against the
  // list as it is now.
  const wxArrayString names = TemplateNames(m_Stores, m_IsTodo);
  const int index = event.GetId() - 700;
  if (index < 0 || index >= static_cast<int>(names.GetCount()))
    return;
  CTemplateMap& set = TemplateSet(m_Stores.Context().settings, m_IsTodo);
  auto found = set.find(names[index].Lower());
  if (found == set.end() || !found->second)
    return;
  // The order matters: the values go in first, UpdateControls then adapts the controls to them,
  // and the change flags are cleared last so that the template's own values don't count as edits.
  SetFromTemplate(found->second.get());
  UpdateControls();
  m_Changes = 0;
  // Offered as the suggested name when the user next saves a template.
  m_TemplateName = names[index];
}

// Asks for a name, checks it, confirms an overwrite and only then reads the controls. After the
// name prompt and the overwrite question, ClosedDuringModal must be checked before going on, as
// the editor may have been closed meanwhile.
void CDialogComponent::OnSaveTemplate(wxCommandEvent& /*event*/)
{
  wxString name;
  // The name comes back through the captured variable; the 0 only satisfies RunModal, which passes
  // on an int.
  RunModal([&] {
    if (c_TemplateNamePrompt)
      name = c_TemplateNamePrompt(this, m_TemplateName);
    else
      name = wxGetTextFromUser(_("Please give a name for the template"), BoxCaption(m_Stores, _("Enter text")),
                               m_TemplateName, this, wxDefaultCoord, wxDefaultCoord, true);
    return 0;
  });
  if (ClosedDuringModal())
    return;
  if (name.empty())
  {
    RunModal([this] {
      CDialogMessage::Error(this, _("Unable to create the template!"), _("You must give a name for the template."));
      return 0;
    });
    return;
  }
  if (name.Find(L'/') != wxNOT_FOUND)
  {
    RunModal([this] {
      CDialogMessage::Error(this, _("Unable to create the template!"),
                            _("It's not allowed to use the '/'-character in the name."));
      return 0;
    });
    return;
  }
  CConfig& config = m_Stores.Context().settings;
  CTemplateMap& set = TemplateSet(config, m_IsTodo);
  // Names that differ only in case are the same template: saving "Work" when "work" exists asks
  // for an overwrite.
  if (set.count(name.Lower()) != 0)
  {
    const int answer = RunModal([&] {
      return CDialogMessage::Question(this, _("Do you want to overwrite the template?"),
                                      wxString::Format(_("A template called \"%s\" already exists."), name));
    });
    if (ClosedDuringModal() || answer != 5103)
      return;
  }
  // CreateTemplate returns a raw pointer that the caller owns; the unique_ptr takes it at once and
  // passes it on to the settings.
  config.AddTemplate(std::unique_ptr<ComponentTemplate>(CreateTemplate(name)), m_IsTodo);
  RefreshTemplateMenu();
}

// Does not touch the default template's name itself; SetDefaultTemplate ignores a default that is
// no longer in the list.
void CDialogComponent::OnDeleteTemplate(wxCommandEvent& /*event*/)
{
  const wxArrayString names = TemplateNames(m_Stores, m_IsTodo);
  if (names.IsEmpty())
    return;
  const int index = RunModal([&] { return ChooseTemplate(m_Stores, this, _("Choose the template to delete:"), names); });
  if (ClosedDuringModal() || index < 0 || index >= static_cast<int>(names.GetCount()))
    return;
  m_Stores.Context().settings.DeleteTemplate(names[index], m_IsTodo);
  RefreshTemplateMenu();
}

void CDialogComponent::OnSetTemplate(wxCommandEvent& /*event*/)
{
  wxArrayString names = TemplateNames(m_Stores, m_IsTodo);
  // Inserted into the same array the box shows, so the chosen index fits without correction: 0 is
  // no default, and the first template is 1.
  names.Insert(_("<None>"), 0);
  const wxString message = m_IsTodo ? _("Choose the template which is used for new tasks:")
                                    : _("Choose the template which is used for new events:");
  const int index = RunModal([&] { return ChooseTemplate(m_Stores, this, message, names); });
  if (ClosedDuringModal() || index < 0 || index >= static_cast<int>(names.GetCount()))
    return;
  CConfig& config = m_Stores.Context().settings;
  const wxString chosen = index == 0 ? wxString() : names[index];
  (m_IsTodo ? config.m_DefaultTodoTemplate : config.m_DefaultEventTemplate).m_Value = chosen;
  config.Save(false);
}

// Fills the shared controls from a template. An editor may lack some of them, so each is checked
// before use. Nothing is saved here, and the caller refreshes the controls and the change flags
// afterwards.
void CDialogComponent::SetFromTemplate(ComponentTemplate* preset)
{
  if (!preset)
    return;
  // ChangeValue, unlike SetValue, sends no text event, so these writes don't look like typing.
  if (m_textCtrlSummary) m_textCtrlSummary->ChangeValue(preset->m_Summary);
  if (m_comboBoxLocation) m_comboBoxLocation->ChangeValue(preset->m_Location);
  if (m_textCtrlUrl) m_textCtrlUrl->ChangeValue(preset->m_Url);
  if (m_textCtrlDescription) m_textCtrlDescription->ChangeValue(preset->m_Description);
  if (m_checkBoxPrivate) m_checkBoxPrivate->SetValue(preset->m_Private);

  // Only the time of day comes from the template; the dates stay.
  const auto setTime = [this](wxComboBox* list, int minutes) {
    // -1 marks a template without a time, and the list keeps the one it has.
    if (!list || minutes == -1)
      return;
    wxDateTime time = CClock::Now();
    // Minutes since midnight: 570 gives hour 9 and minute 30. The remainder by 24 turns 1440 into
    // hour 0 instead of an invalid 24.
    time.SetHour(static_cast<wxDateTime::wxDateTime_t>((minutes / 60) % 24));
    time.SetMinute(static_cast<wxDateTime::wxDateTime_t>(minutes % 60));
    SetTimeToControl(list, time);
  };
  setTime(m_comboBoxStartTime, preset->m_StartTime);
  setTime(m_comboBoxEndTime, preset->m_EndTime);

  // The template's alarms replace the present ones, even when it has none.
  RemoveAllAlarms(false);
  const size_t alarms = preset->m_AlarmTime.GetCount();
  // Lists of unequal length come only from a damaged settings file; no row
  // is better than rows that mix up two alarms.
  if (alarms != 0 && preset->m_AlarmChoice.GetCount() == alarms && preset->m_AlarmFile.GetCount() == alarms)
  {
    for (size_t i = 0; i < alarms; ++i)
    {
      // These two lists may be shorter than the others; a missing entry means method 0 with sound.
      const int method = i < preset->m_AlarmMethod.GetCount() ? preset->m_AlarmMethod[i] : 0;
      const bool noSound = i < preset->m_AlarmNoSound.GetCount() && preset->m_AlarmNoSound[i] != 0;
      CreateNewAlarm(preset->m_AlarmTime[i], preset->m_AlarmChoice[i], static_cast<eAlarmType>(method),
                     preset->m_AlarmFile[i], noSound);
    }
  }

  const wxString calendars = FilterCalendars(preset->m_Calendars);
  CConfig& config = m_Stores.Context().settings;
  const bool multiple = config.m_AllowMultipleCalendars.m_Value;
  // With several calendars allowed the whole list is shown; otherwise "A;B" selects just "A". If
  // no calendar is left, the first entry is selected.
  if (!calendars.empty())
  {
    if (multiple && m_textCtrlCalendars)
      m_textCtrlCalendars->ChangeValue(calendars);
    else
      SelectCalendarEntry(calendars.BeforeFirst(L';'));
  }
  else if (m_comboBoxCalendar && m_comboBoxCalendar->GetCount() > 0)
    m_comboBoxCalendar->SetSelection(0);

  SetSelectedCategories(preset->m_Categories);

  if (m_checkBoxRepeatEvery) m_checkBoxRepeatEvery->SetValue(preset->m_Repeat);
  if (m_spinCtrlInterval) m_spinCtrlInterval->SetValue(preset->m_RepeatCount);
  // CreateTemplate stores -1 when nothing was selected, and the list may have fewer entries than
  // the stored index needs; both leave the selection alone.
  if (m_comboBoxRecurrence && preset->m_RepeatType >= 0 &&
      preset->m_RepeatType < static_cast<int>(m_comboBoxRecurrence->GetCount()))
    m_comboBoxRecurrence->SetSelection(preset->m_RepeatType);
  // One bit for each day: 10 is 2 + 8 and ticks days 1 and 3. The start date's own weekday is
  // ticked whatever the template says.
  for (int day = 0; day < 7; ++day)
    if (m_checkBoxWeekdays[day])
      m_checkBoxWeekdays[day]->SetValue((preset->m_WeeklyDays & (1 << day)) != 0 || day == m_StartWeekday);
  for (int option = 0; option < 6; ++option)
    if (m_radioMonthly[option] && option == preset->m_MonthlySelection)
      m_radioMonthly[option]->SetValue(true);
  // The same codes as in CreateTemplate: 1 ends after a number of times, 2 at a date, others
  // never. The end date itself is not part of the template.
  wxRadioButton* end = preset->m_RepeatEnd == 1   ? m_radioButtonNumber
                       : preset->m_RepeatEnd == 2 ? m_radioButtonUntil
                                                  : m_radioButtonForever;
  if (end) end->SetValue(true);
  if (m_spinCtrlNumber) m_spinCtrlNumber->SetValue(preset->m_RepeatTimes);
}

// Collects the shared controls into a new template that the caller owns. CDialogEvent calls this
// first and then adds its own fields.
ComponentTemplate* CDialogComponent::CreateTemplate(const wxString& name)
{
  ComponentTemplate* preset = new ComponentTemplate();
  preset->m_Name = name;
  if (m_textCtrlSummary) preset->m_Summary = m_textCtrlSummary->GetValue();
  if (m_comboBoxLocation) preset->m_Location = m_comboBoxLocation->GetValue();
  if (m_textCtrlUrl) preset->m_Url = m_textCtrlUrl->GetValue();
  if (m_textCtrlDescription) preset->m_Description = m_textCtrlDescription->GetValue();
  if (m_checkBoxPrivate) preset->m_Private = m_checkBoxPrivate->GetValue();
  // No time unless the derived editor fills one in; SetFromTemplate skips -1.
  preset->m_StartTime = -1;
  preset->m_EndTime = -1;

  for (AlarmControl* alarm : m_Alarms)
  {
    // Every alarm adds one entry to all five lists. They must stay equally long, because
    // SetFromTemplate drops the alarms when the time, choice and file lists differ in length.
    preset->m_AlarmTime.Add(alarm->m_Value ? alarm->m_Value->GetValue() : 0);
    preset->m_AlarmChoice.Add(ComboIndex(alarm->m_Unit));
    preset->m_AlarmMethod.Add(ComboIndex(alarm->m_Method));
    preset->m_AlarmFile.Add(alarm->m_Sound);
    preset->m_AlarmNoSound.Add(alarm->m_NoSound ? 1 : 0);
  }

  // An untouched calendar choice holds only the editor's defaults, which a
  // template must not pin down.
  if (m_Changes & CHANGED_CALENDAR)
    preset->m_Calendars = GetSelectedCalendars();
  preset->m_Categories = GetSelectedCategories();

  if (m_checkBoxRepeatEvery) preset->m_Repeat = m_checkBoxRepeatEvery->GetValue();
  if (m_spinCtrlInterval) preset->m_RepeatCount = m_spinCtrlInterval->GetValue();
  if (m_comboBoxRecurrence) preset->m_RepeatType = m_comboBoxRecurrence->GetSelection();
  preset->m_WeeklyDays = 0;
  // The reverse of SetFromTemplate: ticked days 1 and 3 give 2 + 8 = 10.
  for (int day = 0; day < 7; ++day)
    if (m_checkBoxWeekdays[day] && m_checkBoxWeekdays[day]->GetValue())
      preset->m_WeeklyDays |= 1 << day;
  for (int option = 0; option < 6; ++option)
    if (m_radioMonthly[option] && m_radioMonthly[option]->GetValue())
    {
      preset->m_MonthlySelection = option;
      break;
    }
  preset->m_RepeatEnd = (m_radioButtonNumber && m_radioButtonNumber->GetValue())  ? 1
                        : (m_radioButtonUntil && m_radioButtonUntil->GetValue()) ? 2
                                                                                 : 0;
  if (m_spinCtrlNumber) preset->m_RepeatTimes = m_spinCtrlNumber->GetValue();
  return preset;
}
