/*
 * Gives the skin readers a way to create and set up lists while they handle them only as CItem.
 * CreateList picks the class, and the setters cast the item back to reach members of the list.
 * Settings common to all lists use an unchecked cast, so they need an item that CreateList made.
 * Settings for one kind use a checked cast and do nothing on a list of another kind.
 */
#include "lists/ListItemMaker.h"

#include "lists/ItemListAlarm.h"
#include "lists/ItemListCalendar.h"
#include "lists/ItemListEvent.h"
#include "lists/ItemListGeneral.h"
#include "lists/ItemListTodo.h"
#include "lists/ItemListTooltip.h"
#include "windows/WindowTooltip.h"

namespace
{
// Every list handed back here was made by CreateList.
CItemList& AsList(CItem& item)
{
  // No check at run time: an item that is not a CItemList would be undefined behaviour here.
  return static_cast<CItemList&>(item);
}
}  // namespace

std::unique_ptr<CItem> CListItemMaker::CreateList(eKind kind, CSkin* skin, CWindowContainer* window)
{
  switch (kind)
  {
    case LIST_ALARM:
      return std::make_unique<CItemListAlarm>(skin, window);
    case LIST_TODO:
      return std::make_unique<CItemListTodo>(skin, window);
    case LIST_EVENT:
      return std::make_unique<CItemListEvent>(skin, window);
    case LIST_GENERAL:
      return std::make_unique<CItemListGeneral>(skin, window);
    case LIST_CALENDAR:
      return std::make_unique<CItemListCalendar>(skin, window);
    // Leaves the switch for the return below, which also gives every path out of the function a
    // list.
    case LIST_TOOLTIP:
      break;
  }
  return std::make_unique<CItemListTooltip>(skin, window);
}

void CListItemMaker::SetMaxWidth(CItem& list, int width)
{
  AsList(list).m_MaxWidth = width;
}

void CListItemMaker::SetGroupItem(CItem& list, unsigned long slot, std::unique_ptr<CItemGroupItem> row)
{
  AsList(list).SetGroupItem(slot, std::move(row));
}

void CListItemMaker::SetSeparator(CItem& list, std::unique_ptr<CItemImage> image, const wxArrayInt& padding)
{
  AsList(list).SetSeparator(std::move(image), padding);
}

CAppearanceContainer& CListItemMaker::GetAppearances(CItem& list)
{
  return AsList(list).m_Appearances;
}

void CListItemMaker::SetTooltipList(CWindowTooltip& window, CItem& list)
{
  // Unchecked as well: the list must have been created as LIST_TOOLTIP.
  window.SetTooltipList(static_cast<CItemListTooltip*>(&list));
}

void CListItemMaker::SetEmptyText(CItem& list, const wxString& text)
{
  AsList(list).m_EmptyText = text;
}

void CListItemMaker::SetTodayOnly(CItem& list)
{
  if (auto* events = dynamic_cast<CItemListEvent*>(&list))
    events->m_TodayOnly = true;
}

void CListItemMaker::ShowTodoTodayOnly(CItem& list)
{
  if (auto* tasks = dynamic_cast<CItemListTodo*>(&list))
    tasks->ShowTodayOnly();
}

void CListItemMaker::SetMultiline(CItem& list, bool multiline)
{
  if (auto* general = dynamic_cast<CItemListGeneral*>(&list))
    general->m_Multiline = multiline;
}

void CListItemMaker::SetSubtaskIndent(CItem& list, int indent)
{
  // The cast only tests the kind; the indent itself is a field reached through the list base.
  if (dynamic_cast<CItemListTodo*>(&list))
    AsList(list).m_Indent = indent;
}

void CListItemMaker::SetProgressImage(CItem& list, std::unique_ptr<CItemImage> image)
{
  // The image is moved only in the branch that matches. For another kind of list it is destroyed
  // with the parameter.
  if (auto* tasks = dynamic_cast<CItemListTodo*>(&list))
    tasks->SetProgressImage(std::move(image));
  else if (auto* general = dynamic_cast<CItemListGeneral*>(&list))
    general->SetProgressImage(std::move(image));
}
