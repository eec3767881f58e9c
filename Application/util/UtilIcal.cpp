#include "util/Util.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <libical/ical.h>
#include <uuid/uuid.h>
#include <wx/intl.h>
#include <zlib.h>

#include "util/IcalWalk.h"
#include "util/Log.h"
#include "util/Base64.h"
#include "util/MessagePresenter.h"
#include "util/TextShortening.h"

namespace
{
const size_t c_BriefLength = 100;
const char c_ReadOnlyProperty[] = "X-PLUMETRA-READONLY";

// libical hands out strings from its *_r functions for the caller to free.
struct IcalStringDeleter
{
  void operator()(char* text) const { icalmemory_free_buffer(text); }
};
using IcalStringPtr = std::unique_ptr<char, IcalStringDeleter>;

icalproperty_kind Kind(int kind)
{
  return static_cast<icalproperty_kind>(kind);
}

// A property's value as the text the program reads: the string of a textual
// value, borrowed from the value, or the iCalendar notation of any other,
// made for the reader; null when there is none. The borrowed text lives as
// long as the value: a first read after a load reads each item's summary,
// and a copy of each cost an allocation and a free.
// Getters of the wrong value kind would read an unrelated union member.
class ValueText
{
 public:
  explicit ValueText(icalproperty* property)
  {
    icalvalue* value = property ? icalproperty_get_value(property) : nullptr;
    if (!value)
      return;
    switch (icalvalue_isa(value))
    {
      case ICAL_TEXT_VALUE: m_Text = icalvalue_get_text(value); break;
      case ICAL_X_VALUE: m_Text = icalvalue_get_x(value); break;
      case ICAL_URI_VALUE: m_Text = icalvalue_get_uri(value); break;
      case ICAL_CALADDRESS_VALUE: m_Text = icalvalue_get_caladdress(value); break;
      case ICAL_STRING_VALUE: m_Text = icalvalue_get_string(value); break;
      case ICAL_NO_VALUE: break;
      default:
        m_Made.reset(icalvalue_as_ical_string_r(value));
        m_Text = m_Made.get();
        break;
    }
  }
  const char* get() const { return m_Text; }
  explicit operator bool() const { return m_Text != nullptr; }

