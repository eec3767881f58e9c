/*
 * Shows the program's settings as rows of a property grid, filters those rows and writes the
 * edited values back into the config. Filling appends each row and notes it in m_Rows beside the
 * address of its setting; parsing walks that list, reads plain rows by the setting's type and
 * converts formats, names picked from a list and the proxy password separately. Filling has to
 * come before parsing, and with the same grid, because the list points to that grid's rows. The
 * skin languages offered are kept between the two steps as well, since a chosen position has a
 * meaning only against that list.
 */
#include "options/AdvancedSettings.h"

#include <initializer_list>
#include <set>
#include <utility>

#include <wx/intl.h>
#include <wx/propgrid/advprops.h>
#include <wx/propgrid/propgrid.h>
#include <wx/propgrid/props.h>

#include "config/Config.h"
#include "options/FolderProperty.h"
#include "options/FontFaceProperty.h"
#include "skin/Skin.h"
#include "windows/skinset/SkinData.h"
#include "config/PasswordManager.h"
#include "windows/WindowImplOSX.h"

namespace
{
// Passed to both StorePassword and RestorePassword, so that what one puts away the other looks up
// under the same name.
const wchar_t* const c_ProxyCredential = L"Proxy";

// Each shown setting with its row, in the order the rows were appended.
using CRowList = std::vector<std::pair<CConfigBase*, wxPGProperty*>>;

wxArrayString List(std::initializer_list<wxString> texts)
{
  wxArrayString list;
  for (const wxString& text : texts) list.Add(text);
  return list;
}

// Choices whose values are their positions.
wxPGChoices Positions(const wxArrayString& labels)
{
  wxPGChoices choices;
  // The count before each add is the new entry's position, so the values run 0, 1, 2. For the tray
  // content this stores 0 for the day number and 1 for the week number. Inserting or reordering
  // labels would therefore change the meaning of numbers already in a settings file.
  for (const wxString& label : labels) choices.Add(label, choices.GetCount());
  return choices;
}

wxPGChoices Positions(std::initializer_list<wxString> labels)
{
  return Positions(List(labels));
}

// The value a row shows: the global value of a per-pair setting, the value
// of a global-only one.
template <typename T>
T Shown(const CConfigSetting<T>& setting)
{
  return setting.Get(wxString(), wxString());
}

template <typename T>
T Shown(const CConfigValue<T>& setting)
{
  return setting.m_Value;
}

// The grid edits global values only: overrides of skins, windows and
// dialogs stay as they are.
template <typename T>
void Store(CConfigSetting<T>& setting, T value)
{
  setting.Set(wxString(), wxString(), value);
}

template <typename T>
void Store(CConfigValue<T>& setting, T value)
{
  setting.m_Value = value;
}

// Appends the rows in order and notes each setting's row.
class CGridRows
{
 public:
  CGridRows(wxPropertyGrid* grid, CRowList& rows) : m_Grid(grid), m_Rows(rows) {}

  // wxPG_LABEL makes the label double as the property's name, here and in the rows below. The
  // filter searches that name, so it matches the words the user sees.
  void Category(const wxString& label) { m_Grid->Append(new wxPropertyCategory(label, wxPG_LABEL)); }

  template <typename S>
  wxPGProperty* Bool(S& setting, const wxString& label)
  {
    return Add(setting, new wxBoolProperty(label, wxPG_LABEL, Shown(setting)));
  }

  template <typename S>
  wxPGProperty* Int(S& setting, const wxString& label)
  {
    return Add(setting, new wxIntProperty(label, wxPG_LABEL, Shown(setting)));
  }

  template <typename S>
  wxPGProperty* Text(S& setting, const wxString& label)
  {
    return Add(setting, new wxStringProperty(label, wxPG_LABEL, Shown(setting)));
  }

  template <typename S>
  wxPGProperty* Enum(S& setting, const wxString& label, wxPGChoices choices)
  {
    return Add(setting, new wxEnumProperty(label, wxPG_LABEL, choices, Shown(setting)));
  }

