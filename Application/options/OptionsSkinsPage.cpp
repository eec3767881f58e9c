// The options dialog's Skins page: the trees of installed skins and of
// active windows, the description pane, the simple and advanced views, and
// the commands on one skin or one active window. Edits stay in the trees,
// their records and the category caches until the dialog's OK; the
// category dialog's results wait in the page until then as well.
#include "options/OptionsSkinsPage.h"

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
#include <wx/toplevel.h>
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
// The 1400s are the ids of the controls in the "SkinsPanel" resource and must match it. The two
// menu ids are bound on the dialog itself, so no other menu command there may use them.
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

// OnSkinsRight acts on the first two only; any other answer counts as a cancel.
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
  auto* icons = new wxImageList(16, 16, true);
  for (const wchar_t* name : c_IconFiles)
  {
    wxImage image;
    std::unique_ptr<wxFSFile> file(CUtil::OpenResource(wxString(L"icons/") + name));
    if (file)
      image.LoadFile(*file->GetStream(), wxBITMAP_TYPE_PNG);
    if (!image.IsOk() || image.GetWidth() != 16 || image.GetHeight() != 16)
    {
      image.Create(16, 16);
      image.InitAlpha();
      std::fill_n(image.GetAlpha(), 16 * 16, 0);
    }
    icons->Add(wxBitmap(image));
  }
  return icons;
}

// Null for an invalid item and for one without a record, such as a group or a skin. The tree owns
// the record, so the pointer is good only until its item is deleted.
CTreeData* RecordOf(wxTreeCtrl* tree, const wxTreeItemId& item)
{
  return item.IsOk() ? dynamic_cast<CTreeData*>(tree->GetItemData(item)) : nullptr;
}