 private:
  const char* m_Text = nullptr;
  IcalStringPtr m_Made;
};

// The X name is `name`, exactly. Our own names are ASCII and compared as
// they stand, without a copy: a load asks every task for its mark.
bool XNameIs(const char* xName, const wxString& name)
{
  if (!xName)
    return false;
  size_t i = 0;
  for (const wxUniChar c : name)
  {
    if (!c.IsAscii() || c == 0)
      return name.utf8_string() == xName;
    if (xName[i] != static_cast<char>(c.GetValue()))
      return false;
    ++i;
  }
  return xName[i] == '\0';
}

std::vector<icalproperty*> XPropertiesNamed(icalcomponent* component, const wxString& name)
{
  std::vector<icalproperty*> found;
  for (icalproperty* p : ical_walk::Properties(component, ICAL_X_PROPERTY))
    if (XNameIs(icalproperty_get_x_name(p), name))
      found.push_back(p);
  return found;
}

void RemoveAll(icalcomponent* component, const std::vector<icalproperty*>& properties)
{
  for (icalproperty* p : properties)
  {
    icalcomponent_remove_property(component, p);
    icalproperty_free(p);
  }
}

void AddWithValue(icalcomponent* component, icalproperty_kind kind, icalvalue* value)
{
  icalproperty* property = icalproperty_new(kind);
  icalproperty_set_value(property, value);
  icalcomponent_add_property(component, property);
}

bool IsMovable(const icaltimetype& time)
{
  return icaltime_is_valid_time(time) && !icaltime_is_null_time(time) && !time.is_date;
}

// Moves the first property of the kind when it holds a movable date-time.
// Returns the weekday change (0-6) it caused, -1 when nothing moved.
int MoveTime(icalcomponent* component, icalproperty_kind kind, int minutes)
{
  icalproperty* property = icalcomponent_get_first_property(component, kind);
  icalvalue* value = property ? icalproperty_get_value(property) : nullptr;
  if (!value || icalvalue_isa(value) != ICAL_DATETIME_VALUE)
    return -1;
  const icaltimetype time = icalvalue_get_datetime(value);
  if (!IsMovable(time))
    return -1;
  icaltimetype moved = icaltime_add(time, icaldurationtype_from_int(minutes * 60));
  // Only the value changes: its TZID parameter stays as it was.
  icalproperty_set_value(property, icalvalue_new_datetime(moved));
  return (icaltime_day_of_week(moved) - icaltime_day_of_week(time) + 7) % 7;
}

void RotateWeekdays(icalcomponent* component, int shift)
{
  icalproperty* rule = icalcomponent_get_first_property(component, ICAL_RRULE_PROPERTY);
  if (!rule)
    return;
  icalvalue* value = icalproperty_get_value(rule);
  if (!value || icalvalue_isa(value) != ICAL_RECUR_VALUE)
    return;
  icalrecurrencetype recurrence = icalproperty_get_rrule(rule);
  for (int i = 0; i < ICAL_BY_DAY_SIZE && recurrence.by_day[i] != ICAL_RECURRENCE_ARRAY_MAX; ++i)
  {
    short day = recurrence.by_day[i];
    if (icalrecurrencetype_day_position(day) != 0)
      continue;
    int weekday = icalrecurrencetype_day_day_of_week(day);  // 1 Sunday .. 7 Saturday
    if (weekday < 1 || weekday > 7)
      continue;
    recurrence.by_day[i] = static_cast<short>((weekday + shift - 1) % 7 + 1);
  }
  icalproperty_set_rrule(rule, recurrence);
}

std::string CompressedBytes(const char* data, size_t length)
{
  std::string out;
  z_stream stream;
  std::memset(&stream, 0, sizeof(stream));
  if (deflateInit(&stream, Z_DEFAULT_COMPRESSION) != Z_OK)
    return out;
  out.resize(deflateBound(&stream, static_cast<uLong>(length)));
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
  stream.avail_in = static_cast<uInt>(length);
  stream.next_out = reinterpret_cast<Bytef*>(&out[0]);
  stream.avail_out = static_cast<uInt>(out.size());
  int result = deflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  if (result != Z_STREAM_END)
    out.clear();
  return out;
}
}  // namespace

wxString CUtil::CreateGUID()
{
  uuid_t bytes;
  uuid_generate(bytes);
  // Every item and row made for a redraw takes one: written by hand, as
  // formatting sixteen arguments costs more than the rest of making a row.
  static const wchar_t digits[] = L"0123456789abcdef";
  wchar_t text[37];
  size_t at = 0;
  for (size_t i = 0; i < 16; ++i)
  {
    if (i == 4 || i == 6 || i == 8 || i == 10)
      text[at++] = L'-';
    text[at++] = digits[bytes[i] >> 4];
    text[at++] = digits[bytes[i] & 0x0f];
  }
  return wxString(text, at);
}

wxString CUtil::GetGUID(icalcomponent* component)
{
  wxString uid;
  GetProperty(component, ICAL_UID_PROPERTY, uid);
  return uid;
}

wxString CUtil::GetBriefText(icalcomponent* component, bool menu, bool clean)
{
  if (!component)
    return GetBriefText(nullptr, nullptr, menu, clean);
  icalproperty* summary = icalcomponent_get_first_property(component, ICAL_SUMMARY_PROPERTY);
  return GetBriefText(summary, summary ? nullptr : icalcomponent_get_first_property(component, ICAL_DESCRIPTION_PROPERTY),
                      menu, clean);
}

