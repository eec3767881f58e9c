#include "lists/ItemListEvent.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <limits>
#include <map>
#include <unordered_map>
#include <vector>

#include <libical/ical.h>
#include <wx/translation.h>

#include "config/Config.h"
#include "config/ConfigBase.h"
#include "handlers/CalendarHandler.h"
#include "model/AlarmManager.h"
#include "model/CalendarComponent.h"
#include "model/CalendarManager.h"
#include "model/ComponentFilter.h"
#include "skin/Skin.h"
#include "util/Clock.h"
#include "util/Log.h"
#include "util/Util.h"
#include "windows/ContextMenu.h"
#include "windows/MenuContext.h"
#include "windows/WindowContainer.h"
#include "windows/WindowHost.h"
#include "util/CalendarDay.h"

namespace
{
using calendar_day::MidnightOf;
using calendar_day::SameDay;
// What SortSortableEventItem says, with the records' list days given as
// day numbers (CDayNumbers): whole days compare as their midnights do.
int CompareRecords(const SortableEventItem& p, int pDay, const SortableEventItem& q, int qDay)
{
  if (!p.m_ListDay.IsValid())
    return q.m_ListDay.IsValid() ? 1 : 0;
  if (!q.m_ListDay.IsValid())
    return -1;
  int result = 0;
  if (pDay != qDay)
    result = pDay < qDay ? -1 : 1;
  else if (p.m_AllDay != q.m_AllDay)
    result = p.m_AllDay ? -1 : 1;
  else if (!p.m_AllDay && p.m_StartSeconds != q.m_StartSeconds)
    result = p.m_StartSeconds < q.m_StartSeconds ? -1 : 1;
  else
    result = p.m_Text.CmpNoCase(q.m_Text);
  return p.m_Reverse ? -result : result;
}

const int c_NoDay = std::numeric_limits<int>::min();


// A time of day on the listed day, formatted as row times are.
wxString FormatClock(const wxDateTime& day, int hour, int minute, const wxString& format)
{
  wxDateTime time = day;
  time.SetHour(static_cast<wxDateTime::wxDateTime_t>(hour));
  time.SetMinute(static_cast<wxDateTime::wxDateTime_t>(minute));
  return CUtil::FormatTime(time, format);
}

// When the timer must look at the record again: the end of a listed event
// that had not ended at the build; invalid for the others.
wxDateTime WatchedEnd(const SortableEventItem& record)
{
  return record.m_Component && !record.m_Past ? record.m_EndTime : wxDateTime();
}
}  // namespace

// The local day of a time as one number, c_NoDay for an invalid time: two
// valid times are on the same day (SameDay) when their numbers are equal.
// A build asks for the same few midnights over and over, and each local-time
// conversion costs more than the rest of a row; they are remembered per
// instant.
class CItemListEvent::CDayNumbers
{
 public:
  int Of(const wxDateTime& time)
  {
    if (!time.IsValid())
      return c_NoDay;
    const wxLongLong_t instant = time.GetValue().GetValue();
    auto known = m_Known.find(instant);
    if (known != m_Known.end())
      return known->second;
    const wxDateTime::Tm local = time.GetTm();
    const int number = (local.year * 13 + local.mon) * 32 + local.mday;
    m_Known.emplace(instant, number);
    return number;
  }

  // The start of the time's local day, as MidnightOf gives it: the same for
  // every time of one day.
  wxDateTime Midnight(const wxDateTime& time)
  {
    const int number = Of(time);
    if (number == c_NoDay)
      return time;
    auto known = m_Midnights.find(number);
    if (known == m_Midnights.end())
      known = m_Midnights.emplace(number, calendar_day::MidnightOf(time)).first;
    return known->second;
  }

 private:
  std::unordered_map<wxLongLong_t, int> m_Known;
  std::unordered_map<int, wxDateTime> m_Midnights;
};

CItemListEvent::CItemListEvent(CSkin* skin, CWindowContainer* window) : CItemList(skin, window)
{
  m_GroupItems.resize(ROW_KIND_COUNT);
  // Headers and the rows of an event listed on several days are re-used
  // too: every row made afresh is measured again.
  m_KeepSpareRows = true;
  m_RowsOnDemand = true;
}

CItemListEvent::CItemListEvent(const CItemListEvent* other) : CItemList(other), m_TodayOnly(other->m_TodayOnly) {}

CItemListEvent::~CItemListEvent()
{
  m_Records.clear();
}

