// The options dialog's Calendars page. The rules of its rows are
// calendar_rows'; the page keeps the rows and shows them.
#include "options/OptionsCalendarsPage.h"

#include <algorithm>
#include <memory>

#include <wx/bmpbuttn.h>
#include <wx/filefn.h>
#include <wx/listbox.h>
#include <wx/panel.h>
#include <wx/propgrid/advprops.h>
#include <wx/propgrid/propgrid.h>
#include <wx/propgrid/props.h>
#include <wx/sizer.h>
#include <wx/textdlg.h>
#include <wx/xrc/xmlres.h>

#include "config/Config.h"
#include "dialogs/DialogMessage.h"
#include "handlers/CalendarHandler.h"
#include "handlers/PluginManager.h"
#include "model/CalendarManager.h"
#include "model/CategoryManager.h"
#include "options/CalendarRows.h"
#include "options/DialogOptions.h"
#include "options/SettingsGrid.h"
#include "options/TimeZoneProperty.h"
#include "options/WizardCalendar.h"
#include "util/Log.h"

using namespace calendar_rows;

// When set, this replaces the text dialog in OnDuplicate: it takes the parent and the proposed
// name and returns the name to check. Being static, it applies to all pages until it is reset.
std::function<wxString(wxWindow*, const wxString&)> COptionsCalendarsPage::c_NamePrompt;

namespace
{
// FindWindow and the bindings work by these numbers, so they must equal the ids of the windows in
// the panel and the dialog frame. The grid is the exception: Create makes it with its id.
enum
{
  ID_CALENDARS_GRID = 115,
  ID_CALENDARS_RESET_OFFLINE = 128,
  ID_CALENDARS_AUTHENTICATE = 129,
  ID_CALENDARS_LIST = 1201,
  ID_CALENDARS_ADD = 1202,
  ID_CALENDARS_REMOVE = 1203,
  ID_CALENDARS_PLACEHOLDER = 1204,
  ID_CALENDARS_DUPLICATE = 1205,
  ID_CALENDARS_UP = 1206,
  ID_CALENDARS_DOWN = 1207
};

// Kind rows and headings are named by their place, not their label: two
// rows may share a label, and the grid finds rows by name.
wxString KindRowName(size_t index)
{
  // The index is the place in the kind's settings array, counted from 0, so the third setting is
  // "kind-row-2" even when an earlier one got no grid row.
  return wxString::Format(L"kind-row-%zu", index);
}

void EnableById(wxWindow* parent, int id, bool enable)
{
  // FindWindow searches all descendants; an id that is not there is passed over.
  if (wxWindow* window = parent->FindWindow(id))
    window->Enable(enable);
}

void ShowButton(wxWindow* parent, int id, bool show, bool enable = true)
{
  wxWindow* button = parent->FindWindow(id);
  if (!button)
    return;
  button->Show(show);
  button->Enable(enable);
  // Hidden buttons take no room, so the neighbours have to be laid out again after a change.
  if (wxSizer* sizer = button->GetContainingSizer())
    sizer->Layout();
}

// The grid row of a kind's settings row; null for rows that have none.
wxPGProperty* MakeKindRow(const CalendarHandlerSetting& row, const wxString& name)
{
  // OnChangeProperty finds the setting again by comparing this translated label, so both places
  // must translate it the same way.
  const wxString label = wxGetTranslation(row.m_Label);
  switch (KindOf(row.m_Type))
  {
  case RowKind::Integer: return new wxIntProperty(label, name, row.m_IntValue);
  case RowKind::Text: return new wxStringProperty(label, name, row.m_StringValue);
  case RowKind::File: return new wxFileProperty(label, name, row.m_StringValue);
  case RowKind::Bool: return new wxBoolProperty(label, name, row.m_BoolValue);
  // Masked once the row is in the grid: the attribute rebuilds the editor.
  case RowKind::Password: return new wxStringProperty(label, name, row.m_StringValue);
  case RowKind::Choice:
  {
    const wxArrayString choices = ShownChoices(row);
    wxArrayInt values;
    // The values are the positions 0 to n-1, so the grid's number is the index into the shown
    // choices, and m_IntValue selects the current one by the same count.
    for (size_t i = 0; i < choices.GetCount(); ++i) values.Add(static_cast<int>(i));
    return new wxEnumProperty(label, name, choices, values, row.m_IntValue);
  }
  case RowKind::MultiChoice: return new wxMultiChoiceProperty(label, name, row.m_Choices, Ticked(row));
  case RowKind::Heading: return new wxPropertyCategory(row.m_Label, name);
  case RowKind::None: break;
  }
  return nullptr;
}

// The changed row's value in the form the rules take it.
GridValue ValueOf(wxPGProperty* property)
{
  GridValue value;
  // The variant's type picks the typed field, and the others keep their defaults. The text is
  // filled in for every type: an integer row set to 15 gives number 15 and text "15", while a
  // string row passes its string unchanged.
  const wxVariant variant = property->GetValue();
  const wxString type = variant.GetType();
  if (type == L"bool")
    value.flag = variant.GetBool();
  else if (type == L"long")
    value.number = variant.GetLong();
  else if (type == L"arrstring")
    value.ticks = variant.GetArrayString();
  value.text = type == L"string" ? variant.GetString() : property->GetValueAsString();
  return value;
}

wxArrayString UnloadedNames(const CConfig& config)
{
  // OnDuplicate passes these to CheckName along with the page's own rows, because calendars that
  // were not loaded have no row here but still have an entry in the configuration.
  wxArrayString names;
  for (const CalendarItem& item : config.m_UnloadedCalendars) names.Add(item.m_Name);
  return names;
}
}  // namespace

