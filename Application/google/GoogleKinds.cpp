#include "google/GoogleKinds.h"

#include "google/GoogleCalendarHandler.h"
#include "google/GoogleTasksHandler.h"
#include "handlers/HandlerKinds.h"
// Making a handler instantiates its worker's start and stop.
#include "google/GoogleCalendarThread.h"
#include "google/GoogleTasksThread.h"

void RegisterGoogleKinds()
{
  CHandlerKinds::Register(L"Google Tasks", &CHandlerKinds::Make<CGoogleTasksHandler>);
  CHandlerKinds::Register(L"Google Calendar (v3)", &CHandlerKinds::Make<CGoogleCalendarHandler>);
}
