// CWindowBase: the part of every desktop window that does not depend on
// items: it holds the platform window, remembers name, skin, size and
// position, shows and hides (at once or with a fade), fades between normal
// and mouse-over transparency, handles click-through, hands the composed
// image to the platform window in one of three transparency modes, applies
// the cursor items ask for and runs an item's hold action. Not a toolkit
// window: an event handler fed by the platform window. GUI thread only.
#pragma once

#include <memory>
#include <vector>

#include <wx/cursor.h>
#include <wx/event.h>
#include <wx/gdicmn.h>
#include <wx/image.h>
#include <wx/longlong.h>
#include <wx/string.h>
#include <wx/timer.h>

#include "config/WindowSettings.h"
#include "skin/ViewContext.h"
#include "windows/WindowImplOSX.h"

class wxMenu;
class CSkin;
class CSkinSession;
class CWindowManager;
struct SkinData;
struct lua_State;
class CWindowTooltip;
struct Action;

// The window base's own command event for the two-stage redraw of the
// "Copy" transparency mode.
wxDECLARE_EVENT(wxEVT_DELAYED_REDRAW, wxCommandEvent);

class CWindowBase : public wxEvtHandler
{
 public:
  // m_State values.
  enum
  {
    STATE_SHOWN = 0,
    STATE_HIDDEN = 1,
    STATE_SMART_HIDDEN = 2,  // no item has anything to show
    STATE_TODAY = 4          // shown as the today window; never smart-hidden
  };

  // Values of the setting "TransparencyType".
  enum
  {
    TRANSPARENCY_COPY = 0,
    TRANSPARENCY_REGION = 1,
    TRANSPARENCY_NATIVE = 2
  };

  // Reads the window's fade, transparency, click-through and position
  // settings under (skin name, name). The skin may be null; the context's
  // settings may not.
  CWindowBase(const wxString& name, CSkin* skin, const ViewContext& context);
  ~CWindowBase() override;

  // Creates the platform window.
  virtual void Create();
  virtual void RedrawWindow(bool allLayers, bool force) = 0;
  virtual void RedrawContents(bool allLayers) = 0;
  virtual void SetSize(const wxSize& size);

  // "" when the window has no skin.
  wxString GetSkinName() const;
  // What the window and its items show and whom they ask; fixed for the
  // window's life.
  const ViewContext& Context() const { return m_Context; }
  // The settings of this (skin, window) pair.
  const CWindowSettings& Settings() const { return *m_Settings; }
  // The loaded skin set this window belongs to, handed by the session when
  // it takes the window; null for a window made outside any (tests).
  CSkinSession* Session() const { return m_Session; }
  void JoinSession(CSkinSession& session) { m_Session = &session; }
  // The session's tooltip window, window manager, skin set (null while the
  // session is taken down) and script state; each null without a session.
  CWindowTooltip* TooltipWindow() const;
  CWindowManager* WindowManager() const;
  SkinData* LoadedSkins() const;
  lua_State* ScriptState() const;
  wxPoint GetPosition() const;
  // Moves the platform window; the recorded position is what the platform
  // reports when keepPlatformPosition is set, else the point.
  void Move(wxPoint point, bool keepPlatformPosition);
  // Centres on the screen; the toolkit's direction flags.
  void Centre(int direction);
  // Shows the menu at a window point through the control window.
  bool PopupMenu(wxMenu* menu, int x, int y);
  // Hands the image to the platform window in the window's transparency
  // mode; may replace it by its scaled copy.
  void SetTransparency(wxImage& image);
  // The same for an image that differs from the one handed before only
  // inside `changed` (unscaled pixels; empty: nothing changed): only that
  // part reaches the platform window, and the shape only when it changed.
  // Anything the last image cannot stand for (another size, mode or scale,
  // the "Copy" mode) goes whole.
  void UpdateTransparency(wxImage& image, const wxRect& changed);
  void ShowWindow(bool bringToFront);
  void HideWindow(bool immediately);
  // The cursor for the current mouse pass; ApplyCursor installs it.
  void SetCursor(const wxStockCursor& cursor);
  void ApplyCursor();
  void KeepAbove(CWindowBase* other);
  // Runs a copy of the action (null: nothing) after 500 ms unless stopped;
  // the item may replace or delete its own meanwhile.
  void StartMouseHoldTimer(Action* action);
  void StopMouseHoldTimer();

