// CSkinListItems: the list items (and the calendar item) as the skin
// readers need them. They live a layer above the skin readers, so that layer
// implements this and installs it for the whole run (the application at
// start-up); a reader makes no such item while none is installed. GUI
// thread only.
#pragma once

#include <memory>

#include <wx/dynarray.h>
#include <wx/string.h>

class CAppearanceContainer;
class CItem;
class CItemGroupItem;
class CItemImage;
class CSkin;
class CWindowContainer;
class CWindowTooltip;

class CSkinListItems
{
 public:
  enum eKind
  {
    LIST_TOOLTIP,  // a CItemListTooltip
    LIST_ALARM,    // a CItemListAlarm
    LIST_TODO,     // a CItemListTodo
    LIST_EVENT     // a CItemListEvent
  };

  virtual ~CSkinListItems() = default;

  // A new empty list of the kind for the skin and the window. The other
  // operations take only lists made here.
  virtual std::unique_ptr<CItem> CreateList(eKind kind, CSkin* skin, CWindowContainer* window) = 0;
  // The widest the list lays its rows out, in pixels; -1 for no limit.
  virtual void SetMaxWidth(CItem& list, int width) = 0;
  // The list takes the row template; a slot the list lacks drops it.
  virtual void SetGroupItem(CItem& list, unsigned long slot, std::unique_ptr<CItemGroupItem> row) = 0;
  // Only the first image is kept; a padding of four numbers always counts.
  virtual void SetSeparator(CItem& list, std::unique_ptr<CItemImage> image, const wxArrayInt& padding) = 0;
  // The list's own appearances by row slot.
  virtual CAppearanceContainer& GetAppearances(CItem& list) = 0;
  // Hands a tooltip list to its window (CWindowTooltip::SetTooltipList).
  virtual void SetTooltipList(CWindowTooltip& window, CItem& list) = 0;

  // Returns the one installed before; null uninstalls.
  static CSkinListItems* Install(CSkinListItems* lists);
  // Null while none is installed.
  static CSkinListItems* Get();
};
