#include "handlers/CalendarFileText.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <unordered_map>

#include <libical/ical.h>

#include "util/IcalHandles.h"
#include "util/SeriesExceptions.h"

namespace calendar_file_text
{
namespace
{
const size_t npos = std::string::npos;
const char c_ByteOrderMark[] = "\xEF\xBB\xBF";

// The white space libical's parser trims from a line's end, a name's end
// and a value's ends.
bool IsBlankByte(char c)
{
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

char Upper(char c)
{
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// One line as libical's parser reads it: a physical line with its LF and
// the lines starting with a blank that continue it, line ends included.
// `end` is where the next one starts. A bare LF takes no continuation there.
struct Line
{
  size_t begin = 0;
  size_t end = 0;
};

Line LineAt(const std::string& text, size_t at)
{
  Line line{at, at};
  size_t feed = text.find('\n', at);
  line.end = feed == npos ? text.size() : feed + 1;
  if (line.end - at == 1 && text[at] == '\n')
    return line;
  while (line.end < text.size() && (text[line.end] == ' ' || text[line.end] == '\t'))
  {
    feed = text.find('\n', line.end);
    line.end = feed == npos ? text.size() : feed + 1;
  }
  return line;
}

// The line's text as libical's parser hands it on: at each continuation the
// LF, one CR before it and the blank after it go; then the last line end
// (an LF and one CR before it), then white space at the end, though never
// the first byte. Any other CR stays.
std::string Unfolded(const std::string& text, const Line& line)
{
  std::string out;
  out.reserve(line.end - line.begin);
  for (size_t at = line.begin; at < line.end;)
  {
    const size_t feed = text.find('\n', at);
    const size_t end = feed == npos || feed >= line.end ? line.end : feed + 1;
    if (at != line.begin)
    {
      out.pop_back();
      if (!out.empty() && out.back() == '\r')
        out.pop_back();
      ++at;
    }
    out.append(text, at, end - at);
    at = end;
  }
  if (out.size() > 1 && out.back() == '\n')
  {
    out.pop_back();
    if (out.back() == '\r')
      out.pop_back();
  }
  while (out.size() > 1 && IsBlankByte(out.back())) out.pop_back();
  return out;
}

// Whether the line may be a property or marker of that name (upper case):
// false when its bytes say it cannot, true when they begin with the name or
// a line end within it leaves the question to the unfolded line. Most lines
// are told apart here without a copy.
bool MayBeNamed(const std::string& text, const Line& line, const char* name)
{
  for (size_t i = 0; name[i]; ++i)
  {
    const size_t at = line.begin + i;
    if (at >= line.end)
      return false;
    if (text[at] == '\r' || text[at] == '\n')
      return true;
    if (Upper(text[at]) != name[i])
      return false;
  }
  return true;
}

// Where the name of an unfolded line ends (its ':' or ';') when the name is
// `name` (upper case; any case in the line): libical takes a name up to the
// first ':' or ';' and drops white space at its end. npos for another name.
size_t NameEnd(const std::string& line, const char* name)
{
  const size_t length = strlen(name);
  if (line.size() <= length)
    return npos;
  for (size_t i = 0; i < length; ++i)
    if (Upper(line[i]) != name[i])
      return npos;
  size_t at = length;
  while (at < line.size() && IsBlankByte(line[at])) ++at;
  return at < line.size() && (line[at] == ':' || line[at] == ';') ? at : npos;
}

bool IsNameByte(char c)
{
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
}

// The kind libical gives a component of that name: its own look-up, which
// also takes a known name with more after it ("VEVENTX") for that kind. The
// usual names are answered without it.
icalcomponent_kind KindNamed(const std::string& name)
{
  static const struct
  {
    const char* name;
    icalcomponent_kind kind;
  } c_Usual[] = {{"VEVENT", ICAL_VEVENT_COMPONENT},       {"VTODO", ICAL_VTODO_COMPONENT},
                 {"VALARM", ICAL_VALARM_COMPONENT},       {"VTIMEZONE", ICAL_VTIMEZONE_COMPONENT},
                 {"STANDARD", ICAL_XSTANDARD_COMPONENT},  {"DAYLIGHT", ICAL_XDAYLIGHT_COMPONENT},
                 {"VCALENDAR", ICAL_VCALENDAR_COMPONENT}};
  for (const auto& usual : c_Usual)
    if (name == usual.name)
      return usual.kind;
  return icalcomponent_string_to_kind(name.c_str());
}

enum class Marker
{
  NONE,
  BEGIN,
  UNUSUAL_BEGIN,  // a BEGIN with parameters or a name that is not a plain word
  END
};

struct MarkerLine
{
  Marker marker = Marker::NONE;
  icalcomponent_kind kind = ICAL_NO_COMPONENT;
  bool nameless = false;  // "BEGIN:" and nothing after it
};

// Whether the line opens or closes a component. libical's END closes the
// innermost component whatever it names, so its name is not read.
MarkerLine MarkerOf(const std::string& text, const Line& line)
{
  MarkerLine found;
  const bool begins = MayBeNamed(text, line, "BEGIN");
  if (!begins && !MayBeNamed(text, line, "END"))
    return found;
  const std::string unfolded = Unfolded(text, line);
  if (NameEnd(unfolded, "END") != npos)
  {
    found.marker = Marker::END;
    return found;
  }
  // Only a line whose bytes start with its line end has its first letter elsewhere.
  const size_t separator = begins ? NameEnd(unfolded, "BEGIN") : npos;
  if (separator == npos)
    return found;
  found.marker = Marker::UNUSUAL_BEGIN;
  if (unfolded[separator] != ':')
    return found;
  const std::string name = unfolded.substr(separator + 1);
  if (!std::all_of(name.begin(), name.end(), IsNameByte))
    return found;
  found.marker = Marker::BEGIN;
  found.nameless = name.empty();
  if (!found.nameless)
    found.kind = KindNamed(name);
  return found;
}

bool IsBlank(const std::string& text, const Line& line)
{
  for (size_t i = line.begin; i < line.end; ++i)
    if (!IsBlankByte(text[i]))
      return false;
  return true;
}

size_t LineNumber(const std::string& text, size_t at)
{
  return 1 + static_cast<size_t>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at), '\n'));
}

// What keeps the whole file from being read line by line as libical reads
// it: a zero byte, where libical stops, and carriage returns ending lines
// after the last LF, where libical splits the rest of the text.
Verdict ReadableLines(const std::string& text)
{
  const size_t zero = text.find('\0');
  if (zero != npos)
    return {Problem::ZERO_BYTE, LineNumber(text, zero)};
  const size_t lastFeed = text.rfind('\n');
  const size_t tail = lastFeed == npos ? 0 : lastFeed + 1;
  size_t lastText = text.size();
  while (lastText > tail && IsBlankByte(text[lastText - 1])) --lastText;
  const size_t cr = text.find('\r', tail);
  if (cr != npos && cr < lastText)
    return {Problem::CR_LINE_ENDS, LineNumber(text, cr)};
  return {};
}

// The file's structure, read as libical's parser reads it: a BEGIN opens a
// component, any END closes the innermost one open, and the calendars' own
// lines and the blank lines outside any component come one by one. Text
// outside a component, or anything the reading cannot be sure of, refuses
// the file.
class Walker
{
public:
  enum Event
  {
    DONE,
    REFUSED,
    TEXT,  // a line: a calendar's property, a blank line, or the byte-order mark
    CALENDAR_BEGIN,
    CALENDAR_END,
    COMPONENT  // a whole component with its BEGIN and END lines
  };

