// CDialogCategories: the modeless dialog in which the user gives every
// category of one skin its own values for the settings the skin's category
// template declares, adds categories, removes them from the skin and clears
// their values. It never writes a file: it edits working copies, and OK
// alone copies them into the map and set its opener handed over. Opened by
// the options dialog; destroys itself on OK, Cancel or close. GUI thread
// only.
#pragma once

#include <functional>

#include <wx/dialog.h>
#include <wx/font.h>
#include <wx/string.h>

#include "options/CategoryIcons.h"
#include "util/Collections.h"
#include "windows/ProgramContext.h"

class wxButton;
class wxCommandEvent;
class wxListCtrl;
class wxListEvent;
class wxPGProperty;
class wxPropertyGrid;
class wxPropertyGridEvent;

// What the dialog is handed when it is made. Of the program it reads the
// category manager (the declared settings and the stored values) and the
// settings ("DefaultCategories", "CustomCategoryIconPath", its place).
struct CategoriesContext
{
  explicit CategoriesContext(const ProgramContext& program) : program(program) {}

  ProgramContext program;
  wxString skinPath;  // as the skin manager records it (package, "skin.xml" or INI)
  wxString applicationTitle;
};

class CDialogCategories : public wxDialog
{
 public:
  enum
  {
    ID_DIALOG = 5108,
    ID_LIST = 1600,
    ID_ADD = 1601,
    ID_REMOVE = 1602,
    ID_GRID = 1603,
    ID_CLEAR = 1604
  };

  // `title` is also the window name, by which the opener finds an open
  // dialog; an empty one reads "Categories". Scans the skin's icons.
  CDialogCategories(wxWindow* parent, const wxString& title, const wxString& skinName,
                    const CategoriesContext& context);

  // Hands over the opener's map and set for this skin (either may be null,
  // neither is owned; both must outlive the dialog or it must be destroyed
  // first) and fills the list. Nothing is selected afterwards.
  void SetCategoryValues(CStringMapMap* values, CStringSet* removed);
  // The working value, or `defaultValue` when the category or setting has none.
  wxString GetValue(const wxString& category, const wxString& setting, const wxString& defaultValue) const;
  // Selects row `index` alone and rebuilds the value grid for it.
  void SelectItem(int index);
  // Stores the place, then destroys the grid and the dialog.
  void HandleClose();

  // Asks for a new category's name; empty when the user cancelled. Tests
  // answer in place of the toolkit's prompt.
  static std::function<wxString(wxWindow* parent, const wxString& message, const wxString& caption)> c_NamePrompt;

  const CCategoryImageMap& GetIcons() const { return m_Icons; }
  const CStringMapMap& GetWorkingValues() const { return m_Values; }
  const CStringSet& GetWorkingRemoved() const { return m_Removed; }

 private:
  void BuildLayout();
  // The stored name behind a row's text.
  wxString CategoryOf(long row) const;
  long SelectedRow() const;
  bool HasValues(const wxString& category) const;
  void SetRowBold(long row, bool bold);
  wxPGProperty* CreateProperty(const CustomCategorySetting& setting, const wxString& value);
  wxPGProperty* CreateImageProperty(const CustomCategorySetting& setting, const wxString& value);
  // The value text a changed property stores.
  wxString PropertyValue(wxPGProperty* property) const;
  const CustomCategorySetting* FindSetting(const wxString& name) const;
  const CCustomCategorySettingArray& Settings() const;

  void OnCategorySelected(wxListEvent& event);
  void OnAdd(wxCommandEvent& event);
  void OnRemove(wxCommandEvent& event);
  void OnClear(wxCommandEvent& event);
  void OnChangeProperty(wxPropertyGridEvent& event);
  void OnOK(wxCommandEvent& event);
  void OnCancel(wxCommandEvent& event);
  void OnClose(wxCloseEvent& event);
  // The selection step: the grid for the selected row and the buttons' states.
  void ShowSelectedCategory();

  wxPropertyGrid* m_Grid = nullptr;  // 1603
  wxListCtrl* m_List = nullptr;      // 1600
  wxButton* m_Remove = nullptr;      // 1602
  wxButton* m_Clear = nullptr;       // 1604
  wxString m_SkinName;
  CStringMapMap m_Values;  // working copy: category -> (setting -> value)
  CStringMapMap* m_CallerValues = nullptr;
  CStringSet m_Removed;  // working copy
  CStringSet* m_CallerRemoved = nullptr;
  CCategoryImageMap m_Icons;
  CStringMap m_ShownNames;  // a row's (translated) text -> the stored name
  wxFont m_BoldFont;
  CategoriesContext m_Context;
};
