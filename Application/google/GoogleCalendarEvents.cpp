/*
 * Carries one Google calendar's events between the service, the offline copy and the model. A read
 * gathers its pages into a map keyed by UID, lets CreateExceptions tie moved and cancelled
 * instances to their series, then merges with the offline copy and files the result. Writes and
 * removals build an address from the reference stored in the event, send the request and report
 * the final outcome in a notice. An update the server refuses with 412 ends in TakeConflict, which
 * saves the local text before the server's copy replaces it. These paths need m_Calendar.m_Id,
 * which must have been resolved beforehand.
 */
#include "google/GoogleCalendarThread.h"

#include <cstring>

#include <curl/curl.h>
#include <libical/ical.h>
#include <wx/filename.h>
#include <wx/intl.h>

#include "config/ServiceAddresses.h"
#include "google/GoogleCalendarConvert.h"
#include "google/GoogleReply.h"
#include "handlers/ConflictFile.h"
#include "handlers/DownloadFiling.h"
#include "handlers/HostFunctions.h"
#include "handlers/Offline.h"
#include "model/CalendarManager.h"
#include "network/CurlTransfer.h"
#include "util/AtomicFile.h"
#include "util/Clock.h"
#include "util/IcalOutput.h"
#include "util/Util.h"

using namespace google_reply;

// Ten further pages of up to 10,000 events: a calendar that never ends its
// pages cannot hold the worker forever.
int CGoogleCalendarThread::c_PageAllowance = 10;

namespace
{
// A previous read time asks only for what changed since.
bool IsIncremental(const icaltimetype& lastRead)
{
  // A null or invalid time means a full download. DownloadCalendar and UpdateOffline both ask
  // here, so the query sent and the way its result is merged agree.
  return !icaltime_is_null_time(lastRead) && icaltime_is_valid_time(lastRead);
}
}  // namespace

// ---- Event download ----

unsigned int CGoogleCalendarThread::ReadItems(COffline* offline, const icaltimetype& lastRead)
{
  // Without a resolved calendar there is nothing to read, and this counts as done, unlike in
  // WriteItems and RemoveItems, where it is a failure.
  if (m_Calendar.m_Id.empty())
    return SYNC_DONE;
  // The map is local to this call: when a page or the sign-in fails, the pages already gathered
  // are dropped with it and the offline copy stays as it was.
  DownloadMap map;
  const unsigned int result =
      WithSignIn([&](bool allowReauth) { return DownloadCalendar(lastRead, map, allowReauth); });
  if (result != SYNC_DONE)
    return result;
  return UpdateOffline(offline, lastRead, map);
}

// Builds one base query and repeats it for each further page with that page's token added. The
// import limit applies to full reads only; an incremental read asks for changes since lastRead and
// also for deleted events, which CreateExceptions later takes out of the map.
unsigned int CGoogleCalendarThread::DownloadCalendar(const icaltimetype& lastRead, DownloadMap& map,
                                                     bool allowReauth)
{
  if (m_Calendar.m_Id.empty())
  {
    m_Handler->Log(CLog::LOG_DEBUG, L"Unable to download the calendar because getting the url has failed.");
    return SYNC_FAILED;
  }
  wxString path = L"/calendar/v3/calendars/" + m_Calendar.m_Id + L"/events?maxResults=10000&timeZone=UTC";
  if (IsIncremental(lastRead))
    path += L"&updatedMin=" + CGoogleCalendarConvert::FormatTime(lastRead, nullptr) + L"&showDeleted=true";
  else if (m_Settings->m_ImportLimit >= 1 && m_Settings->m_ImportLimit <= 5)
  {
    // Indexed by the import limit, in the order of the choices offered by FillOwnRows. Index 0,
    // "Everything", is kept out by the range check above, so no timeMin is sent for it. A limit of
    // 3 steps back 6 months: on 15 September the query starts at 15 March, midnight UTC. A limit
    // of 1 steps back 0 months and starts today.
    static const int c_MonthsBack[] = {0, 0, 1, 6, 12, 24};
    wxDateTime from = CClock::Today();
    from.Add(wxDateSpan::Months(-c_MonthsBack[m_Settings->m_ImportLimit]));
    path += from.Format(L"&timeMin=%Y-%m-%dT00:00:00.000Z");
  }

  wxString token;
  unsigned int result = DownloadItems(path, map, allowReauth, token);
  int allowance = c_PageAllowance;
  while (result == SYNC_DONE && !token.empty() && allowance >= 1)
  {
    // The path argument is built from the token before the call, so DownloadItems can clear the
    // same variable and put the next page's token in it. An empty token ends the loop.
    result = DownloadItems(path + L"&pageToken=" + wxString::FromUTF8(FormValue(token).c_str()), map,
                           allowReauth, token);
    --allowance;
  }
  if (allowance == 0)
    m_Handler->Log(
        2, L"Loop count exceeded. The downloading might be looping forever or there are a lot of events.");
  return result;
}