  explicit Walker(const std::string& text) : m_Text(text), m_Verdict(ReadableLines(text)) {}

  Event Next()
  {
    if (!m_Verdict.Keepable())
      return REFUSED;
    if (m_At == 0 && m_Text.compare(0, 3, c_ByteOrderMark) == 0)
    {
      // libical skips it; it stays in the file.
      m_Begin = 0;
      m_End = m_At = 3;
      return TEXT;
    }
    if (m_At >= m_Text.size())
      return m_InCalendar ? Refuse(Problem::LEFT_OPEN, m_CalendarBegin) : DONE;
    const Line line = LineAt(m_Text, m_At);
    m_Begin = line.begin;
    m_End = m_At = line.end;
    const MarkerLine marker = MarkerOf(m_Text, line);
    switch (marker.marker)
    {
      case Marker::END:
        if (!m_InCalendar)
          return Refuse(Problem::END_WITHOUT_BEGIN, line.begin);
        m_InCalendar = false;
        return CALENDAR_END;
      case Marker::UNUSUAL_BEGIN:
        return Refuse(Problem::UNUSUAL_BEGIN, line.begin);
      case Marker::BEGIN:
        if (!m_InCalendar && marker.kind == ICAL_VCALENDAR_COMPONENT)
        {
          m_InCalendar = true;
          m_CalendarBegin = line.begin;
          return CALENDAR_BEGIN;
        }
        m_Kind = marker.kind;
        m_Nameless = marker.nameless;
        m_End = m_At = BlockEnd(line);
        return m_End == npos ? REFUSED : COMPONENT;
      case Marker::NONE:
        break;
    }
    if (!m_InCalendar && !IsBlank(m_Text, line))
      return Refuse(Problem::TEXT_OUTSIDE, line.begin);
    return TEXT;
  }

