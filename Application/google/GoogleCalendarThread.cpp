#include "google/GoogleCalendarThread.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstring>

#include <libical/ical.h>

#include <curl/curl.h>
#include <nlohmann/json.hpp>
#include <wx/intl.h>

#include "config/ServiceAddresses.h"
#include "google/GoogleCalendarConvert.h"
#include "handlers/ConflictFile.h"
#include "handlers/HostFunctions.h"
#include "handlers/Offline.h"
#include "model/CalendarManager.h"
#include "network/CurlTransfer.h"
#include "util/AppPaths.h"
#include "util/AtomicFile.h"
#include "util/Clock.h"
#include "util/SecretFilter.h"

using curl_transfer::CurlPtr;
using curl_transfer::IsUnreachable;
using curl_transfer::SlistPtr;
using curl_transfer::StatusOf;
using curl_transfer::Utf8;

// Members in the order the reply gives them (the palette takes the last of equal colours).
using Json = nlohmann::ordered_json;

wxString CGoogleCalendarThread::c_GoogleGSessionId;
wxCriticalSection CGoogleCalendarThread::c_SessionIdCriticalSection;
// A calendar list or palette is a few kilobytes; an event page far below this.
size_t CGoogleCalendarThread::c_MaxJsonBytes = 16 * 1024 * 1024;
// Ten further pages of up to 10,000 events: a calendar that never ends its
// pages cannot hold the worker forever.
int CGoogleCalendarThread::c_PageAllowance = 10;

namespace
{
const char c_UserAgent[] = "Plumetra-GoogleCalendarPlugin/1.0 (gzip)";
const char c_TokenUserAgent[] = "Plumetra-GoogleCalendarPlugin/1.0";
const wchar_t c_OutOfBandRedirect[] = L"urn:ietf:wg:oauth:2.0:oob";
const wchar_t c_CalendarsFailure[] = L"Unable to download the calendars.\nServer returned result: (%i) %i %s.";

wxString FromUtf8(const std::string& text)
{
  return wxString::FromUTF8(text.data(), text.size());
}

// A reply's bytes as text: UTF-8, else Latin-1, so no byte is lost.
wxString BodyText(const wxMemoryBuffer& body)
{
  const char* data = static_cast<const char*>(body.GetData());
  const size_t length = body.GetDataLen();
  if (length == 0)
    return wxString();
  wxString text = wxString::FromUTF8(data, length);
  if (text.empty())
    text = wxString(data, wxConvISO8859_1, length);
  return text;
}

// A previous read time asks only for what changed since.
bool IsIncremental(const icaltimetype& lastRead)
{
  return !icaltime_is_null_time(lastRead) && icaltime_is_valid_time(lastRead);
}

bool IsSuccess(int code, long status)
{
  return code == CURLE_OK && curl_transfer::IsSuccess(status);
}

// Log text of an address or body: every credential hidden.
wxString Hidden(wxString text)
{
  CSecretFilter::Hide(text);
  return text;
}

wxString StringMember(const Json& object, const char* name)
{
  if (!object.is_object())
    return wxString();
  const auto found = object.find(name);
  return found != object.end() && found->is_string() ? FromUtf8(found->get_ref<const std::string&>()) : wxString();
}

// The items of a reply: its "items" array, or the root object alone; null
// for anything else. Sets the handler read-only for a calendar the account
// may only read. `token` and `defaults` (either may be null) receive the
// next page's token and the default reminders when the reply has them;
// `readable` (may be null) whether the reply was a JSON object at all.
Json ExtractJsonResults(CGoogleCalendarHandler* handler, const wxMemoryBuffer& body, wxString* token = nullptr,
                        Json* defaults = nullptr, bool* readable = nullptr)
{
  if (readable)
    *readable = false;
  if (body.GetDataLen() > CGoogleCalendarThread::c_MaxJsonBytes)
  {
    handler->LogArgs(2, L"The reply is too large to be parsed (%i bytes).", static_cast<int>(body.GetDataLen()));
    return Json();
  }
  const char* data = static_cast<const char*>(body.GetData());
  std::string text(data ? data : "", body.GetDataLen());
  if (!text.empty() && wxString::FromUTF8(text.data(), text.size()).empty())
    text = Utf8(wxString(data, wxConvISO8859_1, body.GetDataLen()));
  const auto start = std::chrono::steady_clock::now();
  // No exceptions: a parse error gives a discarded value.
  Json root = Json::parse(text, nullptr, false);
  const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  handler->LogArgs(16, L"Parsing the JSON took %i ms", static_cast<int>(took.count()));
  if (root.is_discarded() || root.is_null())
  {
    handler->Log(2, L"Failed to parse the JSON result.");
    return Json();
  }
  if (root.is_object())
  {
    if (readable)
      *readable = true;
    const auto next = root.find("nextPageToken");
    if (token && next != root.end() && next->is_string())
      *token = FromUtf8(next->get_ref<const std::string&>());
    const auto reminders = root.find("defaultReminders");
    if (defaults && reminders != root.end() && reminders->is_array())
      *defaults = *reminders;
    const wxString role = StringMember(root, "accessRole");
    if (role == L"reader" || role == L"freeBusyReader")
      handler->m_ReadOnly = true;
    const auto items = root.find("items");
    if (items != root.end() && items->is_array())
      return std::move(*items);
    Json list = Json::array();
    list.push_back(std::move(root));
    return list;
  }
  return Json();
}
}  // namespace

CGoogleCalendarThread::CGoogleCalendarThread(CGoogleCalendarHandler* handler,
                                             std::unique_ptr<GoogleCalendarSettings> settings, bool proxyPasswordPlain)
    : wxThread(wxTHREAD_JOINABLE), m_Handler(handler), m_Settings(std::move(settings))
{
  if (!m_Settings)
    m_Settings = std::make_unique<GoogleCalendarSettings>();
  m_Simultaneous = m_Settings->m_SimultaneousTransfer;
  if (!proxyPasswordPlain)
    Plumetra_Decode(m_Settings->m_Proxy.m_Password, L"Proxy");
  InitOfflineFile(m_Settings->m_OfflineFolder.GetPath(),
                  handler->m_KindName + L"-" + handler->m_CalendarId + L"-Offline", m_Settings->m_KeepOfflineCopy);
}

