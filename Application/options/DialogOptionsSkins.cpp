// The options dialog's Skins page: the trees of installed skins and of
// active windows, the description pane, the simple and advanced views, and
// the commands on one skin or one active window. Edits stay in the trees,
// their records and the category caches until the dialog's OK.
#include "options/DialogOptions.h"

#include <algorithm>
#include <memory>

#include <wx/bmpbuttn.h>
#include <wx/filename.h>
#include <wx/filesys.h>
#include <wx/html/htmlwin.h>
#include <wx/image.h>
#include <wx/imaglist.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/treectrl.h>
#include <wx/xrc/xmlres.h>

#include "config/Config.h"
#include "dialogs/DialogMessage.h"
#include "dialogs/HtmlWindow.h"
#include "dialogs/LinkTarget.h"
#include "manager/HyperLink.h"
#include "model/CalendarManager.h"
#include "model/CategoryManager.h"
#include "options/DialogSkinSettings.h"
#include "options/SkinPage.h"
#include "options/TreeData.h"
#include "platform/Launcher.h"
#include "windows/skinset/SkinManager.h"
#include "util/Log.h"
#include "util/Util.h"
#include "windows/ContextMenu.h"
#include "windows/CustomEvent.h"


using namespace skin_page;

namespace
{
// The control numbers have to agree with the ids in the "SkinsPanel" resource, because
// CreateSkinsPanel finds the controls by them and BindSkinEvents hooks the handlers to them. The
// two menu ids belong to the popup menu built in OnSkinsAvailableContextMenu.
enum
{
  ID_MENU_DELETE_SKIN = 122,
  ID_MENU_OPEN_FOLDER = 123,
  ID_SKINS_AVAILABLE = 1400,
  ID_SKINS_RIGHT = 1401,
  ID_SKINS_LEFT = 1402,
  ID_SKINS_ACTIVE = 1403,
  ID_SKINS_DETAILS = 1404,
  ID_SKINS_VIEW = 1405,
  ID_SKINS_LINK_ROW = 1406,
  ID_SKINS_SETTINGS = 1407,
  ID_SKINS_CATEGORIES = 1408
};

// Button ids handed to the question in OnSkinsRight and returned as its answer. Only the first two
// lead to a change there; any other value counts as a cancel.
enum
{
  ANSWER_DEFAULT = 5103,
  ANSWER_ALL = 5113,
  ANSWER_CANCEL = 5101
};

const wchar_t* const c_MoreSkinsAddress = L"https://plumetra.example.org/skins/";

// The catalogue answers an empty text with its own header.
wxString Translated(const wxString& text)
{
  return text.empty() ? text : wxGetTranslation(text);
}

// Both trees get the same icons in eIcon order. A picture the archive lacks
// is left blank rather than left out, so the later icons keep their places.
wxImageList* LoadTreeIcons()
{
  // Each call builds a new list, because each tree takes ownership of the one it is given.
  auto* icons = new wxImageList(16, 16, true);
  for (const wchar_t* name : c_IconFiles)
  {
    wxImage image;
    std::unique_ptr<wxFSFile> file(CUtil::OpenResource(wxString(L"icons/") + name));
    if (file)
      image.LoadFile(*file->GetStream(), wxBITMAP_TYPE_PNG);
    // A picture of the wrong size is treated like a missing one. A 32x16 picture, for example,
    // could enter the list as two icons and shift the numbers of those after it.
    if (!image.IsOk() || image.GetWidth() != 16 || image.GetHeight() != 16)
    {
      image.Create(16, 16);
      image.InitAlpha();
      // InitAlpha leaves a picture without a mask fully opaque, so the zeros are what make the
      // blank icon transparent instead of a black square.
      std::fill_n(image.GetAlpha(), 16 * 16, 0);
    }
    icons->Add(wxBitmap(image));
  }
  return icons;
}

// Gives null for an invalid item, an item without data and data of another type. Group items and
// skin items are added without a record, so callers have to test the result.
CTreeData* RecordOf(wxTreeCtrl* tree, const wxTreeItemId& item)
{
  return item.IsOk() ? dynamic_cast<CTreeData*>(tree->GetItemData(item)) : nullptr;
}

// Children of `parent` in tree order.
std::vector<wxTreeItemId> ChildrenOf(wxTreeCtrl* tree, const wxTreeItemId& parent)
{
  // The ids are copied into a vector first, so callers can work on the items without keeping the
  // tree's cookie alive. An invalid parent gives an empty list.
  std::vector<wxTreeItemId> children;
  if (!parent.IsOk())
    return children;
  wxTreeItemIdValue cookie;
  for (wxTreeItemId child = tree->GetFirstChild(parent, cookie); child.IsOk();
       child = tree->GetNextChild(parent, cookie))
    children.push_back(child);
  return children;
}
}  // namespace

