/*
 * Ends the search for a property key: derived elements pass on keys they don't recognise, which
 * are logged here.
 */
#include "skin/Element.h"

#include "util/Log.h"

CElement::CElement(const wxString& id) : m_ID(id) {}

CElement::~CElement() = default;

void CElement::Set(const wxString& key, const wxString& /*value*/)
{
  CLog::WarningArgs(L"CElement::Set(): Unknown field: %s", key);
}

wxString CElement::Get(const wxString& key)
{
  CLog::WarningArgs(L"CElement::Get(): Unknown field: %s", key);
  return wxString();
}
