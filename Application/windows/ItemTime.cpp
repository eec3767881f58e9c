/*
 * Turns a moment into text and draws it through the element the appearance names: as text, as the
 * bitmap frame with that number, or as a hand rotated by the time of day. Create() parses the
 * month setting and gives bitmaps a default size. Draw() then takes the moment from ShownTime(),
 * converts it to the zone, lets MakeText() format it and looks the element up afresh. Set() and
 * Get() reach the same fields by key name, while SetTimeZone() and SetFormat() do parsing that a
 * plain assignment to the fields would skip.
 */
#include "windows/ItemTime.h"

#include <climits>

#include <wx/intl.h>
#include <wx/regex.h>

#include "config/Config.h"
#include "skin/Element.h"
#include "skin/ElementBitmap.h"
#include "skin/ElementBitmapFont.h"
#include "skin/ElementTextable.h"
#include "skin/Skin.h"
#include "util/Clock.h"
#include "util/ImageTools.h"
#include "util/Log.h"
#include "windows/ItemAppearanceKeys.h"
#include "windows/WindowContainer.h"
#include "windows/LeadingInt.h"

namespace
{
// Both spellings are tested because the "#" splits the code: "%#W" does not contain "%W".
bool HasWeekCode(const wxString& format)
{
  return format.Contains(L"%W") || format.Contains(L"%#W");
}
}  // namespace

CItemTime::CItemTime(CSkin* skin, CWindowContainer* window) : CItem(skin, window)
{
  // In milliseconds. SetFormat() raises it to 60000 for formats without a fast-changing code.
  m_UpdateInterval = 1000;
}

// Backs Duplicate(). A field added to the class must be listed here too, or the duplicate silently
// starts with the default from the header.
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
  CItem::Create(reload);
  // Set() keeps "showmonth" as plain text; the offset and the absolute flag that ShownTime()
  // passes on are derived from it here.
  CUtil::ParseShowMonth(m_ShowMonth, m_MonthOffset, m_AbsoluteMonth);

  // A frame or a hand hangs from a point: without a size of its own the
  // rectangle is that point.
  CElement* element = FindElement();
  // A bitmap font draws text and needs a real rectangle, so it is left out, in step with Draw(),
  // which tests for text before bitmaps.
  if (dynamic_cast<CElementBitmap*>(element) && !dynamic_cast<CElementBitmapFont*>(element) && m_Visible)
  {
    for (int coordinate : {COORD_W, COORD_H})
    {
      if (m_Coordinates[coordinate].empty())
      {
        m_Values[coordinate] = m_Offsets[coordinate] = 0;
        m_Given |= 1 << coordinate;
      }
    }
  }
}

// Null when there is no skin or no element name, so callers check the result. Nothing is cached: a
// changed name counts from the next call.
CElement* CItemTime::FindElement() const
{
  return m_Skin && !m_Appearance.element.empty() ? m_Skin->GetElement(m_Appearance.element) : nullptr;
}

wxDateTime CItemTime::ShownTime() const
{
  // The first source that applies wins: a handed-in time, then the displayed month, then the
  // clock. The window's schedule offset, in days, moves the clock alone.
  if (m_Time.IsValid())
    return m_Time;
  if (!m_ShowMonth.empty())
    return GetDisplayDate(m_MonthOffset, m_AbsoluteMonth);
  wxDateTime now = CClock::Now();
  if (m_Window && m_Window->m_ScheduleOffset != 0)
    now += wxDateSpan::Days(m_Window->m_ScheduleOffset);
  return now;
}

wxString CItemTime::FormatTime(const wxDateTime& time, const wxString& format) const
{
  wxString text;
  try
  {
    text = time.Format(CUtil::EncodeDateString(format));
  }
  catch (...)
  {
    // Logs the item's own format, which can differ from the argument once a week number or an
    // AM/PM mark has been put in.
    CLog::ErrorArgs(L"wxDateTime::Format() crashed. Format: %s", m_Format);
  }
  return text;
}

