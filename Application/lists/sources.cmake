set(SUBSYSTEM_SOURCES
  ItemList.cpp
  ItemListAlarm.cpp
  ItemListCalendar.cpp
  ItemListEvent.cpp
  ItemListGeneral.cpp
  ItemListTodo.cpp
  ItemListTooltip.cpp)