CGoogleCalendarThread::~CGoogleCalendarThread() = default;

wxThread::ExitCode CGoogleCalendarThread::Entry()
{
  const int result =
      HandleOperations(m_Handler, m_Settings->m_PollFrequency, m_Settings->m_Proxy.m_RetryWithoutProxy);
  return reinterpret_cast<ExitCode>(static_cast<intptr_t>(result));
}

unsigned int CGoogleCalendarThread::Initialize(COffline*)
{
  if (m_AccessToken.empty())
  {
    const unsigned int signedIn = Authenticate();
    if (signedIn != SYNC_DONE)
      return signedIn;
  }
  unsigned int result = GetCalendarUrl(true);
  if (result == SYNC_NOT_AUTHORISED)
  {
    // The token was refused: exactly one new sign-in and one more try.
    m_AccessToken.clear();
    const unsigned int signedIn = Authenticate();
    if (signedIn != SYNC_DONE)
      return signedIn;
    result = GetCalendarUrl(false);
  }
  if (result != SYNC_DONE)
    return result;
  if (m_Settings->m_Palette.empty())
  {
    for (const auto& entry : m_Settings->m_ColorMap)
    {
      if (!entry.second.empty())
      {
        GetColors();
        break;
      }
    }
  }
  return SYNC_DONE;
}

unsigned int CGoogleCalendarThread::Finalize()
{
  return SYNC_DONE;
}

// ---- Event download ----

unsigned int CGoogleCalendarThread::ReadItems(COffline* offline, const icaltimetype& lastRead)
{
  if (m_Calendar.m_Id.empty())
    return SYNC_DONE;
  DownloadMap map;
  unsigned int result = DownloadCalendar(lastRead, map, true);
  if (result == SYNC_NOT_AUTHORISED)
  {
    m_AccessToken.clear();
    result = Authenticate();
    if (result == SYNC_DONE)
      result = DownloadCalendar(lastRead, map, false);
  }
  if (result != SYNC_DONE)
    return result;
  return UpdateOffline(offline, lastRead, map);
}

unsigned int CGoogleCalendarThread::DownloadCalendar(const icaltimetype& lastRead, DownloadMap& map, bool allowReauth)
{
  if (m_Calendar.m_Id.empty())
  {
    m_Handler->Log(16, L"Unable to download the calendar because getting the url has failed.");
    return SYNC_FAILED;
  }
  wxString path = L"/calendar/v3/calendars/" + m_Calendar.m_Id + L"/events?maxResults=10000&timeZone=UTC";
  if (IsIncremental(lastRead))
    path += L"&updatedMin=" + CGoogleCalendarConvert::FormatTime(lastRead, nullptr) + L"&showDeleted=true";
  else if (m_Settings->m_ImportLimit >= 1 && m_Settings->m_ImportLimit <= 5)
  {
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
    result = DownloadItems(path + L"&pageToken=" + wxString::FromUTF8(FormValue(token).c_str()), map, allowReauth,
                           token);
    --allowance;
  }
  if (allowance == 0)
    m_Handler->Log(2, L"Loop count exceeded. The downloading might be looping forever or there are a lot of events.");
  return result;
}

unsigned int CGoogleCalendarThread::DownloadItems(const wxString& path, DownloadMap& map, bool allowReauth,
                                                 wxString& token)
{
  token.clear();
  Reply reply;
  const unsigned int result = Request(path, allowReauth, c_CalendarsFailure, true, reply);
  if (result != SYNC_DONE)
    return result;
  *m_ServerTime = GetServerTime(reply.headers);
  if (Plumetra_GetLogLevel() & 16)
  {
    const wxString dump = m_Settings->m_OfflineFolder.GetPathWithSep() + L"GoogleCalendarDump.json";
    if (!wxFileName::DirExists(m_Settings->m_OfflineFolder.GetPath()))
      wxFileName::Mkdir(m_Settings->m_OfflineFolder.GetPath(), 0700, wxPATH_MKDIR_FULL);
    if (CAtomicFile::Replace(dump, std::string(static_cast<const char*>(reply.body.GetData()), reply.body.GetDataLen()),
                             CAtomicFile::c_PrivateMode))
      m_Handler->LogArgs(4, L"File: %s", dump);
  }
  Json defaults;
  bool readable = false;
  const Json items = ExtractJsonResults(m_Handler, reply.body, &token, &defaults, &readable);
  if (!readable)
  {
    // A page that cannot be read says nothing about the calendar: judged as
    // empty it would drop every offline-only item.
    token.clear();
    m_Handler->Log(1, L"The events reply could not be read; the calendar is left as it was.");
    return SYNC_BAD_REPLY;
  }
  int count = 0;
  if (items.is_array())
  {
    for (const Json& item : items)
    {
      IcalComponentPtr component = CGoogleCalendarConvert::ToIcalEventComponent(
          item, m_Handler, m_Calendar.m_Id, m_Settings.get(), m_Calendar, defaults.is_array() ? &defaults : nullptr);
      if (!component)
        continue;
      ++count;
      const wxString uid = CGoogleCalendarConvert::ConvertString(icalcomponent_get_uid(component.get()));
      if (!uid.empty())
        map[uid] = std::move(component);
    }
  }
  m_Handler->LogArgs(4, L"Read %i events from calendar: %s", count, m_Calendar.m_Name);
  return SYNC_DONE;
}

