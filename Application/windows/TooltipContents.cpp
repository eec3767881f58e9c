/*
 * Turns one calendar item into the strings a tooltip shows, reading the record's libical component
 * afresh on each call and keeping nothing between calls. BuildHeader makes a single line and takes
 * a timed event's times from EventTime, which settles which occurrence is meant. BuildText starts
 * from the description and appends lines through AddLine, leaving a task's details to AddTaskLines
 * and adding an event's own. The helpers that word categories, recurrence and status return an
 * empty string when there is nothing to say, and their callers then leave the line out.
 */
#include "windows/TooltipContents.h"

#include <libical/ical.h>
#include <wx/intl.h>

#include "config/Config.h"
#include "handlers/CalendarHandler.h"
#include "model/CalendarComponent.h"
#include "model/CalendarManager.h"
#include "model/TimeConverter.h"
#include "util/Clock.h"
#include "util/Util.h"

namespace
{
// Task lines, bits of "TooltipTodoItems".
enum
{
  // The values are tested against the setting's integer, so renumbering one changes what an
  // existing setting shows: 5 asks for the start and the priority.
  TODO_START = 0x1,
  TODO_DUE = 0x2,
  TODO_PRIORITY = 0x4,
  TODO_STATUS = 0x8,
  TODO_CATEGORIES = 0x10,
  TODO_RECURRENCE = 0x20
};
// Event lines, bits of "TooltipEventItems".
enum
{
  EVENT_CATEGORIES = 0x1,
  EVENT_RECURRENCE = 0x2
};

wxString FormatTime(const CConfig& config, const wxDateTime& time)
{
  return CUtil::FormatTime(time, config.m_TimeFormat.m_Value);
}

wxString FormatDate(const CConfig& config, const wxDateTime& time)
{
  return CUtil::FormatDate(time, config.m_DateFormat.m_Value);
}

// A new line with its translated label, after a line break when there is
// text before it.
void AddLine(wxString& text, const wchar_t* label, const wxString& value)
{
  // The break goes before the line, so an empty description leaves no blank first line and the
  // text never ends in a break.
  if (!text.empty())
    text += L"\n";
  // A null label is for values that already carry their own, such as the result of CategoriesText.
  if (label)
    text += wxGetTranslation(label) + L": ";
  text += value;
}

wxString DateAndTime(const CConfig& config, const wxDateTime& time, bool allDay)
{
  return allDay ? FormatDate(config, time) : FormatDate(config, time) + L" " + FormatTime(config, time);
}

// Needs a valid start, which BuildHeader checks. Gives a lone time, a time range within one day,
// or a range with dates on both sides when the event spans days.
wxString EventTime(const CConfig& config, CalendarComponent* record, wxDateTime start, wxDateTime end, const wxDateTime& date,
                   CCalendarManager* calendars, const ComponentOccurrence* instance)
{
  if (instance && instance->m_Start.IsValid())
  {
    start = instance->m_Start;
    end = start + wxTimeSpan::Milliseconds(instance->m_DurationMs);
    calendars = nullptr;  // the instance's own dates need no search
  }
  wxString time = FormatTime(config, start);
  // An event without an end or with zero length shows its start only.
  if (!end.IsValid() || end == start)
    return time;
  time += L" - " + FormatTime(config, end);
  if (CCalendarManager::DifferenceInDays(start, end) <= 0)
    return time;
  icalrecurrencetype rule;
  // Without an instance, the record holds only the dates of the series itself, so the occurrence
  // is searched from the rule. With no store, no valid date or no rule, the record's own dates
  // stand.
  if (calendars && date.IsValid() && CCalendarManager::ReadRule(record->m_Component.get(), rule))
  {
    // The dates shown are those of the occurrence the tooltip is about.
    const wxDateTime nearest = calendars->CalculateNearestDate(record->m_Component.get(), rule, start, date);
    if (nearest.IsValid())
    {
      // The end must move first, since it needs the old start for the length. From 1 May 22:00 - 2
      // May 02:00 with the nearest at 8 May 22:00, it becomes 9 May 02:00; in the other order it
      // would stay at 2 May.
      end = nearest + (end - start);
      start = nearest;
    }
  }
  return FormatDate(config, start) + L" " + FormatTime(config, start) + L" - " + FormatDate(config, end) + L" " + FormatTime(config, end);
}

// The caller has checked the record and its component. Without a calendar store the start, due and
// status lines are left out, while the rest is read from the component alone.
void AddTaskLines(const CConfig& config, wxString& text, CalendarComponent* record, CCalendarManager* calendars)
{
  icalcomponent* component = record->m_Component.get();
  const int items = config.m_TooltipTodoItems.m_Value;
  icaltimezone* zone = CTimeConverter::FindTimeZone(record);
  bool allDay = false;
  // Called for allDay alone, the returned time being dropped; the flag decides whether both the
  // start and the due line show a time of day.
  CTimeConverter::GetStartTime(component, zone, allDay);

  if ((items & TODO_START) && calendars)
  {
    // Counted from the current time, not from the day the tooltip is about.
    const wxDateTime start = calendars->CalculateTaskStartTime(record, CClock::Now());
    if (start.IsValid())
      AddLine(text, L"Start", DateAndTime(config, start, allDay));
  }
  if ((items & TODO_DUE) && calendars)
  {
    const wxDateTime due = calendars->CalculateDueTime(component, zone);
    if (due.IsValid())
      AddLine(text, L"Due", DateAndTime(config, due, allDay));
  }
  int priority = 0;
  if ((items & TODO_PRIORITY) && CUtil::GetProperty(component, ICAL_PRIORITY_PROPERTY, priority))
    AddLine(text, L"Priority", CTooltipContents::PriorityText(priority));
  if ((items & TODO_STATUS) && calendars)
  {
    const int status = calendars->GetComponentStatus(record);
    const wxString word = CTooltipContents::StatusText(status);
    if (!word.empty())
      AddLine(text, L"Status", word);
    int percent = 0;
    wxDateTime completed;
    // The suffix goes straight onto the end of the text, as in "Status: In Progress (40 %)". That
    // relies on the status line having just been added, which holds because StatusText has a word
    // for both statuses tested here.
    if (status == ICAL_STATUS_INPROCESS && CUtil::GetProperty(component, ICAL_PERCENTCOMPLETE_PROPERTY, percent))
      text += wxString::Format(L" (%i %%)", percent);
    else if (status == ICAL_STATUS_COMPLETED &&
             CTimeConverter::GetProperty(component, ICAL_COMPLETED_PROPERTY, completed, zone) && completed.IsValid())
      text += L" (" + FormatDate(config, completed) + L")";
  }
  if (items & TODO_CATEGORIES)
  {
    const wxString line = CTooltipContents::CategoriesText(component);
    if (!line.empty())
      AddLine(text, nullptr, line);
  }
  if (items & TODO_RECURRENCE)
  {
    const wxString line = CTooltipContents::RecurrenceText(component);
    if (!line.empty())
      AddLine(text, nullptr, line);
  }
}
}  // namespace

