#include "items/ItemCalendar.h"

#include <algorithm>
#include <chrono>
#include <cwchar>

#include "model/CalendarManager.h"
#include "model/ComponentFilter.h"
#include "config/ConfigBase.h"
#include "util/Clock.h"
#include "skin/Skin.h"
#include "util/Log.h"
#include "skin/FittedText.h"
#include "windows/WindowContainer.h"
#include "windows/WindowHost.h"
#include "windows/WindowTooltip.h"
#include "windows/LeadingInt.h"
#include "windows/RectUnion.h"

CItemCalendar** CItemCalendar::c_SampleSlot = nullptr;

namespace
{
const wchar_t* const c_LayoutNames[] = {L"GRID", L"HORIZONTAL", L"VERTICAL", L"FREE"};

struct PrefixKind
{
  const wchar_t* prefix;
  eCalendarItems kind;
};
const PrefixKind c_Prefixes[] = {
    {L"days.", CALENDAR_DAYS},         {L"exdays.", CALENDAR_EXDAYS},
    {L"weekends.", CALENDAR_WEEKENDS}, {L"exweekends.", CALENDAR_EXWEEKENDS},
    {L"events.", CALENDAR_EVENTS},     {L"exevents.", CALENDAR_EXEVENTS},
    {L"todayevents.", CALENDAR_TODAYEVENTS}, {L"today.", CALENDAR_TODAY},
    {L"weeknums.", CALENDAR_WEEKNUMS}, {L"weekdays.", CALENDAR_WEEKDAYS},
};
}  // namespace

CItemCalendar::CItemCalendar(CSkin* skin, CWindowContainer* window) : CItem(skin, window)
{
  m_SmartHideStatus = SMART_HIDE_SOMETHING_TO_SHOW;
  m_EventTextMargins.Add(0, 4);
  m_EventAreaMargins.Add(0, 4);
  m_EventIconMargins.Add(0, 4);
}

CItemCalendar::CItemCalendar(const CItemCalendar* other)
    : CItem(other),
      m_Layout(other->m_Layout),
      m_Coords(other->m_Coords),
      m_WeekdayCoords(other->m_WeekdayCoords),
      m_ShortWeekdays(other->m_ShortWeekdays),
      m_FirstLetterOnly(other->m_FirstLetterOnly),
      m_ShowMonth(other->m_ShowMonth),
      m_MonthOffset(other->m_MonthOffset),
      m_AbsoluteMonth(other->m_AbsoluteMonth),
      m_RowsBefore(other->m_RowsBefore),
      m_RowsAfter(other->m_RowsAfter),
      m_KeepTodayInPlace(other->m_KeepTodayInPlace),
      m_ShowPreviousDays(other->m_ShowPreviousDays),
      m_ShowNextDays(other->m_ShowNextDays),
      m_Separate(other->m_Separate),
      m_FirstDayOnly(other->m_FirstDayOnly),
      m_IgnoreFirstDay(other->m_IgnoreFirstDay),
      m_IgnoreLastDay(other->m_IgnoreLastDay),
      m_WeekNumberWidth(other->m_WeekNumberWidth),
      m_WeekdayHeight(other->m_WeekdayHeight),
      m_WeekdayWidth(other->m_WeekdayWidth),
      m_DayHeight(other->m_DayHeight),
      m_DayWidth(other->m_DayWidth),
      m_EventTextMargins(other->m_EventTextMargins),
      m_EventAreaMargins(other->m_EventAreaMargins),
      m_EventMaxHeight(other->m_EventMaxHeight),
      m_IgnoreCategories(other->m_IgnoreCategories),
      m_EventIconMargins(other->m_EventIconMargins)
{
  m_Appearances = other->m_Appearances;
  for (const auto& part : other->m_Items)
  {
    std::vector<std::unique_ptr<CItem>> copies;
    for (const auto& item : part.second)
      copies.push_back(item->Duplicate());
    SetItems(part.first, std::move(copies));
  }
}

CItemCalendar::~CItemCalendar()
{
  // The editors draw their category samples with a calendar; never with
  // one that is gone.
  if (c_SampleSlot && *c_SampleSlot == this)
    *c_SampleSlot = nullptr;
  m_Drawables.clear();
  m_EventBoxes.clear();
  m_Items.clear();
  m_DayComponents.clear();
}

