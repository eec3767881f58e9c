// What the calendar draws in a day cell: the looks of the day's kind, the
// looks its events and categories bring, and the final pass in which the
// items of one cell and layer flow side by side like icons.
#include "items/ItemCalendar.h"

#include <algorithm>
#include <vector>
#include <map>
#include <unordered_set>
#include <utility>

#include "config/Config.h"
#include "handlers/HostServices.h"
#include "items/DayCellLanes.h"
#include "items/ItemSchedule.h"
#include "items/ItemScheduleEvent.h"
#include "model/CalendarComponent.h"
#include "model/CalendarManager.h"
#include "model/ComponentFilter.h"
#include "model/TimeConverter.h"
#include "skin/ElementBitmap.h"
#include "skin/ElementTextable.h"
#include "skin/Skin.h"
#include "util/Clock.h"
#include "util/Log.h"
#include "windows/ItemTime.h"
#include "windows/WindowContainer.h"
#include "windows/RectUnion.h"

namespace
{
// Both lists are only borrowed for the call: the arrays hold plain pointers into `first` and
// `second`, so those two must stay alive until the merged list is returned.
COwnedAppearanceItems Combine(const COwnedAppearanceItems& first, const COwnedAppearanceItems& second, int mask)
{
  CAppearanceItemArray a = BorrowAppearanceItems(first);
  CAppearanceItemArray b = BorrowAppearanceItems(second);
  return CAppearanceContainer::CombineAppearances(&a, &b, mask);
}

COwnedAppearanceItems Combine(CAppearanceItemArray& first, CAppearanceItemArray& second, int mask)
{
  return CAppearanceContainer::CombineAppearances(&first, &second, mask);
}

// Compares year, month and day apart, so the time of day on either side makes no difference.
bool IsToday(const wxDateTime& day)
{
  const wxDateTime now = CClock::Now();
  return day.GetYear() == now.GetYear() && day.GetMonth() == now.GetMonth() && day.GetDay() == now.GetDay();
}

// Gives false for an empty list, so a caller that wants "no looks" to count as wanting the default
// must test empty() as well, as DrawDay does.
bool AnyNotIgnoringDefault(const COwnedAppearanceItems& items)
{
  return std::any_of(items.begin(), items.end(), [](const auto& item) { return item->ignoreDefault == 0; });
}

// The icon margins as four numbers; missing ones count as 0.
int Margin(const AppearanceItem& item, size_t index)
{
  return index < item.iconMargins.GetCount() ? item.iconMargins[index] : 0;
}

// Looks may carry fewer than two offsets; a missing one counts as 0 so that the placement sums can
// use the result directly.
int OffsetOf(const AppearanceItem& item, size_t index)
{
  return index < item.offset.GetCount() ? item.offset[index] : 0;
}

// An occurrence: its component and its start in milliseconds.
using OccurrenceKey = std::pair<const CalendarComponent*, long long>;

// The standard library has no hash for std::pair, so the set of occurrences in GatherEvents needs
// this one. Keys that share a hash are still told apart by the pair's own equality.
struct OccurrenceHash
{
  size_t operator()(const OccurrenceKey& key) const
  {
    return std::hash<const void*>()(key.first) ^ (std::hash<long long>()(key.second) * 31);
  }
};

// What Combine(looks, folded, 1) leaves after folding each item's looks in
// turn, made without the copies of each round, for looks that are all
// exclusive (no show-always item): per layer the highest priority, at a tie
// the later item's look (within one item's looks the earlier one), sorted
// by layer. False, with nothing made, when some look is shown always: its
// place among equals needs the rounds themselves.
bool FoldExclusiveLooks(const std::vector<const COwnedAppearanceItems*>& looks, COwnedAppearanceItems& folded)
{
  // Both maps hold pointers into the lists passed in; a look is copied only once it has won its
  // layer, at the very end.
  std::map<int, const AppearanceItem*> winners;
  std::map<int, const AppearanceItem*> own;
  for (const COwnedAppearanceItems* itemLooks : looks)
  {
    // One item's looks are settled among themselves before they meet the earlier items, because
    // ties go opposite ways in the two contests.
    own.clear();
    for (const auto& look : *itemLooks)
    {
      // Tested before the show-always check, so a hidden look, or one without target bit 1, does
      // not force the slower rounds.
      if ((look->target & 1) == 0 || look->visible == 0)
        continue;
      // Leaves before `folded` is touched, so the caller can go on with the list it passed in.
      if (look->showAlways != 0)
        return false;
      // Strictly greater is needed to replace: of two looks with priority 5 on one layer, the
      // item's first one stays.
      auto held = own.emplace(look->layer, look.get());
      if (!held.second && look->priority > held.first->second->priority)
        held.first->second = look.get();
    }
    for (const auto& layer : own)
    {
      auto held = winners.emplace(layer.first, layer.second);
      // Here an equal priority does replace: if an earlier item holds layer 2 with priority 5 and
      // this one also brings 5, this one takes the layer; with 4 it would not.
      if (!held.second && !(held.first->second->priority > layer.second->priority))
        held.first->second = layer.second;
    }
  }
  folded.clear();
  // The map is walked in ascending layer order, which is what gives the result its sorting.
  for (const auto& layer : winners) folded.push_back(std::make_unique<AppearanceItem>(*layer.second));
  return true;
}

// The day's items, each once, in the order their looks fold: the day's list
// is one order whatever order the store filed its items in (by the start of
// each instance on the day, then by texts and UID), so each item goes where
// its earliest instance stands in it.
std::vector<CalendarComponent*> LookOrder(const CComponentArray& items)
{
  std::vector<CalendarComponent*> order;
  order.reserve(items.GetCount());
  std::unordered_set<const CalendarComponent*> placed;
  // Duplicates are told by pointer, and the first position wins: A, B, A, C becomes A, B, C.
  for (CalendarComponent* item : items)
    if (placed.insert(item).second)
      order.push_back(item);
  return order;
}

// Orders by layer, then by rising priority, so within a layer the higher priority is drawn later
// and lies on top. It reads `appearance` unchecked, so the list must be sorted before DrawAllDays
// drops any look.
bool ByLayer(const std::unique_ptr<DrawableCalendarItem>& a, const std::unique_ptr<DrawableCalendarItem>& b)
{
  if (a->appearance->layer != b->appearance->layer)
    return a->appearance->layer < b->appearance->layer;
  return a->appearance->priority < b->appearance->priority;
}
}  // namespace