  size_t Begin() const { return m_Begin; }
  size_t End() const { return m_End; }
  icalcomponent_kind Kind() const { return m_Kind; }
  bool Nameless() const { return m_Nameless; }
  bool InCalendar() const { return m_InCalendar; }
  const Verdict& GetVerdict() const { return m_Verdict; }

private:
  Event Refuse(Problem problem, size_t at)
  {
    m_Verdict = {problem, LineNumber(m_Text, at)};
    return REFUSED;
  }

  // Where the line after the END of the component opened by `open` starts;
  // npos (and refused) when it is never closed. Inside a component any BEGIN
  // opens one, in whatever form. A calendar right inside a component of the
  // file's top level (or a BEGIN there whose name cannot be told) is
  // refused: the program reads its items when that component is all the
  // file holds, and not otherwise.
  size_t BlockEnd(const Line& open)
  {
    int depth = 1;
    for (size_t at = open.end; at < m_Text.size();)
    {
      const Line line = LineAt(m_Text, at);
      at = line.end;
      const MarkerLine marker = MarkerOf(m_Text, line);
      if (marker.marker == Marker::END && --depth == 0)
        return at;
      const bool calendar = marker.marker == Marker::UNUSUAL_BEGIN ||
                            (marker.marker == Marker::BEGIN && marker.kind == ICAL_VCALENDAR_COMPONENT);
      if (calendar && depth == 1 && !m_InCalendar)
      {
        Refuse(Problem::UNUSUAL_BEGIN, line.begin);
        return npos;
      }
      if (marker.marker == Marker::BEGIN || marker.marker == Marker::UNUSUAL_BEGIN)
        ++depth;
    }
    Refuse(Problem::LEFT_OPEN, open.begin);
    return npos;
  }

