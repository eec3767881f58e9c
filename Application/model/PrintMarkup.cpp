#include "model/PrintMarkup.h"

#include <algorithm>
#include <iterator>
#include <unordered_set>
#include <vector>

#include <libical/ical.h>
#include <wx/intl.h>

#include "config/Config.h"
#include "model/CalendarComponent.h"
#include "model/CalendarManager.h"
#include "model/TimeConverter.h"
#include "util/Util.h"

namespace
{
const wchar_t* const c_Document = L"<html><body>";
const wchar_t* const c_DocumentEnd = L"</body></html>";
// The toolkit's HTML printing keeps a division of this style on one page
// when it fits on one.
const wchar_t* const c_WeekStart = L"<div style=\"page-break-inside:avoid\">";
const wchar_t* const c_TableOpen =
    L"<table border=\"0\" cellpadding=\"1\" width=\"100%\" bgcolor=\"#F0F0F0\" >";
// What the toolkit's HTML printing takes for a page break, written exactly
// so: it compares the whole style.
const wchar_t* const c_PageBreak = L"<div style=\"page-break-before:always\"></div>";
const wchar_t* const c_WeekEnd = L"</table></div>";

wxString Text(icalcomponent* component, icalproperty_kind kind)
{
  wxString text;
  CUtil::GetProperty(component, kind, text);
  return text;
}

// Start, end and the all-day flag as both renderings read them: local
// times, converted from the item's calendar's zone.
struct ItemTimes
{
  // The store's reading of the times where there is a store: a month's
  // table prints thousands of items at 100,000, and reading each one's
  // times again walked its properties in memory the load left long ago.
  // The start is the one read from the item itself: the store's own start
  // falls back to the end for its queries, which a printed line must not
  // show as a start.
  ItemTimes(CalendarComponent* record, CCalendarManager* store)
  {
    if (!store)
    {
      CTimeConverter::GetStartAndEndTimes(record, start, end, allDay, false);
      return;
    }
    const ComponentTimes& read = store->GetTimes(record);
    start = read.m_SortStart;
    end = read.m_End;
    allDay = read.m_AllDay;
  }
  wxDateTime start;
  wxDateTime end;
  bool allDay = false;
};

// The inline tags an item's text may keep.
const wchar_t* const c_KeptTags[] = {L"b", L"i", L"u", L"br"};

// Reads a tag without attributes at `at` ("<b>", "</I>", "<br/>", "<br />")
// into `name` (lower case) and `closing`; returns its length, 0 for any
// other text.
size_t ReadKeptTag(const wxString& text, size_t at, wxString& name, bool& closing)
{
  size_t i = at + 1;
  closing = i < text.length() && text[i] == L'/';
  if (closing)
    ++i;
  const size_t nameStart = i;
  while (i < text.length() && i - nameStart < 2 && wxIsalpha(text[i]))
    ++i;
  name = text.Mid(nameStart, i - nameStart).Lower();
  if (std::find(std::begin(c_KeptTags), std::end(c_KeptTags), name) == std::end(c_KeptTags))
    return 0;
  if (!closing && name == L"br")
  {
    while (i < text.length() && text[i] == L' ')
      ++i;
    if (i < text.length() && text[i] == L'/')
      ++i;
  }
  if (i >= text.length() || text[i] != L'>' || (closing && name == L"br"))
    return 0;
  return i + 1 - at;
}

wxString Row(const wxString& label, const wxString& value)
{
  return L"<tr><td><b>" + label + L":</b></td><td>" + value + L"</td></tr>";
}
}  // namespace

