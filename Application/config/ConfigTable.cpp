/*
 * Gives each setting object its key in the settings file and its default, then enters its address
 * in one of two lists, m_SettingList or m_ValueList. The settings are first set up in the order in
 * which the lists name them, so the two halves can be compared side by side. For a CConfigSetting,
 * Init also resets the global value, drops all overrides and moves the generation count, so this
 * has to run before stored values are read; running it later discards what was loaded. A new
 * setting needs both its Init line and its place in a list.
 */
#include "config/Config.h"

// The program's vocabulary of options: key, type and default of every setting.
void CConfig::InitSettings()
{
  // The first argument is the entry's name in the settings file. Renaming it cuts the setting off
  // from stored values: a CConfigSetting then finds no entry, takes the default, and never writes
  // the old name again.
  m_WeekendDays.Init(L"WeekendDays", 65);
  m_WeekNumberDelta.Init(L"WeekNumberDelta", 0);
  m_FirstWeekday.Init(L"FirstWeekday", 1);
  // Write stores the global value even when it equals the default. Once a file has been saved with
  // 10 here, changing this default to 20 has no effect for that file; it reaches only stores
  // without the entry.
  m_SnapDistance.Init(L"SnapDistance", 10);
  // A negative default needs no special handling: ReadValue takes the whole range of int, so -1 is
  // written and read back like any other number, and an override of -1 counts as an override.
  m_CalendarWheelScroll.Init(L"CalendarWheelScroll", -1);
  m_ListWheelScroll.Init(L"ListWheelScroll", 10);
  // Truth values are read as integers, non-zero meaning true. An entry of 2 therefore reads as
  // true, while one holding a word is unreadable and leaves the global value at this default.
  m_SnapCenter.Init(L"SnapCenter", false);
  m_ShowFullEventSummary.Init(L"ShowFullEventSummary", true);
  m_ShowFullTodoSummary.Init(L"ShowFullTodoSummary", true);
  // The default does not show the setting's type, since 1 would also convert to bool without an
  // error. Look at the member's declaration before giving such a setting a value like 2.
  m_SaveWindowPosition.Init(L"SaveWindowPosition", 1);
  m_AddYears.Init(L"AddYears", true);
  m_SmartWindows.Init(L"SmartWindows", false);
  m_ClickThrough.Init(L"ClickThrough", false);
  m_LockWindows.Init(L"LockWindows", false);
  m_GrowUpwards.Init(L"GrowUpwards", false);
  m_ShowUrlIcons.Init(L"ShowUrlIcons", true);
  m_ShowEmptyListText.Init(L"ShowEmptyListText", true);
  m_CombineCalendarIcons.Init(L"CombineCalendarIcons", 0);
  m_DoubleClickCalendarAction.Init(L"DoubleClickCalendarAction", 0);
  m_ShowTasksInCalendar.Init(L"ShowTasksInCalendar", false);
  m_DisableTextFormatting.Init(L"DisableTextFormatting", false);
  m_ShowTooltips.Init(L"ShowTooltips", true);
  m_TooltipShowDescription.Init(L"TooltipShowDescription", true);
  // The prefix keeps the keys apart. The global values of all CConfigSetting objects lie together
  // in "DefaultSettings", and the overrides for one pair share one group, so two settings with the
  // same key would overwrite each other's entry.
  m_EventListShowStartTime.Init(L"EventListShowStartTime", true);
  m_EventListShowEndTime.Init(L"EventListShowEndTime", true);
  m_EventListShowLocation.Init(L"EventListShowLocation", true);
  m_EventListShowCalendar.Init(L"EventListShowCalendar", false);
  m_EventListHideDismissed.Init(L"EventListHideDismissed", false);
  m_EventListHidePastEvents.Init(L"EventListHidePastEvents", false);
  m_EventListAgeFromStartOfWeek.Init(L"EventListAgeFromStartOfWeek", true);
  m_EventListGroupMultidayEvents.Init(L"EventListGroupMultidayEvents", 2);
  m_EventListShowFutureEvents.Init(L"EventListShowFutureEvents", 6);
  m_EventListShowPastEvents.Init(L"EventListShowPastEvents", 0);
  m_TodoListShowComingTasks.Init(L"TodoListShowComingTasks", 0);
  m_TodoListShowDueTime.Init(L"TodoListShowDueTime", true);
  m_TodoListShowLocation.Init(L"TodoListShowLocation", true);
  m_TodoListShowCalendar.Init(L"TodoListShowCalendar", false);
  m_TodoListShowTime.Init(L"TodoListShowTime", false);
  m_EventListHeaderFormat.Init(L"EventListHeaderFormat", wxString());
  m_TodoListHeaderFormat.Init(L"TodoListHeaderFormat", wxString());
  m_AlarmShowStartTime.Init(L"AlarmShowStartTime", true);
  m_AlarmShowEndTime.Init(L"AlarmShowEndTime", true);
  m_AlarmShowLocation.Init(L"AlarmShowLocation", true);
  m_AlarmShowCalendar.Init(L"AlarmShowCalendar", false);
  m_AlarmShowDueToEvent.Init(L"AlarmShowDueToEvent", true);
  m_AlarmSupportMozillaAlarms.Init(L"AlarmSupportMozillaAlarms", true);
  m_TransparencyType.Init(L"TransparencyType", 2);
  m_WindowPosition.Init(L"WindowPosition", 1);
  m_TooltipFadeDuration.Init(L"TooltipFadeDuration", 250);
  m_FadeDuration.Init(L"FadeDuration", 500);
  m_FadeDelay.Init(L"FadeDelay", 0);
  m_TransparencyNormal.Init(L"TransparencyNormal", 255);
  m_TransparencyMouseOver.Init(L"TransparencyMouseOver", 255);
  // No range is attached to a number here. A stored 5000 fits int and is taken as it is, so code
  // that uses the value has to apply its own limits.
  m_WindowScale.Init(L"WindowScale", 100);
  m_UseWindowNames.Init(L"UseWindowNames", true);
  m_HideOnAeroPeek.Init(L"HideOnAeroPeek", false);
  // An override counts because it exists, not because of its value: with true as the global value
  // and false set for one window, Get returns false for that window and true for the others.
  m_WindowVisible.Init(L"WindowVisible", true);
  // Position and size are four separate settings, each with its own overrides. One may be present
  // for a window while another is missing and falls back to its global value, so a reader should
  // not take one as proof of the rest.
  m_WindowPositionX.Init(L"WindowPositionX", -1);
  m_WindowPositionY.Init(L"WindowPositionY", -1);
  m_WindowSizeX.Init(L"WindowSizeX", -1);
  m_WindowSizeY.Init(L"WindowSizeY", -1);
  m_WindowMaximized.Init(L"WindowMaximized", false);
  m_DefaultPath.Init(L"DefaultPath", wxString());
  m_TodoListSorting.Init(L"TodoListSorting", 0);
  m_TodoListSorting2.Init(L"TodoListSorting2", 0);
  m_TodoListReversePrimarySorting.Init(L"TodoListReversePrimarySorting", false);
  m_TodoListReverseSecondarySorting.Init(L"TodoListReverseSecondarySorting", false);
  m_TodoListEmptyAtTop.Init(L"TodoListEmptyAtTop", false);
  m_TodoListHideCompleted.Init(L"TodoListHideCompleted", false);
  m_TodoListHideCanceled.Init(L"TodoListHideCanceled", false);
  m_TodoListHideComing.Init(L"TodoListHideComing", false);
  m_EventListReverseSorting.Init(L"EventListReverseSorting", false);
  m_EventListShowEmptyDays.Init(L"EventListShowEmptyDays", false);
  m_ScheduleShowDescriptions.Init(L"ScheduleShowDescriptions", true);
  // Settings with similar names do not inherit from each other: this one starts as false although
  // EventListShowStartTime and AlarmShowStartTime start as true.
  m_ScheduleShowStartTime.Init(L"ScheduleShowStartTime", false);
  m_ScheduleShowEndTime.Init(L"ScheduleShowEndTime", false);
  m_ScheduleShowLocation.Init(L"ScheduleShowLocation", false);
  m_ScheduleShowCalendar.Init(L"ScheduleShowCalendar", false);
  m_ScheduleMouseInteraction.Init(L"ScheduleMouseInteraction", true);
  // Start and end are independent settings. Neither Init nor Set nor Read compares them, so a
  // stored start of 20 with an end of 8 is loaded unchanged.
  m_ScheduleStartHour.Init(L"ScheduleStartHour", 0);
  m_ScheduleEndHour.Init(L"ScheduleEndHour", 24);
  m_IncludedCalendars.Init(L"IncludedCalendars", wxString());
  m_ExcludedCalendars.Init(L"ExcludedCalendars", wxString());
  m_IncludedCategories.Init(L"IncludedCategories", wxString());
  m_ExcludedCategories.Init(L"ExcludedCategories", wxString());
  m_AddSkinRectangles.Init(L"AddSkinRectangles", false);
  m_ScrollGroupPosition.Init(L"ScrollGroupPosition", 0);
  // For a pair such as "DoNotShowDialog" and a message name, Get gives this false until the pair
  // has an override or the global value changes.
  m_DoNotShowDialogs.Init(L"DoNotShowDialogs", false);
  m_TrayIconElement.Init(L"TrayIconElement", wxString());
  m_ShowInAllDesktops.Init(L"ShowInAllDesktops", true);
  m_FontScale.Init(L"FontScale", 100);
  m_FontFace.Init(L"FontFace", wxString());
  // From here on the settings belong to m_ValueList; those above belong to m_SettingList. Put a
  // new setting in the part that matches its list, so that both keep the same order.
  m_FirstRun.Init(L"FirstRun", true);
  m_TimeSpanInEditor.Init(L"TimeSpanInEditor", 30);
  m_MaxTooltipWidth.Init(L"MaxTooltipWidth", 400);
  m_MaxAlarmWidth.Init(L"MaxAlarmWidth", 400);
  m_CopyTransparencySleepTime.Init(L"CopyTransparencySleepTime", 100);
  m_HideFromAlarmAfterDays.Init(L"HideFromAlarmAfterDays", 7);
  m_FullMenus.Init(L"FullMenus", false);
  m_AllowMultipleCalendars.Init(L"AllowMultipleCalendars", false);
  m_AllowMultipleCategories.Init(L"AllowMultipleCategories", false);
  m_DisableShortcuts.Init(L"DisableShortcuts", false);
  m_ReadSkinCategories.Init(L"ReadSkinCategories", true);
  m_ShowTrayIcon.Init(L"ShowTrayIcon", true);
  m_UseAppIndicator.Init(L"UseAppIndicator", true);
  m_ShowTrayStatusIcons.Init(L"ShowTrayStatusIcons", true);
  m_ShowTrayTip.Init(L"ShowTrayTip", 0);
  m_TrayContent.Init(L"TrayContent", 0);
  m_ShowDockIcon.Init(L"ShowDockIcon", true);
  m_EventsInTray.Init(L"EventsInTray", true);
  m_TrayShowDurationSecs.Init(L"TrayShowDurationSecs", 30);
  // This default differs from the 0 of TooltipEventItems below. Code that raised negative numbers
  // to 0 would lose the difference between the two.
  m_TooltipTodoItems.Init(L"TooltipTodoItems", -1);
  m_TooltipEventItems.Init(L"TooltipEventItems", 0);
  m_TooltipShowDelay.Init(L"TooltipShowDelay", 1000);
  m_AdvancedSkin.Init(L"AdvancedSkin", false);
  m_AlarmDefaultSnoozeTime.Init(L"AlarmDefaultSnoozeTime", 60);
  m_KeepAlarmOnTop.Init(L"KeepAlarmOnTop", true);
  m_DontShowAlarmOverFullscreenApp.Init(L"DontShowAlarmOverFullscreenApp", false);
  m_DefaultEventTemplate.Init(L"DefaultEventTemplate", wxString());
  m_DefaultTodoTemplate.Init(L"DefaultTodoTemplate", wxString());
  // A relative path, stored as plain text. Nothing here makes it absolute, so what it refers to
  // depends on the code that opens the file.
  m_DefaultAlarmFile.Init(L"DefaultAlarmFile", wxString(L"resources/alarm.wav"));
  m_LoopAlarmTime.Init(L"LoopAlarmTime", 0);
  // The whole list is one text entry with semicolons between the names, so a name containing a
  // semicolon could not be told from two names. ReadValue replaces a text as a whole and merges
  // nothing: a name added here does not appear in a list that is already stored.
  m_DefaultCategories.Init(L"DefaultCategories", wxString(L"Anniversary;Birthday;Business;Calls;Clients;Competition;Customer;Default;Exam;Favorites;Follow Up;Game;Gifts;Health;Holidays;Ideas;Important;Issues;Miscellaneous;Party;Personal;Projects;Public Holiday;School;Sport;Status;Suppliers;Travel;Trip;Urgent;TV;Vacation;Work;Medical"));
  // The key differs from the member's name: the file says "SnoozeTimes", without "Text". The
  // default is one text of ten items separated by semicolons, the last four ending in "r"; it is
  // kept unparsed here.
  m_SnoozeTimesText.Init(L"SnoozeTimes", wxString(L"1;5;10;30;60;120;0r;1r;10r;60r"));
  m_SelectedCategories.Init(L"SelectedCategories", wxString());
  m_SelectedCalendars.Init(L"SelectedCalendars", wxString());
  m_PreviousLocations.Init(L"PreviousLocations", wxString());
  m_PreviousLocationCount.Init(L"PreviousLocationCount", 10);
  m_DefaultEventDuration.Init(L"DefaultEventDuration", 0);
  m_DefaultSizeX.Init(L"DefaultSizeX", 200);
  m_DefaultSizeY.Init(L"DefaultSizeY", 200);
  m_TooltipFormat.Init(L"TooltipFormat", wxString());
  m_TimeFormat.Init(L"TimeFormat", wxString());
  m_DateFormat.Init(L"DateFormat", wxString());
  m_SkinLanguage.Init(L"SkinLanguage", wxString());
  m_ProxyServer.Init(L"ProxyServer", wxString());
  m_ProxyUser.Init(L"ProxyUser", wxString());
  m_ProxyPassword.Init(L"ProxyPassword", wxString());
  m_ProxyType.Init(L"ProxyType", 0);
  m_RetryIfProxyFails.Init(L"RetryIfProxyFails", false);
  m_KeepOnScreen.Init(L"KeepOnScreen", true);
  m_BringFrontOnClick.Init(L"BringFrontOnClick", false);
  m_AutomaticBackups.Init(L"AutomaticBackups", 10);
  m_ShowDeleteConfirmations.Init(L"ShowDeleteConfirmations", true);
  m_CheckHiddenWindows.Init(L"CheckHiddenWindows", true);
  m_CheckForUpdates.Init(L"CheckForUpdates", 0);
  m_CreatePopupWindowsOnLinux.Init(L"CreatePopupWindowsOnLinux", false);
  m_AllowWindowFadingOnLinux.Init(L"AllowWindowFadingOnLinux", false);
  m_ResumeDelaySecs.Init(L"ResumeDelaySecs", 3);
  m_StartupDelaySecs.Init(L"StartupDelaySecs", 5);
  m_BetaVersionCheck.Init(L"BetaVersionCheck", 0);
  m_GoogleTasksCheck.Init(L"GoogleTasksCheck", false);
  m_GoogleCalendarCheck.Init(L"GoogleCalendarCheck", false);
  m_SimultaneousTransfer.Init(L"SimultaneousTransfer", false);
  m_KeepEditorOpenDuringUpdate.Init(L"KeepEditorOpenDuringUpdate", false);
  m_VisualCategoryMode.Init(L"VisualCategoryMode", 0);
  m_StoreEnglishCategories.Init(L"StoreEnglishCategories", false);
  m_CustomCategoryIconPath.Init(L"CustomCategoryIconPath", wxString());
  m_UseAntialiasedFonts.Init(L"UseAntialiasedFonts", true);
  m_AddYearsForCategories.Init(L"AddYearsForCategories", 0);
  // Both names also stand in the default of DefaultCategories above. Nothing links the two texts,
  // so a name changed in one has to be changed in the other as well.
  m_AddYearsCategoryList.Init(L"AddYearsCategoryList", wxString(L"Birthday;Anniversary"));
  m_PreviousBackupPath.Init(L"PreviousBackupPath", wxString());
  // The one default here that is not a constant: m_Portable is read when this line runs, so it
  // must have its final value before InitSettings is called.
  m_UseCustomPasswordEncoding.Init(L"UseCustomPasswordEncoding", m_Portable);
  m_ManagerActiveFilter.Init(L"ManagerActiveFilter", 1014);
  m_ManagerEventSortColumn.Init(L"ManagerEventSortColumn", 1);
  m_ManagerTodoSortColumn.Init(L"ManagerTodoSortColumn", 2);
  m_ManagerShowDescriptions.Init(L"ManagerShowDescriptions", true);
  m_ScaleQuality.Init(L"ScaleQuality", 0);

  // Assigned as a whole, so a second call replaces the entries instead of doubling them. The list
  // owns nothing: its pointers lead to members of this very object and are valid only as long as
  // it lives. Nothing checks the list against the Init lines: a setting left out still has its
  // default, but a walk over the list passes it by, and one named twice is visited twice.
  m_SettingList = {
      &m_WeekendDays, &m_WeekNumberDelta, &m_FirstWeekday, &m_SnapDistance, &m_CalendarWheelScroll,
      &m_ListWheelScroll, &m_SnapCenter, &m_ShowFullEventSummary, &m_ShowFullTodoSummary,
      &m_SaveWindowPosition, &m_AddYears, &m_SmartWindows, &m_ClickThrough, &m_LockWindows,
      &m_GrowUpwards, &m_ShowUrlIcons, &m_ShowEmptyListText, &m_CombineCalendarIcons,
      &m_DoubleClickCalendarAction, &m_ShowTasksInCalendar, &m_DisableTextFormatting,
      &m_ShowTooltips, &m_TooltipShowDescription, &m_EventListShowStartTime,
      &m_EventListShowEndTime, &m_EventListShowLocation, &m_EventListShowCalendar,
      &m_EventListHideDismissed, &m_EventListHidePastEvents, &m_EventListAgeFromStartOfWeek,
      &m_EventListGroupMultidayEvents, &m_EventListShowFutureEvents, &m_EventListShowPastEvents,
      &m_TodoListShowComingTasks, &m_TodoListShowDueTime, &m_TodoListShowLocation,
      &m_TodoListShowCalendar, &m_TodoListShowTime, &m_EventListHeaderFormat,
      &m_TodoListHeaderFormat, &m_AlarmShowStartTime, &m_AlarmShowEndTime, &m_AlarmShowLocation,
      &m_AlarmShowCalendar, &m_AlarmShowDueToEvent, &m_AlarmSupportMozillaAlarms,
      &m_TransparencyType, &m_WindowPosition, &m_TooltipFadeDuration, &m_FadeDuration, &m_FadeDelay,
      &m_TransparencyNormal, &m_TransparencyMouseOver, &m_WindowScale, &m_UseWindowNames,
      &m_HideOnAeroPeek, &m_WindowVisible, &m_WindowPositionX, &m_WindowPositionY, &m_WindowSizeX,
      &m_WindowSizeY, &m_WindowMaximized, &m_DefaultPath, &m_TodoListSorting, &m_TodoListSorting2,
      &m_TodoListReversePrimarySorting, &m_TodoListReverseSecondarySorting, &m_TodoListEmptyAtTop,
      &m_TodoListHideCompleted, &m_TodoListHideCanceled, &m_TodoListHideComing,
      &m_EventListReverseSorting, &m_EventListShowEmptyDays, &m_ScheduleShowDescriptions,
      &m_ScheduleShowStartTime, &m_ScheduleShowEndTime, &m_ScheduleShowLocation,
      &m_ScheduleShowCalendar, &m_ScheduleMouseInteraction, &m_ScheduleStartHour,
      &m_ScheduleEndHour, &m_IncludedCalendars, &m_ExcludedCalendars, &m_IncludedCategories,
      &m_ExcludedCategories, &m_AddSkinRectangles, &m_ScrollGroupPosition, &m_DoNotShowDialogs,
      &m_TrayIconElement, &m_ShowInAllDesktops, &m_FontScale, &m_FontFace};
  // Holds the settings from m_FirstRun to m_ScaleQuality. No setting stands in both lists, so a
  // walk over one and then the other meets each setting once; moving a setting between them means
  // removing it from the first.
  m_ValueList = {
      &m_FirstRun, &m_TimeSpanInEditor, &m_MaxTooltipWidth, &m_MaxAlarmWidth,
      &m_CopyTransparencySleepTime, &m_HideFromAlarmAfterDays, &m_FullMenus,
      &m_AllowMultipleCalendars, &m_AllowMultipleCategories, &m_DisableShortcuts,
      &m_ReadSkinCategories, &m_ShowTrayIcon, &m_UseAppIndicator, &m_ShowTrayStatusIcons,
      &m_ShowTrayTip, &m_TrayContent, &m_ShowDockIcon, &m_EventsInTray, &m_TrayShowDurationSecs,
      &m_TooltipTodoItems, &m_TooltipEventItems, &m_TooltipShowDelay, &m_AdvancedSkin,
      &m_AlarmDefaultSnoozeTime, &m_KeepAlarmOnTop, &m_DontShowAlarmOverFullscreenApp,
      &m_DefaultEventTemplate, &m_DefaultTodoTemplate, &m_DefaultAlarmFile, &m_LoopAlarmTime,
      &m_DefaultCategories, &m_SnoozeTimesText, &m_SelectedCategories, &m_SelectedCalendars,
      &m_PreviousLocations, &m_PreviousLocationCount, &m_DefaultEventDuration, &m_DefaultSizeX,
      &m_DefaultSizeY, &m_TooltipFormat, &m_TimeFormat, &m_DateFormat, &m_SkinLanguage,
      &m_ProxyServer, &m_ProxyUser, &m_ProxyPassword, &m_ProxyType, &m_RetryIfProxyFails,
      &m_KeepOnScreen, &m_BringFrontOnClick, &m_AutomaticBackups, &m_ShowDeleteConfirmations,
      &m_CheckHiddenWindows, &m_CheckForUpdates, &m_CreatePopupWindowsOnLinux,
      &m_AllowWindowFadingOnLinux, &m_ResumeDelaySecs, &m_StartupDelaySecs, &m_BetaVersionCheck,
      &m_GoogleTasksCheck, &m_GoogleCalendarCheck, &m_SimultaneousTransfer,
      &m_KeepEditorOpenDuringUpdate, &m_VisualCategoryMode, &m_StoreEnglishCategories,
      &m_CustomCategoryIconPath, &m_UseAntialiasedFonts, &m_AddYearsForCategories,
      &m_AddYearsCategoryList, &m_PreviousBackupPath, &m_UseCustomPasswordEncoding,
      &m_ManagerActiveFilter, &m_ManagerEventSortColumn, &m_ManagerTodoSortColumn,
      &m_ManagerShowDescriptions, &m_ScaleQuality};
}