std::unique_ptr<CItem> CItemCalendar::Duplicate()
{
  return std::make_unique<CItemCalendar>(this);
}

void CItemCalendar::Create(bool reload)
{
  CItem::Create(reload);
  CUtil::ParseShowMonth(wxString(m_ShowMonth), m_MonthOffset, m_AbsoluteMonth);
  if (c_SampleSlot)
    *c_SampleSlot = this;
}

void CItemCalendar::Initialize(const wxSize& windowSize)
{
  CItem::Initialize(windowSize);
  DeleteDragItems();
  if (m_Layer)
  {
    // Boxes made since the layer was last set are not in it yet.
    for (const auto& box : m_EventBoxes)
    {
      const int index = m_Layer->items.Index(box.get());
      if (index != wxNOT_FOUND)
        m_Layer->items.RemoveAt(static_cast<size_t>(index));
    }
  }
  m_EventBoxes.clear();
  m_MoreMarks.clear();
  m_DayComponents.clear();
  m_DayLookOrder.clear();
  CreateBoxPrototypes(m_CreatedBoxes, GetItems(CALENDAR_EVENTTEXT));
  // The store lists the shown days' series once for all of them, rather
  // than once per day as the walk reaches each.
  m_Gathered.clear();
  const std::vector<wxDateTime> days = GetShownDays();
  m_ShownFirstDay = days.empty() ? INT_MAX : CCalendarManager::LocalDayNumber(days.front());
  m_ShownLastDay = days.empty() ? INT_MIN : CCalendarManager::LocalDayNumber(days.back());
  ComponentFilter filter = GetDayFilter();
  if (m_Ahead && m_Ahead->read && Serves(*m_Ahead, days, filter))
  {
    m_Gathered = std::move(m_Ahead->gathered);
    CLog::DebugArgs(L"Calendar %s: laid out from the days read ahead", WindowName());
  }
  else
  {
    std::vector<CComponentArray> components;
    std::vector<std::vector<ComponentOccurrence>> instances;
    Context().store.GetComponentsForDays(days, CCalendarManager::KIND_CALENDAR_ITEMS, &filter, components,
                                         instances);
    for (size_t i = 0; i < days.size(); ++i)
      m_Gathered[DayKey(days[i])] = GatheredDay{std::move(components[i]), std::move(instances[i])};
  }
  // Read once: the next layout may come after changes no notice tells.
  m_Ahead.reset();
  EnumDays(ACTION_LAYOUT, nullptr, nullptr);
  m_Gathered.clear();
  m_CreatedBoxes.clear();
}

bool CItemCalendar::ShowsChange(const CStoreChange& change) const
{
  return change.calendarTasks || change.TouchesDays(m_ShownFirstDay, m_ShownLastDay);
}

void CItemCalendar::AddTooltips()
{
  // Every day lists all its items, also where boxes show some of them: the
  // rest hide behind a day's "+N". The boxes hold their own item's tooltip,
  // made as the window's layer draws them, and answer first (GetToolTip).
  EnumDays(ACTION_TOOLTIPS, nullptr, nullptr);
}

void CItemCalendar::ClearTooltips()
{
  CItem::ClearTooltips();
  m_DayTooltips.clear();
}

TooltipClient* CItemCalendar::GetToolTip(const wxPoint& point)
{
  // The boxes are no items of the window: only the calendar is asked.
  for (const auto& box : m_EventBoxes)
  {
    if (!box->m_Visible || !box->m_Rect.Contains(point))
      continue;
    if (TooltipClient* client = box->GetToolTip(point))
      return client;
  }
  for (DayTooltip& cell : m_DayTooltips)
  {
    if (!cell.cell.Contains(point))
      continue;
    if (!cell.tried)
    {
      cell.tried = true;
      CWindowTooltip* tooltip = TooltipWindow();
      CCalendarManager& manager = Context().store;
      std::unique_ptr<TooltipClient> client;
      if (tooltip)
      {
        // Asked of the store now, not read from the day table: the items
        // the table points at may have left the store since the layout,
        // with the redraw that follows still to come. The free layout
        // shows each instance with its own times.
        const bool apart = m_Layout == LAYOUT_FREE;
        ComponentFilter filter = GetDayFilter();
        CComponentArray components;
        std::vector<ComponentOccurrence> instances;
        manager.GetComponent(components, cell.day, CCalendarManager::KIND_CALENDAR_ITEMS, &filter,
                              apart ? &instances : nullptr);
        client = tooltip->CreateTooltip(components, m_Window, cell.cell, cell.day, apart ? &instances : nullptr);
      }
      if (client)
      {
        cell.made = client.get();
        m_Tooltips.push_back(std::move(client));
      }
    }
    // A cell without items lets a later one that holds the point answer.
    if (cell.made)
      return cell.made;
  }
  return CItem::GetToolTip(point);
}