std::unique_ptr<CItem> CItemListEvent::Duplicate()
{
  return std::make_unique<CItemListEvent>(this);
}

wxString CItemListEvent::SkinName() const
{
  return m_Window ? m_Window->GetSkinName() : wxString();
}

wxString CItemListEvent::WindowName() const
{
  return m_Window ? m_Window->m_Name : wxString();
}

wxString CItemListEvent::GetWindowKey() const
{
  return SkinName() + L"::" + WindowName();
}

// ---- Building ----

struct CItemListEvent::TextParts
{
  const CConfig* config = nullptr;
  bool grouping = false;
  bool startTime = true, endTime = true, years = true, location = true, calendar = false;
  wxString timeFormat;
  // Formatted times by instant: a busy range lists the same few hours
  // thousands of times.
  std::unordered_map<wxLongLong_t, wxString> clocks;

  const wxString& Clock(const wxDateTime& time)
  {
    auto known = clocks.find(time.GetValue().GetValue());
    if (known == clocks.end())
      known = clocks.emplace(time.GetValue().GetValue(), CUtil::FormatTime(time, timeFormat)).first;
    return known->second;
  }
};

struct CItemListEvent::Gathered
{
  // One occurrence listed under a shown day, or a marker.
  struct Entry
  {
    SortableEventItem record;  // m_Past is set by each build
    wxDateTime start;          // the occurrence's start, which its dismissal is compared with
    int startDay = c_NoDay;    // local day of `start`: an occurrence grouped is listed once
    int listDay = c_NoDay;     // local day of the record's list day
  };

  // What the entries were gathered from.
  const CCalendarManager* store = nullptr;
  const CConfig* config = nullptr;
  std::uint64_t settings = 0;
  wxDateTime firstDay;
  wxString skin, window;
  bool todayOnly = false;
  // The local days (CCalendarManager::LocalDayNumber) listed, first and last.
  int firstShown = INT_MAX;
  int lastShown = INT_MIN;
  // Set by the store's change: made again by the next build, kept until
  // then, as the last build's records point into the entries.
  bool stale = false;

  // The window's settings at the gathering.
  bool grouping = false, hidePast = false, hideDismissed = false;

  // In the days' order. A deque: a month of a busy calendar lists
  // thousands, and a vector growing copied every one of them each time.
  std::deque<Entry> entries;
  std::vector<size_t> order;   // of entries, in list order
  CDayNumbers days;
};

void CItemListEvent::OnStoreChanged()
{
  m_CategoryLooks.Forget();
  if (m_Gathered)
    m_Gathered->stale = true;
  m_Prepared.reset();
}

bool CItemListEvent::ShowsChange(const CStoreChange& change) const
{
  return !m_Gathered || change.TouchesDays(m_Gathered->firstShown, m_Gathered->lastShown);
}

void CItemListEvent::Create(bool reload)
{
  m_Records.clear();
  ResetGroups();
  m_Components.Clear();

  // One moment for the whole build: its day and which events have ended.
  const wxDateTime now = CClock::Now();
  Gathered& gathered = Gather(reload, now);
  SelectRecords(gathered, now);

  if (!m_Records.empty())
  {
    CreateRows(reload, gathered.grouping, gathered.days);
    m_SmartHideStatus = m_Visible ? SMART_HIDE_SOMETHING_TO_SHOW : SMART_HIDE_NOTHING_TO_SHOW;
  }
  else
  {
    m_SmartHideStatus = SMART_HIDE_NOTHING_TO_SHOW;
    const CConfig& config = Context().settings;
    if ((config.m_ShowEmptyListText.Get(SkinName(), WindowName())) && !m_EmptyText.empty())
    {
      if (auto row = CreateGroupItem(ROW_EMPTY, wxString()))
      {
        row->SetText(wxGetTranslation(m_EmptyText));
        AddGroupItem(std::move(row));
        m_Components.Add(nullptr);
      }
    }
  }
  m_NextChange = EarliestWatch(m_Records, now, WatchedEnd);
  CItemList::Create(reload);
}

