#include "skin/AppearanceContainer.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cwchar>

#include <libical/ical.h>
#include <wx/intl.h>

#include "config/Config.h"
#include "handlers/CalendarHandler.h"
#include "model/CalendarComponent.h"
#include "model/CalendarManager.h"
#include "model/TimeConverter.h"
#include "util/Log.h"

namespace
{
// The leading decimal number of a skin value, sign and leading blanks
// allowed; 0 when the text does not begin with one. Clamped so that a long
// run of digits cannot wrap into a number of the other sign.
int ReadInt(const wxString& text)
{
  long value = wcstol(text.wc_str(), nullptr, 10);
  return static_cast<int>(std::clamp<long>(value, INT_MIN, INT_MAX));
}

wxString WriteInt(int value)
{
  return wxString::Format(L"%i", value);
}

// One row of the key table of Set and Get.
struct AppearanceKey
{
  const wchar_t* key;
  void (*set)(AppearanceItem& item, const wxString& value);
  wxString (*get)(const AppearanceItem& item);
};

const AppearanceKey c_Keys[] = {
    {L"target", [](AppearanceItem& i, const wxString& v) { i.target = ReadInt(v); },
     [](const AppearanceItem& i) { return WriteInt(i.target); }},
    {L"priority", [](AppearanceItem& i, const wxString& v) { i.priority = ReadInt(v); },
     [](const AppearanceItem& i) { return WriteInt(i.priority); }},
    {L"visible", [](AppearanceItem& i, const wxString& v) { i.visible = ReadInt(v); },
     [](const AppearanceItem& i) { return WriteInt(i.visible); }},
    {L"showalways", [](AppearanceItem& i, const wxString& v) { i.showAlways = ReadInt(v); },
     [](const AppearanceItem& i) { return WriteInt(i.showAlways); }},
    {L"ignoredefault", [](AppearanceItem& i, const wxString& v) { i.ignoreDefault = ReadInt(v); },
     [](const AppearanceItem& i) { return WriteInt(i.ignoreDefault); }},
    {L"element", [](AppearanceItem& i, const wxString& v) { i.element = v; },
     [](const AppearanceItem& i) { return i.element; }},
    {L"align", [](AppearanceItem& i, const wxString& v) { i.align = CUtil::ParseAlign(v); },
     [](const AppearanceItem& i) { return CUtil::CreateAlign(i.align); }},
    {L"color", [](AppearanceItem& i, const wxString& v) { i.color = v; },
     [](const AppearanceItem& i) { return i.color; }},
    {L"linkcolor", [](AppearanceItem& i, const wxString& v) { i.linkColor = v; },
     [](const AppearanceItem& i) { return i.linkColor; }},
    {L"padding", [](AppearanceItem& i, const wxString& v) { i.padding = CUtil::ParseInts(v, L','); },
     [](const AppearanceItem& i) { return CUtil::CreateInts(i.padding); }},
    {L"layer", [](AppearanceItem& i, const wxString& v) { i.layer = AppearanceItem::CheckedLayer(ReadInt(v)); },
     [](const AppearanceItem& i) { return WriteInt(i.layer); }},
    {L"effect", [](AppearanceItem& i, const wxString& v) { i.effect = CUtil::ParseEffect(v); },
     [](const AppearanceItem& i) { return CUtil::CreateEffect(i.effect); }},
    {L"effectcolor", [](AppearanceItem& i, const wxString& v) { i.effectColor = v; },
     [](const AppearanceItem& i) { return i.effectColor; }},
    {L"effectblur", [](AppearanceItem& i, const wxString& v) { i.effectBlur = ReadInt(v); },
     [](const AppearanceItem& i) { return WriteInt(i.effectBlur); }},
    {L"effectoffset",
     [](AppearanceItem& i, const wxString& v) {
       const wxArrayInt numbers = CUtil::ParseInts(v, L',');
       i.effectOffsetX = numbers.size() > 0 ? numbers[0] : 0;
       i.effectOffsetY = numbers.size() > 1 ? numbers[1] : 0;
     },
     [](const AppearanceItem& i) { return wxString::Format(L"%i,%i", i.effectOffsetX, i.effectOffsetY); }},
    {L"offset", [](AppearanceItem& i, const wxString& v) { i.offset = CUtil::ParseInts(v, L','); },
     [](const AppearanceItem& i) { return CUtil::CreateInts(i.offset); }},
    {L"indent", [](AppearanceItem& i, const wxString& v) { i.indent = ReadInt(v); },
     [](const AppearanceItem& i) { return WriteInt(i.indent); }},
    {L"scaling", [](AppearanceItem& i, const wxString& v) { i.scaling = CUtil::ParseScaling(v); },
     [](const AppearanceItem& i) { return CUtil::CreateScaling(i.scaling); }},
    {L"margins", [](AppearanceItem& i, const wxString& v) { i.margins = CUtil::ParseInts(v, L','); },
     [](const AppearanceItem& i) { return CUtil::CreateInts(i.margins); }},
};

const AppearanceKey* FindKey(const wxString& key)
{
  for (const AppearanceKey& row : c_Keys)
  {
    if (key.IsSameAs(row.key, false))
      return &row;
  }
  return nullptr;
}

// Moves out of `items`, last first, those named for `window` that serve `place`.
CAppearanceItemArray MoveForWindow(CAppearanceItemArray& items, const wxString& window, int place)
{
  CAppearanceItemArray moved;
  for (size_t i = items.size(); i-- > 0;)
  {
    AppearanceItem* item = items[i];
    if (item->window == window && (item->target & place) != 0)
    {
      moved.Add(item);
      items.RemoveAt(i);
    }
  }
  return moved;
}

// The recurrence part of the priority bonus: the more often a component
// repeats, the less its look counts against others in one merged list.
int RecurrenceBonus(icalcomponent* component)
{
  icalproperty* rule = icalcomponent_get_first_property(component, ICAL_RRULE_PROPERTY);
  if (!rule)
    return 50;
  switch (icalproperty_get_rrule(rule).freq)
  {
    case ICAL_DAILY_RECURRENCE: return 10;
    case ICAL_WEEKLY_RECURRENCE: return 20;
    case ICAL_MONTHLY_RECURRENCE: return 30;
    case ICAL_YEARLY_RECURRENCE: return 40;
    default: return 50;
  }
}

// Process-wide, so that a container made where another one was freed never
// takes up that one's revision.
std::atomic<unsigned long long> c_LastRevision{0};

int SaturatedAdd(int a, int b)
{
  const long long sum = static_cast<long long>(a) + b;
  return static_cast<int>(std::clamp<long long>(sum, INT_MIN, INT_MAX));
}
}  // namespace

