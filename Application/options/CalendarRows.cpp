/*
 * Translates between calendar settings and the values a property grid shows, without touching a
 * window. A handler's row goes through KindOf to learn its grid form, ReadRow to fill the grid and
 * WriteRow to take a change back. The rows common to all calendars take a parallel path:
 * FindCommonField turns a label into a field, which ReadCommon and WriteCommon then use on the
 * calendar item. No state is kept here; the functions work on the rows, calendar list and category
 * map passed in, and WriteCommon may add to that map through StoredCategory.
 */
#include "options/CalendarRows.h"

#include <algorithm>
#include <utility>

#include <wx/intl.h>

#include "handlers/CalendarHandler.h"
#include "handlers/LabelledChoice.h"

namespace calendar_rows
{
namespace
{
using Row = CalendarHandlerSetting;
}  // namespace

RowKind KindOf(int type)
{
  switch (type)
  {
  case Row::TYPE_INTEGER: return RowKind::Integer;
  // These four types differ only in their code here: they share one grid form, and WriteRow stores
  // them all in m_StringValue.
  case Row::TYPE_TEXT:
  case Row::TYPE_EMAIL:
  case Row::TYPE_FILE_URL:
  case Row::TYPE_URL: return RowKind::Text;
  case Row::TYPE_FILE: return RowKind::File;
  case Row::TYPE_BOOL: return RowKind::Bool;
  case Row::TYPE_PASSWORD: return RowKind::Password;
  case Row::TYPE_CHOICE:
  case Row::TYPE_LABELLED_CHOICE: return RowKind::Choice;
  case Row::TYPE_MULTI_CHOICE: return RowKind::MultiChoice;
  case Row::TYPE_HEADING: return RowKind::Heading;
  default: return RowKind::None;
  }
}

wxArrayString ShownChoices(const CalendarHandlerSetting& row)
{
  if (row.m_Type != Row::TYPE_LABELLED_CHOICE)
    return row.m_Choices;
  wxArrayString shown;
  for (const wxString& entry : row.m_Choices) shown.Add(labelled_choice::Shown(entry));
  return shown;
}

wxArrayString Ticked(const CalendarHandlerSetting& row)
{
  wxArrayString ticked;
  // Walking the choices on the outside gives choice order whatever the order of selection: choices
  // A, B, C with C, A selected give A, C. A selected value that is no longer a choice is left out,
  // and one selected twice is added twice.
  for (const wxString& choice : row.m_Choices)
    for (const wxString& selected : row.m_Selected)
      if (selected == choice)
        ticked.Add(choice);
  return ticked;
}

GridValue ReadRow(const CalendarHandlerSetting& row)
{
  GridValue value;
  value.number = row.m_IntValue;
  value.text = row.m_StringValue;
  value.flag = row.m_BoolValue;
  // The plain fields are copied whatever the type, but the ticks have to be worked out from the
  // choices.
  if (row.m_Type == Row::TYPE_MULTI_CHOICE)
    value.ticks = Ticked(row);
  return value;
}

void WriteRow(CalendarHandlerSetting& row, const GridValue& value)
{
  switch (KindOf(row.m_Type))
  {
  case RowKind::Integer: row.m_IntValue = static_cast<int>(value.number); break;
  case RowKind::Text:
  case RowKind::File:
  case RowKind::Password: row.m_StringValue = value.text; break;
  case RowKind::Bool: row.m_BoolValue = value.flag; break;
  case RowKind::Choice:
  {
    row.m_IntValue = static_cast<int>(value.number);
    // The text comes from the shown entries, so a labelled choice stores the name without its id.
    // With three entries, index 2 takes the last one's text, while -1 or 3 changes only the
    // number.
    const wxArrayString shown = ShownChoices(row);
    if (value.number >= 0 && static_cast<size_t>(value.number) < shown.GetCount())
      row.m_StringValue = shown[value.number];
    break;
  }
  // Replaces the whole selection, so a selected value that Ticked left out is gone once its ticks
  // are written back.
  case RowKind::MultiChoice: row.m_Selected = value.ticks; break;
  case RowKind::Heading:
  case RowKind::None: break;
  }
}

void CopyRows(CalendarHandlerSetting* const* from, CalendarHandlerSetting* const* to)
{
  if (!from || !to)
    return;
  // Rows are paired by position alone, with no check of type or label, so both sets must list
  // their rows in the same order.
  for (; *from && *to; ++from, ++to)
    **to = **from;
}

wxString CommonLabel(CommonField field)
{
  switch (field)
  {
  case CommonField::Enabled: return _("Enabled");
  case CommonField::ReadOnly: return _("Read only");
  case CommonField::IgnoreAlarms: return _("Ignore alarms");
  case CommonField::DefaultAlarm: return _("Default alarm (minutes)");
  case CommonField::VisualCategory: return _("Visual category");
  case CommonField::TimeOffset: return _("Time offset (mins)");
  case CommonField::TimeZone: return _("Time zone");
  case CommonField::None: break;
  }
  return wxString();
}

CommonField FindCommonField(const wxString& name)
{
  // Labels are translated at each call, so the name must come from the language now in use. Should
  // two labels translate alike, the earlier field wins.
  for (CommonField field : {CommonField::Enabled, CommonField::ReadOnly, CommonField::IgnoreAlarms,
                            CommonField::DefaultAlarm, CommonField::VisualCategory, CommonField::TimeOffset,
                            CommonField::TimeZone})
    if (name == CommonLabel(field))
      return field;
  return CommonField::None;
}

GridValue ReadCommon(const CalendarItem& item, CommonField field)
{
  GridValue value;
  switch (field)
  {
  case CommonField::Enabled: value.flag = item.m_Enabled; break;
  case CommonField::ReadOnly: value.flag = item.m_ReadOnly; break;
  case CommonField::IgnoreAlarms: value.flag = item.m_SuppressAlarms; break;
  case CommonField::DefaultAlarm: value.text = item.m_DefaultAlarm; break;
  case CommonField::VisualCategory:
    // In a gettext catalogue the empty message id belongs to the header entry, so an empty
    // category is not looked up.
    value.text = item.m_VisualCategory.empty() ? wxString() : wxGetTranslation(item.m_VisualCategory);
    break;
  case CommonField::TimeOffset: value.number = item.m_TimeOffset; break;
  case CommonField::TimeZone: value.text = item.m_TimeZone; break;
  case CommonField::None: break;
  }
  return value;
}

void WriteCommon(CalendarItem& item, CommonField field, const GridValue& value, CStringMap& categories)
{
  switch (field)
  {
  case CommonField::Enabled: item.m_Enabled = value.flag; break;
  case CommonField::ReadOnly: item.m_ReadOnly = value.flag; break;
  case CommonField::IgnoreAlarms: item.m_SuppressAlarms = value.flag; break;
  case CommonField::DefaultAlarm: item.m_DefaultAlarm = value.text; break;
  case CommonField::VisualCategory: item.m_VisualCategory = StoredCategory(categories, value.text); break;
  case CommonField::TimeOffset: item.m_TimeOffset = static_cast<int>(value.number); break;
  case CommonField::TimeZone: item.m_TimeZone = value.text; break;
  case CommonField::None: break;
  }
}

wxString StoredCategory(CStringMap& categories, const wxString& typed)
{
  // The empty choice means "none"; as a key it would be offered twice.
  if (typed.empty())
    return wxString();
  // Indexing adds a missing key with an empty stored name, which is why the map is not const and
  // why CategoryChoices lists the text afterwards.
  const wxString& stored = categories[typed];
  return stored.empty() ? typed : stored;
}

wxArrayString CategoryChoices(const CStringMap& categories)
{
  wxArrayString names;
  for (const auto& entry : categories)
    if (!entry.first.empty())
      names.Add(entry.first);
  names.Sort();
  // Inserted after sorting to keep the empty choice first; empty keys were skipped above, so it
  // appears once.
  names.Insert(wxString(), 0);
  return names;
}

calendar_name::Verdict CheckName(const wxString& name, const CCalendarArray& calendars, const wxArrayString& others)
{
  wxArrayString taken = others;
  for (const CalendarItem& item : calendars) taken.Add(item.m_Name);
  return calendar_name::Check(name, taken);
}

int Move(CCalendarArray& calendars, int index, int step)
{
  const int count = static_cast<int>(calendars.size());
  const int target = index + step;
  // Checking the index as well as the target lets a missing selection of -1 come back unchanged.
  // Of three calendars, index 2 with step 1 aims at 3 and stays 2.
  if (index < 0 || index >= count || target < 0 || target >= count)
    return index;
  std::swap(calendars[index], calendars[target]);
  return target;
}

size_t RemovedByReset(const CCalendarArray& calendars)
{
  // As the first start's setup makes it; a calendar of another kind under
  // that name goes, and a local one comes in its place.
  const auto isDefault = [](const CalendarItem& item) {
    // The handler is tested before use, so an item without one counts as removed. The name is
    // compared without regard to case.
    return item.m_Handler && item.m_Handler->m_KindName == L"iCalendar Format" &&
           item.m_Name.IsSameAs(_("Default"), false);
  };
  return static_cast<size_t>(std::count_if(calendars.begin(), calendars.end(),
                                           [&](const CalendarItem& item) { return !isDefault(item); }));
}

Arrows ArrowStates(int count, int selection)
{
  Arrows arrows;
  // A lone calendar has nowhere to go. Of three, selection 0 enables only down, 1 both and 2 only
  // up.
  if (count <= 1 || selection < 0 || selection >= count)
    return arrows;
  arrows.up = selection > 0;
  arrows.down = selection < count - 1;
  return arrows;
}
}  // namespace calendar_rows
