// The record of one skin window's settings: reading it from the settings,
// writing it back, the variables and queries that fill it, and opening the
// dialog that edits it. Static, as the control window uses them without an
// options dialog.
#include <wx/app.h>
#include <wx/toplevel.h>

#include "config/Config.h"
#include "lists/ItemListEvent.h"
#include "lists/ItemListTodo.h"
#include "model/CalendarManager.h"
#include "model/CategoryManager.h"
#include "options/DialogOptions.h"
#include "options/DialogSkinSettings.h"
#include "options/TreeData.h"
#include "platform/DesktopWindow.h"
#include "platform/WindowPlace.h"
#include "windows/skinset/SkinData.h"
#include "util/Log.h"
#include "util/Util.h"
#include "windows/ItemGroup.h"
#include "windows/WindowContainer.h"

namespace
{
const wchar_t* const c_TrayIcon = L"TrayIcon";
const wchar_t* const c_ClickActions[] = {L"LeftClickAction",       L"MiddleClickAction",
                                         L"RightClickAction",      L"DoubleLeftClickAction",
                                         L"DoubleMiddleClickAction", L"DoubleRightClickAction"};

// The whole id is compared, ignoring case: "trayicon" is the tray icon, a numbered "TrayIcon.1" is
// not.
bool IsTrayIcon(const wxString& window)
{
  return window.CmpNoCase(c_TrayIcon) == 0;
}

// The loaded window a (skin, window id) pair names: the exact id first; a
// bare name also stands for its first numbered instance.
CWindowContainer* LoadedWindow(const SkinData& skins, const wxString& skin, const wxString& window)
{
  wxString name;
  int index = 0;
  CUtil::SplitWindowID(window, name, &index);
  // This name is answered before the loop and without looking at the skin; the result is null when
  // that window does not exist.
  if (name == L"Today")
    return skins.todayWindow.get();
  CWindowContainer* sameName = nullptr;
  for (const std::unique_ptr<CWindowContainer>& each : skins.windows)
  {
    // Entries can be null, so this test has to come before any use of the window.
    if (!each || each->GetSkinName().CmpNoCase(skin) != 0)
      continue;
    if (each->m_Name.CmpNoCase(window) == 0)
      return each.get();
    // A match by name is only remembered, because the exact id may still follow: asked for "Clock"
    // with "Clock.2" listed before "Clock", the loop passes the first and returns the second. The
    // index test keeps a numbered request strict, so "Clock.3" never ends up at another instance.
    if (!sameName && index == 0 && CUtil::CompareWindowID(each->m_Name, name) == 0)
      sameName = each.get();
  }
  return sameName;
}

// Global value first, then the pair's own: the global one ends as the value
// of the window written last.
template <typename T>
void SetBoth(CConfigSetting<T>& setting, const wxString& skin, const wxString& window, T value)
{
  // Empty skin and window address the global value. Saving window A with true and then B with
  // false leaves A true, B false and the global value false.
  setting.Set(wxString(), wxString(), value);
  setting.Set(skin, window, value);
}

// The record's "WindowPosition": the stored level + 1, or 0 for none. The
// settings file is outside data: a level that is none of the four (or that
// the + 1 would overflow) counts as no override, so the dialog shows
// "Default" and keeping it drops the stray value.
int WindowPositionOverride(CConfig& config, const wxString& skin, const wxString& window)
{
  if (!config.m_WindowPosition.HasValue(skin, window))
    return 0;
  const int level = config.m_WindowPosition.Get(skin, window);
  // The test has to precede the + 1 below, and it relies on the levels being consecutive between
  // these two constants.
  if (level < POSITION_ON_TOP || level > POSITION_ON_DESKTOP)
  {
    CLog::WarningArgs(
        L"CDialogOptions::FillTreeData(): \"WindowPosition\" %i of %s/%s is no window level; ignored", level,
        skin, window);
    return 0;
  }
  // The shift keeps 0 free for "no override". A stored level 2 becomes 3 here, and
  // WriteSkinSettings takes the 1 off again, so both places must change together.
  return level + 1;
}

// Puts together again what SplitWindowID took apart in FillTreeData: "Clock" with index 2 gives
// "Clock.2", with index 0 plain "Clock". FindSkinSettings compares the result with a dialog's
// window id, so the format has to agree.
wxString WindowIdOf(const CTreeData& data)
{
  return data.m_WindowIndex > 0 ? data.m_WindowName + wxString::Format(L".%i", data.m_WindowIndex)
                                : data.m_WindowName;
}
}  // namespace

