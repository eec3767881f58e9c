#include "handlers/HostServices.h"

#include <atomic>

namespace
{
// Read by sync threads while the GUI thread may install.
std::atomic<CHostServices*> g_Installed{nullptr};
}  // namespace

CHostServices* CHostServices::Install(CHostServices* services)
{
  return g_Installed.exchange(services);
}

CHostServices* CHostServices::Get()
{
  return g_Installed.load();
}