  void OnMouseEnter(wxMouseEvent& event);
  void OnMouseLeave(wxMouseEvent& event);
  void OnDelayedRedraw(wxCommandEvent& event);
  void OnFadeTimer(wxTimerEvent& event);
  void OnFadeStartTimer(wxTimerEvent& event);
  void OnClickThroughTimer(wxTimerEvent& event);
  void OnButtonHoldTimer(wxTimerEvent& event);

  // Fields; the container and the skin readers use them directly.
  wxString m_Name;           // the second half of the window key
  CSkin* m_Skin;             // not owned; may be null
  wxSize m_Size;             // on screen, after scaling
  wxPoint m_Position;        // top-left on screen
  int m_MaskThreshold = 64;  // alpha threshold of the "Region" mode
  wxSize m_ImageSize;        // composed image before "WindowScale"
  wxSize m_SkinSize;         // declared by the skin; -1 leaves a dimension to the items
  wxSize m_MinSize;          // -1 or 0: none
  wxSize m_MaxSize;          // -1: none
  wxSize m_ResizeStep;       // below 2: none
  wxSize m_ResizeSize;       // the size being dragged during a resize
  wxImage m_Background;      // desktop copy of the "Copy" mode
  int m_State = STATE_HIDDEN;
  wxCursor m_Cursor;
  bool m_ClickThrough = false;
  int m_ZPosition = POSITION_NORMAL;  // an ePosition
  int m_Alpha = 0;                    // whole-window alpha, 0 to 255
  int m_FadeTarget = 0;
  int m_FadeFrom = 0;
  int m_FadeDuration = 0;  // ms
  int m_AlphaNormal = 255;
  int m_AlphaMouseOver = 255;
  wxTimer m_ClickThroughTimer;
  wxTimer m_FadeTimer;
  wxTimer m_FadeStartTimer;
  wxTimer m_ButtonHoldTimer;
  wxLongLong_t m_FadeStartTime = 0;  // local ms when the running fade started
  std::unique_ptr<Action> m_HoldAction;  // the window's own copy
  CWindowImplOSX m_Impl;

 protected:
  ViewContext m_Context;
  CSkinSession* m_Session = nullptr;
  std::unique_ptr<CWindowSettings> m_Settings;

  // The window's "TransparencyType" setting.
  int TransparencyType() const;

 private:
  // "Window <name> shown (x, y, w, h)": what waits for a window in the log
  // reads this line.
  void LogShown() const;
  // Starts the fade toward `target` after the "FadeDelay".
  void StartHoverFade(int target);
  bool FadesNatively() const;
  // Region mode: sets the shape of pixels at or above the threshold,
  // unless the window, shown, already has that very shape.
  void ApplyShape(const wxImage& image, unsigned char threshold);
  // Takes the shape off, unless there is none.
  void RemoveShape();
  // TRANSPARENCY_NATIVE where the desktop gives it, else the mode asked for.
  int EffectiveTransparency() const;

  // The row runs of the shape last set while the window was shown; empty
  // when none was or another mode reset the shape.
  std::vector<wxRect> m_ShapeRuns;
  bool m_Shaped = false;  // a shape was set and not taken off since
  // What the platform window holds: the mode and size of the image last
  // handed whole; the mode is -1 before the first.
  int m_HandedMode = -1;
  wxSize m_HandedSize;

  wxDECLARE_EVENT_TABLE();
};
