/*
 * Moves events and tasks between the model and one named calendar of the Mac's calendar store. The
 * store is reached through function pointers; Initialize fills those still empty, and while a
 * pointer is empty the read, write or remove behind it returns false. While the handler is enabled
 * and initialized, a monitor thread runs alongside the store's own change monitoring, and the two
 * are started and stopped together. The settings rows work with list positions, which SetSettings
 * turns back into the calendar name and import limit passed to the store.
 */
#include "handlers/iCalMacHandler.h"

#include <libical/ical.h>
#include <wx/config.h>
#include <wx/intl.h>

#include "config/Config.h"
#include "handlers/HostFunctions.h"
#include "handlers/iCalMonitorThread.h"
#include "handlers/AddModes.h"
#include "platform/CalendarStore.h"
#include "util/IcalWalk.h"
#include "util/Util.h"

namespace
{
// Plumetra_AddComponent modes of a UID the store replaced: the old item
// leaves the model without a delete sent back to the store, the new one is
// filed without being written anywhere.
const int c_ModeDropReplaced =
    CAddModes::MODE_DELETE | CAddModes::MODE_OVERWRITE | CAddModes::MODE_FROM_HANDLER;
const int c_ModeFileOnly = CAddModes::MODE_OVERWRITE;

template <typename Function>
void Resolve(Function& slot, Function function)
{
  if (!slot)
    slot = function;
}
}  // namespace

CiCalMacHandler::CiCalMacHandler(wxConfigBase* config, const wxString& calendarId, const wxString& kindName)
    : CCalendarHandler(config, calendarId, kindName)
{
  ReadSettings();
}

CiCalMacHandler::~CiCalMacHandler()
{
  // The monitor thread was given a pointer to this handler, so it has to end before the members
  // go.
  StopMonitor();
}

std::unique_ptr<CCalendarHandler> CiCalMacHandler::Duplicate()
{
  // The constructor reads the copy's calendar name and limit from the configuration; only the
  // settings rows are copied from this object here.
  auto copy = std::make_unique<CiCalMacHandler>(m_Config, m_CalendarId, m_KindName);
  copy->DuplicateData(this);
  copy->m_Settings.CopyFrom(m_Settings);
  return copy;
}

void CiCalMacHandler::Initialize(void*)
{
  // Resolving and listing happen once, but the monitor check below runs on every call, so a later
  // call tries again after a failed start.
  if (!m_Initialized)
  {
    m_Initialized = true;
    // The store is part of the program on this platform, so "resolving"
    // cannot fail; functions set beforehand (tests) are kept.
    Resolve(m_iCalReadEvents, &iCalReadEvents);
    Resolve(m_iCalWriteEvent, &iCalWriteEvent);
    Resolve(m_iCalRemoveEvent, &iCalRemoveEvent);
    Resolve(m_iCalGetCalendars, &iCalGetCalendars);
    Resolve(m_iCalStartMonitorChanges, &iCalStartMonitorChanges);
    Resolve(m_iCalStopMonitorChanges, &iCalStopMonitorChanges);
    Resolve(m_iCalCheckForChanges, &iCalCheckForChanges);

    for (const std::string& name : m_iCalGetCalendars())
    {
      const wxString calendar = wxString::FromUTF8(name.c_str());
      // The comparison respects case. A saved name that ReadSettings already listed keeps its
      // place: with "Home" saved and "Work", "Home" reported, the list is Home, Work.
      if (!calendar.empty() && m_Calendars.Index(calendar, true) == wxNOT_FOUND)
        m_Calendars.Add(calendar);
    }
  }
  if (m_Enabled && !m_MonitorThread)
    StartMonitor();
}

void CiCalMacHandler::SetEnabled(bool enabled)
{
  m_Enabled = enabled;
  if (enabled)
  {
    // Before Initialize only the flag is stored, and Initialize then starts the monitor; the
    // thread needs the check function resolved there.
    if (m_Initialized && !m_MonitorThread)
      StartMonitor();
    return;
  }
  StopMonitor();
  Plumetra_SetTrayStatus(0, m_CalendarId);
}