  // An enum that starts on a given position rather than the stored value.
  template <typename S>
  wxPGProperty* EnumAt(S& setting, const wxString& label, wxPGChoices choices, int position)
  {
    // The settings shown this way hold a name, while the row works with positions; the caller
    // looks up the position, and ParseAdvancedSettings turns it back into a name.
    return Add(setting, new wxEnumProperty(label, wxPG_LABEL, choices, position));
  }

  template <typename S>
  wxPGProperty* Flags(S& setting, const wxString& label, wxPGChoices choices)
  {
    return Add(setting, new wxFlagsProperty(label, wxPG_LABEL, choices, Shown(setting)));
  }

  // An empty format shows the translated "Default" but stays empty in the
  // settings: a word stored there would be printed in dates after a
  // change of language.
  template <typename S>
  wxPGProperty* Format(S& setting, const wxString& label, const wxArrayString& formats)
  {
    wxString value = Shown(setting);
    if (value.empty())
      value = _("Default");
    // The choices are only suggestions: this property also accepts a format the user types. A
    // stored format has lost its example, so it shows as bare codes such as %d.%m.%Y.
    wxPGChoices choices = Positions(formats);
    return Add(setting, new wxEditEnumProperty(label, wxPG_LABEL, choices, value));
  }

  template <typename S>
  wxPGProperty* Add(S& setting, wxPGProperty* property)
  {
    // The grid takes ownership of the property, and the list only remembers its address. The
    // setting goes in as a CConfigBase pointer, from which ReadAs later finds the real type.
    wxPGProperty* row = m_Grid->Append(property);
    m_Rows.emplace_back(&setting, row);
    return row;
  }