COptionsCalendarsPage::COptionsCalendarsPage(CDialogOptions& dialog, const OptionsContext& context)
    : m_Dialog(dialog), m_Context(context)
{
}

COptionsCalendarsPage::~COptionsCalendarsPage() = default;

wxWindow* COptionsCalendarsPage::Create()
{
  wxPanel* panel = wxXmlResource::Get()->LoadPanel(&m_Dialog, L"CalendarsPanel");
  if (!panel)
  {
    CLog::Error(L"COptionsCalendarsPage::Create(): No \"CalendarsPanel\" in the dialog resources");
    // The dialog still gets a window to show, but a blank one: no rows are read and no events are
    // bound.
    return new wxPanel(&m_Dialog);
  }
  // wxDynamicCast gives null for a window that is missing or of another class, hence the null
  // checks wherever these members are used.
  m_CalendarList = wxDynamicCast(panel->FindWindow(ID_CALENDARS_LIST), wxListBox);
  m_CalendarUp = wxDynamicCast(panel->FindWindow(ID_CALENDARS_UP), wxBitmapButton);
  m_CalendarDown = wxDynamicCast(panel->FindWindow(ID_CALENDARS_DOWN), wxBitmapButton);
  CDialogOptions::SetArrowBitmaps(m_CalendarUp, L"arrow-up.png");
  CDialogOptions::SetArrowBitmaps(m_CalendarDown, L"arrow-down.png");

  wxWindow* placeholder = panel->FindWindow(ID_CALENDARS_PLACEHOLDER);
  if (placeholder && placeholder->GetContainingSizer())
  {
    wxSizer* sizer = placeholder->GetContainingSizer();
    m_CalendarsGrid = new CSettingsGrid(placeholder->GetParent(), ID_CALENDARS_GRID, wxDefaultPosition,
                                        wxDefaultSize, wxPG_DEFAULT_STYLE | wxPG_SPLITTER_AUTO_CENTER);
    // The placeholder leaves the sizer before it is destroyed, and the grid is appended at the
    // end. It therefore lands in the same place only if the placeholder is the sizer's last item
    // in the resource.
    sizer->Detach(placeholder);
    placeholder->Destroy();
    sizer->Add(m_CalendarsGrid, 1, wxEXPAND | wxALL, 5);
  }
  // The list box and m_Calendars are filled in step, and a name without a handler goes into
  // neither. Position i in the list must stay row i in m_Calendars, since a selection is used
  // directly as an index; adding, removing and moving all change both.
  for (const wxString& name : m_Context.program.settings.m_Calendars)
  {
    CCalendarHandler* handler = m_Context.program.store.FindHandler(name);
    if (!handler)
      continue;
    CalendarItem item;
    item.m_Name = name;
    item.m_Enabled = handler->m_Enabled;
    item.m_ReadOnly = handler->GetReadOnlySetting();
    item.m_SuppressAlarms = handler->m_IgnoreAlarms;
    item.m_DefaultAlarm = handler->m_DefaultAlarm;
    item.m_VisualCategory = handler->m_VisualCategory;
    item.m_TimeOffset = handler->m_TimeOffset;
    item.m_TimeZone = handler->m_TimeZone;
    // Borrowed: this handler belongs to the store, unlike those that AddMade puts into m_Made.
    item.m_Handler = handler;
    item.m_Settings = handler->GetSettings(false);
    m_Calendars.push_back(item);
    if (m_CalendarList)
      m_CalendarList->Append(name);
  }
  m_AllCategories = m_Context.program.categories.GetAllCategories();

  // Bound on the dialog, whose frame holds 128 and 129; the page goes with
  // the dialog, so no binding outlives it.
  m_Dialog.Bind(wxEVT_LISTBOX, &COptionsCalendarsPage::OnSelect, this, ID_CALENDARS_LIST);
  m_Dialog.Bind(wxEVT_BUTTON, &COptionsCalendarsPage::OnAdd, this, ID_CALENDARS_ADD);
  m_Dialog.Bind(wxEVT_BUTTON, &COptionsCalendarsPage::OnRemove, this, ID_CALENDARS_REMOVE);
  m_Dialog.Bind(wxEVT_BUTTON, &COptionsCalendarsPage::OnDuplicate, this, ID_CALENDARS_DUPLICATE);
  m_Dialog.Bind(wxEVT_BUTTON, &COptionsCalendarsPage::OnUp, this, ID_CALENDARS_UP);
  m_Dialog.Bind(wxEVT_BUTTON, &COptionsCalendarsPage::OnDown, this, ID_CALENDARS_DOWN);
  m_Dialog.Bind(wxEVT_BUTTON, &COptionsCalendarsPage::OnResetOffline, this, ID_CALENDARS_RESET_OFFLINE);
  m_Dialog.Bind(wxEVT_BUTTON, &COptionsCalendarsPage::OnAuthenticate, this, ID_CALENDARS_AUTHENTICATE);
  m_Dialog.Bind(wxEVT_PG_CHANGED, &COptionsCalendarsPage::OnChangeProperty, this, ID_CALENDARS_GRID);
  return panel;
}

