// The event and task templates and the manager's columns, which the
// settings file keeps in one group per item kind.
#include "config/Config.h"

#include <functional>

#include <wx/config.h>

#include "config/ComponentTemplate.h"
#include "config/ConfigGroups.h"
#include "config/ConfigStore.h"
#include "util/Log.h"
#include "util/SettingsGroup.h"
#include "util/Util.h"

using config_store::ReadValue;
using config_store::WriteValue;

namespace
{
// Templates and manager columns share the two kind groups.
wxString TemplateKind(bool tasks)
{
  return tasks ? L"Todo" : L"Event";
}

// Walks the groups of the "Event" and then the "Todo" group of a section
// in file order, calling `visit` inside each; missing groups are not made.
void ForEachKindGroup(const wchar_t* section, const std::function<void(bool tasks, const wxString& group)>& visit)
{
  wxConfigBase* store = config_store::Store();
  if (!store->HasGroup(section))
    return;
  const CSettingsGroup sectionGroup(*store, section);
  for (const bool tasks : {false, true})
  {
    const wxString kind = TemplateKind(tasks);
    if (!store->HasGroup(kind))
      continue;
    const CSettingsGroup kindGroup(*store, kind);
    // The names are listed while the kind's group is current, and `entered` lasts for one pass
    // only, so each visit starts directly below the kind and can read entries by their bare keys.
    for (const wxString& group : config_groups::SubGroups(store))
    {
      const CSettingsGroup entered(*store, group);
      visit(tasks, group);
    }
  }
}

// At most this many alarms are read per template.
const int c_MaxTemplateAlarms = 5;
}  // namespace

// The map key is the decoded group name in lower case, not the "Name" entry, so lookups can ignore
// case. The maps are not emptied first: a template already held stays unless the file has a group
// of the same key.
void CConfig::ReadTemplates()
{
  ForEachKindGroup(L"Templates", [this](bool tasks, const wxString& group) {
    // A later group whose name differs only in case replaces the earlier one.
    (tasks ? m_TodoTemplates : m_EventTemplates)[CUtil::DecodeForIni(group).Lower()] = ReadTemplate();
  });
}

// Reads from the store's current group, so the caller must have entered the template's group. An
// entry the file lacks leaves the member as a new ComponentTemplate has it.
std::unique_ptr<ComponentTemplate> CConfig::ReadTemplate()
{
  wxConfigBase* store = config_store::Store();
  auto t = std::make_unique<ComponentTemplate>();
  ReadValue(store, L"Name", t->m_Name);
  ReadValue(store, L"Summary", t->m_Summary);
  ReadValue(store, L"Location", t->m_Location);
  ReadValue(store, L"Url", t->m_Url);
  ReadValue(store, L"Description", t->m_Description);
  ReadValue(store, L"StartTime", t->m_StartTime);
  ReadValue(store, L"EndTime", t->m_EndTime);
  ReadValue(store, L"Private", t->m_Private);
  ReadValue(store, L"Busy", t->m_Busy);
  ReadValue(store, L"Calendars", t->m_Calendars);
  ReadValue(store, L"Categories", t->m_Categories);
  ReadValue(store, L"AllDayEvent", t->m_AllDayEvent);
  ReadValue(store, L"StartDefined", t->m_StartDefined);
  ReadValue(store, L"DueDefined", t->m_DueDefined);
  ReadValue(store, L"ShowInCalendar", t->m_ShowInCalendar);
  ReadValue(store, L"Priority", t->m_Priority);
  ReadValue(store, L"Status", t->m_Status);
  ReadValue(store, L"Progress", t->m_Progress);
  ReadValue(store, L"Repeat", t->m_Repeat);
  ReadValue(store, L"RepeatCount", t->m_RepeatCount);
  ReadValue(store, L"RepeatType", t->m_RepeatType);
  ReadValue(store, L"WeeklyDays", t->m_WeeklyDays);
  ReadValue(store, L"MonthlySelection", t->m_MonthlySelection);
  ReadValue(store, L"RepeatEnd", t->m_RepeatEnd);
  ReadValue(store, L"RepeatTimes", t->m_RepeatTimes);

  int count = 0;
  ReadValue(store, L"AlarmCount", count);
  // The file can hold any number here: 9 becomes 5, -2 becomes 0, and a missing entry leaves 0, so
  // that no alarm is read.
  count = std::max(0, std::min(count, c_MaxTemplateAlarms));
  for (int n = 1; n <= count; ++n)
  {
    wxString file;
    int noSound = 0, time = 15, choice = 0, method = 0;
    const wxString group = wxString::Format(L"Alarm%i", n);
    // A missing group reads as an alarm of the defaults; entering it would
    // create it in the store.
    if (store->HasGroup(group))
    {
      const CSettingsGroup entered(*store, group);
      ReadValue(store, L"AlarmFile", file);
      ReadValue(store, L"AlarmNoSound", noSound);
      ReadValue(store, L"AlarmTime", time);
      ReadValue(store, L"AlarmChoise", choice);  // the stored key is spelt so
      ReadValue(store, L"AlarmMethod", method);
    }
    // The five lists grow together, so one index means the same alarm in each. With a count of 3
    // and no Alarm2, the second entries are an empty file, time 15 and zeros, and Alarm3 still
    // lands at index 2.
    t->m_AlarmFile.Add(file);
    t->m_AlarmNoSound.Add(noSound);
    t->m_AlarmTime.Add(time);
    t->m_AlarmChoice.Add(choice);
    t->m_AlarmMethod.Add(method);
  }
  return t;
}

