// CCategoryLooksCache: the category looks of records as one item of a
// window shows them (one place, one window name), kept from draw to draw:
// a month of a large store shows thousands of records and their looks
// seldom change. Owned by the item that draws them; GUI thread only.
//
// The looks are made again after any change of the skin's categories
// container (through its own calls), of the container itself or of the
// visual category mode; a change of the records is the owner's to report
// (Forget), as the store tells its observers.
#pragma once

#include <memory>
#include <unordered_map>

#include <wx/string.h>

#include "handlers/CalendarHandler.h"
#include "model/CalendarComponent.h"
#include "model/CalendarManager.h"
#include "skin/AppearanceContainer.h"

class CCategoryLooksCache
{
 public:
  // Forgets what was kept when `categories`, its revision, the category
  // mode, `place` or `window` differ from the last call. Call once before
  // the Get calls of a draw.
  void Follow(CAppearanceContainer& categories, int place, const wxString& window);
  // CreateCategoryAppearance(record, place, window) of the container last
  // followed, made on the first call for the record; a record whose
  // component was replaced gets new ones. Empty before any Follow. The
  // reference holds until the next Follow that changes something, or
  // Forget.
  const COwnedAppearanceItems& Get(CalendarComponent* record);
  // The records changed (or some may have gone): nothing kept stays.
  void Forget()
  {
    m_Looks.clear();
    m_Distinct.clear();
    m_Sets.clear();
  }

 private:
  struct Entry
  {
    const void* component = nullptr;               // the record's libical component when made
    const COwnedAppearanceItems* looks = nullptr;  // one of m_Distinct, or None()
  };
  static const COwnedAppearanceItems& None()
  {
    static const COwnedAppearanceItems c_None;
    return c_None;
  }
  // The kept set equal to `looks`, kept now if there is none: records of the
  // same categories share one. (A copy per record kept some 95 MiB more
  // after eleven month steps at 100,000 items.)
  const COwnedAppearanceItems* Shared(COwnedAppearanceItems looks);
  // The looks of a record not kept yet: merged once per category set (the
  // record's categories and its calendars' visual ones), then raised by the
  // record's priority bonus. A month of a large calendar shows thousands of
  // records of a few such sets.
  const COwnedAppearanceItems* Make(CalendarComponent* record);
  static wxString SetKey(CalendarComponent* record);

  // One category set's looks before the bonus, and the shared looks made
  // from them for each bonus met.
  struct Set
  {
    COwnedAppearanceItems looks;
    std::unordered_map<int, const COwnedAppearanceItems*> byBonus;
  };
  std::unordered_map<wxString, Set, wxStringHash, wxStringEqual> m_Sets;
  std::unordered_map<const CalendarComponent*, Entry> m_Looks;
  std::unordered_multimap<size_t, std::unique_ptr<COwnedAppearanceItems>> m_Distinct;  // by the hash Shared reads
  CAppearanceContainer* m_Categories = nullptr;
  unsigned long long m_Revision = 0;
  int m_Mode = 0;
  int m_Place = 0;
  wxString m_Window;
};

// In the header: the calls on the draw loop of the calendar items.

inline void CCategoryLooksCache::Follow(CAppearanceContainer& categories, int place, const wxString& window)
{
  const int mode = categories.CategoryMode();
  if (m_Categories == &categories && m_Revision == categories.Revision() && m_Mode == mode && m_Place == place &&
      m_Window == window)
    return;
  Forget();
  m_Categories = &categories;
  m_Revision = categories.Revision();
  m_Mode = mode;
  m_Place = place;
  m_Window = window;
}

inline const COwnedAppearanceItems& CCategoryLooksCache::Get(CalendarComponent* record)
{
  if (!m_Categories)
    return None();
  const void* component = record ? record->m_Component.get() : nullptr;
  auto found = m_Looks.find(record);
  if (found != m_Looks.end() && found->second.component == component)
    return *found->second.looks;
  Entry& entry = m_Looks[record];
  entry.component = component;
  entry.looks = Make(record);
  return *entry.looks;
}

inline wxString CCategoryLooksCache::SetKey(CalendarComponent* record)
{
  // Each name with its length before it: no two sets give one key.
  wxString key;
  for (const wxString& name : CCalendarManager::GetCategories(record))
    key << name.length() << L':' << name;
  key << L'|';
  for (const CCalendarHandler* handler : record->m_Handlers)
    if (handler && !handler->m_VisualCategory.empty())
      key << handler->m_VisualCategory.length() << L':' << handler->m_VisualCategory;
  return key;
}

inline const COwnedAppearanceItems* CCategoryLooksCache::Make(CalendarComponent* record)
{
  if (!record || !record->m_Component)
    return &None();
  auto made = m_Sets.emplace(SetKey(record), Set());
  Set& set = made.first->second;
  if (made.second)
    set.looks = m_Categories->CreateCategoryLooks(record, m_Place, m_Window);
  // Most records have no category look: their times need no reading.
  if (set.looks.empty())
    return &None();
  const int bonus = CAppearanceContainer::PriorityBonus(record);
  auto shared = set.byBonus.find(bonus);
  if (shared != set.byBonus.end())
    return shared->second;
  COwnedAppearanceItems looks;
  looks.reserve(set.looks.size());
  for (const auto& look : set.looks) looks.push_back(std::make_unique<AppearanceItem>(*look));
  CAppearanceContainer::AddToPriorities(looks, bonus);
  return set.byBonus[bonus] = Shared(std::move(looks));
}

inline const COwnedAppearanceItems* CCategoryLooksCache::Shared(COwnedAppearanceItems looks)
{
  if (looks.empty())
    return &None();
  const size_t hash = LooksHash(looks);
  const auto range = m_Distinct.equal_range(hash);
  for (auto kept = range.first; kept != range.second; ++kept)
    if (SameLooks(*kept->second, looks))
      return kept->second.get();
  auto made = std::make_unique<COwnedAppearanceItems>(std::move(looks));
  const COwnedAppearanceItems* shared = made.get();
  m_Distinct.emplace(hash, std::move(made));
  return shared;
}
