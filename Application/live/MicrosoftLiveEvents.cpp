// CMicrosoftLiveThread: the event download with its offline merge, and the
// upload and deletion of single events.
#include <map>

#include <curl/curl.h>
#include <libical/ical.h>
#include <wx/intl.h>

#include "config/ServiceAddresses.h"
#include "handlers/ConflictFile.h"
#include "handlers/DownloadFiling.h"
#include "handlers/HostFunctions.h"
#include "handlers/Offline.h"
#include "live/LiveJson.h"
#include "live/MicrosoftLiveConvert.h"
#include "live/MicrosoftLiveThread.h"
#include "model/CalendarManager.h"
#include "network/CurlTransfer.h"
#include "util/AtomicFile.h"
#include "util/Clock.h"
#include "util/IcalOutput.h"
#include "util/Util.h"

using curl_transfer::BodyText;
using live_json::ExtractJsonResults;
using live_json::Json;

namespace
{
const wchar_t c_DumpFile[] = L"MicrosoftLiveDump.json";

// The null test comes first, so a missing component is refused without being handed to libical.
bool IsEvent(icalcomponent* component)
{
  return component && icalcomponent_isa(component) == ICAL_VEVENT_COMPONENT;
}

// Gives the key under which the download and the conflict reload hold an event. Both skip an event
// whose text here is empty.
wxString UidOf(icalcomponent* component)
{
  return CUtil::ConvertString(icalcomponent_get_uid(component));
}

// Wraps the event in a VCALENDAR with PRODID and VERSION, which iCalendar requires, so the text
// can stand alone as a file. ReloadConflict uses it for the local version it keeps.
std::string IcalText(icalcomponent* component)
{
  IcalComponentPtr calendar(icalcomponent_new(ICAL_VCALENDAR_COMPONENT));
  icalcomponent_add_property(calendar.get(), icalproperty_new_prodid("-//Plumetra//MicrosoftLivePlugin//EN"));
  icalcomponent_add_property(calendar.get(), icalproperty_new_version("2.0"));
  // A clone is added because the temporary calendar owns its children and frees them with itself.
  // The caller's event must survive and may already belong to another parent.
  icalcomponent_add_component(calendar.get(), icalcomponent_new_clone(component));
  return ical_output::Text(calendar.get());
}
}  // namespace

// ---- Download ----

unsigned int CMicrosoftLiveThread::ReadItems(COffline* offline, const icaltimetype& lastRead)
{
  // A calendar not chosen yet counts as a finished read: nothing is requested and the offline copy
  // stays untouched.
  if (m_Calendar.m_Id.empty())
    return SYNC_DONE;
  CIcalComponentMap events;
  const unsigned int result =
      WithSignIn([&](bool allowReauth) { return DownloadCalendar(events, allowReauth); });
  if (result != SYNC_DONE)
  {
    // The map holds raw pointers, so a failed read must free them here. After a success they go on
    // to UpdateOffline, and nothing is freed in this method.
    for (auto& entry : events) IcalComponentPtr discard(entry.second);
    return result;
  }
  return UpdateOffline(offline, lastRead, events);
}

unsigned int CMicrosoftLiveThread::DownloadCalendar(CIcalComponentMap& events, bool allowReauth)
{
  if (m_Calendar.m_Id.empty())
  {
    m_Handler->Log(CLog::LOG_DEBUG, L"Unable to download the calendar because getting the url has failed.");
    return SYNC_FAILED;
  }
  const wxString address =
      CServiceAddresses::Get(CServiceAddresses::LIVE_API) + L"/v5.0/" + m_Calendar.m_Id + L"/events?pretty=false";
  return DownloadItems(address, events, allowReauth);
}

