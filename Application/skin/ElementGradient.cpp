#include "skin/ElementGradient.h"

CElementGradient::CElementGradient(const wxString& id) : CElementBitmap(id) {}

CElementGradient::~CElementGradient() = default;

void CElementGradient::Set(const wxString& key, const wxString& value)
{
  // TODO: filled in with the skin model
  CElementBitmap::Set(key, value);
}

wxString CElementGradient::Get(const wxString& key)
{
  // TODO: filled in with the skin model
  return CElementBitmap::Get(key);
}

wxImage* CElementGradient::GetImage(int /*frame*/)
{
  // TODO: filled in with the skin model
  return nullptr;
}