// Builds the page from the resource, swaps in the controls made by hand, and then fills the active
// tree. If the resource is missing, the caller still gets an empty panel, but the control pointers
// are not set here, which is why the other methods test them before use.
wxWindow* CDialogOptions::CreateSkinsPanel()
{
  wxPanel* panel = wxXmlResource::Get()->LoadPanel(this, L"SkinsPanel");
  if (!panel)
  {
    CLog::Error(L"CDialogOptions::CreateSkinsPanel(): No \"SkinsPanel\" in the dialog resources");
    return new wxPanel(this);
  }
  m_AvailableTree = wxDynamicCast(panel->FindWindow(ID_SKINS_AVAILABLE), wxTreeCtrl);
  m_ActiveTree = wxDynamicCast(panel->FindWindow(ID_SKINS_ACTIVE), wxTreeCtrl);
  m_SkinsLeft = wxDynamicCast(panel->FindWindow(ID_SKINS_LEFT), wxBitmapButton);
  m_SkinsRight = wxDynamicCast(panel->FindWindow(ID_SKINS_RIGHT), wxBitmapButton);
  m_SkinsView = panel->FindWindow(ID_SKINS_VIEW);
  m_SkinsSettings = panel->FindWindow(ID_SKINS_SETTINGS);

  wxWindow* placeholder = panel->FindWindow(ID_SKINS_DETAILS);
  // The sizer and the parent are read before the placeholder is destroyed, since it cannot be
  // asked afterwards. The new HTML window takes over its id, so the link handler bound to
  // ID_SKINS_DETAILS hears from it.
  if (placeholder && placeholder->GetContainingSizer())
  {
    wxSizer* sizer = placeholder->GetContainingSizer();
    wxWindow* parent = placeholder->GetParent();
    sizer->Detach(placeholder);
    placeholder->Destroy();
    m_SkinDetails = new CHtmlWindow(parent, ID_SKINS_DETAILS, wxDefaultPosition, wxDefaultSize,
                                    wxHW_SCROLLBAR_AUTO, L"HtmlWindow");
    // Insert takes no position past the end, and the count is read after the placeholder was
    // detached. With four items left the pane goes to position 2; with only one left it goes to
    // position 1, the end.
    sizer->Insert(std::min<size_t>(2, sizer->GetItemCount()), m_SkinDetails, 1, wxEXPAND | wxALL, 5);
  }
  wxWindow* linkRow = panel->FindWindow(ID_SKINS_LINK_ROW);
  if (linkRow && linkRow->GetContainingSizer())
    linkRow->GetContainingSizer()->Insert(
        0, new CHyperLink(linkRow->GetParent(), wxID_ANY, _("Get more skins..."), c_MoreSkinsAddress), 0,
        wxALIGN_CENTER_VERTICAL | wxALL, 2);

  // Asked once: a description may need the whole skin loaded.
  for (const wxString& name : m_Context.program.skins.m_SkinNames)
    if (m_SkinInfos.find(name) == m_SkinInfos.end())
      m_SkinInfos.emplace(name, m_Context.program.skins.GetSkinInfo(name));

  // AssignImageList hands the list over to the tree, which deletes it. One list given to both
  // trees would be deleted twice.
  for (wxTreeCtrl* tree : {m_AvailableTree, m_ActiveTree})
    if (tree)
      tree->AssignImageList(LoadTreeIcons());
  SetArrowBitmaps(m_SkinsLeft, L"arrow-left.png");
  SetArrowBitmaps(m_SkinsRight, L"arrow-right.png");
  // This has to follow the loading of m_SkinInfos, from which the tray elements are taken. It also
  // runs before the events are bound, so filling the tree does not set off the selection handlers.
  FillActiveTree();
  BindSkinEvents();
  return panel;
}