ComponentFilter CItemCalendar::GetDayFilter()
{
  return WindowFilter();
}

// Collects the day's occurrences, appends those not yet listed to `positions`, and files the day's
// items twice: once in fold order for DrawDay, once as the list GetComponentsForDay hands out.
// With null `positions` only the two lists are made.
void CItemCalendar::GatherEvents(const wxDateTime& day, CEventPositionArray* positions)
{
  CCalendarManager& manager = Context().store;
  auto components = std::make_unique<CComponentArray>();
  // One entry per instance: occurrences that overlap are drawn apart.
  std::vector<ComponentOccurrence> instances;
  // A day fetched beforehand is used up here: its lists are moved out and the entry erased, so
  // asking for the same day again goes to the store.
  auto gathered = m_Gathered.find(DayKey(day));
  if (gathered != m_Gathered.end())
  {
    *components = std::move(gathered->second.components);
    instances = std::move(gathered->second.instances);
    m_Gathered.erase(gathered);
  }
  else
  {
    ComponentFilter filter = GetDayFilter();
    manager.GetComponent(*components, day, CCalendarManager::KIND_CALENDAR_ITEMS, &filter, &instances);
  }
  if (positions)
  {
    // A week row lists hundreds of occurrences: the ones listed are looked
    // up by component and start rather than compared one by one.
    std::unordered_set<OccurrenceKey, OccurrenceHash> listed;
    listed.reserve(positions->size() + components->GetCount());
    // Seeded with what earlier calls left in `positions`, so an event lasting from Monday to
    // Wednesday that was listed for Monday is not added again for Tuesday.
    for (const auto& record : *positions)
      if (record->start.IsValid())
        listed.insert({record->component, record->start.GetValue().GetValue()});
    for (size_t i = 0; i < components->GetCount(); ++i)
    {
      CalendarComponent* component = (*components)[i];
      // `instances` runs parallel to the components: entry i describes the same occurrence in
      // both, so neither may be sorted or thinned before this loop is done.
      const wxDateTime start = instances[i].m_Start;
      // An occurrence without a valid start has no key to compare, so it is appended without a
      // duplicate check; CreateScheduleEvents later passes over it.
      if (start.IsValid() && !listed.insert({component, start.GetValue().GetValue()}).second)
        continue;
      auto record = std::make_unique<EventPosition>();
      record->component = component;
      record->allDay = manager.GetTimes(component).m_AllDay;
      record->start = start;
      record->end = start;
      if (start.IsValid())
        record->end += wxTimeSpan::Milliseconds(instances[i].m_DurationMs);
      positions->push_back(std::move(record));
    }
  }
  // Must come before the list is moved into m_DayComponents below, after which `components` is
  // null.
  m_DayLookOrder[DayKey(day)] = LookOrder(*components);
  // Menus and tooltips name each item of the day once.
  CComponentArray& items = *components;
  items.erase(std::unique(items.begin(), items.end()), items.end());
  m_DayComponents[DayKey(day)] = std::move(components);
}

