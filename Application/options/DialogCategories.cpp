/*
 * Lets the user edit one skin's category values in working copies. The constructor builds the
 * controls and scans the icons; SetCategoryValues must follow to load the values and fill the
 * list. Selecting a row rebuilds the grid from m_Values, and a changed grid row is turned back
 * into text and written there at once. Rows show translated names, so handlers reach the stored
 * name through CategoryOf. OK copies the working values and removals to the caller; OK, Cancel and
 * close all end in HandleClose.
 */
#include "options/DialogCategories.h"

#include <algorithm>
#include <utility>
#include <vector>

#include <wx/button.h>
#include <wx/listctrl.h>
#include <wx/panel.h>
#include <wx/propgrid/advprops.h>
#include <wx/propgrid/propgrid.h>
#include <wx/sizer.h>
#include <wx/splitter.h>
#include <wx/textdlg.h>

#include "config/Config.h"
#include "config/DialogPlaces.h"
#include "dialogs/DialogMessage.h"
#include "dialogs/DropDownEscape.h"
#include "model/CategoryManager.h"
#include "options/CategorySettingForm.h"
#include "options/SettingsGrid.h"
#include "util/Log.h"
#include "util/Util.h"

namespace
{
const wchar_t* const c_PlaceKey = L"Categories";
const wchar_t* const c_CustomMark = L"CustomCategory";
const int c_MinimumColumn = 50;

using Kind = CCategorySettingForm::eKind;

wxString AskName(wxWindow* parent, const wxString& message, const wxString& caption)
{
  return wxGetTextFromUser(message, caption, wxEmptyString, parent, wxDefaultCoord, wxDefaultCoord, true);
}
}  // namespace

std::function<wxString(wxWindow*, const wxString&, const wxString&)> CDialogCategories::c_NamePrompt = AskName;

CDialogCategories::CDialogCategories(wxWindow* parent, const wxString& title, const wxString& skinName,
                                     const CategoriesContext& context)
    : m_SkinName(skinName), m_Context(context)
{
  const wxString name = title.empty() ? _("Categories") : title;
  // If creation fails, the constructor stops before BuildLayout: the list, grid and button
  // pointers stay null and no handler is bound.
  if (!Create(parent, ID_DIALOG, name, wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER,
              name))
  {
    CLog::Error(L"CDialogCategories::CDialogCategories(): Unable to create the dialog");
    return;
  }
  SetTitle(name + L" .:. " + m_SkinName + L" .:. " + m_Context.applicationTitle);
  BuildLayout();

  const wxString iconFolder = m_Context.program.settings.m_CustomCategoryIconPath.m_Value;
  // Must be done before a row is selected, because CreateImageProperty takes its choices from
  // m_Icons alone.
  CCategoryIcons::ScanSkinIcons(m_Context.skinPath, Settings(), iconFolder, m_Icons);

  m_BoldFont = m_List->GetFont();
  m_BoldFont.SetWeight(wxFONTWEIGHT_BOLD);

  // Comes after BuildLayout, whose SetSizerAndFit resizes the dialog and would override a size
  // restored earlier.
  RestoreDialogPlace(this, m_Context.program.settings, c_PlaceKey, wxSize(400, 400));

  CloseDropDownsOnEscape(*this);
  // The controls sit in nested panels, but their events are command events that climb to the
  // dialog, so binding here by id reaches them.
  Bind(wxEVT_LIST_ITEM_SELECTED, &CDialogCategories::OnCategorySelected, this, ID_LIST);
  Bind(wxEVT_BUTTON, &CDialogCategories::OnAdd, this, ID_ADD);
  Bind(wxEVT_BUTTON, &CDialogCategories::OnRemove, this, ID_REMOVE);
  Bind(wxEVT_BUTTON, &CDialogCategories::OnClear, this, ID_CLEAR);
  Bind(wxEVT_PG_CHANGED, &CDialogCategories::OnChangeProperty, this, ID_GRID);
  // These three handlers do not skip the event, so wxDialog's own handling, which would only hide
  // a modeless dialog, does not run.
  Bind(wxEVT_BUTTON, &CDialogCategories::OnOK, this, wxID_OK);
  Bind(wxEVT_BUTTON, &CDialogCategories::OnCancel, this, wxID_CANCEL);
  Bind(wxEVT_CLOSE_WINDOW, &CDialogCategories::OnClose, this);
}

