#include "tasks/TaskServiceKinds.h"

#include "handlers/HandlerKinds.h"
#include "tasks/RTMHandler.h"
#include "tasks/ToodledoHandler.h"

void RegisterTaskServiceKinds()
{
  CHandlerKinds::Register(L"Remember The Milk", &CHandlerKinds::Make<CRTMHandler>);
  CHandlerKinds::Register(L"Toodledo", &CHandlerKinds::Make<CToodledoHandler>);
}
