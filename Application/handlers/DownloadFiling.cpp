#include "handlers/DownloadFiling.h"

#include <cstring>

#include <libical/ical.h>

#include "handlers/HostFunctions.h"
#include "handlers/Offline.h"
#include "handlers/PluginHandler.h"
#include "handlers/AddModes.h"
#include "util/AlarmProgram.h"
#include "util/Clock.h"
#include "util/Log.h"

namespace download_filing
{
void MergeOffline(CPluginHandler& handler, COffline& offline, const CIcalComponentMap& downloaded,
                  const CIcalComponentArray& deleted, bool partial, int& lastSync, bool skipCompleted)
{
  // Stripped before the offline copy keeps them: its file is read back as
  // the calendar's items at the next start.
  for (const auto& entry : downloaded) CAlarmProgram::StripForeign(entry.second);
  offline.MergeCalendars(downloaded, deleted, partial, lastSync);
  offline.SaveChanges(skipCompleted);
  for (const IcalComponentPtr& item : offline.m_Upload)
    handler.CreateOperation(true, ASYNC_OPERATION_WRITE,
                            IcalComponentPtr(icalcomponent_new_clone(item.get())));
  // The copy dropped them because the service no longer has them: they go
  // whatever their version, and the service is not asked to delete them.
  for (const IcalComponentPtr& item : offline.m_Drop)
    Plumetra_AddComponent(icalcomponent_new_clone(item.get()), &handler,
                          CAddModes::MODE_DELETE | CAddModes::MODE_OVERWRITE |
                              CAddModes::MODE_FROM_HANDLER);
  lastSync = static_cast<int>(CClock::Now().GetTicks());
  Plumetra_WriteSetting(handler.m_KindName + L"/" + handler.m_CalendarId, L"LastSync",
                        wxString::Format(L"%i", lastSync));
  handler.LogArgs(CLog::LOG_DEBUG, L"Online and offline synced on %i", lastSync);
}

void FileItem(CPluginHandler& handler, icalcomponent* component, bool deleted)
{
  // A service's items are outside data, and may end up copied into a local
  // calendar: none of their alarms may run a program.
  CAlarmProgram::StripForeign(component);
  Plumetra_AddComponent(component, &handler,
                        deleted ? CAddModes::MODE_DELETE | CAddModes::MODE_FROM_HANDLER
                                : CAddModes::MODE_MERGE);
}

void FileServerCopy(CPluginHandler& handler, IcalComponentPtr copy, COffline* offline, bool skipCompleted)
{
  if (!copy)
    return;
  CAlarmProgram::StripForeign(copy.get());
  if (offline)
  {
    offline->WriteComponent(copy.get());
    offline->SaveChanges(skipCompleted);
  }
  Plumetra_AddComponent(copy.release(), &handler,
                        CAddModes::MODE_FROM_HANDLER | CAddModes::MODE_KEEP_HANDLERS |
                            CAddModes::MODE_OVERWRITE);
}

void FileWritten(CPluginHandler& handler, icalcomponent* sent, IcalComponentPtr returned, COffline* offline,
                 int mode)
{
  if (!sent || !returned)
    return;
  const char* oldUid = icalcomponent_get_uid(sent);
  const char* newUid = icalcomponent_get_uid(returned.get());
  if (oldUid && newUid && strcmp(oldUid, newUid) != 0)
  {
    // A new item: the local UID gave way to the service's id.
    handler.LogArgs(CLog::LOG_MESSAGE, L"Removed old component since the new uid doesn't match. (%s)",
                    wxString::FromUTF8(oldUid));
    IcalComponentPtr old(icalcomponent_new_clone(sent));
    if (offline)
      offline->RemoveComponent(old.get());
    Plumetra_AddComponent(old.release(), &handler, CAddModes::MODE_DELETE | CAddModes::MODE_FROM_HANDLER);
  }
  CAlarmProgram::StripForeign(returned.get());
  if (offline)
    offline->WriteComponent(returned.get());
  Plumetra_AddComponent(returned.release(), &handler, CAddModes::MODE_OVERWRITE | mode);
}
}  // namespace download_filing
