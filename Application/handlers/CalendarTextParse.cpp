#include "handlers/CalendarTextParse.h"

#include <malloc.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <system_error>
#include <thread>

#include <libical/ical.h>

#include "handlers/ItemTextReader.h"
#include "util/CpuTime.h"
#include "util/IcalWalk.h"

namespace calendar_text
{
namespace
{
// Where the scan found the items of the file's one VCALENDAR.
struct ItemLayout
{
  size_t m_FirstItem = 0;          // the text before it opens every piece
  size_t m_AfterLastItem = 0;      // the text from here closes every piece
  std::vector<size_t> m_ItemEnds;  // each item's end, its line end included
};

// The top-level kinds a piece may be cut around: those libical parses as
// components of their own kind (an unknown name becomes an invalid
// component with an error, which is left to the single parse).
bool KnownItemKind(std::string_view name)
{
  static const char* const c_Kinds[] = {"VEVENT", "VTODO", "VTIMEZONE", "VJOURNAL", "VFREEBUSY"};
  for (const char* kind : c_Kinds)
    if (name == kind)
      return true;
  return name.size() > 2 && name.compare(0, 2, "X-") == 0;
}

bool StartsWithNoCase(std::string_view line, std::string_view word)
{
  if (line.size() < word.size())
    return false;
  for (size_t i = 0; i < word.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(line[i])) != word[i])
      return false;
  return true;
}

// Whether a line holds the end of its property's name. A plain loop:
// find_first_of calls memchr over its two-character set once per character.
bool EndsAName(std::string_view line)
{
  for (const char c : line)
    if (c == ':' || c == ';')
      return true;
  return false;
}

// The line scan. It answers only for the shape it is sure libical reads the
// same way in a piece as in the whole text: one VCALENDAR from the first line
// to the last, its properties before its first item, nothing between items,
// BEGIN and END lines written plainly (upper case, no parameters, never
// folded) and balanced. Anything else returns false.
bool ScanItems(const std::string& text, ItemLayout& layout)
{
  if (text.find('\0') != std::string::npos)  // libical would stop there
    return false;
  enum class Last { None, Plain, NameOpen, BeginEnd };
  Last last = Last::None;  // the logical line a folded continuation would extend
  std::vector<std::string_view> open;
  bool calendarClosed = false;
  for (size_t begin = 0; begin < text.size();)
  {
    const size_t newline = text.find('\n', begin);
    const size_t next = newline == std::string::npos ? text.size() : newline + 1;
    size_t end = newline == std::string::npos ? text.size() : newline;
    if (end > begin && text[end - 1] == '\r')
      --end;
    const std::string_view line(text.data() + begin, end - begin);
    const size_t lineStart = begin;
    begin = next;
    if (calendarClosed)
      return false;  // anything after END:VCALENDAR
    if (!line.empty() && (line[0] == ' ' || line[0] == '\t'))
    {
      // A folded line continues the one before; only a property's value may
      // be folded here, never a BEGIN or END line or a name.
      if (last != Last::Plain || open.empty())
        return false;
      continue;
    }
    const bool begins = StartsWithNoCase(line, "BEGIN");
    const bool ends = StartsWithNoCase(line, "END");
    if (!begins && !ends)
    {
      // Properties of the calendar itself only before its first item.
      if (open.empty() || (open.size() == 1 && !layout.m_ItemEnds.empty()))
        return false;
      last = EndsAName(line) ? Last::Plain : Last::NameOpen;
      continue;
    }
    last = Last::BeginEnd;
    const std::string_view word = begins ? "BEGIN:" : "END:";
    if (line.compare(0, word.size(), word) != 0)
      return false;  // lower case, parameters or another name: the single parse decides
    const std::string_view name = line.substr(word.size());
    if (begins)
    {
      if (open.empty() ? name != "VCALENDAR" : (open.size() == 1 && !KnownItemKind(name)))
        return false;
      if (open.size() == 1 && layout.m_ItemEnds.empty())
        layout.m_FirstItem = lineStart;
      open.push_back(name);
      continue;
    }
    if (open.empty() || open.back() != name)
      return false;
    open.pop_back();
    if (open.size() == 1)
      layout.m_ItemEnds.push_back(next);
    else if (open.empty())
    {
      layout.m_AfterLastItem = lineStart;
      calendarClosed = true;
    }
  }
  return calendarClosed && !layout.m_ItemEnds.empty() && layout.m_AfterLastItem == layout.m_ItemEnds.back();
}

unsigned ThreadCount(const ParseOptions& options)
{
  if (options.m_Threads)
    return options.m_Threads;
  return std::max(1u, std::min(c_MaxThreads, std::thread::hardware_concurrency()));
}

// Runs of items of about equal size, as the indices one past each run's last
// item; at least one item each.
std::vector<size_t> CutRuns(const ItemLayout& layout, size_t pieces)
{
  std::vector<size_t> runEnds;
  const size_t items = layout.m_ItemEnds.size();
  const size_t bytes = layout.m_AfterLastItem - layout.m_FirstItem;
  for (size_t i = 0; i < items && runEnds.size() + 1 < pieces; ++i)
  {
    const size_t target = layout.m_FirstItem + bytes * (runEnds.size() + 1) / pieces;
    const size_t left = items - (i + 1);
    const size_t runsLeft = pieces - (runEnds.size() + 1);
    if (layout.m_ItemEnds[i] >= target || left == runsLeft)
      runEnds.push_back(i + 1);
  }
  runEnds.push_back(items);
  return runEnds;
}

IcalComponentPtr ParseWhole(const std::string& text)
{
  return IcalComponentPtr(text.empty() ? nullptr : icalparser_parse_string(text.c_str()));
}

// A piece's text: the calendar's opening lines, a run of its items and its
// closing lines, read where they lie in the file's text. Joined into a copy
// first, they cost a pass over the whole file and as much fresh memory.
struct PieceLines
{
  std::string_view m_Parts[3];
  size_t m_Part = 0;
};

// The parser's line source over a piece, handing out what
// icalparser_string_line_generator hands out over the joined text: each call
// the next line with its line end, or the next bufSize - 1 bytes of a longer
// one. Every part ends at a line end, so no line runs from one into the next.
char* NextPieceLine(char* out, size_t bufSize, void* data)
{
  PieceLines& piece = *static_cast<PieceLines*>(data);
  while (piece.m_Part < 3 && piece.m_Parts[piece.m_Part].empty()) ++piece.m_Part;
  if (piece.m_Part == 3 || bufSize < 2)
    return nullptr;
  std::string_view& rest = piece.m_Parts[piece.m_Part];
  const size_t newline = rest.find('\n');
  const size_t size = std::min(newline == std::string_view::npos ? rest.size() : newline + 1, bufSize - 1);
  std::memcpy(out, rest.data(), size);
  out[size] = '\0';
  rest.remove_prefix(size);
  return out;
}

struct IcalParserDeleter
{
  void operator()(icalparser* parser) const { icalparser_free(parser); }
};

IcalComponentPtr ParsePiece(PieceLines lines)
{
  std::unique_ptr<icalparser, IcalParserDeleter> parser(icalparser_new());
  if (!parser)
    return nullptr;
  icalparser_set_gen_data(parser.get(), &lines);
  return IcalComponentPtr(icalparser_parse(parser.get(), NextPieceLine));
}

// Parses `items` between the calendar's opening and closing lines, where
// the whole parse reads them, and moves the `count` components that come
// of them into `root` as if read there; false when another number comes.
bool ParseInto(icalcomponent* root, std::string_view head, std::string_view items, std::string_view tail,
               size_t count)
{
  IcalComponentPtr parsed = ParsePiece({{head, items, tail}});
  if (!parsed || icalcomponent_isa(parsed.get()) != ICAL_VCALENDAR_COMPONENT)
    return false;
  std::vector<icalcomponent*> children;
  for (icalcompiter it = icalcomponent_begin_component(parsed.get(), ICAL_ANY_COMPONENT); icalcompiter_deref(&it);
       icalcompiter_next(&it))
    children.push_back(icalcompiter_deref(&it));
  if (children.size() != count)
    return false;
  // libical puts each VTIMEZONE first as it reads it: those of `parsed`
  // lead its list, the last one read first, and join `root` in the order
  // they were read to come out as the whole parse has them.
  size_t zones = 0;
  while (zones < children.size() && icalcomponent_isa(children[zones]) == ICAL_VTIMEZONE_COMPONENT) ++zones;
  for (size_t i = zones; i-- > 0;)
  {
    icalcomponent_remove_component(parsed.get(), children[i]);
    icalcomponent_add_component(root, children[i]);
  }
  for (size_t i = zones; i < children.size(); ++i)
  {
    icalcomponent_remove_component(parsed.get(), children[i]);
    icalcomponent_add_component(root, children[i]);
  }
  return true;
}

// A run of items read by item_text where it can, each other item parsed by
// libical on its own between the calendar's opening and closing lines, so
// in the parser state the whole parse reads it in. The calendar's own
// properties come from libical's parse of those lines alone. Once a good
// share of a run has gone to libical (a file written in a shape the reader
// does not take), the rest goes to it in one parse, which spares a parse of
// the opening lines for each item.
IcalComponentPtr ReadRun(std::string_view head, std::string_view tail, std::string_view items,
                         const size_t* itemEnds, size_t count, size_t& parsedByLibical)
{
  IcalComponentPtr root = ParsePiece({{head, {}, tail}});
  if (!root || icalcomponent_isa(root.get()) != ICAL_VCALENDAR_COMPONENT)
    return nullptr;
  constexpr size_t c_ItemsBeforeGivingUp = 16;
  size_t leftToLibical = 0;
  for (size_t i = 0; i < count; ++i)
  {
    const size_t begin = i ? itemEnds[i - 1] : 0;
    if (leftToLibical >= c_ItemsBeforeGivingUp && leftToLibical * 4 > i)
    {
      parsedByLibical += count - i;
      if (!ParseInto(root.get(), head, items.substr(begin), tail, count - i))
        return nullptr;
      break;
    }
    const std::string_view text = items.substr(begin, itemEnds[i] - begin);
    if (IcalComponentPtr item = item_text::Read(text))
    {
      icalcomponent_add_component(root.get(), item.release());
      continue;
    }
    ++leftToLibical;
    ++parsedByLibical;
    if (!ParseInto(root.get(), head, text, tail, 1))
      return nullptr;
  }
  return root;
}

// libical's parser saves, lowers and restores the malformed-data error state,
// one process-wide value, around every parse and some values. Run together,
// parses could leave the lowered state behind for good; lowered beforehand,
// every save and restore among them writes the value it found.
class MalformedDataNotFatal
{
public:
  MalformedDataNotFatal() : m_Saved(icalerror_get_error_state(ICAL_MALFORMEDDATA_ERROR))
  {
    icalerror_set_error_state(ICAL_MALFORMEDDATA_ERROR, ICAL_ERROR_NONFATAL);
  }
  ~MalformedDataNotFatal() { icalerror_set_error_state(ICAL_MALFORMEDDATA_ERROR, m_Saved); }
  MalformedDataNotFatal(const MalformedDataNotFatal&) = delete;
  MalformedDataNotFatal& operator=(const MalformedDataNotFatal&) = delete;

private:
  const icalerrorstate m_Saved;
};
}  // namespace

