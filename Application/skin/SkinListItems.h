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
    LIST_EVENT,    // a CItemListEvent
    LIST_GENERAL,  // a CItemListGeneral, rows filled by scripts
    LIST_CALENDAR  // a CItemListCalendar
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
  // The text of the row shown when the list has nothing to list.
  virtual void SetEmptyText(CItem& list, const wxString& text) = 0;
  // An event list: only today, without headers.
  virtual void SetTodayOnly(CItem& list) = 0;
  // A task list: hides upcoming, cancelled and completed tasks for its
  // window where no value is stored yet.
  virtual void ShowTodoTodayOnly(CItem& list) = 0;
  // A script-filled list: rows over several lines.
  virtual void SetMultiline(CItem& list, bool multiline) = 0;
  // A task list: pixels per sub-task level.
  virtual void SetSubtaskIndent(CItem& list, int indent) = 0;
  // A script-filled or task list takes the image (replacing an earlier
  // one); any other list drops it.
  virtual void SetProgressImage(CItem& list, std::unique_ptr<CItemImage> image) = 0;

  // Returns the one installed before; null uninstalls.
  static CSkinListItems* Install(CSkinListItems* lists);
  // Null while none is installed.
  static CSkinListItems* Get();
};
