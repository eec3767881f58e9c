// The rules of the options dialog's Skins page that need no window: the
// groups and icons of the skin trees, the names of active windows and their
// instance numbers, the windows a skin lists, which windows OK activates in
// the simple view, and the description page of a skin. Window-free; texts
// pass through the translation catalogue (GUI thread).
#pragma once

#include <vector>

#include <wx/arrstr.h>
#include <wx/string.h>

#include "config/ConfigTypes.h"

struct SkinInfo;

namespace skin_page
{
// The groups of the active tree, in their order there.
enum eGroup
{
  GROUP_ALARM,
  GROUP_TODAY,
  GROUP_TOOLTIP,
  GROUP_TRAY_ICON,
  GROUP_WINDOWS,
  GROUP_COUNT
};

// Both trees' image lists hold these icons in this order.
enum eIcon
{
  ICON_SKIN_XML,
  ICON_SKIN_INI,
  ICON_ALARM,  // then one per group, in group order
  ICON_COUNT = ICON_ALARM + GROUP_COUNT
};

// File names below "res/icons/" of the image archive, in eIcon order.
extern const wchar_t* const c_IconFiles[ICON_COUNT];

// The untranslated group name ("Alarm", ..., "Windows").
wxString GroupName(eGroup group);
// The special window's group when `window` is one of the four special names
// (exact, case-sensitive), else GROUP_WINDOWS.
eGroup GroupOf(const wxString& window);
int IconOf(eGroup group);
// The SkinInfo support bit of a special group; 0 for GROUP_WINDOWS.
int SupportBitOf(eGroup group);
// The icon of a skin item.
int SkinIcon(const SkinInfo& info);

// "Clock" for index 0, "Clock.2" above.
wxString WindowId(const wxString& name, int index);
// "Skin - Clock", or "Skin - Clock.2" for an index above 0; `shownName` is
// the translated window name.
wxString ActiveText(const wxString& skin, const wxString& shownName, int index);

// The window names listed under a skin in the advanced view: the special
// windows the skin supports in group order, then its other windows sorted
// by their translated names (case-sensitive).
wxArrayString AvailableWindows(const SkinInfo& info);
// Whether activating a skin with its default windows takes this window.
bool IsDefaultWindow(const wxString& window, const SkinInfo& info);

// A window of the Windows group as the numbering sees it.
struct Instance
{
  wxString text;
  int index = 0;
};
// Activating the window shown as `text` once more: every instance of the
// group with the same name (ignoring case and a trailing ".n") is numbered
// 1, 2, ... in its order. Returns the new instance's index: 0 when it is the
// only one, else one above the last.
int NumberInstances(std::vector<Instance>& group, const wxString& text);

// The settings dialog's sections (CDialogSkinSettings::SECTION_ bits) for
// a window of the group; a tray icon window shows its own section alone.
int SettingsSections(eGroup group, bool hasTodoList, bool hasEventList);

// The active windows OK stores in the simple view: the supported special
// windows, then the default windows (or, when the skin names none, all of
// them). False, with `windows` untouched, when there is nothing to store:
// no skin, no description, or a skin without any window; the stored
// windows then stay as they are.
bool SimpleViewWindows(const wxString& skin, const SkinInfo* info, CSkinConfigArray& windows);

// The description pane's page of a skin; "" for a null description. The
// skin's name, version, author, e-mail, homepage, screenshot and add-on
// names are escaped; its comment and history are the skin's own markup.
wxString DescriptionPage(const wxString& skin, const SkinInfo* info);
}  // namespace skin_page