wxString CTooltipContents::BuildHeader(CalendarComponent* record, const wxDateTime& date, CCalendarManager* calendars,
                                       const CConfig& config, const ComponentOccurrence* instance)
{
  if (!record || !record->m_Component)
    return wxGetTranslation(L"*Empty*");
  icalcomponent* component = record->m_Component.get();
  const bool event = icalcomponent_isa(component) == ICAL_VEVENT_COMPONENT;
  wxDateTime start, end;
  bool allDay = false;
  CTimeConverter::GetStartAndEndTimes(record, start, end, allDay, false);

  wxString header;
  if (event && !allDay && start.IsValid())
    header = EventTime(config, record, start, end, date, calendars, instance) + L" ";
  wxString summary;
  CUtil::GetProperty(component, ICAL_SUMMARY_PROPERTY, summary);
  header += summary;
  if (!summary.empty() && config.m_AddYears.Get(wxString(), wxString()))
    header += record->GetYearsFromStart(date, &config);
  // Runs before the location and calendar names are added, so keywords in those stay as written.
  CUtil::ReplaceKeywords(header, date);

  const bool showLocation = event ? config.m_EventListShowLocation.Get(wxString(), wxString())
                                  : config.m_TodoListShowLocation.Get(wxString(), wxString());
  const bool showCalendar = event ? config.m_EventListShowCalendar.Get(wxString(), wxString())
                                  : config.m_TodoListShowCalendar.Get(wxString(), wxString());
  wxString location;
  if (showLocation && CUtil::GetProperty(component, ICAL_LOCATION_PROPERTY, location) && !location.empty())
    header += L" (" + location + L")";
  if (showCalendar)
  {
    wxString names;
    for (const CCalendarHandler* handler : record->m_Handlers)
    {
      if (!handler)
        continue;
      // Tests the text rather than the position, so a skipped null handler leaves no stray comma.
      if (!names.empty())
        names += L", ";
      names += handler->m_CalendarId;
    }
    header += L" [" + names + L"]";
  }
  // Reached, for example, by a task without a summary when location and calendars are switched
  // off.
  if (header.empty())
    header = wxGetTranslation(L"*Empty*");
  return header;
}

