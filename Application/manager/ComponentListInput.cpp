/*
 * Turns a pointer position or a menu id into what the list shows or does, using only the values
 * passed in and one constant entry table. The zone that ZoneAt yields is the input of HoverText,
 * ColumnMenu, ZoneLeft and ShowsHand. ColumnMenu gathers its entries through MenuEntries, which
 * looks each id up in the table; MenuFilterText goes from an id back through the same table to a
 * search text. Command ids give an empty text there and are told apart by IsRowCommand.
 */
#include "manager/ComponentListInput.h"

#include <algorithm>

#include <wx/defs.h>
#include <wx/intl.h>

#include "util/Util.h"

namespace
{
// Label and word are untranslated catalogue strings: wxTRANSLATE only marks them, and
// wxGetTranslation looks them up at each use, so the table can be constant. Prefix and word are
// set together for a filter entry and are both null for a command.
struct EntryDefinition
{
  int id;
  const char* label;
  const char* image;
  const wchar_t* prefix;  // filter entries: the term's name and colon
  const char* word;       // and the word it searches for, as the row texts have it
};

// The words are the row texts' own catalogue entries, so that a filter
// entry finds its rows in every language.
const EntryDefinition c_Entries[] = {
    {ID_MANAGER_STATUS_NEEDS_ACTION, wxTRANSLATE("Show only needs action"), "zoom.png", L"status:",
     wxTRANSLATE("Needs Action")},
    {ID_MANAGER_STATUS_IN_PROGRESS, wxTRANSLATE("Show only in progress"), "zoom.png", L"status:",
     wxTRANSLATE("In Progress")},
    {ID_MANAGER_STATUS_COMPLETED, wxTRANSLATE("Show only completed"), "zoom.png", L"status:",
     wxTRANSLATE("Completed")},
    {ID_MANAGER_STATUS_CANCELLED, wxTRANSLATE("Show only cancelled"), "zoom.png", L"status:",
     wxTRANSLATE("Cancelled")},
    {ID_MANAGER_RESET_COMPLETED, wxTRANSLATE("Reset completed time"), "cross.png", nullptr, nullptr},
    {ID_MANAGER_PRIORITY_NONE, wxTRANSLATE("Show only no priority"), "zoom.png", L"priority:", wxTRANSLATE("None")},
    {ID_MANAGER_PRIORITY_HIGH, wxTRANSLATE("Show only high priority"), "zoom.png", L"priority:",
     wxTRANSLATE("High")},
    {ID_MANAGER_PRIORITY_NORMAL, wxTRANSLATE("Show only normal priority"), "zoom.png", L"priority:",
     wxTRANSLATE("Normal")},
    {ID_MANAGER_PRIORITY_LOW, wxTRANSLATE("Show only low priority"), "zoom.png", L"priority:", wxTRANSLATE("Low")},
    {ID_MANAGER_ALARM_ALL, wxTRANSLATE("Show only alarms"), "zoom.png", L"alarm:", wxTRANSLATE("All")},
    {ID_MANAGER_ALARM_ACTIVE, wxTRANSLATE("Show only active"), "zoom.png", L"alarm:", wxTRANSLATE("Active")},
    {ID_MANAGER_ALARM_SNOOZED, wxTRANSLATE("Show only snoozed"), "zoom.png", L"alarm:", wxTRANSLATE("Snoozed")},
    {ID_MANAGER_ALARM_DISMISSED, wxTRANSLATE("Show only dismissed"), "zoom.png", L"alarm:",
     wxTRANSLATE("Dismissed")},
    {ID_MANAGER_RESET_DISMISS, wxTRANSLATE("Reset dismiss time"), "cross.png", nullptr, nullptr},
    {ID_MANAGER_RESET_SNOOZE, wxTRANSLATE("Reset snooze time"), "cross.png", nullptr, nullptr},
    {ID_MANAGER_DISMISS_NEXT, wxTRANSLATE("Dismiss next alarm"), "accept.png", nullptr, nullptr},
};

// Null for an id outside the table; otherwise a pointer into the constant table, which callers
// need not free.
const EntryDefinition* Find(int id)
{
  const auto found = std::find_if(std::begin(c_Entries), std::end(c_Entries),
                                  [id](const EntryDefinition& entry) { return entry.id == id; });
  return found == std::end(c_Entries) ? nullptr : found;
}

// A menu under construction.
class MenuEntries
{
 public:
  // An id without a table entry is skipped silently, so a new menu id shows up only once it has a
  // row in c_Entries.
  void Add(int id)
  {
    if (const EntryDefinition* entry = Find(id))
      m_Entries.push_back({id, wxGetTranslation(entry->label), entry->image});
  }
  void AddAll(std::initializer_list<int> ids)
  {
    for (int id : ids)
      Add(id);
  }
  void Separate() { m_Entries.push_back({wxID_SEPARATOR, wxString(), wxString()}); }
  std::vector<ManagerMenuEntry> Take() { return std::move(m_Entries); }