// Returns the names as spelt in m_Name, not the lower-case keys. The map has no fixed order, hence
// the sort; it is case-sensitive, so "Zoo" comes before "apple".
wxArrayString CConfig::GetTemplateArray(bool tasks)
{
  wxArrayString names;
  for (const auto& entry : tasks ? m_TodoTemplates : m_EventTemplates) names.Add(entry.second->m_Name);
  names.Sort();
  return names;
}

// Takes ownership and replaces a template whose name differs at most in case. The name is tested
// first, so that one that cannot be stored is turned away before the existing template is deleted.
void CConfig::AddTemplate(std::unique_ptr<ComponentTemplate> t, bool tasks)
{
  if (!t)
    return;
  wxString group;
  if (!EncodeGroupName(t->m_Name.Lower(), group))
  {
    CLog::WarningArgs(L"CConfig::AddTemplate(): \"%s\" cannot be stored as a template name", t->m_Name);
    return;
  }
  // The old group has to go first: WriteTemplate leaves "AlarmCount" out when the alarm lists
  // disagree, and an old count with its alarm groups would then be read back as part of the new
  // template.
  DeleteTemplate(t->m_Name, tasks);
  // Taken before the move, which leaves `t` null; the map then keeps the object alive for
  // WriteTemplate.
  ComponentTemplate* stored = t.get();
  (tasks ? m_TodoTemplates : m_EventTemplates)[t->m_Name.Lower()] = std::move(t);
  WriteTemplate(stored, tasks);
}

// Erases the map entry first, then the stored group; an unknown name changes neither. `name` is a
// copy, so it can be lowered here and stays valid after the erase even if the caller passed the
// m_Name of the template being destroyed.
void CConfig::DeleteTemplate(wxString name, bool tasks)
{
  name.MakeLower();
  CTemplateMap& templates = tasks ? m_TodoTemplates : m_EventTemplates;
  auto found = templates.find(name);
  if (found == templates.end())
  {
    CLog::WarningArgs(L"No such template \"%s\"", name);
    return;
  }
  templates.erase(found);

  // The store matches group names without regard to case, so this finds the
  // group whatever case it was written in.
  wxString group;
  if (!EncodeGroupName(name, group))
    return;
  wxConfigBase* store = config_store::Store();
  const wxString kind = TemplateKind(tasks);
  if (store->HasGroup(L"Templates/" + kind))
  {
    const CSettingsGroup templates(*store, L"Templates/" + kind);
    store->DeleteGroup(group);
  }
  Flush();
}