CItemListEvent::Gathered& CItemListEvent::Gather(bool reload, const wxDateTime& now)
{
  CCalendarManager& calendars = GetCalendars();
  // Another store than the last build's: nothing kept came from it.
  if (m_StoreWatch.Follow(&calendars))
    OnStoreChanged();
  wxDateTime firstDay = now;
  CUtil::ResetTime(firstDay);
  if (!reload && Serves(m_Gathered.get(), calendars, firstDay))
    return *m_Gathered;

  // The last build's records point into the entries it was made from.
  m_Records.clear();
  if (!reload && Serves(m_Prepared.get(), calendars, firstDay))
    m_Gathered = std::move(m_Prepared);
  else
    m_Gathered = GatherAfresh(calendars, firstDay);
  m_Prepared.reset();
  return *m_Gathered;
}

std::unique_ptr<CItemListEvent::Gathered> CItemListEvent::GatherAfresh(CCalendarManager& calendars,
                                                                      const wxDateTime& firstDay)
{
  auto made = std::make_unique<Gathered>();
  made->store = &calendars;
  made->config = &Context().settings;
  made->settings = CConfigBase::Generation();
  made->firstDay = firstDay;
  made->skin = SkinName();
  made->window = WindowName();
  made->todayOnly = m_TodayOnly;
  GatherDays(*made);
  return made;
}

bool CItemListEvent::Serves(const Gathered* kept, const CCalendarManager& calendars,
                            const wxDateTime& firstDay) const
{
  return kept && !kept->stale && kept->store == &calendars && kept->config == &Context().settings &&
         kept->settings == CConfigBase::Generation() && kept->firstDay.IsValid() && kept->firstDay == firstDay &&
         kept->skin == SkinName() && kept->window == WindowName() && kept->todayOnly == m_TodayOnly;
}

ComponentFilter CItemListEvent::DayFilter()
{
  return WindowFilter();
}

std::vector<wxDateTime> CItemListEvent::ShownDays(const wxDateTime& firstDay)
{
  const CConfig& config = Context().settings;
  const wxString skin = SkinName(), window = WindowName();
  int first = -config.m_EventListShowPastEvents.Get(skin, window);
  int last = config.m_EventListShowFutureEvents.Get(skin, window);
  if (m_TodayOnly)
    first = last = 0;
  std::vector<wxDateTime> shown;
  wxDateTime day = firstDay + wxDateSpan::Days(first);
  for (int offset = first; offset <= last; ++offset, day += wxDateSpan::Days(1))
    shown.push_back(day);
  return shown;
}

bool CItemListEvent::PrepareBuildStep()
{
  CCalendarManager& calendars = GetCalendars();
  if (m_StoreWatch.Follow(&calendars))
    OnStoreChanged();
  wxDateTime firstDay = CClock::Now();
  CUtil::ResetTime(firstDay);
  if (Serves(m_Gathered.get(), calendars, firstDay) || Serves(m_Prepared.get(), calendars, firstDay))
  {
    m_Reading.reset();
    return false;
  }
  std::vector<wxDateTime> shown = ShownDays(firstDay);
  if (!m_Reading || m_Reading->store != &calendars || m_Reading->days != shown)
  {
    m_Reading = std::make_unique<Reading>();
    m_Reading->store = &calendars;
    m_Reading->days = std::move(shown);
  }
  Reading& reading = *m_Reading;
  if (reading.next < reading.days.size())
  {
    // A first reading of a busy calendar's week was most of the list's
    // first build after a load; what it reads stays with the records, so
    // the gathering after it finds them read. Some twenty steps at most,
    // whatever the range.
    const size_t count = (reading.days.size() + 19) / 20;
    const size_t end = std::min(reading.days.size(), reading.next + count);
    std::vector<wxDateTime> days(reading.days.begin() + static_cast<std::ptrdiff_t>(reading.next),
                                 reading.days.begin() + static_cast<std::ptrdiff_t>(end));
    reading.next = end;
    ComponentFilter filter = DayFilter();
    std::vector<CComponentArray> listed;
    std::vector<std::vector<ComponentOccurrence>> occurrences;
    calendars.GetComponentsForDays(days, CCalendarManager::KIND_EVENTS, &filter, listed, occurrences);
    // The texts read the fields (the categories with them).
    for (const CComponentArray& components : listed)
      for (CalendarComponent* component : components)
        if (component && component->m_Component)
          CCalendarManager::GetFields(component);
    return true;
  }
  m_Reading.reset();
  // Beside the entries the rows were built from, which their records point
  // into until the next build.
  m_Prepared = GatherAfresh(calendars, firstDay);
  return true;
}

