#include "handlers/ItemTextReader.h"

#include <cstring>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include <libical/ical.h>

namespace item_text
{
namespace
{
// What the reader takes of a property it knows. libical's parser cuts the
// values of a few kinds (CATEGORIES, RESOURCES, RDATE, EXDATE, FREEBUSY, X-
// names and some more) at their commas into one property each, and reads
// the rest whole: only the kinds read whole for certain may hold a comma
// here, the others go to the parser when they do.
struct PropertyRule
{
  icalproperty_kind m_Kind;
  bool m_Commas;  // a comma is text of the value
  bool m_Dates;   // a date or date-time value: VALUE=DATE and VALUE=DATE-TIME are taken
};

constexpr PropertyRule c_Properties[] = {
    {ICAL_UID_PROPERTY, true, false},
    {ICAL_SUMMARY_PROPERTY, true, false},
    {ICAL_DESCRIPTION_PROPERTY, true, false},
    {ICAL_LOCATION_PROPERTY, true, false},
    {ICAL_COMMENT_PROPERTY, true, false},
    {ICAL_CONTACT_PROPERTY, true, false},
    {ICAL_URL_PROPERTY, true, false},
    {ICAL_RELATEDTO_PROPERTY, true, false},
    {ICAL_RRULE_PROPERTY, true, false},
    {ICAL_TZID_PROPERTY, true, false},
    {ICAL_TZNAME_PROPERTY, true, false},
    {ICAL_CATEGORIES_PROPERTY, false, false},
    {ICAL_STATUS_PROPERTY, false, false},
    {ICAL_CLASS_PROPERTY, false, false},
    {ICAL_TRANSP_PROPERTY, false, false},
    {ICAL_ACTION_PROPERTY, false, false},
    {ICAL_PRIORITY_PROPERTY, false, false},
    {ICAL_SEQUENCE_PROPERTY, false, false},
    {ICAL_PERCENTCOMPLETE_PROPERTY, false, false},
    {ICAL_TRIGGER_PROPERTY, false, false},
    {ICAL_DURATION_PROPERTY, false, false},
    {ICAL_TZOFFSETFROM_PROPERTY, false, false},
    {ICAL_TZOFFSETTO_PROPERTY, false, false},
    {ICAL_ORGANIZER_PROPERTY, false, false},
    {ICAL_ATTENDEE_PROPERTY, false, false},
    {ICAL_DTSTAMP_PROPERTY, false, false},
    {ICAL_CREATED_PROPERTY, false, false},
    {ICAL_LASTMODIFIED_PROPERTY, false, false},
    {ICAL_COMPLETED_PROPERTY, false, false},
    {ICAL_DTSTART_PROPERTY, false, true},
    {ICAL_DTEND_PROPERTY, false, true},
    {ICAL_DUE_PROPERTY, false, true},
    {ICAL_RECURRENCEID_PROPERTY, false, true},
    {ICAL_EXDATE_PROPERTY, false, true},
    {ICAL_RDATE_PROPERTY, false, true},
};

// The parameters the reader takes. Those whose values libical may cut at
// commas (MEMBER, DELEGATED-TO, DELEGATED-FROM) and every X- parameter go to
// the parser.
constexpr icalparameter_kind c_Parameters[] = {
    ICAL_TZID_PARAMETER,     ICAL_VALUE_PARAMETER,    ICAL_CN_PARAMETER,      ICAL_ROLE_PARAMETER,
    ICAL_PARTSTAT_PARAMETER, ICAL_RSVP_PARAMETER,     ICAL_CUTYPE_PARAMETER,  ICAL_RELATED_PARAMETER,
    ICAL_LANGUAGE_PARAMETER, ICAL_RELTYPE_PARAMETER,
};

// Names as libical spells them, which are upper case; a name written
// otherwise is not found and goes to the parser.
struct Names
{
  // With each its default value kind, which libical finds by a linear
  // search.
  std::unordered_map<std::string_view, std::pair<const PropertyRule*, icalvalue_kind>> m_Properties;
  icalvalue_kind m_XValueKind = ICAL_NO_VALUE;
  // Every name libical knows, taken or not: an X- name among them (such
  // as X-LIC-ERROR) is not an X- property.
  std::unordered_set<std::string_view> m_KnownProperties;
  std::unordered_map<std::string_view, icalparameter_kind> m_Parameters;
};

const Names& TheNames()
{
  static const Names names = [] {
    Names made;
    for (int kind = ICAL_ANY_PROPERTY + 1; kind < ICAL_NO_PROPERTY; ++kind)
      if (const char* name = icalproperty_kind_to_string(static_cast<icalproperty_kind>(kind)))
        if (*name)
          made.m_KnownProperties.insert(name);
    for (const PropertyRule& rule : c_Properties)
    {
      const char* name = icalproperty_kind_to_string(rule.m_Kind);
      // Only where libical reads the name back as the same kind.
      if (name && icalproperty_string_to_kind(name) == rule.m_Kind)
        made.m_Properties.emplace(name, std::make_pair(&rule, icalproperty_kind_to_value_kind(rule.m_Kind)));
    }
    made.m_XValueKind = icalproperty_kind_to_value_kind(ICAL_X_PROPERTY);
    for (const icalparameter_kind kind : c_Parameters)
    {
      const char* name = icalparameter_kind_to_string(kind);
      if (name && icalparameter_string_to_kind(name) == kind)
        made.m_Parameters.emplace(name, kind);
    }
    return made;
  }();
  return names;
}

bool NameCharacter(char c)
{
  return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
}

// Blanks libical's parser strips from the ends of a value (isspace in the
// C locale).
bool Blank(char c)
{
  return c == ' ' || (c >= '\t' && c <= '\r');
}

// A byte libical's line reader or its value readers might treat apart.
bool Control(unsigned char c)
{
  return c < 0x20 || c == 0x7f;
}

struct ComponentRule
{
  const char* m_Name;
  icalcomponent_kind m_Kind;
  icalcomponent_kind m_Parent;  // ICAL_NO_COMPONENT: a top-level item
};

constexpr ComponentRule c_Components[] = {
    {"VEVENT", ICAL_VEVENT_COMPONENT, ICAL_NO_COMPONENT},
    {"VTODO", ICAL_VTODO_COMPONENT, ICAL_NO_COMPONENT},
    {"VTIMEZONE", ICAL_VTIMEZONE_COMPONENT, ICAL_NO_COMPONENT},
    {"VALARM", ICAL_VALARM_COMPONENT, ICAL_VEVENT_COMPONENT},
    {"VALARM", ICAL_VALARM_COMPONENT, ICAL_VTODO_COMPONENT},
    {"STANDARD", ICAL_XSTANDARD_COMPONENT, ICAL_VTIMEZONE_COMPONENT},
    {"DAYLIGHT", ICAL_XDAYLIGHT_COMPONENT, ICAL_VTIMEZONE_COMPONENT},
};

const ComponentRule* FindComponent(std::string_view name, icalcomponent_kind parent)
{
  for (const ComponentRule& rule : c_Components)
    if (rule.m_Parent == parent && name == rule.m_Name)
      return &rule;
  return nullptr;
}

// One property line, unfolded, in a buffer of its own that the reading cuts
// with NULs where libical's parser cuts its copies.
class LineReader
{
public:
  explicit LineReader(std::string& line) : m_Line(line) {}