wxString CUtil::GetBriefText(icalproperty* summary, icalproperty* description, bool menu, bool clean)
{
  wxString text;
  if (summary || description)
  {
    bool cut = menu;
    if (summary)
    {
      GetPropertyText(summary, text);
    }
    else
    {
      GetPropertyText(description, text);
      cut = true;
    }
    if (clean)
      CleanText(text, false);
    // Counted in characters, cut as every shortened text is: never after a
    // blank, never inside an accented letter.
    if (cut)
      text = CTextShortening::Shorten(text, static_cast<int>(c_BriefLength),
                                      [](const wxString& part) { return static_cast<int>(part.length()); });
  }
  if (menu)
    text.Replace(L"&", L"&&");
  return text;
}

wxString& CUtil::CleanText(wxString& text, bool keepTarget)
{
  // Most texts hold no link; the translation look-up below, made for every
  // item's sort key, cost a large calendar more than the walk itself.
  if (text.find(L"[[") == wxString::npos)
    return text;
  const wxString edit = wxGetTranslation(L"edit");
  size_t linkStart = wxString::npos;
  size_t labelStart = wxString::npos;
  size_t i = 0;
  while (i + 1 < text.length())
  {
    wxUniChar a = text[i];
    wxUniChar b = text[i + 1];
    if (a == L'[' && b == L'[')
    {
      linkStart = i;
      labelStart = wxString::npos;
      i += 2;
    }
    else if (linkStart != wxString::npos && a == L']' && b == L']')
    {
      wxString kept;
      if (labelStart == wxString::npos)
        kept = text.Mid(linkStart + 2, i - linkStart - 2);
      else if (!edit.empty() && text.Mid(labelStart, i - labelStart).StartsWith(edit))
        kept.clear();
      else if (keepTarget)
        kept = text.Mid(linkStart + 2, labelStart - 2 - linkStart - 2);
      else
        kept = text.Mid(labelStart, i - labelStart);
      text = text.Left(linkStart) + kept + text.Mid(i + 2);
      // A "[[" may now be formed by the end of the kept text and what follows.
      size_t end = linkStart + kept.length();
      i = end >= 2 ? end - 2 : 0;
      linkStart = wxString::npos;
      labelStart = wxString::npos;
    }
    else if (linkStart != wxString::npos && a == L']' && b == L'[')
    {
      labelStart = i + 2;
      i += 2;
    }
    else
    {
      ++i;
    }
  }
  return text;
}

bool CUtil::HasProperty(icalcomponent* component, int kind)
{
  return component && icalcomponent_get_first_property(component, Kind(kind)) != nullptr;
}

void CUtil::GetAllProperties(icalcomponent* component, int kind, wxArrayString& texts)
{
  texts.clear();
  for (icalproperty* property : ical_walk::Properties(component, Kind(kind)))
  {
    const ValueText text(property);
    if (text)
      texts.Add(ConvertString(text.get()));
  }
}

bool CUtil::GetProperty(icalcomponent* component, int kind, int& value)
{
  icalproperty* property = component ? icalcomponent_get_first_property(component, Kind(kind)) : nullptr;
  icalvalue* held = property ? icalproperty_get_value(property) : nullptr;
  if (!held || icalvalue_isa(held) != ICAL_INTEGER_VALUE)
    return false;
  value = icalvalue_get_integer(held);
  return true;
}

bool CUtil::GetProperty(icalcomponent* component, int kind, wxString& text)
{
  return GetPropertyText(component ? icalcomponent_get_first_property(component, Kind(kind)) : nullptr, text);
}

bool CUtil::GetPropertyText(icalproperty* property, wxString& text)
{
  if (!property || !icalproperty_get_value(property))
    return false;
  const ValueText value(property);
  if (value)
  {
    // Swapped in: wxString has no move, and assigning copied every text
    // once more; a first read after a load reads each field of every item.
    wxString converted = ConvertString(value.get());
    text.swap(converted);
  }
  return true;
}

bool CUtil::GetPropertyAsString(icalcomponent* component, int kind, wxString& text)
{
  icalproperty* property = component ? icalcomponent_get_first_property(component, Kind(kind)) : nullptr;
  if (!property)
    return false;
  IcalStringPtr line(icalproperty_as_ical_string_r(property));
  if (line)
    text = ConvertString(line.get());
  return true;
}