// Children of `parent` in tree order.
std::vector<wxTreeItemId> ChildrenOf(wxTreeCtrl* tree, const wxTreeItemId& parent)
{
  // A copy of the direct children only. Callers can then change the tree while they walk the
  // result, which a running cookie would not allow.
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

COptionsSkinsPage::COptionsSkinsPage(CDialogOptions& dialog, const OptionsContext& context)
    : m_Dialog(dialog), m_Context(context)
{
}

COptionsSkinsPage::~COptionsSkinsPage()
{
  Release();
}

// BuildPanel fills the active tree; the available tree, the button labels and the description come
// from the view switch run once below. That makes opening the page and switching its view the same
// path.
wxWindow* COptionsSkinsPage::Create()
{
  m_Panel = BuildPanel();
  // The view switch inverts the flag: the page opens in the stored view.
  m_AdvancedView = !m_Context.program.settings.m_AdvancedSkin.m_Value;
  wxCommandEvent none;
  OnSkinsAdvanced(none);
  return m_Panel;
}

wxWindow* COptionsSkinsPage::BuildPanel()
{
  wxPanel* panel = wxXmlResource::Get()->LoadPanel(&m_Dialog, L"SkinsPanel");
  if (!panel)
  {
    CLog::Error(L"COptionsSkinsPage::BuildPanel(): No \"SkinsPanel\" in the dialog resources");
    // An empty panel keeps the dialog's page in place. The trees and buttons stay null, and
    // m_SkinInfos stays empty, so Write finds nothing to store beyond the view flag.
    return new wxPanel(&m_Dialog);
  }
  m_AvailableTree = wxDynamicCast(panel->FindWindow(ID_SKINS_AVAILABLE), wxTreeCtrl);
  m_ActiveTree = wxDynamicCast(panel->FindWindow(ID_SKINS_ACTIVE), wxTreeCtrl);
  m_SkinsLeft = wxDynamicCast(panel->FindWindow(ID_SKINS_LEFT), wxBitmapButton);
  m_SkinsRight = wxDynamicCast(panel->FindWindow(ID_SKINS_RIGHT), wxBitmapButton);
  m_SkinsView = panel->FindWindow(ID_SKINS_VIEW);
  m_SkinsSettings = panel->FindWindow(ID_SKINS_SETTINGS);

  // The resource cannot hold the program's own HTML window, so a placeholder marks its spot. Sizer
  // and parent are read before the placeholder is destroyed, since they are reached through it.
  wxWindow* placeholder = panel->FindWindow(ID_SKINS_DETAILS);
  if (placeholder && placeholder->GetContainingSizer())
  {
    wxSizer* sizer = placeholder->GetContainingSizer();
    wxWindow* parent = placeholder->GetParent();
    sizer->Detach(placeholder);
    placeholder->Destroy();
    m_SkinDetails = new CHtmlWindow(parent, ID_SKINS_DETAILS, wxDefaultPosition, wxDefaultSize,
                                    wxHW_SCROLLBAR_AUTO, L"HtmlWindow");
    // Index 2 is wanted, but never past the end: with one item left the window goes in at 1, with
    // five at 2.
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

  // AssignImageList hands the list over to the tree, which deletes it. Each tree therefore needs a
  // list of its own; a shared one would be deleted twice.
  for (wxTreeCtrl* tree : {m_AvailableTree, m_ActiveTree})
    if (tree)
      tree->AssignImageList(LoadTreeIcons());
  CDialogOptions::SetArrowBitmaps(m_SkinsLeft, L"arrow-left.png");
  CDialogOptions::SetArrowBitmaps(m_SkinsRight, L"arrow-right.png");
  // Needs m_SkinInfos filled, because the tray elements and the variables of each row are looked
  // up there. The events are bound afterwards, so selection changes raised while filling reach no
  // handler.
  FillActiveTree();
  BindEvents();
  return panel;
}

// Button, tree and link events climb to the dialog and are told apart by id. The menu commands
// arrive there as well, because the context menu is popped up on the dialog. Both trees share one
// selection handler.
void COptionsSkinsPage::BindEvents()
{
  m_Dialog.Bind(wxEVT_BUTTON, &COptionsSkinsPage::OnSkinsAdvanced, this, ID_SKINS_VIEW);
  m_Dialog.Bind(wxEVT_BUTTON, &COptionsSkinsPage::OnSkinsSettings, this, ID_SKINS_SETTINGS);
  m_Dialog.Bind(wxEVT_BUTTON, &COptionsSkinsPage::OnSkinsCategories, this, ID_SKINS_CATEGORIES);
  m_Dialog.Bind(wxEVT_BUTTON, &COptionsSkinsPage::OnSkinsRight, this, ID_SKINS_RIGHT);
  m_Dialog.Bind(wxEVT_BUTTON, &COptionsSkinsPage::OnSkinsLeft, this, ID_SKINS_LEFT);
  m_Dialog.Bind(wxEVT_TREE_SEL_CHANGED, &COptionsSkinsPage::OnSkinsSelectionChanged, this,
                ID_SKINS_AVAILABLE);
  m_Dialog.Bind(wxEVT_TREE_SEL_CHANGED, &COptionsSkinsPage::OnSkinsSelectionChanged, this, ID_SKINS_ACTIVE);
  m_Dialog.Bind(wxEVT_TREE_ITEM_ACTIVATED, &COptionsSkinsPage::OnSkinsActiveDoubleClick, this,
                ID_SKINS_ACTIVE);
  m_Dialog.Bind(wxEVT_TREE_ITEM_ACTIVATED, &COptionsSkinsPage::OnSkinsAvailableDoubleClick, this,
                ID_SKINS_AVAILABLE);
  m_Dialog.Bind(wxEVT_TREE_ITEM_MENU, &COptionsSkinsPage::OnSkinsAvailableContextMenu, this,
                ID_SKINS_AVAILABLE);
  m_Dialog.Bind(wxEVT_HTML_LINK_CLICKED, &COptionsSkinsPage::OnSkinLinkClicked, this, ID_SKINS_DETAILS);
  m_Dialog.Bind(wxEVT_MENU, &COptionsSkinsPage::OnDeleteSkin, this, ID_MENU_DELETE_SKIN);
  m_Dialog.Bind(wxEVT_MENU, &COptionsSkinsPage::OnOpenContainingFolder, this, ID_MENU_OPEN_FOLDER);
}

namespace
{
// A record read for (skin, readId) that names the window `name` with its
// instance number `index`.
CTreeData* NewRecord(const OptionsContext& context, const wxString& skin, const wxString& readId,
                     const wxString& name, int index)
{
  // The caller has to give the record to AppendItem, after which the tree deletes it with its
  // item.
  auto* data = new CTreeData;
  // Read first and named afterwards, as the two may differ: AddTreeItem reads the settings of the
  // plain window name but gives the record the number of the new instance.
  CDialogOptions::FillTreeData(context, data, skin, readId);
  data->m_SkinName = skin;
  data->m_WindowName = name;
  data->m_WindowIndex = index;
  return data;
}
}  // namespace

// One group item per eGroup, then one row per stored window under its group. Write later walks the
// groups in this order, so the saved list comes out sorted by group, with the stored order kept
// inside each.
void COptionsSkinsPage::FillActiveTree()
{
  if (!m_ActiveTree)
    return;
  const wxTreeItemId root = m_ActiveTree->AddRoot(L"ROOT");
  // Each group's item id is kept under its eGroup number. The other methods find, empty and
  // compare groups through these ids, so the group items themselves must never be deleted.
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
    // A window whose skin is not known still gets its row, without tray elements or variables.
    // Leaving it out would drop it from the active windows at the next save in the advanced view.
    const auto found = m_SkinInfos.find(entry.m_Skin);
    if (found != m_SkinInfos.end() && found->second)
      data->m_TrayElements = found->second->trayIconElements;
    data->m_Variables = GetVariables(entry.m_Skin, entry.m_Window, false);
    m_ActiveTree->AppendItem(m_SkinGroups[group], ActiveText(entry.m_Skin, Translated(name), index),
                             IconOf(group), -1, data);
  }
  for (const wxTreeItemId& group : m_SkinGroups) m_ActiveTree->Expand(group);
}

// Lists the skins that have a description and, in the advanced view, their windows below them.
// Runs at every view switch, since the simple view shows skins alone.
void COptionsSkinsPage::RebuildAvailableTree()
{
  if (!m_AvailableTree)
    return;
  // The items go with the rebuild; so does the menu's memory of one.
  m_MenuSkinItem = wxTreeItemId();
  // The root is made once and reused; later calls only empty it.
  wxTreeItemId root = m_AvailableTree->GetRootItem();
  if (root.IsOk())
    m_AvailableTree->DeleteChildren(root);
  else
    root = m_AvailableTree->AddRoot(L"ROOT");
  const CSkinConfigArray& active = m_Context.program.settings.m_ActiveSkins;
  // Taken from the stored settings and not from the active tree, so edits not yet saved do not
  // change which skin is selected.
  const wxString firstSkin = active.empty() ? wxString() : active.front().m_Skin;
  wxTreeItemId selected;
  for (const auto& [skin, info] : m_SkinInfos)
  {
    if (!info)
    {
      CLog::DebugArgs(L"Skin %s doesn't have any info -> Ignored.", skin);
      continue;
    }
    const wxTreeItemId item = m_AvailableTree->AppendItem(root, skin, SkinIcon(*info));
    if (m_AdvancedView)
    {
      for (const wxString& window : AvailableWindows(*info))
      {
        // The label is translated, so the record carries the window's real name. AddTreeItem and
        // the default-window test need that name and would fail on a translated one.
        auto* data = new CTreeData;
        data->m_WindowName = window;
        m_AvailableTree->AppendItem(item, Translated(window), IconOf(GroupOf(window)), -1, data);
      }
    }
    if (skin == firstSkin)
      selected = item;
  }
  // Sorts the skins only; the windows under each keep the order AvailableWindows gave. The
  // selection comes after it and uses the item id, which sorting does not change.
  m_AvailableTree->SortChildren(root);
  if (selected.IsOk())
    m_AvailableTree->SelectItem(selected);
}

// Flips the view, rebuilds the available tree for it and shows or hides the advanced controls.
// Create relies on the flip to open the page in the stored view.
void COptionsSkinsPage::OnSkinsAdvanced(wxCommandEvent& /*event*/)
{
  m_AdvancedView = !m_AdvancedView;
  if (m_SkinsView)
    m_SkinsView->SetLabel(m_AdvancedView ? _("<<< Simple") : _("Advanced >>>"));
  RebuildAvailableTree();
  wxSizer* page = m_Panel ? m_Panel->GetSizer() : nullptr;
  if (page)
  {
    wxSizerItem* first = page->GetItemCount() > 0 ? page->GetItem(size_t(0)) : nullptr;
    // Entries 1 and 2 of the page's first sizer belong to the advanced view only. The layout of
    // the resource decides what they are, so moving things there has to be matched here.
    if (first && first->IsSizer())
      for (size_t entry : {1, 2})
        if (entry < first->GetSizer()->GetItemCount())
          first->GetSizer()->Show(entry, m_AdvancedView);
    if (m_SkinsSettings)
      m_SkinsSettings->Show(m_AdvancedView);
    // Showing and hiding does not move anything by itself; the remaining controls take up the
    // space only with this call.
    page->Layout();
  }
  // Called even though selecting a skin may already have done it: the rebuild selects nothing when
  // the first active skin is not in the tree.
  UpdateSkinDetails();
  UpdateSkinButtons();
}

void COptionsSkinsPage::OnSkinsAvailableDoubleClick(wxTreeEvent& /*event*/)
{
  wxCommandEvent none;
  OnSkinsRight(none);
}

// A window item is added by itself. A skin item asks for the default or all windows, then empties
// every group and adds the chosen ones.
void COptionsSkinsPage::OnSkinsRight(wxCommandEvent& /*event*/)
{
  if (!m_AvailableTree || !m_ActiveTree)
    return;
  const wxTreeItemId item = m_AvailableTree->GetSelection();
  if (!item.IsOk())
    return;
  // Windows sit one level below the skins, so any item whose parent is not the root is a window.
  if (m_AvailableTree->GetItemParent(item) != m_AvailableTree->GetRootItem())
  {
    AddTreeItem(item);
    UpdateSkinButtons();
    return;
  }
  const int answer = CDialogMessage::Custom(
      &m_Dialog, CDialogMessage::ICON_QUESTION, _("Activate only default windows?"),
      _("Do you want to activate only the default windows or all windows?") + L" " +
          _("Note that activating all windows can decrease the performance."),
      {{ANSWER_DEFAULT, _("&Default")}, {ANSWER_ALL, _("&All")}, {ANSWER_CANCEL, _("&Cancel")}});
  if (answer != ANSWER_DEFAULT && answer != ANSWER_ALL)
    return;
  // The skin replaces everything that was active.
  for (const wxTreeItemId& group : m_SkinGroups) m_ActiveTree->DeleteChildren(group);
  const auto found = m_SkinInfos.find(m_AvailableTree->GetItemText(item));
  if (found != m_SkinInfos.end() && found->second)
  {
    for (const wxTreeItemId& child : ChildrenOf(m_AvailableTree, item))
    {
      const CTreeData* data = RecordOf(m_AvailableTree, child);
      // A window without a record cannot be tested for being a default one, so it is added with
      // either answer.
      if (answer == ANSWER_ALL || !data || IsDefaultWindow(data->m_WindowName, *found->second))
        AddTreeItem(child);
    }
  }
  UpdateSkinButtons();
}

// `item` must be a window in the available tree, because the skin's name is read from its parent's
// text. The new row goes into the window's group: a special group is emptied first, so the last
// window added to it wins, while ordinary windows are numbered.
void COptionsSkinsPage::AddTreeItem(wxTreeItemId item)
{
  if (!m_AvailableTree || !m_ActiveTree || !item.IsOk())
    return;
  const wxString skin = m_AvailableTree->GetItemText(m_AvailableTree->GetItemParent(item));
  const wxString shown = m_AvailableTree->GetItemText(item);
  const CTreeData* source = RecordOf(m_AvailableTree, item);
  // The row's text uses the shown, translated name, while the group, settings and variables are
  // looked up by the real one.
  const wxString window = source ? source->m_WindowName : shown;
  const auto found = m_SkinInfos.find(skin);
  if (found == m_SkinInfos.end())
  {
    CLog::WarningArgs(L"Skin \"%s\" was not found from the available skins list", skin);
    return;
  }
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
    // `children` and `instances` run in parallel, so entry i of the result goes back to item i.
    const std::vector<wxTreeItemId> children = ChildrenOf(m_ActiveTree, parent);
    std::vector<Instance> instances;
    for (const wxTreeItemId& child : children)
    {
      const CTreeData* data = RecordOf(m_ActiveTree, child);
      instances.push_back({m_ActiveTree->GetItemText(child), data ? data->m_WindowIndex : 0});
    }
    // Adding an instance may renumber those already there, so both the text and the index of every
    // row are written back. The index in the record matters most, as Write builds the stored id
    // from it.
    index = NumberInstances(instances, text);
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
  // The last argument is true only here: a new window asks for its variables with `defaults` set,
  // the rows filled from the settings without it.
  data->m_Variables = GetVariables(skin, window, true);
  m_ActiveTree->AppendItem(parent, text, IconOf(group), -1, data);
  m_ActiveTree->Expand(parent);
}

// Removes the selected windows, and for a selected group everything in it. The rows' records go
// with them, but their variables stay in m_Variables until Release.
void COptionsSkinsPage::OnSkinsLeft(wxCommandEvent& /*event*/)
{
  if (!m_ActiveTree)
    return;
  wxArrayTreeItemIds selected;
  m_ActiveTree->GetSelections(selected);
  const wxTreeItemId root = m_ActiveTree->GetRootItem();
  std::vector<wxTreeItemId> groups, windows;
  for (const wxTreeItemId item : selected)
  {
    const wxTreeItemId parent = m_ActiveTree->GetItemParent(item);
    // The root has no parent and is passed over.
    if (!parent.IsOk())
      continue;
    (parent == root ? groups : windows).push_back(item);
  }
  // Windows first: an item of a selected group would be gone (and its id
  // dangling) once the group is emptied.
  for (const wxTreeItemId& item : windows)
    if (std::find(groups.begin(), groups.end(), m_ActiveTree->GetItemParent(item)) == groups.end())
      m_ActiveTree->Delete(item);
  // Only the children are deleted: m_SkinGroups still holds the groups' ids, and AddTreeItem
  // appends to them later.
  for (const wxTreeItemId& group : groups) m_ActiveTree->DeleteChildren(group);
  UpdateSkinButtons();
}

void COptionsSkinsPage::OnSkinsSelectionChanged(wxTreeEvent& /*event*/)
{
  UpdateSkinDetails();
  UpdateSkinButtons();
}

// The left button also serves groups, which OnSkinsLeft empties, so any selection enables it.
// Settings need exactly one window.
void COptionsSkinsPage::UpdateSkinButtons()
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
    // A group's parent is the root and the root's is invalid, so only a window passes the test
    // below. OnSkinsSettings checks the same again, as a double click gets there without the
    // button.
    const wxTreeItemId parent = count == 1 ? m_ActiveTree->GetItemParent(selected[0]) : wxTreeItemId();
    m_SkinsSettings->Enable(parent.IsOk() && parent != m_ActiveTree->GetRootItem());
  }
}