void CDialogCategories::BuildLayout()
{
  auto* top = new wxBoxSizer(wxVERTICAL);
  auto* splitter = new wxSplitterWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSP_LIVE_UPDATE,
                                        L"splitter");
  splitter->SetMinimumPaneSize(50);
  top->Add(splitter, 1, wxEXPAND | wxALL, 10);

  auto* categories = new wxPanel(splitter, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxBORDER_NONE);
  auto* values = new wxPanel(splitter, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxBORDER_NONE);
  // A sash position of 0 splits the height in half.
  splitter->SplitHorizontally(categories, values, 0);

  auto* listBox = new wxStaticBoxSizer(wxVERTICAL, categories, _("Categories"));
  m_List = new wxListCtrl(listBox->GetStaticBox(), ID_LIST, wxDefaultPosition, wxDefaultSize,
                          wxLC_REPORT | wxLC_NO_HEADER | wxLC_SINGLE_SEL | wxLC_SORT_ASCENDING);
  listBox->Add(m_List, 1, wxEXPAND | wxALL, 0);
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->Add(new wxButton(listBox->GetStaticBox(), ID_ADD, _("Add...")), 0, wxALL, 5);
  m_Clear = new wxButton(listBox->GetStaticBox(), ID_CLEAR, _("Clear"));
  m_Clear->Disable();
  buttons->Add(m_Clear, 0, wxALL, 5);
  m_Remove = new wxButton(listBox->GetStaticBox(), ID_REMOVE, _("Remove"));
  m_Remove->Disable();
  buttons->Add(m_Remove, 0, wxALL, 5);
  listBox->Add(buttons, 0, wxALIGN_CENTER_HORIZONTAL, 0);
  categories->SetSizerAndFit(listBox);

  auto* valueBox = new wxStaticBoxSizer(wxHORIZONTAL, values, _("Values"));
  m_Grid = new CSettingsGrid(valueBox->GetStaticBox(), ID_GRID, wxDefaultPosition, wxDefaultSize,
                             wxPG_SPLITTER_AUTO_CENTER);
  valueBox->Add(m_Grid, 1, wxEXPAND | wxALL, 0);
  values->SetSizerAndFit(valueBox);

  auto* dialogButtons = new wxStdDialogButtonSizer();
  dialogButtons->AddButton(new wxButton(this, wxID_OK));
  dialogButtons->AddButton(new wxButton(this, wxID_CANCEL));
  dialogButtons->Realize();
  top->Add(dialogButtons, 0, wxALL | wxALIGN_CENTER, 10);
  SetSizerAndFit(top);
}

const CCustomCategorySettingArray& CDialogCategories::Settings() const
{
  return m_Context.program.categories.GetAllCategorySettings(m_SkinName);
}

// The name is compared with case. The result still belongs to the array Settings returns; null
// means the skin declares no such setting.
const CustomCategorySetting* CDialogCategories::FindSetting(const wxString& name) const
{
  for (const auto& setting : Settings())
  {
    if (setting->m_Name == name)
      return setting.get();
  }
  return nullptr;
}

// Builds the working copy in layers: the skin's stored values less the caller's removals, then the
// configured default names, then the caller's edits, which replace a category's settings as a
// whole. With A and B stored, B removed, defaults "B;C" and a caller's map holding A, the list
// shows A with the caller's settings and C without any.
void CDialogCategories::SetCategoryValues(CStringMapMap* values, CStringSet* removed)
{
  m_Values = m_Context.program.categories.GetAllCategoryValues(m_SkinName);
  if (removed)
  {
    m_CallerRemoved = removed;
    m_Removed = *removed;
    // The file still holds what was removed in an earlier opening whose
    // result the options dialog has not stored yet: without this the
    // category would come back, and OK would store it again.
    for (const wxString& name : m_Removed) m_Values.erase(name);
  }

  const wxString configured = m_Context.program.settings.m_DefaultCategories.m_Value;
  for (const wxString& name : CUtil::ParseStrings(configured, L";"))
  {
    // Links the row's text back to the name: a default "Movies" shown as "Filme" is still edited
    // and stored as "Movies".
    m_ShownNames[wxGetTranslation(name)] = name;
    // The bare subscript creates an entry without settings, so the default is listed, though not
    // in bold. A default the user removed stays away.
    if (!m_Values.count(name) && !m_Removed.count(name))
      m_Values[name];
  }

  // Kept for OnOK; when null, OK copies no values back.
  m_CallerValues = values;
  if (values)
  {
    for (const auto& [name, settings] : *values)
    {
      m_ShownNames[wxGetTranslation(name)] = name;
      m_Values[name] = settings;
    }
  }

  // ClearAll drops the column along with the rows, so it has to be inserted anew on each call.
  m_List->ClearAll();
  m_List->InsertColumn(0, wxEmptyString, wxLIST_FORMAT_LEFT);
  // A list not yet laid out is narrower than the margin; the toolkit would
  // take a negative width as one of its automatic sizes.
  m_List->SetColumnWidth(0, std::max(m_List->GetSize().GetWidth() - 30, c_MinimumColumn));

  std::vector<std::pair<wxString, bool>> rows;
  for (const auto& [name, settings] : m_Values) rows.emplace_back(wxGetTranslation(name), !settings.empty());
  std::sort(rows.begin(), rows.end());
  for (const auto& [shown, bold] : rows)
  {
    // The list sorts itself, so the returned row, not the position asked for, is the one whose
    // font must be set.
    const long row = m_List->InsertItem(m_List->GetItemCount(), shown);
    SetRowBold(row, bold);
  }
}