wxRect CItemCalendar::Draw(wxImage& target, bool /*all*/)
{
  FollowCategoryLooks();
  const wxRect days = EnumDays(ACTION_DRAW, &target, nullptr).rect;
  // Over the days' grounds.
  const wxRect drawn = UniteRects(days, DrawMoreMarks(target));
  PrepareBesideShown();
  return drawn;
}

void CItemCalendar::FollowCategoryLooks()
{
  if (m_StoreWatch.Follow(&Context().store))
    m_CategoryLooks.Forget();
  if (m_Skin)
    m_CategoryLooks.Follow(m_Skin->m_Categories, 1, WindowName());
}

void CItemCalendar::SetLayer(DrawLayer* layer)
{
  CItem::SetLayer(layer);
  for (const auto& box : m_EventBoxes)
  {
    if (layer)
      layer->items.Add(box.get());
    box->SetLayer(layer);
  }
}

bool CItemCalendar::RedrawOnMonthChange()
{
  return true;
}

void CItemCalendar::Set(const wxString& key, const wxString& value)
{
  const wxString lower = key.Lower();
  bool handled = true;
  if (lower == "preshowcount")
    m_RowsBefore = LeadingInt(value);
  else if (lower == "postshowcount")
    m_RowsAfter = LeadingInt(value);
  else if (lower == "keeptodayinplace")
    m_KeepTodayInPlace = LeadingInt(value) != 0;
  else if (lower == "ignorecategories")
    m_IgnoreCategories = LeadingInt(value) != 0;
  else if (lower == "coords")
    m_Coords = CUtil::ParseInts(value, ',');
  else if (lower == "showmonth")
    m_ShowMonth = value;
  else if (lower == "layout")
  {
    const wxString upper = value.Upper();
    bool known = false;
    for (int i = 0; i < 4; ++i)
    {
      if (upper == c_LayoutNames[i])
      {
        m_Layout = i;
        known = true;
      }
    }
    if (!known)
      CLog::WarningArgs(L"No such layout: \"%s\".", value);
  }
  else
  {
    handled = false;
    for (const PrefixKind& entry : c_Prefixes)
    {
      const size_t length = wcslen(entry.prefix);
      if (lower.compare(0, length, entry.prefix) != 0)
        continue;
      handled = true;
      const wxString rest = lower.Mid(length);
      const int number = LeadingInt(value);
      if (entry.kind == CALENDAR_DAYS && rest == "h")
        m_DayHeight = number;
      else if (entry.kind == CALENDAR_DAYS && rest == "w")
        m_DayWidth = number;
      else if (entry.kind == CALENDAR_EXDAYS && rest == "showpreexdays")
        m_ShowPreviousDays = number != 0;
      else if (entry.kind == CALENDAR_EXDAYS && rest == "showpostexdays")
        m_ShowNextDays = number != 0;
      else if ((entry.kind == CALENDAR_EVENTS || entry.kind == CALENDAR_EXEVENTS ||
                entry.kind == CALENDAR_TODAYEVENTS) &&
               rest == "separate")
        m_Separate = number != 0;
      else if (entry.kind == CALENDAR_EVENTS && rest == "margins")
        m_EventIconMargins = CUtil::ParseInts(value, ',');
      else if (entry.kind == CALENDAR_WEEKNUMS && rest == "firstdayonly")
        m_FirstDayOnly = number != 0;
      else if (entry.kind == CALENDAR_WEEKNUMS && rest == "width")
        m_WeekNumberWidth = number;
      else if (entry.kind == CALENDAR_WEEKDAYS && rest == "abbreviate")
      {
        m_ShortWeekdays = (number & 1) != 0;
        m_FirstLetterOnly = (number & 2) != 0;
      }
      else if (entry.kind == CALENDAR_WEEKDAYS && rest == "height")
        m_WeekdayHeight = number;
      else if (entry.kind == CALENDAR_WEEKDAYS && rest == "width")
        m_WeekdayWidth = number;
      else if (entry.kind == CALENDAR_WEEKDAYS && rest == "coords")
        m_WeekdayCoords = CUtil::ParseInts(value, ',');
      else
        m_Appearances.Set(entry.kind, key.Mid(length), value);
      break;
    }
  }
  if (!handled)
  {
    CItem::Set(key, value);
    return;
  }
  if (m_Layer)
    m_Layer->dirty = true;
}