// All handlers sit on the dialog, not on the controls: these events travel up from the child
// windows, and the id picks the handler. The two menu commands arrive here because the dialog
// itself pops up the menu.
void CDialogOptions::BindSkinEvents()
{
  Bind(wxEVT_BUTTON, &CDialogOptions::OnSkinsAdvanced, this, ID_SKINS_VIEW);
  Bind(wxEVT_BUTTON, &CDialogOptions::OnSkinsSettings, this, ID_SKINS_SETTINGS);
  Bind(wxEVT_BUTTON, &CDialogOptions::OnSkinsCategories, this, ID_SKINS_CATEGORIES);
  Bind(wxEVT_BUTTON, &CDialogOptions::OnSkinsRight, this, ID_SKINS_RIGHT);
  Bind(wxEVT_BUTTON, &CDialogOptions::OnSkinsLeft, this, ID_SKINS_LEFT);
  Bind(wxEVT_TREE_SEL_CHANGED, &CDialogOptions::OnSkinsSelectionChanged, this, ID_SKINS_AVAILABLE);
  Bind(wxEVT_TREE_SEL_CHANGED, &CDialogOptions::OnSkinsSelectionChanged, this, ID_SKINS_ACTIVE);
  Bind(wxEVT_TREE_ITEM_ACTIVATED, &CDialogOptions::OnSkinsActiveDoubleClick, this, ID_SKINS_ACTIVE);
  Bind(wxEVT_TREE_ITEM_ACTIVATED, &CDialogOptions::OnSkinsAvailableDoubleClick, this, ID_SKINS_AVAILABLE);
  Bind(wxEVT_TREE_ITEM_MENU, &CDialogOptions::OnSkinsAvailableContextMenu, this, ID_SKINS_AVAILABLE);
  Bind(wxEVT_HTML_LINK_CLICKED, &CDialogOptions::OnSkinLinkClicked, this, ID_SKINS_DETAILS);
  Bind(wxEVT_MENU, &CDialogOptions::OnDeleteSkin, this, ID_MENU_DELETE_SKIN);
  Bind(wxEVT_MENU, &CDialogOptions::OnOpenContainingFolder, this, ID_MENU_OPEN_FOLDER);
}

namespace
{
// A record read for (skin, readId) that names the window `name` with its
// instance number `index`.
CTreeData* NewRecord(const OptionsContext& context, const wxString& skin, const wxString& readId,
                     const wxString& name, int index)
{
  // The names and the number are set after the fill, so they stand whatever the fill put there.
  // The record belongs to the caller until AppendItem hands it to a tree, which deletes it
  // together with the item.
  auto* data = new CTreeData;
  CDialogOptions::FillTreeData(context, data, skin, readId);
  data->m_SkinName = skin;
  data->m_WindowName = name;
  data->m_WindowIndex = index;
  return data;
}
}  // namespace

// Creates one fixed item per group and hangs the stored active windows below them. The group items
// are never deleted afterwards, only their children, so the ids in m_SkinGroups stay usable as
// parents.
void CDialogOptions::FillActiveTree()
{
  if (!m_ActiveTree)
    return;
  // The groups are added in eGroup order and stored under the same number, so m_SkinGroups[group]
  // is the tree item of that group.
  const wxTreeItemId root = m_ActiveTree->AddRoot(L"ROOT");
  for (int group = 0; group < GROUP_COUNT; ++group)
    m_SkinGroups[group] =
        m_ActiveTree->AppendItem(root, Translated(GroupName(eGroup(group))), IconOf(eGroup(group)));
  for (const SkinConfig& entry : m_Context.program.settings.m_ActiveSkins)
  {
    wxString name;
    int index = 0;
    CUtil::SplitWindowID(entry.m_Window, name, &index);
    // The stored id as a whole: "Alarm.1" is an ordinary window.
    const eGroup group = GroupOf(entry.m_Window);
    CTreeData* data = NewRecord(m_Context, entry.m_Skin, entry.m_Window, name, index);
    // A skin can be absent from the map or present with a null description. Its window is listed
    // in both cases, only without tray elements from the skin.
    const auto found = m_SkinInfos.find(entry.m_Skin);
    if (found != m_SkinInfos.end() && found->second)
      data->m_TrayElements = found->second->trayIconElements;
    data->m_Variables = GetVariables(entry.m_Skin, entry.m_Window, false);
    m_ActiveTree->AppendItem(m_SkinGroups[group], ActiveText(entry.m_Skin, Translated(name), index),
                             IconOf(group), -1, data);
  }
  for (const wxTreeItemId& group : m_SkinGroups) m_ActiveTree->Expand(group);
}