void CItemListEvent::GatherDays(Gathered& gathered)
{
  const CConfig& config = *gathered.config;
  const wxString& skin = gathered.skin;
  const wxString& window = gathered.window;
  const auto flag = [&](const CConfigSetting<bool> CConfig::*member) {
    return (config.*member).Get(skin, window);
  };
  const auto number = [&](const CConfigSetting<int> CConfig::*member) {
    return (config.*member).Get(skin, window);
  };

  ComponentFilter filter = DayFilter();
  const bool grouping = number(&CConfig::m_EventListGroupMultidayEvents) != 0;
  const CAnniversaryTranslationsScope anniversaries;
  const bool emptyDays = flag(&CConfig::m_EventListShowEmptyDays);
  const bool reverse = flag(&CConfig::m_EventListReverseSorting);
  gathered.grouping = grouping;
  gathered.hidePast = flag(&CConfig::m_EventListHidePastEvents);
  gathered.hideDismissed = flag(&CConfig::m_EventListHideDismissed);

  TextParts parts;
  parts.config = &config;
  parts.grouping = grouping;
  parts.startTime = flag(&CConfig::m_EventListShowStartTime);
  parts.endTime = flag(&CConfig::m_EventListShowEndTime);
  parts.years = flag(&CConfig::m_AddYears);
  parts.location = flag(&CConfig::m_EventListShowLocation);
  parts.calendar = flag(&CConfig::m_EventListShowCalendar);
  parts.timeFormat = config.m_TimeFormat.m_Value;
  CCalendarManager& calendars = GetCalendars();
  CDayNumbers& days = gathered.days;
  const std::vector<wxDateTime> shown = ShownDays(gathered.firstDay);
  if (!shown.empty())
  {
    gathered.firstShown = CCalendarManager::LocalDayNumber(shown.front());
    gathered.lastShown = CCalendarManager::LocalDayNumber(shown.back());
  }
  wxDateTime day;
  // All the shown days in one pass over their events: a series is listed
  // once for the range, where a query per day went through the store's
  // candidates and each series' occurrences again for every day.
  std::vector<CComponentArray> listed;
  std::vector<std::vector<ComponentOccurrence>> occurrences;
  calendars.GetComponentsForDays(shown, CCalendarManager::KIND_EVENTS, &filter, listed, occurrences);
  for (size_t d = 0; d < shown.size(); ++d)
  {
    day = shown[d];
    if (emptyDays)
    {
      Gathered::Entry marker;
      SortableEventItem& record = marker.record;
      record.m_StartDay = record.m_EndDay = record.m_ListDay = record.m_EndTime = day;
      record.m_AllDay = true;
      record.m_Reverse = reverse;
      marker.listDay = days.Of(day);
      gathered.entries.push_back(std::move(marker));
    }
    // One entry per instance: occurrences that overlap are listed apart.
    const CComponentArray& components = listed[d];
    const std::vector<ComponentOccurrence>& instances = occurrences[d];
    for (size_t c = 0; c < components.GetCount(); ++c)
    {
      CalendarComponent* component = components[c];
      if (!component || !component->m_Component)
        continue;
      const ComponentOccurrence& instance = instances[c];
      // The times the day query matched the event by, as
      // CTimeConverter::GetStartAndEndTimes gives them.
      const ComponentTimes& times = calendars.GetTimes(component);
      wxDateTime start = times.m_Start, end = times.m_End;
      const bool allDay = times.m_AllDay;
      if (instance.m_Start.IsValid())
      {
        // An RDATE period has a length of its own.
        const wxTimeSpan length = end.IsValid() && start.IsValid() ? wxTimeSpan::Milliseconds(instance.m_DurationMs)
                                                                   : wxTimeSpan();
        start = instance.m_Start;
        end = start + length;
      }
      const wxString text = ComposeText(parts, component, day, start, end, allDay);
      if (text.empty())
        continue;

      Gathered::Entry entry;
      entry.start = start;
      entry.startDay = days.Of(instance.m_Start);
      SortableEventItem& record = entry.record;
      record.m_StartDay = start;
      record.m_EndTime = end;
      if (end.IsValid())
      {
        record.m_EndDay = end;
        if (allDay)
        {
          record.m_EndDay -= wxDateSpan::Days(1);
          if (record.m_EndDay < start)
            record.m_EndDay = start;
        }
        else if (start.IsValid() && end > start)
        {
          // Its last day is the day of its last moment: an event that ends
          // at midnight ends on the day before.
          record.m_EndDay = end - wxTimeSpan::Milliseconds(1);
        }
      }
      else
      {
        record.m_EndDay = start;
        record.m_EndTime = start.IsValid() ? start + wxDateSpan::Days(1) : start;
      }
      if (start.IsValid())
      {
        // One local-time conversion: each of the hour, minute and second
        // asked apart is one.
        const wxDateTime::Tm local = start.GetTm();
        record.m_StartSeconds = local.hour * 3600 + local.min * 60 + local.sec;
      }
      record.m_StartDay = days.Midnight(record.m_StartDay);
      record.m_EndDay = days.Midnight(record.m_EndDay);
      record.m_Text = text;
      if (grouping)
      {
        record.m_ListDay = record.m_StartDay;
      }
      else
      {
        record.m_ListDay = day;
        // A record of one of several days ends with its day.
        const wxDateTime nextDay = day + wxDateSpan::Days(1);
        if (record.m_EndTime.IsValid() && record.m_EndTime > nextDay)
          record.m_EndTime = nextDay - wxTimeSpan::Milliseconds(1000);
      }
      record.m_AllDay = allDay;
      record.m_Component = component;
      record.m_Uid = times.Uid();
      record.m_Reverse = reverse;
      entry.listDay = days.Of(record.m_ListDay);
      gathered.entries.push_back(std::move(entry));
    }
  }

  // The list order does not depend on which entries a build keeps: a
  // stable sort of the kept ones is this order with the others left out.
  std::vector<size_t>& order = gathered.order;
  order.resize(gathered.entries.size());
  for (size_t i = 0; i < order.size(); ++i)
    order[i] = i;
  const std::deque<Gathered::Entry>& entries = gathered.entries;
  std::stable_sort(order.begin(), order.end(), [&entries](size_t p, size_t q) {
    return CompareRecords(entries[p].record, entries[p].listDay, entries[q].record, entries[q].listDay) < 0;
  });
}

