#include "util/AlarmProgram.h"
#include "util/IcalWalk.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <strings.h>
#include <vector>

#include <libical/ical.h>

namespace
{
const wchar_t* const c_SoundEndings[] = {L"wav", L"mp3", L"aac", L"aif", L"iff",
                                         L"mid", L"idi", L"mpa", L".ra", L".wma"};

// How deep the walk goes: a calendar holds items, an item alarms; anything
// nested further is no alarm the store reads, and unbounded recursion on
// outside data is not an option.
constexpr int c_MaxDepth = 8;
// More parameters than one property of a real calendar carries.
constexpr int c_MaxParameters = 100;

// The URL of an ATTACH; "" for inline data.
wxString AttachUrl(icalproperty* attach)
{
  icalattach* value = icalproperty_get_attach(attach);
  if (!value || !icalattach_get_is_url(value))
    return wxString();
  const char* url = icalattach_get_url(value);
  return url ? wxString::FromUTF8(url) : wxString();
}

// The editor's record on an ATTACH, compared without case as a reader of
// the file would; null when there is none. libical files a name it does not
// take for an extension ("x-...") as an IANA parameter: both kinds count.
icalparameter* FindMark(icalproperty* attach)
{
  for (icalparameter* parameter = icalproperty_get_first_parameter(attach, ICAL_ANY_PARAMETER); parameter;
       parameter = icalproperty_get_next_parameter(attach, ICAL_ANY_PARAMETER))
  {
    const icalparameter_kind kind = icalparameter_isa(parameter);
    const char* name = kind == ICAL_X_PARAMETER      ? icalparameter_get_xname(parameter)
                       : kind == ICAL_IANA_PARAMETER ? icalparameter_get_iana_name(parameter)
                                                     : nullptr;
    if (name && strcasecmp(name, CAlarmProgram::c_MarkParameter) == 0)
      return parameter;
  }
  return nullptr;
}

bool IsEmailAlarm(icalcomponent* valarm)
{
  icalproperty* action = icalcomponent_get_first_property(valarm, ICAL_ACTION_PROPERTY);
  return action && icalproperty_get_action(action) == ICAL_ACTION_EMAIL;
}

int StripAlarm(icalcomponent* valarm)
{
  int changed = 0;
  const bool email = IsEmailAlarm(valarm);
  std::vector<icalproperty*> programs;
  for (icalproperty* attach : ical_walk::Properties(valarm, ICAL_ATTACH_PROPERTY))
  {
    for (int round = 0; round < c_MaxParameters; ++round)
    {
      icalparameter* mark = FindMark(attach);
      if (!mark)
        break;
      icalproperty_remove_parameter_by_ref(attach, mark);
      ++changed;
    }
    // A record that would not go takes its attachment with it.
    if ((!email && CAlarmProgram::IsProgram(AttachUrl(attach))) || FindMark(attach))
      programs.push_back(attach);
  }
  // Removed after the walk: removing moves the component's property cursor.
  for (icalproperty* attach : programs)
  {
    icalcomponent_remove_property(valarm, attach);
    icalproperty_free(attach);
    ++changed;
  }
  return changed;
}

int Strip(icalcomponent* component, int depth)
{
  if (!component || depth > c_MaxDepth)
    return 0;
  int changed = icalcomponent_isa(component) == ICAL_VALARM_COMPONENT ? StripAlarm(component) : 0;
  for (icalcomponent* child : ical_walk::Children(component, ICAL_ANY_COMPONENT))
    changed += Strip(child, depth + 1);
  return changed;
}
}  // namespace

bool CAlarmProgram::IsSoundFileName(const wxString& sound)
{
  const wxString lower = sound.Lower();
  for (const wchar_t* ending : c_SoundEndings)
  {
    if (lower.EndsWith(ending))
      return true;
  }
  return false;
}

bool CAlarmProgram::HasUrlScheme(const wxString& sound)
{
  // RFC 3986: a letter, then letters, digits, "+", "-" or "."; one letter
  // alone would be a drive name, which this platform does not have anyway.
  if (sound.length() < 3 || !wxIsalpha(sound[0]))
    return false;
  for (size_t i = 1; i < sound.length(); ++i)
  {
    const wxUniChar c = sound[i];
    if (c == L':')
      return i >= 2;
    if (!(wxIsalnum(c) || c == L'+' || c == L'-' || c == L'.') || c.GetValue() > 127)
      return false;
  }
  return false;
}

bool CAlarmProgram::IsProgram(const wxString& sound)
{
  return !sound.empty() && !IsSoundFileName(sound) && !HasUrlScheme(sound);
}

bool CAlarmProgram::IsMarked(icalcomponent* valarm)
{
  icalproperty* attach = valarm ? icalcomponent_get_first_property(valarm, ICAL_ATTACH_PROPERTY) : nullptr;
  return attach && FindMark(attach) != nullptr;
}

void CAlarmProgram::Mark(icalcomponent* valarm)
{
  icalproperty* attach = valarm ? icalcomponent_get_first_property(valarm, ICAL_ATTACH_PROPERTY) : nullptr;
  if (attach)
    icalproperty_set_parameter_from_string(attach, c_MarkParameter, "1");
}

wxString CAlarmProgram::AlarmKey(icalcomponent* valarm)
{
  icalproperty* trigger = valarm ? icalcomponent_get_first_property(valarm, ICAL_TRIGGER_PROPERTY) : nullptr;
  const char* value = trigger ? icalproperty_get_value_as_string(trigger) : nullptr;
  return value ? wxString::FromUTF8(value) : wxString();
}

int CAlarmProgram::StripForeign(icalcomponent* component)
{
  return Strip(component, 0);
}

bool CAlarmProgram::StripForeignText(std::string& text)
{
  // Most calendars hold no alarm at all: their bytes stay untouched.
  static const char c_Alarm[] = "valarm";
  const auto found = std::search(text.begin(), text.end(), c_Alarm, c_Alarm + 6, [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) == b;
  });
  if (found == text.end())
    return true;
  IcalComponentPtr root(icalparser_parse_string(text.c_str()));
  if (!root)
    return false;
  if (Strip(root.get(), 0) == 0)
    return true;
  char* written = icalcomponent_as_ical_string_r(root.get());
  if (!written)
    return false;
  text.assign(written);
  free(written);
  return true;
}
