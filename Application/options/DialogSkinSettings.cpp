// The skin settings dialog: its window, the rows its sections ask for, the
// variable rows and how their texts go back into the variables.
#include "options/DialogSkinSettings.h"

#include <algorithm>
#include <utility>

#include <wx/button.h>
#include <wx/intl.h>
#include <wx/panel.h>
#include <wx/propgrid/advprops.h>
#include <wx/propgrid/propgrid.h>
#include <wx/propgrid/props.h>
#include <wx/sizer.h>
#include <wx/splitter.h>
#include <wx/stattext.h>

#include "config/Config.h"
#include "config/DialogPlaces.h"
#include "dialogs/DropDownEscape.h"
#include "model/CategoryManager.h"
#include "options/FolderProperty.h"
#include "options/SettingsGrid.h"
#include "platform/DesktopWindow.h"
#include "util/Log.h"
#include "util/Util.h"
#include "windows/CustomEvent.h"

namespace
{
// Builds and runs the modeless dialog for one skin window's settings. Initialize turns the
// variable arrays and m_Values into rows of two property grids, and edits live only in those grids
// until OnOK copies them back, sends the custom event and closes. Rows are found again by name, so
// the code that adds a row and the code that reads it must form the same text. Closing by OK,
// Cancel or the title bar ends in HandleClose, which keeps the dialog's place, gives the menu bar
// back and destroys the window.
const wxSize c_DefaultSize(400, 400);

// The task list's order keys, at their eTodoListSorting values.
const char* const c_SortKeys[] = {wxTRANSLATE("Alphabetically"), wxTRANSLATE("By Category"),
                                  wxTRANSLATE("By Due Date"),    wxTRANSLATE("By Start Date"),
                                  wxTRANSLATE("By Status"),      wxTRANSLATE("By Priority"),
                                  wxTRANSLATE("By Location"),    wxTRANSLATE("By Calendar"),
                                  wxTRANSLATE("Custom")};

// A choice row starting on `value`; a value among none of the entries (a
// position the platform does not offer, a stored order it does not know)
// starts on the first entry rather than on nothing.
wxEnumProperty* ChoiceRow(const wxString& label, const wxArrayString& labels, const wxArrayInt& values, int value)
{
  // The lookup is in the values, not the positions. With a stored window position of 3 and no "On
  // Bottom" entry, the row starts on value 0, and confirming the dialog then stores 0.
  const bool known = values.Index(value) != wxNOT_FOUND;
  return new wxEnumProperty(label, wxPG_LABEL, labels, values, known ? value : (values.empty() ? 0 : values[0]));
}

// An entry's position in c_SortKeys is the number that is stored, so "By Due Date" is 2. Inserting
// or reordering entries would change the meaning of orders already saved.
wxEnumProperty* SortRow(const wxString& label, int value)
{
  wxArrayString labels;
  wxArrayInt values;
  for (size_t i = 0; i < WXSIZEOF(c_SortKeys); ++i)
  {
    // The array holds untranslated texts that are only marked for the catalogue, so the
    // translation is looked up here, when the row is built.
    labels.Add(wxGetTranslation(c_SortKeys[i]));
    values.Add(static_cast<int>(i));
  }
  return ChoiceRow(label, labels, values, value);
}

wxArrayString Translated(const wxArrayString& texts)
{
  wxArrayString result;
  for (const wxString& text : texts) result.Add(wxGetTranslation(text));
  return result;
}

// The prefix of a variable's row: "skin::" for skin-wide ones.
wxString RowPrefix(const Variable& variable, bool global)
{
  // Global and window variables share one grid, and the prefix keeps their row names apart when
  // both have a variable of the same name.
  return global ? variable.skin + L"::" : wxString();
}

// Underscores become spaces, so "Text_Size" gives "Text Size". The result is part of the row's
// name as well as its label, and ResolveVariableValues depends on getting the same text again.
wxString BaseLabel(const Variable& variable)
{
  wxString label = variable.name;
  label.Replace(L"_", L" ");
  return label;
}

// The row of a variable with a values list: the entries' labels, and the
// entry it starts on.
wxPGProperty* ValuesRow(const Variable& variable, const wxString& label, const wxString& name)
{
  wxArrayString entries = CUtil::ParseStrings(variable.values, L";");
  // This finds entries without a colon, where label and value are the same text. Entries of the
  // form "label:value" are matched in the loop below.
  int start = entries.Index(variable.value, true);
  for (size_t i = 0; i < entries.size(); ++i)
  {
    const int colon = entries[i].Find(L':');
    if (colon == wxNOT_FOUND)
      continue;
    // The value has to be taken before the entry is cut down to its label. For "Small:1;Large:2"
    // and a stored "2", the entries become "Small" and "Large" and start becomes 1. Only the first
    // colon splits, so a value may contain further ones.
    const wxString value = entries[i].Mid(static_cast<size_t>(colon) + 1);
    entries[i].Truncate(static_cast<size_t>(colon));
    if (value.CmpNoCase(variable.value) == 0)
      start = static_cast<int>(i);
  }
  entries = Translated(entries);
  // The default value decides this rather than the current one, so a variable with just one choice
  // made, or none, still gets the multiple choice row.
  if (variable.defaultValue.Contains(L";"))
    return new wxMultiChoiceProperty(label, name, entries, CUtil::ParseStrings(variable.value, L";"));
  // The enum row works with positions, not with the variable's values. ValueOfEntry later leads
  // from the chosen label back to the value.
  wxArrayInt values;
  for (size_t i = 0; i < entries.size(); ++i) values.Add(static_cast<int>(i));
  return new wxEnumProperty(label, name, entries, values, start == wxNOT_FOUND ? 0 : start);
}

// A row's text back into the form the skin stores: a multiple choice
// arrives as "\"a\" \"b\"", a flag as "true"/"false".
wxString StoredForm(wxString text)
{
  if (text == L"true")
    return L"1";
  if (text == L"false")
    return L"0";
  if (!text.empty() && text[0] == L'"')
  {
    // The text "a" "b" with its quotes first becomes "a;b" still in its outer quotes, and the next
    // step strips those to leave a;b. A lone quote has nothing between its ends and gives an empty
    // text.
    text.Replace(L"\" \"", L";");
    text = text.Mid(1, text.length() >= 2 ? text.length() - 2 : 0);
  }
  return text;
}

// The value behind a chosen label of a values list; the text itself when no
// entry has that label.
wxString ValueOfEntry(const Variable& variable, const wxString& text)
{
  CLog::DebugArgs(L"Searching for %s", text);
  for (const wxString& entry : CUtil::ParseStrings(variable.values, L";"))
  {
    CLog::DebugArgs(L"Item: %s", entry);
    const int colon = entry.Find(L':');
    const wxString first = colon == wxNOT_FOUND ? entry : entry.Left(static_cast<size_t>(colon));
    // The row shows translated labels, so the text is compared with both the raw and the
    // translated one. With "Small:1;Large:2", the text "Large" or its translation gives "2". The
    // first matching entry wins, and one without a colon stands for itself.
    if (first != text && wxGetTranslation(first) != text)
      continue;
    const wxString value = colon == wxNOT_FOUND ? entry : entry.Mid(static_cast<size_t>(colon) + 1);
    CLog::DebugArgs(L"Value set to: %s", value);
    return value;
  }
  return text;
}

// The fallback is the setting's present value, so a row that was not added leaves the setting as
// it was.
bool FlagOf(wxPGProperty* row, bool fallback)
{
  return row ? row->GetValue().GetBool() : fallback;
}

// Gives the number stored with the chosen entry, not its place in the list, and serves the plain
// number row for the scale as well.
int ChoiceOf(wxPGProperty* row, int fallback)
{
  return row ? static_cast<int>(row->GetValue().GetLong()) : fallback;
}

wxArrayString TextsOf(wxPGProperty* row, const wxArrayString& fallback)
{
  return row ? row->GetValue().GetArrayString() : fallback;
}
}  // namespace

