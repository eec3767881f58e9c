set(SUBSYSTEM_SOURCES
  DialogMessage.cpp
  MessagePresenter.cpp
)
