// CWindowSettings: the settings of one skin window, read once for its
// (skin, window) pair. Items ask it for `WeekendDays()` and the like while
// they draw, instead of looking the pair up in the settings' override lists
// for every day drawn. The values are read again on first use after any
// setting changed anywhere (CConfigBase's generation count), so a value
// written by a script, a dialog or a full reload is seen at the next redraw.
// Owned by the window it describes; GUI thread only.
#pragma once

#include <cstdint>

#include <wx/string.h>

class CConfig;

// Every setting with a per-window override: type, then name (the member of
// CConfig without its "m_").
#define PLUMETRA_WINDOW_SETTINGS(X) \
  X(int, WeekendDays) \
  X(int, WeekNumberDelta) \
  X(int, FirstWeekday) \
  X(int, SnapDistance) \
  X(int, CalendarWheelScroll) \
  X(int, ListWheelScroll) \
  X(bool, SnapCenter) \
  X(bool, ShowFullEventSummary) \
  X(bool, ShowFullTodoSummary) \
  X(int, SaveWindowPosition) \
  X(bool, AddYears) \
  X(bool, SmartWindows) \
  X(bool, ClickThrough) \
  X(bool, LockWindows) \
  X(bool, GrowUpwards) \
  X(bool, ShowUrlIcons) \
  X(bool, ShowEmptyListText) \
  X(int, CombineCalendarIcons) \
  X(int, DoubleClickCalendarAction) \
  X(bool, ShowTasksInCalendar) \
  X(bool, DisableTextFormatting) \
  X(bool, ShowTooltips) \
  X(bool, TooltipShowDescription) \
  X(bool, EventListShowStartTime) \
  X(bool, EventListShowEndTime) \
  X(bool, EventListShowLocation) \
  X(bool, EventListShowCalendar) \
  X(bool, EventListHideDismissed) \
  X(bool, EventListHidePastEvents) \
  X(bool, EventListAgeFromStartOfWeek) \
  X(int, EventListGroupMultidayEvents) \
  X(int, EventListShowFutureEvents) \
  X(int, EventListShowPastEvents) \
  X(int, TodoListShowComingTasks) \
  X(bool, TodoListShowDueTime) \
  X(bool, TodoListShowLocation) \
  X(bool, TodoListShowCalendar) \
  X(bool, TodoListShowTime) \
  X(wxString, EventListHeaderFormat) \
  X(wxString, TodoListHeaderFormat) \
  X(bool, AlarmShowStartTime) \
  X(bool, AlarmShowEndTime) \
  X(bool, AlarmShowLocation) \
  X(bool, AlarmShowCalendar) \
  X(bool, AlarmShowDueToEvent) \
  X(bool, AlarmSupportMozillaAlarms) \
  X(int, TransparencyType) \
  X(int, WindowPosition) \
  X(int, TooltipFadeDuration) \
  X(int, FadeDuration) \
  X(int, FadeDelay) \
  X(int, TransparencyNormal) \
  X(int, TransparencyMouseOver) \
  X(int, WindowScale) \
  X(bool, UseWindowNames) \
  X(bool, HideOnAeroPeek) \
  X(bool, WindowVisible) \
  X(int, TodoListSorting) \
  X(int, TodoListSorting2) \
  X(bool, TodoListReversePrimarySorting) \
  X(bool, TodoListReverseSecondarySorting) \
  X(bool, TodoListEmptyAtTop) \
  X(bool, TodoListHideCompleted) \
  X(bool, TodoListHideCanceled) \
  X(bool, TodoListHideComing) \
  X(bool, EventListReverseSorting) \
  X(bool, EventListShowEmptyDays) \
  X(bool, ScheduleShowDescriptions) \
  X(bool, ScheduleShowStartTime) \
  X(bool, ScheduleShowEndTime) \
  X(bool, ScheduleShowLocation) \
  X(bool, ScheduleShowCalendar) \
  X(bool, ScheduleMouseInteraction) \
  X(int, ScheduleStartHour) \
  X(int, ScheduleEndHour) \
  X(wxString, IncludedCalendars) \
  X(wxString, ExcludedCalendars) \
  X(wxString, IncludedCategories) \
  X(wxString, ExcludedCategories) \
  X(bool, AddSkinRectangles) \
  X(bool, ShowInAllDesktops) \
  X(int, FontScale) \
  X(wxString, FontFace)

class CWindowSettings
{
public:
  // The settings must outlive this view of them; `skin` is "" for a window
  // without a skin (the global values and window-only overrides apply).
  CWindowSettings(CConfig& config, const wxString& skin, const wxString& window);

  CWindowSettings(const CWindowSettings&) = delete;
  CWindowSettings& operator=(const CWindowSettings&) = delete;

#define PLUMETRA_WINDOW_SETTING_GETTER(type, name) \
  const type& name() const                         \
  {                                                \
    Refresh();                                     \
    return m_Values.name;                          \
  }
  PLUMETRA_WINDOW_SETTINGS(PLUMETRA_WINDOW_SETTING_GETTER)
#undef PLUMETRA_WINDOW_SETTING_GETTER

  CConfig& Config() const { return m_Config; }
  const wxString& SkinName() const { return m_Skin; }
  const wxString& WindowName() const { return m_Window; }

  // Reads every value again now.
  void Reload() const;

private:
  void Refresh() const
  {
    if (m_Generation != CurrentGeneration())
      Reload();
  }
  static std::uint64_t CurrentGeneration();

  struct Values
  {
#define PLUMETRA_WINDOW_SETTING_MEMBER(type, name) type name{};
    PLUMETRA_WINDOW_SETTINGS(PLUMETRA_WINDOW_SETTING_MEMBER)
#undef PLUMETRA_WINDOW_SETTING_MEMBER
  };

  CConfig& m_Config;
  wxString m_Skin;
  wxString m_Window;
  mutable Values m_Values;
  mutable std::uint64_t m_Generation = ~std::uint64_t(0);
};