unsigned int CGoogleCalendarThread::DownloadItems(const wxString& path, DownloadMap& map, bool allowReauth,
                                                  wxString& token)
{
  token.clear();
  Reply reply;
  const unsigned int result = ApiGet(path, allowReauth, c_CalendarsFailure, true, reply);
  if (result != SYNC_DONE)
    return result;
  *m_ServerTime = GetServerTime(reply.headers);
  // A bit test, so the dump is written whenever the bit of value 16 is set, whatever the other
  // bits are. Each page replaces the file, which therefore ends up holding the last page only.
  if (Plumetra_GetLogLevel() & 16)
  {
    const wxString dump = m_Settings->m_OfflineFolder.GetPathWithSep() + L"GoogleCalendarDump.json";
    if (!wxFileName::DirExists(m_Settings->m_OfflineFolder.GetPath()))
      wxFileName::Mkdir(m_Settings->m_OfflineFolder.GetPath(), 0700, wxPATH_MKDIR_FULL);
    if (CAtomicFile::Replace(
            dump, std::string(static_cast<const char*>(reply.body.GetData()), reply.body.GetDataLen()),
            CAtomicFile::c_PrivateMode))
      m_Handler->LogArgs(CLog::LOG_MESSAGE, L"File: %s", dump);
  }
  // Reply-wide defaults, handed to the conversion of each event below, but only when the reply
  // supplied them as an array.
  Json defaults;
  bool readable = false;
  const Json items = ExtractJsonResults(m_Handler, reply.body, &token, &defaults, &readable);
  if (!readable)
  {
    // A page that cannot be read says nothing about the calendar: judged as
    // empty it would drop every offline-only item.
    token.clear();
    m_Handler->Log(CLog::LOG_ERROR, L"The events reply could not be read; the calendar is left as it was.");
    return SYNC_BAD_REPLY;
  }
  int count = 0;
  if (items.is_array())
  {
    for (const Json& item : items)
    {
      IcalComponentPtr component =
          CGoogleCalendarConvert::ToIcalEventComponent(item, m_Handler, m_Calendar.m_Id, m_Settings.get(),
                                                       m_Calendar, defaults.is_array() ? &defaults : nullptr);
      // An event the converter gives nothing for is skipped without failing the page.
      if (!component)
        continue;
      ++count;
      const wxString uid = CUtil::ConvertString(icalcomponent_get_uid(component.get()));
      // The UID is the key for the merge and for finding a series master, so a component without
      // one cannot be filed. A UID met again, on this page or a later one, replaces the earlier
      // component.
      if (!uid.empty())
        map[uid] = std::move(component);
    }
  }
  m_Handler->LogArgs(CLog::LOG_MESSAGE, L"Read %i events from calendar: %s", count, m_Calendar.m_Name);
  return SYNC_DONE;
}