wxString CPrintMarkup::ItemText(const wxString& text)
{
  // Item texts come from invitations, subscriptions and servers: nested
  // deep, they overflowed the stack of the toolkit's HTML parser, and an
  // image's height or a table decided the size of the whole print.
  wxString page;
  page.reserve(text.length() + 16);
  std::vector<wxString> open;
  size_t plain = 0;  // start of the text not yet written
  for (size_t at = text.find(L'<'); at != wxString::npos; at = text.find(L'<', at + 1))
  {
    wxString name;
    bool closing = false;
    const size_t tag = ReadKeptTag(text, at, name, closing);
    const auto match = std::find(open.rbegin(), open.rend(), name);
    const bool opens = !closing && name != L"br" && open.size() < static_cast<size_t>(c_MaxItemTagDepth);
    const bool closes = closing && match != open.rend();
    if (!tag || !(name == L"br" || opens || closes))
      continue;
    page += CUtil::EscapeHtml(text.Mid(plain, at - plain));
    plain = at + tag;
    if (name == L"br")
      page += L"<br>";
    else if (opens)
    {
      open.push_back(name);
      page += L"<" + name + L">";
    }
    else
    {
      // Closing an outer tag closes the ones opened inside it as well.
      const size_t keep = static_cast<size_t>(open.rend() - match) - 1;
      for (; open.size() > keep; open.pop_back())
        page += L"</" + open.back() + L">";
    }
  }
  page += CUtil::EscapeHtml(text.Mid(plain));
  for (; !open.empty(); open.pop_back())
    page += L"</" + open.back() + L">";
  return page;
}

int CPrintMarkup::FirstWeekday() const
{
  const int day = m_Settings ? m_Settings->m_FirstWeekday.Get(wxString(), wxString()) : 1;
  return day >= 0 && day <= 6 ? day : 1;
}

bool CPrintMarkup::DisableTextFormatting() const
{
  return m_Settings && m_Settings->m_DisableTextFormatting.Get(wxString(), wxString());
}

bool CPrintMarkup::AddYears() const
{
  return m_Settings ? m_Settings->m_AddYears.Get(wxString(), wxString()) : true;
}

wxString CPrintMarkup::FormatDate(const wxDateTime& value) const
{
  return CUtil::FormatDate(value, m_Settings ? m_Settings->m_DateFormat.m_Value : wxString());
}

wxString CPrintMarkup::FormatTime(const wxDateTime& value) const
{
  return CUtil::FormatTime(value, m_Settings ? m_Settings->m_TimeFormat.m_Value : wxString());
}

wxString CPrintMarkup::Finish(wxString text) const
{
  if (!DisableTextFormatting())
  {
    CUtil::CleanText(text, false);
    text.Replace(L"\\n", L"<br>");
  }
  text.Replace(L"\n", L"<br>");
  return text;
}

wxString CPrintMarkup::FullItem(CalendarComponent* record) const
{
  if (!record || !record->m_Component)
    return wxString();
  icalcomponent* component = record->m_Component.get();
  const ItemTimes times(record, m_Store);
  const wxDateTime& start = times.start;
  const wxDateTime& end = times.end;
  const bool allDay = times.allDay;
  const wxDateTime due = m_Store ? m_Store->CalculateDueTime(component, CTimeConverter::FindTimeZone(record))
                                 : wxDefaultDateTime;
  const wxString description = ItemText(Text(component, ICAL_DESCRIPTION_PROPERTY));
  const wxString location = ItemText(Text(component, ICAL_LOCATION_PROPERTY));
  const wxString summary = ItemText(Text(component, ICAL_SUMMARY_PROPERTY));
  wxString url = Text(component, ICAL_URL_PROPERTY);

  wxString page;
  if (!summary.empty())
    page += L"<font size=+1><b>" + summary + L"</b></font><p>";
  page += L"<table>";
  const auto when = [&](const wxDateTime& time, bool withTime) {
    return withTime ? FormatDate(time) + L" " + FormatTime(time) : FormatDate(time);
  };
  if (start.IsValid())
    page += Row(_("Start"), when(start, !allDay));
  if (end.IsValid())
    page += Row(_("End"), when(end, !allDay));
  if (due.IsValid())
    page += Row(_("Due"), when(due, true));
  if (!location.empty())
    page += Row(_("Location"), location);
  if (!url.empty())
    page += Row(_("Url"), ItemText(CUtil::CleanText(url, false)));
  page += L"</table><p>" + description + L"<p><p>";
  return Finish(page);
}