wxString CItemCalendar::Get(const wxString& key)
{
  const wxString lower = key.Lower();
  auto number = [](int value) { return wxString::Format("%i", value); };
  if (lower == "preshowcount")
    return number(m_RowsBefore);
  if (lower == "postshowcount")
    return number(m_RowsAfter);
  if (lower == "keeptodayinplace")
    return number(m_KeepTodayInPlace ? 1 : 0);
  if (lower == "ignorecategories")
    return number(m_IgnoreCategories ? 1 : 0);
  if (lower == "coords")
    return CUtil::CreateInts(m_Coords);
  if (lower == "showmonth")
    return m_ShowMonth;
  if (lower == "layout")
    return m_Layout >= 0 && m_Layout < 4 ? wxString(c_LayoutNames[m_Layout]) : wxString();
  for (const PrefixKind& entry : c_Prefixes)
  {
    const size_t length = wcslen(entry.prefix);
    if (lower.compare(0, length, entry.prefix) != 0)
      continue;
    const wxString rest = lower.Mid(length);
    if (entry.kind == CALENDAR_DAYS && rest == "h")
      return number(m_DayHeight);
    if (entry.kind == CALENDAR_DAYS && rest == "w")
      return number(m_DayWidth);
    if (entry.kind == CALENDAR_EXDAYS && rest == "showpreexdays")
      return number(m_ShowPreviousDays ? 1 : 0);
    if (entry.kind == CALENDAR_EXDAYS && rest == "showpostexdays")
      return number(m_ShowNextDays ? 1 : 0);
    if ((entry.kind == CALENDAR_EVENTS || entry.kind == CALENDAR_EXEVENTS ||
         entry.kind == CALENDAR_TODAYEVENTS) &&
        rest == "separate")
      return number(m_Separate ? 1 : 0);
    if (entry.kind == CALENDAR_EVENTS && rest == "margins")
      return CUtil::CreateInts(m_EventIconMargins);
    if (entry.kind == CALENDAR_WEEKNUMS && rest == "firstdayonly")
      return number(m_FirstDayOnly ? 1 : 0);
    if (entry.kind == CALENDAR_WEEKNUMS && rest == "width")
      return number(m_WeekNumberWidth);
    if (entry.kind == CALENDAR_WEEKDAYS && rest == "abbreviate")
      return m_ShortWeekdays ? "1" : (m_FirstLetterOnly ? "2" : "0");
    if (entry.kind == CALENDAR_WEEKDAYS && rest == "height")
      return number(m_WeekdayHeight);
    if (entry.kind == CALENDAR_WEEKDAYS && rest == "width")
      return number(m_WeekdayWidth);
    if (entry.kind == CALENDAR_WEEKDAYS && rest == "coords")
      return CUtil::CreateInts(m_WeekdayCoords);
    return m_Appearances.Get(entry.kind, key.Mid(length));
  }
  return CItem::Get(key);
}

void CItemCalendar::SetItems(eCalendarItems part, std::vector<std::unique_ptr<CItem>> items)
{
  if (!items.empty())
    m_Items[part] = std::move(items);
}

std::vector<std::unique_ptr<CItem>>* CItemCalendar::GetItems(eCalendarItems part)
{
  auto found = m_Items.find(part);
  return found == m_Items.end() ? nullptr : &found->second;
}