// Needs the complete map, because an instance and its master may come on different pages and in
// either order. An instance names its master by UID in X-PLUMETRA-GOOGLE-ORIGINAL. If that master
// is not in the map, the instance stays as it is and a warning is logged.
std::vector<IcalComponentPtr> CGoogleCalendarThread::CreateExceptions(DownloadMap& map)
{
  std::vector<IcalComponentPtr> removed;
  std::vector<wxString> cancelled;
  for (auto& entry : map)
  {
    icalcomponent* component = entry.second.get();
    icalcomponent* master = nullptr;
    const wxString original = CUtil::GetXProperty(component, "X-PLUMETRA-GOOGLE-ORIGINAL");
    if (!original.empty())
    {
      const auto found = map.find(original);
      if (found == map.end() || !found->second)
        m_Handler->LogArgs(CLog::LOG_WARNING,
                           L"Unable to create an exception. The original event doesn't exist. %s", original);
      else
      {
        const wxString exdate = CUtil::GetXProperty(component, "X-PLUMETRA-GOOGLE-EXDATE");
        if (!exdate.empty())
        {
          // Set only when the instance carries an EXDATE value; the read-only marking below
          // depends on it.
          master = found->second.get();
          const icaltimetype when =
              CGoogleCalendarConvert::ParseTime(exdate, m_Handler, wxString(), wxString());
          // The EXDATE takes the original occurrence out of the series, so a moved instance does
          // not show twice. A time that cannot be parsed adds none.
          if (!icaltime_is_null_time(when))
            icalcomponent_add_property(master, icalproperty_new_exdate(when));
          if (icalproperty* modified = icalcomponent_get_first_property(master, ICAL_LASTMODIFIED_PROPERTY))
          {
            icaltimetype later = icalproperty_get_lastmodified(modified);
            // Moves the master on by one second for each such instance: with three of them,
            // 10:00:00 becomes 10:00:03. A master without LAST-MODIFIED is left without one.
            icaltime_adjust(&later, 0, 0, 0, 1);
            icalproperty_set_lastmodified(modified, later);
          }
        }
      }
    }
    // A cancelled instance has already put its EXDATE on the master and is only noted here. It
    // takes this branch instead of the next, so it does not make the series read-only.
    if (CUtil::GetXProperty(component, "X-PLUMETRA-GOOGLE-STATUS").IsSameAs(L"cancelled", false))
      cancelled.push_back(entry.first);
    else if (master)
    {
      // A series with moved instances cannot be edited as one here.
      if (!CPluginHandler::IsComponentReadOnly(master))
        CUtil::AddXProperty(master, "X-PLUMETRA-READONLY", L"1");
      if (!CPluginHandler::IsComponentReadOnly(component))
        CUtil::AddXProperty(component, "X-PLUMETRA-READONLY", L"1");
    }
  }
  // Removal waits until the walk is over: erasing the current entry would invalidate the loop's
  // iterator, and a cancelled master must stay findable for its instances until then.
  for (const wxString& uid : cancelled)
  {
    removed.push_back(std::move(map[uid]));
    map.erase(uid);
  }
  return removed;
}

// CreateExceptions must come first, so that the merge and the model both see the EXDATEs and no
// cancelled events.
unsigned int CGoogleCalendarThread::UpdateOffline(COffline* offline, const icaltimetype& lastRead,
                                                  DownloadMap& map)
{
  std::vector<IcalComponentPtr> removed = CreateExceptions(map);
  if (offline)
  {
    // The views hold plain pointers, while map and removed keep the ownership. The merge therefore
    // has to finish before File is given the components.
    CIcalComponentMap view;
    for (auto& entry : map) view[entry.first] = entry.second.get();
    CIcalComponentArray removedView;
    for (auto& item : removed) removedView.Add(item.get());
    // The merge is told whether the read was incremental, because a download of changes says
    // nothing about the events it lacks.
    download_filing::MergeOffline(*m_Handler, *offline, view, removedView, IsIncremental(lastRead),
                                  m_Settings->m_LastSync, false);
  }
  download_filing::File(*m_Handler, map, removed);
  return SYNC_DONE;
}

void CGoogleCalendarThread::AddComponent(icalcomponent* uploaded, icalcomponent* returned, COffline* offline)
{
  if (!uploaded || !returned)
    return;
  // FileWritten takes ownership of what it is given, while `returned` still belongs to the caller,
  // hence the clone.
  download_filing::FileWritten(*m_Handler, uploaded, IcalComponentPtr(icalcomponent_new_clone(returned)), offline,
                               CCalendarManager::MODE_KEEP_HANDLERS);
}

// ---- Event upload and delete ----