// Turns one group of occurrences into boxes. The overlap check runs first because
// CreateScheduleEvents works from its lane count and from each record's column and span.
// `positions` is emptied in either case, which destroys its records and leaves it ready for the
// next group.
void CItemCalendar::LayOutGroup(const wxDateTime& first, CEventPositionArray& positions, const wxRect& cell,
                                int last, bool vertical)
{
  const int lanes = CItemSchedule::CheckEventOverlap(positions, true);
  if (lanes > 0)
    CreateScheduleEvents(first, positions, cell, lanes, last, vertical);
  positions.clear();
}

// `cell` is the cell of day `first`; other days are reached by stepping whole cell widths, or
// heights when `vertical`. `last` is the zero-based index of the group's last day, so a full week
// row has last = 6. Occurrences beyond the lanes that fit go to the mark lane, as a box or as part
// of a "+n" count.
void CItemCalendar::CreateScheduleEvents(const wxDateTime& first, CEventPositionArray& positions,
                                         const wxRect& cell, int lanes, int last, bool vertical)
{
  if (positions.empty())
    return;
  // The count is a divisor below, so it may not be 0.
  lanes = std::max(1, lanes);
  auto margin = [this](size_t index) {
    return index < m_EventAreaMargins.GetCount() ? m_EventAreaMargins[index] : 0;
  };
  // Boxes laid over the day's number hid it: the number keeps its place
  // whatever the margins leave it.
  const wxRect inner = day_cell_lanes::BesideNumber(
      wxRect(cell.x + margin(0), cell.y + margin(1), cell.width - margin(0) - margin(2),
             cell.height - margin(1) - margin(3)),
      DayNumberRect(cell));
  // A cell with no room inside its margins places no box.
  if (inner.width <= 0 || inner.height <= 0)
    return;
  // Whole pixels only: 100 pixels over 3 lanes gives 33 each, and the last pixel stays unused.
  const int laneWidth = inner.width / lanes;
  // Days in a column give each box a whole cell's height; days in a row
  // share it among the lanes, each at least a line of the boxes' text.
  day_cell_lanes::LaneFit fit;
  fit.boxLanes = lanes;
  // In a column the fit keeps the full lane count set above, so boxes are held back only when days
  // lie in a row.
  if (!vertical)
    fit = day_cell_lanes::FitLanes(inner.height, lanes, m_EventMaxHeight, EventLineHeight());
  std::vector<day_cell_lanes::Span> spans;
  struct LeftOut
  {
    const EventPosition* record;
    int firstDay;
    int days;
  };
  // Filled in step with `spans`, so one index finds both the span and its record. The raw pointers
  // hold because `positions` keeps its records until this method has returned.
  std::vector<LeftOut> leftOut;
  for (const auto& record : positions)
  {
    if (!record->start.IsValid())
      continue;
    // With a maximum box height set, a box keeps to a single lane instead of spreading over free
    // neighbours.
    int span = m_EventMaxHeight > 0 ? 1 : record->span;
    const bool allDay = record->allDay;
    // An occurrence that began before the group is cut to its first day, which keeps d0 from going
    // negative.
    const wxDateTime s = record->start < first ? first : record->start;
    const int d0 = CCalendarManager::DifferenceInDays(first, s);
    int d1 = record->end.IsValid() ? CCalendarManager::DifferenceInDays(first, record->end) : d0;
    // An all-day end is exclusive. With `first` on Monday, an event for Tuesday to Thursday ends
    // on Friday: d0 = 1, d1 = 4 becomes 3, and so 3 days.
    if (allDay)
      --d1;
    d1 = std::min(d1, last);
    // An all-day record whose end equals its start has d1 one below d0 by now; the lower bound
    // still gives it one day.
    const int days = std::max(1, d1 - d0 + 1);
    // Columns count from 1, so with 3 box lanes column 3 still gets its box and column 4 is held
    // back.
    if (record->column > fit.boxLanes)
    {
      spans.push_back({d0, std::max(d0, d1), record->column});
      leftOut.push_back({record.get(), d0, days});
      continue;
    }
    // Keeps a box from reaching past the last box lane: column 2 of 3 with a span of 5 is cut to 2
    // lanes.
    span = std::max(1, std::min(span, fit.boxLanes - record->column + 1));
    wxRect box;
    // Days step by the full cell width rather than the inner one, so each day's boxes start at
    // that day's own margin. Column 2 with lanes of 12 pixels starts 12 pixels down.
    if (!vertical)
      box = wxRect(inner.x + d0 * cell.width, inner.y + (record->column - 1) * fit.laneHeight, days * inner.width,
                   span * fit.laneHeight);
    else
      box = wxRect(inner.x + (record->column - 1) * laneWidth, inner.y + d0 * cell.height, span * laneWidth,
                   days * inner.height);
    // Lanes thinner than a pixel leave a box nothing to show.
    if (box.width > 0 && box.height > 0)
      CreateEvent(record->component, box, record->start);
  }
  // Some held-back occurrences can still be drawn as boxes in the mark lane; the others are
  // gathered in `counted`, so that none is both drawn and counted.
  const std::vector<bool> inMarkLane = day_cell_lanes::BoxesInMarkLane(spans, fit, last + 1);
  std::vector<day_cell_lanes::Span> counted;
  for (size_t i = 0; i < spans.size(); ++i)
  {
    if (!inMarkLane[i])
    {
      counted.push_back(spans[i]);
      continue;
    }
    const LeftOut& item = leftOut[i];
    const wxRect box(inner.x + item.firstDay * cell.width, inner.y + (fit.markLane - 1) * fit.laneHeight,
                     item.days * inner.width, fit.laneHeight);
    if (box.width > 0 && box.height > 0)
      CreateEvent(item.record->component, box, item.record->start);
  }
  const std::vector<int> more = day_cell_lanes::MorePerDay(counted, fit, last + 1);
  for (size_t d = 0; d < more.size(); ++d)
  {
    if (more[d] == 0)
      continue;
    const int day = static_cast<int>(d);
    // Only noted here; DrawMoreMarks paints it later. A day with 3 uncounted boxes in `more` gets
    // the text "+3" in its own column of the mark lane.
    m_MoreMarks.push_back({wxRect(inner.x + day * cell.width, inner.y + (fit.markLane - 1) * fit.laneHeight,
                                  inner.width, fit.laneHeight),
                           wxString::Format(L"+%i", more[d]), first + wxDateSpan::Days(day)});
  }
}