CAppearanceContainer::CAppearanceContainer(const CConfig* settings) : m_Settings(settings)
{
  Touch();
}

void CAppearanceContainer::Touch()
{
  m_Revision = ++c_LastRevision;
}

CAppearanceContainer::~CAppearanceContainer() = default;

CAppearanceContainer& CAppearanceContainer::operator=(const CAppearanceContainer& other)
{
  if (this == &other)
    return *this;
  Touch();
  // Items copy over a fresh container; anything held before goes, or the
  // lists would no longer line up with the names taken over.
  m_Lists.clear();
  m_Index = other.m_Index;
  m_Names = other.m_Names;
  m_Lists.resize(other.m_Lists.size());
  for (size_t index = 0; index < other.m_Lists.size(); ++index)
  {
    for (const auto& item : other.m_Lists[index])
      m_Lists[index].push_back(std::make_unique<AppearanceItem>(*item));
  }
  return *this;
}

int CAppearanceContainer::GetStringIndex(const wxString& name, bool create)
{
  auto found = m_Index.find(name);
  if (found != m_Index.end())
    return found->second;
  if (!create)
    return -1;
  Touch();
  const int index = static_cast<int>(m_Names.size());
  m_Index[name] = index;
  m_Names.Add(name);
  return index;
}

COwnedAppearanceItems* CAppearanceContainer::GetList(unsigned long index)
{
  return index < m_Lists.size() ? &m_Lists[index] : nullptr;
}