// Only borrows `t`. The group name keeps the case of m_Name although the map key is lower case;
// ReadTemplates lowers it again when loading.
void CConfig::WriteTemplate(ComponentTemplate* t, bool tasks)
{
  wxString group;
  if (!t || !EncodeGroupName(t->m_Name, group))
  {
    CLog::WarningArgs(L"CConfig::WriteTemplate(): \"%s\" cannot be stored as a template name",
                      t ? t->m_Name : wxString());
    return;
  }
  wxConfigBase* store = config_store::Store();
  // Must stay entered to the end of the method, as every key below is relative to it. The keys
  // have to match those in ReadTemplate.
  const CSettingsGroup stored(*store, L"Templates/" + TemplateKind(tasks) + L"/" + group);
  WriteValue(store, L"Name", t->m_Name);
  WriteValue(store, L"Summary", t->m_Summary);
  WriteValue(store, L"Location", t->m_Location);
  WriteValue(store, L"Url", t->m_Url);
  WriteValue(store, L"Description", t->m_Description);
  WriteValue(store, L"StartTime", t->m_StartTime);
  WriteValue(store, L"EndTime", t->m_EndTime);
  WriteValue(store, L"Private", t->m_Private);
  WriteValue(store, L"Busy", t->m_Busy);
  WriteValue(store, L"Calendars", t->m_Calendars);
  WriteValue(store, L"Categories", t->m_Categories);
  WriteValue(store, L"AllDayEvent", t->m_AllDayEvent);
  WriteValue(store, L"StartDefined", t->m_StartDefined);
  WriteValue(store, L"DueDefined", t->m_DueDefined);
  WriteValue(store, L"ShowInCalendar", t->m_ShowInCalendar);
  WriteValue(store, L"Priority", t->m_Priority);
  WriteValue(store, L"Status", t->m_Status);
  WriteValue(store, L"Progress", t->m_Progress);
  WriteValue(store, L"Repeat", t->m_Repeat);
  WriteValue(store, L"RepeatCount", t->m_RepeatCount);
  WriteValue(store, L"RepeatType", t->m_RepeatType);
  WriteValue(store, L"WeeklyDays", t->m_WeeklyDays);
  WriteValue(store, L"MonthlySelection", t->m_MonthlySelection);
  WriteValue(store, L"RepeatEnd", t->m_RepeatEnd);
  WriteValue(store, L"RepeatTimes", t->m_RepeatTimes);

  // Alarms whose number, unit and sound lists disagree are not written at
  // all; a missing method or no-sound entry reads back as 0.
  const size_t count = t->m_AlarmChoice.size();
  if (t->m_AlarmTime.size() == count && t->m_AlarmFile.size() == count)
  {
    WriteValue(store, L"AlarmCount", static_cast<int>(count));
    for (size_t i = 0; i < count; ++i)
    {
      // Numbered from 1 as ReadTemplate expects, so index 0 goes to Alarm1. The group is left at
      // the end of each pass; otherwise Alarm2 would end up inside Alarm1.
      const CSettingsGroup alarm(*store, wxString::Format(L"Alarm%i", static_cast<int>(i + 1)));
      WriteValue(store, L"AlarmTime", t->m_AlarmTime[i]);
      WriteValue(store, L"AlarmChoise", t->m_AlarmChoice[i]);
      WriteValue(store, L"AlarmFile", t->m_AlarmFile[i]);
      if (t->m_AlarmMethod.size() > i)
        WriteValue(store, L"AlarmMethod", t->m_AlarmMethod[i]);
      if (t->m_AlarmNoSound.size() > i)
        WriteValue(store, L"AlarmNoSound", t->m_AlarmNoSound[i]);
    }
  }
}

// Sorts by insertion while reading, so the order of the groups in the file matters only between
// equal positions. Columns already in the lists are kept.
void CConfig::ReadManagerColumns()
{
  wxConfigBase* store = config_store::Store();
  ForEachKindGroup(L"ManagerColumns", [this, store](bool tasks, const wxString& group) {
    ManagerColumn column;
    column.m_Name = CUtil::DecodeForIni(group);
    ReadValue(store, L"Size", column.m_Size);
    ReadValue(store, L"Type", column.m_Type);
    ReadValue(store, L"Pos", column.m_Position);
    // Columns of equal position keep the file's order.
    CManagerColumnArray& columns = tasks ? m_TodoColumns : m_EventColumns;
    // Inserts before the first column with a greater position, or at the end if there is none.
    // Groups with "Pos" 2, 0 and 1 give [2], [0, 2] and [0, 1, 2]; a missing "Pos" counts as 0.
    auto before = std::find_if(columns.begin(), columns.end(),
                               [&](const ManagerColumn& other) { return other.m_Position > column.m_Position; });
    columns.insert(before, column);
  });
}

// Rewrites the section from the two lists, deleting it first so that columns no longer listed do
// not come back. The order in the list decides the stored position; m_Position is neither used nor
// updated.
void CConfig::WriteManagerColumns()
{
  wxConfigBase* store = config_store::Store();
  store->DeleteGroup(L"ManagerColumns");
  const CSettingsGroup columns(*store, L"ManagerColumns");
  for (const bool tasks : {false, true})
  {
    const CSettingsGroup kind(*store, TemplateKind(tasks));
    int position = 0;
    for (const ManagerColumn& column : tasks ? m_TodoColumns : m_EventColumns)
    {
      wxString group;
      if (!EncodeGroupName(column.m_Name, group))
      {
        CLog::WarningArgs(L"CConfig::WriteManagerColumns(): \"%s\" cannot be stored as a column name",
                          column.m_Name);
        // A skipped column still uses up its number: if the second of three cannot be stored, the
        // others get 0 and 2. The reader only compares positions, so the gap does not change the
        // order.
        ++position;
        continue;
      }
      const CSettingsGroup entry(*store, group);
      WriteValue(store, L"Size", column.m_Size);
      WriteValue(store, L"Type", column.m_Type);
      WriteValue(store, L"Pos", position++);
    }
  }
}