// Shows the description of the selected skin, or of the skin a selected window belongs to. With
// nothing selected the pane keeps its last page.
void COptionsSkinsPage::UpdateSkinDetails()
{
  if (!m_AvailableTree || !m_SkinDetails)
    return;
  const wxTreeItemId item = m_AvailableTree->GetSelection();
  if (!item.IsOk())
    return;
  const wxTreeItemId parent = m_AvailableTree->GetItemParent(item);
  // For a skin this is the item itself, for a window the parent. For the root the parent is
  // invalid, and the next test ends the call.
  const wxTreeItemId skinItem = parent == m_AvailableTree->GetRootItem() ? item : parent;
  if (!skinItem.IsOk() || skinItem == m_AvailableTree->GetRootItem())
    return;
  const wxString skin = m_AvailableTree->GetItemText(skinItem);
  const auto found = m_SkinInfos.find(skin);
  if (found == m_SkinInfos.end())
    return;
  m_SkinDetails->SetPage(DescriptionPage(skin, found->second.get()));
}

void COptionsSkinsPage::OnSkinLinkClicked(wxHtmlLinkEvent& event)
{
  // Only addresses for the browser or the mail program leave the dialog;
  // a skin's page is no place to open local files from.
  const wxString address = event.GetLinkInfo().GetHref();
  const eLinkTarget target = ClassifyLink(address);
  if (target == eLinkTarget::BROWSER || target == eLinkTarget::MAIL)
    CLauncher::OpenUrl(address);
  else
    CLog::WarningArgs(L"COptionsSkinsPage::OnSkinLinkClicked(): Not opened: %s", address);
}

