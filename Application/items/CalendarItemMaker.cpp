#include "items/CalendarItemMaker.h"

#include "items/ItemCalendar.h"
#include "items/ItemScheduleEvent.h"

std::unique_ptr<CItem> CCalendarItemMaker::CreateCalendar(CSkin* skin, CWindowContainer* window)
{
  return std::make_unique<CItemCalendar>(skin, window);
}

std::unique_ptr<CItemImage> CCalendarItemMaker::CreateEventBox(CSkin* skin, CWindowContainer* window)
{
  return std::make_unique<CItemScheduleEvent>(skin, window);
}

void CCalendarItemMaker::SetWeekNumberEnds(CItem& calendar, bool ignoreFirstDay, bool ignoreLastDay)
{
  auto& item = static_cast<CItemCalendar&>(calendar);
  item.m_IgnoreFirstDay = ignoreFirstDay;
  item.m_IgnoreLastDay = ignoreLastDay;
}

void CCalendarItemMaker::SetEventText(CItem& calendar, const wxArrayInt& textMargins, const wxArrayInt& areaMargins,
                                      int maxHeight)
{
  auto& item = static_cast<CItemCalendar&>(calendar);
  item.m_EventTextMargins = textMargins;
  item.m_EventAreaMargins = areaMargins;
  item.m_EventMaxHeight = maxHeight;
}

void CCalendarItemMaker::SetItems(CItem& calendar, int part, std::vector<std::unique_ptr<CItem>> items)
{
  static_cast<CItemCalendar&>(calendar).SetItems(static_cast<eCalendarItems>(part), std::move(items));
}

CAppearanceContainer& CCalendarItemMaker::GetAppearances(CItem& calendar)
{
  return static_cast<CItemCalendar&>(calendar).m_Appearances;
}