wxString CPrintMarkup::BriefItem(CalendarComponent* record, const wxDateTime& day) const
{
  if (!record || !record->m_Component)
    return wxString();
  icalcomponent* component = record->m_Component.get();
  const ItemTimes times(record, m_Store);
  const wxString location = ItemText(Text(component, ICAL_LOCATION_PROPERTY));
  const wxString summary = ItemText(Text(component, ICAL_SUMMARY_PROPERTY));

  wxString line;
  if (icalcomponent_isa(component) == ICAL_VEVENT_COMPONENT && !times.allDay)
  {
    line += FormatTime(times.start);
    if (times.end.IsValid() && times.end != times.start)
      line += L" - " + FormatTime(times.end);
    line += L" ";
  }
  line += summary;
  if (!summary.empty() && AddYears())
    line += record->GetYearsFromStart(day, m_Settings);
  CUtil::ReplaceKeywords(line, day);
  if (!location.empty())
    line += L" (" + location + L")";
  return Finish(line);
}

wxString CPrintMarkup::ItemPages(const wxArrayString& uids) const
{
  wxString document = c_Document;
  bool first = true;
  for (const wxString& uid : uids)
  {
    CalendarComponent* record = m_Store ? m_Store->GetComponent(uid) : nullptr;
    if (!record || !record->m_Component)
      continue;
    if (!first)
      document += L"<hr>";
    first = false;
    document += FullItem(record);
  }
  return document + c_DocumentEnd;
}

wxDateTime CPrintMarkup::WeekStart(const wxDateTime& day, int firstWeekday)
{
  wxDateTime start = day;
  if (start.IsValid())
    CUtil::SubtractDays(start, (static_cast<int>(day.GetWeekDay()) - firstWeekday + 7) % 7);
  return start;
}

wxString CPrintMarkup::Title(const wxDateTime& from, const wxDateTime& to) const
{
  // A week in from either end, so that the days of the neighbouring months
  // that fill the first and last weeks do not name their months.
  wxDateTime a = from;
  CUtil::AddDays(a, 7);
  wxDateTime b = to;
  CUtil::SubtractDays(b, 7);
  const auto monthYear = [](const wxDateTime& date) {
    if (!date.IsValid())
      return wxString();
    return CUtil::GetMonthName(static_cast<int>(date.GetMonth()) + 1, false) +
           wxString::Format(L" %i", date.GetYear());
  };
  wxString title = L"<center><font size=+3><b>" + monthYear(a);
  const wxString last = monthYear(b);
  if (last != monthYear(a))
    title += L" - " + last;
  return title + L"</b></font></center><br>";
}

std::vector<wxString> CPrintMarkup::DayItems(const std::vector<wxDateTime>& days) const
{
  std::vector<wxString> items(days.size());
  if (!m_Store || days.empty())
    return items;
  // A month of a large calendar has thousands of lines: outside a scope,
  // each line's anniversary check looked the categories' translations up
  // again, a third of the table's making.
  const CAnniversaryTranslationsScope anniversaries;
  // One pass over the events of all the days: a query per day went through
  // the store's candidates and every series' occurrences again for each day.
  std::vector<CComponentArray> found;
  std::vector<std::vector<ComponentOccurrence>> occurrences;
  m_Store->GetComponentsForDays(days, CCalendarManager::KIND_EVENTS, nullptr, found, occurrences);
  for (size_t k = 0; k < days.size(); ++k)
  {
    // A line shows the item, not its instance: two occurrences under way on
    // one day would print the same line twice.
    std::unordered_set<const CalendarComponent*> listed;
    for (CalendarComponent* record : found[k])
    {
      if (!record || !record->m_Component || !listed.insert(record).second)
        continue;
      if (!items[k].empty())
        items[k] += L"<br>";
      items[k] += BriefItem(record, days[k]);
    }
  }
  return items;
}