unsigned int CMicrosoftLiveThread::DownloadItems(const wxString& address, CIcalComponentMap& events,
                                                 bool allowReauth)
{
  // The request carries the account's sign-in, so a plain http address is raised to https before
  // anything is sent.
  wxString secure = address;
  secure.Replace(L"http://", L"https://");
  Reply reply;
  const unsigned int result = Request({METHOD_GET, secure}, reply, allowReauth, wxGetTranslation(c_DownloadFailure));
  if (result != SYNC_DONE)
    return result;
  *m_ServerTime = GetServerTime(reply.headers);
  // Tests a single bit of the log level: 17 & 16 gives 16 and writes the dump, 15 & 16 gives 0 and
  // does not. The dump comes before parsing, so a reply that cannot be parsed can still be looked
  // at.
  if (Plumetra_GetLogLevel() & 16)
  {
    const wxString path = wxFileName(m_Settings->m_OfflineFolder.GetPath(), c_DumpFile).GetFullPath();
    const std::string bytes(static_cast<const char*>(reply.body.GetData()), reply.body.GetDataLen());
    if (CAtomicFile::Replace(path, bytes, CAtomicFile::c_PrivateMode))
      m_Handler->LogArgs(CLog::LOG_MESSAGE, L"File: %s", path);
  }

  // Only a list of events is a calendar: anything else read as an empty one
  // would make the merge drop every event that is only offline.
  const Json root = live_json::ParseReply(m_Handler, reply.body, c_MaxJsonBytes);
  const auto data = root.is_object() ? root.find("data") : root.end();
  // The order of the tests matters: `data` is dereferenced only once the root is known to be an
  // object that has the member. An empty array passes, and then stands for a calendar without
  // events.
  if (!root.is_object() || data == root.end() || !data->is_array())
  {
    m_Handler->Log(CLog::LOG_ERROR, L"The reply holds no list of events; the calendar stays as it was.");
    if (!m_Settings->m_SuppressErrors)
      ShowError(wxString::Format(wxGetTranslation(c_DownloadFailure), reply.transferCode,
                                 static_cast<int>(reply.status),
                                 GetError(reply.transferCode, static_cast<int>(reply.status), PROTOCOL_HTTP)) +
                StripResult(BodyText(reply.body)));
    // Any result but SYNC_DONE keeps ReadItems from calling UpdateOffline, so neither the merge
    // nor the filing runs.
    return SYNC_BAD_REPLY;
  }
  int count = 0;
  for (const Json& item : *data)
  {
    IcalComponentPtr event =
        CMicrosoftLiveConvert::ToIcalEventComponent(item, m_Handler, m_Calendar.m_Id, m_Settings.get(), &m_Calendar);
    // A record without a usable id is left out, and the rest of the list is still read.
    if (!event)
      continue;
    // Counts converted records, not map entries: two records with the same id add 2 here but leave
    // one event in the map.
    ++count;
    const wxString uid = UidOf(event.get());
    if (uid.empty())
      continue;
    auto found = events.find(uid);
    if (found != events.end())
    {
      // The later item of the same id wins.
      IcalComponentPtr earlier(found->second);
      // `earlier` has taken over the old component and frees it at the end of this block.
      // Overwriting the raw pointer alone would leak it.
      found->second = event.release();
    }
    else
      events[uid] = event.release();
  }
  m_Handler->LogArgs(CLog::LOG_MESSAGE, L"Read %i events from calendar: %s", count, m_Calendar.m_Name);
  return SYNC_DONE;
}

unsigned int CMicrosoftLiveThread::UpdateOffline(COffline* offline, const icaltimetype& lastRead,
                                                 CIcalComponentMap& events)
{
  if (offline)
  {
    // A null or invalid `lastRead` gives false, a valid earlier time gives true.
    const bool partial = !icaltime_is_null_time(lastRead) && icaltime_is_valid_time(lastRead);
    download_filing::MergeOffline(*m_Handler, *offline, events, CIcalComponentArray(), partial,
                                  m_Settings->m_LastSync, false);
  }
  // Runs with or without an offline copy, and after the merge, which works on the same map.
  download_filing::File(*m_Handler, events);
  return SYNC_DONE;
}

// Takes ownership of `returnedEvent`, which is null when the service's record could not be
// converted. `sent` stays with the caller.
void CMicrosoftLiveThread::AddComponent(icalcomponent* sent, icalcomponent* returnedEvent, COffline* offline)
{
  download_filing::FileWritten(*m_Handler, sent, IcalComponentPtr(returnedEvent), offline, 0);
}

// ---- Upload ----

wxString CMicrosoftLiveThread::Summary(icalcomponent* component)
{
  const wxString summary = CUtil::ConvertString(icalcomponent_get_summary(component));
  return summary.empty() ? wxString(_("*Empty*")) : summary;
}