// Fills the tree of installed skins anew for the current view: skins alone in the simple view,
// skins with their windows below them in the advanced one. The root is made on the first call and
// kept from then on.
void CDialogOptions::RebuildAvailableTree()
{
  if (!m_AvailableTree)
    return;
  // The items go with the rebuild; so does the menu's memory of one.
  m_MenuSkinItem = wxTreeItemId();
  wxTreeItemId root = m_AvailableTree->GetRootItem();
  if (root.IsOk())
    m_AvailableTree->DeleteChildren(root);
  else
    root = m_AvailableTree->AddRoot(L"ROOT");
  const CSkinConfigArray& active = m_Context.program.settings.m_ActiveSkins;
  // The skin to preselect comes from the stored settings, not from the active tree, so changes
  // made there and not yet saved have no influence on it.
  const wxString firstSkin = active.empty() ? wxString() : active.front().m_Skin;
  wxTreeItemId selected;
  for (const auto& [skin, info] : m_SkinInfos)
  {
    if (!info)
    {
      CLog::DebugArgs(L"Skin %s doesn't have any info -> Ignored.", skin);
      continue;
    }
    // The skin's name is shown untranslated because other methods read it back from the item as
    // the key into m_SkinInfos.
    const wxTreeItemId item = m_AvailableTree->AppendItem(root, skin, SkinIcon(*info));
    if (m_AdvancedView)
    {
      for (const wxString& window : AvailableWindows(*info))
      {
        // The item shows a translated name, so the record keeps the real one for AddTreeItem.
        // Nothing else is filled in; the skin is known from the parent item.
        auto* data = new CTreeData;
        data->m_WindowName = window;
        m_AvailableTree->AppendItem(item, Translated(window), IconOf(GroupOf(window)), -1, data);
      }
    }
    if (skin == firstSkin)
      selected = item;
  }
  // Only the skins are sorted. The windows below a skin keep the order in which AvailableWindows
  // gave them.
  m_AvailableTree->SortChildren(root);
  if (selected.IsOk())
    m_AvailableTree->SelectItem(selected);
}

void CDialogOptions::OnSkinsAdvanced(wxCommandEvent& /*event*/)
{
  // The flag has to change first, since the label, the rebuilt tree and the shown controls all
  // follow from it.
  m_AdvancedView = !m_AdvancedView;
  // The label names the view that a click leads to, not the current one.
  if (m_SkinsView)
    m_SkinsView->SetLabel(m_AdvancedView ? _("<<< Simple") : _("Advanced >>>"));
  RebuildAvailableTree();
  wxSizer* page = m_SkinsPanel ? m_SkinsPanel->GetSizer() : nullptr;
  if (page)
  {
    // The page's first sizer holds the columns. Entries 1 and 2 belong to the advanced view alone
    // and are shown or hidden with it; entry 0 stays visible in both.
    wxSizerItem* first = page->GetItemCount() > 0 ? page->GetItem(size_t(0)) : nullptr;
    if (first && first->IsSizer())
      for (size_t entry : {1, 2})
        if (entry < first->GetSizer()->GetItemCount())
          first->GetSizer()->Show(entry, m_AdvancedView);
    if (m_SkinsSettings)
      m_SkinsSettings->Show(m_AdvancedView);
    page->Layout();
  }
  // Called directly because the rebuild may end without selecting a skin, and then no selection
  // event can be relied on to refresh the pane and the buttons.
  UpdateSkinDetails();
  UpdateSkinButtons();
}

void CDialogOptions::OnSkinsAvailableDoubleClick(wxTreeEvent& /*event*/)
{
  // OnSkinsRight does not look at its event, so an empty one will do.
  wxCommandEvent none;
  OnSkinsRight(none);
}

// Activates what is selected on the available side. A window is added to the active ones at once;
// a skin first asks how many of its windows are wanted and then takes the place of all active
// windows.
void CDialogOptions::OnSkinsRight(wxCommandEvent& /*event*/)
{
  if (!m_AvailableTree || !m_ActiveTree)
    return;
  const wxTreeItemId item = m_AvailableTree->GetSelection();
  if (!item.IsOk())
    return;
  if (m_AvailableTree->GetItemParent(item) != m_AvailableTree->GetRootItem())
  {
    AddTreeItem(item);
    UpdateSkinButtons();
    return;
  }
  const int answer = CDialogMessage::Custom(
      this, CDialogMessage::ICON_QUESTION, _("Activate only default windows?"),
      _("Do you want to activate only the default windows or all windows?") + L" " +
          _("Note that activating all windows can decrease the performance."),
      {{ANSWER_DEFAULT, _("&Default")}, {ANSWER_ALL, _("&All")}, {ANSWER_CANCEL, _("&Cancel")}});
  // Tested before anything is deleted, so cancelling leaves the active tree as it was.
  if (answer != ANSWER_DEFAULT && answer != ANSWER_ALL)
    return;
  // The skin replaces everything that was active.
  for (const wxTreeItemId& group : m_SkinGroups) m_ActiveTree->DeleteChildren(group);
  const auto found = m_SkinInfos.find(m_AvailableTree->GetItemText(item));
  if (found != m_SkinInfos.end() && found->second)
  {
    for (const wxTreeItemId& child : ChildrenOf(m_AvailableTree, item))
    {
      // With the default answer only the skin's default windows pass. A child without a record
      // cannot be judged by its name and is added too.
      const CTreeData* data = RecordOf(m_AvailableTree, child);
      if (answer == ANSWER_ALL || !data || IsDefaultWindow(data->m_WindowName, *found->second))
        AddTreeItem(child);
    }
  }
  UpdateSkinButtons();
}

