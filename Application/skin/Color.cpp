#include "skin/Color.h"

#include "util/Log.h"
#include "util/ImageTools.h"
#include "util/Util.h"

namespace
{
// The adjustments in the order their keys are looked up.
struct Adjustment
{
  const wchar_t* key;
  double CColor::*field;
};

const Adjustment c_Adjustments[] = {
    {L"hue", &CColor::m_Hue},           {L"saturation", &CColor::m_Saturation},
    {L"value", &CColor::m_Value},       {L"brightness", &CColor::m_Brightness},
    {L"contrast", &CColor::m_Contrast},
};

double CColor::*FindAdjustment(const wxString& key)
{
  for (const Adjustment& adjustment : c_Adjustments)
  {
    if (key.IsSameAs(adjustment.key, false))
      return adjustment.field;
  }
  return nullptr;
}
}  // namespace

// The effective colour is computed at once, so a colour that a skin names
// without ever adjusting it is already the colour its fields say.
CColor::CColor(const wxString& id) : m_ID(id)
{
  Recalc();
}

CColor::~CColor() = default;

void CColor::Recalc()
{
  m_EffectiveColor =
      CImageTools::ChangeColor(m_Color, m_Hue, m_Saturation, m_Value, m_Brightness, m_Contrast);
}

void CColor::Set(const wxString& key, const wxString& value)
{
  if (key.IsSameAs(L"color", false))
    m_Color = CUtil::ParseColor(value);
  else if (double CColor::*field = FindAdjustment(key))
    this->*field = CUtil::ToDouble(value);
  else
  {
    CLog::WarningArgs(L"CColor::Set(): Unknown field: %s", key);
    return;
  }
  Recalc();
}

wxString CColor::Get(const wxString& key)
{
  if (key.IsSameAs(L"color", false))
    return CUtil::CreateColor(m_EffectiveColor);
  if (double CColor::*field = FindAdjustment(key))
    return wxString::Format(L"%f", this->*field);
  CLog::WarningArgs(L"CColor::Get(): Unknown field: %s", key);
  return wxString();
}
