// COccurrenceCursor: one walk, in time order, over an item's recurrence set
// as RFC 5545 builds it: the time the rule counts from is always the first
// occurrence (libical's iterator leaves it out when it does not fall on the
// rule) and COUNT counts it; then the rule's occurrences and the RDATEs,
// each start once. EXDATEs are the caller's: the store matches them by local
// day. Owned by one calculation or by a record's kept list of occurrences;
// GUI thread.
#pragma once

#include <memory>
#include <vector>

#include <wx/datetime.h>

// m_Anchor holds a libical time by value: a file that includes this header
// first must still compile.
#include <libical/ical.h>

#include "model/CalendarComponent.h"
#include "util/IcalHandles.h"

// One occurrence: its start and, for an RDATE period, its own end; any
// other has no end of its own (invalid) and takes the item's length.
class CRuleIterator;

struct Occurrence
{
  wxDateTime start;
  wxDateTime end;
};

class COccurrenceCursor
{
public:
  // One walk stops after this many steps (occurrences of the rule and dates
  // read): an hourly rule walked this far covers two years, a daily one half
  // a century.
  static const int c_MaxSteps = 20000;

  // Over `rule` (of no frequency: no rule) counted from `anchor` in the
  // anchor's own zone, and `component`'s RDATEs (null: none; moved by as
  // much as the anchor lies after DTSTART), read as the program's time in
  // `zone` (null: local instants). A valid `from` starts the walk near it
  // when the rule allows (Jumped()), leaving out what lies days before it;
  // invalid: from the first occurrence. `weekendDays` are the user's (bits
  // as CUtil::IsWeekend reads them), for rules of the first or last working
  // day of a month.
  COccurrenceCursor(icalcomponent* component, const icalrecurrencetype& rule, const icaltimetype& anchor,
                    icaltimezone* zone, const wxDateTime& from, int weekendDays);
  ~COccurrenceCursor();

  COccurrenceCursor(const COccurrenceCursor&) = delete;
  COccurrenceCursor& operator=(const COccurrenceCursor&) = delete;

  // The next occurrence; false after the last one, or when `steps` (counted
  // on across calls by the caller) reaches c_MaxSteps.
  bool Next(Occurrence& next, int& steps);
  bool Jumped() const { return m_Jumped; }
  // Moves a walk of a rule counted by arithmetic (CRuleIterator::IsPlain)
  // on to near `from`, as a new cursor made with that `from` would start:
  // a first listing reads the first occurrence, then goes on where a view
  // asked, without a second cursor. False, and the cursor as it was, where
  // that cursor would not jump (RDATEs, COUNT, `from` near the anchor) or
  // the rule is done.
  bool JumpTo(const wxDateTime& from);

  // libical's jump is right for daily and slower rules only, and a rule with
  // COUNT must be counted from its start.
  static bool CanJump(const icalrecurrencetype& rule);

private:
  // The rule's next occurrence, passing over times the program cannot hold.
  bool NextOfRule(Occurrence& next, int& steps);
  bool Convert(const icaltimetype& time, wxDateTime& out) const;
  // Convert, then moved to the user's working day where the rule asks for one.
  bool ConvertOfRule(const icaltimetype& time, wxDateTime& out) const;
  void ReadDates(icalcomponent* component, const icaltimetype& anchor, const wxDateTime& skipBefore);

  std::unique_ptr<CRuleIterator> m_Iterator;
  icaltimetype m_Anchor;
  bool m_CanJump = false;  // CanJump of the rule
  icaltimezone* m_Zone = nullptr;
  int m_WorkingDayPosition = 0;  // 0: none; 1 or -1: the first or last working day of the month
  int m_WeekendDays = 0;
  bool m_Jumped = false;
  bool m_RuleDone = true;
  int m_CountLeft = -1;  // occurrences the rule's COUNT still allows; -1: no COUNT
  bool m_HavePeek = false;
  Occurrence m_Peek;  // the rule's next occurrence, once read
  // The first occurrence when the rule leaves it out, and the RDATEs, sorted.
  std::vector<Occurrence> m_Dates;
  size_t m_NextDate = 0;
  wxDateTime m_Last;  // the start handed out last
};
