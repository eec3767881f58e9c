#include "network/NetworkKinds.h"

#include "handlers/HandlerKinds.h"
#include "network/CalDAVHandler.h"
#include "network/NetworkHandler.h"
// Making a handler instantiates its worker's start and stop.
#include "network/CalDAVThread.h"
#include "network/NetworkThread.h"

void RegisterNetworkKinds()
{
  CHandlerKinds::Register(L"Network Shared Calendar", &CHandlerKinds::Make<CNetworkHandler>);
  CHandlerKinds::Register(L"CalDAV Calendar", &CHandlerKinds::Make<CCalDAVHandler>);
}
