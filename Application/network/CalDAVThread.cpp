/*
 * Sends the HTTP requests of one CalDAV calendar through libcurl: XML requests with a reply,
 * uploads of one item and deletions. Each transfer is set up by InitGeneralSettings and judged by
 * both curl's code and the HTTP status. An item carries its server path and entity tag as X
 * properties: a successful upload stores them, and the next upload or removal reads them. Uploads
 * need m_CalendarUrl, which Initialize has discovery find. WriteItems reports its outcome through
 * Plumetra_EventWritten and returns something other than SYNC_DONE only when the server is
 * unreachable.
 */
#include "network/CalDAVThread.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include <curl/curl.h>
#include <libical/ical.h>
#include <wx/filename.h>
#include <wx/intl.h>

#include "handlers/ConflictFile.h"
#include "handlers/HostFunctions.h"
#include "handlers/Offline.h"
#include "model/CalendarManager.h"
#include "network/CalDAVTransfer.h"
#include "network/NetworkThread.h"
#include "util/AppPaths.h"
#include "util/Clock.h"
#include "util/IcalOutput.h"
#include "util/Util.h"

using namespace caldav_transfer;

namespace
{
const long c_ExpectContinueMs = 100;

// A series and its moved occurrences share one resource on the server, so
// a write of one part must carry the others or the server would lose them:
// the parts of `component`'s resource that the offline copy holds besides it.
std::vector<icalcomponent*> OtherParts(icalcomponent* component, COffline& offline)
{
  // The pointers still belong to the offline copy, so they are valid only while its entries stay
  // in place.
  std::vector<icalcomponent*> others;
  const char* uid = icalcomponent_get_uid(component);
  if (!uid || !*uid)
    return others;
  // The parts of a series have the same UID, so the full ID is what keeps the stored version of
  // the component itself out of the result.
  const wxString id = COffline::GetFullID(component);
  for (const auto& entry : offline.m_Items)
  {
    icalcomponent* item = entry.second.get();
    const char* own = item ? icalcomponent_get_uid(item) : nullptr;
    if (own && strcmp(own, uid) == 0 && entry.first != id)
      others.push_back(item);
  }
  return others;
}

bool IsMovedOccurrence(icalcomponent* component)
{
  // RECURRENCE-ID marks an item that replaces a single occurrence of a series.
  return icalcomponent_get_first_property(component, ICAL_RECURRENCEID_PROPERTY) != nullptr;
}

// Only these can share their resource with other parts.
bool IsPartOfSeries(icalcomponent* component)
{
  // For an item with none of these properties WriteItems skips the search for other parts, and
  // with it a possible request.
  return IsMovedOccurrence(component) || icalcomponent_get_first_property(component, ICAL_RRULE_PROPERTY) ||
         icalcomponent_get_first_property(component, ICAL_RDATE_PROPERTY);
}
}  // namespace

const char CCalDAVThread::c_CalendarServerNamespace[] = "http://calendarserver.org/ns/";
const char CCalDAVThread::c_HostedServiceDomain[] = "icloud.com";

CCalDAVThread::CCalDAVThread(CCalDAVHandler* handler, std::unique_ptr<CalDAVSettings> settings)
    : CKindWorker(handler, std::move(settings), OfflineNameOf(handler))
{
  // Only this worker's own copy is decoded; the handler's settings keep the stored form.
  Plumetra_Decode(m_Settings->m_Password, handler->m_KindName + L"-" + handler->m_CalendarId);
}

CCalDAVThread::~CCalDAVThread() = default;

unsigned int CCalDAVThread::Initialize(COffline*)
{
  if (!m_CalendarUrl.empty())
    return SYNC_FAILED;
  return GetCalendarUrl(m_Settings->m_Calendar, m_CalendarUrl);
}

unsigned int CCalDAVThread::Finalize()
{
  // Nothing is left to do here: each write and removal completes its own request before it
  // returns.
  return SYNC_DONE;
}

// ---- Transfer set-up ----

