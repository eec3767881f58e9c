// The options dialog's advanced page: every advanced setting as one row of a
// property grid, the search that narrows the rows, and the read-back of the
// rows into the settings when the dialog is confirmed.
#include "config/Config.h"

#include <initializer_list>
#include <set>

#include <wx/intl.h>
#include <wx/propgrid/advprops.h>
#include <wx/propgrid/propgrid.h>
#include <wx/propgrid/props.h>

#include "handlers/HostFunctions.h"
#include "options/FolderProperty.h"
#include "options/FontFaceProperty.h"
#include "shell/Plumetra.h"
#include "skin/Skin.h"
#include "skin/SkinData.h"
#include "windows/WindowImplOSX.h"

namespace
{
const wchar_t* const c_ProxyCredential = L"Proxy";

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

// Appends the rows in order; each setting remembers its row.
class CGridRows
{
 public:
  explicit CGridRows(wxPropertyGrid* grid) : m_Grid(grid) {}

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
    wxPGChoices choices = Positions(formats);
    return Add(setting, new wxEditEnumProperty(label, wxPG_LABEL, choices, value));
  }

  template <typename S>
  wxPGProperty* Add(S& setting, wxPGProperty* property)
  {
    setting.m_GridProperty = m_Grid->Append(property);
    return setting.m_GridProperty;
  }

 private:
  wxPropertyGrid* m_Grid;
};

wxArrayString TimeFormats()
{
  return List({_("Default"), _("%H:%M (e.g. \"15:42\")"), _("%#H:%M (e.g. \"7:42\")"),
               _("%I:%M %p (e.g. \"01:42 pm\")"), _("%#I:%M %p (e.g. \"3:42 pm\")")});
}

wxArrayString DateFormats()
{
  return List({_("Default"), _("%d.%#m.%Y (e.g. \"21.4.2012\")"), _("%d.%m.%Y (e.g. \"21.04.2012\")"),
               _("%Y-%m-%d (e.g. \"2012-04-21\")"), _("%#m/%d/%Y (e.g. \"4/21/2012\")"),
               _("%m/%d/%Y (e.g. \"04/21/2012\")")});
}

wxArrayString HeaderFormats()
{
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
  if (supportFlags & CWindowImplOSX::SUPPORT_NATIVE_TRANSPARENCY)
    choices.Add(_("Native"), 2);
  return choices;
}

// "<None>" first, then the templates' names.
wxArrayString TemplateChoices(const wxArrayString& names)
{
  wxArrayString choices;
  choices.Add(_("<None>"));
  for (const wxString& name : names) choices.Add(name);
  return choices;
}

// The position of `value` in `list` (exact comparison), 0 when absent.
int PositionOf(const wxArrayString& list, const wxString& value)
{
  const int index = list.Index(value, true);
  return index == wxNOT_FOUND ? 0 : index;
}

// The chosen position of an enum row whose choices are positions; -1 when
// the row holds no choice.
int ChosenPosition(wxPropertyGrid* grid, wxPGProperty* row)
{
  if (row->IsValueUnspecified())
    return -1;
  return static_cast<int>(grid->GetPropertyValueAsLong(row));
}

// The rule for every row without a conversion of its own: read by the
// setting's type. False when the setting is not of type T.
template <typename T>
bool ReadAs(wxPropertyGrid* grid, CConfigBase* base, T (*read)(wxPropertyGrid*, wxPGProperty*))
{
  if (auto* setting = dynamic_cast<CConfigSetting<T>*>(base))
  {
    Store(*setting, read(grid, base->m_GridProperty));
    return true;
  }
  if (auto* setting = dynamic_cast<CConfigValue<T>*>(base))
  {
    Store(*setting, read(grid, base->m_GridProperty));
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
  return static_cast<int>(grid->GetPropertyValueAsLong(row));
}

wxString ReadText(wxPropertyGrid* grid, wxPGProperty* row)
{
  return grid->GetPropertyValueAsString(row);
}

void ReadRow(wxPropertyGrid* grid, CConfigBase* setting)
{
  // A choice row whose stored number matched no choice (a hand-edited
  // file) and that the user left alone keeps the stored number.
  if (setting->m_GridProperty->IsValueUnspecified())
    return;
  ReadAs<bool>(grid, setting, ReadBool) || ReadAs<int>(grid, setting, ReadInt) ||
      ReadAs<wxString>(grid, setting, ReadText);
}

// "Default" first, then every language of the loaded skins once.
void FillSkinLanguages(wxArrayString& list)
{
  list.Clear();
  std::set<wxString> languages;
  const SkinData* data = wxTheApp ? wxGetApp().m_SkinData.get() : nullptr;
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
  list.Insert(_("Default"), 0);
}

void ParseProxyPassword(CConfigValue<wxString>& setting, wxString typed)
{
  // An untouched row keeps the stored form: a password that could not be
  // recovered when the grid was filled (key store locked) showed as empty
  // and must not be wiped by pressing OK.
  wxString current = setting.m_Value;
  Plumetra_Decode(current, c_ProxyCredential);
  if (typed == current)
    return;
  if (typed.empty())
  {
    setting.m_Value.clear();
    return;
  }
  Plumetra_Encode(typed, c_ProxyCredential);
  // The credential store logs its failure; the old secret is better than none.
  if (!typed.empty())
    setting.m_Value = typed;
}
}  // namespace

