/*
 * Holds window geometry in tables by screen group and window key, with an open file object beside
 * them. Reload fills the tables from the file; lookups then use the tables and the settings, while
 * the setters for position, size, edge and link change a table, write the same value into the file
 * object and restart the timer that flushes it. UpdateWindowLinks derives links and edges from the
 * current rectangles and stores them through those setters. FreePosition only reads: it gathers
 * the other windows' rectangles and returns a place without storing it.
 */
#include "windows/WindowManager.h"

#include <algorithm>
#include <cstdlib>
#include <map>

#include <wx/display.h>
#include <wx/fileconf.h>

#include "config/Config.h"
#include "util/AppPaths.h"
#include "util/LocalIni.h"
#include "util/Log.h"
#include "windows/skinset/SkinData.h"
#include "util/SettingsGroup.h"
#include "util/Util.h"
#include "windows/WindowContainer.h"
#include "windows/WindowHost.h"
#include "windows/WindowPlace.h"

namespace
{
// The size is -1 as well, so a caller that takes only the size of a failed lookup gets (-1, -1),
// not an empty size.
const wxRect kNotFound(-1, -1, -1, -1);
const int kFlushDelayMs = 1000;

// Stored links hold this same form as the group names in the file, and GetLinkedWindow compares
// them as text. Changing the separator would cut windows off from the places and links already
// stored.
wxString WindowKey(const wxString& skin, const wxString& window)
{
  return skin + L"::" + window;
}

wxString KeyOf(const CWindowContainer* window)
{
  return WindowKey(window->GetSkinName(), window->m_Name);
}

// -1 in either coordinate marks a position never stored, in "windows.ini"
// as in the settings.
bool HasPosition(const wxPoint& point)
{
  return point.x != -1 && point.y != -1;
}

// Width and height of a screen group's name; false for any other name
// ("Default" included).
bool ScreenSizeOf(const wxString& group, int& width, int& height)
{
  const wxArrayInt numbers = CUtil::ParseInts(group, L'x');
  if (numbers.size() != 2)
    return false;
  width = numbers[0];
  height = numbers[1];
  return true;
}

// A number outside 32 bits counts as missing, because `long` can be wider than `int` and the cast
// would otherwise change the value.
int ReadInt(wxFileConfig& file, const wxString& key, int missing)
{
  long value = 0;
  if (!file.Read(key, &value) || value < INT32_MIN || value > INT32_MAX)
    return missing;
  return static_cast<int>(value);
}

// Asks the setting, not the screen: a window can be meant to be visible and not be shown yet.
// SeenWindowRects depends on that difference.
bool IsVisible(CWindowContainer* window)
{
  return window->Settings().WindowVisible();
}
}  // namespace

CWindowManager::CWindowManager(CConfig& config) : m_Config(config)
{
  // SetOwner gives the timer its id, so it has to come before Bind reads that id.
  m_FlushTimer.SetOwner(this);
  Bind(wxEVT_TIMER, &CWindowManager::OnTimer, this, m_FlushTimer.GetId());
  UpdateScreenSize();
}

CWindowManager::~CWindowManager()
{
  m_FlushTimer.Stop();
  Clear();
}

void CWindowManager::Clear()
{
  // The tables can go before the file is closed, since the setters have already put their values
  // into the file object.
  m_Rects.clear();
  m_Edges.clear();
  m_Links.clear();
  // Deleting the file object writes what the timer has not written yet.
  m_File.reset();
}

