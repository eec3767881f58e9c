// CWindowHost: the program's actions (CProgramActions) and what the skin
// windows and their items need besides: the loaded skin set (the tooltip
// window, the window list), the window manager, the window that receives the
// commands of their pop-up menus and the reads they hand on. The application
// implements it and keeps one registered for its lifetime; tests answer it
// with testing_seams::CQuietWindowHost. GUI thread only.
#pragma once

#include <functional>
#include <memory>

#include <wx/gdicmn.h>
#include <wx/string.h>

#include "windows/ProgramActions.h"

class wxCommandEvent;
class CCalendarRead;
class wxMenu;
class wxWindow;
class CWindowContainer;
class CWindowManager;
class CWindowTooltip;
struct CMenuContext;
struct SkinData;
struct lua_State;

class CWindowHost : public CProgramActions
{
 public:
  // The host made last that still exists, or null.
  static CWindowHost* Current();
  // The current host's tooltip window, or null without a host, skins or
  // tooltip window.
  static CWindowTooltip* TooltipWindow();
  // Whether the host still exists: what a queued call checks before it
  // runs, as the host may have gone in the meantime.
  static bool Exists(const CWindowHost* host);

  // Null while no skins are loaded.
  virtual SkinData* GetSkinData() = 0;
  // The loaded skins' tooltip window, or null.
  CWindowTooltip* GetTooltipWindow();
  // May be null.
  virtual CWindowManager* GetWindowManager() = 0;
  // The state that window script handlers are registered in; null while
  // there is none.
  virtual lua_State* GetScriptState() { return nullptr; }
  // Where the commands of a window's pop-up menu go; may be null.
  virtual wxWindow* GetCommandWindow() = 0;
  // Called before `input` handles input: a store change since the last
  // layout may have freed records that its rows, boxes and day tables still
  // point at, so a host that queues its redraws lays that window out now
  // rather than after the input.
  virtual void CatchUpWithStore(CWindowContainer& input) = 0;
  // True while a redraw of all windows runs: windows then neither snap nor
  // relink.
  virtual bool IsRedrawingAll() = 0;
  // Runs one of the program's menu commands (the id the event carries).
  virtual void RunCommand(wxCommandEvent& event) = 0;
  // The window's context menu for a point in window pixels, or null for
  // none; it goes back to DeleteContextMenu after the pop-up.
  virtual wxMenu* CreateContextMenu(CWindowContainer* window, const wxPoint& point) = 0;
  virtual void DeleteContextMenu(wxMenu* menu);
  // Where a menu records what it was opened on for the command that runs
  // from it; null without a control window.
  virtual CMenuContext* GetMenuContext() = 0;
  // Runs a read begun elsewhere (an import's) as the calendars' load runs
  // its reads: the parse off the GUI thread, the items handed on in slices
  // that the windows draw only now and then. `done` runs on the GUI thread
  // once the last item is in, with false when a flush found a calendar's
  // Write failed; never when the program ends first. A host without a load
  // reads it whole at once, before this returns, and leaves the flush to
  // `done`.
  virtual void RunRead(std::unique_ptr<CCalendarRead> read, std::function<void(bool allWritten)> done);

 protected:
  // A new host is the current one until it ends; the one before returns
  // then.
  CWindowHost();
  virtual ~CWindowHost();
};