void CItemListEvent::SelectRecords(Gathered& gathered, const wxDateTime& now)
{
  CAlarmManager* alarms = gathered.hideDismissed ? &Context().alarms : nullptr;
  // Grouped, the days each component is listed under so far: an occurrence
  // met again on a later day of its span is listed once.
  std::unordered_map<const CalendarComponent*, std::vector<int>> listedDays;
  std::vector<char> kept(gathered.entries.size(), 0);
  for (size_t i = 0; i < gathered.entries.size(); ++i)
  {
    Gathered::Entry& entry = gathered.entries[i];
    SortableEventItem& record = entry.record;
    CalendarComponent* component = record.m_Component;
    record.m_Past = false;
    if (!component)
    {
      kept[i] = 1;
      continue;
    }
    if (gathered.grouping)
    {
      // Occurrences are told apart by their whole local date, so that the
      // same day of another year is still listed in a long range.
      auto listed = listedDays.find(component);
      if (listed != listedDays.end() &&
          (entry.startDay == c_NoDay || std::count(listed->second.begin(), listed->second.end(), entry.startDay)))
        continue;
    }
    if (alarms)
    {
      const wxDateTime dismissed = alarms->GetAlarmDismissTime(component);
      if (dismissed.IsValid())
      {
        // Offsets before the start are negative: the largest is not
        // simply the one above 0.
        bool any = false;
        int latest = 0;
        for (const auto& alarm : component->m_Alarms)
        {
          if (!alarm)
            continue;
          latest = any ? std::max(latest, alarm->m_Offset) : alarm->m_Offset;
          any = true;
        }
        const wxDateTime alarmTime = entry.start.IsValid() ? entry.start + wxTimeSpan::Seconds(latest) : entry.start;
        if (!alarmTime.IsValid() || alarmTime < dismissed)
          continue;
      }
    }
    record.m_Past = record.m_EndTime.IsValid() && record.m_EndTime < now;
    if (record.m_Past && gathered.hidePast)
      continue;
    // A day that is no day matches no occurrence, as SameDay says.
    if (gathered.grouping)
    {
      std::vector<int>& listed = listedDays[component];
      if (entry.listDay != c_NoDay)
        listed.push_back(entry.listDay);
    }
    kept[i] = 1;
  }
  for (size_t index : gathered.order)
    if (kept[index])
      m_Records.push_back(&gathered.entries[index].record);
}