// Rebuilds the grid and the button states from the selected row. It has to be called after each
// change to the list or its selection made in code, because wxListBox sends no event for those.
void COptionsCalendarsPage::UpdateControls()
{
  if (!m_CalendarList || !m_CalendarsGrid)
    return;
  if (m_CalendarList->GetCount() == 1)
    m_CalendarList->SetSelection(0);
  const int selection = m_CalendarList->GetSelection();
  const bool selected = selection >= 0 && static_cast<size_t>(selection) < m_Calendars.size();
  for (int id : {ID_CALENDARS_REMOVE, ID_CALENDARS_DUPLICATE}) EnableById(&m_Dialog, id, selected);
  m_CalendarsGrid->Enable(selected);
  m_CalendarsGrid->Clear();
  // Without a valid selection the rule is given -1, and the grid stays empty and disabled.
  const Arrows arrows = ArrowStates(static_cast<int>(m_Calendars.size()), selected ? selection : -1);
  if (m_CalendarUp)
    m_CalendarUp->Enable(arrows.up);
  if (m_CalendarDown)
    m_CalendarDown->Enable(arrows.down);
  if (!selected)
  {
    ShowButton(&m_Dialog, ID_CALENDARS_RESET_OFFLINE, false);
    ShowButton(&m_Dialog, ID_CALENDARS_AUTHENTICATE, false);
    return;
  }

  const CalendarItem& item = m_Calendars[selection];
  CPluginManager& kinds = m_Context.program.kinds;
  const int eventFlags = kinds.GetHandlerEventFlags(item.m_Handler);
  // The flags of both calls are merged, so SUPPORT_AUTHENTICATE in either one is enough to show
  // the button.
  const int flags = kinds.GetHandlerFlags(item.m_Handler, true) | kinds.GetHandlerFlags(item.m_Handler, false);

  m_CalendarsGrid->Append(new wxPropertyCategory(_("Common")));
  // Common rows use their label as the row name as well, and FindCommonField recognises a changed
  // row by that label.
  for (CommonField field : {CommonField::Enabled, CommonField::ReadOnly, CommonField::IgnoreAlarms})
    m_CalendarsGrid->Append(new wxBoolProperty(CommonLabel(field), CommonLabel(field), ReadCommon(item, field).flag));
  const wxString alarm = CommonLabel(CommonField::DefaultAlarm);
  m_CalendarsGrid->Append(new wxStringProperty(alarm, alarm, item.m_DefaultAlarm));
  const wxString category = CommonLabel(CommonField::VisualCategory);
  m_CalendarsGrid->Append(new wxEditEnumProperty(category, category, CategoryChoices(m_AllCategories), wxArrayInt(),
                                                 ReadCommon(item, CommonField::VisualCategory).text));
  const wxString offset = CommonLabel(CommonField::TimeOffset);
  m_CalendarsGrid->Append(new wxIntProperty(offset, offset, item.m_TimeOffset));
  if (eventFlags & CCalendarHandler::SUPPORT_TIME_ZONE)
  {
    const wxString zone = CommonLabel(CommonField::TimeZone);
    m_CalendarsGrid->Append(new wxTimeZoneProperty(zone, zone, item.m_TimeZone));
  }

  if (item.m_Settings)
  {
    m_CalendarsGrid->Append(new wxPropertyCategory(wxGetTranslation(item.m_Handler->m_KindName), L"kind"));
    // A null pointer ends the settings array, here and in the other loop over it.
    for (size_t i = 0; item.m_Settings[i]; ++i)
    {
      wxPGProperty* property = MakeKindRow(*item.m_Settings[i], KindRowName(i));
      if (!property)
        continue;
      m_CalendarsGrid->Append(property);
      if (KindOf(item.m_Settings[i]->m_Type) == RowKind::Password)
        m_CalendarsGrid->SetPropertyAttribute(property, wxPG_STRING_PASSWORD, true);
    }
  }
  m_CalendarsGrid->SetPropertyAttributeAll(wxPG_BOOL_USE_CHECKBOX, true);
  m_CalendarsGrid->Refresh();

  const wxString offline = item.m_Handler->GetOfflineCopy();
  // Two conditions are kept apart: the button shows if the handler names an offline copy, but can
  // be pressed only while the file exists and no reset is noted. A calendar whose copy has not
  // been written yet shows it greyed out.
  ShowButton(&m_Dialog, ID_CALENDARS_RESET_OFFLINE, !offline.empty(),
             !offline.empty() && wxFileExists(offline) && m_OfflineResets.Index(item.m_Name) == wxNOT_FOUND);
  ShowButton(&m_Dialog, ID_CALENDARS_AUTHENTICATE, (flags & CCalendarHandler::SUPPORT_AUTHENTICATE) != 0);
}