  // Adds the property `m_Line` holds to `component`; false when the line is
  // not for this reader.
  bool AddProperty(icalcomponent* component)
  {
    char* const line = &m_Line[0];
    const size_t size = m_Line.size();
    size_t at = 0;
    while (at < size && NameCharacter(line[at])) ++at;
    if (at == 0 || at == size || (line[at] != ';' && line[at] != ':'))
      return false;
    const std::string_view name(line, at);
    const Names& names = TheNames();
    const PropertyRule* rule = nullptr;
    icalproperty_kind kind = ICAL_X_PROPERTY;
    icalvalue_kind valueKind = names.m_XValueKind;
    if (const auto found = names.m_Properties.find(name); found != names.m_Properties.end())
    {
      rule = found->second.first;
      kind = rule->m_Kind;
      valueKind = found->second.second;
    }
    else if (name.size() <= 2 || name.compare(0, 2, "X-") != 0 || names.m_KnownProperties.count(name))
      return false;
    const char separator = line[at];
    line[at] = '\0';
    icalproperty* property = icalproperty_new(kind);
    if (!property)
      return false;
    icalcomponent_add_property(component, property);
    if (kind == ICAL_X_PROPERTY)
    {
      if (separator != ':')
        return false;  // an X- property's parameters are the parser's
      icalproperty_set_x_name(property, line);
    }
    ++at;
    if (separator == ';' && !AddParameters(property, *rule, at, valueKind))
      return false;
    return SetValue(property, rule ? rule->m_Commas : false, line + at, size - at, valueKind);
  }

private:
  // The parameters from `at` (just past the name's ';') to the ':' that
  // opens the value; `at` ends just past that ':'.
  bool AddParameters(icalproperty* property, const PropertyRule& rule, size_t& at, icalvalue_kind& valueKind)
  {
    char* const line = &m_Line[0];
    const size_t size = m_Line.size();
    const Names& names = TheNames();
    for (;;)
    {
      const size_t nameStart = at;
      while (at < size && NameCharacter(line[at])) ++at;
      if (at == nameStart || at == size || line[at] != '=')
        return false;
      const auto found = names.m_Parameters.find(std::string_view(line + nameStart, at - nameStart));
      if (found == names.m_Parameters.end())
        return false;
      const icalparameter_kind kind = found->second;
      // A second parameter of a kind: which one libical keeps is its own.
      if (icalproperty_get_first_parameter(property, kind))
        return false;
      ++at;
      char* value = line + at;
      size_t end = at;
      if (at < size && line[at] == '"')
      {
        // A quoted value is read without its quotes; a backslash would make
        // the parser look past a quote.
        ++value;
        end = at + 1;
        while (end < size && line[end] != '"' && line[end] != '\\') ++end;
        if (end == size || line[end] != '"')
          return false;
        line[end] = '\0';
        ++end;
        if (end == size || (line[end] != ';' && line[end] != ':'))
          return false;
      }
      else
      {
        while (end < size && line[end] != ';' && line[end] != ':' && line[end] != '"' && line[end] != '\\' &&
               line[end] != ',')
          ++end;
        if (end == at || end == size || line[end] == '"' || line[end] == '\\' || line[end] == ',' ||
            Blank(line[at]) || Blank(line[end - 1]))
          return false;
      }
      const char separator = line[end];
      line[end] = '\0';
      at = end + 1;
      // libical takes a TZID's value up to the line's last colon before any
      // later semicolon, for the files that write an offset with colons as
      // a zone's name: the same only when the value holds no colon.
      if (kind == ICAL_TZID_PARAMETER &&
          (separator != ':' || std::memchr(line + at, ':', size - at) || std::memchr(line + at, ';', size - at)))
        return false;
      if (kind == ICAL_VALUE_PARAMETER && !rule.m_Dates)
        return false;
      icalparameter* parameter = icalparameter_new_from_value_string(kind, value);
      if (!parameter)
        return false;
      icalproperty_add_parameter(property, parameter);
      if (kind == ICAL_VALUE_PARAMETER)
      {
        valueKind = icalparameter_value_to_value_kind(icalparameter_get_value(parameter));
        if (valueKind != ICAL_DATE_VALUE && valueKind != ICAL_DATETIME_VALUE)
          return false;
      }
      if (separator == ':')
        return true;
    }
  }

