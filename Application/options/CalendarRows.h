// The window-free rules of the options dialog's Calendars page: how a kind's
// settings rows appear in the property grid and take its values back, the
// common rows that every calendar has, calendar names, moving a calendar in
// the list and the visual-category choices. The page keeps the windows and
// calls these; so does the new-calendar wizard for the rows and names. GUI
// thread (they touch no window, but the rows they edit are the GUI
// thread's).
#pragma once

#include <cstddef>

#include <wx/arrstr.h>
#include <wx/string.h>

#include "config/CalendarName.h"
#include "config/ConfigTypes.h"
#include "util/Collections.h"

struct CalendarHandlerSetting;

namespace calendar_rows
{
// What a settings row becomes in the grid, by its type code; rows of any
// other code (hidden values among them) get no grid row.
enum class RowKind
{
  None,
  Integer,
  Text,
  File,
  Bool,
  Password,  // text, masked
  Choice,    // the number is the chosen index
  MultiChoice,
  Heading  // a category headed by the label as stored
};
RowKind KindOf(int type);

// The entries a choice row offers, in order: a "name||id" entry of a
// labelled choice shows its name.
wxArrayString ShownChoices(const CalendarHandlerSetting& row);
// The ticked entries of a multiple-choice row: for each choice in choice
// order, every selected value equal to it (case counts).
wxArrayString Ticked(const CalendarHandlerSetting& row);

// A grid row's value in the form its kind holds it.
struct GridValue
{
  long number = 0;  // Integer; the chosen index of a Choice
  wxString text;    // Text, File, Password; the typed text of an editable choice
  bool flag = false;
  wxArrayString ticks;  // MultiChoice
};
// The row's value as its grid row shows it.
GridValue ReadRow(const CalendarHandlerSetting& row);
// Writes a changed grid value into the row as its type says; a choice also
// takes the chosen entry's shown text (an index outside the choices keeps
// the old text). Rows without a grid row are left alone.
void WriteRow(CalendarHandlerSetting& row, const GridValue& value);

// Copies every field of each row of `from` into the row at the same place
// of `to`, rows without a grid row included; both null-ended, the shorter
// set ends the copy. Either may be null.
void CopyRows(CalendarHandlerSetting* const* from, CalendarHandlerSetting* const* to);

// The rows every calendar has, in the order their labels are compared.
enum class CommonField
{
  None,
  Enabled,
  ReadOnly,
  IgnoreAlarms,
  DefaultAlarm,
  VisualCategory,
  TimeOffset,
  TimeZone
};
// The common field whose translated label is `name` (case counts), else
// None. A kind's row of the same label is shadowed: its changes reach the
// common field.
CommonField FindCommonField(const wxString& name);
// Translated.
wxString CommonLabel(CommonField field);
// The item's value of the field as the grid shows it (the visual category
// translated).
GridValue ReadCommon(const CalendarItem& item, CommonField field);
// A visual category goes through StoredCategory.
void WriteCommon(CalendarItem& item, CommonField field, const GridValue& value, CStringMap& categories);

// `categories`: translated category name -> stored name. The stored name of
// a chosen or typed text: the map's name when it has a non-empty one, else
// the text as typed. A typed text the map does not know joins it (with no
// stored name) and is offered from then on.
wxString StoredCategory(CStringMap& categories, const wxString& typed);
// The empty choice, then every translated name, ascending.
wxArrayString CategoryChoices(const CStringMap& categories);

// Whether `name` may name a new calendar beside `calendars` (calendar_name::
// Check). `others`: names the list does not show but that are taken (stored
// calendars whose kind could not be made).
calendar_name::Verdict CheckName(const wxString& name, const CCalendarArray& calendars, const wxArrayString& others);

// Swaps the item at `index` with its neighbour `step` (-1 or 1) places
// away; the index it has afterwards (unchanged when it could not move).
int Move(CCalendarArray& calendars, int index, int step);

// How many of `calendars` a reset of all settings takes off the list: all
// but the default calendar, which the first start after it makes again (a
// local "iCalendar Format" calendar named the translated "Default").
size_t RemovedByReset(const CCalendarArray& calendars);

struct Arrows
{
  bool up = false;
  bool down = false;
};
// `selection`: the selected index, or -1.
Arrows ArrowStates(int count, int selection);
}  // namespace calendar_rows