// Measured from the same looks and text margins that CreateEvent gives the boxes, so the height
// used to fit lanes matches the text drawn in them.
int CItemCalendar::EventLineHeight()
{
  return EventBoxLineHeight(m_Skin, m_Appearances.GetAppearances(CALENDAR_EVENTTEXT), m_EventTextMargins);
}

// Joins the places the day number would take under the text looks of a whole range of kinds, so
// boxes avoid it whichever kind a day turns out to be. Without a skin the result is an empty
// rectangle.
wxRect CItemCalendar::DayNumberRect(const wxRect& cell)
{
  wxRect number;
  if (!m_Skin)
    return number;
  // Walks the enum by value, so it depends on the order of its entries: a kind inserted between
  // these two would be measured as well.
  for (int kind = CALENDAR_DAYS; kind <= CALENDAR_EXEVENTS; ++kind)
  {
    CAppearanceItemArray looks = m_Appearances.GetAppearances(kind);
    for (AppearanceItem* look : looks)
    {
      if (!dynamic_cast<IElementTextable*>(m_Skin->GetElement(look->element)))
        continue;
      // Measured with two digits whatever the day, so the space kept free does not change between
      // the 9th and the 10th.
      const wxSize size = GetElementSize(m_Skin, look, L"00");
      wxPoint at = AlignCoords(look->align, cell, size);
      if (look->offset.GetCount() >= 2)
        at += wxPoint(look->offset[0], look->offset[1]);
      number = UniteRects(number, wxRect(at, size));
    }
  }
  return number;
}

// Paints the "+n" marks that CreateScheduleEvents noted and returns the area covered. Each mark
// gets a box as ground first and its text after that, since the reverse order would cover the
// number.
wxRect CItemCalendar::DrawMoreMarks(wxImage& target)
{
  wxRect drawn;
  auto* templates = GetItems(CALENDAR_EVENTTEXT);
  if (m_MoreMarks.empty() || !m_Skin || !templates)
    return drawn;
  // A mark is drawn as a box of its own in the boxes' look: on the day's
  // own ground (today's among them) the boxes' text colour may not read.
  CItemScheduleEvent* ground = nullptr;
  // The first schedule box among the templates serves as ground; if there is none, the marks are
  // drawn as text alone.
  for (const auto& item : *templates)
    if (!ground)
      ground = dynamic_cast<CItemScheduleEvent*>(item.get());
  CAppearanceItemArray looks = m_Appearances.GetAppearances(CALENDAR_EVENTTEXT);
  COwnedAppearanceItems copies = CAppearanceContainer::CombineAppearances(&looks, nullptr, -1);
  auto margin = [this](size_t index) {
    return index < m_EventTextMargins.GetCount() ? m_EventTextMargins[index] : 0;
  };
  for (const MoreMark& mark : m_MoreMarks)
  {
    if (ground)
    {
      std::unique_ptr<CItem> copy = ground->Duplicate();
      auto* box = static_cast<CItemScheduleEvent*>(copy.get());
      // Placed without a component, since a mark stands for several occurrences. The work is done
      // on a duplicate, so the template keeps its own place.
      box->Place(mark.rect, looks, m_EventTextMargins, nullptr, mark.day, false);
      drawn = UniteRects(drawn, box->Draw(target, true));
    }
    // Where a box's text stands in its lane.
    const wxRect text(mark.rect.x + margin(0), mark.rect.y + margin(1), mark.rect.width - margin(0) - margin(2),
                      mark.rect.height - margin(1) - margin(3));
    // Only the text looks are drawn with the mark's text; an image look would not show the count.
    for (const auto& look : copies)
      if (dynamic_cast<IElementTextable*>(m_Skin->GetElement(look->element)))
        drawn = UniteRects(drawn, DrawItem(mark.text, 0, target, look.get(), text, text));
  }
  return drawn;
}