  const std::string& m_Text;
  Verdict m_Verdict;
  size_t m_At = 0;
  size_t m_Begin = 0, m_End = 0;
  size_t m_CalendarBegin = 0;
  bool m_InCalendar = false;
  icalcomponent_kind m_Kind = ICAL_NO_COMPONENT;
  bool m_Nameless = false;
};

// A value libical takes as it stands: no escapes, no control bytes, and no
// white space at its ends, which libical would trim.
bool IsPlainText(const std::string& line, size_t from)
{
  if (from >= line.size())
    return false;
  auto inner = [](unsigned char c) { return c >= 0x80 || (c >= 0x20 && c < 0x7F && c != '\\'); };
  auto edge = [](unsigned char c) { return c > 0x20 && c < 0x7F && c != '\\'; };
  return edge(line[from]) && edge(line.back()) && std::all_of(line.begin() + static_cast<std::ptrdiff_t>(from), line.end(), inner);
}

bool IsDigits(const std::string& text, size_t from, size_t count, int low, int high)
{
  int value = 0;
  for (size_t i = from; i < from + count; ++i)
  {
    if (text[i] < '0' || text[i] > '9')
      return false;
    value = value * 10 + (text[i] - '0');
  }
  return value >= low && value <= high;
}

// A date (YYYYMMDD) or date-time (YYYYMMDDTHHMMSS, Z for UTC) whose text
// libical hands back as it stands.
bool IsPlainTime(const std::string& line, size_t from)
{
  const size_t length = line.size() - from;
  if (length != 8 && length != 15 && length != 16)
    return false;
  if (!IsDigits(line, from, 4, 0, 9999) || !IsDigits(line, from + 4, 2, 1, 12) || !IsDigits(line, from + 6, 2, 1, 31))
    return false;
  if (length == 8)
    return true;
  return line[from + 8] == 'T' && IsDigits(line, from + 9, 2, 0, 23) && IsDigits(line, from + 11, 2, 0, 59) &&
         IsDigits(line, from + 13, 2, 0, 59) && (length == 15 || line[from + 15] == 'Z');
}

// The line parsed by libical in a component of its own, as it is parsed in
// the file: a line's reading does not depend on the lines around it.
IcalComponentPtr ParsedAlone(const std::string& text, const Line& line)
{
  std::string alone = "BEGIN:VEVENT\r\n";
  alone.append(text, line.begin, line.end - line.begin);
  alone += "END:VEVENT\r\n";
  return IcalComponentPtr(icalparser_parse_string(alone.c_str()));
}

// The value of a UID or TZID line, read as libical reads it; false when
// libical keeps no such property from the line (no value, or another name).
bool ReadText(const std::string& text, const Line& line, const char* name, icalproperty_kind kind, std::string& value)
{
  const std::string unfolded = Unfolded(text, line);
  const size_t separator = NameEnd(unfolded, name);
  if (separator == npos)
    return false;
  if (separator == strlen(name) && unfolded[separator] == ':' && IsPlainText(unfolded, separator + 1))
  {
    value = unfolded.substr(separator + 1);
    return true;
  }
  IcalComponentPtr alone = ParsedAlone(text, line);
  icalproperty* property = alone ? icalcomponent_get_first_property(alone.get(), kind) : nullptr;
  if (!property)
    return false;
  // The program's own readers of the two.
  const char* read = kind == ICAL_UID_PROPERTY ? icalcomponent_get_uid(alone.get()) : icalproperty_get_tzid(property);
  value = read ? read : "";
  return true;
}

// A TZID parameter's value that no rule of libical's reads otherwise.
bool IsPlainZoneParameter(const std::string& line, size_t from, size_t& valueAt)
{
  static const char c_Parameter[] = "TZID=";
  if (line.compare(from, sizeof c_Parameter - 1, c_Parameter) != 0)
    return false;
  size_t at = from + sizeof c_Parameter - 1;
  const size_t start = at;
  for (; at < line.size(); ++at)
  {
    const char c = line[at];
    if (!IsNameByte(c) && c != '/' && c != '_' && c != '+' && c != '.')
      break;
  }
  if (at == start || at >= line.size() || line[at] != ':')
    return false;
  valueAt = at + 1;
  return true;
}

bool ReadRecurrenceId(const std::string& text, const Line& line, std::string& value)
{
  static const char c_Name[] = "RECURRENCE-ID";
  const std::string unfolded = Unfolded(text, line);
  const size_t separator = NameEnd(unfolded, c_Name);
  if (separator == npos)
    return false;
  size_t valueAt = npos;
  if (separator == sizeof c_Name - 1 && unfolded[separator] == ':')
    valueAt = separator + 1;
  else if (separator == sizeof c_Name - 1 && unfolded[separator] == ';')
    IsPlainZoneParameter(unfolded, separator + 1, valueAt);
  if (valueAt != npos && IsPlainTime(unfolded, valueAt))
  {
    // The zone does not enter the text.
    value = unfolded.substr(valueAt);
    return true;
  }
  IcalComponentPtr alone = ParsedAlone(text, line);
  if (!alone || !icalcomponent_get_first_property(alone.get(), ICAL_RECURRENCEID_PROPERTY))
    return false;
  value = series_exceptions::RecurrenceIdText(alone.get());
  return true;
}

// Calls `take` with each line of the component between `begin` (its BEGIN
// line) and `end`, not those of its subcomponents (an alarm's UID is not the
// item's), until it returns true.
template <class Take>
void OwnLines(const std::string& text, size_t begin, size_t end, Take take)
{
  int depth = 0;
  for (size_t at = begin; at < end;)
  {
    const Line line = LineAt(text, at);
    at = line.end;
    const Marker marker = MarkerOf(text, line).marker;
    if (marker == Marker::BEGIN || marker == Marker::UNUSUAL_BEGIN)
      ++depth;
    else if (marker == Marker::END)
      --depth;
    else if (depth == 1 && take(line))
      return;
  }
}

Key KeyOf(const std::string& text, size_t begin, size_t end)
{
  Key key;
  bool uidRead = false, recurrenceIdRead = false;
  OwnLines(text, begin, end, [&](const Line& line) {
    // A line may still be either when its bytes start with its line end.
    if (!uidRead && MayBeNamed(text, line, "UID"))
      uidRead = ReadText(text, line, "UID", ICAL_UID_PROPERTY, key.uid);
    if (!recurrenceIdRead && MayBeNamed(text, line, "RECURRENCE-ID"))
      recurrenceIdRead = ReadRecurrenceId(text, line, key.recurrenceId);
    return uidRead && recurrenceIdRead;
  });
  return key;
}

std::string TzidOf(const std::string& text, size_t begin, size_t end)
{
  std::string tzid;
  OwnLines(text, begin, end, [&](const Line& line) {
    return MayBeNamed(text, line, "TZID") && ReadText(text, line, "TZID", ICAL_TZID_PROPERTY, tzid);
  });
  return tzid;
}

std::string KeyText(const std::string& uid, const std::string& recurrenceId)
{
  return uid + '\x1f' + recurrenceId;
}

// Which of the edit's items says what becomes of a component of the file.
class Decisions
{
public:
  explicit Decisions(const std::vector<Item>& items)
  {
    for (size_t i = 0; i < items.size(); ++i)
    {
      const Item& item = items[i];
      if (item.remove && item.recurrenceId.empty())
        m_Series[item.uid] = i;
      else
        m_Single[KeyText(item.uid, item.recurrenceId)] = i;
    }
  }

