// CManagerSearch: one search text of the manager's list, taken apart into
// its name:value terms and free text, and the test of a row against it.
// Terms all have to match; free text (a text without any term) shows a row
// when any of the row's texts contains it. Made per search; any thread
// (translations come from the catalogue).
#pragma once

#include <array>
#include <vector>

#include <wx/datetime.h>
#include <wx/string.h>

#include "model/ManagerRow.h"

// The terms, each a bit of the set of found terms.
enum eManagerSearchTerm
{
  MANAGER_TERM_CATEGORY = 1,
  MANAGER_TERM_CALENDAR = 2,
  MANAGER_TERM_SUMMARY = 4,
  MANAGER_TERM_LOCATION = 8,
  MANAGER_TERM_URL = 16,
  MANAGER_TERM_STATUS = 32,
  MANAGER_TERM_PRIORITY = 64,
  MANAGER_TERM_RECURRENCE = 128,
  MANAGER_TERM_DESCRIPTION = 256,
  MANAGER_TERM_ALARM = 512
};

// The lower-cased texts of one row that a search reads. Folding them costs
// more than testing them, so the list folds each row once per row set and
// not once per keystroke.
struct ManagerSearchTexts
{
  wxString summary;
  wxString location;
  wxString url;
  wxString description;
  wxString status;      // the short, translated forms
  wxString priority;
  wxString recurrence;
  std::vector<wxString> calendars;
  std::vector<wxString> categories;
};

class CManagerSearch
{
 public:
  // `text`: the search box as typed, in any case.
  explicit CManagerSearch(const wxString& text);

  // An empty text: every row is shown.
  bool ShowsAll() const { return m_Text.empty(); }
  // The text lower-cased, terms included.
  const wxString& GetText() const { return m_Text; }
  bool IsFreeText() const { return m_FreeText; }
  // The terms that take part (every term for free text), as term bits.
  int GetTerms() const { return m_Terms; }
  // What `term` looks for: its value, or the free text; "_" is a blank
  // in the status and priority values. Empty for a term not taking part.
  wxString GetValue(eManagerSearchTerm term) const;

  // Whether `row`, folded into `texts`, passes. `now` decides whether a
  // snooze still runs.
  bool Matches(const ListBoxComponent& row, const ManagerSearchTexts& texts, const wxDateTime& now) const;
  static ManagerSearchTexts Fold(const ListBoxComponent& row);
  // Folds the rows from texts.size() on, up to `end`, onto `texts`, so
  // that texts[i] is row i's; the few status, priority and recurrence
  // texts are translated and folded once per call.
  static void FoldMore(const CListBoxComponentRows& rows, size_t end, std::vector<ManagerSearchTexts>& texts);

  // Takes one term out of `text`: when `pattern` (case-free, its first
  // group the value) matches, removes every match from `text`, sets `bit`
  // in `flags` and returns the first match's value; otherwise returns
  // `text` and changes nothing.
  static wxString CheckForFilter(const wxString& pattern, wxString& text, int bit, int& flags);

 private:
  enum eAlarmState
  {
    ALARM_NONE,  // a value that is no keyword: no row matches
    ALARM_ALL,
    ALARM_ACTIVE,
    ALARM_DISMISSED,
    ALARM_SNOOZED
  };

  static size_t Slot(eManagerSearchTerm term);
  bool Takes(eManagerSearchTerm term) const { return (m_Terms & term) != 0; }
  bool AlarmMatches(const ListBoxComponent& row, const wxDateTime& now) const;

  wxString m_Text;
  bool m_FreeText = true;
  int m_Terms = 0;
  std::array<wxString, 10> m_Values;
  eAlarmState m_Alarm = ALARM_NONE;
};
