// CCalendarItemMaker: makes and fills calendar and schedule items for the skin reader
// (CSkinCalendarItems). The application installs one for the whole run.
#pragma once

#include "skin/SkinCalendarItems.h"

// Holds no data of its own, so one object can serve any number of items. The Create methods hand
// ownership to the caller; the rest borrow the item for the call.
class CCalendarItemMaker : public CSkinCalendarItems
{
 public:
  std::unique_ptr<CItem> CreateCalendar(CSkin* skin, CWindowContainer* window) override;
  std::unique_ptr<CItemImage> CreateEventBox(CSkin* skin, CWindowContainer* window) override;
  void SetWeekNumberEnds(CItem& calendar, bool ignoreFirstDay, bool ignoreLastDay) override;
  void SetEventText(CItem& calendar, const wxArrayInt& textMargins, const wxArrayInt& areaMargins,
                    int maxHeight) override;
  // Takes over the items in the list; the caller's pointers are not to be used afterwards.
  void SetItems(CItem& calendar, int part, std::vector<std::unique_ptr<CItem>> items) override;
  CAppearanceContainer& GetAppearances(CItem& calendar) override;
  // For an item of unknown kind, where GetAppearances needs a calendar.
  CAppearanceContainer* FindAppearances(CItem& item) override;
  // This and the next two return false for an item that is no calendar, so they may be tried on
  // any item.
  bool SetLayout(CItem& item, int layout) override;
  bool SetWeekdayAbbreviation(CItem& item, int abbreviation) override;
  bool SetShowMonth(CItem& item, const wxString& showMonth) override;
  std::unique_ptr<CItem> CreateSchedule(CSkin* skin, CWindowContainer* window) override;
  void SetScheduleItems(CItem& schedule, int part, std::vector<std::unique_ptr<CItem>> items) override;
  void SetScheduleTimeMargins(CItem& schedule, int top, int bottom) override;
  CAppearanceContainer& GetScheduleAppearances(CItem& schedule) override;
};