 private:
  wxPropertyGrid* m_Grid;
  CRowList& m_Rows;
};

wxArrayString TimeFormats()
{
  // Each preset here and in the two lists below ends in a code that TrimFormatString looks for,
  // followed by a space and the parenthesis. A new preset or a translation has to keep that form,
  // or the example would end up in the stored format.
  return List({_("Default"), _("%H:%M (e.g. \"15:42\")"), _("%#H:%M (e.g. \"7:42\")"),
               _("%I:%M %p (e.g. \"01:42 pm\")"), _("%#I:%M %p (e.g. \"3:42 pm\")")});
}

wxArrayString DateFormats()
{
  // The codes with # leave out the leading zero, 4 instead of 04 as their examples show.
  return List({_("Default"), _("%d.%#m.%Y (e.g. \"21.4.2012\")"), _("%d.%m.%Y (e.g. \"21.04.2012\")"),
               _("%Y-%m-%d (e.g. \"2012-04-21\")"), _("%#m/%d/%Y (e.g. \"4/21/2012\")"),
               _("%m/%d/%Y (e.g. \"04/21/2012\")")});
}

wxArrayString HeaderFormats()
{
  // Built on the plain date formats, so "Default" stays first and the same five dates follow again
  // with the weekday in front.
  wxArrayString formats = DateFormats();
  for (const wxString& format :
       {_("%A %d.%#m.%Y (e.g. \"Monday 21.4.2012\")"), _("%A %d.%m.%Y (e.g. \"Monday 21.04.2012\")"),
        _("%A %Y-%m-%d (e.g. \"Monday 2012-04-21\")"), _("%A %#m/%d/%Y (e.g. \"Monday 4/21/2012\")"),
        _("%A %m/%d/%Y (e.g. \"Monday 04/21/2012\")")})
    formats.Add(format);
  return formats;
}

// Flag choices: each label's value is the next bit, from 1 on.
wxPGChoices Bits(std::initializer_list<wxString> labels)
{
  wxPGChoices choices;
  // For the weekend days Sunday is 1, Monday 2 and Saturday 64, so a weekend of Saturday and
  // Sunday is stored as 65, and "Every second Saturday" adds 128. The order of the labels fixes
  // the stored bits, so a new label belongs at the end.
  long bit = 1;
  for (const wxString& label : labels)
  {
    choices.Add(label, bit);
    bit <<= 1;
  }
  return choices;
}

// Only the kinds this platform offers; a choice's value is the stored
// transparency type, not its position.
wxPGChoices TransparencyChoices(int supportFlags)
{
  wxPGChoices choices;
  if (supportFlags & CWindowImplOSX::SUPPORT_COPY_TRANSPARENCY)
    choices.Add(_("Copy"), 0);
  if (supportFlags & CWindowImplOSX::SUPPORT_REGION_TRANSPARENCY)
    choices.Add(_("Region"), 1);
  // Without region support the list is Copy with 0 and Native with 2. Numbering by position would
  // give Native 1 and store the wrong type.
  if (supportFlags & CWindowImplOSX::SUPPORT_NATIVE_TRANSPARENCY)
    choices.Add(_("Native"), 2);
  return choices;
}

// "<None>" first, then the templates' names.
wxArrayString TemplateChoices(const wxArrayString& names)
{
  wxArrayString choices;
  // The extra entry moves each name up by one: the first template is shown at position 1. The
  // offset of 1 in ParseAdvancedSettings takes this back.
  choices.Add(_("<None>"));
  for (const wxString& name : names) choices.Add(name);
  return choices;
}

// The position of `value` in `list` (exact comparison), 0 when absent.
int PositionOf(const wxArrayString& list, const wxString& value)
{
  const int index = list.Index(value, true);
  // An empty setting that matches no name gets 0 and so shows the "Default" or "<None>" that heads
  // the list.
  return index == wxNOT_FOUND ? 0 : index;
}

// The chosen position of an enum row whose choices are positions; -1 when
// the row holds no choice.
int ChosenPosition(wxPropertyGrid* grid, wxPGProperty* row)
{
  // Kept apart from position 0, which would clear the setting; for -1 the caller leaves it as it
  // is.
  if (row->IsValueUnspecified())
    return -1;
  return static_cast<int>(grid->GetPropertyValueAsLong(row));
}

// The rule for every row without a conversion of its own: read by the
// setting's type. False when the setting is not of type T.
template <typename T>
bool ReadAs(wxPropertyGrid* grid, CConfigBase* base, wxPGProperty* row,
            T (*read)(wxPropertyGrid*, wxPGProperty*))
{
  // The cast finds out at run time which setting template and which T stand behind the base
  // pointer; a wrong guess gives null. The row is read only after a match, so its value is not
  // fetched as a type the setting does not have.
  if (auto* setting = dynamic_cast<CConfigSetting<T>*>(base))
  {
    Store(*setting, read(grid, row));
    return true;
  }
  if (auto* setting = dynamic_cast<CConfigValue<T>*>(base))
  {
    Store(*setting, read(grid, row));
    return true;
  }
  return false;
}

bool ReadBool(wxPropertyGrid* grid, wxPGProperty* row)
{
  return grid->GetPropertyValueAsBool(row);
}

int ReadInt(wxPropertyGrid* grid, wxPGProperty* row)
{
  // Serves the enum and flag rows too: their value is the number of the choice or the combined
  // bits, not the label.
  return static_cast<int>(grid->GetPropertyValueAsLong(row));
}

wxString ReadText(wxPropertyGrid* grid, wxPGProperty* row)
{
  return grid->GetPropertyValueAsString(row);
}

void ReadRow(wxPropertyGrid* grid, CConfigBase* setting, wxPGProperty* row)
{
  // A choice row whose stored number matched no choice (a hand-edited
  // file) and that the user left alone keeps the stored number.
  if (row->IsValueUnspecified())
    return;
  // The chain stops at the first type that fits, so at most one of the three stores a value. A
  // setting of another type stays unchanged.
  ReadAs<bool>(grid, setting, row, ReadBool) || ReadAs<int>(grid, setting, row, ReadInt) ||
      ReadAs<wxString>(grid, setting, row, ReadText);
}

// "Default" first, then every language of the loaded skins once.
void FillSkinLanguages(const SkinData* data, wxArrayString& list)
{
  // The list outlives one grid, so filling it a second time without this would offer the languages
  // twice.
  list.Clear();
  std::set<wxString> languages;
  if (data)
  {
    for (const auto& entry : data->skins)
    {
      // A skin that failed to load stays in the map as null.
      const wxArrayString* offered = entry.second ? entry.second->GetLanguages() : nullptr;
      if (offered)
        languages.insert(offered->begin(), offered->end());
    }
  }
  // std::set orders by character code.
  for (const wxString& language : languages) list.Add(language);
  // Added after the sorted names, so that it gets position 0 wherever its translation would sort.
  // Parsing takes that position to mean no language of its own.
  list.Insert(_("Default"), 0);
}

// The proxy password as the row shows it; empty stays empty.
wxString ShownPassword(const wxString& stored)
{
  // Also used when parsing, to tell whether the row still holds what it was filled with.
  return stored.empty() ? stored : CPasswordManager::RestorePassword(stored, c_ProxyCredential);
}

void ParseProxyPassword(CConfigValue<wxString>& setting, const wxString& typed, bool useKeyStore)
{
  // An untouched row keeps the stored form: a password that could not be
  // recovered when the grid was filled (key store locked) showed as empty
  // and must not be wiped by pressing OK.
  if (typed == ShownPassword(setting.m_Value))
    return;
  // Empty text gets this far only when the stored password can be restored and is not empty, so it
  // is taken as a wish to remove the password.
  if (typed.empty())
  {
    setting.m_Value.clear();
    return;
  }
  const wxString stored = CPasswordManager::StorePassword(typed, c_ProxyCredential, useKeyStore);
  // The credential store logs its failure; the old secret is better than none.
  if (!stored.empty())
    setting.m_Value = stored;
}
}  // namespace

