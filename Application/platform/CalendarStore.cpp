#include "platform/CalendarStoreBackends.h"

#include <cstdlib>
#include <mutex>

#include <sys/stat.h>

#include "util/Log.h"

namespace calendar_store
{
namespace
{
std::mutex& ChoiceMutex()
{
  static std::mutex mutex;
  return mutex;
}

// Guarded by ChoiceMutex(); null until the first call chooses.
const Backend* g_Chosen = nullptr;
eChoice g_Choice = eChoice::Automatic;

// Without an address GLib would look for the bus in the runtime folder and
// then try to launch one on the X display: a bus that nobody else uses has
// no store on it, so only an address or an existing user bus counts.
bool SessionBusReachable()
{
  const char* address = getenv("DBUS_SESSION_BUS_ADDRESS");
  if (address && address[0])
    return true;
  const char* runtime = getenv("XDG_RUNTIME_DIR");
  struct stat info;
  return runtime && runtime[0] == '/' && stat((std::string(runtime) + "/bus").c_str(), &info) == 0 &&
         S_ISSOCK(info.st_mode);
}
}  // namespace

const Backend& FolderBackend()
{
  static const Backend backend = {"folder",
                                  &folder::iCalGetCalendars,
                                  &folder::iCalReadEvents,
                                  &folder::iCalWriteEvent,
                                  &folder::iCalRemoveEvent,
                                  &folder::iCalStartMonitorChanges,
                                  &folder::iCalStopMonitorChanges,
                                  &folder::iCalCheckForChanges};
  return backend;
}

const Backend& ChosenBackend()
{
  std::lock_guard<std::mutex> lock(ChoiceMutex());
  if (g_Chosen)
    return *g_Chosen;
  if (g_Choice == eChoice::Folder)
    return *(g_Chosen = &FolderBackend());
  std::string why = "no session bus";
  const Backend* system = SessionBusReachable() ? SystemBackend(why) : nullptr;
  if (system)
    return *(g_Chosen = system);
  CLog::WarningArgs(L"Calendar store: The desktop's calendar store does not answer (%S); using the calendar folder \"%s\".",
                    why, platform::CalendarStoreFolder());
  return *(g_Chosen = &FolderBackend());
}

void SetChoice(eChoice choice)
{
  std::lock_guard<std::mutex> lock(ChoiceMutex());
  g_Choice = choice;
  g_Chosen = nullptr;
  ResetSystemBackend();
}
}  // namespace calendar_store

using calendar_store::ChosenBackend;

std::vector<std::string> iCalGetCalendars()
{
  return ChosenBackend().getCalendars();
}

int iCalReadEvents(const char* name, int limit, icalcomponent* calendar)
{
  return ChosenBackend().readEvents(name, limit, calendar);
}

int iCalWriteEvent(const char* name, icalcomponent* component)
{
  return ChosenBackend().writeEvent(name, component);
}

int iCalRemoveEvent(const char* name, icalcomponent* component)
{
  return ChosenBackend().removeEvent(name, component);
}

void iCalStartMonitorChanges(const char* name)
{
  ChosenBackend().startMonitorChanges(name);
}

void iCalStopMonitorChanges(const char* name)
{
  ChosenBackend().stopMonitorChanges(name);
}

int iCalCheckForChanges(const char* name, bool acknowledge)
{
  return ChosenBackend().checkForChanges(name, acknowledge);
}