// Makes an active window from a window item of the available tree. The parent's text gives the
// skin and the item's record gives the window's untranslated name.
void CDialogOptions::AddTreeItem(wxTreeItemId item)
{
  if (!m_AvailableTree || !m_ActiveTree || !item.IsOk())
    return;
  const wxString skin = m_AvailableTree->GetItemText(m_AvailableTree->GetItemParent(item));
  const wxString shown = m_AvailableTree->GetItemText(item);
  const CTreeData* source = RecordOf(m_AvailableTree, item);
  const wxString window = source ? source->m_WindowName : shown;
  const auto found = m_SkinInfos.find(skin);
  if (found == m_SkinInfos.end())
  {
    CLog::WarningArgs(L"Skin \"%s\" was not found from the available skins list", skin);
    return;
  }
  // The text is built from what the user sees: skin "Blue" with a window shown as "Clock" gives
  // "Blue - Clock".
  wxString text = skin + L" - " + shown;
  const eGroup group = GroupOf(window);
  const wxTreeItemId parent = m_SkinGroups[group];
  int index = 0;
  if (group != GROUP_WINDOWS)
  {
    // One of each special window: another skin's takes its place.
    m_ActiveTree->DeleteChildren(parent);
  }
  else
  {
    // The ordinary windows already present are collected with text and number, so that
    // NumberInstances can number the new one among them. Items without a record count as number 0.
    const std::vector<wxTreeItemId> children = ChildrenOf(m_ActiveTree, parent);
    std::vector<Instance> instances;
    for (const wxTreeItemId& child : children)
    {
      const CTreeData* data = RecordOf(m_ActiveTree, child);
      instances.push_back({m_ActiveTree->GetItemText(child), data ? data->m_WindowIndex : 0});
    }
    index = NumberInstances(instances, text);
    // Numbering may also change the existing entries, so both results are written back. Text and
    // record must stay in step: the user sees the text, while SaveSkinsPage builds the stored id
    // from the record's number.
    for (size_t i = 0; i < children.size(); ++i)
    {
      m_ActiveTree->SetItemText(children[i], instances[i].text);
      if (CTreeData* data = RecordOf(m_ActiveTree, children[i]))
        data->m_WindowIndex = instances[i].index;
    }
    text = WindowId(text, index);
  }
  // A new instance takes the base window's settings (its own id has none
  // yet) and starts visible, whatever the base window does.
  CTreeData* data = NewRecord(m_Context, skin, window, window, index);
  data->m_Values.m_Visible = true;
  if (found->second)
    data->m_TrayElements = found->second->trayIconElements;
  data->m_Variables = GetVariables(skin, window, true);
  m_ActiveTree->AppendItem(parent, text, IconOf(group), -1, data);
  m_ActiveTree->Expand(parent);
}

// Removes the selected windows. A selected group stands for everything below it.
void CDialogOptions::OnSkinsLeft(wxCommandEvent& /*event*/)
{
  if (!m_ActiveTree)
    return;
  wxArrayTreeItemIds selected;
  m_ActiveTree->GetSelections(selected);
  const wxTreeItemId root = m_ActiveTree->GetRootItem();
  std::vector<wxTreeItemId> groups, windows;
  for (const wxTreeItemId item : selected)
  {
    // The root has no parent and is passed over. An item directly below the root is a group, and
    // any other is a window.
    const wxTreeItemId parent = m_ActiveTree->GetItemParent(item);
    if (!parent.IsOk())
      continue;
    (parent == root ? groups : windows).push_back(item);
  }
  // Windows first: an item of a selected group would be gone (and its id
  // dangling) once the group is emptied.
  for (const wxTreeItemId& item : windows)
    if (std::find(groups.begin(), groups.end(), m_ActiveTree->GetItemParent(item)) == groups.end())
      m_ActiveTree->Delete(item);
  // Only the children go. The group item has to stay because AddTreeItem appends to it later.
  for (const wxTreeItemId& group : groups) m_ActiveTree->DeleteChildren(group);
  UpdateSkinButtons();
}

void CDialogOptions::OnSkinsSelectionChanged(wxTreeEvent& /*event*/)
{
  UpdateSkinDetails();
  UpdateSkinButtons();
}