// Turns the text of a format row into what the settings keep. "Default" becomes empty, and
// %d.%m.%Y with its example in parentheses is cut down to %d.%m.%Y. A typed format without an
// example only loses the word "Default", if it contains it, and trailing spaces.
wxString CAdvancedSettings::TrimFormatString(wxString format)
{
  // The word is looked up through the same translation that Format used to fill the row, so it is
  // recognised in the language the grid was shown in.
  format.Replace(_("Default"), wxString());
  // The preset choices carry an example in parentheses after their last
  // format code.
  for (const wchar_t* code : {L"%Y (", L"%M (", L"%p (", L"%d ("})
  {
    // The space and parenthesis are part of the search, so the same code earlier in the format
    // does not match.
    const int at = format.Find(code);
    if (at != wxNOT_FOUND)
    {
      // The two characters kept are the percent sign and its letter. In the preset starting with
      // %H:%M the match is at 3, and cutting at 5 leaves %H:%M.
      format.Truncate(at + 2);
      break;
    }
  }
  return format.Trim(true);
}

// Null skins are allowed: the language row then offers "Default" alone.
CAdvancedSettings::CAdvancedSettings(CConfig& config, const SkinData* skins)
    : m_Config(config), m_Skins(skins)
{
}

void CAdvancedSettings::FillAdvancedSettings(wxPropertyGrid* grid)
{
  // The flags decide which rows exist; the overload below takes them as an argument and does not
  // ask the platform itself.
  FillAdvancedSettings(grid, CWindowImplOSX::GetSupportFlags());
}