void CCalDAVThread::InitGeneralSettings(void* handle, const wxString& address)
{
  CURL* curl = static_cast<CURL*>(handle);
  PrepareTransfer(curl, m_Handler);
  SetAddress(curl, Utf8(address));
  // The setting says "disable" while the call takes "enable", hence the negation. A null proxy
  // stands for a transfer that skips it.
  m_CurlOptions.SetAccount(curl, !m_Settings->m_DisableCookies, m_Settings->m_Username, m_Settings->m_Password,
                           m_Settings->m_AuthType, IsProxySkipped() ? nullptr : &m_Settings->m_Proxy);
  curl_easy_setopt(curl, CURLOPT_USERAGENT, c_UserAgent);
  // Every CalDAV body is small, and many servers never answer "Expect:
  // 100-continue": libcurl's second of waiting would be added to each request.
  curl_easy_setopt(curl, CURLOPT_EXPECT_100_TIMEOUT_MS, c_ExpectContinueMs);
}

void CCalDAVThread::ShowError(const wxString& detail)
{
  ShowKindError(wxString::Format(_("CalDAV Error (%s)!"), m_Handler->m_CalendarId), detail);
}

void CCalDAVThread::ShowCredentialsRefused()
{
  m_Handler->Log(CLog::LOG_ERROR, L"The server refused the user name or password (401 Unauthorized).");
  const wxString& id = m_Handler->m_CalendarId;
  ShowError(wxString::Format(_("The server refused the user name or password of the calendar \"%s\".\n\n"
                               "Change them in the options, on the Calendars page: select \"%s\" and edit its "
                               "Username and Password."),
                             id, id));
}

void CCalDAVThread::ShowReadError(unsigned int result)
{
  if (result == SYNC_UNAUTHORISED)
    ShowCredentialsRefused();
  else
    ShowError(wxString::Format(_("Error downloading the data from the url:\n%s"), m_CalendarUrl));
}

// ---- Requests ----

unsigned int CCalDAVThread::MakeRequest(const wxString& address, const wxString& method, const char* depth,
                                        const wxString& body, wxMemoryBuffer& reply)
{
  CurlPtr curl(curl_easy_init());
  if (!curl)
  {
    m_Handler->Log(CLog::LOG_ERROR, L"Unable to initialize the network library.");
    return SYNC_FAILED;
  }
  InitGeneralSettings(curl.get(), address);
  const std::string verb = Utf8(method);
  // This replaces only the verb; the body is still sent the way the upload set-up arranges it.
  curl_easy_setopt(curl.get(), CURLOPT_CUSTOMREQUEST, verb.c_str());

  CUploadBody upload(Utf8(L"<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n" + body));
  upload.Attach(curl.get());
  wxMemoryBuffer headers;
  // libcurl does not copy a header list, so this object has to outlive the transfer, as does the
  // upload body. The depth argument is a whole header line, such as "Depth: 1".
  const SlistPtr lines = SetHeaderLines(curl.get(), {"Content-Type: application/xml; charset=\"utf-8\"", depth},
                                        m_Settings->m_DontSendContinue);
  CaptureReply(curl.get(), &reply, &headers);

  m_Handler->LogArgs(CLog::LOG_MESSAGE, L"Making request: %s", address);
  const int code = curl_easy_perform(curl.get());
  const long status = StatusOf(curl.get());
  m_Handler->LogArgs(CLog::LOG_MESSAGE, L"Result: (%i) %i %s.", code, static_cast<int>(status),
                     GetError(code, static_cast<int>(status), PROTOCOL_HTTP));
  // Both tests are needed: curl reports success for any completed exchange, so a 404 also arrives
  // with CURLE_OK.
  if (code == CURLE_OK && IsSuccess(status))
    return SYNC_DONE;
  m_CurlOptions.LogError();
  // Tested before the status, because without an answer there is no status to judge. 401 and 501
  // get codes of their own so that callers can react to them; a 404, for example, ends as
  // SYNC_FAILED.
  if (IsUnreachable(code))
    return SYNC_UNREACHABLE;
  if (status == 401)
    return SYNC_UNAUTHORISED;
  if (status == 501)
    return SYNC_NOT_IMPLEMENTED;
  return SYNC_FAILED;
}