COwnedAppearanceItems& CAppearanceContainer::GrowTo(unsigned long index)
{
  // Only the callers that store items grow a list.
  Touch();
  if (index >= m_Lists.size())
    m_Lists.resize(index + 1);
  return m_Lists[index];
}

void CAppearanceContainer::AddAppearanceItem(unsigned long index, AppearanceItem* item)
{
  COwnedAppearanceItems& list = GrowTo(index);
  if (item)
    list.emplace_back(item);
}

void CAppearanceContainer::AddAppearanceItem(const wxString& name, AppearanceItem* item)
{
  AddAppearanceItem(static_cast<unsigned long>(GetStringIndex(name, true)), item);
}

void CAppearanceContainer::AddAppearanceItems(unsigned long index, CAppearanceItemArray& items)
{
  COwnedAppearanceItems& list = GrowTo(index);
  for (AppearanceItem* item : items)
  {
    if (item)
      list.emplace_back(item);
  }
}

void CAppearanceContainer::AddAppearanceItems(const wxString& name, CAppearanceItemArray& items)
{
  AddAppearanceItems(static_cast<unsigned long>(GetStringIndex(name, true)), items);
}

void CAppearanceContainer::OverwriteAppearanceItems(const wxString& name, CAppearanceItemArray& items)
{
  COwnedAppearanceItems& list = GrowTo(static_cast<unsigned long>(GetStringIndex(name, true)));
  // A caller may hand back items it borrowed from this very list (a script
  // reordering a category): those move over; the others go with `previous`.
  COwnedAppearanceItems previous = std::move(list);
  list.clear();
  auto find = [](COwnedAppearanceItems& held, AppearanceItem* item)
  { return std::find_if(held.begin(), held.end(), [item](const auto& h) { return h.get() == item; }); };
  for (AppearanceItem* item : items)
  {
    if (!item || find(list, item) != list.end())
      continue;
    auto old = find(previous, item);
    if (old != previous.end())
      list.push_back(std::move(*old));
    else
      list.emplace_back(item);
  }
}

void CAppearanceContainer::RemoveAppearanceItems(unsigned long index)
{
  Touch();
  if (COwnedAppearanceItems* list = GetList(index))
    list->clear();
}

bool CAppearanceContainer::HasAppearance(unsigned long index)
{
  COwnedAppearanceItems* list = GetList(index);
  if (!list)
    return false;
  return std::any_of(list->begin(), list->end(), [](const auto& item) { return item->visible != 0; });
}

bool CAppearanceContainer::HasAppearance(const wxString& name)
{
  const int index = GetStringIndex(name, false);
  return index >= 0 && HasAppearance(static_cast<unsigned long>(index));
}

CAppearanceItemArray CAppearanceContainer::GetAppearances(unsigned long index)
{
  CAppearanceItemArray visible;
  if (COwnedAppearanceItems* list = GetList(index))
  {
    for (const auto& item : *list)
    {
      if (item->visible != 0)
        visible.Add(item.get());
    }
  }
  return visible;
}

CAppearanceItemArray CAppearanceContainer::GetAppearances(const wxString& name)
{
  const int index = GetStringIndex(name, false);
  return index < 0 ? CAppearanceItemArray() : GetAppearances(static_cast<unsigned long>(index));
}

AppearanceItem* CAppearanceContainer::GetSingleItem(unsigned long index, bool forSet)
{
  COwnedAppearanceItems* list = GetList(index);
  if (!list)
    return nullptr;
  // A key addresses one item; with several in the list there is no telling
  // which one a script means.
  if (list->size() != 1)
  {
    CLog::Debug(forSet ? L"CAppearanceContainer::Set(): Unable to set the appearance value since the array "
                         L"contains more than 1 items."
                       : L"CAppearanceContainer::Get(): Unable to get the appearance value since the array "
                         L"contains more than 1 items.");
    return nullptr;
  }
  return (*list)[0].get();
}

void CAppearanceContainer::Set(unsigned long index, const wxString& key, const wxString& value)
{
  AppearanceItem* item = GetSingleItem(index, true);
  const AppearanceKey* row = item ? FindKey(key) : nullptr;
  if (!row)
    return;
  Touch();
  row->set(*item, value);
}