void COptionsCalendarsPage::OnSelect(wxCommandEvent& /*event*/)
{
  UpdateControls();
}

int COptionsCalendarsPage::Selection() const
{
  // Returns -1 for no list, no selection or a position beyond the rows, so callers need to test
  // only for a negative number.
  const int selection = m_CalendarList ? m_CalendarList->GetSelection() : -1;
  return selection >= 0 && static_cast<size_t>(selection) < m_Calendars.size() ? selection : -1;
}

void COptionsCalendarsPage::OnChangeProperty(wxPropertyGridEvent& event)
{
  wxPGProperty* property = event.GetProperty();
  const int selection = Selection();
  if (!property || selection < 0)
    return;
  CalendarItem& item = m_Calendars[selection];
  // Rows are compared by label: a kind's row labelled like a common row is
  // shadowed by it.
  const wxString label = property->GetLabel();
  const GridValue value = ValueOf(property);
  const CommonField field = FindCommonField(label);
  if (field != CommonField::None)
  {
    // The edit goes into the page's row, not the handler; Save passes it on after OK, so Cancel
    // can drop it.
    WriteCommon(item, field, value, m_AllCategories);
    return;
  }
  if (!item.m_Settings)
    return;
  // Every row of that label takes the value, not only the first.
  for (size_t i = 0; item.m_Settings[i]; ++i)
    if (wxGetTranslation(item.m_Settings[i]->m_Label) == label)
      WriteRow(*item.m_Settings[i], value);
  // The rebuild clears the grid and would delete the property whose change event is still being
  // handled, so it waits until the event is over. A true result asks for it, since other rows may
  // now need to look different.
  if (item.m_Handler->SettingsChanged(item.m_Settings, label))
    m_Dialog.CallAfter([this] { UpdateControls(); });
}