CDialogSkinSettings::CDialogSkinSettings(wxWindow* parent, const wxString& name, const OptionsContext& context)
    : m_Context(context)
{
  // On failure both grids stay null and no handler is bound, since everything below needs a real
  // window.
  if (!Create(parent, ID_DIALOG, name, wxDefaultPosition, wxDefaultSize,
              wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER, name))
  {
    CLog::Error(L"CDialogSkinSettings::CDialogSkinSettings(): Unable to create the skin settings dialog");
    return;
  }
  BuildWindow(name);
  CloseDropDownsOnEscape(*this);
  Bind(wxEVT_BUTTON, &CDialogSkinSettings::OnOK, this, ID_OK);
  // This handler and the one for closing do not skip their events, which keeps wxDialog's own
  // handling from running. That would merely hide a modeless dialog, while HandleClose destroys
  // it.
  Bind(wxEVT_BUTTON, &CDialogSkinSettings::OnCancel, this, ID_CANCEL);
  Bind(wxEVT_CLOSE_WINDOW, &CDialogSkinSettings::OnClose, this);
  Bind(wxEVT_ACTIVATE, &CDialogSkinSettings::OnActivate, this);
}

CDialogSkinSettings::~CDialogSkinSettings()
{
  // The toolkit's part of the window outlives this one and may still report
  // a change of activation while it goes.
  Unbind(wxEVT_ACTIVATE, &CDialogSkinSettings::OnActivate, this);
  // The arrays hold plain pointers. Both flags start out false, so the dialog frees variables only
  // after ownership has been handed to it explicitly.
  if (m_OwnsWindowVariables)
  {
    for (Variable* variable : m_WindowVariables) delete variable;
  }
  if (m_OwnsGlobalVariables)
  {
    for (Variable* variable : m_GlobalVariables) delete variable;
  }
}