wxString CAppearanceContainer::Get(unsigned long index, const wxString& key)
{
  AppearanceItem* item = GetSingleItem(index, false);
  const AppearanceKey* row = item ? FindKey(key) : nullptr;
  return row ? row->get(*item) : wxString();
}

COwnedAppearanceItems CAppearanceContainer::CombineAppearances(const CAppearanceItemArray* first,
                                                               const CAppearanceItemArray* second, int mask)
{
  COwnedAppearanceItems result;
  for (const CAppearanceItemArray* list : {first, second})
  {
    if (!list)
      continue;
    for (const AppearanceItem* item : *list) CombineAppearance(result, item, mask);
  }
  std::stable_sort(result.begin(), result.end(),
                   [](const std::unique_ptr<AppearanceItem>& a, const std::unique_ptr<AppearanceItem>& b)
                   {
                     AppearanceItem* left = a.get();
                     AppearanceItem* right = b.get();
                     return SortByLayer(&left, &right) < 0;
                   });
  return result;
}

void CAppearanceContainer::CombineAppearance(COwnedAppearanceItems& target, const AppearanceItem* item, int mask)
{
  if (!item || (item->target & mask) == 0 || item->visible == 0)
    return;
  if (item->showAlways == 0)
  {
    for (std::unique_ptr<AppearanceItem>& held : target)
    {
      if (held->layer != item->layer || held->showAlways != 0)
        continue;
      // One exclusive item per layer: the higher priority stays, the earlier at a tie.
      if (item->priority > held->priority)
        *held = *item;
      return;
    }
  }
  target.push_back(std::make_unique<AppearanceItem>(*item));
}

COwnedAppearanceItems CAppearanceContainer::CreateCategoryAppearance(CalendarComponent* component, int place,
                                                                     const wxString& window)
{
  COwnedAppearanceItems result = CreateCategoryLooks(component, place, window);
  AdjustPriorities(component, result);
  return result;
}

COwnedAppearanceItems CAppearanceContainer::CreateCategoryLooks(CalendarComponent* component, int place,
                                                                const wxString& window)
{
  COwnedAppearanceItems result;
  // A skin without category looks has nothing to find: a list asks for
  // every row.
  if (!component || !component->m_Component || m_Names.empty())
    return result;

  const int mode = CategoryMode();
  if (mode == 2)
  {
    if (!GetVisualCategory(component, result, place, window))
      GetCategory(component, result, place, window);
  }
  else if (mode == 1)
  {
    if (!GetVisualCategory(component, result, place, window))
    {
      GetCategory(component, result, place, window);
    }
    else
    {
      // The calendar's look replaces the component's own, except that the
      // component's show-always items (its icons) stay on top of it.
      for (size_t i = result.size(); i-- > 0;)
      {
        if (result[i]->showAlways == 1)
          result.erase(result.begin() + static_cast<std::ptrdiff_t>(i));
      }
      COwnedAppearanceItems own;
      if (GetCategory(component, own, place, window))
      {
        for (size_t i = own.size(); i-- > 0;)
        {
          if (own[i]->showAlways == 1)
            result.push_back(std::move(own[i]));
        }
      }
    }
  }
  else
  {
    if (!GetCategory(component, result, place, window))
      GetVisualCategory(component, result, place, window);
  }
  return result;
}

bool CAppearanceContainer::MergeCategory(const wxString& name, COwnedAppearanceItems& result, int place,
                                         const wxString& window)
{
  CAppearanceItemArray items = FindCategory(name);
  if (items.empty())
    return false;
  CAppearanceItemArray filtered = FilterForWindow(items, window, place);
  if (!filtered.empty())
  {
    CAppearanceItemArray held;
    for (const std::unique_ptr<AppearanceItem>& item : result) held.Add(item.get());
    result = CombineAppearances(&held, &filtered, place);
  }
  return true;
}

bool CAppearanceContainer::GetVisualCategory(CalendarComponent* component, COwnedAppearanceItems& result, int place,
                                             const wxString& window)
{
  if (!component)
    return false;
  bool seen = false;
  for (CCalendarHandler* handler : component->m_Handlers)
  {
    if (!handler || handler->m_VisualCategory.empty())
      continue;
    seen = true;
    MergeCategory(handler->m_VisualCategory, result, place, window);
  }
  return seen;
}

