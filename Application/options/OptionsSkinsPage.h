// COptionsSkinsPage: the options dialog's Skins page, the trees of installed
// skins and of active windows, the description pane, the simple and
// advanced views, the commands on one skin or one active window, and the
// skin settings and category dialogs it opens. Edits stay in the trees,
// their records and the category caches until the dialog's OK. The page
// owns the variables its records and settings dialogs point at, and closes
// those dialogs before it frees them. Made and owned by CDialogOptions.
// GUI thread only.
#pragma once

#include <memory>
#include <vector>

#include <wx/arrstr.h>
#include <wx/string.h>
#include <wx/treebase.h>
#include <wx/weakref.h>

#include "options/DialogCategories.h"
#include "options/DialogOptions.h"
#include "skin/Variable.h"

class wxBitmapButton;
class wxCommandEvent;
class wxHtmlLinkEvent;
class wxTreeCtrl;
class wxTreeEvent;
class wxWindow;
class CHtmlWindow;

class COptionsSkinsPage
{
 public:
  // `dialog` and `context` outlive the page.
  COptionsSkinsPage(CDialogOptions& dialog, const OptionsContext& context);
  ~COptionsSkinsPage();
  COptionsSkinsPage(const COptionsSkinsPage&) = delete;
  COptionsSkinsPage& operator=(const COptionsSkinsPage&) = delete;

  // Builds the page under the dialog from "SkinsPanel", in the view the
  // settings keep; an empty panel when the resources have no such panel.
  wxWindow* Create();
  // OK: the active windows and their settings into the settings (not
  // saved); nothing before the page is built.
  void Write();
  // Stores the categories of every skin whose dialog was opened (after the
  // settings were saved on OK); the category dialog's Cancel leaves them as
  // stored.
  void SaveCategories();
  // Closes the settings and category dialogs the page opened, then frees
  // what they pointed at: the variables, the descriptions and the category
  // caches. Once is enough, a second call finds nothing.
  void Release();

  // Opens the category settings dialog for `skin` (at `skinPath`, as the
  // skin manager records it), or raises the one open. False, with nothing
  // opened, when the skin declares no category setting.
  bool ShowCategories(const wxString& skin, const wxString& skinPath);
  // The open category dialog, or null.
  CDialogCategories* CategoriesDialog() const { return m_CategoriesDialog.get(); }

  // Activates one window item of the available tree.
  void AddTreeItem(wxTreeItemId item);
  // The pane shows the skin of the available tree's selection.
  void UpdateSkinDetails();
  // Skins of the active windows, in tree order, each once.
  wxArrayString GetActiveSkinNames();
  // The skin the category dialog opens for; "" when none.
  wxString GetSelectedSkinName();
  // New variables of the pair from its skin's description, owned by the
  // page; their stored values come from the settings unless `defaults`.
  CVariableArray GetVariables(const wxString& skin, const wxString& window, bool defaults);
  // A settings dialog the page opened: it goes before what it points at is
  // freed.
  void KeepDialog(wxWindow* dialog);

  // Skin name -> its description, as the skin manager gave it when the page
  // was built (null: none could be had).
  CSkinInfoMap& SkinInfos() { return m_SkinInfos; }
  // Null until the page is built.
  wxTreeCtrl* AvailableTree() const { return m_AvailableTree; }
  wxTreeCtrl* ActiveTree() const { return m_ActiveTree; }
  CHtmlWindow* Details() const { return m_SkinDetails; }
  // The active tree's group items, skin_page::eGroup order.
  const wxTreeItemId& Group(int group) const { return m_SkinGroups[group]; }
  bool IsAdvancedView() const { return m_AdvancedView; }
  // The skin item the context menu was opened on, which its commands act on.
  const wxTreeItemId& MenuSkinItem() const { return m_MenuSkinItem; }
  void SetMenuSkinItem(const wxTreeItemId& item) { m_MenuSkinItem = item; }

  // ---- Event handlers ----
  void OnSkinsAdvanced(wxCommandEvent& event);
  void OnSkinsSettings(wxCommandEvent& event);
  void OnSkinsCategories(wxCommandEvent& event);
  void OnSkinsRight(wxCommandEvent& event);
  void OnSkinsLeft(wxCommandEvent& event);
  void OnSkinsSelectionChanged(wxTreeEvent& event);
  void OnSkinsActiveDoubleClick(wxTreeEvent& event);
  void OnSkinsAvailableDoubleClick(wxTreeEvent& event);
  void OnSkinsAvailableContextMenu(wxTreeEvent& event);
  void OnSkinLinkClicked(wxHtmlLinkEvent& event);
  void OnDeleteSkin(wxCommandEvent& event);
  void OnOpenContainingFolder(wxCommandEvent& event);
  // A settings dialog this page opened was confirmed (event 2013).
  void OnUpdateSkinSettings(wxCommandEvent& event);

 private:
  // The panel with its trees filled; an empty panel when the resources
  // have no "SkinsPanel".
  wxWindow* BuildPanel();
  // Binds the page's controls, trees and menu commands.
  void BindEvents();
  void FillActiveTree();
  // Rebuilds the available tree for the current view.
  void RebuildAvailableTree();
  // The arrows and 1407 follow the two trees' selections.
  void UpdateSkinButtons();
  // Destroys the settings dialogs opened under the dialog; they point at
  // the page's variables, so this comes before those are freed.
  void DestroySkinSettings();
  void CloseSkinDialogs();
  // Destroys an open category dialog: it writes into the category caches.
  void CloseCategories();

  CDialogOptions& m_Dialog;
  const OptionsContext& m_Context;
  wxWindow* m_Panel = nullptr;
  wxTreeCtrl* m_AvailableTree = nullptr;   // id 1400
  wxBitmapButton* m_SkinsRight = nullptr;  // id 1401
  wxBitmapButton* m_SkinsLeft = nullptr;   // id 1402
  wxTreeCtrl* m_ActiveTree = nullptr;      // id 1403
  CHtmlWindow* m_SkinDetails = nullptr;    // id 1404
  wxWindow* m_SkinsView = nullptr;         // id 1405
  wxWindow* m_SkinsSettings = nullptr;     // id 1407
  wxTreeItemId m_SkinGroups[5];            // the active tree's groups, Alarm ... Windows
  wxTreeItemId m_MenuSkinItem;             // where the context menu was opened last
  bool m_AdvancedView = false;
  CSkinInfoMap m_SkinInfos;
  // What the records and the settings dialogs point at.
  std::vector<std::unique_ptr<Variable>> m_Variables;
  CStringMapMapMap m_CategoryValues;  // per skin, once its category dialog opened
  CStringSetMap m_RemovedCategories;
  std::vector<wxWeakRef<wxWindow>> m_SkinDialogs;
  wxWeakRef<CDialogCategories> m_CategoriesDialog;
};