void CDialogSkinSettings::BuildWindow(const wxString& name)
{
  SetTitle((name.empty() ? _("Settings") : name) + L" .:. " + m_Context.applicationTitle);
  auto* whole = new wxBoxSizer(wxVERTICAL);
  auto* splitter = new wxSplitterWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                        wxSP_3D | wxSP_LIVE_UPDATE, L"splitter");
  // A minimum above zero also keeps the user from dragging the sash to the edge, which would
  // remove one of the panes.
  splitter->SetMinimumPaneSize(50);

  auto* upper = new wxPanel(splitter);
  auto* variablesBox = new wxStaticBoxSizer(wxVERTICAL, upper, _("Variables"));
  m_VariablesGrid = new CSettingsGrid(variablesBox->GetStaticBox(), wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                      wxPG_SPLITTER_AUTO_CENTER | wxPG_TOOLTIPS);
  variablesBox->Add(m_VariablesGrid, 1, wxEXPAND);
  upper->SetSizer(variablesBox);

  auto* lower = new wxPanel(splitter);
  auto* settingsBox = new wxStaticBoxSizer(wxHORIZONTAL, lower, _("Window settings"));
  // The grid and the two texts below share this box, and the texts start hidden. Initialize hides
  // the grid whenever it shows one of them, so just one of the three takes up room.
  m_SettingsGrid = new CSettingsGrid(settingsBox->GetStaticBox(), wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                     wxPG_SPLITTER_AUTO_CENTER);
  settingsBox->Add(m_SettingsGrid, 1, wxEXPAND);
  m_SingleWindowText = new wxStaticText(settingsBox->GetStaticBox(), wxID_ANY,
                                        _("Settings can be shown only for a single window."), wxDefaultPosition,
                                        wxDefaultSize, wxALIGN_CENTRE_HORIZONTAL);
  m_SingleWindowText->Hide();
  settingsBox->Add(m_SingleWindowText, 1, wxALIGN_CENTER | wxALL, 5);
  m_NoSettingsText = new wxStaticText(settingsBox->GetStaticBox(), wxID_ANY, _("No settings available."),
                                      wxDefaultPosition, wxDefaultSize, wxALIGN_CENTRE_HORIZONTAL);
  m_NoSettingsText->Hide();
  settingsBox->Add(m_NoSettingsText, 1, wxALIGN_CENTER | wxALL, 5);
  lower->SetSizer(settingsBox);

  splitter->SplitHorizontally(upper, lower);
  whole->Add(splitter, 1, wxEXPAND | wxALL, 10);

  auto* buttons = new wxStdDialogButtonSizer();
  auto* ok = new wxButton(this, ID_OK, wxGetStockLabel(wxID_OK));
  ok->SetDefault();
  // The buttons carry ids of their own, which the sizer would not recognise through AddButton, so
  // their roles are given explicitly. This must come before Realize, which arranges them.
  buttons->SetAffirmativeButton(ok);
  buttons->SetCancelButton(new wxButton(this, ID_CANCEL, wxGetStockLabel(wxID_CANCEL)));
  buttons->Realize();
  whole->Add(buttons, 0, wxALIGN_CENTER | wxALL, 10);
  SetSizer(whole);
  // Escape looks for wxID_CANCEL by default, and the button here has another id.
  SetEscapeId(ID_CANCEL);

  // Replaces the name passed to Create, so all dialogs of this class share one name and one stored
  // place, whichever skin window they edit.
  SetName(c_WindowName);
  RestoreDialogPlace(this, m_Context.program.settings, c_WindowName, c_DefaultSize);
}