void CUtil::SetProperty(icalcomponent* component, int kind, const wxString& text)
{
  if (!component)
    return;
  RemoveProperty(component, kind);
  if (text.empty())
    return;
  std::string utf8 = text.utf8_string();
  icalvalue* value =
      Kind(kind) == ICAL_URL_PROPERTY ? icalvalue_new_uri(utf8.c_str()) : icalvalue_new_text(utf8.c_str());
  AddWithValue(component, Kind(kind), value);
}

void CUtil::SetProperty(icalcomponent* component, int kind, const int* value)
{
  if (!component)
    return;
  RemoveProperty(component, kind);
  if (value)
    AddWithValue(component, Kind(kind), icalvalue_new_integer(*value));
}

void CUtil::SetProperty(icalcomponent* component, int kind, const wxArrayString& texts)
{
  if (!component)
    return;
  RemoveProperty(component, kind);
  for (const wxString& text : texts)
    if (!text.empty())
      AddWithValue(component, Kind(kind), icalvalue_new_text(text.utf8_string().c_str()));
}

void CUtil::RemoveProperty(icalcomponent* component, int kind)
{
  RemoveAll(component, ical_walk::Properties(component, Kind(kind)));
}

icalproperty* CUtil::GetFirstXProperty(icalcomponent* component, const wxString& name)
{
  if (!component)
    return nullptr;
  // Straight on libical's cursor, which nothing in the loop moves: no list
  // is made and the properties are walked once. A flush asks every task
  // and every item with an alarm.
  for (icalproperty* p = icalcomponent_get_first_property(component, ICAL_X_PROPERTY); p;
       p = icalcomponent_get_next_property(component, ICAL_X_PROPERTY))
    if (XNameIs(icalproperty_get_x_name(p), name))
      return p;
  return nullptr;
}

void CUtil::RemoveXProperty(icalcomponent* component, const wxString& name)
{
  RemoveAll(component, XPropertiesNamed(component, name));
}

void CUtil::SetXProperty(icalcomponent* component, const wxString& name, const wxString& text)
{
  if (!component)
    return;
  RemoveXProperty(component, name);
  AddXProperty(component, name, text);
}

void CUtil::UpdateXProperty(icalcomponent* component, const wxString& name, const wxString& text)
{
  if (icalproperty* property = GetFirstXProperty(component, name))
    icalproperty_set_value(property, icalvalue_new_x(text.utf8_string().c_str()));
  else
    AddXProperty(component, name, text);
}

void CUtil::AddXProperty(icalcomponent* component, const wxString& name, const wxString& text)
{
  if (!component)
    return;
  icalproperty* property = icalproperty_new_x(text.utf8_string().c_str());
  icalproperty_set_x_name(property, name.utf8_string().c_str());
  icalcomponent_add_property(component, property);
}

wxString CUtil::GetXProperty(icalcomponent* component, const wxString& name)
{
  const ValueText text(GetFirstXProperty(component, name));
  return text ? ConvertString(text.get()) : wxString();
}

bool CUtil::IsReadOnly(icalcomponent* component, wxWindow* parent, bool quiet)
{
  if (!component || !GetXProperty(component, c_ReadOnlyProperty).IsSameAs(L"1", false))
    return false;
  if (quiet)
    return true;
  if (icalcomponent_isa(component) == ICAL_VEVENT_COMPONENT)
    CMessagePresenter::Warning(parent, _("This is a read only event."),
                            _("It's not possible to edit this event with Plumetra."));
  else
    CMessagePresenter::Warning(parent, _("This is a read only task."),
                            _("It's not possible to edit this task with Plumetra."));
  return true;
}

