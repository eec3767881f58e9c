#include "tasks/TaskServiceKinds.h"

#include "handlers/HandlerKinds.h"
#include "tasks/RTMHandler.h"
#include "tasks/ToodledoHandler.h"
// Making a handler instantiates its worker's start and stop.
#include "tasks/RTMThread.h"
#include "tasks/ToodledoThread.h"

void RegisterTaskServiceKinds()
{
  CHandlerKinds::Register(L"Remember The Milk", &CHandlerKinds::Make<CRTMHandler>);
  CHandlerKinds::Register(L"Toodledo", &CHandlerKinds::Make<CToodledoHandler>);
}