CStringMap CCalDAVThread::ParseHeaders(const wxMemoryBuffer& headers)
{
  CStringMap parsed;
  const std::string bytes(static_cast<const char*>(headers.GetData()), headers.GetDataLen());
  // The null escape character switches off wxSplit's backslash handling, so a backslash in a value
  // survives.
  const wxArrayString lines = wxSplit(wxString::FromUTF8(bytes.c_str()), L'\n', L'\0');
  for (wxString line : lines)
  {
    // Also removes the carriage return that ends each HTTP header line; the blank line between
    // header blocks becomes empty and is skipped.
    line.Trim(true);
    if (line.empty())
      continue;
    const int colon = line.Find(L':');
    // A status line such as "HTTP/1.1 200 OK" has no colon and is stored as a name with an empty
    // value.
    if (colon == wxNOT_FOUND)
    {
      parsed[line] = wxString();
      continue;
    }
    // Only the first colon separates: ETag: "a:b" gives the name ETag and the value "a:b" with its
    // quotes.
    wxString value = line.Mid(colon + 1);
    parsed[line.Left(colon).Trim(true)] = value.Trim(false);
  }
  return parsed;
}

wxString CCalDAVThread::FindHeader(const CStringMap& headers, const wxString& name)
{
  // HTTP header names ignore case but the map's keys do not, so a direct lookup of "ETag" would
  // miss "etag". A missing header and one with an empty value both give an empty text.
  for (const auto& entry : headers)
    if (entry.first.IsSameAs(name, false))
      return entry.second;
  return wxString();
}

wxString CCalDAVThread::ResourceName(const wxString& uid)
{
  // For example "{A1 b/c}" becomes "A1%20b%2Fc". Encoding the slash keeps the UID from adding a
  // path level below the collection.
  wxString plain = uid;
  plain.Replace(L"{", wxString());
  plain.Replace(L"}", wxString());
  // Unreserved characters stay; everything else, "/", "?", "%" and every
  // non-ASCII byte included, is percent-encoded.
  const wxScopedCharBuffer bytes = plain.utf8_str();
  wxString name;
  for (size_t i = 0; i < bytes.length(); ++i)
  {
    const unsigned char c = static_cast<unsigned char>(bytes.data()[i]);
    const bool unreserved = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                            c == '_' || c == '.' || c == '~';
    if (unreserved)
      name += static_cast<wchar_t>(c);
    else
      name += wxString::Format(L"%%%02X", c);
  }
  return name;
}

// ---- Writes and removals ----

IcalComponentPtr CCalDAVThread::CreateCalendar()
{
  // iCalendar requires both PRODID and VERSION in a VCALENDAR. The calendar takes over the
  // properties and frees them with itself.
  IcalComponentPtr calendar(icalcomponent_new(ICAL_VCALENDAR_COMPONENT));
  const wxString prodId = wxString::Format(L"-//Plumetra/CalDAVPlugin V%i.%i//EN", 1, 4);
  icalcomponent_add_property(calendar.get(), icalproperty_new_prodid(prodId.utf8_str()));
  icalcomponent_add_property(calendar.get(), icalproperty_new_version("2.0"));
  return calendar;
}

void CCalDAVThread::AddDTEND(icalcomponent* component)
{
  if (!component || icalcomponent_isa(component) != ICAL_VEVENT_COMPONENT)
    return;
  // libical derives an end from DTSTART alone, so the properties decide.
  if (icalcomponent_get_first_property(component, ICAL_DTEND_PROPERTY) ||
      icalcomponent_get_first_property(component, ICAL_DURATION_PROPERTY))
    return;
  icaltimetype start = icalcomponent_get_dtstart(component);
  if (icaltime_is_null_time(start))
    return;
  // DTEND is exclusive, so an all-day event on the 5th needs the 6th as its end. An event with a
  // time of day ends at its own start and has no length.
  if (start.is_date)
    icaltime_adjust(&start, 1, 0, 0, 0);
  icalcomponent_set_dtend(component, start);
}