void CItemCalendar::DeleteDragItems()
{
  m_DraggedBox = nullptr;
  if (m_DragItem)
  {
    // Gives back the disabling of the drag that made the item, and only
    // that: called at every layout, it raised the count each time, so that
    // a context menu opened later no longer kept tooltips away.
    if (CWindowTooltip* tooltip = TooltipWindow())
      tooltip->EnableTooltip(false);
    if (m_Layer)
      m_Layer->items.Remove(m_DragItem.get());
    m_DragItem.reset();
    if (m_Window)
    {
      m_Window->SetCursor(wxCURSOR_ARROW);
      m_Window->ApplyCursor();
    }
  }
}

wxString CItemCalendar::SkinName() const
{
  return m_Window ? m_Window->GetSkinName() : wxString();
}

wxString CItemCalendar::WindowName() const
{
  return m_Window ? m_Window->m_Name : wxString();
}

int CItemCalendar::DayKey(const wxDateTime& day)
{
  return day.GetYear() * 10000 + static_cast<int>(day.GetMonth()) * 100 + day.GetDay();
}

// The calendar's work ahead of a month step. A step onto a month not shown
// before pays, for every item of its days, the store's first-time work
// (times, occurrences, the filter's categories, sort keys) and the item's
// category looks; on a large store that is most of a step. After a draw
// the months beside the shown one are prepared in slices short enough to
// keep the GUI thread answering, one slice per timer shot: first each event
// the day index holds for the month on its own, then the month's days asked
// of the store a few at a time (the series' occurrences, the tasks), so that
// a step finds that work done. Only the store's own record caches and the
// item's looks keep anything: a step still asks the store, and its days are
// the query's own.
namespace
{
// A slice's budget; a query (two days take most of a slice on a large
// store) starts only at the beginning of one.
const double c_PrepareSliceMs = 10.0;
const double c_PrepareQueryAfterMs = 1.0;
// After a draw the window is shown first; between slices, input and timers
// come first.
const int c_PrepareDelayMs = 10;
const int c_PrepareGapMs = 1;
// The events being warmed on their own, the queries need only carry each
// series' occurrences on through the month, a week at a time: two days at
// the end of each week (two, as one day is asked otherwise).
const size_t c_QueryEveryDays = 7;
const size_t c_QueryDays = 2;

double MillisecondsSince(const std::chrono::steady_clock::time_point& begin)
{
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
}
}  // namespace

void CItemCalendar::PrepareTimer::Notify()
{
  if ((m_Owner.*m_Work)())
    StartOnce(c_PrepareGapMs);
}

bool CItemCalendar::PrepareAgain()
{
  PrepareBesideShown();
  return false;
}

void CItemCalendar::OnStoreChanged()
{
  m_CategoryLooks.Forget();
  if (m_Ahead)
  {
    // Marked, not freed: a step may be the caller.
    m_Ahead->stale = true;
    m_Ahead->events.clear();
    m_Ahead->gathered.clear();
  }
  if (!m_Preparation)
    return;
  // The timer may be the caller: the preparation is marked, not freed.
  m_Preparation->timer.Stop();
  m_Preparation->stale = true;
  m_Preparation->events.clear();
  m_PrepareAgain.StartOnce(c_PrepareDelayMs);
}

void CItemCalendar::PrepareBesideShown()
{
  CCalendarManager& store = Context().store;
  // A month named in the skin, or today's week kept in place, shows the
  // same days whatever a step does.
  if (!m_Window || m_AbsoluteMonth || m_KeepTodayInPlace)
    return;
  const wxDateTime shown = GetDisplayDate(m_MonthOffset, false);
  if (!shown.IsValid())
    return;
  if (m_Preparation && !m_Preparation->stale && m_Preparation->store == &store && m_Preparation->shown == shown)
    return;
  auto preparation = std::make_unique<Preparation>(*this);
  preparation->store = &store;
  preparation->shown = shown;
  preparation->filter = GetDayFilter();
  // The months a step shows, as the display month steps: the next one
  // first, the one most often asked for.
  for (const int step : {1, -1})
  {
    std::vector<wxDateTime> days = DaysShownFor(DisplayDate(Context().windows, m_MonthOffset + step, false));
    if (!days.empty())
      preparation->months.push_back(std::move(days));
  }
  m_Preparation = std::move(preparation);
  m_Preparation->timer.StartOnce(c_PrepareDelayMs);
}