namespace
{
// The default pad (mallopt(3)), and the largest heap glibc makes for a
// thread on a 64-bit system.
constexpr int c_DefaultPad = 128 * 1024;
constexpr int c_WholeHeapPad = 64 << 20;

std::mutex& WholeHeapsMutex()
{
  static std::mutex mutex;
  return mutex;
}

int& WholeHeapsUsers()
{
  static int users = 0;
  return users;
}
}  // namespace

WholeHeaps::WholeHeaps()
{
  std::lock_guard<std::mutex> lock(WholeHeapsMutex());
  if (WholeHeapsUsers()++ == 0)
    mallopt(M_TOP_PAD, c_WholeHeapPad);
}

WholeHeaps::~WholeHeaps()
{
  std::lock_guard<std::mutex> lock(WholeHeapsMutex());
  if (--WholeHeapsUsers() > 0)
    return;
  mallopt(M_TOP_PAD, c_DefaultPad);
}

std::vector<IcalComponentPtr> Parse(const std::string& text, const ParseOptions& options)
{
  // A short text grows the heaps by little.
  std::optional<WholeHeaps> heaps;
  if (text.size() >= options.m_PieceBytes)
    heaps.emplace();
  std::vector<IcalComponentPtr> roots;
  ItemLayout layout;
  if (ScanItems(text, layout))
  {
    const size_t pieces = std::max<size_t>(
        1, std::min<size_t>(ThreadCount(options), text.size() / std::max<size_t>(options.m_PieceBytes, 1)));
    const std::vector<size_t> runEnds = CutRuns(layout, std::min(pieces, layout.m_ItemEnds.size()));
    roots.resize(runEnds.size());
    std::vector<size_t> parsedByLibical(runEnds.size(), 0);
    // libical keeps its error number and its temporary buffers per thread,
    // and a parse touches no shared zone: each worker owns its piece's tree.
    auto parseRun = [&](size_t run) {
      const size_t first = run ? runEnds[run - 1] : 0;
      const size_t from = first ? layout.m_ItemEnds[first - 1] : layout.m_FirstItem;
      const size_t to = layout.m_ItemEnds[runEnds[run] - 1];
      const std::string_view whole(text);
      const std::string_view head = whole.substr(0, layout.m_FirstItem), tail = whole.substr(layout.m_AfterLastItem);
      if (!options.m_OwnReader)
      {
        roots[run] = ParsePiece({{head, whole.substr(from, to - from), tail}});
        return;
      }
      std::vector<size_t> ends(layout.m_ItemEnds.begin() + first, layout.m_ItemEnds.begin() + runEnds[run]);
      for (size_t& end : ends) end -= from;
      roots[run] = ReadRun(head, tail, whole.substr(from, to - from), ends.data(), ends.size(), parsedByLibical[run]);
    };
    {
      // Also what icalparser_parse_string lowers it to around its parse.
      MalformedDataNotFatal lowered;
      std::vector<std::thread> workers;
      workers.reserve(runEnds.size());
      std::vector<long long> helpersCpuMs(runEnds.size(), 0);
      for (size_t run = 1; run < runEnds.size(); ++run)
      {
        try
        {
          workers.emplace_back([&, run] {
            parseRun(run);
            helpersCpuMs[run] = cpu_time::Ms(RUSAGE_THREAD);
          });
        }
        catch (const std::system_error&)
        {
          parseRun(run);  // no thread to be had: this one does it
        }
      }
      parseRun(0);
      for (std::thread& worker : workers) worker.join();
      if (options.m_HelpersCpuMs)
        for (const long long ms : helpersCpuMs) *options.m_HelpersCpuMs += ms;
      if (options.m_ItemsParsedByLibical)
        for (const size_t items : parsedByLibical) *options.m_ItemsParsedByLibical += items;
    }
    // Each piece's children counted and its zones found in one walk: a
    // large calendar's tree lies far outside the caches by now.
    std::vector<std::vector<icalcomponent*>> zones(runEnds.size());
    bool whole = true;
    for (size_t run = 0; run < runEnds.size() && whole; ++run)
    {
      icalcomponent* root = roots[run].get();
      whole = root && icalcomponent_isa(root) == ICAL_VCALENDAR_COMPONENT;
      // A piece that did not parse has no children to walk: libical flags a
      // bad argument for a null component.
      if (!whole)
        break;
      size_t children = 0;
      for (icalcompiter it = icalcomponent_begin_component(root, ICAL_ANY_COMPONENT); icalcompiter_deref(&it);
           icalcompiter_next(&it), ++children)
        if (run > 0 && icalcomponent_isa(icalcompiter_deref(&it)) == ICAL_VTIMEZONE_COMPONENT)
          zones[run].push_back(icalcompiter_deref(&it));
      whole = whole && children == runEnds[run] - (run ? runEnds[run - 1] : 0);
    }
    if (whole)
    {
      // libical puts a calendar's VTIMEZONEs before its other children, the
      // last one read first: the later pieces' zones join the first piece's
      // calendar in the file's order to come out as the single parse has them.
      for (size_t run = 1; run < roots.size(); ++run)
        for (auto zone = zones[run].rbegin(); zone != zones[run].rend(); ++zone)
        {
          icalcomponent_remove_component(roots[run].get(), *zone);
          icalcomponent_add_component(roots[0].get(), *zone);
        }
      return roots;
    }
    roots.clear();
  }
  if (IcalComponentPtr root = ParseWhole(text))
    roots.push_back(std::move(root));
  return roots;
}