unsigned int CGoogleCalendarThread::WriteItems(icalcomponent* component, COffline* offline)
{
  // Failure is the starting value and no branch returns early, so a null component, another
  // component kind or a missing calendar still reaches the notice below.
  unsigned int result = SYNC_FAILED;
  if (!component || icalcomponent_isa(component) != ICAL_VEVENT_COMPONENT)
    result = SYNC_FAILED;
  else if (m_Calendar.m_Id.empty())
  {
    if (!m_Settings->m_SuppressErrors)
      ShowError(_("The event cannot be uploaded because the target calendar hasn't been defined."));
  }
  else
  {
    result = WithSignIn([&](bool allowReauth) { return UploadEvent(component, offline, allowReauth); });
  }
  // One notice per write, with its final outcome: editors wait for it.
  Plumetra_EventWritten(result == SYNC_DONE, m_Handler->m_CalendarId);
  return result;
}

unsigned int CGoogleCalendarThread::RemoveItems(icalcomponent* component)
{
  unsigned int result = SYNC_FAILED;
  if (!m_Calendar.m_Id.empty() && component && icalcomponent_isa(component) == ICAL_VEVENT_COMPONENT)
  {
    // The notice stands outside WithSignIn, so however often the deletion is attempted in there,
    // one notice follows.
    result = WithSignIn([&](bool allowReauth) { return DeleteEvent(component, allowReauth); });
  }
  Plumetra_EventWritten(result == SYNC_DONE, m_Handler->m_CalendarId);
  return result;
}

// Chooses between creating and updating. An event with a usable Google path is updated there under
// its stored etag; any other is posted to the calendar's events collection with no etag.
unsigned int CGoogleCalendarThread::UploadEvent(icalcomponent* component, COffline* offline,
                                                bool firstAttempt)
{
  wxString address = CGoogleCalendarConvert::GetGooglePath(component, m_Calendar.m_Id, m_Handler);
  bool newEvent = false;
  if (address.empty())
  {
    // Never uploaded, or its reference names another calendar: made anew here.
    address = CServiceAddresses::Get(CServiceAddresses::GOOGLE_API) + L"/calendar/v3/calendars/" +
              m_Calendar.m_Id + L"/events";
    newEvent = true;
  }
  // Starts the query with "?", so the address built above must not contain one yet.
  address += L"?key=" + wxString(CServiceAddresses::c_GoogleApiKey);
  const std::string body =
      CGoogleCalendarConvert::ToGoogleEventComponent(component, m_Handler, newEvent, *m_Settings);
  return UploadItem(address, body, component, offline, newEvent,
                    newEvent ? wxString() : CGoogleCalendarConvert::GetEtag(component), firstAttempt);
}

// Needs the Google path stored in the event; one that was never uploaded to this calendar fails
// here without a request. The call sets no ifMatch, so a deletion, unlike an update, names no
// version.
unsigned int CGoogleCalendarThread::DeleteEvent(icalcomponent* component, bool firstAttempt)
{
  const wxString address = CGoogleCalendarConvert::GetGooglePath(component, m_Calendar.m_Id, m_Handler);
  if (address.empty())
  {
    m_Handler->Log(CLog::LOG_ERROR, L"Unable to delete the event since the Google path is missing from it.");
    return SYNC_FAILED;
  }
  Reply reply;
  return Request({METHOD_DELETE, address + L"?key=" + wxString(CServiceAddresses::c_GoogleApiKey)}, reply,
                 firstAttempt, WriteFailure(component, _("Unable to delete the event: ")));
}