std::vector<IcalComponentPtr> CGoogleCalendarThread::CreateExceptions(DownloadMap& map)
{
  std::vector<IcalComponentPtr> removed;
  std::vector<wxString> cancelled;
  for (auto& entry : map)
  {
    icalcomponent* component = entry.second.get();
    icalcomponent* master = nullptr;
    const wxString original = CGoogleCalendarConvert::GetXProperty(component, "X-PLUMETRA-GOOGLE-ORIGINAL");
    if (!original.empty())
    {
      const auto found = map.find(original);
      if (found == map.end() || !found->second)
        m_Handler->LogArgs(2, L"Unable to create an exception. The original event doesn't exist. %s", original);
      else
      {
        const wxString exdate = CGoogleCalendarConvert::GetXProperty(component, "X-PLUMETRA-GOOGLE-EXDATE");
        if (!exdate.empty())
        {
          master = found->second.get();
          const icaltimetype when = CGoogleCalendarConvert::ParseTime(exdate, m_Handler, wxString(), wxString());
          if (!icaltime_is_null_time(when))
            icalcomponent_add_property(master, icalproperty_new_exdate(when));
          if (icalproperty* modified = icalcomponent_get_first_property(master, ICAL_LASTMODIFIED_PROPERTY))
          {
            icaltimetype later = icalproperty_get_lastmodified(modified);
            icaltime_adjust(&later, 0, 0, 0, 1);
            icalproperty_set_lastmodified(modified, later);
          }
        }
      }
    }
    if (CGoogleCalendarConvert::GetXProperty(component, "X-PLUMETRA-GOOGLE-STATUS").IsSameAs(L"cancelled", false))
      cancelled.push_back(entry.first);
    else if (master)
    {
      // A series with moved instances cannot be edited as one here.
      if (!CPluginHandler::IsComponentReadOnly(master))
        CGoogleCalendarConvert::CreateXProperty(master, "X-PLUMETRA-READONLY", L"1");
      if (!CPluginHandler::IsComponentReadOnly(component))
        CGoogleCalendarConvert::CreateXProperty(component, "X-PLUMETRA-READONLY", L"1");
    }
  }
  for (const wxString& uid : cancelled)
  {
    removed.push_back(std::move(map[uid]));
    map.erase(uid);
  }
  return removed;
}

unsigned int CGoogleCalendarThread::UpdateOffline(COffline* offline, const icaltimetype& lastRead, DownloadMap& map)
{
  std::vector<IcalComponentPtr> removed = CreateExceptions(map);
  if (offline)
  {
    CIcalComponentMap view;
    for (auto& entry : map) view[entry.first] = entry.second.get();
    CIcalComponentArray removedView;
    for (auto& item : removed) removedView.Add(item.get());
    offline->MergeCalendars(view, removedView, IsIncremental(lastRead), m_Settings->m_LastSync);
    offline->SaveChanges(false);
    for (const IcalComponentPtr& item : offline->m_Upload)
      m_Handler->CreateOperation(true, ASYNC_OPERATION_WRITE, IcalComponentPtr(icalcomponent_new_clone(item.get())));
    for (const IcalComponentPtr& item : offline->m_Drop)
      Plumetra_AddComponent(icalcomponent_new_clone(item.get()), m_Handler,
                            CCalendarManager::MODE_DELETE | CCalendarManager::MODE_OVERWRITE |
                                CCalendarManager::MODE_FROM_HANDLER);
    m_Settings->m_LastSync = static_cast<int>(CClock::Now().GetTicks());
    Plumetra_WriteSetting(m_Handler->m_KindName + L"/" + m_Handler->m_CalendarId, L"LastSync",
                          wxString::Format(L"%i", m_Settings->m_LastSync));
    m_Handler->LogArgs(16, L"Online and offline synced on %i", m_Settings->m_LastSync);
  }
  for (auto& entry : map) Plumetra_AddComponent(entry.second.release(), m_Handler, 0);
  map.clear();
  for (auto& item : removed)
    Plumetra_AddComponent(item.release(), m_Handler, CCalendarManager::MODE_DELETE | CCalendarManager::MODE_FROM_HANDLER);
  return SYNC_DONE;
}

void CGoogleCalendarThread::AddComponent(icalcomponent* uploaded, icalcomponent* returned, COffline* offline)
{
  if (!uploaded || !returned)
    return;
  const char* oldUid = icalcomponent_get_uid(uploaded);
  const char* newUid = icalcomponent_get_uid(returned);
  if (oldUid && newUid && strcmp(oldUid, newUid) != 0)
  {
    m_Handler->LogArgs(4, L"Removed old component since the new uid doesn't match. (%S)", std::string(oldUid));
    if (offline)
      offline->RemoveComponent(uploaded);
    Plumetra_AddComponent(icalcomponent_new_clone(uploaded), m_Handler,
                          CCalendarManager::MODE_DELETE | CCalendarManager::MODE_FROM_HANDLER);
  }
  if (offline)
    offline->WriteComponent(returned);
  Plumetra_AddComponent(icalcomponent_new_clone(returned), m_Handler,
                        CCalendarManager::MODE_OVERWRITE | CCalendarManager::MODE_KEEP_HANDLERS);
}

// ---- Event upload and delete ----

unsigned int CGoogleCalendarThread::WriteItems(icalcomponent* component, COffline* offline)
{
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
    result = UploadEvent(component, offline, true);
    if (result == SYNC_NOT_AUTHORISED)
    {
      m_AccessToken.clear();
      result = Authenticate();
      if (result == SYNC_DONE)
        result = UploadEvent(component, offline, false);
    }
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
    result = DeleteEvent(component, true);
    if (result == SYNC_NOT_AUTHORISED)
    {
      m_AccessToken.clear();
      result = Authenticate();
      if (result == SYNC_DONE)
        result = DeleteEvent(component, false);
    }
  }
  Plumetra_EventWritten(result == SYNC_DONE, m_Handler->m_CalendarId);
  return result;
}

unsigned int CGoogleCalendarThread::UploadEvent(icalcomponent* component, COffline* offline, bool firstAttempt)
{
  wxString address = CGoogleCalendarConvert::GetGooglePath(component, m_Calendar.m_Id, m_Handler);
  bool newEvent = false;
  if (address.empty())
  {
    // Never uploaded, or its reference names another calendar: made anew here.
    address = CServiceAddresses::Get(CServiceAddresses::GOOGLE_API) + L"/calendar/v3/calendars/" + m_Calendar.m_Id +
              L"/events";
    newEvent = true;
  }
  address += L"?key=" + wxString(CServiceAddresses::c_GoogleApiKey);
  const std::string body = CGoogleCalendarConvert::ToGoogleEventComponent(component, m_Handler, newEvent, *m_Settings);
  return UploadItem(address, body, component, offline, newEvent, firstAttempt);
}