void CDialogOptions::FillTreeData(const OptionsContext& context, CTreeData* data, const wxString& skin,
                                  const wxString& window)
{
  if (!data)
    return;
  // Set before the split, so that a record filled a second time cannot keep its former window's
  // number if the id has none.
  data->m_WindowIndex = 0;
  CUtil::SplitWindowID(window, data->m_WindowName, &data->m_WindowIndex);
  data->m_SkinName = skin;
  CConfig& config = context.program.settings;
  SkinWindowValues& v = data->m_Values;
  v.m_Scale = config.m_WindowScale.Get(skin, window);
  v.m_Visible = config.m_WindowVisible.Get(skin, window);
  v.m_GrowUpwards = config.m_GrowUpwards.Get(skin, window);
  v.m_WindowPosition = WindowPositionOverride(config, skin, window);

  // This flag and m_HasTodoList below also decide what WriteSkinSettings stores. Without a loaded
  // window both are false: the list values are still read here, but they are not written back.
  v.m_HasEventList = HasItem(context.loadedSkins, skin, window, true);
  v.m_HideDismissedEvents = config.m_EventListHideDismissed.Get(skin, window);
  v.m_HidePastEvents = config.m_EventListHidePastEvents.Get(skin, window);
  v.m_ReverseEventSorting = config.m_EventListReverseSorting.Get(skin, window);
  v.m_ShowEmptyDays = config.m_EventListShowEmptyDays.Get(skin, window);

  v.m_HasTodoList = HasItem(context.loadedSkins, skin, window, false);
  // The last argument picks the sort key, true for m_TodoSorting and false for m_TodoSorting2.
  // WriteSkinSettings uses the same flags, and swapping them in one place only would exchange the
  // two orders on every save.
  v.m_TodoSorting = config.GetTodoListSorting(skin, window, true);
  v.m_TodoSorting2 = config.GetTodoListSorting(skin, window, false);
  v.m_ReversePrimarySorting = config.m_TodoListReversePrimarySorting.Get(skin, window);
  v.m_ReverseSecondarySorting = config.m_TodoListReverseSecondarySorting.Get(skin, window);
  v.m_EmptyAtTop = config.m_TodoListEmptyAtTop.Get(skin, window);
  v.m_HideCompleted = config.m_TodoListHideCompleted.Get(skin, window);
  v.m_HideCanceled = config.m_TodoListHideCanceled.Get(skin, window);
  v.m_HideComing = config.m_TodoListHideComing.Get(skin, window);

  data->m_Actions = GetActions(config, skin, window);
  // The element belongs to the skin, not to a window, hence the empty window key. For other
  // windows the field is left alone.
  if (IsTrayIcon(window))
    data->m_TrayIconElement = config.m_TrayIconElement.Get(skin, wxString());
  // Each of these four lists is kept in the settings as one text with ";" between the entries.
  data->m_IncludedCalendars = CUtil::ParseStrings(config.m_IncludedCalendars.Get(skin, window), L";");
  data->m_ExcludedCalendars = CUtil::ParseStrings(config.m_ExcludedCalendars.Get(skin, window), L";");
  data->m_IncludedCategories = CUtil::ParseStrings(config.m_IncludedCategories.Get(skin, window), L";");
  data->m_ExcludedCategories = CUtil::ParseStrings(config.m_ExcludedCategories.Get(skin, window), L";");
}