// Takes over a new handler and gives it a selected row. The plain pointer is read before the move
// and stays valid afterwards: moving a unique_ptr, or growing m_Made, does not move the handler
// itself. The grid is not updated here; the callers do that next.
void COptionsCalendarsPage::AddMade(CalendarItem item, std::unique_ptr<CCalendarHandler> handler)
{
  item.m_Handler = handler.get();
  item.m_OwnsHandler = true;
  m_Made.push_back(std::move(handler));
  m_Calendars.push_back(item);
  if (m_CalendarList)
    m_CalendarList->SetSelection(m_CalendarList->Append(item.m_Name));
}

void COptionsCalendarsPage::AddFromWizard(std::unique_ptr<CCalendarHandler> handler)
{
  if (handler)
  {
    CalendarItem item;
    item.m_Name = handler->m_CalendarId;
    // The name and settings are read while the handler is still held here, since the pointer is
    // null after the move.
    item.m_Settings = handler->GetSettings(true);
    AddMade(item, std::move(handler));
  }
  UpdateControls();
}

void COptionsCalendarsPage::Release()
{
  // The rows point into the handlers: they go first.
  m_Calendars.clear();
  m_Made.clear();
}

// Covers the dialog being closed while OnAdd is still inside the wizard's Run. Destroying the
// dialog then would pull it from under that call, so the wizard is told to stop, the rows are
// released, and OnAdd destroys the dialog once Run has returned. True tells the caller that this
// has been arranged; false means no wizard was running and nothing was done.
bool COptionsCalendarsPage::AbortWizard()
{
  if (!m_Wizard)
    return false;
  m_Wizard->Abort();
  m_DestroyAfterWizard = true;
  Release();
  return true;
}

void COptionsCalendarsPage::Save()
{
  // The order matters at the end: the offline copies are reset after the handlers have taken their
  // settings, so a handler restarted there starts with the new values.
  m_Context.program.settings.SaveCalendars(m_Calendars);
  for (CalendarItem& item : m_Calendars)
    if (item.m_Handler)
      item.m_Handler->SetSettings(item.m_Settings);
  if (m_CalendarsGrid)
    m_CalendarsGrid->Clear();
  ResetOfflineCopies();
}