// ---- Commands on one skin or one active window ----

void COptionsSkinsPage::OnSkinsAvailableContextMenu(wxTreeEvent& event)
{
  const wxTreeItemId item = event.GetItem();
  if (!m_AvailableTree || !item.IsOk() ||
      m_AvailableTree->GetItemParent(item) != m_AvailableTree->GetRootItem())
    return;
  // The menu commands arrive as plain events that do not say which skin was clicked, so it is
  // remembered here for OnDeleteSkin and OnOpenContainingFolder.
  m_MenuSkinItem = item;
  CContextMenu menu;
  CContextMenu::AppendMenuItem(&menu, ID_MENU_OPEN_FOLDER, _("Open containing folder"), L"folder.png",
                               wxEmptyString, false, nullptr);
  CContextMenu::AppendMenuItem(&menu, ID_MENU_DELETE_SKIN, _("Delete"), L"delete.png", wxEmptyString, false,
                               nullptr);
  // The point is relative to the tree but the menu opens relative to the dialog, so it goes
  // through screen coordinates: (10, 20) in a tree that starts at (30, 40) becomes (40, 60).
  // PopupMenu returns once the menu has closed, so the menu can live on the stack.
  m_Dialog.PopupMenu(&menu, m_Dialog.ScreenToClient(m_AvailableTree->ClientToScreen(event.GetPoint())));
}

