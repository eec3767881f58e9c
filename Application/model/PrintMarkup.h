// CPrintMarkup: writes the HTML pages that the print dialog hands to the
// toolkit's HTML printing: one event or task in full, one event as a short
// line of a calendar day, the list of items and the calendar table of whole
// weeks. Texts of the items are escaped (ItemText): an item's text is
// shown, it never lays out the page; the program's link mark-up is reduced.
// Reads the store and the settings and changes neither; GUI thread, as the
// live store is.
#pragma once

#include <vector>

#include <wx/arrstr.h>
#include <wx/datetime.h>
#include <wx/string.h>

class CalendarComponent;
class CCalendarManager;
class CConfig;

class CPrintMarkup
{
 public:
  // `store` may be null: no item is found, days stay empty and tasks have no
  // due row. `settings` may be null: every setting at its default.
  CPrintMarkup(CCalendarManager* store, const CConfig* settings) : m_Store(store), m_Settings(settings) {}

  // Empty for a record without iCalendar data.
  wxString FullItem(CalendarComponent* record) const;
  // The item's line on `day` (local time).
  wxString BriefItem(CalendarComponent* record, const wxDateTime& day) const;
  // The whole document: the full item of every UID that names a record with
  // iCalendar data, in order, separated by "<hr>"; unknown UIDs are skipped.
  wxString ItemPages(const wxArrayString& uids) const;
  // The whole document: weeks from the one holding `from` (starting on the
  // configured first weekday) while a week starts before `to`; the first
  // week is always written. Each week is a table of its own that a page
  // break does not cut where it fits on a page; the first one also holds
  // the weekday names. `title`: the month (or months) above the weeks.
  // An invalid bound gives a document without a table.
  wxString CalendarTable(const wxDateTime& from, const wxDateTime& to, bool title) const;
  // The same document as printing lays it out: every week after the first
  // has the anchor WeekAnchor(its index, from 0) just above it, and each
  // week of `pageStarts` (ascending; 0 is ignored, the first page has its
  // names) opens a new page, after a page break of its own, with the
  // weekday names above it.
  wxString CalendarPages(const wxDateTime& from, const wxDateTime& to, bool title,
                         const std::vector<size_t>& pageStarts) const;
  static wxString WeekAnchor(size_t week);

  // An item's text as page mark-up: every character shows as itself, except
  // the inline tags <b>, <i>, <u> (nested at most c_MaxItemTagDepth deep)
  // and <br>, written without attributes. Tags left open at the end are
  // closed, so one item never styles the rest of the page.
  static wxString ItemText(const wxString& text);
  static constexpr int c_MaxItemTagDepth = 8;

  // The first day of the week that holds `day`: the last `firstWeekday`
  // (0 Sunday - 6 Saturday) on or before it, at the same time of day.
  static wxDateTime WeekStart(const wxDateTime& day, int firstWeekday);

 private:
  // "FirstWeekday", taken as Monday when the settings file holds a number
  // that names no weekday.
  int FirstWeekday() const;
  bool DisableTextFormatting() const;
  bool AddYears() const;
  wxString FormatDate(const wxDateTime& value) const;
  wxString FormatTime(const wxDateTime& value) const;
  // The end of both item renderings: link mark-up and "\n" sequences unless
  // text formatting is off, line feeds always.
  wxString Finish(wxString text) const;
  wxString Title(const wxDateTime& from, const wxDateTime& to) const;
  // pageStarts null: no anchors and no page breaks (CalendarTable).
  wxString Table(const wxDateTime& from, const wxDateTime& to, bool title,
                 const std::vector<size_t>* pageStarts) const;
  // The lines of each of `days` (ascending, one local day after another),
  // "<br>" between an item's and the next.
  std::vector<wxString> DayItems(const std::vector<wxDateTime>& days) const;

  CCalendarManager* m_Store;
  const CConfig* m_Settings;
};