bool CItemCalendar::PrepareSlice()
{
  Preparation* preparation = m_Preparation.get();
  CCalendarManager& store = Context().store;
  if (!preparation || preparation->stale || &store != preparation->store ||
      preparation->month >= preparation->months.size())
    return false;
  const auto begin = std::chrono::steady_clock::now();
  ++preparation->slices;
  const bool looks = !m_IgnoreCategories && m_Skin;
  if (looks)
    FollowCategoryLooks();
  while (MillisecondsSince(begin) < c_PrepareQueryAfterMs)
  {
    if (preparation->month >= preparation->months.size())
    {
      CLog::DebugArgs(L"Calendar %s: the months beside %s prepared in %i slices, %i ms", WindowName(),
                      preparation->shown.Format(L"%Y-%m"), static_cast<int>(preparation->slices),
                      static_cast<int>(preparation->spentMs + MillisecondsSince(begin)));
      return false;
    }
    const std::vector<wxDateTime>& monthDays = preparation->months[preparation->month];
    if (!preparation->eventsRead)
    {
      // The index is whole once a query has filed what a flush queued;
      // an event it does not hold yet is left to the queries below.
      std::vector<CEventSpanIndex::Span> spans;
      store.m_EventsBySpan.FindOverlapping(CCalendarManager::LocalDayNumber(monthDays.front()),
                                            CCalendarManager::LocalDayNumber(monthDays.back()), spans);
      preparation->events.reserve(spans.size());
      for (const CEventSpanIndex::Span& span : spans)
        preparation->events.push_back(span.record);
      preparation->eventsRead = true;
      continue;
    }
    if (preparation->event < preparation->events.size())
    {
      // What the queries read of each item (times, sort key, the filter's
      // categories) and the looks of those that pass.
      while (preparation->event < preparation->events.size() && MillisecondsSince(begin) < c_PrepareSliceMs)
      {
        CalendarComponent* event = preparation->events[preparation->event++];
        store.GetTimes(event);
        if (store.CheckFilter(&preparation->filter, event) && looks)
          CategoryLooks(event);
      }
      continue;
    }
    // The month before has its events warmed only: its queries would start
    // the series' occurrences again from earlier days, one long slice, and
    // a step forward would list them on from there once more.
    if (preparation->day >= monthDays.size() || preparation->month > 0)
    {
      ++preparation->month;
      preparation->eventsRead = false;
      preparation->events.clear();
      preparation->event = 0;
      preparation->day = 0;
      continue;
    }
    // The last days of the week from `day` on, the month's last ones at
    // the end.
    const size_t last = std::min(preparation->day + c_QueryEveryDays, monthDays.size()) - 1;
    const size_t first = last + 1 >= c_QueryDays ? last + 1 - c_QueryDays : 0;
    const std::vector<wxDateTime> days(monthDays.begin() + static_cast<std::ptrdiff_t>(first),
                                       monthDays.begin() + static_cast<std::ptrdiff_t>(last + 1));
    std::vector<CComponentArray> found;
    std::vector<std::vector<ComponentOccurrence>> instances;
    store.GetComponentsForDays(days, CCalendarManager::KIND_CALENDAR_ITEMS, &preparation->filter, found, instances);
    preparation->day = last + 1;
    // The events' looks are made already; the tasks shown in calendars
    // are not in the day index (those of the other days wait for the step).
    if (looks)
      for (const CComponentArray& day : found)
        for (CalendarComponent* record : day)
          if (store.GetTimes(record).m_Task)
            CategoryLooks(record);
  }
  preparation->spentMs += MillisecondsSince(begin);
  return true;
}

bool CItemCalendar::Serves(const ShownAhead& ahead, const std::vector<wxDateTime>& days,
                           const ComponentFilter& filter)
{
  return !ahead.stale && ahead.store == &Context().store && ahead.settings == CConfigBase::Generation() &&
         ahead.today == CClock::Today() && ahead.days == days &&
         ahead.filter.m_IncludedCalendars == filter.m_IncludedCalendars &&
         ahead.filter.m_ExcludedCalendars == filter.m_ExcludedCalendars &&
         ahead.filter.m_IncludedCategories == filter.m_IncludedCategories &&
         ahead.filter.m_ExcludedCategories == filter.m_ExcludedCategories;
}