void CDialogOptions::UpdateSkinButtons()
{
  if (m_SkinsRight && m_AvailableTree)
    m_SkinsRight->Enable(m_AvailableTree->GetSelection().IsOk());
  if (!m_SkinsLeft || !m_ActiveTree)
    return;
  wxArrayTreeItemIds selected;
  const size_t count = m_ActiveTree->GetSelections(selected);
  m_SkinsLeft->Enable(count > 0);
  if (m_SkinsSettings)
  {
    // Settings belong to exactly one window, so the button is off for several selected items and
    // for a group, whose parent is the root. OnSkinsSettings repeats the test, since a double
    // click gets there without the button.
    const wxTreeItemId parent = count == 1 ? m_ActiveTree->GetItemParent(selected[0]) : wxTreeItemId();
    m_SkinsSettings->Enable(parent.IsOk() && parent != m_ActiveTree->GetRootItem());
  }
}

void CDialogOptions::UpdateSkinDetails()
{
  if (!m_AvailableTree || !m_SkinDetails)
    return;
  const wxTreeItemId item = m_AvailableTree->GetSelection();
  if (!item.IsOk())
    return;
  const wxTreeItemId parent = m_AvailableTree->GetItemParent(item);
  // The description belongs to the skin, so for a selected window its parent is used.
  const wxTreeItemId skinItem = parent == m_AvailableTree->GetRootItem() ? item : parent;
  if (!skinItem.IsOk() || skinItem == m_AvailableTree->GetRootItem())
    return;
  const wxString skin = m_AvailableTree->GetItemText(skinItem);
  const auto found = m_SkinInfos.find(skin);
  if (found == m_SkinInfos.end())
    return;
  m_SkinDetails->SetPage(DescriptionPage(skin, found->second.get()));
}

void CDialogOptions::OnSkinLinkClicked(wxHtmlLinkEvent& event)
{
  // Only addresses for the browser or the mail program leave the dialog;
  // a skin's page is no place to open local files from.
  const wxString address = event.GetLinkInfo().GetHref();
  const eLinkTarget target = ClassifyLink(address);
  if (target == eLinkTarget::BROWSER || target == eLinkTarget::MAIL)
    CLauncher::OpenUrl(address);
  else
    CLog::WarningArgs(L"CDialogOptions::OnSkinLinkClicked(): Not opened: %s", address);
}

// ---- Commands on one skin or one active window ----

void CDialogOptions::OnSkinsAvailableContextMenu(wxTreeEvent& event)
{
  const wxTreeItemId item = event.GetItem();
  if (!m_AvailableTree || !item.IsOk() || m_AvailableTree->GetItemParent(item) != m_AvailableTree->GetRootItem())
    return;
  // The menu command carries only its own id, so the clicked skin is remembered here. It must be
  // set before PopupMenu, during which the command may already be handled. The clicked item need
  // not be the selected one.
  m_MenuSkinItem = item;
  CContextMenu menu;
  CContextMenu::AppendMenuItem(&menu, ID_MENU_OPEN_FOLDER, _("Open containing folder"), L"folder.png",
                               wxEmptyString, false, nullptr);
  CContextMenu::AppendMenuItem(&menu, ID_MENU_DELETE_SKIN, _("Delete"), L"delete.png", wxEmptyString, false,
                               nullptr);
  // The point is relative to the tree, but PopupMenu on the dialog expects dialog coordinates,
  // hence the way over the screen. With the tree at (10, 40) in the dialog, a click at (5, 8)
  // opens the menu at (15, 48).
  PopupMenu(&menu, ScreenToClient(m_AvailableTree->ClientToScreen(event.GetPoint())));
}

void CDialogOptions::OnDeleteSkin(wxCommandEvent& /*event*/)
{
  if (!m_AvailableTree || !m_MenuSkinItem.IsOk())
    return;
  const wxString skin = m_AvailableTree->GetItemText(m_MenuSkinItem);
  const int answer =
      CDialogMessage::Question(this, _("Do you want to delete the skin?"),
                               wxString::Format(_("If you select yes the skin \"%s\"\nwill be permanently deleted."), skin));
  if (answer != wxID_YES)
    return;
  // The item leaves the tree only after the skin was deleted, so a failure keeps it listed.
  if (!m_Context.program.skins.DeleteSkin(skin))
  {
    CDialogMessage::Error(this, _("Delete failed!"), _("Unable to delete the skin."));
    return;
  }
  // Its active windows and its description stay: they are saved on OK like
  // any other.
  m_AvailableTree->Delete(m_MenuSkinItem);
  // The id is dangling once its item is deleted; clearing it makes both menu handlers return early
  // until the menu is opened again.
  m_MenuSkinItem = wxTreeItemId();
}

