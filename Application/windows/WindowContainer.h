// CWindowContainer: the skin window: one desktop window of a skin holding an
// ordered list of items. It lays its items out, groups them into cached draw
// layers, composes the layers into one image for its window base, hides
// itself when its items have nothing to show, refreshes time-dependent
// layers from a paint timer set for the next moment something falls due,
// routes input to its items, runs its
// script handlers and actions, and snaps and stores its position. Created by
// a skin reader, owned by the loaded skin set. GUI thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include <wx/event.h>
#include <wx/gdicmn.h>
#include <wx/image.h>
#include <wx/string.h>
#include <wx/timer.h>

#include "model/CalendarObserver.h"
#include "util/Collections.h"
#include "windows/WindowBase.h"
#include "windows/WindowTypes.h"

struct lua_State;
struct Action;
struct TooltipClient;
struct SkinData;
class CItem;

// Window script events that are not mouse events.
enum LUA_EVENTS
{
  LUA_EVENT_INITIALIZE = 1000,       // the window is being laid out
  LUA_EVENT_REDRAW = 1001,           // the window is being drawn
  LUA_EVENT_DAY_CLICK = 1002,        // a calendar day was clicked
  LUA_EVENT_DAY_DOUBLE_CLICK = 1003  // a calendar day was double-clicked
};

// One window script handler.
struct LuaWindowHandler
{
  int key = 0;        // a mouse event type or a LUA_EVENTS value
  int function = 0;   // reference in the script state's registry
  wxString argument;  // handed back to the function on every call
};

// Event key -> handler; one handler per event.
using CLuaHandlerMap = std::unordered_map<int, LuaWindowHandler>;

// A plain text tooltip of an item.
struct StandardTooltip
{
  wxString text;  // translated
  wxRect rect;
};

class CWindowContainer : public CWindowBase
{
 public:
  // Script event ids 0 to 16 a handler may be registered for.
  enum
  {
    LUA_EVENT_ID_COUNT = 17
  };

  // Resize modes (window attribute "resize") and zones under the mouse.
  enum
  {
    RESIZE_MODE_VERTICAL = 0,
    RESIZE_MODE_HORIZONTAL = 1,
    RESIZE_MODE_BOTH = 2,
    RESIZE_MODE_NONE = 3
  };

  CWindowContainer(const wxString& name, CSkin* skin, const ViewContext& context);
  // Deletes the items and the layers.
  ~CWindowContainer() override;

  void RedrawWindow(bool allLayers, bool force) override;
  void RedrawContents(bool allLayers) override;
  void SetSize(const wxSize& size) override;
  // Lays the window out; reload makes the items re-read their coordinate
  // texts. True when the window got a proper size.
  virtual bool Initialize(bool reload);
  // Whether the last Initialize still holds: it succeeded, and since then
  // the day, the per-window settings, the size asked for and, for a window
  // that follows it, the displayed month are the same, and no item's
  // NextTimedChange has passed. Never for a window whose layout runs a
  // script (an initialise handler or action): what that shows is unknown.
  bool IsLayoutCurrent();
  // Whether the store's `change` may leave what the window shows stale: an
  // item of it showed some of what changed, or the window has not been laid
  // out yet, or a script lays it out or draws it (what that reads is
  // unknown). A window it leaves alone holds no record the change touched.
  bool ShowsChange(const CStoreChange& change) const;

  void AddItem(std::unique_ptr<CItem> item);
  // The first top-level match (groups search their children), or null.
  CItem* FindItem(const wxString& id);
  void DefineDrawLayers();
  // Inserts by z-order; equal z-orders keep insertion order.
  static void AddItemToDrawLayer(DrawLayer* layer, CItem* item);
  // The tick: redraws the layers that fell due, hands every item its
  // OnTimer and sets the timer for the next tick.
  void OnPaintTimer(wxTimerEvent& event);
  // Sets the paint timer for the next moment the window has something to do
  // by time: a layer falls due (only while the window is not hidden), or an
  // item's NextTimedChange comes; a change that passed less than a minute
  // ago (a list holding back a redraw) is looked at once a second, and a
  // window with nothing due still ticks at each whole minute, so that a jump
  // of the wall clock is noticed.
  void ScheduleTick();
  // When the paint timer is set to tick, on the program's clock; invalid
  // when it is not running.
  wxDateTime NextTick() const;
  bool RedrawOnMonthChange();
  // Not owned.
  TooltipClient* GetToolTip(const wxPoint& point);
  void AddStandardTooltip(wxString text, wxRect rect);
  wxString GetStandardTooltipText(wxPoint point);

  // ---- Input ----
  void OnLeftDown(wxMouseEvent& event);
  void OnLeftUp(wxMouseEvent& event);
  void OnLeftDoubleClick(wxMouseEvent& event);
  void OnMiddleDown(wxMouseEvent& event);
  void OnMiddleUp(wxMouseEvent& event);
  void OnMiddleDoubleClick(wxMouseEvent& event);
  void OnRightDown(wxMouseEvent& event);
  void OnRightUp(wxMouseEvent& event);
  void OnRightDoubleClick(wxMouseEvent& event);
  void OnMouseMove(wxMouseEvent& event);
  void OnMouseLeave(wxMouseEvent& event);
  void OnMouseEnter(wxMouseEvent& event);
  void OnMouseWheel(wxMouseEvent& event);
  void OnContextMenu(wxContextMenuEvent& event);
  void OnKeyUp(wxKeyEvent& event);
  void OnKeyDown(wxKeyEvent& event);
  void OnMouseCaptureLost(wxMouseCaptureLostEvent& event);