void TakeItems(std::vector<IcalComponentPtr>& roots, const std::function<void(icalcomponent* item)>& take)
{
  auto isCalendar = [](icalcomponent* c) { return icalcomponent_isa(c) == ICAL_VCALENDAR_COMPONENT; };
  for (IcalComponentPtr& root : roots)
  {
    std::vector<icalcomponent*> calendars;
    if (isCalendar(root.get()))
      calendars.push_back(root.get());
    else
      for (icalcomponent* top : ical_walk::Children(root.get(), ICAL_ANY_COMPONENT))
        if (isCalendar(top))
          calendars.push_back(top);
    for (icalcomponent* calendar : calendars)
    {
      // One walk over a large calendar's items, each taken as it is met:
      // the iterator stands on the next one before this one leaves the list.
      for (icalcompiter it = icalcomponent_begin_component(calendar, ICAL_ANY_COMPONENT);
           icalcomponent* child = icalcompiter_deref(&it);)
      {
        icalcompiter_next(&it);
        const icalcomponent_kind kind = icalcomponent_isa(child);
        if (kind != ICAL_VEVENT_COMPONENT && kind != ICAL_VTODO_COMPONENT && kind != ICAL_VTIMEZONE_COMPONENT)
          continue;
        icalcomponent_remove_component(calendar, child);
        take(child);
      }
    }
  }
}
}  // namespace calendar_text