void CAdvancedSettings::FillAdvancedSettings(wxPropertyGrid* grid, int supportFlags)
{
  // Rows of an earlier grid are gone with it; only the rows made now may be
  // read back.
  m_Rows.clear();

  FillSkinLanguages(m_Skins, m_SkinLanguages);
  const wxPGChoices transparency = TransparencyChoices(supportFlags);
  const bool fading = supportFlags & CWindowImplOSX::SUPPORT_FADING;
  const bool allDesktops = supportFlags & CWindowImplOSX::SUPPORT_ALL_DESKTOPS;
  const wxArrayString headerFormats = HeaderFormats();
  // True asks for the task templates, false for the event templates. Parsing fetches both arrays
  // again and picks by position, so their order must not change while the grid is open.
  const wxArrayString todoTemplates = TemplateChoices(m_Config.GetTemplateArray(true));
  const wxArrayString eventTemplates = TemplateChoices(m_Config.GetTemplateArray(false));
  CConfig& c = m_Config;

  CGridRows rows(grid, m_Rows);
  // The calls run in screen order, and a row goes under the last category appended before it.
  // Moving a call to another block moves its row to another heading.
  rows.Category(_("General"));
  rows.Format(c.m_TimeFormat, _("Time format"), TimeFormats());
  rows.Format(c.m_DateFormat, _("Date format"), DateFormats());
  rows.Flags(c.m_WeekendDays, _("Weekend days"),
             Bits({_("Sunday"), _("Monday"), _("Tuesday"), _("Wednesday"), _("Thursday"), _("Friday"),
                   _("Saturday"), _("Every second Saturday")}));
  rows.Int(c.m_WeekNumberDelta, _("Week number delta"));
  rows.Text(c.m_DefaultCategories, _("Default categories"));
  rows.Bool(c.m_ReadSkinCategories, _("Show categories from the skin"));
  rows.Bool(c.m_ShowTrayIcon, _("Show tray icon"));
  rows.Bool(c.m_ShowTrayStatusIcons, _("Show tray status icons"));
  rows.Enum(c.m_TrayContent, _("Number in tray"), Positions({_("Day number"), _("Week number")}));
  rows.Bool(c.m_FullMenus, _("Always show full menus"));
  rows.Int(c.m_ListWheelScroll, _("List wheel scroll"));
  rows.EnumAt(c.m_SkinLanguage, _("Skin language"), Positions(m_SkinLanguages),
              PositionOf(m_SkinLanguages, c.m_SkinLanguage.m_Value));
  rows.Int(c.m_AutomaticBackups, _("Number of stored backups"));
  rows.Bool(c.m_ShowDeleteConfirmations, _("Show delete confirmations"));
  rows.Bool(c.m_DisableTextFormatting, _("Disable text formatting"));
  rows.Bool(c.m_ShowEmptyListText, _("Show empty list text"));
  rows.Enum(c.m_CheckForUpdates, _("Check for updates"), Positions({_("Off"), _("Normal"), _("Beta")}));
  rows.Bool(c.m_ShowUrlIcons, _("Show url icons"));
  rows.Bool(c.m_SimultaneousTransfer, _("Simultaneous transfers"));
  rows.Enum(c.m_VisualCategoryMode, _("Visual category overwrite"),
            Positions({_("Only uncategorized"), _("Icon from events"), _("Always")}));
  rows.Bool(c.m_StoreEnglishCategories, _("Store English category names"));
  // A row with a property class of its own goes straight to Add, which still notes it in m_Rows;
  // appended to the grid directly, it would be shown but not read back.
  rows.Add(c.m_CustomCategoryIconPath, new wxFolderProperty(_("Custom category icon path"), wxPG_LABEL,
                                                          c.m_CustomCategoryIconPath.m_Value));
  rows.Enum(c.m_AddYearsForCategories, _("Type of year to add for categories"),
            Positions({_("Count"), _("Ordinal")}));
  rows.Bool(c.m_UseCustomPasswordEncoding, _("Use custom password encrypting"));

  rows.Category(_("Editor"));
  rows.Bool(c.m_AllowMultipleCalendars, _("Allow multiple calendars"));
  rows.Bool(c.m_AllowMultipleCategories, _("Allow multiple categories"));
  rows.Bool(c.m_KeepEditorOpenDuringUpdate, _("Keep editor open until writing succeeds"));
  rows.Int(c.m_TimeSpanInEditor, _("Time span in the editor"));
  rows.Int(c.m_PreviousLocationCount, _("Number of previous locations"));
  rows.Int(c.m_DefaultEventDuration, _("Default event duration"));

  rows.Category(_("Windows"));
  rows.Bool(c.m_UseWindowNames, _("Use window names"));
  // One kind alone leaves nothing to choose. The choices are passed as they are because they
  // already carry the stored type numbers.
  if (transparency.GetCount() >= 2)
    rows.Enum(c.m_TransparencyType, _("Transparency type"), transparency);
  rows.Int(c.m_CopyTransparencySleepTime, _("Copy transparency sleep time"));
  rows.Int(c.m_FadeDelay, _("Fade delay (ms)"));
  if (fading)
    rows.Int(c.m_FadeDuration, _("Fade duration (ms)"));
  rows.Bool(c.m_KeepOnScreen, _("Keep on screen"));
  rows.Bool(c.m_BringFrontOnClick, _("Bring all windows on top when clicked"));
  if (allDesktops)
    rows.Bool(c.m_ShowInAllDesktops, _("Show in all desktops"));
  rows.Int(c.m_SnapDistance, _("Snap distance"));
  rows.Bool(c.m_SnapCenter, _("Snap center"));
  rows.Enum(c.m_SaveWindowPosition, _("Save window position"),
            Positions({_("Don't save"), _("Per resolution"), _("Single value")}));
  rows.Int(c.m_FontScale, _("Font scale"));
  rows.Add(c.m_FontFace, new CFontFaceProperty(_("Font face"), wxPG_LABEL, Shown(c.m_FontFace)));
  rows.Enum(c.m_ScaleQuality, _("Scaling quality"), Positions({_("Low"), _("High")}));

  rows.Category(_("Network"));
  rows.Int(c.m_ResumeDelaySecs, _("Reload delay after resume (s)"));
  rows.Int(c.m_StartupDelaySecs, _("Network access delay after startup (s)"));
  rows.Text(c.m_ProxyServer, _("Proxy server"));
  rows.Text(c.m_ProxyUser, _("Proxy user"));
  const wxString password = ShownPassword(c.m_ProxyPassword.m_Value);
  // The attribute masks the text on screen only. The row itself holds the plain password, which
  // parsing needs to compare and store it.
  grid->SetPropertyAttribute(
      rows.Add(c.m_ProxyPassword, new wxStringProperty(_("Proxy password"), wxPG_LABEL, password)),
      wxPG_STRING_PASSWORD, true);
  rows.Enum(c.m_ProxyType, _("Proxy type"), Positions({_("HTTP"), _("SOCKS4"), _("SOCKS5")}));
  rows.Bool(c.m_RetryIfProxyFails, _("Try direct connection if proxy fails"));

  rows.Category(_("Calendar"));
  rows.Enum(c.m_CombineCalendarIcons, _("Combine icons in the calendar"),
            Positions({_("Show all icons"), _("Show one icon per type"), _("Show only one icon"),
                       _("Show no icons")}));
  rows.Int(c.m_CalendarWheelScroll, _("Calendar wheel scroll"));
  rows.Bool(c.m_ShowTasksInCalendar, _("Show tasks in calendar"));
  rows.Enum(c.m_DoubleClickCalendarAction, _("Double click action"),
            Positions({_("Default"), _("Always show menu"), _("Always create new event"), _("Do nothing")}));

  rows.Category(_("Tooltip"));
  rows.Bool(c.m_ShowTooltips, _("Show tooltips"));
  rows.Enum(c.m_ShowTrayTip, _("Show tooltip in tray"),
            Positions({_("Always"), _("Only on days with events"), _("Never")}));
  rows.Int(c.m_MaxTooltipWidth, _("Max tooltip window width"));
  rows.Bool(c.m_TooltipShowDescription, _("Show description in tooltip"));
  // Start is 1, Due 2 and so on up to Recurrence with 32. The event row below counts from 1 again,
  // so Category is 16 here and 1 there, and the two settings cannot share one set of bit
  // constants.
  rows.Flags(c.m_TooltipTodoItems, _("Task fields in tooltip"),
             Bits({_("Start"), _("Due"), _("Priority"), _("Status"), _("Category"), _("Recurrence")}));
  rows.Flags(c.m_TooltipEventItems, _("Event fields in tooltip"), Bits({_("Category"), _("Recurrence")}));
  rows.Int(c.m_TrayShowDurationSecs, _("Traytip show duration (s)"));
  if (fading)
    rows.Int(c.m_TooltipFadeDuration, _("Tooltip fade duration (ms)"));
  rows.Int(c.m_TooltipShowDelay, _("Tooltip show delay (ms)"));
  rows.Text(c.m_TooltipFormat, _("Tooltip format"));

  rows.Category(_("Task List"));
  rows.Bool(c.m_ShowFullTodoSummary, _("Show full task summary"));
  rows.Bool(c.m_TodoListShowDueTime, _("Show task due time"));
  rows.Bool(c.m_TodoListShowLocation, _("Show task location"));
  rows.Bool(c.m_TodoListShowCalendar, _("Show task calendar"));
  rows.Int(c.m_TodoListShowComingTasks, _("Number of days the list shows (0 = show all)"));
  rows.Bool(c.m_TodoListShowTime, _("Show task time when arranged by start or due date"));
  rows.Format(c.m_TodoListHeaderFormat, _("Task list header format"), headerFormats);
  rows.EnumAt(c.m_DefaultTodoTemplate, _("Default task template"), Positions(todoTemplates),
              PositionOf(todoTemplates, c.m_DefaultTodoTemplate.m_Value));

  rows.Category(_("Event List"));
  rows.Bool(c.m_ShowFullEventSummary, _("Show full event summary"));
  rows.Bool(c.m_EventListShowStartTime, _("Show event start time"));
  rows.Bool(c.m_EventListShowEndTime, _("Show event end time"));
  rows.Bool(c.m_EventListShowLocation, _("Show event location"));
  rows.Bool(c.m_EventListShowCalendar, _("Show event calendar"));
  rows.Bool(c.m_EventListHideDismissed, _("Hide dismissed events"));
  rows.Bool(c.m_EventListHidePastEvents, _("Hide past events"));
  rows.Int(c.m_EventListShowFutureEvents, _("Number of future days the list shows"));
  rows.Int(c.m_EventListShowPastEvents, _("Number of past days the list shows"));
  rows.Bool(c.m_EventListAgeFromStartOfWeek, _("Age from start of the week"));
  rows.Format(c.m_EventListHeaderFormat, _("Event list header format"), headerFormats);
  rows.EnumAt(c.m_DefaultEventTemplate, _("Default event template"), Positions(eventTemplates),
              PositionOf(eventTemplates, c.m_DefaultEventTemplate.m_Value));
  rows.Enum(c.m_EventListGroupMultidayEvents, _("Group multiday events"),
            Positions({_("No grouping"), _("Start and end dates"), _("Start date and duration")}));

  rows.Category(_("Schedule"));
  rows.Bool(c.m_ScheduleShowDescriptions, _("Show schedule descriptions"));
  rows.Bool(c.m_ScheduleShowStartTime, _("Show schedule start time"));
  rows.Bool(c.m_ScheduleShowEndTime, _("Show schedule end time"));
  rows.Bool(c.m_ScheduleShowLocation, _("Show schedule location"));
  rows.Bool(c.m_ScheduleShowCalendar, _("Show schedule calendar"));
  rows.Bool(c.m_ScheduleMouseInteraction, _("Create, move and resize events with mouse"));
  rows.Int(c.m_ScheduleStartHour, _("First shown hour"));
  rows.Int(c.m_ScheduleEndHour, _("Last shown hour"));

  rows.Category(_("Alarm"));
  rows.Bool(c.m_AlarmShowStartTime, _("Show alarm start time"));
  rows.Bool(c.m_AlarmShowEndTime, _("Show alarm end time"));
  rows.Bool(c.m_AlarmShowLocation, _("Show alarm location"));
  rows.Bool(c.m_AlarmShowCalendar, _("Show alarm calendar"));
  rows.Bool(c.m_AlarmShowDueToEvent, _("Show due to the event"));
  rows.Bool(c.m_AlarmSupportMozillaAlarms, _("Support Mozilla alarms"));
  rows.Bool(c.m_KeepAlarmOnTop, _("Keep alarm always on top"));
  rows.Int(c.m_AlarmDefaultSnoozeTime, _("Default snooze time (secs)"));
  rows.Int(c.m_MaxAlarmWidth, _("Max alarm window width"));
  rows.Int(c.m_HideFromAlarmAfterDays, _("Hide from alarm after days"));
  // Shows the whole path in the cell and not just the file name.
  grid->SetPropertyAttribute(
      rows.Add(c.m_DefaultAlarmFile,
               new wxFileProperty(_("Default alarm file"), wxPG_LABEL, c.m_DefaultAlarmFile.m_Value)),
      wxPG_FILE_SHOW_FULL_PATH, true);
  rows.Int(c.m_LoopAlarmTime, _("Loop the alarm sound (secs)"));
  rows.Text(c.m_SnoozeTimesText, _("Snooze times (mins)"));
}