void CDialogOptions::WriteSkinSettings(const OptionsContext& context, CTreeData* data, const wxString& skin,
                                       const wxString& window)
{
  if (!data)
    return;
  CConfig& config = context.program.settings;
  const SkinWindowValues& v = data->m_Values;
  config.m_WindowScale.Set(skin, window, v.m_Scale);
  config.m_WindowVisible.Set(skin, window, v.m_Visible);
  config.m_GrowUpwards.Set(skin, window, v.m_GrowUpwards);
  // 0 has to take the other branch: it stands for no override, so the pair's entry is removed
  // instead of a level being stored.
  if (v.m_WindowPosition != 0)
    config.m_WindowPosition.Set(skin, window, v.m_WindowPosition - 1);
  else
    config.m_WindowPosition.Clear(skin, window);

  // A window that shows no such list keeps whatever its pair holds.
  if (v.m_HasTodoList)
  {
    config.SetTodoListSorting(skin, window, static_cast<eTodoListSorting>(v.m_TodoSorting), true);
    config.SetTodoListSorting(skin, window, static_cast<eTodoListSorting>(v.m_TodoSorting2), false);
    SetBoth(config.m_TodoListReversePrimarySorting, skin, window, v.m_ReversePrimarySorting);
    SetBoth(config.m_TodoListReverseSecondarySorting, skin, window, v.m_ReverseSecondarySorting);
    SetBoth(config.m_TodoListEmptyAtTop, skin, window, v.m_EmptyAtTop);
    SetBoth(config.m_TodoListHideCanceled, skin, window, v.m_HideCanceled);
    SetBoth(config.m_TodoListHideCompleted, skin, window, v.m_HideCompleted);
    SetBoth(config.m_TodoListHideComing, skin, window, v.m_HideComing);
  }
  if (v.m_HasEventList)
  {
    SetBoth(config.m_EventListHideDismissed, skin, window, v.m_HideDismissedEvents);
    SetBoth(config.m_EventListHidePastEvents, skin, window, v.m_HidePastEvents);
    SetBoth(config.m_EventListReverseSorting, skin, window, v.m_ReverseEventSorting);
    SetBoth(config.m_EventListShowEmptyDays, skin, window, v.m_ShowEmptyDays);
  }

  for (const Variable* variable : data->m_Variables)
  {
    // The key is the skin and window passed in, not the ones noted in the variable itself, so a
    // record can be written to another pair than it was read from.
    if (variable)
      config.WriteVariable(skin, window, variable->name, variable->value);
  }
  for (const auto& [action, text] : data->m_Actions) config.WriteVariable(skin, window, action, text);
  // An ordinary window's record has no element. Writing that empty text would wipe the value the
  // whole skin shares.
  if (!data->m_TrayIconElement.empty())
    config.m_TrayIconElement.Set(skin, wxString(), data->m_TrayIconElement);
  // These four are written even when empty; otherwise removing the last entry of a list would not
  // reach the settings.
  config.m_IncludedCalendars.Set(skin, window, CUtil::CreateStrings(data->m_IncludedCalendars));
  config.m_ExcludedCalendars.Set(skin, window, CUtil::CreateStrings(data->m_ExcludedCalendars));
  config.m_IncludedCategories.Set(skin, window, CUtil::CreateStrings(data->m_IncludedCategories));
  config.m_ExcludedCategories.Set(skin, window, CUtil::CreateStrings(data->m_ExcludedCategories));
}

CVariableArray CDialogOptions::GetVariables(CConfig& config, SkinInfo* info, const wxString& skin,
                                            const wxString& window, bool defaults)
{
  CVariableArray variables;
  wxString name;
  // The skin describes variables by bare window name, while stored values belong to the full id:
  // "Clock.2" takes its variables from "Clock" but reads its values under "Clock.2".
  CUtil::SplitWindowID(window, name, nullptr);
  if (!info)
    return variables;
  const auto found = info->variables.find(name);
  if (found == info->variables.end())
    return variables;
  for (const auto& [key, variable] : found->second)
  {
    // Hidden variables never enter the array, so a record made from it neither shows nor rewrites
    // them.
    if (!variable || variable->hidden)
      continue;
    // A copy, so that edits leave the skin's own description, and with it the defaults, untouched.
    auto* copy = new Variable(*variable);
    copy->skin = skin;
    copy->window = window;
    if (!defaults)
    {
      const wxString stored = config.ReadVariable(skin, window, variable->name);
      // An empty stored text counts as not set, and the skin's default stays.
      if (!stored.empty())
        copy->value = stored;
    }
    variables.Add(copy);
  }
  return variables;
}

bool CDialogOptions::HasItem(const SkinData* skins, const wxString& skin, const wxString& window, bool events)
{
  CWindowContainer* loaded = skins ? LoadedWindow(*skins, skin, window) : nullptr;
  if (!loaded)
    return false;
  CItemArray items;
  // Only plain pointers are collected, to give the recursion one array type for windows and
  // groups; the window keeps owning its items.
  for (const std::unique_ptr<CItem>& item : loaded->m_Items) items.Add(item.get());
  return HasItemRecursive(items, events);
}

bool CDialogOptions::HasItemRecursive(CItemArray& items, bool events)
{
  for (CItem* item : items)
  {
    // A null entry fails both casts and is passed over. The search goes depth first and ends at
    // the first match.
    if (events ? dynamic_cast<CItemListEvent*>(item) != nullptr : dynamic_cast<CItemListTodo*>(item) != nullptr)
      return true;
    if (auto* group = dynamic_cast<CItemGroup*>(item))
    {
      CItemArray children;
      for (const std::unique_ptr<CItem>& child : group->m_Children) children.Add(child.get());
      if (HasItemRecursive(children, events))
        return true;
    }
  }
  return false;
}

