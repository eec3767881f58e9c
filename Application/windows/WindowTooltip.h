// CWindowTooltip: the skin window named "Tooltip" that shows the texts of
// the tooltip area under the mouse (or the status item's tray client): an
// open timer arms it, its tooltip list lays the texts out, and it places
// itself beside the pointer above all other windows. Context menus and drags
// disable it by a nesting count. Created by a skin reader, owned by the
// loaded skin set. GUI thread only.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <wx/datetime.h>
#include <wx/dynarray.h>
#include <wx/gdicmn.h>
#include <wx/string.h>
#include <wx/timer.h>

#include "util/IcalHandles.h"
#include "model/ModelTypes.h"
#include "skin/FittedText.h"
#include "windows/WindowContainer.h"

class CItem;
struct ComponentOccurrence;
class CItemImage;

class CWindowTooltip : public CWindowContainer
{
 public:
  enum
  {
    OPEN_TIMER_ID = 301,
    CHECK_TIMER_ID = 302
  };

  CWindowTooltip(CSkin* skin, const ViewContext& context);
  // Deletes the tray client.
  ~CWindowTooltip() override;

  // Scaled by the tooltip window's "WindowScale".
  void SetOffset(wxPoint offset);
  // Only the first call counts: the image becomes the window's first item
  // and lends the window its margins; a later image is dropped.
  void SetTooltipBackground(std::unique_ptr<CItemImage> image);
  // Only the first call counts. Not owned: the list (a CItemListTooltip)
  // is an item of the window, or m_UnplacedList.
  void SetTooltipList(CItem* list);
  // Stops the timers, hides at once, forgets the client, count minus 1.
  void DisableTooltip();
  // reset: the count becomes 0; otherwise plus 1.
  void EnableTooltip(bool reset);
  void StopTooltipTimer();
  // window is null for the status item.
  void MouseMove(CWindowContainer* window, wxMouseEvent& event);
  // The pointer has left `window` for somewhere else: a tooltip of that
  // window, armed or shown, closes; another window's is left alone, since
  // the pointer is over that one.
  void PointerLeft(CWindowContainer* window);
  void ShowTooltip(wxPoint anchor);
  // A screen point; the check interval in milliseconds.
  void ShowTrayTooltip(wxPoint point, int milliseconds);
  // Replaces the tray client; null leaves none. A tray tooltip on show
  // closes first.
  void SetTrayTooltip(std::unique_ptr<TooltipClient> client);
  // Replaces the tray client with one made by `maker` when the tray
  // tooltip is first asked to show: a redraw of all windows sets it, and
  // today's texts of a large calendar cost more than the rest of a timed
  // redraw, for a tooltip that is seldom shown before the next one.
  void SetTrayTooltipMaker(std::function<std::unique_ptr<TooltipClient>()> maker);
  // A new tooltip, or null when the array is empty or no entry was kept.
  // window may be null (the tray client). `instances`, when given, stands
  // beside `components` as the day query filled it: one line per instance.
  std::unique_ptr<TooltipClient> CreateTooltip(CComponentArray& components, CWindowContainer* window,
                                               const wxRect& rect, const wxDateTime& date,
                                               const std::vector<ComponentOccurrence>* instances = nullptr);
  // Where a tooltip of `size` goes for the anchor `point` (screen) on the
  // display `display` (null: none holds the point), moved by `offset`.
  // Returns the placement: 1 right above, 2 left above, 3 right below,
  // 4 left below.
  static int ChoosePlacement(const wxPoint& point, const wxSize& size, const wxRect* display, const wxPoint& offset,
                             wxPoint& position);
  // The category line, or "".
  static wxString AddCategoriesText(icalcomponent* component);
  // The recurrence line, or "".
  static wxString AddRecurrencyText(icalcomponent* component);

  void OnLeftDown(wxMouseEvent& event);
  void OnLeftUp(wxMouseEvent& event);
  void ForwardMouseEvent(wxMouseEvent& event);
  void OnMouseMove(wxMouseEvent& event);
  void OnMouseLeave(wxMouseEvent& event);
  void OnTimer(wxTimerEvent& event);
  void OnContextMenu(wxContextMenuEvent& event);
  void OnMove(wxMoveEvent& event);

  wxTimer m_OpenTimer;
  wxTimer m_CheckTimer;
  wxPoint m_Anchor;
  int m_CheckInterval = 1;   // ms
  int m_DisableCount = 0;    // below 0: disabled
  wxArrayInt m_TextMargins;  // left, top, right, bottom
  wxArrayInt m_BackgroundMargins;
  wxPoint m_Offset;
  CItemImage* m_Background = nullptr;         // an item of the window
  CItem* m_TooltipList = nullptr;  // a CItemListTooltip: an item of the window, or m_UnplacedList
  // The tooltip list when the skin gave it no place among the items: not
  // drawn as an item, yet it lays the texts out.
  std::unique_ptr<CItem> m_UnplacedList;
  TooltipClient* m_CurrentClient = nullptr;   // not owned
  std::unique_ptr<TooltipClient> m_TrayClient;
  std::function<std::unique_ptr<TooltipClient>()> m_TrayMaker;  // until the tray client is made

 private:
  // The tray client, made now if a maker waits for it; null when none.
  TooltipClient* TrayClient();
  // Stops both timers, hides (at once or with the fade) and forgets the
  // client.
  void Close(bool immediately);
  // Shift, Control or Alt held, or the left button down.
  static bool MouseBusy(bool modifiers);
  int ShowDelay() const;
  // The event moved into the owner window's coordinates.
  wxMouseEvent ToOwner(const wxMouseEvent& event) const;
};