// Sends the event and files the server's answer in place of what the user saved, so the local
// event takes on whatever the service returned for it.
unsigned int CGoogleCalendarThread::UploadItem(const wxString& address, const std::string& body,
                                               icalcomponent* component, COffline* offline, bool newEvent,
                                               const wxString& etag, bool firstAttempt)
{
  Reply reply;
  // POST creates a new resource under the collection, PUT replaces the one at the address;
  // newEvent must match the address UploadEvent chose.
  Call call(newEvent ? METHOD_POST : METHOD_PUT, address, body);
  call.ifMatch = etag;
  const unsigned int result =
      Request(call, reply, firstAttempt, WriteFailure(component, _("Unable to upload the event: ")), true, 412);
  if (result == SYNC_DONE)
  {
    bool readable = false;
    const Json items = ExtractJsonResults(m_Handler, reply.body, nullptr, nullptr, &readable);
    if (!readable)
    {
      // Taken as done, a new event would be posted again by the next write.
      m_Handler->Log(CLog::LOG_ERROR, L"The reply to the upload could not be read.");
      return SYNC_BAD_REPLY;
    }
    for (const Json& item : items)
    {
      IcalComponentPtr returned = CGoogleCalendarConvert::ToIcalEventComponent(
          item, m_Handler, m_Calendar.m_Id, m_Settings.get(), m_Calendar, nullptr);
      AddComponent(component, returned.get(), offline);
    }
    return SYNC_DONE;
  }
  // The status means something only if the transfer itself succeeded. The failure code is still
  // returned after the conflict is dealt with, so the write is reported as not done: the user's
  // version did not reach the server.
  if (reply.transferCode == CURLE_OK && reply.status == 412)
    TakeConflict(address, component, offline);
  return result;
}

// Saves the local text first, tells the user, then fetches and files the server's copy. In this
// order neither the file nor the message depends on the second request succeeding.
void CGoogleCalendarThread::TakeConflict(const wxString& address, icalcomponent* component, COffline* offline)
{
  // The server's copy wins; the local version must not vanish unseen.
  const std::string local = ical_output::Text(component);
  const wxString kept = CConflictFile::Keep(m_Settings->m_OfflineFolder.GetPath(),
                                            m_Handler->m_KindName + L"-" + m_Handler->m_CalendarId,
                                            CUtil::ConvertString(icalcomponent_get_uid(component)), local);
  if (kept.empty())
    m_Handler->Log(CLog::LOG_ERROR, L"Unable to keep the local version of a refused item.");
  else
    m_Handler->LogArgs(CLog::LOG_WARNING, L"The server's version won; the local version was kept in \"%s\".",
                       kept);
  if (!m_Settings->m_SuppressErrors)
  {
    wxString message =
        _("The event cannot be uploaded to the Google Calendar due to a conflict. The updated event "
          "will be reloaded from the Google Calendar.");
    // The path is mentioned only if the file was really written; otherwise the user sees just the
    // first sentence.
    if (!kept.empty())
      message +=
          L"\n\n" + wxString::Format(_("The item was changed on the server too. The server's version is kept "
                                       "and yours was saved in:\n%s"),
                                     kept);
    ShowError(message);
  }
  std::map<wxString, IcalComponentPtr> serverCopies;
  // A 412 names no version: the server's copy is read anew. Without it the
  // next read of the calendar brings it.
  Reply reply;
  // Reads the address the update was sent to, key included. The empty failure text and the final
  // false keep a failed read to the log, since the user has already been told of the conflict.
  if (Request({METHOD_GET, address}, reply, false, wxString(), false) != SYNC_DONE)
  {
    m_Handler->Log(CLog::LOG_WARNING, L"The server's version of the conflicted item could not be read.");
    return;
  }
  const Json items = ExtractJsonResults(m_Handler, reply.body);
  if (items.is_array())
  {
    for (const Json& item : items)
    {
      IcalComponentPtr converted = CGoogleCalendarConvert::ToIcalEventComponent(
          item, m_Handler, m_Calendar.m_Id, m_Settings.get(), m_Calendar, nullptr);
      const wxString uid =
          converted ? CUtil::ConvertString(icalcomponent_get_uid(converted.get())) : wxString();
      if (!uid.empty())
        serverCopies[uid] = std::move(converted);
    }
  }
  // FileServerCopy takes over each component; the map keeps only emptied pointers afterwards.
  for (auto& entry : serverCopies) download_filing::FileServerCopy(*m_Handler, std::move(entry.second), offline, false);
  m_Handler->Log(CLog::LOG_MESSAGE, L"Updated the conflicted item from Google Calendar.");
}

wxString CGoogleCalendarThread::WriteFailure(icalcomponent* component, const wxString& what)
{
  // Names the event in the message, with a placeholder when it has no summary, so the text does
  // not end after the colon.
  wxString summary = CUtil::ConvertString(icalcomponent_get_summary(component));
  if (summary.empty())
    summary = _("*Empty*");
  return FailureFormat(what + summary);
}