std::string CCalDAVThread::UploadText(icalcomponent* component, const std::vector<icalcomponent*>& others)
{
  IcalComponentPtr calendar = CreateCalendar();
  // The zone keeps its definition, and a component can have only one parent, so a clone goes into
  // the calendar.
  if (icaltimezone* zone = Plumetra_CheckForTimeZone(component))
    if (icalcomponent* definition = icaltimezone_get_component(zone))
      icalcomponent_add_component(calendar.get(), icalcomponent_new_clone(definition));
  std::vector<icalcomponent*> parts{component};
  parts.insert(parts.end(), others.begin(), others.end());
  for (icalcomponent* part : parts)
  {
    // AddDTEND changes this clone alone, so the added end is sent to the server without altering
    // the caller's item or the offline copy. The release hands the clone to the calendar, which
    // frees it.
    IcalComponentPtr item(icalcomponent_new_clone(part));
    AddDTEND(item.get());
    icalcomponent_add_component(calendar.get(), item.release());
  }
  return ical_output::Text(calendar.get());
}

wxString CCalDAVThread::KeepConflict(const std::string& text, icalcomponent* component)
{
  const char* uid = icalcomponent_get_uid(component);
  // The text is the whole body that was refused, so the file also holds the time zone and the
  // other parts of the series.
  const wxString path = CConflictFile::Keep(m_Settings->m_OfflineFolder.GetPath(),
                                            m_Handler->m_KindName + L"-" + m_Handler->m_CalendarId,
                                            uid ? wxString::FromUTF8(uid) : wxString(), text);
  if (path.empty())
    m_Handler->Log(CLog::LOG_ERROR, L"Unable to keep the local version of a refused item.");
  else
    m_Handler->LogArgs(CLog::LOG_WARNING, L"The server's version won; the local version was kept in \"%s\".",
                       path);
  return path;
}