bool CAppearanceContainer::GetCategory(CalendarComponent* component, COwnedAppearanceItems& result, int place,
                                       const wxString& window)
{
  if (!component || !component->m_Component)
    return false;
  // The categories the record keeps (none empty): a list or a month asks
  // for every item it shows, and each walk of a large calendar's items
  // reads memory its parse left long ago. The store drops them with every
  // change to the item.
  bool found = false;
  for (const wxString& name : CCalendarManager::GetCategories(component))
  {
    if (MergeCategory(name, result, place, window))
      found = true;
  }
  return found;
}

CAppearanceItemArray CAppearanceContainer::FindCategory(const wxString& name)
{
  int index = GetStringIndex(name, false);
  for (size_t i = 0; index < 0 && i < m_Names.size(); ++i)
  {
    // Components may carry a category in the user's language while the skin
    // declares it in English.
    if (wxGetTranslation(m_Names[i]).IsSameAs(name, false))
      index = static_cast<int>(i);
  }
  CAppearanceItemArray items;
  if (COwnedAppearanceItems* list = index < 0 ? nullptr : GetList(static_cast<unsigned long>(index)))
  {
    for (const auto& item : *list) items.Add(item.get());
  }
  return items;
}

CAppearanceItemArray CAppearanceContainer::FilterForWindow(CAppearanceItemArray& items, const wxString& window,
                                                           int place)
{
  wxString base;
  CUtil::SplitWindowID(window, base, nullptr);
  // Looks named for a window replace the general ones there: the whole id
  // first, then the base id, and only then the items for every window.
  CAppearanceItemArray result = MoveForWindow(items, window, place);
  if (result.empty())
    result = MoveForWindow(items, base, place);
  if (result.empty())
    result = MoveForWindow(items, wxString(), place);
  return result;
}

void CAppearanceContainer::AdjustPriorities(CalendarComponent* component, COwnedAppearanceItems& items)
{
  // Most items have no category look: their times need no reading.
  if (items.empty() || !component || !component->m_Component)
    return;
  AddToPriorities(items, PriorityBonus(component));
}

int CAppearanceContainer::PriorityBonus(CalendarComponent* component)
{
  if (!component || !component->m_Component)
    return 0;
  // The store's times, once read, are what the reading below gives (a
  // missing start stands in at the end, which spans no day either), and a
  // record that does not repeat has no rule: a month of a large calendar
  // read each item's times from its component again for its looks.
  const ComponentTimes& times = component->m_Times;
  wxDateTime start;
  wxDateTime end;
  int bonus = 0;
  if (times.m_Ready)
  {
    bonus = times.m_Repeats ? RecurrenceBonus(component->m_Component.get()) : 50;
    start = times.m_Start;
    end = times.m_End;
  }
  else
  {
    bonus = RecurrenceBonus(component->m_Component.get());
    bool allDay = false;
    CTimeConverter::GetStartAndEndTimes(component, start, end, allDay, false);
  }
  if (start.IsValid() && end.IsValid())
  {
    // Among equal recurrences, a short event wins over one spanning many days.
    const int days = CCalendarManager::DifferenceInDays(start, end);
    if (days >= 2)
      bonus -= days;
  }
  return bonus;
}

void CAppearanceContainer::AddToPriorities(COwnedAppearanceItems& items, int bonus)
{
  for (const std::unique_ptr<AppearanceItem>& item : items) item->priority = SaturatedAdd(item->priority, bonus);
}

wxArrayString CAppearanceContainer::GetAllCategoryNames()
{
  return m_Names;
}

int CAppearanceContainer::CategoryMode() const
{
  return m_Settings ? m_Settings->m_VisualCategoryMode.m_Value : 0;
}

int SortByLayer(AppearanceItem** first, AppearanceItem** second)
{
  const AppearanceItem& a = **first;
  const AppearanceItem& b = **second;
  if (a.layer != b.layer)
    return a.layer < b.layer ? -1 : 1;
  if (a.priority != b.priority)
    return a.priority < b.priority ? -1 : 1;
  return 0;
}