void COptionsCalendarsPage::OnAdd(wxCommandEvent& /*event*/)
{
  if (m_Wizard)
    return;
  auto* wizard = new CWizardCalendar(&m_Dialog, m_Calendars, m_Context.program);
  // Pages laid out for a 13-pixel font grow with a larger one.
  const double factor = std::max(1.0, m_Dialog.GetFont().GetPixelSize().GetHeight() / 13.0);
  // The factor never falls below 1: a 26-pixel font turns a page of 300 by 200 into 600 by 400,
  // and a 10-pixel font leaves it unchanged.
  const wxSize size = wizard->GetPageSize();
  wizard->SetPageSize(wxSize(static_cast<int>(size.GetWidth() * factor), static_cast<int>(size.GetHeight() * factor)));

  // Set only while Run is active. It blocks a second wizard and lets AbortWizard find this one,
  // and it is cleared before Destroy so that it never points to a dead window.
  m_Wizard = wizard;
  const bool finished = wizard->Run();
  m_Wizard = nullptr;
  // Waits for an action still running before the handler changes hands.
  std::unique_ptr<CCalendarHandler> handler = wizard->TakeHandler();
  wizard->Destroy();
  // AbortWizard has already released the rows, so the new handler is not added; it is deleted when
  // this function returns.
  if (m_DestroyAfterWizard)
  {
    m_Dialog.Destroy();
    return;
  }
  if (finished)
    AddFromWizard(std::move(handler));
}

void COptionsCalendarsPage::OnRemove(wxCommandEvent& /*event*/)
{
  const int selection = Selection();
  if (selection >= 0)
  {
    m_CalendarList->Delete(selection);
    // Read before the row is erased, because it identifies the handler to delete. A handler from
    // the store matches nothing in m_Made, so only its row disappears here and the store keeps the
    // object.
    const CCalendarHandler* handler = m_Calendars[selection].m_Handler;
    m_Calendars.erase(m_Calendars.begin() + selection);
    m_Made.erase(std::remove_if(m_Made.begin(), m_Made.end(),
                                [handler](const std::unique_ptr<CCalendarHandler>& made) { return made.get() == handler; }),
                 m_Made.end());
  }
  UpdateControls();
}

void COptionsCalendarsPage::OnDuplicate(wxCommandEvent& /*event*/)
{
  const int selection = Selection();
  if (selection < 0)
    return;
  const CalendarItem source = m_Calendars[selection];
  wxString name = wxString::Format(_("Copy of %s"), source.m_Name);
  // Repeats until a name is accepted or the user gives up. Cancelling the text dialog returns an
  // empty string, which ends it quietly; a taken name is offered again as the starting text; other
  // problems show an error and end it.
  for (;;)
  {
    if (c_NamePrompt)
      name = c_NamePrompt(&m_Dialog, name);
    else
      name = wxGetTextFromUser(_("Please enter a name for the calendar."),
                               _("Enter text") + L" .:. " + m_Context.applicationTitle, name, &m_Dialog, wxDefaultCoord,
                               wxDefaultCoord, true);
    const calendar_name::Verdict verdict = CheckName(name, m_Calendars, UnloadedNames(m_Context.program.settings));
    if (verdict.problem == calendar_name::Problem::Empty)
      return;
    if (verdict.Accepted())
      break;
    // A name taken, or one whose offline copy is taken, can be typed again.
    if (verdict.problem != calendar_name::Problem::InUse &&
        verdict.problem != calendar_name::Problem::SharesOfflineCopy)
    {
      CDialogMessage::Error(&m_Dialog, verdict.Headline(), verdict.Message());
      return;
    }
    // Only the answer 5100 goes round the loop again; any other leaves without a copy.
    if (CDialogMessage::Information2(&m_Dialog, _("Choose another name."), verdict.Message()) != 5100)
      return;
  }

  std::unique_ptr<CCalendarHandler> copy = source.m_Handler ? source.m_Handler->Duplicate() : nullptr;
  if (!copy)
  {
    UpdateControls();
    return;
  }
  copy->m_CalendarId = name;
  CalendarItem item = source;
  item.m_Name = name;
  // Until here the new row shares the source's settings pointer. It needs the set of its own
  // handler, or editing the copy would change the original.
  item.m_Settings = copy->GetSettings(false);
  // The new set is read from the stored settings; the edits not yet saved
  // and the rows without a grid row come from the source's rows.
  CopyRows(source.m_Settings, item.m_Settings);
  AddMade(item, std::move(copy));
  UpdateControls();
}