  // ---- Script events, actions and substitutes ----
  // functionRef: registry reference; id: script event id 0 to 16.
  void SetLuaEventHandler(int functionRef, int id, wxString argument);
  // Runs the handler of a mouse event; true when the window should go on.
  // The event is as the window received it (window pixels).
  bool HandleLuaEvent(const wxEvent* event);
  // True unless the handler answered false.
  bool SendLuaEvent(LUA_EVENTS event, const CStringMap& arguments);
  void EncodeEvent(lua_State* state, const wxEvent* event);
  // Take ownership (null allowed) and fill the run-time arguments.
  void SetCreateAction(Action* action);
  void SetInitalizeAction(Action* action);
  void ResetSubstitutes();
  void SetSubstitute(const wxString& key, const wxString& value);
  void ReplaceSubstitutes(Action* action);
  void ReplaceSubstitutes(wxString& text);

  // ---- Moving, resizing, snapping ----
  wxPoint SnapWindow(wxRect rect);
  wxPoint SnapWindow(const wxRect& rect, const wxRect& other);
  wxSize SnapResize(wxSize size);
  void OnMove(wxMoveEvent& event);
  void OnSize(wxSizeEvent& event);
  static void BringAllWindowsOnTop(SkinData* skins);

  // ---- Fields ----
  std::vector<std::unique_ptr<CItem>> m_Items;  // top-level items in skin order
  wxPoint m_DragOffset;
  wxPoint m_DragStart;
  std::vector<std::unique_ptr<DrawLayer>> m_Layers;
  bool m_Dragging = false;
  wxTimer m_PaintTimer;  // one-shot, set by ScheduleTick
  bool m_MouseLeft = false;
  std::vector<StandardTooltip> m_StandardTooltips;
  std::unique_ptr<Action> m_CreateAction;  // run once after creation
  std::unique_ptr<Action> m_InitAction;    // run after every layout
  CLuaHandlerMap m_LuaHandlers;
  int m_UpdateRate = -1;    // ms; when not -1 it replaces every item's interval
  int m_ResizeMargin = 16;  // pixels
  int m_ResizeMode = RESIZE_MODE_NONE;
  int m_ResizeZone = 3;  // 0 bottom, 1 right, 2 corner, 3 none
  bool m_Resizing = false;
  wxSize m_ResizeStartSize;
  bool m_RightClickHandled = false;
  int m_ScheduleStep = 0;    // days a schedule of this window shows; 0 = none
  int m_ScheduleOffset = 0;  // days the schedule is moved from the displayed date
  CStringMap m_Substitutes;

  static wxImage c_ResizeImage;  // drawn over a window while it is resized

 protected:
  // Hands the composed image (unscaled, with alpha) to the window base;
  // tests read it here. Only m_CompositeChange differs from the image
  // shown before.
  virtual void ShowComposite(wxImage& composite);

  // The part of the composite (unscaled window pixels) that the last
  // composition changed; the whole image when it was composed anew, empty
  // when nothing changed.
  wxRect m_CompositeChange;

 private:
  // ---- Input (WindowContainerInput.cpp) ----
  // The redraw an item answer asks for.
  void ActOnResult(int result);  // an eEventResult
  // Window pixels to unscaled skin coordinates, in the event itself.
  void ToSkinCoordinates(wxMouseEvent& event);
  // The command id a released key stands for, or 0; moves a schedule.
  int ShortcutCommand(const wxKeyEvent& event);
  void DragMove();
  void DragResize();
  // Chooses the resize zone under the pointer and shows its cursor.
  void UpdateResizeZone();

  // ---- Scripts (WindowContainerScript.cpp) ----
  // Calls the handler whose function and first argument lie on the stack
  // above `top`; leaves the stack at `top`. False only when the handler
  // answered false.
  bool CallLuaHandler(lua_State* state, int top, const LuaWindowHandler& handler);
  // The run-time arguments of the window's own actions.
  void FillActionArguments(Action* action);

  // ---- Moving (WindowContainerSnap.cpp) ----
  // Stores m_Position (the bottom edge with "GrowUpwards").
  void StorePosition();

  // The skin size, or the stored size where resizing allows it, at least
  // the minimum; -1 where the skin leaves a dimension open.
  wxSize RequestedSize();
  // The size the user left the window at, where the skin gives one.
  void ApplyStoredSize(wxSize& size);
  // Solves every item's coordinates and sets m_Size; false when the window
  // gets no size at all.
  bool LayOutItems(bool reload, const wxSize& requested);
  void DrawLayerItems(DrawLayer& layer, bool allLayers);
  // Composes the layers into m_Composed: the whole of it, or only where
  // the redrawn layers were and are now; sets m_CompositeChange.
  void Compose(bool allLayers);
  // Whether the window may draw now; in the "Copy" mode a redraw that needs
  // a new copy of the desktop is queued instead.
  bool DrawsAtOnce(bool force);
  void ApplySmartHiding();

  // What the last successful Initialize was made from.
  struct LayoutInputs
  {
    bool made = false;
    wxDateTime day;    // the clock's day then
    wxDateTime month;  // the host's displayed month then; invalid without a host
    std::uint64_t settings = 0;  // CConfigBase::Generation() then
    wxSize requested;
  };
  LayoutInputs m_LaidOutFor;

  // The last composition, kept so that a tick recomposes only what its
  // layers changed; m_ComposedCurrent is false once the layers or the
  // size changed since.
  wxImage m_Composed;
  bool m_ComposedCurrent = false;
  bool m_ComposedOverlaid = false;  // holds the resize image
  wxLongLong_t m_NextTick = 0;       // clock milliseconds of the tick the timer is set for
  bool m_Ticking = false;            // laid out once: the paint timer runs from then on

  wxDECLARE_EVENT_TABLE();
};
