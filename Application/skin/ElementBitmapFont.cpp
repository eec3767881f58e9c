#include "skin/ElementBitmapFont.h"

CElementBitmapFont::CElementBitmapFont(const wxString& id) : CElementBitmap(id) {}

CElementBitmapFont::~CElementBitmapFont() = default;

void CElementBitmapFont::Set(const wxString& key, const wxString& value)
{
  // TODO: filled in with the skin model
  CElementBitmap::Set(key, value);
}

wxString CElementBitmapFont::Get(const wxString& key)
{
  // TODO: filled in with the skin model
  return CElementBitmap::Get(key);
}

wxSize CElementBitmapFont::CalculateTextSize(const wxString& text, AppearanceItem* item)
{
  // TODO: filled in with the skin model
  (void)text;
  (void)item;
  return wxSize(0, 0);
}

int CElementBitmapFont::GetHeight()
{
  // TODO: filled in with the skin model
  return 0;
}

wxRect CElementBitmapFont::DrawText(CSkin* skin, wxString text, wxImage& target, const wxRect& rect,
                                    AppearanceItem* item, eLinkState state, bool clip)
{
  // TODO: filled in with the skin model
  (void)skin;
  (void)text;
  (void)target;
  (void)rect;
  (void)item;
  (void)state;
  (void)clip;
  return wxRect(0, 0, 0, 0);
}

void CElementBitmapFont::SetAlphabet(const wxString& text)
{
  // TODO: filled in with the skin model
  (void)text;
}

wxSize CElementBitmapFont::GetSize(const wxString& text)
{
  // TODO: filled in with the skin model
  (void)text;
  return wxSize(0, 0);
}

wxRect CElementBitmapFont::Draw(wxImage& target, int x, int y, const wxString& text)
{
  // TODO: filled in with the skin model
  (void)target;
  (void)x;
  (void)y;
  (void)text;
  return wxRect(0, 0, 0, 0);
}