// Makes one box per template for this occurrence and hands it to m_EventBoxes, which owns it from
// then on.
void CItemCalendar::CreateEvent(CalendarComponent* component, const wxRect& box, const wxDateTime& start)
{
  auto* templates = GetItems(CALENDAR_EVENTTEXT);
  if (!templates)
    return;
  CAppearanceItemArray looks = m_Appearances.GetAppearances(CALENDAR_EVENTTEXT);
  // m_CreatedBoxes matches the templates by index, so it is used only when the sizes agree.
  // Otherwise, or where an entry is null, the template is duplicated, and Place is told which of
  // the two it got.
  const bool created = m_CreatedBoxes.size() == templates->size();
  for (size_t k = 0; k < templates->size(); ++k)
  {
    std::unique_ptr<CItem> copy =
        created && m_CreatedBoxes[k] ? m_CreatedBoxes[k]->CopyCreated() : (*templates)[k]->Duplicate();
    auto* eventBox = dynamic_cast<CItemScheduleEvent*>(copy.get());
    if (!eventBox)
      continue;
    eventBox->Place(box, looks, m_EventTextMargins, component, start, created && m_CreatedBoxes[k]);
    m_EventBoxes.push_back(std::move(copy));
  }
}

const COwnedAppearanceItems& CItemCalendar::CategoryLooks(CalendarComponent* component)
{
  return m_CategoryLooks.Get(component);
}

// Hands out a copy of the list, so the caller may change it freely; a day that was not gathered
// gives an empty one.
CComponentArray CItemCalendar::GetComponentsForDay(const wxDateTime& day)
{
  auto found = m_DayComponents.find(DayKey(day));
  return found == m_DayComponents.end() ? CComponentArray() : *found->second;
}