// Asks first, then deletes the skin at once, without waiting for the dialog's OK. The tree item
// goes only after the deletion succeeded, so a failure leaves the list as it was.
void COptionsSkinsPage::OnDeleteSkin(wxCommandEvent& /*event*/)
{
  if (!m_AvailableTree || !m_MenuSkinItem.IsOk())
    return;
  const wxString skin = m_AvailableTree->GetItemText(m_MenuSkinItem);
  const int answer = CDialogMessage::Question(
      &m_Dialog, _("Do you want to delete the skin?"),
      wxString::Format(_("If you select yes the skin \"%s\"\nwill be permanently deleted."), skin));
  if (answer != wxID_YES)
    return;
  if (!m_Context.program.skins.DeleteSkin(skin))
  {
    CDialogMessage::Error(&m_Dialog, _("Delete failed!"), _("Unable to delete the skin."));
    return;
  }
  // Its active windows and its description stay: they are saved on OK like
  // any other.
  m_AvailableTree->Delete(m_MenuSkinItem);
  // The id of a deleted item would still pass IsOk, so it has to be cleared by hand.
  m_MenuSkinItem = wxTreeItemId();
}

void COptionsSkinsPage::OnOpenContainingFolder(wxCommandEvent& /*event*/)
{
  if (!m_AvailableTree || !m_MenuSkinItem.IsOk())
    return;
  const wxString path = m_Context.program.skins.GetSkinPath(m_AvailableTree->GetItemText(m_MenuSkinItem));
  // Without a path there is no folder to open. Otherwise the last part is cut off:
  // "/skins/blue/skin.xml" would open "/skins/blue".
  if (path.empty())
    return;
  // The folder goes to the launcher as one argument, never into a command
  // line.
  CLauncher::OpenFile(wxFileName(path).GetPath(wxPATH_GET_VOLUME));
}

