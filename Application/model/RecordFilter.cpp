#include "model/RecordFilter.h"

#include <libical/ical.h>
#include <wx/intl.h>

#include "handlers/CalendarHandler.h"
#include "model/CalendarComponent.h"
#include "model/CategoryManager.h"
#include "model/ComponentFilter.h"
#include "util/Util.h"
#include "util/IcalWalk.h"

namespace
{
// A calendar list test of the filter; an item without handlers belongs to
// the calendar "[None]" only.
bool PassesCalendars(const ComponentFilter& filter, const wxArrayString& calendars)
{
  for (const wxString& calendar : calendars)
    if (CUtil::FindFromList(calendar, filter.m_ExcludedCalendars))
      return false;
  if (filter.m_IncludedCalendars.IsEmpty())
    return true;
  for (const wxString& calendar : calendars)
    if (CUtil::FindFromList(calendar, filter.m_IncludedCalendars))
      return true;
  return false;
}

// -1: no decision; 0 or 1: the name decides.
int CategoryDecision(const ComponentFilter& filter, const wxString& name)
{
  if (name.empty())
    return -1;
  if (CUtil::FindFromList(name, filter.m_ExcludedCategories))
    return 0;
  if (CUtil::FindFromList(name, filter.m_IncludedCategories))
    return 1;
  return -1;
}

// A CATEGORIES property's value into `text`; true when it is a category (not
// empty).
bool CategoryText(icalproperty* property, wxString& text)
{
  text.clear();
  return CUtil::GetPropertyText(property, text) && !text.empty();
}

// The category that marks its item hidden, as stored.
bool IsHiddenMark(const wxString& category)
{
  return category == L"<Hidden>";
}

// The flags beside the record's times that a filter without category
// conditions reads (ComponentTimes::m_NoCategories, m_HiddenCategory), with
// the categories themselves left unkept where no list has read them: a
// large calendar's first month queries thousands of records no list shows.
void NoteCategoryFlags(CalendarComponent* record)
{
  ComponentTimes& times = record->m_Times;
  if (times.m_Fields)
  {
    CRecordFilter::CategoriesOf(record);
    return;
  }
  bool any = false, hidden = false;
  wxString text;
  ical_walk::EachProperty(record->m_Component.get(), ICAL_CATEGORIES_PROPERTY, [&](icalproperty* property) {
    if (CategoryText(property, text))
    {
      any = true;
      hidden = hidden || IsHiddenMark(text);
    }
  });
  times.m_CategoriesKnown = true;
  times.m_NoCategories = !any;
  times.m_HiddenCategory = hidden;
}
}  // namespace

const wxString& CRecordFilter::Translated(const wchar_t* text, wxString& kept)
{
  if (kept.empty())
    kept = wxGetTranslation(text);
  return kept;
}

bool CRecordFilter::HiddenTranslatedApart()
{
  if (m_HiddenApart < 0)
    m_HiddenApart = Translated(L"<Hidden>", m_Hidden) != L"<Hidden>" ? 1 : 0;
  return m_HiddenApart == 1;
}

const CStringMap& CRecordFilter::Names()
{
  if (!m_NamesRead && m_Categories)
    m_Names = m_Categories->GetAllCategories();
  m_NamesRead = true;
  return m_Names;
}

void CRecordFilter::AddCategory(icalproperty* property, ComponentFields& fields, wxString& text)
{
  if (CategoryText(property, text))
  {
    // Most records have one: the array's first growth makes room for
    // sixteen strings, for each record a query or a list reads.
    if (fields.m_Categories.IsEmpty())
      fields.m_Categories.Alloc(1);
    fields.m_Categories.Add(text);
    fields.m_HiddenCategory = fields.m_HiddenCategory || IsHiddenMark(text);
  }
}

const ComponentFields& CRecordFilter::CategoriesOf(CalendarComponent* record)
{
  ComponentTimes& times = record->m_Times;
  if (!times.m_Fields)
  {
    times.m_Fields = std::make_unique<ComponentFields>();
    wxString text;
    // One walk, with no list made: a first query after a load asks this of
    // every record it lists, whose memory is cold, and counting them first
    // walked each record's properties twice.
    ical_walk::EachProperty(record->m_Component.get(), ICAL_CATEGORIES_PROPERTY,
                            [&](icalproperty* property) { AddCategory(property, *times.m_Fields, text); });
  }
  times.m_CategoriesKnown = true;
  times.m_NoCategories = times.m_Fields->m_Categories.IsEmpty();
  times.m_HiddenCategory = times.m_Fields->m_HiddenCategory;
  return *times.m_Fields;
}

bool CRecordFilter::Passes(CalendarComponent* record)
{
  if (!record || !record->m_Component)
    return false;
  ComponentFilter* filter = m_Filter;
  if (!filter)
    return true;
  if (!filter->m_IncludedCalendars.IsEmpty() || !filter->m_ExcludedCalendars.IsEmpty())
  {
    wxArrayString calendars;
    for (CCalendarHandler* handler : record->m_Handlers) calendars.Add(handler->m_CalendarId);
    if (calendars.IsEmpty())
      calendars.Add(Translated(L"[None]", m_None));
    if (!PassesCalendars(*filter, calendars))
      return false;
  }
  const bool anyCategory = !filter->m_IncludedCategories.IsEmpty() || !filter->m_ExcludedCategories.IsEmpty();
  // Without category conditions only a hidden item fails: a busy month
  // asks this of thousands of records, answered from the flags beside
  // their times where "<Hidden>" reads the same translated.
  const ComponentTimes& times = record->m_Times;
  if (!times.m_CategoriesKnown)
    NoteCategoryFlags(record);
  if (!anyCategory && (times.m_NoCategories || times.m_HiddenCategory))
    return !times.m_HiddenCategory;
  if (!anyCategory && !HiddenTranslatedApart())
    return true;
  const ComponentFields& fields = CategoriesOf(record);
  const wxArrayString& categories = fields.m_Categories;
  if (fields.m_HiddenCategory)
    return false;
  if (HiddenTranslatedApart())
    for (const wxString& category : categories)
      if (category == m_Hidden)
        return false;
  if (!anyCategory)
    return true;

  const CStringMap& names = Names();
  auto decide = [&](const wxString& name) {
    int decision = CategoryDecision(*filter, name);
    if (decision >= 0)
      return decision;
    auto stored = names.find(name);
    return stored == names.end() ? -1 : CategoryDecision(*filter, stored->second);
  };
  // The calendar's visual category is looked at before the item's own.
  for (CCalendarHandler* handler : record->m_Handlers)
    if (const int decision = decide(handler->m_VisualCategory); decision >= 0)
      return decision == 1;
  for (const wxString& category : categories)
    if (const int decision = decide(category); decision >= 0)
      return decision == 1;
  return filter->m_IncludedCategories.IsEmpty();
}