void CDialogSkinSettings::Initialize(const wxString& skin, const wxString& window, int instance)
{
  m_SkinName = skin;
  m_WindowId = window;
  if (instance > 0)
    m_WindowId += wxString::Format(L".%i", instance);
  // Global variables are listed whether or not a single window is being edited, so this comes
  // before the test of the skin name.
  if (!m_GlobalVariables.empty())
  {
    m_VariablesGrid->Append(new wxPropertyCategory(_("Global variables")));
    m_GlobalVariables.Sort(SortVariables);
    CreateVariableProperties(m_GlobalVariables, true);
  }
  // An empty skin name means there is no single window to edit. No setting rows or window variable
  // rows are added then, and OnOK finds none and keeps the values it was given.
  if (skin.empty())
  {
    m_SettingsGrid->Hide();
    m_SingleWindowText->Show();
  }
  else if (m_Sections & SECTION_TRAY_ICON)
  {
    AppendTrayIconRows();
  }
  else
  {
    AppendSettingRows();
    if (!m_WindowVariables.empty())
    {
      m_VariablesGrid->Append(new wxPropertyCategory(_("Window variables")));
      m_WindowVariables.Sort(SortVariables);
      CreateVariableProperties(m_WindowVariables, false);
    }
  }
  // The attribute reaches only rows already in the grid, so this has to follow all the appending
  // above.
  for (wxPropertyGrid* grid : {m_SettingsGrid, m_VariablesGrid})
  {
    grid->SetPropertyAttributeAll(wxPG_BOOL_USE_CHECKBOX, true);
    grid->Refresh();
  }
  Layout();
}

// The "Appearance" row is added although the grid is then hidden behind the "No settings
// available." text. OnOK still finds the row and reads back the label it started on.
void CDialogSkinSettings::AppendTrayIconRows()
{
  m_SettingsGrid->Append(new wxPropertyCategory(_("TrayIcon")));
  wxArrayString labels;
  wxArrayInt values;
  labels.Add(_("Default"));
  values.Add(0);
  int start = 0;
  for (size_t i = 0; i < m_TrayElements.size(); ++i)
  {
    labels.Add(m_TrayElements[i]);
    // Value 0 belongs to "Default", so the elements are shifted by one: the element at index 2 has
    // value 3.
    values.Add(static_cast<int>(i) + 1);
    if (m_TrayElements[i] == m_TrayIconElement)
      start = static_cast<int>(i) + 1;
  }
  m_SettingsGrid->Append(new wxEnumProperty(_("Appearance"), wxPG_LABEL, labels, values, start));
  m_SettingsGrid->Hide();
  m_NoSettingsText->Show();
}

void CDialogSkinSettings::AppendSettingRows()
{
  AppendGeneralRows();
  if (m_Sections & SECTION_FILTERS)
    AppendFilterRows();
  if (m_Sections & SECTION_TODO_LIST)
    AppendTodoListRows();
  if (m_Sections & SECTION_EVENT_LIST)
    AppendEventListRows();
}

void CDialogSkinSettings::AppendGeneralRows()
{
  // Without this test the heading could stand with no section asking for it. SECTION_GENERAL alone
  // gives the heading and no rows.
  if (!(m_Sections & (SECTION_SCALE | SECTION_VISIBLE | SECTION_POSITION | SECTION_GENERAL)))
    return;
  m_SettingsGrid->Append(new wxPropertyCategory(_("General")));
  if (m_Sections & SECTION_VISIBLE)
  {
    m_SettingsGrid->Append(new wxBoolProperty(_("Visible"), wxPG_LABEL, m_Values.m_Visible));
    m_SettingsGrid->Append(new wxBoolProperty(_("Grow upwards"), wxPG_LABEL, m_Values.m_GrowUpwards));
  }
  if (m_Sections & SECTION_POSITION)
  {
    wxArrayString labels;
    wxArrayInt values;
    // Each label is added together with its stored number, because leaving out an entry makes
    // positions and numbers differ. If only "On Bottom" is missing, "On Desktop" is fourth in the
    // list but still stores 4.
    const auto offer = [&](const wxString& label, int value) {
      labels.Add(label);
      values.Add(value);
    };
    offer(_("Default"), 0);
    offer(_("On Top"), 1);
    offer(_("Normal"), 2);
    if (m_Context.windowSupportFlags & CDesktopWindow::SUPPORT_ON_BOTTOM)
      offer(_("On Bottom"), 3);
    if (m_Context.windowSupportFlags & CDesktopWindow::SUPPORT_ON_DESKTOP)
      offer(_("On Desktop"), 4);
    m_SettingsGrid->Append(ChoiceRow(_("Window position"), labels, values, m_Values.m_WindowPosition));
  }
  if (m_Sections & SECTION_SCALE)
    m_SettingsGrid->Append(new wxIntProperty(_("Scale"), wxPG_LABEL, m_Values.m_Scale));
}

