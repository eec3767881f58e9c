#include "live/LiveKinds.h"

#include "handlers/HandlerKinds.h"
#include "live/MicrosoftLiveHandler.h"
// Making a handler instantiates its worker's start and stop.
#include "live/MicrosoftLiveThread.h"

void RegisterLiveKinds()
{
  CHandlerKinds::Register(L"Outlook.com", &CHandlerKinds::Make<CMicrosoftLiveHandler>);
}
