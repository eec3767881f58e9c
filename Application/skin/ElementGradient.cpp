/*
 * Computes a colour ramp 256 pixels long and one pixel wide and keeps it until a colour or the
 * direction changes. Set stores the parsed values and drops the kept image, and the next GetImage
 * builds it again. Fields written directly bypass that drop, so they have to be in place before
 * the first GetImage.
 */
#include "skin/ElementGradient.h"

#include "util/Log.h"
#include "skin/ElementSolid.h"
#include "util/Util.h"

CElementGradient::CElementGradient(const wxString& id, const CConfig& settings) : CElementBitmap(id, settings)
{
}

CElementGradient::~CElementGradient() = default;

void CElementGradient::Set(const wxString& key, const wxString& value)
{
  const wxString name = key.Lower();
  if (name == L"color1")
    m_Color1 = CElementSolid::ParseColorValue(value);
  else if (name == L"color2")
    m_Color2 = CElementSolid::ParseColorValue(value);
  else if (name == L"direction")
    m_Direction = value;
  else
  {
    CElementBitmap::Set(key, value);
    return;
  }
  // A pointer handed out earlier by GetImage is dangling from here on.
  m_Image.reset();
}

wxString CElementGradient::Get(const wxString& key)
{
  const wxString name = key.Lower();
  if (name == L"color1")
    return CUtil::CreateInts(m_Color1);
  if (name == L"color2")
    return CUtil::CreateInts(m_Color2);
  if (name == L"direction")
    return m_Direction;
  return CElementBitmap::Get(key);
}

wxImage* CElementGradient::GetImage(int /*frame*/)
{
  if (m_Image)
    return m_Image.get();

  // An unknown or empty direction is logged and drawn vertically; as the image is then kept, the
  // message comes once per build.
  bool horizontal = false;
  if (m_Direction.CmpNoCase(L"HORIZONTAL") == 0)
    horizontal = true;
  else if (m_Direction.CmpNoCase(L"VERTICAL") != 0)
    CLog::ErrorArgs(L"Unknown direction (%s) for gradient (%s)", m_Direction, m_ID);

  // Colours never set run as the skin readers' defaults do: black to white.
  const wxArrayInt from = m_Color1.size() >= 4 ? m_Color1 : CElementSolid::ParseColorValue(L"0,0,0");
  const wxArrayInt to = m_Color2.size() >= 4 ? m_Color2 : CElementSolid::ParseColorValue(wxEmptyString);

  const int steps = 256;
  auto image = std::make_unique<wxImage>(horizontal ? steps : 1, horizontal ? 1 : steps, false);
  if (!image->IsOk())
  {
    CLog::Error(L"Unable to create gradient image.");
    return nullptr;
  }
  image->SetAlpha();
  for (int i = 0; i < steps; ++i)
  {
    // Both ends are exact, as i runs from 0 to 255. From 200 to 100 at i = 128, -100 * 128 / 255
    // gives -50, so the channel is 150. The mask covers the whole sum: 300 would wrap to 44.
    int channel[4];
    for (int c = 0; c < 4; ++c)
      channel[c] = (from[c] + ((to[c] - from[c]) * i) / (steps - 1)) & 0xFF;
    const int x = horizontal ? i : 0;
    const int y = horizontal ? 0 : i;
    image->SetRGB(x, y, channel[0], channel[1], channel[2]);
    image->SetAlpha(x, y, channel[3]);
  }
  m_Image = std::move(image);
  return m_Image.get();
}