unsigned int CGoogleCalendarThread::DeleteEvent(icalcomponent* component, bool firstAttempt)
{
  const wxString address = CGoogleCalendarConvert::GetGooglePath(component, m_Calendar.m_Id, m_Handler);
  if (address.empty())
  {
    m_Handler->Log(1, L"Unable to delete the event since the Google path is missing from it.");
    return SYNC_FAILED;
  }
  return DeleteItem(component, address + L"?key=" + wxString(CServiceAddresses::c_GoogleApiKey), firstAttempt);
}

void CGoogleCalendarThread::Perform(void* handle, const wxString& address, Reply& reply,
                                    const std::function<void()>& rewind)
{
  CURL* curl = static_cast<CURL*>(handle);
  reply.transferCode = curl_easy_perform(curl);
  reply.status = StatusOf(curl);
  m_Handler->LogArgs(4, L"Result: (%i) %i %s.", reply.transferCode, static_cast<int>(reply.status),
                     GetError(reply.transferCode, static_cast<int>(reply.status), PROTOCOL_HTTP));
  if (reply.transferCode == CURLE_OK && reply.status == 302)
  {
    reply.body.SetDataLen(0);
    rewind();
    reply.transferCode = HandleRedirect(curl, address, reply.headers);
    reply.status = StatusOf(curl);
    m_Handler->LogArgs(4, L"Result: (%i) %i %s.", reply.transferCode, static_cast<int>(reply.status),
                       GetError(reply.transferCode, static_cast<int>(reply.status), PROTOCOL_HTTP));
  }
  if (reply.transferCode == CURLE_OK && !UncompressResult(reply.body, reply.headers))
  {
    m_Handler->Log(2, L"The compressed reply could not be inflated.");
    reply.transferCode = CURLE_BAD_CONTENT_ENCODING;
  }
}

