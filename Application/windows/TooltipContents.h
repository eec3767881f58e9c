// CTooltipContents: the texts of an event's or a task's tooltip entry: the
// header (time, summary, years, location, calendars) and the body
// (description, address, task details, category and recurrence lines), as
// the user's tooltip and list settings ask. Static and window-free, so the
// tooltip window, the status item and tests share one rule. GUI thread.
#pragma once

#include <wx/datetime.h>
#include <wx/string.h>

#include "util/IcalHandles.h"

class CalendarComponent;
class CCalendarManager;
class CConfig;
struct ComponentOccurrence;

class CTooltipContents
{
public:
  CTooltipContents() = delete;

  // The tooltip window's name in the per-window settings.
  static constexpr const wchar_t* c_WindowName = L"Tooltip";

  // `date` is the day the tooltip is about; `calendars` may be null (no
  // recurrence is followed then). `instance`, when the day query gave one,
  // is the occurrence the line is about: an item under way twice that day
  // gets a line per instance, each with its own times. The translated
  // "*Empty*" when nothing else is there.
  static wxString BuildHeader(CalendarComponent* record, const wxDateTime& date, CCalendarManager* calendars,
                              const CConfig& config, const ComponentOccurrence* instance = nullptr);
  // The body for the settings of the skin's tooltip window; "" when the
  // skin's tooltip shows no descriptions.
  static wxString BuildText(CalendarComponent* record, const wxDateTime& date, const wxString& skinName,
                            CCalendarManager* calendars, const CConfig& config);
  // "Category: a, b" (translated), or "".
  static wxString CategoriesText(icalcomponent* component);
  // "Recurrence: Weekly" (translated) for daily to yearly rules, else "".
  static wxString RecurrenceText(icalcomponent* component);
  // The translated priority word: 0 "None", 1-4 "High", 5 "Medium", above
  // 5 "Low".
  static wxString PriorityText(int priority);
  // The translated word of an icalproperty_status value, or "".
  static wxString StatusText(int status);
};