  // The deciding item's index, or npos when none names the component. The
  // latest item wins. An occurrence that earlier versions wrote under a UID
  // of its own (the series' UID with the RECURRENCE-ID's text) counts as
  // the series'.
  size_t Find(const std::string& uid, const std::string& recurrenceId) const
  {
    size_t found = Lookup(uid, recurrenceId);
    if (!recurrenceId.empty() && uid.size() > recurrenceId.size() &&
        uid.compare(uid.size() - recurrenceId.size(), npos, recurrenceId) == 0)
    {
      const size_t old = Lookup(uid.substr(0, uid.size() - recurrenceId.size()), recurrenceId);
      if (old != npos && (found == npos || old > found))
        found = old;
    }
    return found;
  }

private:
  size_t Lookup(const std::string& uid, const std::string& recurrenceId) const
  {
    size_t found = npos;
    const auto single = m_Single.find(KeyText(uid, recurrenceId));
    if (single != m_Single.end())
      found = single->second;
    const auto series = m_Series.find(uid);
    if (series != m_Series.end() && (found == npos || series->second > found))
      found = series->second;
    return found;
  }

  std::unordered_map<std::string, size_t> m_Single;  // writes, and removals of one occurrence
  std::unordered_map<std::string, size_t> m_Series;  // removals of a series with its occurrences
};

// Text written into the file, made with CRLF line ends, in the file's own.
class LineEnds
{
public:
  explicit LineEnds(const std::string& file)
  {
    const size_t feed = file.find('\n');
    m_Lf = feed != npos && (feed == 0 || file[feed - 1] != '\r');
  }

  // Appends `text` to `out`: an import brings megabytes of it.
  void Append(std::string& out, const std::string& text) const
  {
    if (!m_Lf)
    {
      out += text;
      return;
    }
    out.reserve(out.size() + text.size());
    for (size_t i = 0; i < text.size(); ++i)
      if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n'))
        out += text[i];
  }

private:
  bool m_Lf = false;
};

std::string NameLine(const std::string& name)
{
  std::string line = "X-WR-CALNAME:";
  for (char c : name) line += c == '\r' || c == '\n' ? ' ' : c;
  return line + "\r\n";
}

bool IsNameProperty(const std::string& text, size_t begin, size_t end)
{
  const Line line{begin, end};
  return MayBeNamed(text, line, "X-WR-CALNAME") && NameEnd(Unfolded(text, line), "X-WR-CALNAME") != npos;
}
}  // namespace