void CDialogSkinSettings::AppendFilterRows()
{
  m_SettingsGrid->Append(new wxPropertyCategory(_("Filters")));
  m_SettingsGrid->Append(
      new wxMultiChoiceProperty(_("Included calendars"), wxPG_LABEL, m_CalendarChoices, m_IncludedCalendars));
  m_SettingsGrid->Append(
      new wxMultiChoiceProperty(_("Excluded calendars"), wxPG_LABEL, m_CalendarChoices, m_ExcludedCalendars));
  // Categories are shown translated, so the chosen ones are translated too in order to match the
  // choices. OnOK turns them back into stored names.
  for (const auto& [label, chosen] : {std::make_pair(_("Included categories"), &m_IncludedCategories),
                                      std::make_pair(_("Excluded categories"), &m_ExcludedCategories)})
  {
    wxPGProperty* row =
        m_SettingsGrid->Append(new wxMultiChoiceProperty(label, wxPG_LABEL, m_CategoryChoices, Translated(*chosen)));
    // Texts of the user's own after the choices.
    row->SetAttribute(wxPG_ATTR_MULTICHOICE_USERSTRINGMODE, 2L);
  }
}

void CDialogSkinSettings::AppendTodoListRows()
{
  m_SettingsGrid->Append(new wxPropertyCategory(_("Task list")));
  m_SettingsGrid->Append(SortRow(_("Primary sort order"), m_Values.m_TodoSorting));
  m_SettingsGrid->Append(SortRow(_("Secondary sort order"), m_Values.m_TodoSorting2));
  const SkinWindowValues& v = m_Values;
  // The labels double as row names. ReadSettingRows repeats them, and a label changed in only one
  // of the two places would silently leave its setting unread.
  for (const auto& [label, value] :
       {std::make_pair(_("Reverse primary sorting"), v.m_ReversePrimarySorting),
        std::make_pair(_("Reverse secondary sorting"), v.m_ReverseSecondarySorting),
        std::make_pair(_("Empty at top"), v.m_EmptyAtTop), std::make_pair(_("Hide completed tasks"), v.m_HideCompleted),
        std::make_pair(_("Hide canceled tasks"), v.m_HideCanceled),
        std::make_pair(_("Hide upcoming tasks"), v.m_HideComing)})
    m_SettingsGrid->Append(new wxBoolProperty(label, wxPG_LABEL, value));
}

void CDialogSkinSettings::AppendEventListRows()
{
  m_SettingsGrid->Append(new wxPropertyCategory(_("Event list")));
  const SkinWindowValues& v = m_Values;
  for (const auto& [label, value] : {std::make_pair(_("Hide dismissed events"), v.m_HideDismissedEvents),
                                     std::make_pair(_("Hide past events"), v.m_HidePastEvents),
                                     std::make_pair(_("Reverse sorting"), v.m_ReverseEventSorting),
                                     std::make_pair(_("Show empty days"), v.m_ShowEmptyDays)})
    m_SettingsGrid->Append(new wxBoolProperty(label, wxPG_LABEL, value));
}

