#include "windows/ItemTime.h"

#include <wx/intl.h>
#include <wx/regex.h>

#include "util/Log.h"

CItemTime::CItemTime(CSkin* skin, CWindowContainer* window) : CItem(skin, window)
{
  m_UpdateInterval = 1000;
}

CItemTime::CItemTime(const CItemTime* other)
    : CItem(other),
      m_Appearance(other->m_Appearance),
      m_Zone(other->m_Zone),
      m_ZoneText(other->m_ZoneText),
      m_Format(other->m_Format),
      m_Remainder(other->m_Remainder),
      m_PivotX(other->m_PivotX),
      m_PivotY(other->m_PivotY),
      m_Dst(other->m_Dst),
      m_Time(other->m_Time),
      m_Antialias(other->m_Antialias),
      m_ShowMonth(other->m_ShowMonth),
      m_MonthOffset(other->m_MonthOffset),
      m_AbsoluteMonth(other->m_AbsoluteMonth)
{
}

CItemTime::~CItemTime() = default;

std::unique_ptr<CItem> CItemTime::Duplicate()
{
  return std::make_unique<CItemTime>(this);
}

void CItemTime::Create(bool reload)
{
  // TODO: filled in with the time item
  CItem::Create(reload);
}

wxRect CItemTime::Draw(wxImage& /*target*/, bool /*all*/)
{
  // TODO: filled in with the time item
  return wxRect();
}

bool CItemTime::RedrawOnMonthChange()
{
  return !m_ShowMonth.empty();
}

void CItemTime::Set(const wxString& key, const wxString& value)
{
  // TODO: filled in with the time item
  CItem::Set(key, value);
}

wxString CItemTime::Get(const wxString& key)
{
  // TODO: filled in with the time item
  return CItem::Get(key);
}

void CItemTime::SetTimeZone(const wxString& text, bool dst)
{
  m_Dst = dst;
  if (text.empty())
    return;
  // The word the user's language uses, as the skin reader offers it.
  if (text == _("Local"))
  {
    m_Zone = wxDateTime::TimeZone(wxDateTime::Local);
    m_ZoneText = text;
    return;
  }
  static const struct
  {
    const wchar_t* name;
    wxDateTime::TZ zone;
  } c_Zones[] = {
      {L"LOCAL", wxDateTime::Local}, {L"WET", wxDateTime::WET},     {L"WEST", wxDateTime::WEST},
      {L"CET", wxDateTime::CET},     {L"CEST", wxDateTime::CEST},   {L"EET", wxDateTime::EET},
      {L"EEST", wxDateTime::EEST},   {L"MSK", wxDateTime::MSK},     {L"MSD", wxDateTime::MSD},
      {L"AST", wxDateTime::AST},     {L"ADT", wxDateTime::ADT},     {L"EST", wxDateTime::EST},
      {L"EDT", wxDateTime::EDT},     {L"CST", wxDateTime::CST},     {L"CDT", wxDateTime::CDT},
      {L"MST", wxDateTime::MST},     {L"MDT", wxDateTime::MDT},     {L"PST", wxDateTime::PST},
      {L"PDT", wxDateTime::PDT},     {L"HST", wxDateTime::HST},     {L"AKST", wxDateTime::AKST},
      {L"AKDT", wxDateTime::AKDT},   {L"A_WST", wxDateTime::A_WST}, {L"A_CST", wxDateTime::A_CST},
      {L"A_EST", wxDateTime::A_EST}, {L"A_ESST", wxDateTime::A_ESST}, {L"UTC", wxDateTime::UTC},
      {L"GMT", wxDateTime::GMT0},
  };
  for (const auto& entry : c_Zones)
  {
    if (text.IsSameAs(entry.name, false))
    {
      m_Zone = wxDateTime::TimeZone(entry.zone);
      m_ZoneText = text;
      return;
    }
  }
  // Whole hours from -12 to +12, written with their sign ("0" without).
  for (int hours = -12; hours <= 12; ++hours)
  {
    if (text == (hours > 0 ? wxString::Format(L"+%i", hours) : wxString::Format(L"%i", hours)))
    {
      m_Zone = wxDateTime::TimeZone(static_cast<wxDateTime::TZ>(wxDateTime::GMT0 + hours));
      m_ZoneText = text;
      return;
    }
  }
  // Anywhere in the text, so that GMT+02:30 reads as +2:30.
  static wxRegEx offset(L"([+\\-])?(\\d?\\d):(\\d\\d)", wxRE_ADVANCED | wxRE_ICASE);
  if (offset.Matches(text))
  {
    long hours = 0;
    long minutes = 0;
    offset.GetMatch(text, 2).ToLong(&hours);
    offset.GetMatch(text, 3).ToLong(&minutes);
    long seconds = hours * 3600 + minutes * 60;
    if (offset.GetMatch(text, 1) == L"-")
      seconds = -seconds;
    m_Zone = wxDateTime::TimeZone::Make(seconds);
    m_ZoneText = text;
    return;
  }
  CLog::WarningArgs(L"Unknown timezone: %s", text);
}

void CItemTime::SetFormat(const wxString& format)
{
  m_Format = format;
  // Without seconds, minutes or a full time the clock changes once a minute.
  bool changesOften = false;
  for (const wchar_t* code : {L"%c", L"%#c", L"%S", L"%#S", L"%M", L"%#M", L"%X", L"%#X"})
    changesOften = changesOften || format.Contains(code);
  if (!changesOften)
    m_UpdateInterval = 60000;
  m_Format.Replace(L"%#", L"%");
}
