#include "skin/ElementFont.h"

CElementFont::CElementFont(const wxString& id) : CElement(id) {}

CElementFont::~CElementFont() = default;

void CElementFont::Set(const wxString& key, const wxString& value)
{
  // TODO: filled in with the skin model
  CElement::Set(key, value);
}

wxString CElementFont::Get(const wxString& key)
{
  // TODO: filled in with the skin model
  return CElement::Get(key);
}

wxSize CElementFont::CalculateTextSize(const wxString& /*text*/, AppearanceItem* /*item*/)
{
  // TODO: filled in with the skin model
  return wxSize(0, 0);
}

int CElementFont::GetHeight()
{
  // TODO: filled in with the skin model
  return 0;
}

wxRect CElementFont::DrawText(CSkin* /*skin*/, wxString /*text*/, wxImage& /*target*/, const wxRect& /*rect*/,
                              AppearanceItem* /*item*/, eLinkState /*state*/, bool /*clip*/)
{
  // TODO: filled in with the skin model
  return wxRect(0, 0, 0, 0);
}

wxFont* CElementFont::GetFont()
{
  // TODO: filled in with the skin model
  return m_Font.get();
}

wxString CElementFont::ConvertTextCase(const wxString& text)
{
  // TODO: filled in with the skin model
  return text;
}