void CWindowManager::Reload()
{
  Clear();
  const wxString path = CAppPaths::Get(PATH_CONFIG) + L"windows.ini";
  CLog::MessageArgs(L"Windows file: %s", path);
  // Window keys and links are names, never environment references.
  m_File = CLocalIni::Open(path, CLocalIni::AS_WRITTEN);

  wxFileConfig& file = *m_File;
  wxString group;
  long groupIndex = 0;
  // The names are collected before any group is entered: the enumeration works on the file's
  // current path, which reading a group's entries changes.
  wxArrayString groups;
  for (bool more = file.GetFirstGroup(group, groupIndex); more; more = file.GetNextGroup(group, groupIndex))
    groups.Add(group);
  for (const wxString& screen : groups)
  {
    const CSettingsGroup screenGroup(file, L"/" + screen);
    wxArrayString keys;
    wxString key;
    long keyIndex = 0;
    for (bool more = file.GetFirstGroup(key, keyIndex); more; more = file.GetNextGroup(key, keyIndex))
      keys.Add(key);
    for (const wxString& window : keys)
    {
      const CSettingsGroup windowGroup(file, window);
      // The rectangle is entered even when all four numbers are missing, so a group holding only
      // an edge or a link gets -1 throughout, which HasPosition rejects. Edge and link get an
      // entry only when the file has one.
      UpdateRect(screen, window,
                 wxRect(ReadInt(file, L"X", -1), ReadInt(file, L"Y", -1), ReadInt(file, L"W", -1),
                        ReadInt(file, L"H", -1)));
      long edge = 0;
      if (file.Read(L"Edge", &edge) && edge >= INT32_MIN && edge <= INT32_MAX)
        UpdateEdge(screen, window, static_cast<int>(edge));
      wxString link;
      if (file.Read(L"Link", &link))
        UpdateLink(screen, window, link);
    }
  }
}

void CWindowManager::UpdateScreenSize()
{
  // Without a display the former group stays in use, so places are not filed under a made-up size.
  if (wxDisplay::GetCount() == 0)
    return;
  const wxRect geometry = wxDisplay(0u).GetGeometry();
  m_ScreenGroup = wxString::Format(L"%ix%i", geometry.width, geometry.height);
}

void CWindowManager::OnTimer(wxTimerEvent& /*event*/)
{
  // Clear does not stop the timer, and a setter starts it even with no file open, so a tick can
  // arrive with nothing to flush.
  if (m_File)
    m_File->Flush();
}

wxString CWindowManager::GetGroup(const wxString& skin, const wxString& window)
{
  // The getters and setters for a window pair choose their group here, so a changed setting makes
  // the pair use the other group from the next call on. What was stored under the former group
  // stays there.
  return m_Config.m_SaveWindowPosition.Get(skin, window) == 2 ? wxString(L"Default") : m_ScreenGroup;
}

wxRect CWindowManager::FindRect(const wxString& group, const wxString& key, bool nearest)
{
  // A group that has a table answers for itself, even when the key is not in it. Other screen
  // sizes are searched only for a group with no table at all.
  const auto stored = m_Rects.find(group);
  if (stored != m_Rects.end())
  {
    const auto rect = stored->second.find(key);
    return rect == stored->second.end() ? kNotFound : rect->second;
  }
  int width = 0, height = 0;
  if (!nearest || !ScreenSizeOf(group, width, height))
    return kNotFound;

  // Visited in name order, so that of two equally near sizes the same one
  // wins on every run.
  std::map<wxString, const CRectMap*> groups;
  for (const auto& entry : m_Rects)
    groups.emplace(entry.first, &entry.second);
  bool chosen = false;
  int chosenWidth = 0, chosenHeight = 0;
  long long chosenDistance = 0;
  for (const auto& entry : groups)
  {
    int candidateWidth = 0, candidateHeight = 0;
    if (!ScreenSizeOf(entry.first, candidateWidth, candidateHeight))
      continue;
    // The distance is the difference in width plus that in height: for 1920x1080, a stored
    // 1366x768 is 554 + 312 = 866 away and 1600x900 is 320 + 180 = 500, so the latter wins. The
    // wider type keeps odd group names from overflowing the subtraction.
    const long long distance = std::llabs(static_cast<long long>(width) - candidateWidth) +
                               std::llabs(static_cast<long long>(height) - candidateHeight);
    if (chosen && distance >= chosenDistance)
      continue;
    const auto rect = entry.second->find(key);
    // A nearer size counts only if this window has a position there; an entry with a size alone is
    // passed over.
    if (rect == entry.second->end() || !HasPosition(rect->second.GetPosition()))
      continue;
    chosen = true;
    chosenWidth = candidateWidth;
    chosenHeight = candidateHeight;
    chosenDistance = distance;
  }
  if (!chosen)
    return kNotFound;
  // With `nearest` false the inner call cannot search again, so the recursion ends after one
  // level.
  return FindRect(wxString::Format(L"%ix%i", chosenWidth, chosenHeight), key, false);
}

