#include "skin/Element.h"

CElement::CElement(const wxString& id) : m_ID(id) {}

CElement::~CElement() = default;

void CElement::Set(const wxString& key, const wxString& value)
{
  // TODO: filled in with the skin model
  (void)key;
  (void)value;
}

wxString CElement::Get(const wxString& key)
{
  // TODO: filled in with the skin model
  (void)key;
  return wxString();
}