// Paints only the sub-items straight away. The day's looks are merged from its kind, today,
// categories and events, then queued in m_Drawables, and appear when DrawAllDays runs.
// GatherEvents must have run for the day first, or it is drawn as if it had no events.
void CItemCalendar::DrawDay(const wxDateTime& day, const wxDateTime& shown, wxImage& target, const wxRect& cell)
{
  const wxString text = wxString::Format("%i", day.GetDay());
  const int index = day.GetDay();
  const int weekendDays = (m_Window ? Settings().WeekendDays() : 65);
  const bool weekend = CUtil::IsWeekend(day, weekendDays);
  // Parity, not equality: with many rows shown the months alternate looks.
  const bool shownMonth = (static_cast<int>(day.GetMonth()) % 2) == (static_cast<int>(shown.GetMonth()) % 2);
  eCalendarItems base;
  // Weekend looks are used only if the skin defines them; otherwise a weekend day falls back to
  // the plain looks of its month.
  if (shownMonth)
    base = weekend && m_Appearances.HasAppearance(CALENDAR_WEEKENDS) ? CALENDAR_WEEKENDS : CALENDAR_DAYS;
  else
    base = weekend && m_Appearances.HasAppearance(CALENDAR_EXWEEKENDS) ? CALENDAR_EXWEEKENDS : CALENDAR_EXDAYS;
  eCalendarItems subItems = base;
  const bool today = IsToday(day);

  CAppearanceItemArray baseLooks = m_Appearances.GetAppearances(base);
  CAppearanceItemArray todayLooks;
  CAppearanceItemArray eventLooks;
  // The order decides: a day of the other month takes its own event looks, if there are any, even
  // when it is today.
  if (!shownMonth && m_Appearances.HasAppearance(CALENDAR_EXEVENTS))
    eventLooks = m_Appearances.GetAppearances(CALENDAR_EXEVENTS);
  else if (today && m_Appearances.HasAppearance(CALENDAR_TODAYEVENTS))
    eventLooks = m_Appearances.GetAppearances(CALENDAR_TODAYEVENTS);
  else
    eventLooks = m_Appearances.GetAppearances(CALENDAR_EVENTS);
  if (m_Separate)
  {
    // Set before the event looks are copied into `events` below, so the copies carry the flag too.
    for (AppearanceItem* item : eventLooks)
      item->showAlways = 1;
  }
  if (today)
  {
    todayLooks = m_Appearances.GetAppearances(CALENDAR_TODAY);
    subItems = CALENDAR_TODAY;
  }

  const auto ordered = m_DayLookOrder.find(DayKey(day));
  const std::vector<CalendarComponent*> none;
  const std::vector<CalendarComponent*>& components = ordered == m_DayLookOrder.end() ? none : ordered->second;
  COwnedAppearanceItems looks = Combine(baseLooks, todayLooks, -1);
  if (!components.empty())
  {
    COwnedAppearanceItems accumulated;
    COwnedAppearanceItems events = CAppearanceContainer::CombineAppearances(&eventLooks, nullptr, -1);
    bool somePlain = false;
    // Stands in for an item without category looks. It lives outside the loop because `categories`
    // keeps its address.
    const COwnedAppearanceItems plain;
    std::vector<const COwnedAppearanceItems*> categories;
    categories.reserve(components.size());
    for (CalendarComponent* component : components)
    {
      const COwnedAppearanceItems& category =
          !m_IgnoreCategories && m_Skin ? CategoryLooks(component) : plain;
      // One item without category looks, or with a look that does not ignore the default, is
      // enough to bring in the day's event looks further down.
      somePlain = somePlain || category.empty() || AnyNotIgnoringDefault(category);
      // Stores the address of the list CategoryLooks returned, so those lists must stay put while
      // the looks of the remaining items are fetched.
      categories.push_back(&category);
    }
    // A busy day holds hundreds of items: folded in one pass where no look
    // stays apart, else round by round.
    if (m_Separate || !FoldExclusiveLooks(categories, accumulated))
    {
      for (const COwnedAppearanceItems* category : categories)
      {
        // In separate mode the event looks are merged in per item, so each item that wants the
        // default brings its own; otherwise they are merged once for the whole day, after the
        // loop.
        if (m_Separate && (category->empty() || AnyNotIgnoringDefault(*category)))
          accumulated = Combine(Combine(*category, events, -1), accumulated, 1);
        else
          accumulated = Combine(*category, accumulated, 1);
      }
    }
    if (!m_Separate && (accumulated.empty() || somePlain || AnyNotIgnoringDefault(accumulated)))
      accumulated = Combine(accumulated, events, -1);
    // Margins that are all 0 count as not set and leave each look's own icon margins alone.
    const bool margins = std::any_of(m_EventIconMargins.begin(), m_EventIconMargins.end(),
                                     [](int value) { return value != 0; });
    if (margins)
    {
      wxArrayInt four;
      for (size_t i = 0; i < 4; ++i)
        four.Add(i < m_EventIconMargins.GetCount() ? m_EventIconMargins[i] : 0);
      for (const auto& item : accumulated)
        item->iconMargins = four;
    }
    looks = Combine(looks, accumulated, -1);
  }

  // Sub-items are drawn at once, under everything of the final pass.
  if (auto* items = GetItems(subItems))
  {
    // The same sub-items serve one cell after another, so each is given its day, measured, placed
    // and drawn before the next cell needs it. The time is set before Create and the measuring so
    // that these work with this day's value.
    for (const auto& item : *items)
    {
      if (auto* time = dynamic_cast<CItemTime*>(item.get()))
        time->m_Time = day;
      item->Create(false);
      item->CalculateWidth();
      item->CalculateHeight();
      item->CalculateX(cell.width, nullptr);
      item->CalculateY(cell.height, nullptr);
      item->Initialize(cell.GetSize());
      // The position was worked out within a cell at 0,0; this moves the item to where the cell
      // really lies.
      item->Translate(cell.GetPosition());
      item->Draw(target, true);
    }
  }

  for (auto& look : looks)
  {
    auto drawable = std::make_unique<DrawableCalendarItem>();
    drawable->text = text;
    drawable->imageIndex = index;
    // Looks sharing this key flow side by side as one block, so two layers of the same day are
    // placed independently. The layer has to be read before the look is moved out below.
    drawable->cellKey = {look->layer, day.GetDayOfYear()};
    drawable->cell = cell;
    drawable->appearance = std::move(look);
    m_Drawables.push_back(std::move(drawable));
  }
}

wxRect CItemCalendar::DrawItems(const wxString& text, int index, wxImage& target, CAppearanceItemArray& items,
                                const wxRect& rect)
{
  wxRect result;
  COwnedAppearanceItems copies = CAppearanceContainer::CombineAppearances(&items, nullptr, -1);
  for (const auto& copy : copies)
    result = UniteRects(result, DrawItem(text, index, target, copy.get(), rect, rect));
  return result;
}