int CWindowManager::FindEdge(const wxString& group, const wxString& key)
{
  const auto stored = m_Edges.find(group);
  if (stored == m_Edges.end())
    return 0;
  const auto edge = stored->second.find(key);
  return edge == stored->second.end() ? 0 : edge->second;
}

wxString CWindowManager::FindLink(const wxString& group, const wxString& key)
{
  const auto stored = m_Links.find(group);
  if (stored == m_Links.end())
    return wxString();
  const auto link = stored->second.find(key);
  return link == stored->second.end() ? wxString() : link->second;
}

void CWindowManager::UpdateRect(const wxString& group, const wxString& key, const wxRect& rect)
{
  // Changes memory only. The first rectangle of a group also creates its table, which ends the
  // search through other screen sizes for that group.
  m_Rects[group][key] = rect;
}

void CWindowManager::UpdateEdge(const wxString& group, const wxString& key, int edge)
{
  m_Edges[group][key] = edge;
}

void CWindowManager::UpdateLink(const wxString& group, const wxString& key, const wxString& link)
{
  m_Links[group][key] = link;
}

wxRect CWindowManager::StoredRect(const wxString& skin, const wxString& window)
{
  // A place kept for another screen size is no place here: a home set up
  // at 1920x1080 and started at 1366x768 had every window pushed against
  // the right edge over the others, and under the panel. Such a window is
  // placed as a new one, and the other size's places stay for its return.
  return FindRect(GetGroup(skin, window), WindowKey(skin, window), false);
}

bool CWindowManager::HasValue(const wxString& skin, const wxString& window)
{
  // A place in the file's tables comes before one from the settings, in the same order as
  // GetPosition, so the two agree on whether there is a place.
  return HasPosition(StoredRect(skin, window).GetPosition()) ||
         HasPosition(m_Config.GetDialogPosition(skin, window));
}

wxPoint CWindowManager::GetPosition(const wxString& skin, const wxString& window)
{
  const wxPoint stored = StoredRect(skin, window).GetPosition();
  if (HasPosition(stored))
    return stored;
  const wxPoint given = m_Config.GetDialogPosition(skin, window);
  return HasPosition(given) ? given : wxPoint(-1, -1);
}

wxSize CWindowManager::GetSize(const wxString& skin, const wxString& window)
{
  // The settings' size serves only while no rectangle is stored for any group. After that a failed
  // lookup yields (-1, -1), which callers must expect.
  if (m_Rects.empty())
    return m_Config.GetDialogSize(skin, window);
  const wxRect rect = FindRect(GetGroup(skin, window), WindowKey(skin, window), true);
  return rect.GetSize();
}

int CWindowManager::GetEdge(const wxString& skin, const wxString& window)
{
  return FindEdge(GetGroup(skin, window), WindowKey(skin, window));
}

wxString CWindowManager::GetLink(const wxString& skin, const wxString& window)
{
  return FindLink(GetGroup(skin, window), WindowKey(skin, window));
}

// Runs `write` before returning, so the setters' lambdas may capture their arguments by reference.
// Keeping the callback for later would leave those references dangling.
void CWindowManager::WriteEntry(const wxString& group, const wxString& key,
                                const std::function<void(wxFileConfig& file)>& write)
{
  if (m_File)
  {
    const CSettingsGroup entry(*m_File, L"/" + group + L"/" + key);
    write(*m_File);
  }
  // Starting a running timer again restarts its delay: changes at 0 ms and 600 ms lead to one
  // flush at about 1600 ms.
  m_FlushTimer.StartOnce(kFlushDelayMs);
}