  // The commonest values made without the text reading libical does first
  // for them: a date or date-time of digits (libical reads it with sscanf)
  // and a text without escapes (libical copies it to unescape it). Null
  // for any other: icalvalue_new_from_string reads it.
  static icalvalue* Direct(icalvalue_kind kind, const char* value, size_t size)
  {
    if (kind == ICAL_TEXT_VALUE)
      return std::memchr(value, '\\', size) ? nullptr : icalvalue_new_text(value);
    if (kind != ICAL_DATETIME_VALUE && kind != ICAL_DATE_VALUE)
      return nullptr;
    // libical takes YYYYMMDD as a date whatever the kind, and
    // YYYYMMDDTHHMMSS, with a Z for UTC, as a date-time.
    const bool date = size == 8;
    if (!date && (kind != ICAL_DATETIME_VALUE || (size != 15 && size != 16) || value[8] != 'T' ||
                  (size == 16 && value[15] != 'Z')))
      return nullptr;
    int fields[6] = {};
    const int widths[6] = {4, 2, 2, 2, 2, 2};
    for (size_t field = 0, at = 0; field < (date ? 3u : 6u); ++field)
    {
      if (field == 3)
        ++at;  // the T
      for (int digit = 0; digit < widths[field]; ++digit, ++at)
      {
        if (value[at] < '0' || value[at] > '9')
          return nullptr;
        fields[field] = fields[field] * 10 + (value[at] - '0');
      }
    }
    if (fields[1] < 1 || fields[1] > 12 || fields[2] < 1 || fields[2] > 31 || fields[3] > 23 || fields[4] > 59 ||
        fields[5] > 59)
      return nullptr;
    icaltimetype time = icaltime_null_time();
    time.year = fields[0];
    time.month = fields[1];
    time.day = fields[2];
    time.hour = fields[3];
    time.minute = fields[4];
    time.second = fields[5];
    time.is_date = date;
    if (size == 16)
      time.zone = icaltimezone_get_utc_timezone();
    // libical's constructors leave a time they take for invalid (a year
    // after 3000) as a null time, where its reading keeps the year.
    if (!icaltime_is_valid_time(time))
      return nullptr;
    return date ? icalvalue_new_date(time) : icalvalue_new_datetime(time);
  }