int CItemTime::WeekNumber(const wxDateTime& time) const
{
  const CConfig& config = Context().settings;
  const int firstWeekday = config.m_FirstWeekday.m_Value;
  const wxString skin = m_Window ? m_Window->GetSkinName() : wxString();
  const wxString window = m_Window ? m_Window->m_Name : wxString();
  const int delta = m_Window ? Settings().WeekNumberDelta() : 0;
  // Steps back to the first day of the week, adds the delta in weeks and takes the ISO week of the
  // day reached. With Monday (1) as first day, a Wednesday (3) gives (7 - 3 + 1) % 7 - 7 = -2
  // days, and a Sunday (0) gives -6. On the first day itself the formula would give -7, a whole
  // week too far, hence the test.
  wxDateTime start = time;
  const int weekday = static_cast<int>(start.GetWeekDay());
  // Back to the latest first day of the week.
  if (weekday != firstWeekday)
    start += wxDateSpan::Days(((7 - weekday + firstWeekday) % 7) - 7);
  start += wxDateSpan::Weeks(delta);
  return static_cast<int>(start.GetWeekOfYear(wxDateTime::Monday_First));
}

wxString CItemTime::MakeText(const wxDateTime& time) const
{
  if (!HasWeekCode(m_Format))
    return FormatTime(time, m_Format);
  // The number goes into the format as digits before formatting, so the date formatter's own "%W",
  // which knows nothing of the configured first weekday or the delta, does not get to see the
  // code.
  const wxString week = wxString::Format(L"%i", WeekNumber(time));
  wxString format = m_Format;
  format.Replace(L"%W", week);
  format.Replace(L"%#W", week);
  return FormatTime(time, format);
}

wxRect CItemTime::Draw(wxImage& target, bool /*all*/)
{
  wxDateTime time = ShownTime();
  // No displayed month yet (before start-up): nothing to show.
  if (!time.IsValid())
    return wxRect();
  // Converts the local copy in place; m_Time stays as it was handed in, so repeated draws do not
  // add up shifts.
  time.MakeTimezone(m_Zone, m_Dst);

  wxString text = MakeText(time);
  // Read before the translation, which may replace the text. Base 10 makes "08" come out as 8
  // despite its leading zero.
  long number = 0;
  text.ToLong(&number, 10);
  text = wxGetTranslation(text);

  CElement* element = FindElement();
  if (!element)
  {
    CLog::MessageArgs(L"CItemTime::Draw(): Unable to find the element \"%s\"", m_Appearance.element);
    return wxRect();
  }
  // Text is tried before bitmaps, so an element that is both is drawn as text.
  if (auto* textable = dynamic_cast<IElementTextable*>(element))
  {
    // A bitmap font has glyphs for the English marks only, whatever the
    // language.
    if (dynamic_cast<CElementBitmapFont*>(element) && m_Format.Contains(L"%p"))
    {
      wxString format = m_Format;
      // The hour is already that of the chosen zone: 0 to 11 give AM, 12 to 23 PM. The new text
      // replaces the translated one.
      format.Replace(L"%p", time.GetHour() < 12 ? L"AM" : L"PM");
      text = FormatTime(time, format);
    }
    return textable->DrawText(m_Skin, text, target, m_Rect, &m_Appearance, LINK_NONE, false);
  }
  if (auto* bitmap = dynamic_cast<CElementBitmap*>(element))
  {
    // With the format "%S", seven seconds past the minute gives "07" and so frame 7. A negative
    // number, one too large for an int or one without an image falls back to frame 0, which may be
    // missing too and is therefore checked again below.
    const int frame = number >= 0 && number <= INT_MAX && bitmap->HasImage(static_cast<int>(number))
                          ? static_cast<int>(number)
                          : 0;
    wxImage* picture = bitmap->HasImage(frame) ? bitmap->GetImage(frame) : nullptr;
    if (!picture || !picture->IsOk())
      return wxRect();
    // The default is 60, so a bitmap turns as a hand unless "remainder" is set to 0; only then is
    // it drawn as a still frame.
    if (m_Remainder != 0)
    {
      const wxPoint anchor = AlignCoords(m_Appearance.align, m_Rect, wxSize(0, 0));
      // The hand's angle is the part of its turn already done, in radians. At 10:15:30 the day is
      // 36930 seconds old: a remainder of 60 leaves 30, half a turn, and 3600 leaves 930, or 93
      // degrees.
      const int seconds = time.GetHour() * 3600 + time.GetMinute() * 60 + time.GetSecond();
      const double angle = (seconds % m_Remainder) * 6.2831853 / m_Remainder;
      return CImageTools::RotateBlit(angle, *picture, wxPoint(m_PivotX, m_PivotY), target, anchor,
                                     m_Antialias ? 4 : 0);
    }
    return DrawImage(target, *picture, m_Appearance.align, m_Rect, picture->GetSize(), false);
  }
  CLog::MessageArgs(L"CItemTime::Draw(): Unsupported element \"%s\"", m_Appearance.element);
  return wxRect();
}