bool CiCalMacHandler::Read()
{
  if (!m_iCalReadEvents)
    return false;
  // The store fills a scratch calendar, so a failed read adds nothing to the model. It is freed on
  // return, which is why the items are passed on as clones.
  IcalComponentPtr calendar(icalcomponent_new(ICAL_VCALENDAR_COMPONENT));
  const int error = m_iCalReadEvents(m_CalendarName.utf8_str(), m_ImportLimit, calendar.get());
  if (error != 0)
  {
    LogArgs(CLog::LOG_ERROR, L"Unable to read events from Mac iCal. Error: %i", error);
    return false;
  }
  int events = 0, tasks = 0;
  for (icalcomponent* child : ical_walk::Children(calendar.get(), ICAL_ANY_COMPONENT))
  {
    const icalcomponent_kind kind = icalcomponent_isa(child);
    if (kind != ICAL_VEVENT_COMPONENT && kind != ICAL_VTODO_COMPONENT)
      continue;
    (kind == ICAL_VEVENT_COMPONENT ? events : tasks)++;
    Plumetra_AddComponent(icalcomponent_new_clone(child), this, CAddModes::MODE_MERGE);
  }
  LogArgs(CLog::LOG_MESSAGE, L"Found %i events and %i tasks from Mac iCal", events, tasks);
  return true;
}

bool CiCalMacHandler::Write(CIcalComponentArray& components)
{
  bool ok = m_iCalWriteEvent != nullptr;
  if (m_iCalWriteEvent)
  {
    // A failed item does not stop the rest: if the second of three fails, the third is still
    // written and the result is false.
    for (size_t i = 0; i < components.GetCount(); i++)
    {
      icalcomponent* component = components[i];
      const wxString oldUid = CUtil::ConvertString(icalcomponent_get_uid(component));
      // Taken before the call because the store may change the UID inside the component itself;
      // this clone keeps the old one.
      IcalComponentPtr before(icalcomponent_new_clone(component));
      const int error = m_iCalWriteEvent(m_CalendarName.utf8_str(), component);
      if (error != 0)
      {
        LogArgs(CLog::LOG_ERROR, L"Unable to write events from Mac iCal. Error: %i", error);
        ok = false;
      }
      // Checked whatever the result: the store may have given the item its
      // new UID before failing.
      const wxString newUid = CUtil::ConvertString(icalcomponent_get_uid(component));
      if (newUid == oldUid)
        continue;
      LogArgs(CLog::LOG_DEBUG, L"The task UIDs don't match (%s <> %s) -> replace the task.", oldUid, newUid);
      // If "A1" went in and "B7" came out, the clone removes A1 from the model and the next line
      // files the item under B7. release() gives the clone away, so it is not freed here as well.
      Plumetra_AddComponent(before.release(), this, c_ModeDropReplaced);
      Plumetra_AddComponent(icalcomponent_new_clone(component), this, c_ModeFileOnly);
    }
  }
  Plumetra_EventWritten(ok, m_CalendarId);
  return ok;
}

bool CiCalMacHandler::Remove(CIcalComponentArray& components)
{
  if (!m_iCalRemoveEvent)
    return false;
  // As in Write, one failure does not end the loop; an empty array gives true.
  bool ok = true;
  for (size_t i = 0; i < components.GetCount(); i++)
  {
    const int error = m_iCalRemoveEvent(m_CalendarName.utf8_str(), components[i]);
    if (error != 0)
    {
      LogArgs(CLog::LOG_ERROR, L"Unable to remove events from Mac iCal. Error: %i", error);
      ok = false;
    }
  }
  return ok;
}

CalendarHandlerSetting** CiCalMacHandler::GetSettings(bool)
{
  // Needed for the list of calendars. It also starts the monitor when the handler is enabled and
  // none is running.
  Initialize(nullptr);

  CalendarHandlerSetting& calendar = m_Settings[0];
  calendar.m_Label = _("Calendar");
  calendar.m_Type = CalendarHandlerSetting::TYPE_CHOICE;
  const int index = m_Calendars.Index(m_CalendarName, true);
  // An unknown or empty name shows the first row, so saving the rows unchanged then selects the
  // first calendar. SetSettings looks the position up in m_Calendars again, so entries may be
  // appended in between but not reordered.
  calendar.m_IntValue = index == wxNOT_FOUND ? 0 : index;
  calendar.m_Choices = m_Calendars;
  calendar.m_ShowInWizard = true;

  CalendarHandlerSetting& limit = m_Settings[1];
  limit.m_Label = _("Import limit");
  limit.m_Type = CalendarHandlerSetting::TYPE_CHOICE;
  // The limit is itself the position in the choices below: 0 is 6 months, 1 is 1 year, 2 is 2
  // years. The number is saved and passed to the store, so the order must stay.
  limit.m_IntValue = m_ImportLimit;
  // The rows outlive the call; without this a second call would list six choices.
  limit.m_Choices.clear();
  limit.m_Choices.Add(_("6 months"));
  limit.m_Choices.Add(_("1 year"));
  limit.m_Choices.Add(_("2 years"));
  limit.m_ShowInWizard = false;
  return m_Settings.Get();
}