 private:
  std::vector<ManagerMenuEntry> m_Entries;
};

wxString Stamp(const wxDateTime& time, const ManagerDateFormats& formats)
{
  return CUtil::FormatDate(time, formats.date) + L" " + CUtil::FormatTime(time, formats.time);
}

// A snooze ending exactly at now has run out. The validity test comes first because wxDateTime
// asserts when an invalid time is compared. Menu and tooltip both ask here, so they agree on
// whether a snooze still runs.
bool SnoozedAt(const ListBoxComponent& row, const wxDateTime& now)
{
  return row.m_SnoozeTime.IsValid() && row.m_SnoozeTime > now;
}

wxString AlarmText(const ListBoxComponent& row, const ManagerDateFormats& formats, const wxDateTime& now)
{
  wxString text;
  for (size_t i = 0; i < row.m_AlarmTexts.size(); ++i)
  {
    if (!text.empty())
      text += L"\n";
    text += _("Duration:") + L" " + row.m_AlarmTexts[i];
    // Times are paired with texts by index, and there may be fewer of them: with two texts and one
    // time, the second alarm gets its duration line alone.
    if (i < row.m_AlarmTimes.size() && row.m_AlarmTimes[i].IsValid())
      text += L"\n" + _("Next alarm:") + L" " + Stamp(row.m_AlarmTimes[i], formats);
  }
  if (row.m_DismissTime.IsValid())
    text += L"\n" + _("Dismissed:") + L" " + Stamp(row.m_DismissTime, formats);
  if (SnoozedAt(row, now))
    text += L"\n" + _("Snoozed until:") + L" " + Stamp(row.m_SnoozeTime, formats);
  return text;
}
}  // namespace

eManagerZone CComponentListInput::ZoneAt(const ManagerColumnWidths& edges, int x)
{
  if (x <= 0)
    return MANAGER_ZONE_NONE;
  if (x < edges[MANAGER_COLUMN_TEXT])
    return MANAGER_ZONE_TEXT;
  // The cast needs the zones listed in the same order as the columns. With edges of 200 for text
  // and 260 for status, x 199 is text, 200 is no zone and 201 to 259 are status.
  for (int column = MANAGER_COLUMN_STATUS; column < MANAGER_COLUMN_COUNT; ++column)
    if (x > edges[column - 1] && x < edges[column])
      return static_cast<eManagerZone>(MANAGER_ZONE_TEXT + column);
  return MANAGER_ZONE_NONE;
}

int CComponentListInput::CategoryAt(const ManagerColumnWidths& edges, const std::vector<int>& tagEnds,
                                    const ListBoxComponent& row, int x)
{
  if (ZoneAt(edges, x) != MANAGER_ZONE_CATEGORIES)
    return -1;
  // The smaller count keeps the index valid for both lists.
  const size_t tags = std::min(tagEnds.size(), row.m_Categories.size());
  // Tag ends count from the right edge of the recurrence column and must ascend, as the first end
  // beyond x wins. With that edge at 500 and ends 40 and 90, x 530 gives 0, x 540 gives 1, and x
  // 595, if still in the column, gives -1.
  for (size_t i = 0; i < tags; ++i)
    if (x < edges[MANAGER_COLUMN_RECURRENCE] + tagEnds[i])
      return static_cast<int>(i);
  return -1;
}

bool CComponentListInput::ShowsHand(eManagerZone zone)
{
  // The alarm column shows the hand whatever the row's state: a click
  // there always opens its menu, if only with the filter entries.
  return zone == MANAGER_ZONE_STATUS || zone == MANAGER_ZONE_PRIORITY || zone == MANAGER_ZONE_ALARM ||
         zone == MANAGER_ZONE_CATEGORIES;
}

