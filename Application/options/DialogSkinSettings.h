// CDialogSkinSettings: the modeless dialog that edits the settings of one
// skin window: its skin variables in one grid, its per-window settings in
// another. It never writes the settings itself: when confirmed it sends
// custom event 2013 to the handler its opener bound, then closes. Any number
// may be open; each destroys itself. GUI thread only.
#pragma once

#include <wx/arrstr.h>
#include <wx/dialog.h>
#include <wx/string.h>

#include "options/DialogOptions.h"
#include "options/TreeData.h"
#include "skin/Variable.h"
#include "util/Collections.h"

class wxPGProperty;
class wxPropertyGrid;
class wxStaticText;

class CDialogSkinSettings : public wxDialog
{
 public:
  // The window name; the application closes every open one by it.
  static constexpr const wchar_t* c_WindowName = L"SkinSettings";

  // Bits of m_Sections: which groups of rows are shown.
  enum
  {
    SECTION_SCALE = 0x0001,
    SECTION_VISIBLE = 0x0002,  // "Visible" and "Grow upwards"
    SECTION_POSITION = 0x0004,
    SECTION_GENERAL = 0x0008,  // only counts towards the "General" heading
    SECTION_FILTERS = 0x0010,
    SECTION_TODO_LIST = 0x0020,
    SECTION_EVENT_LIST = 0x0040,
    SECTION_TRAY_ICON = 0x8000  // replaces all other bits
  };

  // Ids of the window and its buttons.
  enum
  {
    ID_DIALOG = 5108,
    ID_OK = 5100,
    ID_CANCEL = 5101
  };

  // `context`: its settings (calendar names, the dialog's place), its
  // category manager, the host that switches the menu bar, the title and
  // the window layer's support bits.
  CDialogSkinSettings(wxWindow* parent, const wxString& name, const OptionsContext& context);
  // Deletes the window variables, then the global ones, where owned.
  ~CDialogSkinSettings() override;

  // Fills both grids from the members the opener set; once.
  void Initialize(const wxString& skin, const wxString& window, int instance);
  void CreateVariableProperties(CVariableArray& variables, bool global);
  void ResolveVariableValues(CVariableArray& variables, bool global);
  void OnOK(wxCommandEvent& event);
  void OnCancel(wxCommandEvent& event);
  void OnClose(wxCloseEvent& event);
  void OnActivate(wxActivateEvent& event);
  // Stores the position and destroys the dialog.
  void HandleClose();

  wxPropertyGrid* m_SettingsGrid = nullptr;
  wxPropertyGrid* m_VariablesGrid = nullptr;
  wxStaticText* m_SingleWindowText = nullptr;
  wxStaticText* m_NoSettingsText = nullptr;
  // The result, read by the handlers of event 2013.
  SkinWindowValues m_Values;
  CVariableArray m_WindowVariables;
  CVariableArray m_GlobalVariables;
  int m_Sections = 0;
  CStringMap m_Actions;
  wxArrayString m_IncludedCalendars;
  wxArrayString m_ExcludedCalendars;
  wxArrayString m_IncludedCategories;
  wxArrayString m_ExcludedCategories;
  wxArrayString m_CalendarChoices;
  wxArrayString m_CategoryChoices;
  CStringMap m_CategoryNames;  // translated name -> stored name
  wxString m_SkinName;
  wxString m_WindowId;  // window name, plus ".%i" of an instance above 0
  bool m_OwnsWindowVariables = false;
  bool m_OwnsGlobalVariables = false;
  wxString m_TrayIconElement;
  wxArrayString m_TrayElements;

 private:
  void BuildWindow(const wxString& name);
  void AppendTrayIconRows();
  void AppendSettingRows();
  void AppendGeneralRows();
  void AppendFilterRows();
  void AppendTodoListRows();
  void AppendEventListRows();
  void ReadSettingRows();
  // The row of the settings grid with that translated label; null when the
  // sections left it out.
  wxPGProperty* SettingRow(const wxString& label) const;

  OptionsContext m_Context;
};

// The order of variable rows.
int SortVariables(Variable** first, Variable** second);
