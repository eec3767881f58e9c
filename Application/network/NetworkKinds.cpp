#include "network/NetworkKinds.h"

#include "handlers/HandlerKinds.h"
#include "network/CalDAVHandler.h"
#include "network/NetworkHandler.h"

void RegisterNetworkKinds()
{
  CHandlerKinds::Register(L"Network Shared Calendar", &CHandlerKinds::Make<CNetworkHandler>);
  CHandlerKinds::Register(L"CalDAV Calendar", &CHandlerKinds::Make<CCalDAVHandler>);
}
