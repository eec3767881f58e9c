set(SUBSYSTEM_SOURCES
  BackupHelper.cpp
  CalendarName.cpp
  Config.cpp
  ConfigCalendars.cpp
  ConfigGroups.cpp
  ConfigLists.cpp
  ConfigTable.cpp
  ConfigBase.cpp
  ConfigSetting.cpp
  ConfigStore.cpp
  ConfigTemplates.cpp
  ConfigValue.cpp
  DialogPlaces.cpp
  PasswordManager.cpp
  ServiceAddresses.cpp
  WindowSettings.cpp
)

# It calls the toolkit's GUI library (see ../CMakeLists.txt).
set(SUBSYSTEM_OWN_OBJECTS DialogPlaces.cpp)