unsigned int CGoogleCalendarThread::UploadItem(wxString address, const std::string& body, icalcomponent* component,
                                               COffline* offline, bool newEvent, bool firstAttempt)
{
  CurlPtr curl(curl_easy_init());
  if (!curl)
  {
    m_Handler->Log(1, L"The network library is not initialized.");
    return SYNC_FAILED;
  }
  InitGeneralSettings(curl.get());
  {
    wxCriticalSectionLocker lock(c_SessionIdCriticalSection);
    if (!c_GoogleGSessionId.empty())
      address += L"&" + c_GoogleGSessionId;
  }
  Reply reply;
  wxMemoryBuffer whole, reading;
  whole.AppendData(body.data(), body.size());
  reading.AppendData(body.data(), body.size());
  wxMemoryBuffer* pair[2] = {&reading, &whole};
  curl_slist* list = curl_slist_append(nullptr, Utf8(L"Authorization: Bearer " + m_AccessToken).c_str());
  list = curl_slist_append(list, "Content-Type: application/json");
  if (!(Plumetra_GetLogLevel() & 16))
    list = curl_slist_append(list, "Accept-Encoding: gzip");
  SlistPtr headers(list);
  const std::string url = Utf8(address);
  curl_easy_setopt(curl.get(), CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl.get(), CURLOPT_USERAGENT, c_UserAgent);
  curl_easy_setopt(curl.get(), CURLOPT_HTTPHEADER, headers.get());
  curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, &CThreadHelper::MemWrite);
  curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &reply.body);
  curl_easy_setopt(curl.get(), CURLOPT_HEADERFUNCTION, &CThreadHelper::MemWrite);
  curl_easy_setopt(curl.get(), CURLOPT_HEADERDATA, &reply.headers);
  if (newEvent)
  {
    curl_easy_setopt(curl.get(), CURLOPT_POST, 1L);
    curl_easy_setopt(curl.get(), CURLOPT_POSTFIELDS, body.c_str());
    curl_easy_setopt(curl.get(), CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
    curl_easy_setopt(curl.get(), CURLOPT_POSTREDIR, static_cast<long>(CURL_REDIR_POST_ALL));
  }
  else
  {
    curl_easy_setopt(curl.get(), CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(curl.get(), CURLOPT_READFUNCTION, &CThreadHelper::MemRead);
    curl_easy_setopt(curl.get(), CURLOPT_READDATA, &reading);
    curl_easy_setopt(curl.get(), CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(body.size()));
    curl_easy_setopt(curl.get(), CURLOPT_SEEKFUNCTION, &CThreadHelper::MemSeek);
    curl_easy_setopt(curl.get(), CURLOPT_SEEKDATA, pair);
  }
  m_Handler->LogArgs(4, L"Uploading: %s", Hidden(address));
  Perform(curl.get(), address, reply, [&]() {
    reading.SetDataLen(0);
    reading.AppendData(body.data(), body.size());
  });

  if (IsSuccess(reply.transferCode, reply.status))
  {
    bool readable = false;
    const Json items = ExtractJsonResults(m_Handler, reply.body, nullptr, nullptr, &readable);
    if (!readable)
    {
      // Taken as done, a new event would be posted again by the next write.
      m_Handler->Log(1, L"The reply to the upload could not be read.");
      return SYNC_BAD_REPLY;
    }
    for (const Json& item : items)
    {
      IcalComponentPtr returned = CGoogleCalendarConvert::ToIcalEventComponent(item, m_Handler, m_Calendar.m_Id,
                                                                               m_Settings.get(), m_Calendar, nullptr);
      AddComponent(component, returned.get(), offline);
    }
    return SYNC_DONE;
  }
  if (reply.transferCode == CURLE_OK && reply.status == 409)
  {
    TakeConflict(reply, component, offline);
    return SYNC_FAILED;
  }
  return WriteFailure(reply, component, firstAttempt, _("Unable to upload the event: "));
}

void CGoogleCalendarThread::TakeConflict(const Reply& reply, icalcomponent* component, COffline* offline)
{
  // The server's copy wins; the local version must not vanish unseen.
  char* text = icalcomponent_as_ical_string_r(component);
  const std::string local = text ? text : "";
  free(text);
  const wxString kept = CConflictFile::Keep(m_Settings->m_OfflineFolder.GetPath(),
                                            m_Handler->m_KindName + L"-" + m_Handler->m_CalendarId,
                                            CGoogleCalendarConvert::ConvertString(icalcomponent_get_uid(component)),
                                            local);
  if (kept.empty())
    m_Handler->Log(1, L"Unable to keep the local version of a refused item.");
  else
    m_Handler->LogArgs(2, L"The server's version won; the local version was kept in \"%s\".", kept);
  if (!m_Settings->m_SuppressErrors)
  {
    wxString message = _("The event cannot be uploaded to the Google Calendar due to a conflict. The updated event "
                         "will be reloaded from the Google Calendar.");
    if (!kept.empty())
      message += L"\n\n" + wxString::Format(_("The item was changed on the server too. The server's version is kept "
                                              "and yours was saved in:\n%s"),
                                            kept);
    ShowError(message);
  }
  std::map<wxString, IcalComponentPtr> serverCopies;
  const Json items = ExtractJsonResults(m_Handler, reply.body);
  if (items.is_array())
  {
    for (const Json& item : items)
    {
      IcalComponentPtr converted = CGoogleCalendarConvert::ToIcalEventComponent(item, m_Handler, m_Calendar.m_Id,
                                                                                m_Settings.get(), m_Calendar, nullptr);
      const wxString uid = converted ? CGoogleCalendarConvert::ConvertString(icalcomponent_get_uid(converted.get()))
                                     : wxString();
      if (!uid.empty())
        serverCopies[uid] = std::move(converted);
    }
  }
  for (auto& entry : serverCopies)
  {
    if (offline)
    {
      offline->WriteComponent(entry.second.get());
      offline->SaveChanges(false);
    }
    Plumetra_AddComponent(entry.second.release(), m_Handler,
                          CCalendarManager::MODE_OVERWRITE | CCalendarManager::MODE_KEEP_HANDLERS |
                              CCalendarManager::MODE_FROM_HANDLER);
  }
  m_Handler->Log(4, L"Updated the conflicted item from Google Calendar.");
}

unsigned int CGoogleCalendarThread::WriteFailure(const Reply& reply, icalcomponent* component, bool firstAttempt,
                                                 const wxString& what)
{
  const wxString text = BodyText(reply.body);
  Plumetra_Log(16, Hidden(text.Left(256)).wc_str());
  LogCurlError();
  const bool unreachable = IsUnreachable(reply.transferCode);
  if (reply.transferCode == CURLE_OK && reply.status == 401 && firstAttempt)
    return SYNC_NOT_AUTHORISED;
  const bool retriedAtOnce = unreachable && m_RetryWithoutProxy && !m_NoProxy;
  if (!retriedAtOnce && !m_Settings->m_SuppressErrors)
  {
    wxString summary = CGoogleCalendarConvert::ConvertString(icalcomponent_get_summary(component));
    if (summary.empty())
      summary = _("*Empty*");
    ShowError(what + summary + L"\n" +
              wxString::Format(_("Server returned result: (%i) %i %s."), reply.transferCode,
                               static_cast<int>(reply.status),
                               GetError(reply.transferCode, static_cast<int>(reply.status), PROTOCOL_HTTP)) +
              StripResult(text));
  }
  return unreachable ? SYNC_UNREACHABLE : SYNC_FAILED;
}

unsigned int CGoogleCalendarThread::DeleteItem(icalcomponent* component, wxString address, bool firstAttempt)
{
  CurlPtr curl(curl_easy_init());
  if (!curl)
  {
    m_Handler->Log(1, L"The network library is not initialized.");
    return SYNC_FAILED;
  }
  InitGeneralSettings(curl.get());
  {
    wxCriticalSectionLocker lock(c_SessionIdCriticalSection);
    if (!c_GoogleGSessionId.empty())
      address += L"&" + c_GoogleGSessionId;
  }
  Reply reply;
  curl_slist* list = curl_slist_append(nullptr, Utf8(L"Authorization: Bearer " + m_AccessToken).c_str());
  if (!(Plumetra_GetLogLevel() & 16))
    list = curl_slist_append(list, "Accept-Encoding: gzip");
  SlistPtr headers(list);
  const std::string url = Utf8(address);
  curl_easy_setopt(curl.get(), CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl.get(), CURLOPT_USERAGENT, c_UserAgent);
  curl_easy_setopt(curl.get(), CURLOPT_HTTPHEADER, headers.get());
  curl_easy_setopt(curl.get(), CURLOPT_CUSTOMREQUEST, "DELETE");
  curl_easy_setopt(curl.get(), CURLOPT_NOBODY, 1L);
  curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, &CThreadHelper::MemWrite);
  curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &reply.body);
  curl_easy_setopt(curl.get(), CURLOPT_HEADERFUNCTION, &CThreadHelper::MemWrite);
  curl_easy_setopt(curl.get(), CURLOPT_HEADERDATA, &reply.headers);
  m_Handler->LogArgs(4, L"Deleting: %s", Hidden(address));
  Perform(curl.get(), address, reply, []() {});
  if (IsSuccess(reply.transferCode, reply.status))
    return SYNC_DONE;
  return WriteFailure(reply, component, firstAttempt, _("Unable to delete the event: "));
}

// ---- Transfers ----

void CGoogleCalendarThread::InitGeneralSettings(void* handle)
{
  CURL* curl = static_cast<CURL*>(handle);
  PrepareTransfer(curl, m_Handler);
  // Replies are judged here: a 302 may carry a gsessionid, and no address
  // other than the service's own, over https, is ever followed.
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https");
  m_CurlOptions.SetCookieJar(curl);
  if (!IsProxySkipped())
    m_CurlOptions.SetProxy(curl, m_Settings->m_Proxy);
  m_CurlOptions.SetErrorBuffer(curl);
}

void CGoogleCalendarThread::LogCurlError()
{
  const wxString error = m_CurlOptions.GetErrorText();
  if (!error.empty())
    Plumetra_Log(16, (L"Curl error: " + Hidden(error)).wc_str());
}

void CGoogleCalendarThread::ShowError(const wxString& text)
{
  if (IsQuitting())
    return;
  const wxString message = L"[" + CClock::Now().FormatTime() + L"] " +
                           wxString::Format(_("Google Calendar Error (%s)!"), m_Handler->m_CalendarId) + L"\n" + text;
  Plumetra_Message(message, 0x104, true);
}