wxString CDialogCategories::GetValue(const wxString& category, const wxString& setting,
                                     const wxString& defaultValue) const
{
  const auto found = m_Values.find(category);
  if (found == m_Values.end())
    return defaultValue;
  const auto value = found->second.find(setting);
  // A stored empty text counts as a value and is returned; just a missing entry gives the default.
  return value == found->second.end() ? defaultValue : value->second;
}

void CDialogCategories::SelectItem(int index)
{
  for (long row = -1; (row = m_List->GetNextItem(row, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED)) != -1;)
    m_List->SetItemState(row, 0, wxLIST_STATE_SELECTED);
  // Whether a selection made in code sends the list's selection event
  // differs between toolkits: the grid is rebuilt here either way.
  m_List->SetItemState(index, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                       wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
  ShowSelectedCategory();
}

long CDialogCategories::SelectedRow() const
{
  return m_List ? m_List->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED) : -1;
}

wxString CDialogCategories::CategoryOf(long row) const
{
  const wxString text = m_List->GetItemText(row);
  const auto found = m_ShownNames.find(text);
  // A text without a mapping is taken as the stored name itself; OnAdd relies on this, as it
  // records no mapping for a typed name.
  return found == m_ShownNames.end() ? text : found->second;
}

bool CDialogCategories::HasValues(const wxString& category) const
{
  const auto found = m_Values.find(category);
  return found != m_Values.end() && !found->second.empty();
}

void CDialogCategories::SetRowBold(long row, bool bold)
{
  m_List->SetItemFont(row, bold ? m_BoldFont : m_List->GetFont());
}

void CDialogCategories::OnCategorySelected(wxListEvent& /*event*/)
{
  ShowSelectedCategory();
}

void CDialogCategories::ShowSelectedCategory()
{
  if (!m_List || !m_Remove || !m_Clear)
    return;
  // SelectItem may lead here twice for one selection, once through the list's event; without this
  // clearing the rows would be appended twice.
  m_Grid->Clear();
  const long row = SelectedRow();
  if (row != -1)
  {
    const wxString category = CategoryOf(row);
    for (const auto& setting : Settings())
    {
      // A declared default is only shown, not stored: m_Values changes when the user edits the
      // row, so untouched settings keep following the skin's default.
      const wxString value = GetValue(category, setting->m_Name, setting->m_Default);
      wxPGProperty* property = CreateProperty(*setting, value);
      property->SetHelpString(CUtil::WrapText(wxGetTranslation(setting->m_Description), CUtil::c_HelpTextWidth));
      m_Grid->Append(property);
    }
  }
  m_Remove->Enable(row != -1);
  // The row test must come first, as CategoryOf needs an existing row.
  m_Clear->Enable(row != -1 && HasValues(CategoryOf(row)));
}

