/*
 * Splits a search text into values, one slot per term, and tests rows against them. The
 * constructor lower-cases the text and takes the terms out one by one; what remains is free text
 * or a summary value. Rows are lower-cased separately by Fold or FoldMore, and Matches then
 * compares the two with plain, case-sensitive substring searches, so both sides have to be folded
 * the same way. Alarms are the exception: they are tested on the row's own times and not on folded
 * text.
 */
#include "model/ManagerSearch.h"

#include <algorithm>
#include <unordered_map>

#include <wx/intl.h>
#include <wx/regex.h>

#include "model/ManagerRowOrder.h"
#include "util/Collections.h"

namespace
{
struct TermName
{
  const wchar_t* name;
  eManagerSearchTerm term;
};

// In the order the terms are taken out of the text: a value may hold the
// name of a later term ("description:summary:x"), never of an earlier one.
const TermName c_Terms[] = {
    {L"category", MANAGER_TERM_CATEGORY}, {L"calendar", MANAGER_TERM_CALENDAR},
    {L"location", MANAGER_TERM_LOCATION}, {L"description", MANAGER_TERM_DESCRIPTION},
    {L"summary", MANAGER_TERM_SUMMARY},   {L"url", MANAGER_TERM_URL},
    {L"status", MANAGER_TERM_STATUS},     {L"priority", MANAGER_TERM_PRIORITY},
    {L"recurrence", MANAGER_TERM_RECURRENCE}, {L"alarm", MANAGER_TERM_ALARM},
};

// The ten term bits together, 1 + 2 + 4 up to 512. A new term has to be added here, to c_Terms, to
// the test order in Matches and to the size of m_Values.
constexpr int c_AllTerms = 1023;

bool Contains(const wxString& text, const wxString& value)
{
  // Part of a word is enough: in English "priority:no" finds both "none" and "normal".
  return text.find(value) != wxString::npos;
}

bool AnyContains(const std::vector<wxString>& texts, const wxString& value)
{
  return std::any_of(texts.begin(), texts.end(), [&value](const wxString& text) { return Contains(text, value); });
}

std::vector<wxString> Folded(const wxArrayString& texts)
{
  std::vector<wxString> folded;
  folded.reserve(texts.size());
  for (const wxString& text : texts)
    folded.push_back(text.Lower());
  return folded;
}
}  // namespace

CManagerSearch::CManagerSearch(const wxString& text) : m_Text(text.Lower())
{
  // Leaves m_Terms at 0 and m_FreeText true, a state that Matches handles through ShowsAll before
  // it looks at any term.
  if (m_Text.empty())
    return;
  wxString rest = m_Text;
  int found = 0;
  // A term that isn't found gets the whole remaining text as its value. With no term at all, each
  // slot therefore holds the full text, which is what makes the free-text search work.
  for (const TermName& term : c_Terms)
    m_Values[Slot(term.term)] =
        CheckForFilter(wxString(term.name) + L":(\\S+)", rest, term.term, found);
  // A value is one word, so blanks are written as "_" where the words
  // searched for have them ("status:needs_action").
  m_Values[Slot(MANAGER_TERM_STATUS)].Replace(L"_", L" ");
  m_Values[Slot(MANAGER_TERM_PRIORITY)].Replace(L"_", L" ");
  rest.Trim(true).Trim(false);

  m_FreeText = found == 0;
  m_Terms = m_FreeText ? c_AllTerms : found;
  // Text beside terms narrows the summary, unless a summary term was given.
  if (!m_FreeText && !rest.empty() && !Takes(MANAGER_TERM_SUMMARY))
  {
    // For "status:completed tax report" the status value is "completed", the summary value "tax
    // report" and m_Terms 32 + 4 = 36.
    m_Values[Slot(MANAGER_TERM_SUMMARY)] = rest;
    m_Terms |= MANAGER_TERM_SUMMARY;
  }

  struct AlarmWord
  {
    const char* word;
    eAlarmState state;
  };
  static const AlarmWord c_AlarmWords[] = {{wxTRANSLATE("all"), ALARM_ALL},
                                           {wxTRANSLATE("active"), ALARM_ACTIVE},
                                           {wxTRANSLATE("dismissed"), ALARM_DISMISSED},
                                           {wxTRANSLATE("snoozed"), ALARM_SNOOZED}};
  // The value is lower-cased like the whole text, so a translation that
  // starts with a capital is compared lower-cased too, or it never matched.
  const wxString& alarm = m_Values[Slot(MANAGER_TERM_ALARM)];
  // The whole value has to equal a keyword, unlike the substring test of the other terms:
  // "alarm:act" leaves ALARM_NONE. In free text the value is the full text, so typing just
  // "active" also finds rows with active alarms.
  for (const AlarmWord& keyword : c_AlarmWords)
    if (alarm == wxGetTranslation(keyword.word).Lower())
    {
      m_Alarm = keyword.state;
      break;
    }
}