  static bool SetValue(icalproperty* property, bool commas, const char* value, size_t size, icalvalue_kind kind)
  {
    if (size == 0 || Blank(value[0]) || Blank(value[size - 1]))
      return false;
    if (!commas && std::memchr(value, ',', size))
      return false;
    icalvalue* parsed = Direct(kind, value, size);
    if (!parsed)
      parsed = icalvalue_new_from_string(kind, value);
    if (!parsed)
      return false;
    icalproperty_set_value(property, parsed);
    return true;
  }

  std::string& m_Line;
};

// The item's lines, unfolded, each without its line end.
class Lines
{
public:
  explicit Lines(std::string_view text) : m_Rest(text) {}

  // False at the end, or at a line this reader does not take apart from
  // the others (a control character, a lone carriage return, a blank
  // line); `bad` tells which.
  bool Next(std::string& line, bool& bad)
  {
    bad = false;
    line.clear();
    if (m_Rest.empty())
      return false;
    // A continuation line's leading blank goes, as libical unfolds.
    for (size_t skip = 0; skip == 0 || (!m_Rest.empty() && (m_Rest[0] == ' ' || m_Rest[0] == '\t')); skip = 1)
      if (!Take(line, skip))
      {
        bad = true;
        return false;
      }
    if (line.empty())
      bad = true;
    return !bad;
  }

private:
  // Appends the next physical line from `skip` on, without its line end.
  bool Take(std::string& line, size_t skip)
  {
    size_t end = skip;
    while (end < m_Rest.size() && !Control(static_cast<unsigned char>(m_Rest[end]))) ++end;
    size_t next = end;
    if (next < m_Rest.size() && m_Rest[next] == '\r') ++next;
    if (next < m_Rest.size() && m_Rest[next] == '\n')
      ++next;
    else if (next < m_Rest.size())
      return false;  // a control character inside a line, or a lone carriage return
    line.append(m_Rest.data() + skip, end - skip);
    m_Rest.remove_prefix(next);
    return true;
  }

  std::string_view m_Rest;
};
}  // namespace

IcalComponentPtr Read(std::string_view text)
{
  static thread_local std::string line;
  Lines lines(text);
  bool bad = false;
  IcalComponentPtr item;
  // The open components, the item first.
  icalcomponent* open[3] = {};
  const ComponentRule* openRules[3] = {};
  size_t depth = 0;
  while (lines.Next(line, bad))
  {
    const std::string_view view(line);
    if (view.compare(0, 6, "BEGIN:") == 0)
    {
      const ComponentRule* rule =
          FindComponent(view.substr(6), depth ? openRules[depth - 1]->m_Kind : ICAL_NO_COMPONENT);
      if (!rule || depth == 2 || (depth == 0 && item))
        return nullptr;
      icalcomponent* component = icalcomponent_new(rule->m_Kind);
      if (!component)
        return nullptr;
      if (depth == 0)
        item.reset(component);
      else
        icalcomponent_add_component(open[depth - 1], component);
      openRules[depth] = rule;
      open[depth++] = component;
      continue;
    }
    if (view.compare(0, 4, "END:") == 0)
    {
      if (depth == 0 || view.substr(4) != openRules[depth - 1]->m_Name)
        return nullptr;
      --depth;
      continue;
    }
    if (depth == 0 || !LineReader(line).AddProperty(open[depth - 1]))
      return nullptr;
  }
  if (bad || depth != 0)
    return nullptr;
  return item;
}
}  // namespace item_text