void CDialogSkinSettings::CreateVariableProperties(CVariableArray& variables, bool global)
{
  for (const Variable* variable : variables)
  {
    if (!variable)
      continue;
    // For a skin "Clock" and a global variable "Text_Size", the row's name is "Clock::Text Size".
    // Only the label is translated, so the name used for the later lookup does not depend on the
    // language or the catalogue.
    const wxString prefix = RowPrefix(*variable, global);
    const wxString base = BaseLabel(*variable);
    const wxString label = prefix + wxGetTranslation(base);
    const wxString name = prefix + base;
    wxPGProperty* row = nullptr;
    // A values list takes precedence over the declared type, and a type not named below gets a
    // plain text row. A flag counts as set for exactly "1" or "true", and StoredForm writes it
    // back as "1" or "0".
    if (!variable->values.empty())
      row = ValuesRow(*variable, label, name);
    else if (variable->type.CmpNoCase(L"boolean") == 0)
      row = new wxBoolProperty(label, name, variable->value == L"1" || variable->value == L"true");
    else if (variable->type.CmpNoCase(L"folder") == 0)
      row = new wxFolderProperty(label, name, variable->value);
    else if (variable->type.CmpNoCase(L"file") == 0)
      row = new wxFileProperty(label, name, variable->value);
    else
      row = new wxStringProperty(label, name, variable->value);
    row->SetHelpString(CUtil::WrapText(wxGetTranslation(variable->description), CUtil::c_HelpTextWidth));
    m_VariablesGrid->Append(row);
  }
}

// Writes straight into the Variable objects, whether or not the dialog owns them. A variable
// without a row keeps its value.
void CDialogSkinSettings::ResolveVariableValues(CVariableArray& variables, bool global)
{
  for (Variable* variable : variables)
  {
    if (!variable)
      continue;
    const wxString name = RowPrefix(*variable, global) + BaseLabel(*variable);
    wxPGProperty* row = m_VariablesGrid->GetPropertyByName(name);
    if (!row)
      continue;
    // The full value gives flags as "true" and "false" whatever the language, which StoredForm
    // relies on, and file rows with their whole path instead of the bare file name.
    const wxString text = row->GetValueAsString(wxPG_FULL_VALUE);
    CLog::DebugArgs(L"Item: %s=%s", name, text);
    const wxString stored = StoredForm(text);
    // A row with a values list returns a label, which still has to be exchanged for its value.
    // Other rows already hold the value itself.
    variable->value = variable->values.empty() ? stored : ValueOfEntry(*variable, stored);
  }
}

// Setting rows are created with wxPG_LABEL as their name, so the translated label is the key.
// Labels must therefore stay unique across all sections of this grid.
wxPGProperty* CDialogSkinSettings::SettingRow(const wxString& label) const
{
  return m_SettingsGrid ? m_SettingsGrid->GetPropertyByName(label) : nullptr;
}

void CDialogSkinSettings::ReadSettingRows()
{
  SkinWindowValues& v = m_Values;
  if (m_Sections & SECTION_VISIBLE)
  {
    v.m_Visible = FlagOf(SettingRow(_("Visible")), v.m_Visible);
    v.m_GrowUpwards = FlagOf(SettingRow(_("Grow upwards")), v.m_GrowUpwards);
  }
  if (m_Sections & SECTION_POSITION)
    v.m_WindowPosition = ChoiceOf(SettingRow(_("Window position")), v.m_WindowPosition);
  // The row accepts any whole number, so the lower limit is applied here: 0 or -5 typed by the
  // user becomes 1.
  if (m_Sections & SECTION_SCALE)
    v.m_Scale = std::max(1, ChoiceOf(SettingRow(_("Scale")), v.m_Scale));
  if (m_Sections & SECTION_TODO_LIST)
  {
    v.m_TodoSorting = ChoiceOf(SettingRow(_("Primary sort order")), v.m_TodoSorting);
    v.m_TodoSorting2 = ChoiceOf(SettingRow(_("Secondary sort order")), v.m_TodoSorting2);
    // The pairs hold pointers to the flags, so the loop writes into m_Values itself, while the
    // list that builds these rows holds copies.
    for (const auto& [label, flag] : {std::make_pair(_("Reverse primary sorting"), &v.m_ReversePrimarySorting),
                                      std::make_pair(_("Reverse secondary sorting"), &v.m_ReverseSecondarySorting),
                                      std::make_pair(_("Empty at top"), &v.m_EmptyAtTop),
                                      std::make_pair(_("Hide completed tasks"), &v.m_HideCompleted),
                                      std::make_pair(_("Hide canceled tasks"), &v.m_HideCanceled),
                                      std::make_pair(_("Hide upcoming tasks"), &v.m_HideComing)})
      *flag = FlagOf(SettingRow(label), *flag);
  }
  if (m_Sections & SECTION_EVENT_LIST)
  {
    for (const auto& [label, flag] : {std::make_pair(_("Hide dismissed events"), &v.m_HideDismissedEvents),
                                      std::make_pair(_("Hide past events"), &v.m_HidePastEvents),
                                      std::make_pair(_("Reverse sorting"), &v.m_ReverseEventSorting),
                                      std::make_pair(_("Show empty days"), &v.m_ShowEmptyDays)})
      *flag = FlagOf(SettingRow(label), *flag);
  }
}