void CiCalMacHandler::SetSettings(CalendarHandlerSetting** settings)
{
  // The callers edit the rows GetSettings handed out and pass them back.
  if (settings)
  {
    const int index = m_Settings[0].m_IntValue;
    // A position outside the list, such as -1 for no selection, keeps the current name.
    if (index >= 0 && static_cast<size_t>(index) < m_Calendars.GetCount())
      m_CalendarName = m_Calendars[index];
    m_ImportLimit = m_Settings[1].m_IntValue;
  }
  WriteSettings();
}

wxString CiCalMacHandler::GetWizardDescription()
{
  return _("Select the iCal calendar from the list.");
}

wxString CiCalMacHandler::GetSuggestedName()
{
  return L"Mac iCal";
}

void CiCalMacHandler::ReadSettings()
{
  CHandlerSettingsGroup group(m_Config, m_KindName, m_CalendarId, true);
  if (!group.Entered())
    return;
  m_CalendarName = m_Config->Read(L"Calendar", wxString());
  m_ImportLimit = static_cast<int>(m_Config->ReadLong(L"Limit", 1));
  // Listed before the store is asked, so the saved calendar can still be chosen even when the
  // store does not report it.
  if (!m_CalendarName.empty() && m_Calendars.Index(m_CalendarName, true) == wxNOT_FOUND)
    m_Calendars.Add(m_CalendarName);
}

void CiCalMacHandler::WriteSettings()
{
  CHandlerSettingsGroup group(m_Config, m_KindName, m_CalendarId, true);
  if (!group.Entered())
    return;
  m_Config->Write(L"Calendar", m_CalendarName);
  m_Config->Write(L"Limit", m_ImportLimit);
}

void CiCalMacHandler::StartMonitor()
{
  auto thread = std::make_unique<CiCalMonitorThread>(this, m_CalendarName, m_iCalCheckForChanges);
  wxThreadError error = thread->Create();
  // Started before the thread runs, so the store is already watching at the thread's first check.
  // It is started even when Create failed, and the error branch below ends it in either case.
  if (m_iCalStartMonitorChanges)
    m_iCalStartMonitorChanges(m_CalendarName.utf8_str());
  if (error == wxTHREAD_NO_ERROR)
    error = thread->Run();
  if (error != wxTHREAD_NO_ERROR)
  {
    LogArgs(CLog::LOG_ERROR, L"Unable to start the monitor thread (%i)", static_cast<int>(error));
    thread.reset();
    if (m_iCalStopMonitorChanges)
      m_iCalStopMonitorChanges(m_CalendarName.utf8_str());
    return;
  }
  // Set only on success, so a null pointer means that no monitor runs and a later start may try
  // again.
  m_MonitorThread = std::move(thread);
  // SetSettings may change m_CalendarName while the monitor runs. If it started for "Home" and the
  // name is now "Work", StopMonitor must still name "Home".
  m_MonitoredName = m_CalendarName;
}

void CiCalMacHandler::StopMonitor()
{
  if (!m_MonitorThread)
    return;
  // The thread is asked to quit before its object is deleted, and the store's monitoring ends
  // last. A second call returns above, so the store is stopped once per start.
  m_MonitorThread->QuitThread();
  m_MonitorThread.reset();
  if (m_iCalStopMonitorChanges)
    m_iCalStopMonitorChanges(m_MonitoredName.utf8_str());
}

void CiCalMacHandler::Log(int level, const wxString& text)
{
  Plumetra_Log(level, (m_CalendarId + L": " + text).wc_str());
}