unsigned int CGoogleCalendarThread::Request(const wxString& path, bool allowReauth, const wxString& failureText,
                                            bool showUnreachable, Reply& reply)
{
  CurlPtr curl(curl_easy_init());
  if (!curl)
  {
    m_Handler->Log(1, L"Unable to initialize the network library.");
    return SYNC_FAILED;
  }
  InitGeneralSettings(curl.get());

  wxString address = CServiceAddresses::Get(CServiceAddresses::GOOGLE_API) + path;
  address += address.Find(L'?') == wxNOT_FOUND ? L"?key=" : L"&key=";
  address += wxString(CServiceAddresses::c_GoogleApiKey) + L"&pp=0";
  {
    wxCriticalSectionLocker lock(c_SessionIdCriticalSection);
    if (!c_GoogleGSessionId.empty())
      address += L"&" + c_GoogleGSessionId;
  }
  curl_slist* list = curl_slist_append(nullptr, Utf8(L"Authorization: Bearer " + m_AccessToken).c_str());
  // Uncompressed while traced, so the trace can be read.
  if (!(Plumetra_GetLogLevel() & 16))
    list = curl_slist_append(list, "Accept-Encoding: gzip");
  SlistPtr headers(list);

  const std::string url = Utf8(address);
  curl_easy_setopt(curl.get(), CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl.get(), CURLOPT_USERAGENT, c_UserAgent);
  curl_easy_setopt(curl.get(), CURLOPT_HTTPGET, 1L);
  curl_easy_setopt(curl.get(), CURLOPT_HTTPHEADER, headers.get());
  curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, &CThreadHelper::MemWrite);
  curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &reply.body);
  curl_easy_setopt(curl.get(), CURLOPT_HEADERFUNCTION, &CThreadHelper::MemWrite);
  curl_easy_setopt(curl.get(), CURLOPT_HEADERDATA, &reply.headers);

  m_Handler->LogArgs(4, L"Downloading: %s", Hidden(address));
  reply.transferCode = curl_easy_perform(curl.get());
  reply.status = StatusOf(curl.get());
  m_Handler->LogArgs(4, L"Result: (%i) %i %s.", reply.transferCode, static_cast<int>(reply.status),
                     GetError(reply.transferCode, static_cast<int>(reply.status), PROTOCOL_HTTP));
  if (reply.transferCode == CURLE_OK && reply.status == 302)
  {
    reply.body.SetDataLen(0);
    reply.transferCode = HandleRedirect(curl.get(), address, reply.headers);
    reply.status = StatusOf(curl.get());
    m_Handler->LogArgs(4, L"Result: (%i) %i %s.", reply.transferCode, static_cast<int>(reply.status),
                       GetError(reply.transferCode, static_cast<int>(reply.status), PROTOCOL_HTTP));
  }
  if (reply.transferCode == CURLE_OK && !UncompressResult(reply.body, reply.headers))
  {
    m_Handler->Log(2, L"The compressed reply could not be inflated.");
    reply.transferCode = CURLE_BAD_CONTENT_ENCODING;
  }
  if (IsSuccess(reply.transferCode, reply.status))
    return SYNC_DONE;

  LogCurlError();
  const bool unreachable = IsUnreachable(reply.transferCode);
  const unsigned int result = unreachable ? SYNC_UNREACHABLE : SYNC_FAILED;
  if (reply.transferCode == CURLE_OK && reply.status == 401 && allowReauth)
    return SYNC_NOT_AUTHORISED;
  const wxString text = BodyText(reply.body);
  Plumetra_Log(16, Hidden(text.Left(256)).wc_str());
  const bool retriedAtOnce = unreachable && m_RetryWithoutProxy && !m_NoProxy;
  if (failureText.empty() || m_Settings->m_SuppressErrors || retriedAtOnce || (unreachable && !showUnreachable))
    return result;
  ShowError(wxString::Format(wxGetTranslation(failureText), reply.transferCode, static_cast<int>(reply.status),
                             GetError(reply.transferCode, static_cast<int>(reply.status), PROTOCOL_HTTP)) +
            StripResult(text));
  return result;
}

int CGoogleCalendarThread::HandleRedirect(void* handle, wxString address, wxMemoryBuffer& headers)
{
  CURL* curl = static_cast<CURL*>(handle);
  const wxString text = BodyText(headers);
  headers.SetDataLen(0);
  const size_t start = text.Lower().find(L"gsessionid");
  bool follow = true;
  if (start == wxString::npos)
    m_Handler->Log(2, L"The gsessionid was not found from the redirect.");
  else
  {
    const size_t end = text.find(L"\r\n", start);
    const wxString session = end == wxString::npos ? wxString() : text.Mid(start, end - start);
    // It becomes part of every later address: only URL-safe text is taken.
    bool safe = !session.empty() && session.Lower().StartsWith(L"gsessionid=");
    for (wxUniChar c : session)
      if (!(wxIsalnum(c) && c.IsAscii()) && wxString(L"=._~-").Find(c) == wxNOT_FOUND)
        safe = false;
    if (!safe)
      m_Handler->Log(2, L"Unable to parse the gsessionid from the redirect.");
    else
    {
      wxCriticalSectionLocker lock(c_SessionIdCriticalSection);
      c_GoogleGSessionId = session.Clone();
      const int present = address.Find(L"gsessionid");
      if (present != wxNOT_FOUND)
        address = address.Left(present) + session;
      else
        address += (address.Find(L'?') == wxNOT_FOUND ? L"?" : L"&") + session;
      follow = false;
    }
  }
  const std::string url = Utf8(address);
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  // The rules of every transfer still hold: https only, the redirect limit.
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, follow ? 1L : 0L);
  m_Handler->LogArgs(4, L"Retry with url %s", Hidden(address));
  return curl_easy_perform(curl);
}

bool CGoogleCalendarThread::UncompressResult(wxMemoryBuffer& body, const wxMemoryBuffer& headers)
{
  wxString encoding;
  if (!FindHeader(headers, L"Content-Encoding", encoding) || !encoding.Lower().Contains(L"gzip"))
    return true;
  return body.GetDataLen() == 0 || Inflate(body);
}

