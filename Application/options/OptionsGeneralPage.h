// COptionsGeneralPage: the options dialog's General page, its controls and
// the categories chosen for "Add years" until OK writes them into the
// settings. Made and owned by CDialogOptions. GUI thread only.
#pragma once

#include <wx/dynarray.h>
#include <wx/string.h>

class wxCheckBox;
class wxChoice;
class wxCommandEvent;
class wxRadioBox;
class wxScrollEvent;
class wxSlider;
class wxStaticText;
class wxWindow;
struct OptionsContext;

class COptionsGeneralPage
{
 public:
  // `dialog` and `context` outlive the page.
  COptionsGeneralPage(wxWindow& dialog, const OptionsContext& context);
  COptionsGeneralPage(const COptionsGeneralPage&) = delete;
  COptionsGeneralPage& operator=(const COptionsGeneralPage&) = delete;

  // Builds the page under the dialog from "GeneralPanel", filled from the
  // settings; null when the resources have no such panel.
  wxWindow* Create();
  // What this desktop offers enables the controls; the percent labels
  // follow the sliders.
  void UpdateControls();
  // OK: the controls' values into the settings (not saved).
  void Write();

  // The toolkit language ids, parallel to the language choice.
  const wxArrayInt& LanguageIds() const { return m_LanguageIds; }
  // The categories "Add years" applies to, ";"-separated, as the picker
  // would leave them.
  void SetAddYearsCategories(const wxString& list) { m_AddYearsCategoryList = list; }

 private:
  // The language choice and m_LanguageIds from the catalogue folders.
  void FillLanguages();
  void OnCategories(wxCommandEvent& event);
  void OnAddYears(wxCommandEvent& event);
  void OnSlider(wxScrollEvent& event);

  wxWindow& m_Dialog;
  const OptionsContext& m_Context;
  wxArrayInt m_LanguageIds;
  wxChoice* m_FirstWeekday = nullptr;           // 1001
  wxCheckBox* m_SmartWindows = nullptr;         // 1003
  wxCheckBox* m_ClickThrough = nullptr;         // 1004
  wxCheckBox* m_LockWindows = nullptr;          // 1005
  wxChoice* m_Language = nullptr;               // 1007
  wxRadioBox* m_WindowPosition = nullptr;       // 1008
  wxCheckBox* m_EventsInTray = nullptr;         // 1009
  wxCheckBox* m_AddYears = nullptr;             // 1010
  wxWindow* m_AddYearsCategories = nullptr;     // 1011
  wxSlider* m_TransparencyNormal = nullptr;     // 1101
  wxStaticText* m_NormalPercent = nullptr;      // 1102
  wxSlider* m_TransparencyMouseOver = nullptr;  // 1103
  wxStaticText* m_MouseOverPercent = nullptr;   // 1104
  wxString m_AddYearsCategoryList;              // pending, ";"-separated
};