int CComponentListInput::ZoneLeft(const ManagerColumnWidths& edges, eManagerZone zone)
{
  const int column = zone - MANAGER_ZONE_TEXT;
  // MANAGER_ZONE_NONE comes out as -1 and the text column has no left neighbour, so both return
  // before the previous edge is read.
  if (column <= MANAGER_COLUMN_TEXT || column >= MANAGER_COLUMN_COUNT)
    return 0;
  return edges[column - 1];
}

std::vector<ManagerMenuEntry> CComponentListInput::ColumnMenu(eManagerZone zone, const ListBoxComponent& row,
                                                              const wxDateTime& now)
{
  MenuEntries menu;
  switch (zone)
  {
    case MANAGER_ZONE_STATUS:
      menu.AddAll({ID_MANAGER_STATUS_NEEDS_ACTION, ID_MANAGER_STATUS_IN_PROGRESS, ID_MANAGER_STATUS_COMPLETED,
                   ID_MANAGER_STATUS_CANCELLED});
      if (row.m_Completed.IsValid())
      {
        menu.Separate();
        menu.Add(ID_MANAGER_RESET_COMPLETED);
      }
      break;
    case MANAGER_ZONE_PRIORITY:
      menu.AddAll({ID_MANAGER_PRIORITY_NONE, ID_MANAGER_PRIORITY_HIGH, ID_MANAGER_PRIORITY_NORMAL,
                   ID_MANAGER_PRIORITY_LOW});
      break;
    case MANAGER_ZONE_ALARM:
    {
      menu.AddAll({ID_MANAGER_ALARM_ALL, ID_MANAGER_ALARM_ACTIVE, ID_MANAGER_ALARM_SNOOZED,
                   ID_MANAGER_ALARM_DISMISSED});
      const bool dismissed = row.m_DismissTime.IsValid();
      const bool snoozed = SnoozedAt(row, now);
      // The entries that act on the row share one separator.
      const bool separated = dismissed || snoozed;
      if (separated)
        menu.Separate();
      if (dismissed)
        menu.Add(ID_MANAGER_RESET_DISMISS);
      if (snoozed)
        menu.Add(ID_MANAGER_RESET_SNOOZE);
      // Only the first alarm time counts, and it is measured against the dismissal, not against
      // now: dismissed at 9:00, a first alarm at 10:00 still offers the entry, one at 9:00 does
      // not.
      const bool nextAlarmAhead = !row.m_AlarmTimes.empty() && row.m_AlarmTimes.front().IsValid() &&
                                  (!dismissed || row.m_DismissTime < row.m_AlarmTimes.front());
      if (nextAlarmAhead)
      {
        // A dismissed or snoozed row has its separator already; another here would split the group
        // of commands.
        if (!separated)
          menu.Separate();
        menu.Add(ID_MANAGER_DISMISS_NEXT);
      }
      break;
    }
    default: break;
  }
  return menu.Take();
}

wxString CComponentListInput::MenuFilterText(int id)
{
  const EntryDefinition* entry = Find(id);
  // Testing the prefix covers the word too, since the table leaves both null for commands.
  if (!entry || !entry->prefix)
    return wxString();
  wxString text = entry->prefix + wxGetTranslation(entry->word);
  // A search value is one word.
  text.Replace(L" ", L"_");
  return text;
}

// These are the table entries with a null prefix. A new command has to be added here as well as in
// the table, or it is taken for neither a filter nor a command.
bool CComponentListInput::IsRowCommand(int id)
{
  return id == ID_MANAGER_RESET_SNOOZE || id == ID_MANAGER_RESET_DISMISS || id == ID_MANAGER_DISMISS_NEXT ||
         id == ID_MANAGER_RESET_COMPLETED;
}

wxString CComponentListInput::HoverText(eManagerZone zone, const ListBoxComponent& row,
                                        const ManagerDateFormats& formats, const wxDateTime& now)
{
  switch (zone)
  {
    case MANAGER_ZONE_TEXT:
    {
      wxString text = row.m_Summary;
      if (!row.m_Location.empty())
        text += L" (" + row.m_Location + L")";
      return text + L"\n" + CManagerRowOrder::FormatDateString(row, formats);
    }
    case MANAGER_ZONE_ALARM: return AlarmText(row, formats, now);
    case MANAGER_ZONE_URL: return row.m_Url;
    case MANAGER_ZONE_STATUS: return CManagerRowOrder::GetStatusText(row, false, formats.date);
    case MANAGER_ZONE_PRIORITY: return CManagerRowOrder::GetPriorityText(row, false);
    default: return wxString();
  }
}
