// Parsing a whole calendar file's text, spread over a few threads when the
// text is large: the part of a local calendar's start that grows with the
// file. Used by the local calendar handler on the thread that reads the file;
// the workers it starts touch nothing but libical and are joined before it
// returns.
//
// The text is cut only between the items of a single VCALENDAR, found by a
// line scan that tracks BEGIN/END depth. Every piece is parsed as the calendar
// with the same opening lines (BEGIN:VCALENDAR and its properties) and the
// same closing lines, holding a run of the items, so each item is parsed from
// the very lines and in the very parser state the single parse sees. Whatever
// the scan does not understand, or a piece that does not come back as it
// should, falls back to one icalparser_parse_string over the whole text.
// Within a piece each item is read by item_text (ItemTextReader.h), and an
// item it does not take is parsed by libical between the calendar's opening
// and closing lines.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "util/IcalHandles.h"

namespace calendar_text
{
struct ParseOptions
{
  // A text is cut into pieces of at least this many bytes; one shorter than
  // two pieces is parsed whole on the calling thread.
  size_t m_PieceBytes = size_t(1) << 20;
  // Threads to parse on, the calling one among them; 0 for the machine's
  // hardware threads, at most c_MaxThreads.
  unsigned m_Threads = 0;
  // When given, gains the CPU the threads Parse starts spent, in ms (the
  // calling thread's own is its own to count).
  long long* m_HelpersCpuMs = nullptr;
  // Whether items are read by item_text where it can (false: every piece
  // goes to libical's parser whole, for comparing the two).
  bool m_OwnReader = true;
  // When given, gains the number of items item_text left to libical.
  size_t* m_ItemsParsedByLibical = nullptr;
};

// A parse beside others costs more CPU than alone, the more so the more run
// at once (they share caches and memory): two threads shorten a large file's
// load and keep its CPU near the single parse's; more spend much more CPU for
// little more speed.
constexpr unsigned c_MaxThreads = 2;

// glibc gives every thread but the first a heap of its own, which it grows
// by one mprotect call for each page a parse takes: at 100,000 items some
// 77,000 calls, a fifth of the parse's CPU. A heap made while the top pad is
// as large as a heap is opened whole at once. While one of these lives the
// pad is that large, and glibc keeps what is freed at the top of a heap;
// when the last one ends, glibc's default pad is back, and with it its
// trimming at the next free. A heap's top is carved before glibc thinks of
// a mapping of its own: a block of a megabyte or more allocated meanwhile
// (the file's text) lies inside it, and its pages stay resident once freed
// unless handed back. A thread's heap is made at its first allocation: a
// thread that reads a large text opens one before that. Parse opens one for
// a text of a piece or more. Any thread.
class WholeHeaps
{
public:
  WholeHeaps();
  ~WholeHeaps();
  WholeHeaps(const WholeHeaps&) = delete;
  WholeHeaps& operator=(const WholeHeaps&) = delete;
};

// The parsed roots in the file's order: the one root of the single parse (none
// for an empty text or a text libical makes nothing of), or one VCALENDAR per
// piece, each with the calendar's own properties and its run of items, except
// that every VTIMEZONE is in the first, where the single parse puts them.
std::vector<IcalComponentPtr> Parse(const std::string& text, const ParseOptions& options = ParseOptions());

// Hands every VEVENT, VTODO and VTIMEZONE of every VCALENDAR among `roots`
// to `take` in the order of the file, removed from its calendar: `take` owns
// it. Other components stay where they are.
void TakeItems(std::vector<IcalComponentPtr>& roots, const std::function<void(icalcomponent* item)>& take);
}  // namespace calendar_text
