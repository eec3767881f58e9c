#include "skin/ElementSolid.h"

CElementSolid::CElementSolid(const wxString& id) : CElementBitmap(id) {}

CElementSolid::~CElementSolid() = default;

void CElementSolid::Set(const wxString& key, const wxString& value)
{
  // TODO: filled in with the skin model
  CElementBitmap::Set(key, value);
}

wxString CElementSolid::Get(const wxString& key)
{
  // TODO: filled in with the skin model
  return CElementBitmap::Get(key);
}

wxImage* CElementSolid::GetImage(int /*frame*/)
{
  // TODO: filled in with the skin model
  return nullptr;
}
