// CWindowManager: remembers where every desktop skin window stands: its
// rectangle, the screen edges it touches and the window it hangs under, per
// screen size (or one "Default" group), kept in "windows.ini" in the
// configuration directory and flushed one second after the last change; and,
// for the run only and in memory, where the person scrolled a window's view,
// so that the place outlives the windows, which a full refresh makes anew.
// It only stores and derives geometry; it never moves a window. One exists
// for the whole run, owned by the application object. GUI thread only.
#pragma once

#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include <wx/datetime.h>
#include <wx/event.h>
#include <wx/gdicmn.h>
#include <wx/string.h>
#include <wx/timer.h>

#include "util/Collections.h"
#include "windows/WindowTypes.h"

class wxFileConfig;
class CConfig;
struct SkinData;

// Window key (skin "::" window) -> rectangle; -1 values for nothing stored.
using CRectMap = std::unordered_map<wxString, wxRect, wxStringHash, wxStringEqual>;
// Screen group -> its rectangles.
using CRectMapMap = std::unordered_map<wxString, CRectMap, wxStringHash, wxStringEqual>;
// Screen group -> window key -> edge value.
using CIndexMapMap = std::unordered_map<wxString, CIndexMap, wxStringHash, wxStringEqual>;

// Where the person left a window's scrolled view (a schedule's grid).
struct ViewPlace
{
  int offset = 0;       // content pixels from the top
  bool chosen = false;  // the person scrolled it, rather than the view itself
  wxDateTime firstDay;  // the first day the view showed then, midnight
};

class CWindowManager : public wxEvtHandler
{
 public:
  // Edge bits; the display's index is kept from bit 16 upwards.
  enum
  {
    EDGE_LEFT = 1,
    EDGE_TOP = 2,
    EDGE_RIGHT = 4,
    EDGE_BOTTOM = 8,
    EDGE_DISPLAY_SHIFT = 16
  };

  // Empty tables, no file yet; reads the current screen size.
  // The settings must outlive the manager.
  explicit CWindowManager(CConfig& config);
  // Writes pending changes.
  ~CWindowManager() override;

  // Empties the tables and closes the file (which writes its changes).
  void Clear();
  // Re-reads "windows.ini".
  void Reload();
  // Makes "%ix%i" of display 0 the current screen group.
  void UpdateScreenSize();
  void OnTimer(wxTimerEvent& event);

  // "Default" when "SaveWindowPosition" is 2 for the pair, else the current
  // screen group.
  wxString GetGroup(const wxString& skin, const wxString& window);
  // The not-found rectangle (all -1) when nothing is stored; with nearest,
  // other screen sizes are searched.
  wxRect FindRect(const wxString& group, const wxString& key, bool nearest);
  int FindEdge(const wxString& group, const wxString& key);
  wxString FindLink(const wxString& group, const wxString& key);
  void UpdateRect(const wxString& group, const wxString& key, const wxRect& rect);
  void UpdateEdge(const wxString& group, const wxString& key, int edge);
  void UpdateLink(const wxString& group, const wxString& key, const wxString& link);

  // Whether the window has a place: one stored in "windows.ini" under its
  // group (a stored size alone is none; a place stored for another screen
  // size is none either), or else one given by the settings
  // ("WindowPositionX"/"WindowPositionY" for the pair).
  bool HasValue(const wxString& skin, const wxString& window);
  // The stored place, else the one the settings give; (-1, -1) for none.
  wxPoint GetPosition(const wxString& skin, const wxString& window);
  // The stored size, from the nearest screen size where its group has none.
  wxSize GetSize(const wxString& skin, const wxString& window);
  // 0 when none.
  int GetEdge(const wxString& skin, const wxString& window);
  // The key of the window this one hangs under, or "".
  wxString GetLink(const wxString& skin, const wxString& window);
  void SetPosition(const wxString& skin, const wxString& window, const wxPoint& position);
  void SetSize(const wxString& skin, const wxString& window, const wxSize& size);
  void SetEdge(const wxString& skin, const wxString& window, int edge);
  void SetLink(const wxString& skin, const wxString& window, const wxString& link);

  // The place last kept for the view (an item's id) of the skin's window;
  // null when none was. Neither Clear nor Reload forgets one: a full refresh
  // reads "windows.ini" again, but the places were never in it.
  const ViewPlace* FindViewPlace(const wxString& skin, const wxString& window, const wxString& view) const;
  void KeepViewPlace(const wxString& skin, const wxString& window, const wxString& view,
                     const ViewPlace& place);

  // Recomputes link and edge of every visible desktop window.
  void UpdateWindowLinks(const SkinData* skins);
  // The window of `windows` that `window` hangs under, never itself; null
  // when none.
  CWindowContainer* GetLinkedWindow(const CWindowArray& windows, CWindowContainer* window);
  // Where `window` (at its current size) goes when it has no place of its
  // own, inside the work area of the display holding `wanted`: the free
  // spot nearest `wanted` (CWindowPlace::Choose), `gap` pixels clear of the
  // other windows the user sees where there is room for that; where no
  // spot is free, the one where it covers the least of them and none
  // whole. The windows the user sees are those shown and those meant to be
  // shown at a place of their own.
  wxPoint FreePosition(const SkinData* skins, const CWindowContainer* window, const wxPoint& wanted, int gap = 0);

 private:
  // Writes through the open file under the window's group and restarts the
  // flush timer, so a series of changes reaches the disk once.
  void WriteEntry(const wxString& group, const wxString& key, const std::function<void(wxFileConfig& file)>& write);
  // The rectangle stored under the window's own group, whose position may
  // be missing (-1).
  wxRect StoredRect(const wxString& skin, const wxString& window);
  // The screen rectangles of the windows other than `window` that
  // FreePosition keeps clear of.
  std::vector<wxRect> SeenWindowRects(const SkinData* skins, const CWindowContainer* window);

  CConfig& m_Config;
  wxString m_ScreenGroup;
  CRectMapMap m_Rects;
  CIndexMapMap m_Edges;
  CStringMapMap m_Links;
  // By skin "::" window "::" view.
  std::unordered_map<wxString, ViewPlace, wxStringHash, wxStringEqual> m_ViewPlaces;
  std::unique_ptr<wxFileConfig> m_File;  // none until the first Reload
  wxTimer m_FlushTimer;
};
