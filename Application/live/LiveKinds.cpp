#include "live/LiveKinds.h"

#include "handlers/HandlerKinds.h"
#include "live/MicrosoftLiveHandler.h"

void RegisterLiveKinds()
{
  CHandlerKinds::Register(L"Outlook.com", &CHandlerKinds::Make<CMicrosoftLiveHandler>);
}