void COptionsSkinsPage::OnSkinsActiveDoubleClick(wxTreeEvent& /*event*/)
{
  wxCommandEvent none;
  OnSkinsSettings(none);
}

// Opens the settings of the one selected active window. The result does not come back here but
// through OnUpdateSkinSettings, when the settings dialog sends its custom event.
void COptionsSkinsPage::OnSkinsSettings(wxCommandEvent& /*event*/)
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
  // The tree item does not carry its group, so it is found by comparing the parent with the stored
  // group ids.
  eGroup group = GROUP_WINDOWS;
  for (int each = 0; each < GROUP_COUNT; ++each)
    if (m_SkinGroups[each] == parent)
      group = eGroup(each);
  const int sections = SettingsSections(group, data->m_Values.m_HasTodoList, data->m_Values.m_HasEventList);
  // The variables of each active skin that belong to no single window. GetActiveSkinNames gives
  // every skin once, so none is added twice; m_Variables owns them, the array only points at them.
  CVariableArray globals;
  for (const wxString& skin : GetActiveSkinNames())
  {
    const CVariableArray variables = GetVariables(skin, wxEmptyString, false);
    for (Variable* variable : variables) globals.Add(variable);
  }
  CDialogSkinSettings* dialog = CDialogOptions::ShowSkinSettings(&m_Dialog, m_ActiveTree->GetItemText(item),
                                                                 data, globals, sections, false, m_Context);
  if (!dialog)
    return;
  // Bound on the settings dialog and not on the options dialog, so the binding ends with that
  // window.
  dialog->Bind(wxEVT_CUSTOM_EVENT, &COptionsSkinsPage::OnUpdateSkinSettings, this,
               CUSTOM_EVENT_SKIN_SETTINGS_CHANGED);
  KeepDialog(dialog);
}