// Draws one look and returns the area it covered, or an empty rectangle if the element is missing,
// unsupported or has no usable image. `dest` is the place found by the flow, `cell` the whole
// cell.
wxRect CItemCalendar::DrawItem(const wxString& text, int index, wxImage& target, AppearanceItem* item,
                               const wxRect& dest, const wxRect& cell)
{
  CElement* element = m_Skin ? m_Skin->GetElement(item->element) : nullptr;
  if (!element)
  {
    CLog::MessageArgs(L"CItemCalendar::DrawItem(): Unable to find the element \"%s\"", item->element);
    return wxRect();
  }
  if (auto* textable = dynamic_cast<IElementTextable*>(element))
    return textable->DrawText(m_Skin, text, target, dest, item, LINK_NONE, false);
  if (auto* bitmap = dynamic_cast<CElementBitmap*>(element))
  {
    // The index is the day number, so a bitmap can hold one image per day; where that one is
    // missing, image 0 is used.
    wxImage* image = bitmap->GetImage(bitmap->HasImage(index) ? index : 0);
    if (!image || !image->IsOk())
      return wxRect();
    // A scaled image is fitted to the whole cell and ignores the place the flow gave it; an
    // unscaled one goes to `dest`.
    if (item->scaling != SCALING_NONE)
    {
      wxArrayInt margins = item->margins;
      return DrawImage(image, item->align, item->scaling, margins, target, cell);
    }
    return DrawImage(target, *image, item->align, dest, image->GetSize(), false);
  }
  CLog::MessageArgs(L"CItemCalendar::DrawItem(): Unsupported element \"%s\"", item->element);
  return wxRect();
}

// The final pass over the queued looks: sort, thin out by the icon setting, place, then draw.
// Dropping only empties an entry's look, so indices stay valid and the later loops skip what is
// gone.
wxRect CItemCalendar::DrawAllDays(wxImage& target, bool noCombining)
{
  wxRect result;
  std::sort(m_Drawables.begin(), m_Drawables.end(), ByLayer);
  auto drop = [](DrawableCalendarItem& drawable) { drawable.appearance.reset(); };

  const int combining = noCombining || !m_Window ? 0 : Settings().CombineCalendarIcons();
  const size_t count = m_Drawables.size();
  // Keeps one look per element in a cell and layer. As the list is sorted, the one kept is the one
  // with the lowest priority.
  if (combining == 1)
  {
    for (size_t i = 0; i < count; ++i)
    {
      DrawableCalendarItem& first = *m_Drawables[i];
      if (!first.appearance)
        continue;
      for (size_t j = i + 1; j < count; ++j)
      {
        DrawableCalendarItem& other = *m_Drawables[j];
        if (other.appearance && other.appearance->layer == first.appearance->layer &&
            other.cellKey == first.cellKey && other.appearance->element == first.appearance->element)
          drop(other);
      }
    }
  }
  else if (combining == 2)
  {
    for (size_t i = 0; i < count; ++i)
    {
      DrawableCalendarItem& first = *m_Drawables[i];
      if (!first.appearance)
        continue;
      CLog::DebugArgs(L"Priority: %s %i", first.appearance->element, first.appearance->priority);
      // Starts at 0, not at i + 1, because the lower priorities are sorted in front. With 1, 3, 3
      // the first look drops nothing, then the second drops both others, so a tie leaves one.
      for (size_t j = 0; j < count; ++j)
      {
        DrawableCalendarItem& other = *m_Drawables[j];
        if (j == i || !other.appearance || other.appearance->layer != first.appearance->layer ||
            other.cellKey != first.cellKey)
          continue;
        if (first.appearance->priority >= other.appearance->priority)
        {
          CLog::DebugArgs(L"Priority: %s %i <> %s %i", first.appearance->element, first.appearance->priority,
                          other.appearance->element, other.appearance->priority);
          drop(other);
        }
      }
    }
  }
  else if (combining == 3)
  {
    for (auto& drawable : m_Drawables)
    {
      if (drawable->appearance && drawable->appearance->layer > 0 && drawable->appearance->showAlways)
        drop(*drawable);
    }
  }

  // Placement: the items of one cell key flow in rows; neighbours overlap
  // by one pixel.
  std::map<std::pair<int, int>, wxRect> blocks;
  std::map<std::pair<int, int>, wxRect> lastPlaced;
  for (auto& drawable : m_Drawables)
  {
    AppearanceItem* item = drawable->appearance.get();
    if (!item)
      continue;
    int width = drawable->cell.width, height = drawable->cell.height;
    if (!item->iconMargins.IsEmpty())
    {
      width -= Margin(*item, 2);
      height -= Margin(*item, 3);
    }
    const wxSize size = GetElementSize(m_Skin, item, drawable->text);
    int x = 0, y = 0;
    wxSize block = size;
    auto found = blocks.find(drawable->cellKey);
    if (found != blocks.end())
    {
      const wxRect& last = lastPlaced[drawable->cellKey];
      const wxRect& current = found->second;
      x = last.x + last.width - 1;
      // An item wraps once its middle passes the width. Three 16-pixel icons without offset in 36
      // pixels: the second sits at x = 15, the third would sit at 30, and 8 + 30 > 36 sends it to
      // x = 0, y = 15.
      if (size.x / 2 + x + OffsetOf(*item, 0) > width)
      {
        x = 0;
        y = current.height - 1;
        block = wxSize(current.width, current.height + size.y);
      }
      else
      {
        y = last.y;
        block = wxSize(current.width + size.x, current.height);
      }
    }
    // Leaves the block and the last place unchanged, so the next item is measured from the last
    // one that fitted.
    if (size.y / 2 + y + OffsetOf(*item, 1) >= height)
      continue;
    drawable->iconX = x;
    drawable->iconY = y;
    blocks[drawable->cellKey] = wxRect(wxPoint(0, 0), block);
    lastPlaced[drawable->cellKey] = wxRect(x, y, size.x, size.y);
  }

  // A second loop is needed because a block's size is known only after its last item has been
  // placed, and the block is aligned as a whole.
  for (auto& drawable : m_Drawables)
  {
    AppearanceItem* item = drawable->appearance.get();
    if (!item)
      continue;
    wxRect cell = drawable->cell;
    if (!item->iconMargins.IsEmpty())
    {
      cell.x += Margin(*item, 0);
      cell.y += Margin(*item, 1);
      cell.width -= Margin(*item, 2);
      cell.height -= Margin(*item, 3);
    }
    auto found = blocks.find(drawable->cellKey);
    const wxSize block = found == blocks.end() ? wxSize(0, 0) : found->second.GetSize();
    const wxPoint pos = AlignCoords(item->align, cell, block);
    // Each item is shifted within the aligned block: if the block starts at x = 34, an icon with
    // iconX 15 and no offset goes to 49.
    const wxRect dest(pos.x + OffsetOf(*item, 0) + drawable->iconX, pos.y + OffsetOf(*item, 1) + drawable->iconY,
                      block.x, block.y);
    result = UniteRects(result, DrawItem(drawable->text, drawable->imageIndex, target, item, dest, cell));
  }
  // Empties the queue so that the next drawing does not repeat these days.
  m_Drawables.clear();
  return result;
}

