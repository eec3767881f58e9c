// CSkinCalendarItems: the calendar and schedule items as the XML skin
// reader needs them.
// The calendar lives a layer above the skin readers, so that layer
// implements this and installs it for the whole run (the application at
// start-up); the reader makes no calendar while none is installed. GUI
// thread only.
#pragma once

#include <memory>
#include <vector>

#include <wx/dynarray.h>
#include <wx/string.h>

class CAppearanceContainer;
class CItem;
class CItemImage;
class CSkin;
class CWindowContainer;

class CSkinCalendarItems
{
 public:
  virtual ~CSkinCalendarItems() = default;

  // A new calendar; its own keys go through CItem::Set. The other
  // operations take only calendars made here.
  virtual std::unique_ptr<CItem> CreateCalendar(CSkin* skin, CWindowContainer* window) = 0;
  // A new, empty event box template.
  virtual std::unique_ptr<CItemImage> CreateEventBox(CSkin* skin, CWindowContainer* window) = 0;
  // The week-number settings that have no key of their own.
  virtual void SetWeekNumberEnds(CItem& calendar, bool ignoreFirstDay, bool ignoreLastDay) = 0;
  // The event box settings of the "eventtext" node (four margins each).
  virtual void SetEventText(CItem& calendar, const wxArrayInt& textMargins, const wxArrayInt& areaMargins,
                            int maxHeight) = 0;
  // The part's items; an empty list is ignored.
  virtual void SetItems(CItem& calendar, int part, std::vector<std::unique_ptr<CItem>> items) = 0;
  // The calendar's own appearances by part.
  virtual CAppearanceContainer& GetAppearances(CItem& calendar) = 0;
  // For items that may not be calendars (copies of an older skin's
  // templates): null, or false, when the item is no calendar.
  // layout: CItemCalendar::eLayout; abbreviation: bit 1 short weekday
  // names, bit 2 their first letter only.
  virtual CAppearanceContainer* FindAppearances(CItem& item) = 0;
  virtual bool SetLayout(CItem& item, int layout) = 0;
  virtual bool SetWeekdayAbbreviation(CItem& item, int abbreviation) = 0;
  virtual bool SetShowMonth(CItem& item, const wxString& showMonth) = 0;

  // The schedule as the reader fills it: its keys go through CItem::Set;
  // the time area margins have no key of their own.
  virtual std::unique_ptr<CItem> CreateSchedule(CSkin* skin, CWindowContainer* window) = 0;
  virtual void SetScheduleItems(CItem& schedule, int part, std::vector<std::unique_ptr<CItem>> items) = 0;
  virtual void SetScheduleTimeMargins(CItem& schedule, int top, int bottom) = 0;
  virtual CAppearanceContainer& GetScheduleAppearances(CItem& schedule) = 0;

  // Returns the one installed before; null uninstalls.
  static CSkinCalendarItems* Install(CSkinCalendarItems* calendars);
  // Null while none is installed.
  static CSkinCalendarItems* Get();
};