size_t CManagerSearch::Slot(eManagerSearchTerm term)
{
  // The number of trailing zero bits is the slot: 1 gives 0, 32 gives 5, 512 gives 9. The term
  // must be a single bit, as the result is undefined for 0.
  return static_cast<size_t>(__builtin_ctz(static_cast<unsigned>(term)));
}

wxString CManagerSearch::GetValue(eManagerSearchTerm term) const
{
  // The slot of a term not taking part may hold leftover text from the constructor, so it is not
  // handed out.
  return Takes(term) ? m_Values[Slot(term)] : wxString();
}

wxString CManagerSearch::CheckForFilter(const wxString& pattern, wxString& text, int bit, int& flags)
{
  wxRegEx expression(pattern, wxRE_EXTENDED | wxRE_ICASE);
  if (!expression.IsValid() || !expression.Matches(text))
    return text;
  // Read before the replacement, because the match is kept as offsets into the text that
  // ReplaceAll is about to change.
  const wxString value = expression.GetMatch(text, 1);
  expression.ReplaceAll(&text, wxString());
  flags |= bit;
  return value;
}

namespace
{
// The short texts a row's numbers stand for, folded: a list has a handful
// of them, and translating each row's anew was most of a large list's fold.
class CFoldedWords
{
 public:
  const wxString& Status(const ListBoxComponent& row)
  {
    // One text per status number is enough only because the short form leaves out the completion
    // date and the percentage, which differ from row to row.
    return MadeOnce(m_Status, row.m_Status,
                    [&row] { return CManagerRowOrder::GetStatusText(row, true, wxString()).Lower(); });
  }
  const wxString& Priority(const ListBoxComponent& row)
  {
    return MadeOnce(m_Priority, row.m_Priority, [&row] { return CManagerRowOrder::GetPriorityText(row, true).Lower(); });
  }
  const wxString& Recurrence(const ListBoxComponent& row)
  {
    return MadeOnce(m_Recurrence, row.m_Frequency, [&row] { return CManagerRowOrder::GetRecurrenceText(row).Lower(); });
  }

 private:
  std::unordered_map<int, wxString> m_Status, m_Priority, m_Recurrence;
};

void FoldInto(const ListBoxComponent& row, CFoldedWords& words, ManagerSearchTexts& texts)
{
  texts.summary = row.m_Summary.Lower();
  texts.location = row.m_Location.Lower();
  texts.url = row.m_Url.Lower();
  texts.description = row.m_Description.Lower();
  texts.status = words.Status(row);
  texts.priority = words.Priority(row);
  texts.recurrence = words.Recurrence(row);
  texts.calendars = Folded(row.m_Calendars);
  texts.categories = Folded(row.m_Categories);
}
}  // namespace

ManagerSearchTexts CManagerSearch::Fold(const ListBoxComponent& row)
{
  CFoldedWords words;
  ManagerSearchTexts texts;
  FoldInto(row, words, texts);
  return texts;
}