void CAdvancedSettings::FilterAdvancedSettings(wxPropertyGrid* grid, wxString filter)
{
  if (!grid)
    return;
  // Names and values are lowered the same way below, so "FADE" finds "Fade delay (ms)". An empty
  // filter brings hidden rows back.
  filter.MakeLower();
  // The default iteration leaves out the categories, so their headings
  // stay, and the flags' sub-rows, which follow their row.
  for (wxPropertyGridIterator it = grid->GetIterator(); !it.AtEnd(); ++it)
  {
    wxPGProperty* row = *it;
    // The displayed value text: a masked password is compared as its mask.
    const bool show = filter.empty() || row->GetName().Lower().Contains(filter) ||
                      row->GetValueAsString().Lower().Contains(filter);
    // Hiding removes nothing: the row stays in m_Rows with its value, so parsing reads it even
    // while a filter is active.
    grid->HideProperty(row, !show, wxPG_RECURSE);
  }
}

// Finds the row by the setting's address, since different settings may hold equal values. Null
// means the setting got no row in the last fill, for example the fade duration on a platform
// without fading, so callers have to check the result.
wxPGProperty* CAdvancedSettings::GetRow(const CConfigBase& setting) const
{
  for (const auto& [shown, row] : m_Rows)
  {
    if (shown == &setting)
      return row;
  }
  return nullptr;
}

