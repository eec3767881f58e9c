#include "skin/ElementBitmap.h"

CElementBitmap::CElementBitmap(const wxString& id) : CElement(id) {}

CElementBitmap::~CElementBitmap() = default;

void CElementBitmap::Set(const wxString& key, const wxString& value)
{
  // TODO: filled in with the skin model
  CElement::Set(key, value);
}

wxString CElementBitmap::Get(const wxString& key)
{
  // TODO: filled in with the skin model
  return CElement::Get(key);
}

wxImage* CElementBitmap::GetImage(int frame)
{
  // TODO: filled in with the skin model
  (void)frame;
  return nullptr;
}

bool CElementBitmap::HasImage(int frame)
{
  // TODO: filled in with the skin model
  (void)frame;
  return false;
}

void CElementBitmap::SetImage(wxImage* image, int frame)
{
  // TODO: filled in with the skin model; until then the image is dropped
  // so that ownership still passes as promised.
  (void)frame;
  std::unique_ptr<wxImage> owned(image);
}

wxImage* CElementBitmap::Rotate(wxImage* image)
{
  // TODO: filled in with the skin model
  return image;
}