// Copies the dialog's values into the matching row's record, where they wait for Write. The row is
// looked up by skin and window id instead of a kept pointer, because it may have been removed
// while the settings dialog was open.
void COptionsSkinsPage::OnUpdateSkinSettings(wxCommandEvent& event)
{
  auto* dialog = dynamic_cast<CDialogSkinSettings*>(event.GetEventObject());
  if (!dialog || !m_ActiveTree)
    return;
  CTreeData* match = nullptr;
  for (const wxTreeItemId& group : ChildrenOf(m_ActiveTree, m_ActiveTree->GetRootItem()))
  {
    for (const wxTreeItemId& child : ChildrenOf(m_ActiveTree, group))
    {
      CTreeData* data = RecordOf(m_ActiveTree, child);
      // The id is rebuilt from the row's present name and index, just as Write does it.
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
    CLog::Error(
        L"COptionsSkinsPage::OnUpdateSkinSettings(): Unable to set the skin window data. The window is "
        L"missing.");
  }
  // Global variables belong to a skin and have no row in the active tree to wait in, so they go
  // straight into the settings, even when the window was not found.
  for (const Variable* variable : dialog->m_GlobalVariables)
    m_Context.program.settings.WriteVariable(variable->skin, wxEmptyString, variable->name, variable->value);
}

void COptionsSkinsPage::OnSkinsCategories(wxCommandEvent& /*event*/)
{
  const wxString skin = GetSelectedSkinName();
  const wxString path = m_Context.program.skins.GetSkinPath(skin);
  if (!ShowCategories(skin, path))
    CDialogMessage::Information(
        &m_Dialog, _("Custom categories are not supported."),
        wxString::Format(_("The skin \"%s\" doesn't support custom category appearances so it's not possible "
                           "to edit them."),
                         skin));
}

// The skins of the active rows, each once and in tree order. Names that differ only in case count
// as different skins.
wxArrayString COptionsSkinsPage::GetActiveSkinNames()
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

// The advanced view takes the skin of the first active window, the simple view the one selected in
// the available tree, where every item is a skin. Empty when there is none.
wxString COptionsSkinsPage::GetSelectedSkinName()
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

void COptionsSkinsPage::Write()
{
  // No panel means Create has not run, and the flag and the trees hold nothing worth storing.
  if (!m_Panel)
    return;
  CConfig& config = m_Context.program.settings;
  config.m_AdvancedSkin.m_Value = m_AdvancedView;
  CSkinConfigArray windows;
  // The active tree is the whole truth in this view: its rows replace the stored list, and an
  // empty tree stores an empty list.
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
        // Settings and window list are stored under the same id, built from the current index. A
        // window renumbered since it was loaded is therefore saved under its new id.
        const wxString id = WindowId(data->m_WindowName, data->m_WindowIndex);
        windows.push_back({data->m_SkinName, id});
        CDialogOptions::WriteSkinSettings(m_Context, data, data->m_SkinName, id);
      }
    }
    config.SaveActiveSkins(windows);
    return;
  }
  wxString skin;
  if (m_AvailableTree && m_AvailableTree->GetSelection().IsOk())
    skin = m_AvailableTree->GetItemText(m_AvailableTree->GetSelection());
  // An empty name finds no skin, so having nothing selected ends in the same place as an unknown
  // skin.
  const auto found = m_SkinInfos.find(skin);
  // Nothing chosen, or nothing known of the choice: the stored windows stay
  // rather than leaving the desktop without any.
  if (found != m_SkinInfos.end() && SimpleViewWindows(skin, found->second.get(), windows))
    config.SaveActiveSkins(windows);
}

// The references turn null when a dialog has gone by itself, so one the user closed is passed
// over.
void COptionsSkinsPage::CloseSkinDialogs()
{
  for (wxWeakRef<wxWindow>& dialog : m_SkinDialogs)
    if (dialog)
      dialog->Destroy();
  m_SkinDialogs.clear();
}

void COptionsSkinsPage::KeepDialog(wxWindow* dialog)
{
  m_SkinDialogs.emplace_back(dialog);
}