// Returns "" when the event has no edit reference, when the reference names another calendar, or
// when the address lies outside the Live API. UploadEvent then creates a new event, while
// DeleteEvent gives up.
wxString CMicrosoftLiveThread::ItemAddress(icalcomponent* component)
{
  wxString address = CMicrosoftLiveConvert::GetLivePath(component, m_Calendar.m_Id, m_Handler);
  if (address.empty())
    return address;
  address.Replace(L"http://", L"https://");
  const wxString base = CServiceAddresses::Get(CServiceAddresses::LIVE_API) + L"/v5.0/";
  // The base ends in a slash, so "/v5.01/x" does not match "/v5.0/". The length must be greater,
  // not equal, because the base alone names no item.
  if (address.length() > base.length() && address.StartsWith(base))
    return address;
  // An edit reference is calendar data: it must not steer the bearer token
  // to any other place.
  m_Handler->LogArgs(CLog::LOG_WARNING, L"The event's address %s is not on %s, so it is not used.", address,
                     base);
  return wxString();
}

// Each way out sends Plumetra_EventWritten, the early refusals included. A new return path must do
// the same, or an editor keeps waiting.
unsigned int CMicrosoftLiveThread::WriteItems(icalcomponent* component, COffline* offline)
{
  if (!IsEvent(component))
  {
    m_Handler->Log(CLog::LOG_ERROR, L"Only events can be uploaded to Outlook.com.");
    Plumetra_EventWritten(false, m_Handler->m_CalendarId);
    return SYNC_FAILED;
  }
  if (m_Calendar.m_Id.empty())
  {
    if (!m_Settings->m_SuppressErrors)
      ShowError(_("The event cannot be uploaded because the target calendar hasn't been defined."));
    Plumetra_EventWritten(false, m_Handler->m_CalendarId);
    return SYNC_FAILED;
  }
  const unsigned int result =
      WithSignIn([&](bool allowReauth) { return UploadEvent(component, offline, allowReauth); });
  // One notice per write, with its final outcome (a failed sign-in too):
  // editors wait for it.
  Plumetra_EventWritten(result == SYNC_DONE, m_Handler->m_CalendarId);
  return result;
}

unsigned int CMicrosoftLiveThread::UploadEvent(icalcomponent* component, COffline* offline, bool allowReauth)
{
  wxString address = ItemAddress(component);
  // This one flag settles the address, the body and the verb together: a new event is posted to
  // the calendar's event list, a known one is put to its own address.
  const bool newEvent = address.empty();
  if (newEvent)
    address = CServiceAddresses::Get(CServiceAddresses::LIVE_API) + L"/v5.0/" + m_Calendar.m_Id + L"/events";
  const wxMemoryBuffer body = CMicrosoftLiveConvert::ToLiveEventComponent(component, m_Handler, newEvent, m_Settings.get());
  // An empty body is the converter's sign of an unknown time zone. Nothing is sent then, since the
  // event could land at a wrong time.
  if (body.GetDataLen() == 0)
  {
    if (!m_Settings->m_SuppressErrors)
      ShowError(wxString(_("Unable to upload the event: ")) + Summary(component) + L"\n" +
                _("Its time zone is not known."));
    return SYNC_FAILED;
  }
  return UploadItem(address, std::string(static_cast<const char*>(body.GetData()), body.GetDataLen()), component,
                    offline, newEvent, allowReauth);
}

unsigned int CMicrosoftLiveThread::UploadItem(const wxString& address, const std::string& body,
                                              icalcomponent* component, COffline* offline, bool newEvent,
                                              bool allowReauth)
{
  Reply reply;
  const unsigned int result =
      Request({newEvent ? METHOD_POST : METHOD_PUT, address, body}, reply, allowReauth,
              FailureFormat(wxString(_("Unable to upload the event: ")) + Summary(component)), true, 409);
  if (result == SYNC_DONE)
  {
    // The service answers with the event as it stored it. Converting that record brings back its
    // UID and edit reference, through which a later change finds the item instead of creating a
    // second one.
    for (const Json& item : ExtractJsonResults(m_Handler, reply.body, c_MaxJsonBytes))
      AddComponent(component,
                   CMicrosoftLiveConvert::ToIcalEventComponent(item, m_Handler, m_Calendar.m_Id, m_Settings.get(),
                                                               &m_Calendar)
                       .release(),
                   offline);
    return SYNC_DONE;
  }
  // The status counts only if the transfer itself succeeded. A conflict still returns SYNC_FAILED
  // although the service's version is loaded, because the user's edit did not reach the service.
  if (reply.transferCode == CURLE_OK && reply.status == 409)
  {
    ReloadConflict(reply, component, offline);
    return SYNC_FAILED;
  }
  return result;
}