bool CItemTime::RedrawOnMonthChange()
{
  return !m_ShowMonth.empty();
}

void CItemTime::Set(const wxString& key, const wxString& value)
{
  if (key.CmpNoCase(L"timezone") == 0)
  {
    // Takes effect at the next tick of the clock's own layer.
    SetTimeZone(value, m_Dst);
    return;
  }
  // Numbers and flags go through LeadingInt(), so "1" switches a flag on while a word such as
  // "true" reads as 0 and switches it off. Keys unknown here go to the appearance first and then
  // to CItem.
  if (key.CmpNoCase(L"format") == 0)
    m_Format = value;
  else if (key.CmpNoCase(L"dst") == 0)
    m_Dst = LeadingInt(value) != 0;
  else if (key.CmpNoCase(L"remainder") == 0)
    m_Remainder = LeadingInt(value);
  else if (key.CmpNoCase(L"cx") == 0)
    m_PivotX = LeadingInt(value);
  else if (key.CmpNoCase(L"cy") == 0)
    m_PivotY = LeadingInt(value);
  else if (key.CmpNoCase(L"antialias") == 0)
    m_Antialias = LeadingInt(value) != 0;
  else if (key.CmpNoCase(L"showmonth") == 0)
    m_ShowMonth = value;
  else if (!CItemAppearanceKeys::Set(m_Appearance, key, value, false))
  {
    CItem::Set(key, value);
    return;
  }
  // Reached only for keys handled here or by the appearance; the branch for CItem's keys has
  // already returned.
  if (m_Layer)
    m_Layer->dirty = true;
}

wxString CItemTime::Get(const wxString& key)
{
  if (key.CmpNoCase(L"timezone") == 0)
    return m_ZoneText;
  if (key.CmpNoCase(L"format") == 0)
    return m_Format;
  if (key.CmpNoCase(L"dst") == 0)
    return wxString::Format(L"%i", m_Dst ? 1 : 0);
  if (key.CmpNoCase(L"remainder") == 0)
    return wxString::Format(L"%i", m_Remainder);
  if (key.CmpNoCase(L"cx") == 0)
    return wxString::Format(L"%i", m_PivotX);
  if (key.CmpNoCase(L"cy") == 0)
    return wxString::Format(L"%i", m_PivotY);
  if (key.CmpNoCase(L"antialias") == 0)
    return wxString::Format(L"%i", m_Antialias ? 1 : 0);
  if (key.CmpNoCase(L"showmonth") == 0)
    return m_ShowMonth;
  wxString value;
  if (CItemAppearanceKeys::Get(m_Appearance, key, value, false))
    return value;
  return CItem::Get(key);
}

void CItemTime::SetTimeZone(const wxString& text, bool dst)
{
  // Stored before any return, so the flag changes even when the text is empty or unknown and the
  // zone stays.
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
    // Names match in any letter case, unlike the translated word above.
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
    // Relies on the whole-hour zones standing in order around GMT0 in the enumeration: "-5" gives
    // GMT0 - 5. A bare "5" matches nothing here, as positive hours need their "+".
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
    // The sign is applied to the sum, so it covers the minutes as well: "-03:30" gives -(10800 +
    // 1800) = -12600 seconds. Without a sign the offset is positive.
    long seconds = hours * 3600 + minutes * 60;
    if (offset.GetMatch(text, 1) == L"-")
      seconds = -seconds;
    m_Zone = wxDateTime::TimeZone::Make(seconds);
    m_ZoneText = text;
    return;
  }
  // The previous zone and its text stay in force.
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
  // Drops the "#" flag from the stored format, so "%#d" is kept, and returned by Get(), as "%d".
  m_Format.Replace(L"%#", L"%");
}