// Searches all top-level windows rather than m_SkinDialogs and takes the settings dialogs whose
// parent is this options dialog, so those of another parent are left alone.
void COptionsSkinsPage::DestroySkinSettings()
{
  for (wxWindow* each : wxTopLevelWindows)
  {
    auto* dialog = dynamic_cast<CDialogSkinSettings*>(each);
    if (!dialog || dialog->GetParent() != &m_Dialog)
      continue;
    // What it still points at is ours and about to go; the toolkit deletes
    // the window itself only at the next idle pass.
    dialog->m_WindowVariables.Clear();
    dialog->m_GlobalVariables.Clear();
    // One that is already on its way out still gets its arrays cleared above, but is not destroyed
    // a second time.
    if (!dialog->IsBeingDeleted())
      dialog->Destroy();
  }
}

// Called by the destructor and harmless to call before it, as a second run finds everything empty.
// The active tree's records keep pointing at the freed variables, so Write and the settings dialog
// must not be used afterwards.
void COptionsSkinsPage::Release()
{
  // Open settings and category dialogs point into the variables and the
  // category caches freed below.
  DestroySkinSettings();
  CloseSkinDialogs();
  CloseCategories();
  m_SkinInfos.clear();
  m_CategoryValues.clear();
  m_RemovedCategories.clear();
  m_Variables.clear();
}

// Gives out the variables and keeps them: the arrays in records and dialogs are mere pointers,
// owned by m_Variables until Release. Each call adds new ones. An unknown skin gets an empty
// array.
CVariableArray COptionsSkinsPage::GetVariables(const wxString& skin, const wxString& window, bool defaults)
{
  const auto found = m_SkinInfos.find(skin);
  if (found == m_SkinInfos.end())
    return CVariableArray();
  CVariableArray variables =
      CDialogOptions::GetVariables(m_Context.program.settings, found->second.get(), skin, window, defaults);
  for (Variable* variable : variables) m_Variables.emplace_back(variable);
  return variables;
}

// ---- Category settings ----

bool COptionsSkinsPage::ShowCategories(const wxString& skin, const wxString& skinPath)
{
  CCategoryManager& categories = m_Context.program.categories;
  // A skin without category settings has nothing to edit; the caller turns the false into its
  // message.
  if (categories.GetAllCategorySettings(skin).empty())
    return false;
  // One category dialog at a time: while it is open, a further request only brings it to the
  // front.
  if (m_CategoriesDialog)
  {
    m_CategoriesDialog->Raise();
    return true;
  }

  // Seeded from the file on the first opening, so that storing them again
  // when this dialog's OK comes after a Cancel in the other changes nothing.
  if (!m_CategoryValues.count(skin))
  {
    m_CategoryValues[skin] = categories.GetAllCategoryValues(skin);
    m_RemovedCategories[skin] = categories.GetRemovedCategories(skin);
  }

  CategoriesContext context(m_Context.program);
  context.skinPath = skinPath;
  context.applicationTitle = m_Context.applicationTitle;
  auto* dialog = new CDialogCategories(&m_Dialog, _("Categories"), skin, context);
  m_CategoriesDialog = dialog;
  dialog->Show();
  // The dialog edits the page's caches through these pointers, so their entries must stay in place
  // while it is open. Release closes it before clearing them, and SaveCategories stores what it
  // left there.
  dialog->SetCategoryValues(&m_CategoryValues[skin], &m_RemovedCategories[skin]);
  return true;
}

void COptionsSkinsPage::SaveCategories()
{
  CCategoryManager& categories = m_Context.program.categories;
  // Only skins whose category dialog was opened have an entry, so the stored categories of all
  // others are not rewritten.
  for (const auto& [skin, values] : m_CategoryValues)
  {
    // Writing the values replaces the skin's whole group, its removed
    // categories included: they go back in afterwards.
    categories.SetAllCategoryValues(skin, values);
    categories.SetRemovedCategories(skin, m_RemovedCategories[skin]);
  }
}

void COptionsSkinsPage::CloseCategories()
{
  if (m_CategoriesDialog)
    m_CategoriesDialog->Destroy();
  // Cleared so that a second call, or the next ShowCategories, does not take the destroyed dialog
  // for an open one.
  m_CategoriesDialog = nullptr;
}