void COptionsCalendarsPage::OnUp(wxCommandEvent& /*event*/)
{
  Move(-1);
}

void COptionsCalendarsPage::OnDown(wxCommandEvent& /*event*/)
{
  Move(1);
}

void COptionsCalendarsPage::Move(int step)
{
  const int selection = m_CalendarList ? m_CalendarList->GetSelection() : -1;
  const int moved = calendar_rows::Move(m_Calendars, selection, step);
  if (moved != selection)
  {
    // The list box repeats the move made in m_Calendars. Moving 1 to 2, Delete shifts the old
    // entry 2 to position 1, and Insert at 2 puts the text after it. An unchanged index means
    // there was nothing to move.
    const wxString text = m_CalendarList->GetString(selection);
    m_CalendarList->Delete(selection);
    m_CalendarList->Insert(text, moved);
    m_CalendarList->SetSelection(moved);
  }
  UpdateControls();
}

void COptionsCalendarsPage::OnResetOffline(wxCommandEvent& /*event*/)
{
  const int selection = Selection();
  if (selection < 0)
    return;
  // Only noted: Cancel must leave the calendar as it was, its worker running.
  if (m_OfflineResets.Index(m_Calendars[selection].m_Name) == wxNOT_FOUND)
    m_OfflineResets.Add(m_Calendars[selection].m_Name);
  // UpdateControls keeps the button disabled when this calendar is selected again, because it
  // finds the name in m_OfflineResets.
  EnableById(&m_Dialog, ID_CALENDARS_RESET_OFFLINE, false);
}

void COptionsCalendarsPage::ResetOfflineCopies()
{
  for (CalendarItem& item : m_Calendars)
  {
    // Noted names are looked up through the remaining rows, so a calendar removed since then is
    // not reset.
    CCalendarHandler* handler = item.m_Handler;
    if (!handler || m_OfflineResets.Index(item.m_Name) == wxNOT_FOUND)
      continue;
    const wxString path = handler->GetOfflineCopy();
    if (path.empty())
      continue;
    // A running sync worker writes its offline copy from what it holds, so a
    // copy deleted under it comes back: it is stopped and joined first. The
    // calendar keeps its enabled state; a new worker reads the server afresh.
    const bool enabled = handler->m_Enabled;
    handler->SetEnabled(false);
    handler->m_Enabled = enabled;
    // A file that cannot be deleted is only logged, and the handler is still started again below,
    // so the calendar does not stay stopped.
    if (wxFileExists(path) && !wxRemoveFile(path))
      CLog::WarningArgs(L"COptionsCalendarsPage::ResetOfflineCopies(): Unable to delete %s", path);
    // A calendar the page added has no worker yet: the refresh after OK
    // starts it.
    if (enabled && !item.m_OwnsHandler)
    {
      // A disabled calendar is left stopped. For the others the handler is initialized before it
      // reads.
      handler->Initialize(nullptr);
      handler->Read();
    }
  }
  // The notes are used up, so a later Save does not delete the new copies.
  m_OfflineResets.Clear();
}

void COptionsCalendarsPage::OnAuthenticate(wxCommandEvent& /*event*/)
{
  const int selection = Selection();
  // Unlike an offline reset, this acts on the handler at once instead of waiting for Save.
  if (selection >= 0)
    m_Calendars[selection].m_Handler->RunPreSettingsAction(true);
}
