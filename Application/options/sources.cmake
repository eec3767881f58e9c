set(SUBSYSTEM_SOURCES
  DialogOptions.cpp
  DialogSkinSettings.cpp
  FolderProperty.cpp
  FontFaceProperty.cpp
  TimeZoneProperty.cpp
  TreeData.cpp)