// The draw turn of a redraw after a load of a large store paid, for every
// item of the shown days, the store's first-time work (times, sort keys,
// occurrences) in its query and the first category looks in its drawing:
// over 100 ms at 100,000 items. Here the events the day index holds for the
// shown days are warmed in slices first, as PrepareSlice warms a month
// beside, and the query that then finds them warm runs in a turn of its own.
bool CItemCalendar::PrepareBuildStep()
{
  if (!m_Window)
    return false;
  CCalendarManager& store = Context().store;
  const std::vector<wxDateTime> days = GetShownDays();
  if (days.empty())
    return false;
  const bool looks = !m_IgnoreCategories && m_Skin;
  if (looks)
    FollowCategoryLooks();
  else
    m_StoreWatch.Follow(&store);
  ComponentFilter filter = GetDayFilter();
  if (m_Ahead && !Serves(*m_Ahead, days, filter))
    m_Ahead.reset();
  if (m_Ahead && m_Ahead->read)
    return false;
  if (!m_Ahead)
  {
    m_Ahead = std::make_unique<ShownAhead>();
    m_Ahead->store = &store;
    m_Ahead->settings = CConfigBase::Generation();
    m_Ahead->today = CClock::Today();
    m_Ahead->days = days;
    m_Ahead->filter = filter;
  }
  ShownAhead& ahead = *m_Ahead;
  const auto begin = std::chrono::steady_clock::now();
  if (!ahead.eventsRead)
  {
    // The index is whole once a query has filed what a flush queued; an
    // event it does not hold yet is left to the query.
    std::vector<CEventSpanIndex::Span> spans;
    store.m_EventsBySpan.FindOverlapping(CCalendarManager::LocalDayNumber(days.front()),
                                          CCalendarManager::LocalDayNumber(days.back()), spans);
    ahead.events.reserve(spans.size());
    for (const CEventSpanIndex::Span& span : spans)
      ahead.events.push_back(span.record);
    ahead.eventsRead = true;
  }
  // Indexed anew each round: a store notice empties the list.
  while (ahead.event < ahead.events.size() && MillisecondsSince(begin) < c_PrepareSliceMs)
  {
    CalendarComponent* event = ahead.events[ahead.event++];
    store.GetTimes(event);
    if (store.CheckFilter(&ahead.filter, event) && looks)
      CategoryLooks(event);
  }
  // A query starts only at the beginning of a step.
  if (ahead.stale || ahead.event < ahead.events.size() || MillisecondsSince(begin) >= c_PrepareQueryAfterMs)
    return true;
  ahead.events = std::vector<CalendarComponent*>();
  std::vector<CComponentArray> components;
  std::vector<std::vector<ComponentOccurrence>> instances;
  if (ahead.day < days.size())
  {
    // The series' occurrences listed on to the end of the week, as
    // PrepareSlice does: the first listing through a month was most of the
    // query of its days.
    const size_t last = std::min(ahead.day + c_QueryEveryDays, days.size()) - 1;
    const size_t first = last + 1 >= c_QueryDays ? last + 1 - c_QueryDays : 0;
    const std::vector<wxDateTime> week(days.begin() + static_cast<std::ptrdiff_t>(first),
                                       days.begin() + static_cast<std::ptrdiff_t>(last + 1));
    store.GetComponentsForDays(week, CCalendarManager::KIND_CALENDAR_ITEMS, &ahead.filter, components, instances);
    ahead.day = last + 1;
    return true;
  }
  store.GetComponentsForDays(days, CCalendarManager::KIND_CALENDAR_ITEMS, &ahead.filter, components, instances);
  if (ahead.stale)
    return true;
  for (size_t i = 0; i < days.size(); ++i)
  {
    // The tasks shown in calendars are not in the day index.
    if (looks)
      for (CalendarComponent* record : components[i])
        if (store.GetTimes(record).m_Task)
          CategoryLooks(record);
    ahead.gathered[DayKey(days[i])] = GatheredDay{std::move(components[i]), std::move(instances[i])};
  }
  ahead.read = true;
  return true;
}
