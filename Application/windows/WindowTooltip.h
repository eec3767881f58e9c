// CWindowTooltip: the skin window named "Tooltip" that shows the texts of
// the tooltip area under the mouse (or the status item's tray client): an
// open timer arms it, its tooltip list lays the texts out, and it places
// itself beside the pointer above all other windows. Context menus and drags
// disable it by a nesting count. Created by a skin reader, owned by the
// loaded skin set. GUI thread only.
#pragma once

#include <memory>

#include <wx/datetime.h>
#include <wx/dynarray.h>
#include <wx/gdicmn.h>
#include <wx/string.h>
#include <wx/timer.h>

#include "util/IcalHandles.h"
#include "model/ModelTypes.h"
#include "windows/FittedText.h"
#include "windows/WindowContainer.h"

class CItemImage;
class CItemListTooltip;

class CWindowTooltip : public CWindowContainer
{
 public:
  enum
  {
    OPEN_TIMER_ID = 301,
    CHECK_TIMER_ID = 302
  };

  explicit CWindowTooltip(CSkin* skin);
  // Deletes the tray client.
  ~CWindowTooltip() override;

  // Scaled by the tooltip window's "WindowScale".
  void SetOffset(wxPoint offset);
  // Only the first call counts: the image becomes the window's first item
  // and lends the window its margins; a later image is dropped.
  void SetTooltipBackground(std::unique_ptr<CItemImage> image);
  // Only the first call counts. Not owned: the list is an item of the
  // window, or m_UnplacedList.
  void SetTooltipList(CItemListTooltip* list);
  // Stops the timers, hides at once, forgets the client, count minus 1.
  void DisableTooltip();
  // reset: the count becomes 0; otherwise plus 1.
  void EnableTooltip(bool reset);
  void StopTooltipTimer();
  // window is null for the status item.
  void MouseMove(CWindowContainer* window, wxMouseEvent& event);
  void ShowTooltip(wxPoint anchor);
  // A screen point; the check interval in milliseconds.
  void ShowTrayTooltip(wxPoint point, int milliseconds);
  // Replaces the tray client; null leaves none.
  void SetTrayTooltip(std::unique_ptr<TooltipClient> client);
  // A new tooltip, or null when the array is empty or no entry was kept.
  // window may be null (the tray client).
  std::unique_ptr<TooltipClient> CreateTooltip(CComponentArray& components, CWindowContainer* window, const wxRect& rect,
                               const wxDateTime& date);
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
  CItemListTooltip* m_TooltipList = nullptr;  // an item of the window, or m_UnplacedList
  // The tooltip list when the skin gave it no place among the items: not
  // drawn as an item, yet it lays the texts out.
  std::unique_ptr<CItem> m_UnplacedList;
  TooltipClient* m_CurrentClient = nullptr;   // not owned
  std::unique_ptr<TooltipClient> m_TrayClient;
};