wxString CPrintMarkup::CalendarTable(const wxDateTime& from, const wxDateTime& to, bool title) const
{
  return Table(from, to, title, nullptr);
}

wxString CPrintMarkup::CalendarPages(const wxDateTime& from, const wxDateTime& to, bool title,
                                     const std::vector<size_t>& pageStarts) const
{
  return Table(from, to, title, &pageStarts);
}

wxString CPrintMarkup::WeekAnchor(size_t week)
{
  return wxString::Format(L"week%u", static_cast<unsigned>(week));
}

wxString CPrintMarkup::Table(const wxDateTime& from, const wxDateTime& to, bool title,
                             const std::vector<size_t>* pageStarts) const
{
  wxString document = c_Document;
  if (!from.IsValid() || !to.IsValid())
    return document + c_DocumentEnd;
  const int firstWeekday = FirstWeekday();
  if (title)
    document += Title(from, to);
  wxString weekdays = L"<tr><td width=\"2%\"></td>";
  for (int i = 0; i < 7; ++i)
    weekdays += L"<td width=\"14%\" bgcolor=\"#E0E0E0\"><center>" +
                CUtil::GetWeekdayName((firstWeekday + i) % 7, false, false, true) + L"</center></td>";
  weekdays += L"</tr>";

  std::vector<wxDateTime> days;
  wxDateTime week = WeekStart(from, firstWeekday);
  do
  {
    wxDateTime day = week;
    for (int i = 0; i < 7 && day.IsValid(); ++i, CUtil::AddDays(day, 1))
      days.push_back(day);
    CUtil::AddDays(week, 7);
  } while (week.IsValid() && week < to);
  const std::vector<wxString> items = DayItems(days);

  for (size_t first = 0; first < days.size(); first += 7)
  {
    const size_t end = std::min(first + 7, days.size());
    wxString dates = L"<tr><td width=\"2%\" bgcolor=\"#E0E0E0\"></td>";
    wxString lines = L"<tr><td width=\"2%\" bgcolor=\"#E0E0E0\"><font size=1><br><br><br><center>" +
                     wxString::Format(L"%i", static_cast<int>(days[first].GetWeekOfYear(wxDateTime::Monday_First))) +
                     L"</center><br><br></font></td>";
    for (size_t k = first; k < end; ++k)
    {
      const wxDateTime& day = days[k];
      const wxString date = day.GetDay() == 1 ? FormatDate(day) : wxString::Format(L"%i", day.GetDay());
      dates += L"<td width=\"14%\" bgcolor=\"#E0E0E0\"><font size=-2>" + date + L"</font></td>";
      // At the top of the cell, below its date, however tall the week's row.
      lines += L"<td width=\"14%\" valign=\"top\"><font size=1>" + items[k] + L"</font></td>";
    }
    // A week is a table of its own that the page break goes round: in one
    // table of all the weeks a break cut a week's row, leaving part of its
    // items, or all of them below their dates, to the next page. The
    // weekday names stay with the first week, and printed, with the first
    // week of every page.
    const size_t week = first / 7;
    const bool opensPage =
        week > 0 && pageStarts && std::binary_search(pageStarts->begin(), pageStarts->end(), week);
    if (opensPage)
      document += c_PageBreak;
    // Between the weeks, where the page breaks fall; not under the title,
    // where it would add a line.
    if (pageStarts && week > 0)
      document += L"<a name=\"" + WeekAnchor(week) + L"\"></a>";
    document += c_WeekStart;
    document += c_TableOpen;
    if (first == 0 || opensPage)
      document += weekdays;
    document += dates + L"</tr>" + lines + L"</tr>" + c_WeekEnd;
  }
  return document + c_DocumentEnd;
}