void CDialogOptions::OnOpenContainingFolder(wxCommandEvent& /*event*/)
{
  if (!m_AvailableTree || !m_MenuSkinItem.IsOk())
    return;
  // The path names something inside the skin's folder, and GetPath drops that last part:
  // "C:\Skins\Blue\skin.ini" gives "C:\Skins\Blue". The flag keeps the drive letter.
  const wxString path = m_Context.program.skins.GetSkinPath(m_AvailableTree->GetItemText(m_MenuSkinItem));
  if (path.empty())
    return;
  // The folder goes to the launcher as one argument, never into a command
  // line.
  CLauncher::OpenFile(wxFileName(path).GetPath(wxPATH_GET_VOLUME));
}

void CDialogOptions::OnSkinsActiveDoubleClick(wxTreeEvent& /*event*/)
{
  wxCommandEvent none;
  OnSkinsSettings(none);
}

// Opens the settings dialog for the one selected active window. The dialog stays open beside this
// one and reports its changes through OnUpdateSkinSettings.
void CDialogOptions::OnSkinsSettings(wxCommandEvent& /*event*/)
{
  if (!m_ActiveTree)
    return;
  wxArrayTreeItemIds selected;
  if (m_ActiveTree->GetSelections(selected) != 1)
    return;
  const wxTreeItemId item = selected[0];
  const wxTreeItemId parent = m_ActiveTree->GetItemParent(item);
  CTreeData* data = RecordOf(m_ActiveTree, item);
  if (!parent.IsOk() || parent == m_ActiveTree->GetRootItem() || !data)
    return;
  // The group is told from the parent item, not from the window's name, and decides together with
  // the window's to-do and event lists which sections the dialog shows.
  eGroup group = GROUP_WINDOWS;
  for (int each = 0; each < GROUP_COUNT; ++each)
    if (m_SkinGroups[each] == parent)
      group = eGroup(each);
  const int sections = SettingsSections(group, data->m_Values.m_HasTodoList, data->m_Values.m_HasEventList);
  CVariableArray globals;
  // The global variables of all active skins are gathered, not just those of the selected window's
  // skin. GetActiveSkinNames lists a skin once, so several windows of one skin do not repeat its
  // variables.
  for (const wxString& skin : GetActiveSkinNames())
  {
    const CVariableArray variables = GetVariables(skin, wxEmptyString, false);
    for (Variable* variable : variables) globals.Add(variable);
  }
  CDialogSkinSettings* dialog =
      ShowSkinSettings(this, m_ActiveTree->GetItemText(item), data, globals, sections, false, m_Context);
  if (!dialog)
    return;
  dialog->Bind(wxEVT_CUSTOM_EVENT, &CDialogOptions::OnUpdateSkinSettings, this,
               CUSTOM_EVENT_SKIN_SETTINGS_CHANGED);
  // Kept as a weak reference: a settings dialog that is destroyed earlier empties its entry by
  // itself, and CloseSkinDialogs then skips it.
  m_SkinDialogs.emplace_back(dialog);
}

// Copies the edited values from a settings dialog into the record of its window, where they wait
// for SaveSkinsPage.
void CDialogOptions::OnUpdateSkinSettings(wxCommandEvent& event)
{
  auto* dialog = dynamic_cast<CDialogSkinSettings*>(event.GetEventObject());
  if (!dialog || !m_ActiveTree)
    return;
  // The window is searched for again by skin and id, because it may have been removed from the
  // tree while the dialog was open. In that case match stays null.
  CTreeData* match = nullptr;
  for (const wxTreeItemId& group : ChildrenOf(m_ActiveTree, m_ActiveTree->GetRootItem()))
  {
    for (const wxTreeItemId& child : ChildrenOf(m_ActiveTree, group))
    {
      CTreeData* data = RecordOf(m_ActiveTree, child);
      if (data && data->m_SkinName == dialog->m_SkinName &&
          WindowId(data->m_WindowName, data->m_WindowIndex) == dialog->m_WindowId)
      {
        match = data;
        break;
      }
    }
    if (match)
      break;
  }
  if (match)
  {
    // The tray elements are the skin's, not the dialog's.
    match->m_Values = dialog->m_Values;
    match->m_Variables = dialog->m_WindowVariables;
    match->m_Actions = dialog->m_Actions;
    match->m_TrayIconElement = dialog->m_TrayIconElement;
    match->m_IncludedCalendars = dialog->m_IncludedCalendars;
    match->m_ExcludedCalendars = dialog->m_ExcludedCalendars;
    match->m_IncludedCategories = dialog->m_IncludedCategories;
    match->m_ExcludedCategories = dialog->m_ExcludedCategories;
  }
  else
  {
    CLog::Error(L"CDialogOptions::OnUpdateSkinSettings(): Unable to set the skin window data. The window is "
                L"missing.");
  }
  // Global variables belong to a skin and not to a window, hence the empty window id. They go to
  // the settings right here, even when the window was not found, since no record in the tree holds
  // them.
  for (const Variable* variable : dialog->m_GlobalVariables)
    m_Context.program.settings.WriteVariable(variable->skin, wxEmptyString, variable->name, variable->value);
}