void CWindowManager::SetPosition(const wxString& skin, const wxString& window, const wxPoint& position)
{
  const wxString group = GetGroup(skin, window);
  const wxString key = WindowKey(skin, window);
  // The table keeps position and size together, so the size is looked up and stored again with the
  // new position. The file receives only X and Y; a size borrowed from another screen size
  // therefore stays in memory.
  UpdateRect(group, key, wxRect(position, GetSize(skin, window)));
  WriteEntry(group, key, [&position](wxFileConfig& file) {
    file.Write(L"X", static_cast<long>(position.x));
    file.Write(L"Y", static_cast<long>(position.y));
  });
}

void CWindowManager::SetSize(const wxString& skin, const wxString& window, const wxSize& size)
{
  const wxString group = GetGroup(skin, window);
  const wxString key = WindowKey(skin, window);
  // The position may come from the settings, and then enters the table without being written to
  // the file. With no position at all, (-1, -1) is stored and HasValue stays false.
  UpdateRect(group, key, wxRect(GetPosition(skin, window), size));
  WriteEntry(group, key, [&size](wxFileConfig& file) {
    file.Write(L"W", static_cast<long>(size.x));
    file.Write(L"H", static_cast<long>(size.y));
  });
}

void CWindowManager::SetEdge(const wxString& skin, const wxString& window, int edge)
{
  const wxString group = GetGroup(skin, window);
  const wxString key = WindowKey(skin, window);
  UpdateEdge(group, key, edge);
  WriteEntry(group, key, [edge](wxFileConfig& file) { file.Write(L"Edge", static_cast<long>(edge)); });
}

void CWindowManager::SetLink(const wxString& skin, const wxString& window, const wxString& link)
{
  const wxString group = GetGroup(skin, window);
  const wxString key = WindowKey(skin, window);
  UpdateLink(group, key, link);
  WriteEntry(group, key, [&link](wxFileConfig& file) { file.Write(L"Link", link); });
}

const ViewPlace* CWindowManager::FindViewPlace(const wxString& skin, const wxString& window,
                                               const wxString& view) const
{
  // The pointer leads into the map. Adding other views does not move the entry and nothing here
  // erases one, but keeping the same view again overwrites what it points to.
  const auto kept = m_ViewPlaces.find(WindowKey(skin, window) + L"::" + view);
  return kept == m_ViewPlaces.end() ? nullptr : &kept->second;
}

void CWindowManager::KeepViewPlace(const wxString& skin, const wxString& window, const wxString& view,
                                   const ViewPlace& place)
{
  m_ViewPlaces[WindowKey(skin, window) + L"::" + view] = place;
}

void CWindowManager::UpdateWindowLinks(const SkinData* skins)
{
  if (!skins || skins->windows.empty())
    return;
  const CWindowArray windows = skins->WindowList();
  for (CWindowContainer* window : windows)
  {
    // Windows set to hidden keep the link and edge stored for them earlier.
    if (!window || !IsVisible(window))
      continue;
    const wxString skin = window->GetSkinName();
    const wxRect rect(window->m_Position, window->m_Size);
    // Cleared first, so that a window moved away from the one above it loses its link. If several
    // windows match below, the last in the list wins, as each SetLink replaces the one before.
    SetLink(skin, window->m_Name, wxString());
    for (CWindowContainer* other : windows)
    {
      if (!other || other == window || !IsVisible(other))
        continue;
      const wxRect target(other->m_Position, other->m_Size);
      // Its top edge lies on the other's bottom edge, and the two are close
      // enough side by side.
      if (CUtil::Compare(rect.y, target.y + target.height, 1) &&
          std::abs(rect.x - target.x) <= std::max(rect.width, target.width))
        SetLink(skin, window->m_Name, KeyOf(other));
    }

    const int topLeft = wxDisplay::GetFromPoint(rect.GetTopLeft());
    // The bottom right corner decides which display the edges are measured against; the top left
    // corner only has to lie on some display. With either corner outside them all, the edge is
    // stored as 0.
    const int display = wxDisplay::GetFromPoint(rect.GetBottomRight());
    if (topLeft == wxNOT_FOUND || display == wxNOT_FOUND)
    {
      SetEdge(skin, window->m_Name, 0);
      continue;
    }
    const wxRect area = wxDisplay(static_cast<unsigned>(display)).GetClientArea();
    // The display index sits above the edge bits: a window in the top left corner of display 1
    // gets 65536 + 1 + 2 = 65539.
    int edge = display << EDGE_DISPLAY_SHIFT;
    if (CUtil::Compare(area.x, rect.x, 1))
      edge |= EDGE_LEFT;
    if (CUtil::Compare(area.y, rect.y, 1))
      edge |= EDGE_TOP;
    if (CUtil::Compare(area.GetRight(), rect.GetRight(), 1))
      edge |= EDGE_RIGHT;
    if (CUtil::Compare(area.GetBottom(), rect.GetBottom(), 1))
      edge |= EDGE_BOTTOM;
    SetEdge(skin, window->m_Name, edge);
  }
}