Result Apply(const std::string& file, const Edit& edit)
{
  Result result;
  std::string& out = result.text;
  out.reserve(file.size() + 4096);
  const LineEnds ends(file);
  const Decisions decisions(edit.items);
  std::vector<bool> written(edit.items.size(), false);
  std::set<std::string> zonesInFile;
  bool seenCalendar = false, inFirst = false, nameFound = false;
  size_t namePlace = npos, itemsPlace = npos;  // in `out`, within the first calendar
  auto copy = [&](const Walker& walk) { out.append(file, walk.Begin(), walk.End() - walk.Begin()); };

  Walker walk(file);
  for (Walker::Event event = walk.Next(); event != Walker::DONE; event = walk.Next())
  {
    switch (event)
    {
      case Walker::REFUSED:
        result.ok = false;
        result.verdict = walk.GetVerdict();
        out.clear();
        return result;
      case Walker::CALENDAR_BEGIN:
        copy(walk);
        if (!seenCalendar)
        {
          seenCalendar = inFirst = true;
          namePlace = out.size();
        }
        break;
      case Walker::CALENDAR_END:
        if (inFirst)
          itemsPlace = out.size();
        inFirst = false;
        copy(walk);
        break;
      case Walker::TEXT:
        if (inFirst && !edit.calendarName.empty() && IsNameProperty(file, walk.Begin(), walk.End()))
        {
          if (!nameFound)
            ends.Append(out, NameLine(edit.calendarName));
          nameFound = true;
          break;
        }
        copy(walk);
        break;
      case Walker::COMPONENT:
      {
        if (walk.Nameless())
        {
          ++result.droppedNameless;
          break;
        }
        const icalcomponent_kind kind = walk.Kind();
        if (walk.InCalendar() && (kind == ICAL_VEVENT_COMPONENT || kind == ICAL_VTODO_COMPONENT))
        {
          const Key key = KeyOf(file, walk.Begin(), walk.End());
          const size_t decided = key.uid.empty() ? npos : decisions.Find(key.uid, key.recurrenceId);
          if (decided != npos && edit.items[decided].remove)
            break;
          if (decided != npos && !written[decided])
          {
            written[decided] = true;
            ends.Append(out, edit.items[decided].text);
            break;
          }
        }
        else if (walk.InCalendar() && kind == ICAL_VTIMEZONE_COMPONENT)
          zonesInFile.insert(TzidOf(file, walk.Begin(), walk.End()));
        copy(walk);
        break;
      }
      case Walker::DONE:
        break;
    }
  }

  std::string added;
  std::set<std::string> zonesAdded;
  bool writes = false;
  for (const Item& item : edit.items) writes |= !item.remove;
  if (writes)
    for (const Zone& zone : edit.zones)
      if (!zonesInFile.count(zone.tzid) && zonesAdded.insert(zone.tzid).second)
        ends.Append(added, zone.text);
  for (size_t i = 0; i < edit.items.size(); ++i)
  {
    // A later item for the same component replaces an earlier one.
    const Item& item = edit.items[i];
    if (item.remove || written[i] || decisions.Find(item.uid, item.recurrenceId) != i)
      continue;
    ends.Append(added, item.text);
  }
  if (!seenCalendar)
  {
    if (added.empty())
      return result;
    if (!out.empty() && out.back() != '\n' && out != c_ByteOrderMark)
      ends.Append(out, "\r\n");
    ends.Append(out, edit.newCalendar);
    if (!edit.calendarName.empty())
      ends.Append(out, NameLine(edit.calendarName));
    out += added;
    ends.Append(out, "END:VCALENDAR\r\n");
    return result;
  }
  out.insert(itemsPlace, added);
  if (!edit.calendarName.empty() && !nameFound)
  {
    std::string name;
    ends.Append(name, NameLine(edit.calendarName));
    out.insert(namePlace, name);
  }
  return result;
}

Verdict Check(const std::string& file)
{
  Walker walk(file);
  Walker::Event event = walk.Next();
  while (event != Walker::DONE && event != Walker::REFUSED) event = walk.Next();
  return walk.GetVerdict();
}

std::vector<Key> Keys(const std::string& file, Verdict* verdict)
{
  std::vector<Key> keys;
  Walker walk(file);
  for (Walker::Event event = walk.Next(); event != Walker::DONE && event != Walker::REFUSED; event = walk.Next())
  {
    const icalcomponent_kind kind = walk.Kind();
    if (event == Walker::COMPONENT && walk.InCalendar() && !walk.Nameless() &&
        (kind == ICAL_VEVENT_COMPONENT || kind == ICAL_VTODO_COMPONENT))
      keys.push_back(KeyOf(file, walk.Begin(), walk.End()));
  }
  if (!walk.GetVerdict().Keepable())
    keys.clear();
  if (verdict)
    *verdict = walk.GetVerdict();
  return keys;
}
}  // namespace calendar_file_text