wxString CGoogleCalendarThread::StripResult(const wxString& reply)
{
  wxString text = reply;
  if (reply.StartsWith(L"{"))
  {
    const int found = reply.Find(L"message");
    if (found != wxNOT_FOUND)
    {
      // Past the key, its closing quote, the colon and the value's opening
      // quote of compact JSON.
      const size_t from = static_cast<size_t>(found) + 10;
      text = from < reply.length() ? reply.Mid(from) : wxString();
      const int quote = text.Find(L'"');
      if (quote != wxNOT_FOUND)
        text.Truncate(static_cast<size_t>(quote));
    }
  }
  return text.empty() ? wxString() : L"\n" + text;
}

wxString CGoogleCalendarThread::UrlEncodeString(const wxString& text)
{
  wxString out;
  for (wxUniChar c : text) out += wxString::Format(L"%%%x", static_cast<unsigned int>(c.GetValue()));
  return out;
}

std::string CGoogleCalendarThread::FormValue(const wxString& text)
{
  static const char c_Hex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : Utf8(text))
  {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
        c == '_' || c == '~')
      out += static_cast<char>(c);
    else
    {
      out += '%';
      out += c_Hex[c >> 4];
      out += c_Hex[c & 15];
    }
  }
  return out;
}

wxString CGoogleCalendarThread::GetSessionId()
{
  wxCriticalSectionLocker lock(c_SessionIdCriticalSection);
  return c_GoogleGSessionId.Clone();
}

void CGoogleCalendarThread::ResetSessionId()
{
  wxCriticalSectionLocker lock(c_SessionIdCriticalSection);
  c_GoogleGSessionId.clear();
}

// ---- Sign-in ----

unsigned int CGoogleCalendarThread::Authenticate()
{
  GoogleCalendarSettings& s = *m_Settings;
  // Every value percent-encoded: codes and tokens may hold "/", "+" or "=".
  std::string form = "client_id=" + FormValue(CServiceAddresses::c_GoogleClientId) +
                     "&client_secret=" + FormValue(CServiceAddresses::c_GoogleClientSecret);
  if (s.m_RefreshToken.empty())
    form += "&redirect_uri=" + FormValue(c_OutOfBandRedirect) + "&code=" + FormValue(s.m_AuthCode) +
            "&grant_type=authorization_code";
  else
    form += "&refresh_token=" + FormValue(s.m_RefreshToken) + "&grant_type=refresh_token";

  CurlPtr curl(curl_easy_init());
  if (!curl)
  {
    m_Handler->Log(1, L"Unable to initialize the network library.");
    return SYNC_FAILED;
  }
  InitGeneralSettings(curl.get());
  Reply reply;
  const std::string url = Utf8(CServiceAddresses::Get(CServiceAddresses::GOOGLE_ACCOUNTS) + L"/o/oauth2/token");
  curl_easy_setopt(curl.get(), CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl.get(), CURLOPT_USERAGENT, c_TokenUserAgent);
  curl_easy_setopt(curl.get(), CURLOPT_POST, 1L);
  curl_easy_setopt(curl.get(), CURLOPT_POSTFIELDS, form.c_str());
  curl_easy_setopt(curl.get(), CURLOPT_POSTFIELDSIZE, static_cast<long>(form.size()));
  curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, &CThreadHelper::MemWrite);
  curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &reply.body);
  curl_easy_setopt(curl.get(), CURLOPT_HEADERFUNCTION, &CThreadHelper::MemWrite);
  curl_easy_setopt(curl.get(), CURLOPT_HEADERDATA, &reply.headers);

  m_Handler->Log(4, L"Requesting access token...");
  reply.transferCode = curl_easy_perform(curl.get());
  reply.status = StatusOf(curl.get());
  m_Handler->LogArgs(4, L"Result: (%i) %i %s.", reply.transferCode, static_cast<int>(reply.status),
                     GetError(reply.transferCode, static_cast<int>(reply.status), PROTOCOL_HTTP));
  const wxString text = BodyText(reply.body);

  if (!IsSuccess(reply.transferCode, reply.status))
  {
    Plumetra_Log(4, Hidden(text.Left(512)).wc_str());
    LogCurlError();
    ReportAuthenticationFailure(reply, text);
    return IsUnreachable(reply.transferCode) ? SYNC_UNREACHABLE : SYNC_FAILED;
  }
  const Json items = ExtractJsonResults(m_Handler, reply.body);
  if (!items.is_array() || items.size() != 1)
  {
    m_Handler->Log(1, L"Failed to parse the reply.");
    ReportAuthenticationFailure(reply, text);
    return SYNC_BAD_REPLY;
  }
  const Json& object = items[0];
  const wxString refreshToken = StringMember(object, "refresh_token");
  if (!refreshToken.empty())
  {
    s.m_RefreshToken = refreshToken;
    CGoogleCalendarHandler::StoreTokenLater(s.m_Email, L"RefreshToken", refreshToken);
  }
  m_AccessToken = StringMember(object, "access_token");
  if (m_AccessToken.empty())
  {
    m_Handler->Log(1, L"The access token is missing from the reply.");
    ReportAuthenticationFailure(reply, text);
    return SYNC_BAD_REPLY;
  }
  return SYNC_DONE;
}