wxString CTooltipContents::BuildText(CalendarComponent* record, const wxDateTime& date, const wxString& skinName,
                                     CCalendarManager* calendars, const CConfig& config)
{
  // The setting switches off the whole body, the address and task lines included, not just the
  // description.
  if (!record || !record->m_Component || !config.m_TooltipShowDescription.Get(skinName, CTooltipContents::c_WindowName))
    return wxString();
  icalcomponent* component = record->m_Component.get();
  wxString text;
  CUtil::GetProperty(component, ICAL_DESCRIPTION_PROPERTY, text);
  // Leaves "\n" as the only line break, the one AddLine uses too.
  text.Replace(L"\r", wxString());
  CUtil::ReplaceKeywords(text, date);

  wxString url;
  if (CUtil::GetProperty(component, ICAL_URL_PROPERTY, url) && !url.empty())
  {
    // An address holding "][" would break the link markup: "a][b" would become "[[a][b][a][b]]",
    // whose target ends at "a". It is shown as plain text instead.
    const bool plain = config.m_DisableTextFormatting.Get(skinName, CTooltipContents::c_WindowName) || url.Contains(L"][");
    AddLine(text, L"URL", plain ? url : L"[[" + url + L"][" + url + L"]]");
  }

  const icalcomponent_kind kind = icalcomponent_isa(component);
  if (kind == ICAL_VTODO_COMPONENT)
  {
    AddTaskLines(config, text, record, calendars);
  }
  else if (kind == ICAL_VEVENT_COMPONENT)
  {
    const int items = config.m_TooltipEventItems.m_Value;
    const wxString categories = (items & EVENT_CATEGORIES) ? CategoriesText(component) : wxString();
    if (!categories.empty())
      AddLine(text, nullptr, categories);
    const wxString recurrence = (items & EVENT_RECURRENCE) ? RecurrenceText(component) : wxString();
    if (!recurrence.empty())
      AddLine(text, nullptr, recurrence);
  }
  return text;
}

wxString CTooltipContents::CategoriesText(icalcomponent* component)
{
  wxArrayString names;
  CUtil::GetAllProperties(component, ICAL_CATEGORIES_PROPERTY, names);
  wxString list;
  for (const wxString& name : names)
  {
    if (name.empty())
      continue;
    if (!list.empty())
      list += L", ";
    // Names are translated one by one, as a joined list would match no catalogue entry; a name
    // without a translation comes back unchanged.
    list += wxGetTranslation(name);
  }
  return list.empty() ? list : wxGetTranslation(L"Category") + L": " + list;
}

wxString CTooltipContents::RecurrenceText(icalcomponent* component)
{
  icalrecurrencetype rule;
  if (!component || !CCalendarManager::ReadRule(component, rule))
    return wxString();
  const wchar_t* word = nullptr;
  // Only the frequency counts, not the interval: a rule for every second week still reads
  // "Weekly". Hourly and finer rules give no line.
  switch (rule.freq)
  {
    case ICAL_DAILY_RECURRENCE: word = L"Daily"; break;
    case ICAL_WEEKLY_RECURRENCE: word = L"Weekly"; break;
    case ICAL_MONTHLY_RECURRENCE: word = L"Monthly"; break;
    case ICAL_YEARLY_RECURRENCE: word = L"Yearly"; break;
    default: return wxString();
  }
  return wxGetTranslation(L"Recurrence") + L": " + wxGetTranslation(word);
}

wxString CTooltipContents::PriorityText(int priority)
{
  // Must come first, or 0 would pass the next test and read as "High"; in iCalendar a lower number
  // is more urgent.
  if (priority <= 0)
    return wxGetTranslation(L"None");
  if (priority < 5)
    return wxGetTranslation(L"High");
  if (priority == 5)
    return wxGetTranslation(L"Medium");
  return wxGetTranslation(L"Low");
}

wxString CTooltipContents::StatusText(int status)
{
  // Any other value gives an empty string, on which AddTaskLines skips the status line.
  switch (status)
  {
    case ICAL_STATUS_NEEDSACTION: return wxGetTranslation(L"Needs Action");
    case ICAL_STATUS_INPROCESS: return wxGetTranslation(L"In Progress");
    case ICAL_STATUS_COMPLETED: return wxGetTranslation(L"Completed");
    case ICAL_STATUS_CANCELLED: return wxGetTranslation(L"Cancelled");
    default: return wxString();
  }
}