// Saves the local version first and files the service's copy last, so the user's edit is on disk
// before it is superseded. If saving fails, an error is logged and the reload goes on.
void CMicrosoftLiveThread::ReloadConflict(const Reply& reply, icalcomponent* component, COffline* offline)
{
  const wxString kept =
      CConflictFile::Keep(m_Settings->m_OfflineFolder.GetPath(), m_Handler->m_KindName + L"-" + m_Handler->m_CalendarId,
                          UidOf(component), IcalText(component));
  if (kept.empty())
    m_Handler->Log(CLog::LOG_ERROR, L"Unable to keep the local version of a refused event.");
  else
    m_Handler->LogArgs(CLog::LOG_WARNING, L"The service's version won; the local version was kept in \"%s\".",
                       kept);
  if (!m_Settings->m_SuppressErrors)
  {
    wxString text = _("The event cannot be uploaded to the Outlook.com due to a conflict. The updated event will be "
                      "reloaded from the Outlook.com.");
    if (!kept.empty())
      text += L"\n\n" + wxString::Format(_("The item was changed on the server too. The server's version is kept "
                                           "and yours was saved in:\n%s"),
                                         kept);
    ShowError(text);
  }
  // Owning pointers are used here, unlike the download's map, so a repeated UID frees the earlier
  // event by itself.
  std::map<wxString, IcalComponentPtr> events;
  for (const Json& item : ExtractJsonResults(m_Handler, reply.body, c_MaxJsonBytes))
  {
    IcalComponentPtr event =
        CMicrosoftLiveConvert::ToIcalEventComponent(item, m_Handler, m_Calendar.m_Id, m_Settings.get(), &m_Calendar);
    // A record that could not be converted gets an empty UID and is dropped by the next test.
    const wxString uid = event ? UidOf(event.get()) : wxString();
    if (!uid.empty())
      events[uid] = std::move(event);
  }
  for (auto& entry : events) download_filing::FileServerCopy(*m_Handler, std::move(entry.second), offline, false);
  m_Handler->Log(CLog::LOG_MESSAGE, L"Updated the conflicted item from Outlook.com.");
}

// ---- Deletion ----

unsigned int CMicrosoftLiveThread::RemoveItems(icalcomponent* component)
{
  // Refuses before any request, with a log line and a failure notice but no dialog.
  if (!IsEvent(component) || m_Calendar.m_Id.empty())
  {
    m_Handler->Log(CLog::LOG_ERROR,
                   L"The event cannot be deleted from Outlook.com before its calendar is known.");
    Plumetra_EventWritten(false, m_Handler->m_CalendarId);
    return SYNC_FAILED;
  }
  const unsigned int result = WithSignIn([&](bool allowReauth) { return DeleteEvent(component, allowReauth); });
  Plumetra_EventWritten(result == SYNC_DONE, m_Handler->m_CalendarId);
  return result;
}

unsigned int CMicrosoftLiveThread::DeleteEvent(icalcomponent* component, bool allowReauth)
{
  const wxString address = ItemAddress(component);
  // Unlike an upload, a deletion has no fallback: without an address there is no item to name to
  // the service.
  if (address.empty())
  {
    m_Handler->Log(CLog::LOG_ERROR,
                   L"The event has no address on Outlook.com, so it cannot be deleted there.");
    return SYNC_FAILED;
  }
  return DeleteItem(component, address, allowReauth);
}

unsigned int CMicrosoftLiveThread::DeleteItem(icalcomponent* component, const wxString& address, bool allowReauth)
{
  // The reply's body is not read. Only the result goes back to RemoveItems, which turns it into
  // the notice.
  Reply reply;
  return Request({METHOD_DELETE, address}, reply, allowReauth,
                 FailureFormat(wxString(_("Unable to delete the event: ")) + Summary(component)));
}