CStringMap CDialogOptions::GetActions(CConfig& config, const wxString& skin, const wxString& window)
{
  CStringMap actions;
  // Other windows get an empty map, so WriteSkinSettings has no click action to write for them.
  if (!IsTrayIcon(window))
    return actions;
  // Every key gets an entry, also when its stored text is empty.
  for (const wchar_t* key : c_ClickActions) actions[key] = config.ReadVariable(skin, window, key);
  // The older single double-click key wins, so writing the record back
  // carries it over to the newer one.
  const wxString older = config.ReadVariable(skin, window, L"DoubleClickAction");
  if (!older.empty())
    actions[L"DoubleLeftClickAction"] = older;
  return actions;
}

CDialogSkinSettings* CDialogOptions::ShowSkinSettings(wxWindow* parent, wxString name, CTreeData* data,
                                                      CVariableArray globals, int sections, bool owner,
                                                      const OptionsContext& context)
{
  wxTopLevelWindow* open = nullptr;
  // A window found by name that is not a top-level one becomes null here, and the search by skin
  // and window id still gets its turn.
  if (!name.empty())
    open = dynamic_cast<wxTopLevelWindow*>(wxWindow::FindWindowByName(name));
  // A dialog carries neither the window's name nor its label, so the look-up
  // above misses it: a second request from the same opener for the same
  // window finds it here.
  if (!open && data && !data->m_SkinName.empty())
    open = FindSkinSettings(parent, data->m_SkinName, WindowIdOf(*data));
  if (open)
  {
    open->Show();
    open->Raise();
    open->SetFocus();
    // Neither `globals` nor the record's variables have been handed on at this point, so a caller
    // that passed `owner` still has to free them when it gets null.
    return nullptr;
  }

  auto* dialog = new CDialogSkinSettings(parent, name, context);
  dialog->m_GlobalVariables = globals;
  dialog->m_OwnsGlobalVariables = owner;
  dialog->m_CalendarChoices = context.program.settings.m_Calendars;
  dialog->m_CalendarChoices.Add(_("[None]"));
  dialog->m_CategoryNames = context.program.categories.GetAllCategories();
  // The list shows the translated names; the map kept beside it leads from a chosen name back to
  // the stored one.
  for (const auto& [translated, stored] : dialog->m_CategoryNames) dialog->m_CategoryChoices.Add(translated);
  dialog->m_CategoryChoices.Sort();
  if (data)
  {
    dialog->m_Values = data->m_Values;
    // The array holds pointers, so dialog and record now share the same variables. With `owner`
    // set the dialog is marked as their owner, and the caller must not free them as well.
    dialog->m_WindowVariables = data->m_Variables;
    dialog->m_OwnsWindowVariables = owner;
    dialog->m_Actions = data->m_Actions;
    dialog->m_TrayIconElement = data->m_TrayIconElement;
    dialog->m_TrayElements = data->m_TrayElements;
    dialog->m_IncludedCalendars = data->m_IncludedCalendars;
    dialog->m_ExcludedCalendars = data->m_ExcludedCalendars;
    dialog->m_IncludedCategories = data->m_IncludedCategories;
    dialog->m_ExcludedCategories = data->m_ExcludedCategories;
    dialog->m_Sections = sections;
    // Comes after all the fields above are filled, so the dialog is set up from the record's
    // values and not from its defaults.
    dialog->Initialize(data->m_SkinName, data->m_WindowName, data->m_WindowIndex);
  }
  else
  {
    // Without a record the dialog has just the global variables and the choices; `sections` is not
    // used. A second request can then find it by window name only, as the other search needs a
    // record.
    dialog->Initialize(wxString(), wxString(), 0);
  }
  window_place::ShowWhereAsked(*dialog);
  return dialog;
}

CDialogSkinSettings* CDialogOptions::FindSkinSettings(wxWindow* opener, const wxString& skin,
                                                      const wxString& window)
{
  for (wxWindow* each : wxTopLevelWindows)
  {
    auto* dialog = dynamic_cast<CDialogSkinSettings*>(each);
    // A destroyed dialog can stay in the toolkit's list until it is really deleted, so one on its
    // way out is skipped rather than brought forward. The parent is part of the match: two openers
    // may each have a dialog for the same window.
    if (dialog && !dialog->IsBeingDeleted() && !wxPendingDelete.Member(dialog) && dialog->GetParent() == opener &&
        dialog->m_SkinName == skin && dialog->m_WindowId == window)
      return dialog;
  }
  return nullptr;
}