// Everything is copied out of the grids before the event is sent, because its handlers read the
// members and not the rows.
void CDialogSkinSettings::OnOK(wxCommandEvent& /*event*/)
{
  ResolveVariableValues(m_GlobalVariables, true);
  if (m_Sections & SECTION_TRAY_ICON)
  {
    if (wxPGProperty* row = SettingRow(_("Appearance")))
      m_TrayIconElement = row->GetValueAsString();
  }
  else
  {
    ReadSettingRows();
    ResolveVariableValues(m_WindowVariables, false);
    if (m_Sections & SECTION_FILTERS)
    {
      m_IncludedCalendars = TextsOf(SettingRow(_("Included calendars")), m_IncludedCalendars);
      m_ExcludedCalendars = TextsOf(SettingRow(_("Excluded calendars")), m_ExcludedCalendars);
      for (const auto& [label, chosen] : {std::make_pair(_("Included categories"), &m_IncludedCategories),
                                          std::make_pair(_("Excluded categories"), &m_ExcludedCategories)})
      {
        wxPGProperty* row = SettingRow(label);
        if (!row)
          continue;
        // Cleared only once the row is known to exist, so a missing row does not empty the list.
        chosen->Clear();
        for (const wxString& text : row->GetValue().GetArrayString())
        {
          // Turns a shown name back into the stored one: if the map leads from "Arbeit" to "Work",
          // choosing "Arbeit" stores "Work". A text the user typed has no entry and is kept as it
          // is, as is a name whose stored form is empty.
          const auto stored = m_CategoryNames.find(text);
          chosen->Add(stored != m_CategoryNames.end() && !stored->second.empty() ? stored->second : text);
        }
      }
    }
  }
  // Synchronously: the opener's handler reads this dialog and its variables
  // before they go.
  wxCommandEvent confirmed(wxEVT_CUSTOM_EVENT, CUSTOM_EVENT_SKIN_SETTINGS_CHANGED);
  // Several of these dialogs may be open at once, and the event object tells a handler which one
  // was confirmed.
  confirmed.SetEventObject(this);
  GetEventHandler()->ProcessEvent(confirmed);
  HandleClose();
}

// Nothing needs undoing here, since the variables and settings are not touched before OnOK.
void CDialogSkinSettings::OnCancel(wxCommandEvent& /*event*/)
{
  HandleClose();
}

void CDialogSkinSettings::OnClose(wxCloseEvent& /*event*/)
{
  HandleClose();
}

void CDialogSkinSettings::OnActivate(wxActivateEvent& event)
{
  // The menu bar is off while this dialog is active and on again once it loses activation. The
  // event is skipped so that the toolkit's own handling of activation still runs.
  m_Context.host.EnableMenuBar(!event.GetActive());
  event.Skip();
}

// Also reached on cancelling, so the dialog's place is kept then too. Unbind succeeds only the
// first time, so a second call before the window is gone does not switch the menu bar on again,
// perhaps under another dialog that has turned it off.
void CDialogSkinSettings::HandleClose()
{
  if (KeepDialogPlace(this, m_Context.program.settings, c_WindowName))
    m_Context.program.settings.Save(false);
  // Going while active, it hears of no deactivation: the menu bar would
  // stay off.
  if (Unbind(wxEVT_ACTIVATE, &CDialogSkinSettings::OnActivate, this))
    m_Context.host.EnableMenuBar(true);
  // A top-level window is only queued for deletion here, so the handler that led to this call can
  // still return normally.
  Destroy();
}

// The array hands over pointers to its elements, which are pointers themselves, hence the double
// indirection. Skin and name are compared as one text without regard to case, which puts global
// variables in order of skin first and name second.
int SortVariables(Variable** first, Variable** second)
{
  return ((*first)->skin + (*first)->name).CmpNoCase((*second)->skin + (*second)->name);
}
