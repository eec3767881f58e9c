set(SUBSYSTEM_SOURCES
  AlarmProgram.cpp
  AlarmProgramRecords.cpp
  Base64.cpp
  AtomicFile.cpp
  AppPaths.cpp
  IcalHandles.cpp
  JsonReply.cpp
  LocalIni.cpp
  XmlLoad.cpp
  LuaCall.cpp
  Log.cpp
  LogStream.cpp
  MessagePresenter.cpp
  Cipher.cpp
  SecretFilter.cpp
  Clock.cpp
  ImageTools.cpp
  ImageQuality.cpp
  UtilDrawing.cpp
  MathOperation.cpp
  MathParser.cpp
  Md5.cpp
  SettingsGroup.cpp
  SeriesExceptions.cpp
  SlotPool.cpp
  UtilAction.cpp
  UtilDate.cpp
  UtilDateWords.cpp
  UtilIcal.cpp
  UtilScreen.cpp
  UtilText.cpp
  TextShortening.cpp
  PictureHeader.cpp
)

# They call the toolkit's GUI library (see ../CMakeLists.txt).
set(SUBSYSTEM_OWN_OBJECTS ImageTools.cpp UtilDrawing.cpp UtilScreen.cpp)