wxString CConfig::TrimFormatString(wxString format)
{
  format.Replace(_("Default"), wxString());
  // The preset choices carry an example in parentheses after their last
  // format code.
  for (const wchar_t* code : {L"%Y (", L"%M (", L"%p (", L"%d ("})
  {
    const int at = format.Find(code);
    if (at != wxNOT_FOUND)
    {
      format.Truncate(at + 2);
      break;
    }
  }
  return format.Trim(true);
}

void CConfig::FillAdvancedSettings(wxPropertyGrid* grid)
{
  FillAdvancedSettings(grid, CWindowImplOSX::GetSupportFlags());
}

void CConfig::FillAdvancedSettings(wxPropertyGrid* grid, int supportFlags)
{
  // Rows of an earlier grid are gone with it; only the rows made now may be
  // read back.
  for (CConfigBase* setting : m_SettingList) setting->m_GridProperty = nullptr;
  for (CConfigBase* setting : m_ValueList) setting->m_GridProperty = nullptr;

  FillSkinLanguages(m_SkinLanguages);
  const wxPGChoices transparency = TransparencyChoices(supportFlags);
  const bool fading = supportFlags & CWindowImplOSX::SUPPORT_FADING;
  const bool allDesktops = supportFlags & CWindowImplOSX::SUPPORT_ALL_DESKTOPS;
  const wxArrayString headerFormats = HeaderFormats();
  const wxArrayString todoTemplates = TemplateChoices(GetTemplateArray(true));
  const wxArrayString eventTemplates = TemplateChoices(GetTemplateArray(false));

  CGridRows rows(grid);
  rows.Category(_("General"));
  rows.Format(m_TimeFormat, _("Time format"), TimeFormats());
  rows.Format(m_DateFormat, _("Date format"), DateFormats());
  rows.Flags(m_WeekendDays, _("Weekend days"),
             Bits({_("Sunday"), _("Monday"), _("Tuesday"), _("Wednesday"), _("Thursday"), _("Friday"),
                   _("Saturday"), _("Every second Saturday")}));
  rows.Int(m_WeekNumberDelta, _("Week number delta"));
  rows.Text(m_DefaultCategories, _("Default categories"));
  rows.Bool(m_ReadSkinCategories, _("Show categories from the skin"));
  rows.Bool(m_ShowTrayIcon, _("Show tray icon"));
  rows.Bool(m_ShowTrayStatusIcons, _("Show tray status icons"));
  rows.Enum(m_TrayContent, _("Number in tray"), Positions({_("Day number"), _("Week number")}));
  rows.Bool(m_FullMenus, _("Always show full menus"));
  rows.Int(m_ListWheelScroll, _("List wheel scroll"));
  rows.EnumAt(m_SkinLanguage, _("Skin language"), Positions(m_SkinLanguages),
              PositionOf(m_SkinLanguages, m_SkinLanguage.m_Value));
  rows.Int(m_AutomaticBackups, _("Number of stored backups"));
  rows.Bool(m_ShowDeleteConfirmations, _("Show delete confirmations"));
  rows.Bool(m_DisableTextFormatting, _("Disable text formatting"));
  rows.Bool(m_ShowEmptyListText, _("Show empty list text"));
  rows.Enum(m_CheckForUpdates, _("Check for updates"), Positions({_("Off"), _("Normal"), _("Beta")}));
  rows.Bool(m_ShowUrlIcons, _("Show url icons"));
  rows.Bool(m_SimultaneousTransfer, _("Simultaneous transfers"));
  rows.Enum(m_VisualCategoryMode, _("Visual category overwrite"),
            Positions({_("Only uncategorized"), _("Icon from events"), _("Always")}));
  rows.Bool(m_StoreEnglishCategories, _("Store English category names"));
  rows.Add(m_CustomCategoryIconPath, new wxFolderProperty(_("Custom category icon path"), wxPG_LABEL,
                                                          m_CustomCategoryIconPath.m_Value));
  rows.Enum(m_AddYearsForCategories, _("Type of year to add for categories"),
            Positions({_("Count"), _("Ordinal")}));
  rows.Bool(m_UseCustomPasswordEncoding, _("Use custom password encrypting"));

  rows.Category(_("Editor"));
  rows.Bool(m_AllowMultipleCalendars, _("Allow multiple calendars"));
  rows.Bool(m_AllowMultipleCategories, _("Allow multiple categories"));
  rows.Bool(m_KeepEditorOpenDuringUpdate, _("Keep editor open until writing succeeds"));
  rows.Int(m_TimeSpanInEditor, _("Time span in the editor"));
  rows.Int(m_PreviousLocationCount, _("Number of previous locations"));
  rows.Int(m_DefaultEventDuration, _("Default event duration"));

  rows.Category(_("Windows"));
  rows.Bool(m_UseWindowNames, _("Use window names"));
  if (transparency.GetCount() >= 2)
    rows.Enum(m_TransparencyType, _("Transparency type"), transparency);
  rows.Int(m_CopyTransparencySleepTime, _("Copy transparency sleep time"));
  rows.Int(m_FadeDelay, _("Fade delay (ms)"));
  if (fading)
    rows.Int(m_FadeDuration, _("Fade duration (ms)"));
  rows.Bool(m_KeepOnScreen, _("Keep on screen"));
  rows.Bool(m_BringFrontOnClick, _("Bring all windows on top when clicked"));
  if (allDesktops)
    rows.Bool(m_ShowInAllDesktops, _("Show in all desktops"));
  rows.Int(m_SnapDistance, _("Snap distance"));
  rows.Bool(m_SnapCenter, _("Snap center"));
  rows.Enum(m_SaveWindowPosition, _("Save window position"),
            Positions({_("Don't save"), _("Per resolution"), _("Single value")}));
  rows.Int(m_FontScale, _("Font scale"));
  rows.Add(m_FontFace, new CFontFaceProperty(_("Font face"), wxPG_LABEL, Shown(m_FontFace)));
  rows.Enum(m_ScaleQuality, _("Scaling quality"), Positions({_("Low"), _("High")}));

  rows.Category(_("Network"));
  rows.Int(m_ResumeDelaySecs, _("Reload delay after resume (s)"));
  rows.Int(m_StartupDelaySecs, _("Network access delay after startup (s)"));
  rows.Text(m_ProxyServer, _("Proxy server"));
  rows.Text(m_ProxyUser, _("Proxy user"));
  wxString password = m_ProxyPassword.m_Value;
  Plumetra_Decode(password, c_ProxyCredential);
  grid->SetPropertyAttribute(
      rows.Add(m_ProxyPassword, new wxStringProperty(_("Proxy password"), wxPG_LABEL, password)),
      wxPG_STRING_PASSWORD, true);
  rows.Enum(m_ProxyType, _("Proxy type"), Positions({_("HTTP"), _("SOCKS4"), _("SOCKS5")}));
  rows.Bool(m_RetryIfProxyFails, _("Try direct connection if proxy fails"));

  rows.Category(_("Calendar"));
  rows.Enum(m_CombineCalendarIcons, _("Combine icons in the calendar"),
            Positions({_("Show all icons"), _("Show one icon per type"), _("Show only one icon"),
                       _("Show no icons")}));
  rows.Int(m_CalendarWheelScroll, _("Calendar wheel scroll"));
  rows.Bool(m_ShowTasksInCalendar, _("Show tasks in calendar"));
  rows.Enum(m_DoubleClickCalendarAction, _("Double click action"),
            Positions({_("Default"), _("Always show menu"), _("Always create new event"), _("Do nothing")}));

  rows.Category(_("Tooltip"));
  rows.Bool(m_ShowTooltips, _("Show tooltips"));
  rows.Enum(m_ShowTrayTip, _("Show tooltip in tray"),
            Positions({_("Always"), _("Only on days with events"), _("Never")}));
  rows.Int(m_MaxTooltipWidth, _("Max tooltip window width"));
  rows.Bool(m_TooltipShowDescription, _("Show description in tooltip"));
  rows.Flags(m_TooltipTodoItems, _("Task fields in tooltip"),
             Bits({_("Start"), _("Due"), _("Priority"), _("Status"), _("Category"), _("Recurrence")}));
  rows.Flags(m_TooltipEventItems, _("Event fields in tooltip"), Bits({_("Category"), _("Recurrence")}));
  rows.Int(m_TrayShowDurationSecs, _("Traytip show duration (s)"));
  if (fading)
    rows.Int(m_TooltipFadeDuration, _("Tooltip fade duration (ms)"));
  rows.Int(m_TooltipShowDelay, _("Tooltip show delay (ms)"));
  rows.Text(m_TooltipFormat, _("Tooltip format"));

  rows.Category(_("Task List"));
  rows.Bool(m_ShowFullTodoSummary, _("Show full task summary"));
  rows.Bool(m_TodoListShowDueTime, _("Show task due time"));
  rows.Bool(m_TodoListShowLocation, _("Show task location"));
  rows.Bool(m_TodoListShowCalendar, _("Show task calendar"));
  rows.Int(m_TodoListShowComingTasks, _("Number of days the list shows (0 = show all)"));
  rows.Bool(m_TodoListShowTime, _("Show task time when arranged by start or due date"));
  rows.Format(m_TodoListHeaderFormat, _("Task list header format"), headerFormats);
  rows.EnumAt(m_DefaultTodoTemplate, _("Default task template"), Positions(todoTemplates),
              PositionOf(todoTemplates, m_DefaultTodoTemplate.m_Value));

  rows.Category(_("Event List"));
  rows.Bool(m_ShowFullEventSummary, _("Show full event summary"));
  rows.Bool(m_EventListShowStartTime, _("Show event start time"));
  rows.Bool(m_EventListShowEndTime, _("Show event end time"));
  rows.Bool(m_EventListShowLocation, _("Show event location"));
  rows.Bool(m_EventListShowCalendar, _("Show event calendar"));
  rows.Bool(m_EventListHideDismissed, _("Hide dismissed events"));
  rows.Bool(m_EventListHidePastEvents, _("Hide past events"));
  rows.Int(m_EventListShowFutureEvents, _("Number of future days the list shows"));
  rows.Int(m_EventListShowPastEvents, _("Number of past days the list shows"));
  rows.Bool(m_EventListAgeFromStartOfWeek, _("Age from start of the week"));
  rows.Format(m_EventListHeaderFormat, _("Event list header format"), headerFormats);
  rows.EnumAt(m_DefaultEventTemplate, _("Default event template"), Positions(eventTemplates),
              PositionOf(eventTemplates, m_DefaultEventTemplate.m_Value));
  rows.Enum(m_EventListGroupMultidayEvents, _("Group multiday events"),
            Positions({_("No grouping"), _("Start and end dates"), _("Start date and duration")}));

  rows.Category(_("Schedule"));
  rows.Bool(m_ScheduleShowDescriptions, _("Show schedule descriptions"));
  rows.Bool(m_ScheduleShowStartTime, _("Show schedule start time"));
  rows.Bool(m_ScheduleShowEndTime, _("Show schedule end time"));
  rows.Bool(m_ScheduleShowLocation, _("Show schedule location"));
  rows.Bool(m_ScheduleShowCalendar, _("Show schedule calendar"));
  rows.Bool(m_ScheduleMouseInteraction, _("Create, move and resize events with mouse"));
  rows.Int(m_ScheduleStartHour, _("First shown hour"));
  rows.Int(m_ScheduleEndHour, _("Last shown hour"));

  rows.Category(_("Alarm"));
  rows.Bool(m_AlarmShowStartTime, _("Show alarm start time"));
  rows.Bool(m_AlarmShowEndTime, _("Show alarm end time"));
  rows.Bool(m_AlarmShowLocation, _("Show alarm location"));
  rows.Bool(m_AlarmShowCalendar, _("Show alarm calendar"));
  rows.Bool(m_AlarmShowDueToEvent, _("Show due to the event"));
  rows.Bool(m_AlarmSupportMozillaAlarms, _("Support Mozilla alarms"));
  rows.Bool(m_KeepAlarmOnTop, _("Keep alarm always on top"));
  rows.Int(m_AlarmDefaultSnoozeTime, _("Default snooze time (secs)"));
  rows.Int(m_MaxAlarmWidth, _("Max alarm window width"));
  rows.Int(m_HideFromAlarmAfterDays, _("Hide from alarm after days"));
  grid->SetPropertyAttribute(
      rows.Add(m_DefaultAlarmFile,
               new wxFileProperty(_("Default alarm file"), wxPG_LABEL, m_DefaultAlarmFile.m_Value)),
      wxPG_FILE_SHOW_FULL_PATH, true);
  rows.Int(m_LoopAlarmTime, _("Loop the alarm sound (secs)"));
  rows.Text(m_SnoozeTimesText, _("Snooze times (mins)"));
}

