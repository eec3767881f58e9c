// CRecordFilter: the test of the store's records against a view's
// ComponentFilter (calendars, categories, hidden items). What the test reads
// besides the record (translations, the stored names of translated
// categories) is worked out when first needed and kept for every record one
// query tests. GUI thread.
#pragma once

#include <wx/string.h>

#include "model/ModelTypes.h"
#include "util/Collections.h"

struct ComponentFields;
struct ComponentFilter;
class CCategoryManager;

class CRecordFilter
{
public:
  // A null filter passes every record but a null one; `categories` (the
  // stored names of translated categories) may be null.
  CRecordFilter(ComponentFilter* filter, CCategoryManager* categories) : m_Filter(filter), m_Categories(categories)
  {
  }

  bool Passes(CalendarComponent* record);

  // The record's categories as CCalendarManager::GetFields lists them,
  // kept in the record: the filter asks for them on every query, the other
  // fields are a list's.
  static const ComponentFields& CategoriesOf(CalendarComponent* record);
  // One CATEGORIES property into the fields; `text` is room to read it in.
  static void AddCategory(icalproperty* property, ComponentFields& fields, wxString& text);

private:
  const wxString& Translated(const wchar_t* text, wxString& kept);
  // "<Hidden>" translated reads otherwise: categories must be compared.
  bool HiddenTranslatedApart();
  const CStringMap& Names();

  ComponentFilter* m_Filter;
  CCategoryManager* m_Categories;
  wxString m_Hidden;         // "<Hidden>" translated
  int m_HiddenApart = -1;    // HiddenTranslatedApart; -1: not asked yet
  wxString m_None;           // "[None]" translated
  bool m_NamesRead = false;
  CStringMap m_Names;  // the stored names of translated categories
};