unsigned int CCalDAVThread::WriteItems(icalcomponent* component, COffline* offline)
{
  if (m_CalendarUrl.empty())
  {
    // The change stays in the offline copy; the merge after the next full
    // download uploads it.
    m_Handler->Log(CLog::LOG_ERROR,
                   L"The calendar was not found on the server yet, so the item was not uploaded.");
    Plumetra_EventWritten(false, m_Handler->m_CalendarId);
    // Done, although the write was reported as failed: SYNC_UNREACHABLE would keep it in the
    // queue.
    return SYNC_DONE;
  }
  const wxString server = ExtractServerFromUrl(m_Settings->m_Url);
  // The path of the collection without scheme and host, such as "/cal/work/", to compare with the
  // item's path.
  const wxString collection = m_CalendarUrl.Mid(ExtractServerFromUrl(m_CalendarUrl).length());
  wxString href = CUtil::GetXProperty(component, c_HrefProperty);
  // MakeAbsolute gives an empty text for an address on another server, and the item then counts as
  // new.
  wxString address = href.empty() ? wxString() : MakeAbsolute(href, L"item");
  const wxString hrefPath = address.Mid(ExtractServerFromUrl(address).length());
  // An item may bring the path of another calendar: "/cal/home/x.ics" does not start with
  // "/cal/work/", so it is created here instead of being written there.
  const bool existing = !address.empty() && hrefPath.StartsWith(collection);
  std::string precondition;
  if (existing)
  {
    const wxString etag = CUtil::GetXProperty(component, c_EtagProperty);
    // With a tag the server accepts the write only if the resource is unchanged since that tag,
    // and answers 412 otherwise. The star only demands that the resource exists.
    precondition = etag.empty() ? "If-Match:*" : "If-Match: " + Utf8(etag);
  }
  else
  {
    const char* uid = icalcomponent_get_uid(component);
    // A collection "/cal/work" and the UID "a/b" give "/cal/work/a%2Fb.ics".
    address = m_CalendarUrl + (m_CalendarUrl.EndsWith(L"/") ? L"" : L"/") +
              ResourceName(CUtil::ConvertString(uid)) + L".ics";
    // Refuses the write if a resource with this name already exists, so a new item cannot
    // overwrite another one.
    precondition = "If-None-Match: *";
  }

  // Without an offline copy the server says what else the resource holds.
  std::vector<icalcomponent*> others;
  CIcalComponentMap fetched;
  // Frees the fetched components on each way out of the method. The entries of others may point
  // into the map, so they must not be used beyond it.
  struct FetchedDeleter
  {
    CIcalComponentMap& map;
    ~FetchedDeleter()
    {
      for (auto& entry : map) icalcomponent_free(entry.second);
    }
  } freeFetched{fetched};
  // A moved occurrence new to the server may belong to a series sent just
  // before it, as a copy hands a series and its moved occurrences over one
  // by one: without an offline copy it is looked for where its series
  // would be. A new series asks nothing.
  if (IsPartOfSeries(component) && (existing || offline || IsMovedOccurrence(component)))
  {
    if (offline)
      others = OtherParts(component, *offline);
    else
    {
      FetchOtherParts(component, existing ? hrefPath : address.Mid(ExtractServerFromUrl(address).length()), fetched);
      for (auto& entry : fetched) others.push_back(entry.second);
    }
  }
  // A new part goes into the resource its series already has: one of its
  // own would be refused by its name, or part it from its series.
  const auto uploaded = std::find_if(others.begin(), others.end(), [](icalcomponent* other) {
    return !CUtil::GetXProperty(other, c_HrefProperty).empty();
  });
  // An item that is already in this collection keeps its own address. An empty result, also for a
  // part whose address is on another server, leaves the new address in place.
  const wxString joined = existing || uploaded == others.end()
                              ? wxString()
                              : MakeAbsolute(CUtil::GetXProperty(*uploaded, c_HrefProperty), L"item");
  if (!joined.empty())
  {
    // The resource exists, so "If-None-Match: *" would be refused. The other part's tag guards the
    // write, as a tag belongs to the whole resource.
    address = joined;
    const wxString etag = CUtil::GetXProperty(*uploaded, c_EtagProperty);
    precondition = etag.empty() ? "If-Match:*" : "If-Match: " + Utf8(etag);
  }
  // Kept in a variable because a 412 answer needs the same text again for the conflict file.
  const std::string text = UploadText(component, others);
  CurlPtr curl(curl_easy_init());
  if (!curl)
  {
    m_Handler->Log(CLog::LOG_ERROR, L"The network library is not initialized.");
    Plumetra_EventWritten(false, m_Handler->m_CalendarId);
    return SYNC_DONE;
  }
  InitGeneralSettings(curl.get(), address);
  CUploadBody upload(text);
  upload.Attach(curl.get());
  wxMemoryBuffer response, headers;
  CaptureReply(curl.get(), &response, &headers);
  const SlistPtr lines =
      SetHeaderLines(curl.get(), {"Content-Type: text/calendar", precondition}, m_Settings->m_DontSendContinue);

  m_Handler->LogArgs(CLog::LOG_MESSAGE, L"Uploading: %s", address);
  const int code = curl_easy_perform(curl.get());
  const long status = StatusOf(curl.get());
  const wxString error = GetError(code, static_cast<int>(status), PROTOCOL_HTTP);
  m_Handler->LogArgs(CLog::LOG_MESSAGE, L"Result: (%i) %i %s.", code, static_cast<int>(status), error);
  if (code == CURLE_OK && IsSuccess(status))
  {
    // A server may leave the tag out of its answer. The empty text stored then makes the next
    // write use "If-Match:*".
    const wxString etag = FindHeader(ParseHeaders(headers), L"ETag");
    // Without a new tag the old one would make the next write fail for sure.
    CUtil::SetXProperty(component, c_EtagProperty, etag);
    // Holds for an item placed in its series' resource too. Only the path is stored; MakeAbsolute
    // puts the server back in front of it.
    if (!existing)
      CUtil::SetXProperty(component, c_HrefProperty, address.Mid(ExtractServerFromUrl(address).length()));
    // Cloned after both properties are set, so that the model's copy carries them. The component
    // itself is still needed for the offline copy below.
    Plumetra_AddComponent(icalcomponent_new_clone(component), m_Handler, CCalendarManager::MODE_OVERWRITE);
    // The resource's other parts changed their tag with it: a later save of
    // one with the old tag would be refused.
    for (icalcomponent* other : others)
    {
      // With an offline copy these pointers are its own items, so the new tag lands in it
      // directly.
      CUtil::SetXProperty(other, c_EtagProperty, etag);
      Plumetra_AddComponent(icalcomponent_new_clone(other), m_Handler, CCalendarManager::MODE_OVERWRITE);
    }
    if (offline)
    {
      offline->WriteComponent(component);
      // Records the tags changed in place above. The |= keeps a change noted earlier even when
      // there are no other parts.
      offline->m_Changed |= !others.empty();
    }
    Plumetra_EventWritten(true, m_Handler->m_CalendarId);
    return SYNC_DONE;
  }
  m_CurlOptions.LogError();
  if (IsUnreachable(code))
  {
    // Kept queued: the sync loop tries again once the server is back.
    m_Handler->LogArgs(CLog::LOG_WARNING, L"The server is not reachable; the upload of %s waits.", address);
    // No outcome is reported here, as the write is still pending.
    return SYNC_UNREACHABLE;
  }
  if (status == 401)
  {
    ShowCredentialsRefused();
    Plumetra_EventWritten(false, m_Handler->m_CalendarId);
    return SYNC_DONE;
  }
  wxString detail = wxString::Format(_("Error uploading the data to the url:\n%s\n\nServer returned result: (%i) %i %s."),
                                     address, code, static_cast<int>(status), error);
  // 412 means that the precondition failed: the resource changed, vanished or already existed. If
  // the local version cannot be saved, the message goes out without a file name.
  if (status == 412)
  {
    const wxString kept = KeepConflict(text, component);
    if (!kept.empty())
      detail += L"\n\n" + wxString::Format(_("The item was changed on the server too. The server's version is kept "
                                             "and yours was saved in:\n%s"),
                                           kept);
  }
  ShowError(detail);
  Plumetra_EventWritten(false, m_Handler->m_CalendarId);
  return SYNC_DONE;
}

