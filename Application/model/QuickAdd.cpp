#include "model/QuickAdd.h"

// TODO: filled in with quick entry.
IcalComponentPtr CQuickAdd::ParseString(wxString, wxArrayString& calendars)
{
  calendars.Clear();
  return IcalComponentPtr();
}

// TODO: filled in with quick entry.
void CQuickAdd::CreateTime(wxString, wxString, wxString, icaltimetype&) {}

// TODO: filled in with the quick-entry template.
IcalComponentPtr CQuickAdd::CreateComponentFromTemplate(bool, wxDateTime&, bool, wxArrayString&)
{
  return IcalComponentPtr();
}