wxString CItemListEvent::ComposeText(TextParts& parts, CalendarComponent* component, const wxDateTime& day,
                                     const wxDateTime& start, const wxDateTime& end, bool allDay)
{
  const bool grouping = parts.grouping;
  wxString text;
  if (parts.startTime && !allDay && start.IsValid())
  {
    // A day in the middle of a longer event shows it from midnight to
    // midnight; grouped, the event's own times stand.
    text = grouping || start >= day ? parts.Clock(start) : FormatClock(day, 0, 0, parts.timeFormat);
    if (parts.endTime && end.IsValid() && end != start)
    {
      text += L" - ";
      text += grouping || end - wxDateSpan::Days(1) <= day ? parts.Clock(end)
                                                           : FormatClock(day, 23, 59, parts.timeFormat);
    }
    text += L" ";
  }
  const ComponentFields& fields = CCalendarManager::GetFields(component);
  const wxString& brief = fields.m_Brief;
  text += brief;
  if (!brief.empty() && parts.years)
    text += component->GetYearsFromStart(day, parts.config);
  CUtil::ReplaceKeywords(text, day);
  if (parts.location && !fields.m_Location.empty())
    text += L" (" + fields.m_Location + L")";
  if (parts.calendar)
  {
    wxString ids;
    for (size_t i = 0; i < component->m_Handlers.GetCount(); ++i)
    {
      if (!component->m_Handlers[i])
        continue;
      if (!ids.empty())
        ids += L", ";
      ids += component->m_Handlers[i]->m_CalendarId;
    }
    text += L" [" + ids + L"]";
  }
  return text;
}

void CItemListEvent::CreateRows(bool reload, bool grouping, CDayNumbers& days)
{
  const wxDateTime today = MidnightOf(CClock::Now());
  const int todayNumber = days.Of(today);
  const bool showFull = m_Window ? Settings().ShowFullEventSummary() : true;
  // Both invalid is no same day.
  const auto sameDay = [](int a, int b) { return a != c_NoDay && a == b; };
  if (m_Skin)
    m_CategoryLooks.Follow(m_Skin->m_Categories, 2, WindowName());
  // Rows of one kind and equal category looks wear one set, made once per
  // build: most rows share a few.
  std::map<std::pair<unsigned long, const COwnedAppearanceItems*>, CSharedAppearance> dressed;
  static const COwnedAppearanceItems c_NoCategory;
  const SortableEventItem* previous = nullptr;
  int previousStart = c_NoDay, previousEnd = c_NoDay, previousList = c_NoDay;
  for (const SortableEventItem* owned : m_Records)
  {
    const SortableEventItem& record = *owned;
    const int startDay = days.Of(record.m_StartDay), endDay = days.Of(record.m_EndDay),
              listDay = days.Of(record.m_ListDay);
    bool newGroup = !previous;
    if (previous)
      newGroup = grouping ? !sameDay(startDay, previousStart) || !sameDay(endDay, previousEnd)
                          : !sameDay(listDay, previousList);
    previous = &record;
    previousStart = startDay;
    previousEnd = endDay;
    previousList = listDay;
    if (!m_TodayOnly && newGroup)
    {
      if (!m_Groups.empty())
      {
        if (auto separator = CreateGroupSeparator())
        {
          AddGroupItem(std::move(separator));
          m_Components.Add(nullptr);
        }
      }
      const wxDateTime shown = grouping ? record.m_EndDay : record.m_ListDay;
      unsigned long kind = ROW_HEADER;
      if (shown < today && m_Appearances.HasAppearance(ROW_PAST_HEADER))
        kind = ROW_PAST_HEADER;
      else if (sameDay(grouping ? endDay : listDay, todayNumber) && m_Appearances.HasAppearance(ROW_TODAY_HEADER))
        kind = ROW_TODAY_HEADER;
      if (auto header = CreateGroupItem(kind, wxString()))
      {
        SetRowText(*header, CreateHeaderString(record));
        header->m_Value = wxVariant(record.m_ListDay);
        header->SetDate(record.m_ListDay);
        AddGroupItem(std::move(header));
        m_Components.Add(nullptr);
      }
    }
    if (!record.m_Component)
      continue;
    CalendarComponent* component = record.m_Component;
    unsigned long kind = ROW_ITEM;
    if (record.m_Past && m_Appearances.HasAppearance(ROW_PAST_ITEM))
      kind = ROW_PAST_ITEM;
    else if (sameDay(endDay, todayNumber) && m_Appearances.HasAppearance(ROW_TODAY_ITEM))
      kind = ROW_TODAY_ITEM;
    auto row = CreateGroupItem(kind, record.m_Uid, false);
    if (!row)
      continue;
    const COwnedAppearanceItems& category = m_Skin ? m_CategoryLooks.Get(component) : c_NoCategory;
    auto made = dressed.try_emplace({kind, &category});
    if (made.second)
    {
      CAppearanceItemArray own = m_Appearances.GetAppearances(kind);
      CAppearanceItemArray borrowed = BorrowAppearanceItems(category);
      made.first->second = ShareLooks(CAppearanceContainer::CombineAppearances(&own, &borrowed, -1));
    }
    row->SetAppearance(made.first->second);
    const int linkRoom = row->m_LinkRoom;
    const bool multiline = row->m_Multiline;
    row->AddLinkButton(CCalendarManager::GetFields(component).m_Url, reload);
    row->m_Multiline = showFull;
    // The text is fitted again when the room for it or its wrapping changed.
    if (row->m_LinkRoom != linkRoom || row->m_Multiline != multiline)
      row->SetText(record.m_Text);
    SetRowText(*row, record.m_Text);
    row->m_GUID = record.m_Uid;
    row->SetDate(record.m_ListDay);
    AddGroupItem(std::move(row));
    m_Components.Add(component);
  }
}

