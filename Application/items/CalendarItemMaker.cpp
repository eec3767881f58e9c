/*
 * Builds calendar, schedule and event box items and sets their members, so that the caller handles
 * them only through base types. An item is made first, then passed back by reference to be filled.
 * Methods that can report a mismatch test the item's type at run time, while the others cast
 * unchecked and rely on the caller to pass the right kind. Nothing is kept here between calls:
 * what is set lives in the item.
 */
#include "items/CalendarItemMaker.h"

#include "items/ItemCalendar.h"
#include "items/ItemSchedule.h"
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
  // The cast is unchecked: the item must be a CItemCalendar, such as CreateCalendar returns.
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
  // The part number must be a value of eCalendarItems. The items move into the calendar, replacing
  // those the part had, but an empty list leaves the part unchanged.
  static_cast<CItemCalendar&>(calendar).SetItems(static_cast<eCalendarItems>(part), std::move(items));
}

CAppearanceContainer& CCalendarItemMaker::GetAppearances(CItem& calendar)
{
  return static_cast<CItemCalendar&>(calendar).m_Appearances;
}

CAppearanceContainer* CCalendarItemMaker::FindAppearances(CItem& item)
{
  auto* calendar = dynamic_cast<CItemCalendar*>(&item);
  // Null tells the caller that the item is no calendar; otherwise the pointer lasts only as long
  // as the item.
  return calendar ? &calendar->m_Appearances : nullptr;
}

bool CCalendarItemMaker::SetLayout(CItem& item, int layout)
{
  auto* calendar = dynamic_cast<CItemCalendar*>(&item);
  if (calendar)
    calendar->m_Layout = layout;
  // The pointer turns into the result: true for a calendar, false for another item, which is left
  // untouched.
  return calendar;
}

bool CCalendarItemMaker::SetWeekdayAbbreviation(CItem& item, int abbreviation)
{
  auto* calendar = dynamic_cast<CItemCalendar*>(&item);
  if (!calendar)
    return false;
  // The two lowest bits are separate switches: 0 clears both, 1 sets only the short names, 2 only
  // the first letter, 3 both.
  calendar->m_ShortWeekdays = (abbreviation & 1) != 0;
  calendar->m_FirstLetterOnly = (abbreviation & 2) != 0;
  return true;
}

bool CCalendarItemMaker::SetShowMonth(CItem& item, const wxString& showMonth)
{
  auto* calendar = dynamic_cast<CItemCalendar*>(&item);
  // Only the text is stored. CItemCalendar::Create parses it into the month offset, so it has to
  // be set before that call to count there.
  if (calendar)
    calendar->m_ShowMonth = showMonth;
  return calendar;
}

std::unique_ptr<CItem> CCalendarItemMaker::CreateSchedule(CSkin* skin, CWindowContainer* window)
{
  return std::make_unique<CItemSchedule>(skin, window);
}

void CCalendarItemMaker::SetScheduleItems(CItem& schedule, int part, std::vector<std::unique_ptr<CItem>> items)
{
  // Here the part number counts in eSchedule, not in the calendar's eCalendarItems.
  static_cast<CItemSchedule&>(schedule).SetItems(static_cast<eSchedule>(part), std::move(items));
}

void CCalendarItemMaker::SetScheduleTimeMargins(CItem& schedule, int top, int bottom)
{
  auto& item = static_cast<CItemSchedule&>(schedule);
  item.m_TimeTopMargin = top;
  item.m_TimeBottomMargin = bottom;
}

CAppearanceContainer& CCalendarItemMaker::GetScheduleAppearances(CItem& schedule)
{
  return static_cast<CItemSchedule&>(schedule).m_Appearances;
}