void CUtil::AddTimeOffset(icalcomponent* component, int minutes)
{
  if (!component)
    return;
  bool event = icalcomponent_isa(component) == ICAL_VEVENT_COMPONENT;
  int shift = 0;

  int startShift = MoveTime(component, ICAL_DTSTART_PROPERTY, minutes);
  if (event && startShift > 0)
    shift = startShift;

  if (event)
  {
    MoveTime(component, ICAL_DTEND_PROPERTY, minutes);
  }
  else
  {
    int dueShift = MoveTime(component, ICAL_DUE_PROPERTY, minutes);
    if (dueShift > 0)
      shift = dueShift;
  }

  if (shift != 0)
    RotateWeekdays(component, shift);
}

wxString CUtil::ComponentAsCompressedText(icalcomponent* component)
{
  if (!component)
    return wxString();
  IcalStringPtr text(icalcomponent_as_ical_string_r(component));
  if (!text || !*text)
    return wxString();
  std::string compressed = CompressedBytes(text.get(), strlen(text.get()));
  if (compressed.empty())
    return wxString();
  return wxString::FromAscii(CBase64::Encode(compressed.data(), compressed.size()).c_str());
}

void CUtil::DumpEvent(icalcomponent* component)
{
  if (!component)
    return;
  IcalStringPtr text(icalcomponent_as_ical_string_r(component));
  if (text)
    CLog::Debug(ConvertString(text.get()));
}

std::vector<icalcomponent*> ical_walk::Children(icalcomponent* parent, int kind)
{
  std::vector<icalcomponent*> found;
  if (!parent)
    return found;
  // The external iterator leaves the parent's own cursor alone.
  for (icalcompiter it = icalcomponent_begin_component(parent, static_cast<icalcomponent_kind>(kind));
       icalcompiter_deref(&it); icalcompiter_next(&it))
    found.push_back(icalcompiter_deref(&it));
  return found;
}

std::vector<icalproperty*> ical_walk::Properties(icalcomponent* component, int kind)
{
  std::vector<icalproperty*> found;
  if (!component)
    return found;
  const icalproperty_kind wanted = static_cast<icalproperty_kind>(kind);
  // Counted first (without the cursor): one allocation instead of one per
  // doubling. The time readers walk every item of a calendar's load.
  found.reserve(static_cast<size_t>(icalcomponent_count_properties(component, wanted)));
  for (icalproperty* p = icalcomponent_get_first_property(component, wanted); p;
       p = icalcomponent_get_next_property(component, wanted))
    found.push_back(p);
  return found;
}

icalproperty* ical_walk::CursorFirst(icalcomponent* component, int kind)
{
  return icalcomponent_get_first_property(component, static_cast<icalproperty_kind>(kind));
}

icalproperty* ical_walk::CursorNext(icalcomponent* component, int kind)
{
  return icalcomponent_get_next_property(component, static_cast<icalproperty_kind>(kind));
}

void ical_walk::FirstOfEach(icalcomponent* component, const int* kinds, icalproperty** found, size_t count)
{
  for (size_t i = 0; i < count; ++i) found[i] = nullptr;
  EachProperty(component, ICAL_ANY_PROPERTY, [&](icalproperty* property) {
    const int kind = icalproperty_isa(property);
    for (size_t i = 0; i < count; ++i)
      if (kinds[i] == kind && !found[i])
        found[i] = property;
  });
}

void ical_walk::WarmProperties(icalcomponent* const* components, size_t count, int until)
{
  icalcomponent* walked[c_WarmBatch];
  icalproperty* at[c_WarmBatch];
  size_t taken = 0;
  for (size_t i = 0; i < count && taken < c_WarmBatch; ++i)
    if (components[i])
      walked[taken++] = components[i];
  for (size_t i = 0; i < taken; ++i)
    at[i] = icalcomponent_get_first_property(walked[i], ICAL_ANY_PROPERTY);
  for (bool moved = true; moved;)
  {
    moved = false;
    for (size_t i = 0; i < taken; ++i)
      if (at[i] && icalproperty_isa(at[i]) != until)
      {
        at[i] = icalcomponent_get_next_property(walked[i], ICAL_ANY_PROPERTY);
        moved = true;
      }
  }
}