// Each property gets the translated label for display and the setting's declared name as its
// property name. OnChangeProperty stores under that name and PropertyValue finds the setting by
// it, so the two arguments must not be swapped.
wxPGProperty* CDialogCategories::CreateProperty(const CustomCategorySetting& setting, const wxString& value)
{
  const wxString label = CCategorySettingForm::Label(setting.m_Name);
  switch (CCategorySettingForm::KindOf(setting.m_Type))
  {
  case Kind::Colour:
    return new wxColourProperty(label, setting.m_Name, CCategorySettingForm::ColourOf(value));
  case Kind::Integer:
    return new wxIntProperty(label, setting.m_Name, CCategorySettingForm::IntegerOf(value));
  case Kind::Image:
    return CreateImageProperty(setting, value);
  case Kind::List:
  {
    const CCategorySettingForm::ListChoices entries = CCategorySettingForm::ListEntries(setting.m_Values, value);
    wxPGChoices choices;
    // Each choice's value is its position, so `selected` serves directly as the property's value
    // and the selection read back later is the index ListValue expects.
    for (size_t i = 0; i < entries.labels.size(); i++) choices.Add(entries.labels[i], static_cast<int>(i));
    auto* property = new wxEnumProperty(label, setting.m_Name, choices, entries.selected);
    // A stored value that matches no entry leaves the row unspecified instead of suggesting one of
    // the choices.
    if (entries.selected < 0)
      property->SetValueToUnspecified();
    return property;
  }
  case Kind::Text:
    break;
  }
  return new wxStringProperty(label, setting.m_Name, value);
}

wxPGProperty* CDialogCategories::CreateImageProperty(const CustomCategorySetting& setting, const wxString& value)
{
  // Icons of the custom folder carry no setting name: every image setting
  // offers them.
  std::vector<wxString> names;
  for (const auto& [fileName, icon] : m_Icons)
  {
    if (icon->m_SettingName == setting.m_Name || icon->m_SettingName.empty())
      names.push_back(fileName);
  }
  // m_Icons is unordered; without sorting, the pictures would be offered in arbitrary order.
  std::sort(names.begin(), names.end());

  wxPGChoices choices;
  int selected = -1;
  for (size_t i = 0; i < names.size(); i++)
  {
    const CategoryImage& icon = *m_Icons.at(names[i]);
    choices.Add(names[i], icon.m_Bitmap, static_cast<int>(i));
    // The category stores the value path, not the file name shown, so the current picture is
    // recognised by its path.
    if (icon.m_ValuePath == value)
      selected = static_cast<int>(i);
  }
  // The blank last choice takes a picture away: its empty label finds no icon, so PropertyValue
  // returns an empty text, which is then stored.
  choices.Add(wxEmptyString, static_cast<int>(names.size()));
  auto* property = new wxEnumProperty(CCategorySettingForm::Label(setting.m_Name), setting.m_Name, choices,
                                      selected);
  if (selected < 0)
    property->SetValueToUnspecified();
  return property;
}

wxString CDialogCategories::PropertyValue(wxPGProperty* property) const
{
  // The colour test must precede the enum test: wxColourProperty derives from wxEnumProperty, so
  // in the other order a colour would be read as a list choice.
  if (auto* colour = wxDynamicCast(property, wxColourProperty))
  {
    // The grid's colour rows may hold their value as a plain colour or as
    // the system-colour record, depending on how it was last set.
    const wxVariant value = colour->GetValue();
    wxColour chosen;
    if (value.GetType() == L"wxColourPropertyValue")
    {
      wxColourPropertyValue record;
      record << value;
      chosen = record.m_colour;
    }
    else
      chosen << value;
    return CUtil::CreateColor(chosen);
  }
  if (auto* choice = wxDynamicCast(property, wxEnumProperty))
  {
    const CustomCategorySetting* setting = FindSetting(property->GetName());
    const int index = choice->GetChoiceSelection();
    // An unspecified row has index -1 and gives an empty text.
    const wxString shown = index >= 0 ? choice->GetChoices().GetLabel(index) : wxString();
    if (setting && CCategorySettingForm::KindOf(setting->m_Type) == Kind::Image)
    {
      // Decided by the setting's kind, not by the shown text alone: a list
      // entry that happens to read like an icon's file name stays a list
      // value.
      const auto icon = m_Icons.find(shown);
      return icon == m_Icons.end() ? wxString() : icon->second->m_ValuePath;
    }
    // The choices hold translated labels only, so the declared entries are fetched again: "Red:1"
    // is shown as "Red" but stores "1".
    const wxString values = m_Context.program.categories.GetSettingValues(m_SkinName, property->GetName());
    return CCategorySettingForm::ListValue(values, index, shown);
  }
  // Reached by integer and text rows; the number 42 is stored as "42".
  return property->GetValueAsString();
}