wxString CItemListEvent::CreateHeaderString(const SortableEventItem& record)
{
  const wxString skin = SkinName(), window = WindowName();
  const wxString format = m_Window ? Settings().EventListHeaderFormat() : wxString();
  const int group = m_Window ? Settings().EventListGroupMultidayEvents() : 2;
  const auto words = [&](const wxDateTime& date) { return CreateStringFromDate(date, m_Window, format); };
  if (group == 0 || SameDay(record.m_StartDay, record.m_EndDay))
    return words(record.m_ListDay);
  if (group == 1)
    return words(record.m_StartDay) + L" - " + words(record.m_EndDay);
  return words(record.m_StartDay) +
         wxString::Format(_(" (%i days)"), CCalendarManager::DifferenceInDays(record.m_StartDay, record.m_EndDay) + 1);
}

int CItemListEvent::SortSortableEventItem(const SortableEventItem& p, const SortableEventItem& q)
{
  CDayNumbers days;
  return CompareRecords(p, days.Of(p.m_ListDay), q, days.Of(q.m_ListDay));
}

// ---- Timer ----

eEventResult CItemListEvent::OnTimer()
{
  // Until the earliest listed end has passed no record can have ended: the
  // tick looks at none of them (a look-up per record every second kept a
  // large calendar's idle program busy).
  const wxDateTime now = CClock::Now();
  if (!m_NextChange.IsValid() || !(m_NextChange < now) || IsTimerHeld(now))
    return EVENT_NOT_HANDLED;
  CCalendarManager& calendars = GetCalendars();
  for (const auto& record : m_Records)
  {
    if (!record->m_Component || record->m_Past)
      continue;
    // The record's pointer may have gone with a flush that did not rebuild
    // the list yet; the store answers for the UID.
    CalendarComponent* component = calendars.GetComponent(record->m_Uid);
    if (!component || !component->m_Component)
      continue;
    if (!record->m_EndTime.IsValid() || !(record->m_EndTime < now))
      continue;
    CLog::DebugArgs(L"Event %s passed current time and caused redraw for all windows.", record->m_Uid);
    if (m_LastRedraw.IsValid() && !(now > m_LastRedraw + wxTimeSpan::Seconds(60)))
    {
      CLog::DateTime(CLog::LOG_DEBUG, L"Redraw loop detected. Last redraw time is less than minute old.",
                     m_LastRedraw, false);
      // Nothing can change the answer before then.
      m_TimerHeldUntil = m_LastRedraw + wxTimeSpan::Seconds(60);
      return EVENT_NOT_HANDLED;
    }
    m_LastRedraw = now;
    if (m_Layer)
      m_Layer->dirty = true;
    return EVENT_REDRAW_ALL;
  }
  // The ended ones lost their items to a change not redrawn yet: wait for
  // the next end instead of looking again every second.
  m_NextChange = EarliestWatch(m_Records, now, WatchedEnd);
  return EVENT_NOT_HANDLED;
}

// ---- Double-click and menu ----