unsigned int CCalDAVThread::RemoveItems(icalcomponent* component)
{
  // The path is stored by a successful upload, so an item without one has no resource to delete.
  const wxString href = CUtil::GetXProperty(component, c_HrefProperty);
  if (href.empty())
  {
    m_Handler->Log(CLog::LOG_DEBUG, L"The item never reached the server; nothing to delete.");
    return SYNC_DONE;
  }
  // Deleting the resource would take the series with it.
  if (IsMovedOccurrence(component))
  {
    m_Handler->Log(CLog::LOG_WARNING, L"A moved occurrence is not deleted apart from its series.");
    return SYNC_DONE;
  }
  const wxString address = MakeAbsolute(href, L"item");
  // An address on another server ends the removal before any request is made.
  if (address.empty())
    return SYNC_FAILED;
  CurlPtr curl(curl_easy_init());
  if (!curl)
  {
    m_Handler->Log(CLog::LOG_ERROR, L"The network library is not initialized.");
    return SYNC_FAILED;
  }
  InitGeneralSettings(curl.get(), address);
  wxMemoryBuffer response, headers;
  // By itself this option turns the request into a HEAD without a reply body; the custom verb
  // below makes it a DELETE.
  curl_easy_setopt(curl.get(), CURLOPT_NOBODY, 1L);
  curl_easy_setopt(curl.get(), CURLOPT_CUSTOMREQUEST, "DELETE");
  // A redirect is not followed, so the deletion applies to the address built from the item's path
  // and to no other.
  curl_easy_setopt(curl.get(), CURLOPT_FOLLOWLOCATION, 0L);
  CaptureReply(curl.get(), &response, &headers);
  const SlistPtr lines = SetHeaderLines(curl.get(), {}, m_Settings->m_DontSendContinue);
  m_Handler->LogArgs(CLog::LOG_MESSAGE, L"Deleting: %s", address);
  const int code = curl_easy_perform(curl.get());
  const long status = StatusOf(curl.get());
  const wxString error = GetError(code, static_cast<int>(status), PROTOCOL_HTTP);
  m_Handler->LogArgs(CLog::LOG_MESSAGE, L"Result: (%i) %i %s.", code, static_cast<int>(status), error);
  if (code == CURLE_OK && IsSuccess(status))
    return SYNC_DONE;
  m_CurlOptions.LogError();
  // Unlike WriteItems, this method passes failures on through its result: SYNC_UNREACHABLE without
  // an answer, SYNC_FAILED after a refusal, which is also shown to the user.
  if (IsUnreachable(code))
    return SYNC_UNREACHABLE;
  if (status == 401)
  {
    ShowCredentialsRefused();
    return SYNC_FAILED;
  }
  ShowError(_("Unable to delete the event.") +
            wxString::Format(_("Server returned result: (%i) %i %s."), code, static_cast<int>(status), error));
  return SYNC_FAILED;
}