void CDialogCategories::OnChangeProperty(wxPropertyGridEvent& event)
{
  const long row = SelectedRow();
  wxPGProperty* property = event.GetProperty();
  if (row == -1 || !property)
    return;
  const wxString category = CategoryOf(row);
  // Uses find, not the subscript, so that an unknown name is logged and does not become a new
  // category.
  const auto found = m_Values.find(category);
  if (found == m_Values.end())
  {
    CLog::WarningArgs(L"Unable to find the category: %s", m_List->GetItemText(row));
    return;
  }
  found->second[property->GetName()] = PropertyValue(property);
  SetRowBold(row, true);
}

void CDialogCategories::OnAdd(wxCommandEvent& /*event*/)
{
  const wxString name = c_NamePrompt(this, _("Please give a name for the category"),
                                     _("Enter text") + L" .:. " + m_Context.applicationTitle);
  const wxString headline = _("Unable to create the category!");
  if (name.empty())
  {
    CDialogMessage::Error(this, headline, _("You must give a name for the category."));
    return;
  }
  if (name.Contains(L"/"))
  {
    CDialogMessage::Error(this, headline, _("It's not allowed to use the '/'-character in the name."));
    return;
  }
  // Searches the row texts, which are translated: "Filme" is refused when the row for "Movies"
  // reads that way.
  if (m_List->FindItem(-1, name) != -1)
  {
    CDialogMessage::Error(this, headline, wxString::Format(_("A category called \"%s\" already exists."), name));
    return;
  }

  const long row = m_List->InsertItem(m_List->GetItemCount(), name);
  SetRowBold(row, false);
  // The list sorts itself: the new row's place is known only after the insert.
  SelectItem(static_cast<int>(row));
  m_List->EnsureVisible(row);
  // The entry must exist before the first edit, since OnChangeProperty turns away a category it
  // cannot find.
  m_Values[name] = CStringMap{{c_CustomMark, L"true"}};
  // Adding a name again takes back its earlier removal; otherwise OK would hand it over as both
  // kept and removed.
  m_Removed.erase(name);
}

void CDialogCategories::OnRemove(wxCommandEvent& /*event*/)
{
  const long row = SelectedRow();
  if (!m_Remove || !m_List || row == -1)
    return;
  // The name has to be read before the row is deleted, as it comes from the row's text.
  const wxString category = CategoryOf(row);
  m_List->DeleteItem(row);
  m_Values.erase(category);
  m_Removed.insert(category);
  const int count = m_List->GetItemCount();
  // An empty list has nothing to select, so the grid and buttons are reset directly. Otherwise the
  // row that moved up is selected, or the new last one: removing row 2 of rows 0 to 2 leaves two,
  // and min(2, 1) selects row 1.
  if (count == 0)
    ShowSelectedCategory();
  else
    SelectItem(std::min<int>(static_cast<int>(row), count - 1));
}

void CDialogCategories::OnClear(wxCommandEvent& /*event*/)
{
  const long row = SelectedRow();
  if (!m_Clear || !m_List || row == -1)
    return;
  // Keeps the category with an empty settings map, so it stays listed and is not counted as
  // removed.
  m_Values[CategoryOf(row)] = CStringMap();
  SetRowBold(row, false);
  // Selecting the row again rebuilds the grid, now with the skin's defaults, and disables Clear.
  SelectItem(static_cast<int>(row));
}

// Replaces the caller's map as a whole, so afterwards it holds all listed categories, unchanged
// and default ones included. The removals started as a copy of the caller's set, so earlier ones
// survive unless the name was added again.
void CDialogCategories::OnOK(wxCommandEvent& /*event*/)
{
  if (m_CallerValues)
    *m_CallerValues = m_Values;
  if (m_CallerRemoved)
    *m_CallerRemoved = m_Removed;
  HandleClose();
}

void CDialogCategories::OnCancel(wxCommandEvent& /*event*/)
{
  HandleClose();
}

void CDialogCategories::OnClose(wxCloseEvent& /*event*/)
{
  HandleClose();
}

void CDialogCategories::HandleClose()
{
  // Done while the window still exists, because its place is read from it.
  if (KeepDialogPlace(this, m_Context.program.settings, c_PlaceKey))
    m_Context.program.settings.Save(false);
  if (m_Grid)
  {
    m_Grid->Destroy();
    // Cleared so that a second call does not destroy the grid again.
    m_Grid = nullptr;
  }
  // For a top-level window Destroy defers the deletion, so the handler that led here can still
  // return through this object; a plain delete would not allow that.
  Destroy();
}