void CManagerSearch::FoldMore(const CListBoxComponentRows& rows, size_t end, std::vector<ManagerSearchTexts>& texts)
{
  CFoldedWords words;
  // Starting at texts.size() lets a caller fold in portions: with 200 texts, 250 rows and an end
  // of 300, rows 200 to 249 are added. The rows already folded must not have changed places in
  // between.
  for (size_t i = texts.size(); i < std::min(end, rows.size()); ++i)
    FoldInto(*rows[i], words, texts.emplace_back());
}

bool CManagerSearch::AlarmMatches(const ListBoxComponent& row, const wxDateTime& now) const
{
  switch (m_Alarm)
  {
    case ALARM_ALL: return !row.m_AlarmTexts.IsEmpty();
    case ALARM_ACTIVE:
      if (row.m_AlarmTimes.empty())
        return false;
      // Never dismissed: having an alarm time at all is enough.
      if (!row.m_DismissTime.IsValid())
        return true;
      // An alarm without a time counts as earlier than any dismissal.
      return std::any_of(row.m_AlarmTimes.begin(), row.m_AlarmTimes.end(), [&row](const wxDateTime& time) {
        // With a dismissal at 10:00, alarms at 09:00 and 11:00 leave the row active, while 09:00
        // alone does not. The first row also counts as dismissed, so the two states can overlap.
        return time.IsValid() && time > row.m_DismissTime;
      });
    case ALARM_DISMISSED: return row.m_DismissTime.IsValid();
    case ALARM_SNOOZED: return row.m_SnoozeTime.IsValid() && row.m_SnoozeTime > now;
    case ALARM_NONE: break;
  }
  return false;
}

bool CManagerSearch::Matches(const ListBoxComponent& row, const ManagerSearchTexts& texts,
                             const wxDateTime& now) const
{
  // Needed before the loop: an empty text has no terms, so the loop would skip them all and the
  // last line would hide every row.
  if (ShowsAll())
    return true;
  const auto value = [this](eManagerSearchTerm term) -> const wxString& { return m_Values[Slot(term)]; };
  const auto test = [&](eManagerSearchTerm term) {
    switch (term)
    {
      case MANAGER_TERM_CATEGORY: return AnyContains(texts.categories, value(term));
      case MANAGER_TERM_CALENDAR: return AnyContains(texts.calendars, value(term));
      case MANAGER_TERM_STATUS: return Contains(texts.status, value(term));
      case MANAGER_TERM_PRIORITY: return Contains(texts.priority, value(term));
      case MANAGER_TERM_ALARM: return AlarmMatches(row, now);
      case MANAGER_TERM_RECURRENCE: return Contains(texts.recurrence, value(term));
      case MANAGER_TERM_URL: return Contains(texts.url, value(term));
      case MANAGER_TERM_LOCATION: return Contains(texts.location, value(term));
      case MANAGER_TERM_DESCRIPTION: return Contains(texts.description, value(term));
      case MANAGER_TERM_SUMMARY: return Contains(texts.summary, value(term));
    }
    return false;
  };
  // The order doesn't affect the result, since the terms are joined either all by "and" or all by
  // "or"; it only decides how soon the loop can stop.
  static const eManagerSearchTerm c_TestOrder[] = {
      MANAGER_TERM_CATEGORY,   MANAGER_TERM_CALENDAR, MANAGER_TERM_STATUS,   MANAGER_TERM_PRIORITY,
      MANAGER_TERM_ALARM,      MANAGER_TERM_RECURRENCE, MANAGER_TERM_URL,    MANAGER_TERM_LOCATION,
      MANAGER_TERM_DESCRIPTION, MANAGER_TERM_SUMMARY};
  for (eManagerSearchTerm term : c_TestOrder)
  {
    if (!Takes(term))
      continue;
    const bool passed = test(term);
    if (m_FreeText && passed)
      return true;
    if (!m_FreeText && !passed)
      return false;
  }
  // Getting here means that no term failed, which passes the row, or that free text was found
  // nowhere, which rejects it.
  return !m_FreeText;
}
