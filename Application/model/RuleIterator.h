// CRuleIterator: the occurrences of one RRULE counted from its anchor, in
// the anchor's own zone and kind, as libical's iterator gives them, each at
// the anchor's time of day where the rule names no hours of its own. The
// plainest rules (daily, weekly on plain weekdays, monthly on one day every
// month has or on weekdays of the month, yearly, yearly on weekdays of its
// months) are counted by date arithmetic: libical's iterator works each
// step through a calendar library and costs microseconds per occurrence,
// which the first view of a large calendar pays thousands of times. Every
// other rule is libical's. Owned by one COccurrenceCursor; GUI thread.
#pragma once

#include <memory>

#include "model/CalendarComponent.h"
#include "util/IcalHandles.h"

class CRuleIterator
{
public:
  // Null when libical takes the rule for one without occurrences.
  // `arithmetic` false: libical's iterator for every rule (the reference
  // the arithmetic is tested against).
  static std::unique_ptr<CRuleIterator> Make(const icalrecurrencetype& rule, const icaltimetype& anchor,
                                             bool arithmetic = true);
  ~CRuleIterator();

  CRuleIterator(const CRuleIterator&) = delete;
  CRuleIterator& operator=(const CRuleIterator&) = delete;

  // Whether the rule is one counted by arithmetic.
  static bool IsPlain(const icalrecurrencetype& rule, const icaltimetype& anchor);
  // As icalrecur_iterator_set_start: the walk goes on from the first
  // occurrence at or after `start` (a time of the anchor's kind and zone).
  // False when the rule cannot be moved (it has a COUNT).
  bool SetStart(const icaltimetype& start);
  // The next occurrence; the null time after the last one.
  icaltimetype Next();
  // Counted by arithmetic: SetStart leaves nothing of the walk so far.
  bool IsArithmetic() const { return m_Walk != nullptr; }

private:
  CRuleIterator();
  struct Walk;

  IcalRecurIteratorPtr m_Library;
  // libical's times put back at the anchor's time of day (see the .cpp);
  // -1: left as libical gives them.
  int m_AnchorHour = -1, m_AnchorMinute = 0, m_AnchorSecond = 0;
  std::unique_ptr<Walk> m_Walk;  // the arithmetic, for a plain rule
};