CWindowContainer* CWindowManager::GetLinkedWindow(const CWindowArray& windows, CWindowContainer* window)
{
  if (!window)
    return nullptr;
  const wxString skin = window->GetSkinName();
  const wxString link = FindLink(GetGroup(skin, window->m_Name), WindowKey(skin, window->m_Name));
  if (link.empty())
    return nullptr;
  // A link can outlive its target, for example when that window is not in the list; the result is
  // then null and the stored link stays.
  for (CWindowContainer* candidate : windows)
  {
    if (candidate && candidate != window && KeyOf(candidate) == link)
      return candidate;
  }
  return nullptr;
}

std::vector<wxRect> CWindowManager::SeenWindowRects(const SkinData* skins, const CWindowContainer* window)
{
  std::vector<wxRect> rects;
  if (!skins)
    return rects;
  CWindowArray others = skins->WindowList();
  // The today window may be null, which the check at the head of the loop covers.
  others.Add(skins->todayWindow.get());
  for (CWindowContainer* other : others)
  {
    if (!other || other == window)
      continue;
    if (other->m_Impl.IsShown())
    {
      rects.emplace_back(other->m_Position, other->m_Size);
      continue;
    }
    // Not shown yet, as every window before the first redraw has ended: it
    // will stand where it was left. The today tile comes up on the first
    // tick after a start or a skin change when events show in the tray, at
    // its stored top-left corner.
    const bool today = other == skins->todayWindow.get();
    const wxString skin = other->GetSkinName();
    const bool coming = today ? m_Config.m_EventsInTray.m_Value : IsVisible(other);
    // Without the HasValue check, a window with no place would be counted as standing at (-1, -1)
    // and would block a corner of the screen.
    if (!coming || !HasValue(skin, other->m_Name))
      continue;
    // A window not laid out yet has no usable size, so the skin's size stands in for it.
    const wxSize size = other->m_Size.x > 0 && other->m_Size.y > 0 ? other->m_Size : other->m_SkinSize;
    wxPoint position = GetPosition(skin, other->m_Name);
    // The stored point of a window that grows upwards is its bottom edge.
    if (!today && other->Settings().GrowUpwards())
      position.y -= size.y;
    rects.emplace_back(position, size);
  }
  return rects;
}

wxPoint CWindowManager::FreePosition(const SkinData* skins, const CWindowContainer* window, const wxPoint& wanted,
                                     int gap)
{
  if (!window || wxDisplay::GetCount() == 0)
    return wanted;
  const int display = wxDisplay::GetFromPoint(wanted);
  // A wanted point outside the displays falls back to display 0, so the choice still has a work
  // area to be made in.
  const wxRect area = wxDisplay(display == wxNOT_FOUND ? 0u : static_cast<unsigned>(display)).GetClientArea();
  const CWindowPlace::Choice choice =
      CWindowPlace::Choose(window->m_Size, area, SeenWindowRects(skins, window), wanted, gap);
  if (!choice.free)
    CLog::DebugArgs(L"CWindowManager::FreePosition(): no free place for %s; it covers the least of the others at %i,%i",
                    KeyOf(window), choice.position.x, choice.position.y);
  return choice.position;
}
