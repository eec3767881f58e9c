#include "model/CalendarComponent.h"

#include <atomic>
#include <new>
#include <string>

#include <libical/ical.h>
#include <wx/intl.h>

#include "config/Config.h"
#include "handlers/CalendarHandler.h"
#include "model/CalendarManager.h"
#include "model/OccurrenceCursor.h"
#include "model/TimeConverter.h"
#include "util/SlotPool.h"
#include "util/Util.h"

namespace
{
// The anniversary categories, lower-cased, as the setting held them last
// time: a list asks for every row. Read again when the setting changes; the
// translations are looked up each time outside a scope, as the catalogue may
// change.
struct AnniversaryNames
{
  bool read = false;
  wxString list;
  wxArrayString given;  // as written
  wxArrayString names;  // lower-cased
  wxArrayString translated;  // of `given`, as last looked up
  // The scope generation `translated` was looked up in; 0: none.
  unsigned long translatedIn = 0;
};

// Open scopes on this thread, and a number for each outermost one: what one
// scope looked up is not trusted by the next, as the language may have
// changed between them.
thread_local int t_TranslationScopes = 0;
thread_local unsigned long t_ScopeGeneration = 0;

AnniversaryNames& CurrentAnniversaryNames(const wxString& list)
{
  thread_local AnniversaryNames cached;
  if (cached.read && cached.list == list)
    return cached;
  cached = AnniversaryNames();
  for (const wxString& name : CUtil::ParseStrings(list, L";"))
  {
    cached.given.Add(name);
    cached.names.Add(name.Lower());
  }
  cached.read = true;
  cached.list = list;
  return cached;
}

const wxArrayString& Translated(AnniversaryNames& known)
{
  if (t_TranslationScopes > 0 && known.translatedIn == t_ScopeGeneration)
    return known.translated;
  known.translated.clear();
  for (const wxString& name : known.given)
    known.translated.Add(wxGetTranslation(name));
  known.translatedIn = t_TranslationScopes > 0 ? t_ScopeGeneration : 0;
  return known.translated;
}

// `list`: the anniversary categories as the setting holds them.
bool InAnniversaryCategory(CalendarComponent* record, const wxString& list)
{
  AnniversaryNames& known = CurrentAnniversaryNames(list);
  const wxArrayString& names = known.names;
  if (names.empty())
    return false;
  // The categories the record keeps: a list asks for every row it shows,
  // and reading them from the component again was most of a list's build.
  // An empty value matches no name.
  const wxArrayString& categories = CCalendarManager::GetCategories(record);
  const auto listed = [](const wxArrayString& among, const wxString& category) {
    for (const wxString& name : among)
      if (category.IsSameAs(name, false))
        return true;
    return false;
  };
  if (!categories.empty())
  {
    const wxArrayString& translated = Translated(known);
    for (const wxString& category : categories)
    {
      if (listed(names, category) || listed(translated, category))
        return true;
    }
  }
  for (size_t i = 0; i < record->m_Handlers.size(); ++i)
  {
    const CCalendarHandler* handler = record->m_Handlers[i];
    if (handler && names.Index(handler->m_VisualCategory.Lower()) != wxNOT_FOUND)
      return true;
  }
  return false;
}

// Never destroyed: a store that outlives the others at exit still gives
// its records back.
CSlotPool& RecordPool()
{
  // About 64 KiB a block.
  static CSlotPool* pool = new CSlotPool(sizeof(CalendarComponent), 128);
  return *pool;
}
}  // namespace

CAnniversaryTranslationsScope::CAnniversaryTranslationsScope()
{
  if (t_TranslationScopes++ == 0)
    ++t_ScopeGeneration;
}

CAnniversaryTranslationsScope::~CAnniversaryTranslationsScope()
{
  --t_TranslationScopes;
}

void* CalendarComponent::operator new(size_t size)
{
  if (size != sizeof(CalendarComponent))
    return ::operator new(size);
  if (void* slot = RecordPool().Take())
    return slot;
  throw std::bad_alloc();
}

void CalendarComponent::operator delete(void* record, size_t size)
{
  if (size != sizeof(CalendarComponent))
    ::operator delete(record);
  else
    RecordPool().Give(record);
}

void IcalRecurIteratorDeleter::operator()(icalrecur_iterator* iterator) const
{
  icalrecur_iterator_free(iterator);
}

void OccurrenceCursorDeleter::operator()(COccurrenceCursor* cursor) const
{
  delete cursor;
}

namespace
{
std::atomic<unsigned long long> g_TimesResets{0};
}  // namespace

void ComponentTimes::Reset()
{
  g_TimesResets.fetch_add(1, std::memory_order_relaxed);
  *this = ComponentTimes();
}

unsigned long long ComponentTimes::Resets()
{
  return g_TimesResets.load(std::memory_order_relaxed);
}

const wxString& ComponentTimes::Uid() const
{
  static const wxString c_None;
  return m_SortTexts ? m_SortTexts->m_Uid : c_None;
}

CalendarComponent::CalendarComponent(IcalComponentPtr component) : m_Component(std::move(component)) {}

CalendarComponent::~CalendarComponent() = default;

wxString CalendarComponent::GetYearsFromStart(const wxDateTime& date, const CConfig* settings)
{
  static const wxString c_NoList;
  const wxString& list = settings ? settings->m_AddYearsCategoryList.m_Value : c_NoList;
  if (!m_Component || !date.IsValid() || !InAnniversaryCategory(this, list))
    return wxString();
  wxDateTime start;
  if (!CTimeConverter::GetProperty(m_Component.get(), ICAL_DTSTART_PROPERTY, start,
                                   CTimeConverter::FindTimeZone(this)))
    return wxString();
  // From milliseconds: the toolkit's minute count is an int and overflows
  // after about 4,000 years.
  const long long days = (date - start).GetValue().GetValue() / 60000 / 1440;
  if (days + 100 < 365)
    return wxString();
  const long long years = (days + 100) / 365;
  if (settings && settings->m_AddYearsForCategories.m_Value == 1)
    return L" (" + CUtil::GetOrdinalNumber(static_cast<int>(years)) + L")";
  return L" (" + wxString(std::to_wstring(years)) + L")";
}
