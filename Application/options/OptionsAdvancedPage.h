// COptionsAdvancedPage: the options dialog's Advanced page, the advanced
// settings' grid under a search bar that narrows it. The rows and their
// read-back are CAdvancedSettings'; the page hosts them. Made and owned by
// CDialogOptions. GUI thread only.
#pragma once

#include <memory>

class wxCommandEvent;
class wxPanel;
class wxPropertyGrid;
class wxTextCtrl;
class wxWindow;
class CAdvancedSettings;
struct OptionsContext;

class COptionsAdvancedPage
{
 public:
  // `dialog` and `context` outlive the page.
  COptionsAdvancedPage(wxWindow& dialog, const OptionsContext& context);
  ~COptionsAdvancedPage();
  COptionsAdvancedPage(const COptionsAdvancedPage&) = delete;
  COptionsAdvancedPage& operator=(const COptionsAdvancedPage&) = delete;

  // The grid filled from the settings, with its search bar.
  wxWindow* Create();
  // OK: the grid's rows into the settings; nothing before the page is built.
  void Write();

  wxPropertyGrid* Grid() const { return m_AdvancedGrid; }
  // Null until the page is built.
  CAdvancedSettings* Settings() const { return m_Advanced.get(); }
  wxTextCtrl* SearchText() const { return m_SearchText; }
  wxWindow* ClearSearchButton() const { return m_ClearSearchButton; }

 private:
  wxWindow* CreateSearch(wxPanel* parent);
  // Filters the grid on every change of the search text.
  void OnSearchText(wxCommandEvent& event);
  void OnClearSearch(wxCommandEvent& event);

  wxWindow& m_Dialog;
  const OptionsContext& m_Context;
  std::unique_ptr<CAdvancedSettings> m_Advanced;
  wxPropertyGrid* m_AdvancedGrid = nullptr;
  wxTextCtrl* m_SearchText = nullptr;       // id 1501
  wxWindow* m_ClearSearchButton = nullptr;  // id 1502
};