// Writes the grid's values into the config in two passes: first the rows read by type, then the
// eight that need a conversion. The grid must be the one last filled, because m_Rows points to its
// properties. A null grid changes nothing.
void CAdvancedSettings::ParseAdvancedSettings(wxPropertyGrid* grid)
{
  if (!grid)
    return;
  CConfig& c = m_Config;
  // Rows with a conversion of their own.
  const std::set<const CConfigBase*> converted = {
      &c.m_TimeFormat,   &c.m_DateFormat,          &c.m_TodoListHeaderFormat, &c.m_EventListHeaderFormat,
      &c.m_SkinLanguage, &c.m_DefaultTodoTemplate, &c.m_DefaultEventTemplate, &c.m_ProxyPassword};
  // Settings whose row this platform does not offer (transparency type,
  // fading, all desktops) have none and stay as they are.
  for (const auto& [setting, row] : m_Rows)
  {
    // ReadRow would take the shown text as it stands: a format with its example, the word
    // "Default", or the password in plain.
    if (!converted.count(setting))
      ReadRow(grid, setting, row);
  }

  auto formatRow = [grid](wxPGProperty* row)
  { return TrimFormatString(grid->GetPropertyValueAsString(row)); };
  if (wxPGProperty* row = GetRow(c.m_TimeFormat))
    c.m_TimeFormat.m_Value = formatRow(row);
  if (wxPGProperty* row = GetRow(c.m_DateFormat))
    c.m_DateFormat.m_Value = formatRow(row);
  // The header formats go through Store, which for a per-pair setting replaces just the global
  // value.
  if (wxPGProperty* row = GetRow(c.m_TodoListHeaderFormat))
    Store(c.m_TodoListHeaderFormat, formatRow(row));
  if (wxPGProperty* row = GetRow(c.m_EventListHeaderFormat))
    Store(c.m_EventListHeaderFormat, formatRow(row));

  // Position 0 ("Default" or "<None>") stands for the empty text.
  auto chosenName = [this, grid](CConfigValue<wxString>& setting, const wxArrayString& names, int offset)
  {
    wxPGProperty* row = GetRow(setting);
    if (!row)
      return;
    const int position = ChosenPosition(grid, row);
    // With offset 0 the names include "Default" themselves, as the skin languages do. With offset
    // 1 they are the bare templates without "<None>", so position 3 is names[2]. A row without a
    // choice gives -1 and, like a position past the end of the names, leaves the setting alone.
    if (position == 0)
      setting.m_Value.clear();
    else if (position > 0 && position - offset < static_cast<int>(names.size()))
      setting.m_Value = names[position - offset];
  };
  chosenName(c.m_SkinLanguage, m_SkinLanguages, 0);
  chosenName(c.m_DefaultTodoTemplate, c.GetTemplateArray(true), 1);
  chosenName(c.m_DefaultEventTemplate, c.GetTemplateArray(false), 1);

  // Comes after the loop, which has already stored the encoding option, so a newly typed password
  // is kept the way the grid now says. The text is read through the grid, which gives the full
  // value, while the row's own GetValueAsString gives the mask.
  if (wxPGProperty* row = GetRow(c.m_ProxyPassword))
    ParseProxyPassword(c.m_ProxyPassword, grid->GetPropertyValueAsString(row),
                       !c.m_UseCustomPasswordEncoding.m_Value);
}
