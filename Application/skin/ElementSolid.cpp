/*
 * Turns a colour text into four numbers and those into a cached one-pixel image. Set drops the
 * image along with the old colour, and the next GetImage builds a new one from the stored numbers.
 */
#include "skin/ElementSolid.h"

#include "util/Log.h"
#include "util/Util.h"

wxArrayInt CElementSolid::ParseColorValue(const wxString& text)
{
  // "10,20" becomes 10, 20, 255, 255, and a fifth number is cut off. Ranges are not checked here;
  // GetImage keeps the low eight bits of each number.
  wxArrayInt color = CUtil::ParseInts(text, L',');
  while (color.size() < 4)
    color.push_back(255);
  while (color.size() > 4)
    color.pop_back();
  return color;
}

CElementSolid::CElementSolid(const wxString& id, const CConfig& settings) : CElementBitmap(id, settings) {}

CElementSolid::~CElementSolid() = default;

void CElementSolid::Set(const wxString& key, const wxString& value)
{
  if (key.Lower() != L"color")
  {
    CElementBitmap::Set(key, value);
    return;
  }
  m_Color = ParseColorValue(value);
  m_Image.reset();
}

wxString CElementSolid::Get(const wxString& key)
{
  if (key.Lower() == L"color")
    return CUtil::CreateInts(m_Color);
  return CElementBitmap::Get(key);
}

wxImage* CElementSolid::GetImage(int /*frame*/)
{
  if (m_Image)
    return m_Image.get();

  // A colour never set draws as the skin readers' default, opaque white.
  const wxArrayInt color = m_Color.size() >= 4 ? m_Color : ParseColorValue(wxEmptyString);
  auto image = std::make_unique<wxImage>(1, 1, false);
  if (!image->IsOk())
  {
    CLog::Error(L"Unable to create solid image.");
    return nullptr;
  }
  image->SetAlpha();
  image->SetRGB(0, 0, color[0] & 0xFF, color[1] & 0xFF, color[2] & 0xFF);
  image->SetAlpha(0, 0, color[3] & 0xFF);
  m_Image = std::move(image);
  return m_Image.get();
}
