#include "handlers/CalendarFileText.h"

#include <cctype>
#include <cstring>
#include <set>
#include <unordered_map>

namespace calendar_file_text
{
namespace
{
const size_t npos = std::string::npos;

// One logical line: a physical line with the continuation lines folded
// under it, line ends included. `end` is where the next one starts.
struct Line
{
  size_t begin = 0;
  size_t end = 0;
};

Line LineAt(const std::string& text, size_t at)
{
  Line line{at, at};
  do
  {
    const size_t feed = text.find('\n', line.end);
    line.end = feed == npos ? text.size() : feed + 1;
  } while (line.end < text.size() && (text[line.end] == ' ' || text[line.end] == '\t'));
  return line;
}

std::string Unfolded(const std::string& text, const Line& line)
{
  std::string out;
  out.reserve(line.end - line.begin);
  for (size_t i = line.begin; i < line.end; ++i)
  {
    const char c = text[i];
    if (c == '\r')
      continue;
    if (c == '\n')
    {
      ++i;  // the blank that marks the continuation
      continue;
    }
    out += c;
  }
  return out;
}

std::string Upper(std::string text)
{
  for (char& c : text) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
  return text;
}

std::string Trimmed(const std::string& text)
{
  size_t first = 0, last = text.size();
  while (first < last && isspace(static_cast<unsigned char>(text[first]))) ++first;
  while (last > first && isspace(static_cast<unsigned char>(text[last - 1]))) --last;
  return text.substr(first, last - first);
}

enum class Marker { NONE, BEGIN, END };

// Whether the line opens or closes a component, and its name in upper case.
// Only lines starting with B or E are unfolded: most lines are neither.
Marker MarkerOf(const std::string& text, const Line& line, std::string& name)
{
  const char first = static_cast<char>(toupper(static_cast<unsigned char>(text[line.begin])));
  if (first != 'B' && first != 'E')
    return Marker::NONE;
  std::string property;
  const std::string value = PropertyValue(Unfolded(text, line), &property);
  if (property != "BEGIN" && property != "END")
    return Marker::NONE;
  name = Upper(Trimmed(value));
  return property == "BEGIN" ? Marker::BEGIN : Marker::END;
}

bool IsBlank(const std::string& text, const Line& line)
{
  for (size_t i = line.begin; i < line.end; ++i)
    if (!isspace(static_cast<unsigned char>(text[i])))
      return false;
  return true;
}

// The end of the component opened by the line before `at` (named `name`):
// where the line after its END starts, or npos when it is never closed or
// an END closes another component.
size_t BlockEnd(const std::string& text, size_t at, const std::string& name)
{
  std::vector<std::string> open{name};
  while (at < text.size())
  {
    const Line line = LineAt(text, at);
    at = line.end;
    std::string inner;
    const Marker marker = MarkerOf(text, line, inner);
    if (marker == Marker::BEGIN)
      open.push_back(inner);
    else if (marker == Marker::END)
    {
      if (inner != open.back())
        return npos;
      open.pop_back();
      if (open.empty())
        return at;
    }
  }
  return npos;
}

// TEXT values escape these; libical hands UIDs out unescaped.
std::string Unescaped(const std::string& value)
{
  std::string out;
  out.reserve(value.size());
  for (size_t i = 0; i < value.size(); ++i)
  {
    if (value[i] == '\\' && i + 1 < value.size())
    {
      const char next = value[++i];
      out += next == 'n' || next == 'N' ? '\n' : next;
      continue;
    }
    out += value[i];
  }
  return out;
}

// Calls `take` with the name and value of each property of the component
// between `begin` (its BEGIN line) and `end`, not of its subcomponents (an
// alarm's UID is not the item's), until it returns false. Only lines whose
// first letter is in `initials` (or B and E) are unfolded.
template <class Take>
void OwnProperties(const std::string& text, size_t begin, size_t end, const char* initials, Take take)
{
  int depth = 0;
  for (size_t at = begin; at < end;)
  {
    const Line line = LineAt(text, at);
    at = line.end;
    const char first = static_cast<char>(toupper(static_cast<unsigned char>(text[line.begin])));
    if (first != 'B' && first != 'E' && !strchr(initials, first))
      continue;
    std::string name;
    const std::string value = PropertyValue(Unfolded(text, line), &name);
    if (name == "BEGIN")
      ++depth;
    else if (name == "END")
      --depth;
    else if (depth == 1 && !take(name, value))
      return;
  }
}

void KeyOf(const std::string& text, size_t begin, size_t end, std::string& uid, std::string& recurrenceId)
{
  OwnProperties(text, begin, end, "UR", [&](const std::string& name, const std::string& value) {
    if (name == "UID")
      uid = Unescaped(Trimmed(value));
    else if (name == "RECURRENCE-ID")
      recurrenceId = Upper(Trimmed(value));
    return true;
  });
}

std::string TzidOf(const std::string& text, size_t begin, size_t end)
{
  std::string tzid;
  OwnProperties(text, begin, end, "T", [&](const std::string& name, const std::string& value) {
    if (name != "TZID")
      return true;
    tzid = Trimmed(value);
    return false;
  });
  return tzid;
}

std::string Key(const std::string& uid, const std::string& recurrenceId)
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
        m_Single[Key(item.uid, Upper(item.recurrenceId))] = i;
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
    const auto single = m_Single.find(Key(uid, recurrenceId));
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

std::string NameLine(const std::string& name)
{
  std::string line = "X-WR-CALNAME:";
  for (char c : name) line += c == '\r' || c == '\n' ? ' ' : c;
  return line + "\r\n";
}
}  // namespace

std::string PropertyValue(const std::string& line, std::string* name)
{
  size_t nameEnd = 0;
  while (nameEnd < line.size() && line[nameEnd] != ':' && line[nameEnd] != ';') ++nameEnd;
  if (name)
    *name = Upper(Trimmed(line.substr(0, nameEnd)));
  bool quoted = false;
  for (size_t i = nameEnd; i < line.size(); ++i)
  {
    if (line[i] == '"')
      quoted = !quoted;
    else if (line[i] == ':' && !quoted)
      return line.substr(i + 1);
  }
  return std::string();
}

Result Apply(const std::string& file, const Edit& edit)
{
  Result result;
  std::string& out = result.text;
  out.reserve(file.size() + 4096);
  const Decisions decisions(edit.items);
  std::vector<bool> written(edit.items.size(), false);
  std::set<std::string> zonesInFile;
  bool seenCalendar = false, inFirst = false, inCalendar = false, nameFound = false;
  size_t namePlace = npos, itemsPlace = npos;  // in `out`, within the first calendar
  auto fail = [&result] {
    result.ok = false;
    result.text.clear();
    return result;
  };

  for (size_t at = 0; at < file.size();)
  {
    const Line line = LineAt(file, at);
    at = line.end;
    std::string name;
    const Marker marker = MarkerOf(file, line, name);
    if (marker == Marker::END)
    {
      if (!inCalendar || name != "VCALENDAR")
        return fail();
      if (inFirst)
        itemsPlace = out.size();
      inFirst = inCalendar = false;
      out.append(file, line.begin, line.end - line.begin);
      continue;
    }
    if (marker == Marker::BEGIN && !inCalendar && name == "VCALENDAR")
    {
      out.append(file, line.begin, line.end - line.begin);
      inCalendar = true;
      if (!seenCalendar)
      {
        seenCalendar = inFirst = true;
        namePlace = out.size();
      }
      continue;
    }
    if (marker == Marker::BEGIN)
    {
      const size_t end = BlockEnd(file, at, name);
      if (end == npos)
        return fail();
      at = end;
      if (name.empty())
      {
        ++result.droppedNameless;
        continue;
      }
      if (inCalendar && (name == "VEVENT" || name == "VTODO"))
      {
        std::string uid, recurrenceId;
        KeyOf(file, line.begin, end, uid, recurrenceId);
        const size_t decided = uid.empty() ? npos : decisions.Find(uid, recurrenceId);
        if (decided != npos && edit.items[decided].remove)
          continue;
        if (decided != npos && !written[decided])
        {
          written[decided] = true;
          out += edit.items[decided].text;
          continue;
        }
      }
      else if (inCalendar && name == "VTIMEZONE")
        zonesInFile.insert(TzidOf(file, line.begin, end));
      out.append(file, line.begin, end - line.begin);
      continue;
    }
    if (!inCalendar)
    {
      // Text outside any component: not a calendar this program can keep whole.
      if (!IsBlank(file, line))
        return fail();
      out.append(file, line.begin, line.end - line.begin);
      continue;
    }
    if (inFirst && !edit.calendarName.empty())
    {
      const char first = static_cast<char>(toupper(static_cast<unsigned char>(file[line.begin])));
      std::string property;
      if (first == 'X' && (PropertyValue(Unfolded(file, line), &property), property == "X-WR-CALNAME"))
      {
        if (!nameFound)
          out += NameLine(edit.calendarName);
        nameFound = true;
        continue;
      }
    }
    out.append(file, line.begin, line.end - line.begin);
  }
  if (inCalendar)
    return fail();

  std::string added;
  std::set<std::string> zonesAdded;
  bool writes = false;
  for (const Item& item : edit.items) writes |= !item.remove;
  if (writes)
    for (const Zone& zone : edit.zones)
      if (!zonesInFile.count(zone.tzid) && zonesAdded.insert(zone.tzid).second)
        added += zone.text;
  for (size_t i = 0; i < edit.items.size(); ++i)
  {
    // A later item for the same component replaces an earlier one.
    const Item& item = edit.items[i];
    if (item.remove || written[i] || decisions.Find(item.uid, Upper(item.recurrenceId)) != i)
      continue;
    added += item.text;
  }
  if (!seenCalendar)
  {
    if (added.empty())
      return result;
    if (!out.empty() && out.back() != '\n')
      out += "\r\n";
    out += edit.newCalendar;
    if (!edit.calendarName.empty())
      out += NameLine(edit.calendarName);
    out += added + "END:VCALENDAR\r\n";
    return result;
  }
  out.insert(itemsPlace, added);
  if (!edit.calendarName.empty() && !nameFound)
    out.insert(namePlace, NameLine(edit.calendarName));
  return result;
}
}  // namespace calendar_file_text
