set(SUBSYSTEM_SOURCES
  AdvancedSettings.cpp
  DialogOptions.cpp
  DialogSkinSettings.cpp
  FolderProperty.cpp
  FontFaceProperty.cpp
  TimeZoneProperty.cpp
  TreeData.cpp)
