#include "lists/ListItemMaker.h"

#include "items/ItemCalendar.h"
#include "lists/ItemListAlarm.h"
#include "lists/ItemListEvent.h"
#include "lists/ItemListTodo.h"
#include "lists/ItemListTooltip.h"
#include "windows/WindowTooltip.h"

namespace
{
// Every list handed back here was made by CreateList.
CItemList& AsList(CItem& item)
{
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
  window.SetTooltipList(static_cast<CItemListTooltip*>(&list));
}

std::unique_ptr<CItem> CListItemMaker::CreateCalendar(CSkin* skin, CWindowContainer* window)
{
  return std::make_unique<CItemCalendar>(skin, window);
}

CAppearanceContainer* CListItemMaker::GetCalendarAppearances(CItem& item)
{
  auto* calendar = dynamic_cast<CItemCalendar*>(&item);
  return calendar ? &calendar->m_Appearances : nullptr;
}

bool CListItemMaker::SetCalendarLayout(CItem& item, int layout)
{
  auto* calendar = dynamic_cast<CItemCalendar*>(&item);
  if (calendar)
    calendar->m_Layout = layout;
  return calendar;
}

bool CListItemMaker::SetCalendarWeekdayAbbreviation(CItem& item, int abbreviation)
{
  auto* calendar = dynamic_cast<CItemCalendar*>(&item);
  if (!calendar)
    return false;
  calendar->m_ShortWeekdays = (abbreviation & 1) != 0;
  calendar->m_FirstLetterOnly = (abbreviation & 2) != 0;
  return true;
}

bool CListItemMaker::SetCalendarShowMonth(CItem& item, const wxString& showMonth)
{
  auto* calendar = dynamic_cast<CItemCalendar*>(&item);
  if (calendar)
    calendar->m_ShowMonth = showMonth;
  return calendar;
}
