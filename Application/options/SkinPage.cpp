/*
 * Turns skin descriptions and window names into what the skin trees and the description pane show:
 * groups, icons, item texts, window lists and an HTML page. The functions keep no state of their
 * own. They share one constant table of special windows, which ties a window name to its group and
 * support bit, and other names fall into the Windows group. Item texts are built in one place, and
 * the numbering of repeated windows reuses the same suffix rule.
 */
#include "options/SkinPage.h"

#include <algorithm>
#include <utility>

#include <wx/intl.h>

#include "manager/AboutPage.h"
#include "options/DialogSkinSettings.h"
#include "skin/SkinInfo.h"
#include "util/Util.h"

using about_page::EscapeHtml;

namespace skin_page
{
const wchar_t* const c_IconFiles[ICON_COUNT] = {L"skin-xml.png", L"skin-ini.png", L"clock.png",
                                                L"date.png",     L"comment.png",  L"calendar_view_day.png",
                                                L"application.png"};

namespace
{
// The table's position is the eGroup value: GroupName and SupportBitOf index it by group, and
// GroupOf casts the index back. The assertion below checks only the count, so a reordering must be
// made in the enum too.
struct Special
{
  const wchar_t* name;
  int supportBit;
};
// Always compared in this order.
const Special c_Specials[] = {{L"Alarm", SkinInfo::SUPPORT_ALARM},
                              {L"Today", SkinInfo::SUPPORT_TODAY},
                              {L"Tooltip", SkinInfo::SUPPORT_TOOLTIP},
                              {L"TrayIcon", SkinInfo::SUPPORT_TRAY_ICON}};
static_assert(sizeof(c_Specials) / sizeof(c_Specials[0]) == GROUP_WINDOWS, "one special per special group");
}  // namespace

wxString GroupName(eGroup group)
{
  return group < GROUP_WINDOWS ? wxString(c_Specials[group].name) : wxString(L"Windows");
}

// The match is exact and case-sensitive; an unknown or empty name counts as an ordinary window.
eGroup GroupOf(const wxString& window)
{
  for (int group = 0; group < GROUP_WINDOWS; ++group)
    if (window == c_Specials[group].name)
      return static_cast<eGroup>(group);
  return GROUP_WINDOWS;
}

int IconOf(eGroup group)
{
  // Needs the group icons to be consecutive, from ICON_ALARM on, in eGroup order.
  return ICON_ALARM + group;
}

int SupportBitOf(eGroup group)
{
  return group < GROUP_WINDOWS ? c_Specials[group].supportBit : 0;
}

int SkinIcon(const SkinInfo& info)
{
  return (info.support & SkinInfo::SUPPORT_INI) ? ICON_SKIN_INI : ICON_SKIN_XML;
}

wxString WindowId(const wxString& name, int index)
{
  // An index of 0 means unnumbered: "Clock" stays "Clock" with 0 and becomes "Clock.2" with 2.
  return index > 0 ? name + wxString::Format(L".%i", index) : name;
}

wxString ActiveText(const wxString& skin, const wxString& shownName, int index)
{
  return WindowId(skin + L" - " + shownName, index);
}

wxArrayString AvailableWindows(const SkinInfo& info)
{
  wxArrayString names;
  for (const Special& special : c_Specials)
    if (info.support & special.supportBit)
      names.Add(special.name);
  std::vector<std::pair<wxString, wxString>> others;  // translated, untranslated
  for (const wxString& window : info.windows)
    others.emplace_back(window.empty() ? window : wxGetTranslation(window), window);
  // Sorts by the translated name but hands back the untranslated one. Windows whose translations
  // are equal keep the order the skin gave them.
  std::stable_sort(others.begin(), others.end(),
                   [](const auto& a, const auto& b) { return a.first.compare(b.first) < 0; });
  for (const auto& other : others) names.Add(other.second);
  return names;
}

bool IsDefaultWindow(const wxString& window, const SkinInfo& info)
{
  // A special window counts as default by its name alone, whether or not the skin supports it.
  return GroupOf(window) != GROUP_WINDOWS || info.defaultWindows.Index(window, true) != wxNOT_FOUND;
}

// Renumbers the matching entries from 1 in list order, overwriting their former numbers, and
// returns the number for the next one. With one match the entry becomes ".1" and the result is 2;
// with no match nothing changes and the result is 0, which WindowId leaves without a suffix. Pass
// the text unnumbered, since the suffix is appended to it.
int NumberInstances(std::vector<Instance>& group, const wxString& text)
{
  int count = 0;
  for (Instance& instance : group)
  {
    if (CUtil::CompareWindowID(instance.text, text) != 0)
      continue;
    ++count;
    instance.text = WindowId(text, count);
    instance.index = count;
  }
  return count > 0 ? count + 1 : 0;
}

int SettingsSections(eGroup group, bool hasTodoList, bool hasEventList)
{
  using S = CDialogSkinSettings;
  int sections = 0;
  switch (group)
  {
  // Returns at once, so the tray icon never gets the list sections added below.
  case GROUP_TRAY_ICON: return S::SECTION_TRAY_ICON;
  case GROUP_ALARM:
  case GROUP_TOOLTIP: sections = S::SECTION_SCALE; break;
  case GROUP_TODAY: sections = S::SECTION_SCALE | S::SECTION_POSITION | S::SECTION_FILTERS; break;
  default:
    sections = S::SECTION_SCALE | S::SECTION_VISIBLE | S::SECTION_GENERAL | S::SECTION_POSITION |
               S::SECTION_FILTERS;
    break;
  }
  if (hasTodoList)
    sections |= S::SECTION_TODO_LIST;
  if (hasEventList)
    sections |= S::SECTION_EVENT_LIST;
  return sections;
}

bool SimpleViewWindows(const wxString& skin, const SkinInfo* info, CSkinConfigArray& windows)
{
  if (skin.empty() || !info)
    return false;
  // Collected aside so that the caller's list stays untouched when the result is false.
  CSkinConfigArray chosen;
  for (const Special& special : c_Specials)
    if (info->support & special.supportBit)
      chosen.push_back({skin, special.name});
  // A skin that names no default windows gets all its ordinary ones.
  const wxArrayString& others = info->defaultWindows.empty() ? info->windows : info->defaultWindows;
  for (const wxString& window : others) chosen.push_back({skin, window});
  if (chosen.empty())
    return false;
  windows = std::move(chosen);
  return true;
}

// Gives an empty text without a description. Version, comment and history do not count as
// describing the skin, so one with nothing else still gets the old-skin notice.
wxString DescriptionPage(const wxString& skin, const SkinInfo* info)
{
  if (!info)
    return wxString();
  wxString page = L"<html><body bgcolor=\"#FFFFFF\"><center><font size=+2><b>" + EscapeHtml(skin) +
                  L"<br></b></font>";
  if (!info->version.empty())
    page += _("Version") + L" " + EscapeHtml(info->version) + L"<br>";
  page += L"</center><table cellpadding=0 cellspacing=0 width=\"100%\"><tr><td width=\"80%\" valign=top>";
  // Without any of these the skin is of the old kind, unless it shows a
  // screenshot.
  bool described = false;
  if (!info->author.empty())
  {
    page += L"<b>" + _("Author") + L": </b>";
    if (!info->email.empty())
      page += L"<a href=\"mailto:" + EscapeHtml(info->email) + L"\">" + EscapeHtml(info->author) + L"</a><br>";
    else
      page += EscapeHtml(info->author) + L"<br>";
    described = true;
  }
  if (!info->homepage.empty())
  {
    const wxString homepage = EscapeHtml(info->homepage);
    page += L"<b>" + _("Homepage") + L": </b><a href=\"" + homepage + L"\">" + homepage + L"</a><br>";
    described = true;
  }
  if (!info->installedAddons.empty())
  {
    page += L"<b>" + _("Addons") + L": </b><br><ul>";
    for (const wxString& addon : info->installedAddons) page += L"<li>" + EscapeHtml(addon) + L"</li>";
    page += L"</ul><br>";
    described = true;
  }
  page += L"<br>";
  // The catalogue answers an empty text with its own header.
  if (!info->comment.empty())
    page += wxGetTranslation(info->comment);
  if (!info->history.empty())
    page += L"<br><br><b>" + _("Version history") + L": </b><br><ul>" + info->history + L"</ul><br>";
  // The screenshot closes the text cell and opens a second one in the same row; the closing tags
  // at the end then fit either cell.
  if (!info->screenshot.empty())
    page += L"</td><td valign=top><img src=\"" + EscapeHtml(info->screenshot) + L"\">";
  else if (!described)
    page += L"<tr><td width=\"100%\" valign=top><center><font color=\"red\">" +
            _("This is an old Plumetra skin. Some of the features might not be supported.") +
            L"<br></font></td></tr><tr></td>";
  page += L"</td></tr></table></body></html>";
  return page;
}
}  // namespace skin_page