// Draws a single cell at 0,0 showing how a category looks, using the same queue and final pass as
// real days. Looks already waiting in m_Drawables would be drawn along with it.
void CItemCalendar::DrawSampleDay(wxImage& target, int day, wxSize size, const wxString& category)
{
  const wxString text = wxString::Format("%i", day);
  CAppearanceItemArray dayLooks = m_Appearances.GetAppearances(CALENDAR_DAYS);
  CAppearanceItemArray eventLooks = m_Appearances.GetAppearances(CALENDAR_EVENTS);
  CAppearanceItemArray categoryLooks;
  if (m_Skin)
  {
    CAppearanceItemArray found = m_Skin->m_Categories.FindCategory(category);
    categoryLooks = CAppearanceContainer::FilterForWindow(found, WindowName(), 1);
  }
  COwnedAppearanceItems looks;
  // The category's first look decides for all of them whether the event looks are left out.
  if (!categoryLooks.IsEmpty() && categoryLooks[0]->ignoreDefault)
    looks = Combine(dayLooks, categoryLooks, 1);
  else
  {
    looks = Combine(dayLooks, eventLooks, 1);
    if (!categoryLooks.IsEmpty())
    {
      CAppearanceItemArray combined = BorrowAppearanceItems(looks);
      // `combined` points into the old `looks`; that is fine because the new list is complete
      // before the assignment frees the old one.
      looks = Combine(combined, categoryLooks, 1);
    }
  }
  for (auto& look : looks)
  {
    look->offset.Clear();
    // Adds the value 0 twice, not the values 0 and 2, so the sample ignores the looks' own
    // offsets.
    look->offset.Add(0, 2);
    auto drawable = std::make_unique<DrawableCalendarItem>();
    drawable->text = text;
    drawable->imageIndex = day;
    drawable->cell = wxRect(wxPoint(0, 0), size);
    // The layer is left out of the key, so the sample's looks flow side by side as one block even
    // across layers, unlike those of DrawDay.
    drawable->cellKey = {0, day};
    drawable->appearance = std::move(look);
    m_Drawables.push_back(std::move(drawable));
  }
  // The user's setting for combining icons is passed over here, so no look of the sample is
  // dropped.
  DrawAllDays(target, true);
}
