#include "platform/CalendarStoreBackends.h"

namespace calendar_store
{
// TODO: CalendarStoreEds.cpp reaches the desktop's store, but its client
// library needs libsoup 3, and libsoup 3 aborts any process that also holds
// libsoup 2.4, which the web view of the sign-in window brings. It can only
// run in a helper process of its own; until then the folder store serves.
const Backend* SystemBackend()
{
  return nullptr;
}
}  // namespace calendar_store