void CDialogOptions::OnSkinsCategories(wxCommandEvent& /*event*/)
{
  const wxString skin = GetSelectedSkinName();
  const wxString path = m_Context.program.skins.GetSkinPath(skin);
  if (!ShowCategories(skin, path))
    CDialogMessage::Information(
        this, _("Custom categories are not supported."),
        wxString::Format(_("The skin \"%s\" doesn't support custom category appearances so it's not possible "
                           "to edit them."),
                         skin));
}

// Lists the skin of each active window once, in tree order. The comparison respects case, like the
// other comparisons of skin names on this page.
wxArrayString CDialogOptions::GetActiveSkinNames()
{
  wxArrayString names;
  if (!m_ActiveTree)
    return names;
  for (const wxTreeItemId& group : ChildrenOf(m_ActiveTree, m_ActiveTree->GetRootItem()))
    for (const wxTreeItemId& child : ChildrenOf(m_ActiveTree, group))
      if (const CTreeData* data = RecordOf(m_ActiveTree, child))
        if (names.Index(data->m_SkinName, true) == wxNOT_FOUND)
          names.Add(data->m_SkinName);
  return names;
}

// In the advanced view several skins can be active, and the first one in tree order stands for
// them. In the simple view the tree holds only skins, so the selected item's text is the skin's
// name.
wxString CDialogOptions::GetSelectedSkinName()
{
  if (m_AdvancedView)
  {
    const wxArrayString names = GetActiveSkinNames();
    return names.empty() ? wxString() : names[0];
  }
  if (m_AvailableTree && m_AvailableTree->GetSelection().IsOk())
    return m_AvailableTree->GetItemText(m_AvailableTree->GetSelection());
  return wxString();
}

// ---- OK and the dialog's end ----

void CDialogOptions::SaveSkinsPage()
{
  CConfig& config = m_Context.program.settings;
  // Set before the early returns below, so the chosen view is kept even when the list of windows
  // is not saved.
  config.m_AdvancedSkin.m_Value = m_AdvancedView;
  CSkinConfigArray windows;
  if (m_AdvancedView)
  {
    if (!m_ActiveTree)
      return;
    for (const wxTreeItemId& group : ChildrenOf(m_ActiveTree, m_ActiveTree->GetRootItem()))
    {
      for (const wxTreeItemId& child : ChildrenOf(m_ActiveTree, group))
      {
        CTreeData* data = RecordOf(m_ActiveTree, child);
        if (!data)
          continue;
        // The id is built from the record because the item's text contains the skin and a
        // translated name. The same id goes into the window list and to WriteSkinSettings, so the
        // settings are found again under the listed window.
        const wxString id = WindowId(data->m_WindowName, data->m_WindowIndex);
        windows.push_back({data->m_SkinName, id});
        WriteSkinSettings(m_Context, data, data->m_SkinName, id);
      }
    }
    // The list is saved even when it is empty: in the advanced view removing all windows is a
    // valid choice, unlike in the simple view below.
    config.SaveActiveSkins(windows);
    return;
  }
  // The simple view does not read the active tree. The windows follow from the selected skin
  // alone, and SimpleViewWindows fills the list.
  wxString skin;
  if (m_AvailableTree && m_AvailableTree->GetSelection().IsOk())
    skin = m_AvailableTree->GetItemText(m_AvailableTree->GetSelection());
  const auto found = m_SkinInfos.find(skin);
  // Nothing chosen, or nothing known of the choice: the stored windows stay
  // rather than leaving the desktop without any.
  if (found != m_SkinInfos.end() && SimpleViewWindows(skin, found->second.get(), windows))
    config.SaveActiveSkins(windows);
}

// Destroys the settings dialogs that are still open. They send their changes to this dialog, so
// they should not outlive it.
void CDialogOptions::CloseSkinDialogs()
{
  for (wxWeakRef<wxWindow>& dialog : m_SkinDialogs)
    if (dialog)
      dialog->Destroy();
  m_SkinDialogs.clear();
}