eEventResult CItemListEvent::OnLeftDoubleClick(wxMouseEvent& event)
{
  CWindowHost& host = Context().windows;
  const wxString key = GetWindowKey();
  const wxPoint point(event.m_x, event.m_y);
  CCalendarManager& calendars = GetCalendars();
  if (CItemGroupItem* row = HitTest(point))
  {
    CalendarComponent* component =
        !row->m_GUID.empty() ? calendars.GetComponent(row->m_GUID) : nullptr;
    if (component)
    {
      wxDateTime date = row->m_Date;
      host.OpenEventEditor(component, &date, true, wxString());
    }
    else if (row->m_Value.GetType() == L"datetime")
    {
      wxDateTime date = row->m_Value.GetDateTime();
      host.OpenEventEditor(nullptr, &date, true, key);
    }
    return EVENT_NOT_HANDLED;
  }
  wxDateTime now = CClock::Now();
  host.OpenEventEditor(nullptr, &now, true, key);
  return EVENT_NOT_HANDLED;
}

wxMenu* CItemListEvent::GetContextMenu(const wxPoint& point, wxString& title)
{
  CWindowHost& host = Context().windows;
  CMenuContext* context = host.GetMenuContext();
  if (context)
    context->m_MenuWindowKey = GetWindowKey();
  auto* menu = new CContextMenu(TooltipWindow());
  wxDateTime date;
  CalendarComponent* component = HitTest(point, date);
  if (context)
  {
    if (component)
    {
      context->m_MenuComponents.Clear();
      context->m_MenuComponents.Add(CUtil::GetGUID(component->m_Component.get()));
      context->m_MenuDate = date;
      CLog::DateTime(CLog::LOG_DEBUG, L"Menu date", date, false);
    }
    context->m_MenuSkin = SkinName();
    context->m_MenuWindow = WindowName();
  }
  CContextMenu::AppendMenuItem(menu, ID_NEW_EVENT, _("New event"), L"add.png", wxString(), false, nullptr);
  CContextMenu::AppendMenuItem(menu, ID_EDIT_EVENT, _("Edit event"), L"pencil.png", wxString(), false, nullptr);
  CContextMenu::AppendMenuItem(menu, ID_DELETE_EVENT, _("Delete event"), L"delete.png", wxString(), false, nullptr);
  menu->AppendSeparator();

  const CConfig& config = Context().settings;
  const wxString skin = SkinName(), window = WindowName();
  const auto check = [&](int id, const wxString& label, const CConfigSetting<bool> CConfig::*member) {
    wxMenuItem* item = menu->AppendCheckItem(id, label);
    item->Check((config.*member).Get(skin, window));
  };
  check(ID_HIDE_DISMISSED, _("Hide dismissed events"), &CConfig::m_EventListHideDismissed);
  check(ID_HIDE_PAST, _("Hide past events"), &CConfig::m_EventListHidePastEvents);
  menu->AppendSeparator();
  check(ID_REVERSE_SORTING, _("Reverse sorting"), &CConfig::m_EventListReverseSorting);
  check(ID_SHOW_EMPTY_DAYS, _("Show empty days"), &CConfig::m_EventListShowEmptyDays);
  if (!component)
  {
    menu->Enable(ID_EDIT_EVENT, false);
    menu->Enable(ID_DELETE_EVENT, false);
  }
  title = _("Event list");
  return menu;
}

// ---- Keys ----

const std::vector<CItemList::KindPrefix>& CItemListEvent::KindPrefixes() const
{
  static const std::vector<KindPrefix> prefixes = {
      {L"header.", ROW_HEADER},         {L"item.", ROW_ITEM},
      {L"empty.", ROW_EMPTY},           {L"pastheader.", ROW_PAST_HEADER},
      {L"pastitem.", ROW_PAST_ITEM},    {L"todayheader.", ROW_TODAY_HEADER},
      {L"todayitem.", ROW_TODAY_ITEM},
  };
  return prefixes;
}

// "empty.text" is the list's, not the empty row's looks.
void CItemListEvent::Set(const wxString& key, const wxString& value)
{
  if (key.IsSameAs(L"empty.text", false))
  {
    m_EmptyText = value;
    return;
  }
  CItemList::Set(key, value);
}

wxString CItemListEvent::Get(const wxString& key)
{
  if (key.IsSameAs(L"count", false))
    return wxString::Format(L"%i", static_cast<int>(m_Records.size()));
  if (key.IsSameAs(L"empty.text", false))
    return m_EmptyText;
  return CItemList::Get(key);
}