void CGoogleCalendarThread::ReportAuthenticationFailure(const Reply& reply, const wxString& bodyText)
{
  // The loop tries again at once without the proxy: nothing to say yet.
  if (IsUnreachable(reply.transferCode) && m_RetryWithoutProxy && !m_NoProxy)
    return;
  GoogleCalendarSettings& s = *m_Settings;
  if (s.m_SuppressErrors)
    return;
  wxString text;
  if (bodyText.Contains(L"InvalidSecondFactor"))
    text = _("Unable to authenticate to Google. The 2-step verification is enabled for your account so you need to "
             "create an application specific password for Plumetra. You can do this in the Google account settings "
             "under the \"2-step verification\".");
  else if (bodyText.Contains(L"invalid_grant"))
  {
    text = _("Unable to authenticate to Google. Plumetra's access to the Google Calendar might have been revoked. "
             "Please refresh the calendar and authenticate Plumetra again to your Google account.");
    s.m_AuthCode.clear();
    s.m_RefreshToken.clear();
    CGoogleCalendarHandler::StoreTokenLater(s.m_Email, L"AuthCode", wxString());
    CGoogleCalendarHandler::StoreTokenLater(s.m_Email, L"RefreshToken", wxString());
    m_Handler->Log(16, L"Resetting AuthCode and RefreshToken.");
  }
  else
    text = wxString::Format(_("Unable to authenticate to Google.\nServer returned result: (%i) %i %s."),
                            reply.transferCode, static_cast<int>(reply.status),
                            GetError(reply.transferCode, static_cast<int>(reply.status), PROTOCOL_HTTP)) +
           StripResult(bodyText);
  ShowError(text);
}

// ---- Calendar list and colours ----

unsigned int CGoogleCalendarThread::GetCalendars(CGoogleCalendarArray& calendars, bool allowReauth)
{
  Reply reply;
  const unsigned int result = Request(L"/calendar/v3/users/me/calendarList", allowReauth, c_CalendarsFailure,
                                      false, reply);
  if (result != SYNC_DONE)
    return result;
  calendars = ParseCalendars(reply.body);
  return calendars.empty() ? SYNC_FAILED : SYNC_DONE;
}

CGoogleCalendarArray CGoogleCalendarThread::GetCalendars(wxString& error, bool allowReauth)
{
  if (m_AccessToken.empty())
  {
    if (Authenticate() != SYNC_DONE)
    {
      error = _("Unable to authenticate to Google.\nPlease verify that your email\nand password are correct.");
      return CGoogleCalendarArray();
    }
    if (m_AccessToken.empty())
    {
      error = _("Authentication failed.");
      return CGoogleCalendarArray();
    }
  }
  CGoogleCalendarArray calendars;
  if (GetCalendars(calendars, allowReauth) != SYNC_DONE)
  {
    error = _("Unable to read the calendars.");
    return CGoogleCalendarArray();
  }
  return calendars;
}

CGoogleCalendarArray CGoogleCalendarThread::ParseCalendars(const wxMemoryBuffer& body)
{
  CGoogleCalendarArray calendars;
  const Json items = ExtractJsonResults(m_Handler, body);
  if (!items.is_array())
    return calendars;
  for (const Json& item : items)
  {
    if (!item.is_object())
      continue;
    const auto hidden = item.find("hidden");
    if (hidden != item.end() && hidden->is_boolean() && hidden->get<bool>())
    {
      m_Handler->LogArgs(16, L"Ignored calendar \"%s\" because it is hidden.", StringMember(item, "summary"));
      continue;
    }
    auto calendar = std::make_unique<GoogleCalendar>();
    calendar->m_Name = StringMember(item, "summary");
    calendar->m_Id = StringMember(item, "id");
    calendar->m_Id.Replace(L"#", L"%23");
    calendar->m_TimeZone = StringMember(item, "timeZone");
    if (!calendar->m_Id.empty())
      calendars.push_back(std::move(calendar));
  }
  return calendars;
}

unsigned int CGoogleCalendarThread::GetCalendarUrl(bool allowReauth)
{
  CGoogleCalendarArray calendars;
  const unsigned int result = GetCalendars(calendars, allowReauth);
  if (result != SYNC_DONE)
    return result;
  const GoogleCalendarSettings& s = *m_Settings;
  wxString names;
  const GoogleCalendar* match = nullptr;
  for (const auto& calendar : calendars)
  {
    names += calendar->m_Name + L"\n";
    if (match)
      continue;
    if (s.m_Calendar.empty() || (!s.m_UID.empty() && calendar->m_Id.IsSameAs(s.m_UID, false)) ||
        (s.m_UID.empty() && calendar->m_Name.IsSameAs(s.m_Calendar, false)))
      match = calendar.get();
  }
  if (match)
  {
    m_Calendar = *match;
    return SYNC_DONE;
  }
  // Told whatever SuppressErrors says: the calendar cannot work like this.
  const wxString text =
      s.m_Calendar.Contains(L"://")
          ? _("It seems that you have entered a URL as the calendar name.\nYou need to use one of the names below "
              "instead:\n")
          : wxString::Format(_("Unable to find the chosen calendar (%s).\n\nAvailable calendars are:\n"), s.m_Calendar);
  ShowError(text + names);
  return SYNC_DONE;
}

unsigned int CGoogleCalendarThread::GetColors()
{
  Reply reply;
  const unsigned int result = Request(L"/calendar/v3/colors", false, wxString(), false, reply);
  if (result == SYNC_DONE)
    ParseColors(reply.body);
  return result;
}

void CGoogleCalendarThread::ParseColors(const wxMemoryBuffer& body)
{
  static const wchar_t* const c_Backgrounds[][2] = {
      {L"#a4bdfc", L"Blue"},      {L"#7ae7bf", L"Green"},     {L"#dbadff", L"Purple"},   {L"#ff887c", L"Red"},
      {L"#fbd75b", L"Yellow"},    {L"#ffb878", L"Orange"},    {L"#46d6db", L"Turquoise"}, {L"#e1e1e1", L"Gray"},
      {L"#5484ed", L"Bold blue"}, {L"#51b749", L"Bold green"}, {L"#dc2127", L"Bold red"}};
  const Json items = ExtractJsonResults(m_Handler, body);
  if (!items.is_array() || items.size() != 1)
  {
    m_Handler->Log(16, L"The reply contains more than one root element");
    return;
  }
  const Json& root = items[0];
  const auto event = root.find("event");
  if (event == root.end() || !event->is_object())
    return;
  for (auto member = event->begin(); member != event->end(); ++member)
  {
    const wxString background = StringMember(member.value(), "background");
    bool known = false;
    for (const auto& entry : c_Backgrounds)
    {
      if (background.IsSameAs(entry[0], false))
      {
        m_Settings->m_Palette[entry[1]] = FromUtf8(member.key());
        known = true;
        break;
      }
    }
    if (!known)
      m_Handler->LogArgs(16, L"Unknown color definition: %s", background);
  }
}