void CConfig::FilterAdvancedSettings(wxPropertyGrid* grid, wxString filter)
{
  if (!grid)
    return;
  filter.MakeLower();
  // The default iteration leaves out the categories, so their headings
  // stay, and the flags' sub-rows, which follow their row.
  for (wxPropertyGridIterator it = grid->GetIterator(); !it.AtEnd(); ++it)
  {
    wxPGProperty* row = *it;
    // The displayed value text: a masked password is compared as its mask.
    const bool show = filter.empty() || row->GetName().Lower().Contains(filter) ||
                      row->GetValueAsString().Lower().Contains(filter);
    grid->HideProperty(row, !show, wxPG_RECURSE);
  }
}

void CConfig::ParseAdvancedSettings(wxPropertyGrid* grid)
{
  if (!grid)
    return;
  // Rows with a conversion of their own.
  const std::set<const CConfigBase*> converted = {
      &m_TimeFormat,   &m_DateFormat,          &m_TodoListHeaderFormat, &m_EventListHeaderFormat,
      &m_SkinLanguage, &m_DefaultTodoTemplate, &m_DefaultEventTemplate, &m_ProxyPassword};
  // A null row was not made for this platform (transparency type, fading,
  // all desktops).
  for (const std::vector<CConfigBase*>* list : {&m_SettingList, &m_ValueList})
  {
    for (CConfigBase* setting : *list)
    {
      if (setting->m_GridProperty && !converted.count(setting))
        ReadRow(grid, setting);
    }
  }

  auto formatRow = [grid](CConfigBase& setting)
  { return TrimFormatString(grid->GetPropertyValueAsString(setting.m_GridProperty)); };
  if (m_TimeFormat.m_GridProperty)
    m_TimeFormat.m_Value = formatRow(m_TimeFormat);
  if (m_DateFormat.m_GridProperty)
    m_DateFormat.m_Value = formatRow(m_DateFormat);
  if (m_TodoListHeaderFormat.m_GridProperty)
    Store(m_TodoListHeaderFormat, formatRow(m_TodoListHeaderFormat));
  if (m_EventListHeaderFormat.m_GridProperty)
    Store(m_EventListHeaderFormat, formatRow(m_EventListHeaderFormat));

  // Position 0 ("Default" or "<None>") stands for the empty text.
  auto chosenName = [grid](CConfigValue<wxString>& setting, const wxArrayString& names, int offset)
  {
    if (!setting.m_GridProperty)
      return;
    const int position = ChosenPosition(grid, setting.m_GridProperty);
    if (position == 0)
      setting.m_Value.clear();
    else if (position > 0 && position - offset < static_cast<int>(names.size()))
      setting.m_Value = names[position - offset];
  };
  chosenName(m_SkinLanguage, m_SkinLanguages, 0);
  chosenName(m_DefaultTodoTemplate, GetTemplateArray(true), 1);
  chosenName(m_DefaultEventTemplate, GetTemplateArray(false), 1);

  if (m_ProxyPassword.m_GridProperty)
    ParseProxyPassword(m_ProxyPassword, grid->GetPropertyValueAsString(m_ProxyPassword.m_GridProperty));
}
