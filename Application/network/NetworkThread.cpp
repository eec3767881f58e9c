/*
 * Syncs a calendar kept as one iCalendar file on an HTTP or FTP server, reading and writing it
 * whole. A batch needs a fixed order: Initialize downloads and parses the file into m_Calendar,
 * ReadItems files copies of its entries, WriteItems and RemoveItems edit that tree in memory, and
 * Finalize backs it up, uploads it if it changed and clears the state. m_Downloaded says that the
 * server's content is known, which the edits require; m_Changed says that there is something to
 * upload. Download and upload each make a new curl handle and prepare it with InitGeneralSettings.
 */
#include "network/NetworkThread.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include <curl/curl.h>
#include <libical/ical.h>
#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/regex.h>

#include "handlers/DownloadFiling.h"
#include "handlers/HostFunctions.h"
#include "handlers/Offline.h"
#include "model/CalendarManager.h"
#include "network/CurlTransfer.h"
#include "util/AppPaths.h"
#include "util/AtomicFile.h"
#include "util/Clock.h"
#include "util/IcalOutput.h"
#include "util/IcalWalk.h"
#include "util/Util.h"

using namespace curl_transfer;

namespace
{
const char c_NetworkUserAgent[] = "Plumetra-NetworkPlugin/1.1";
const char c_ProdId[] = "-//Plumetra/NetworkPlugin V1.13//EN";
// Dated backups kept besides the new one.
const size_t c_KeptBackups = 9;

// The VCALENDARs of a parsed file: the file itself, or the children of a root.
std::vector<icalcomponent*> Calendars(icalcomponent* root)
{
  // The pointers are borrowed from the tree and must not outlive it. libical wraps a text with
  // several top-level components in a root, so a file of two VCALENDARs gives two entries here. A
  // null root gives an empty list.
  std::vector<icalcomponent*> calendars;
  if (!root)
    return calendars;
  if (icalcomponent_isa(root) == ICAL_VCALENDAR_COMPONENT)
  {
    calendars.push_back(root);
    return calendars;
  }
  for (icalcomponent* child : ical_walk::Children(root, ICAL_VCALENDAR_COMPONENT))
    calendars.push_back(child);
  return calendars;
}

// Empty when the component has no UID, as with a VTIMEZONE; callers must not take two empty
// results for a match.
wxString UidOf(icalcomponent* component)
{
  const char* uid = icalcomponent_get_uid(component);
  return uid ? wxString::FromUTF8(uid) : wxString();
}

// A RECURRENCE-ID marks one changed occurrence of a series; the master has none.
bool HasRecurrenceId(icalcomponent* component)
{
  return icalcomponent_get_first_property(component, ICAL_RECURRENCEID_PROPERTY) != nullptr;
}

// Adds the zone's VTIMEZONE to the calendar unless one with the same TZID is there, so that an
// item's TZID can be resolved from the file alone. Does nothing for a null zone or one without id
// or definition.
void EnsureTimeZone(icalcomponent* calendar, icaltimezone* zone)
{
  if (!zone)
    return;
  const char* tzid = icaltimezone_get_tzid(zone);
  icalcomponent* definition = icaltimezone_get_component(zone);
  if (!tzid || !definition)
    return;
  for (icalcomponent* child : ical_walk::Children(calendar, ICAL_VTIMEZONE_COMPONENT))
  {
    icalproperty* property = icalcomponent_get_first_property(child, ICAL_TZID_PROPERTY);
    const char* present = property ? icalproperty_get_tzid(property) : nullptr;
    if (present && std::strcmp(present, tzid) == 0)
      return;
  }
  // The definition belongs to the zone, so the calendar gets a clone that it can free with itself.
  icalcomponent_add_component(calendar, icalcomponent_new_clone(definition));
}

// Scheme (lower case), host (lower case) and port of an absolute address.
struct Origin
{
  wxString scheme;
  wxString host;
  long port = 0;
};

// Splits an address into the parts that SameOrigin compares. Without "://" the scheme and host
// stay empty and the port 0, which callers read as not absolute.
Origin OriginOf(const wxString& address)
{
  Origin origin;
  const int schemeEnd = address.Find(L"://");
  if (schemeEnd == wxNOT_FOUND)
    return origin;
  origin.scheme = address.Left(schemeEnd).Lower();
  wxString authority = address.Mid(schemeEnd + 3);
  // The path is cut off before the user part is looked for, so an @ in a path or query is not
  // mistaken for the end of a user name.
  const size_t end = authority.find_first_of(L"/?#");
  if (end != wxString::npos)
    authority.Truncate(end);
  if (authority.Find(L'@') != wxNOT_FOUND)
    authority = authority.AfterLast(L'@');
  wxString port;
  // An IPv6 host holds colons itself, so its port is looked for only after the closing bracket:
  // [::1]:8080 gives host [::1] and port 8080.
  if (authority.StartsWith(L"["))
  {
    origin.host = authority.BeforeFirst(L']') + L"]";
    port = authority.AfterFirst(L']').AfterFirst(L':');
  }
  else
  {
    origin.host = authority.BeforeFirst(L':');
    port = authority.Find(L':') == wxNOT_FOUND ? wxString() : authority.AfterFirst(L':');
  }
  origin.host.MakeLower();
  // Filling in the scheme's usual port makes an https address without a port equal to one that
  // spells out 443.
  if (port.empty() || !port.ToLong(&origin.port))
  {
    if (origin.scheme == L"http")
      origin.port = 80;
    else if (origin.scheme == L"https")
      origin.port = 443;
    else if (origin.scheme == L"ftp")
      origin.port = 21;
    else if (origin.scheme == L"ftps")
      origin.port = 990;
  }
  return origin;
}
}  // namespace

CNetworkThread::CNetworkThread(CNetworkHandler* handler, std::unique_ptr<NetworkSettings> settings)
    // The name comes from the address before its scheme is rewritten; that
    // rewriting never touches the file name. The settings move only inside
    // the base, after this name is made.
    : CKindWorker(handler, std::move(settings),
                  CNetworkHandler::OfflineName(handler->m_KindName, handler->m_CalendarId,
                                               settings ? settings->m_Url : wxString()))
{
  // May rewrite the address in this worker's copy, and the transfers then use the rewritten form.
  m_Protocol = RecogniseProtocol(m_Settings->m_Url);
  // The base decodes only the proxy password; this one is the calendar's own. The handler's
  // settings keep the stored form.
  Plumetra_Decode(m_Settings->m_Password, handler->m_KindName + L"-" + handler->m_CalendarId);
}

CNetworkThread::~CNetworkThread() = default;

PROTOCOL_TYPE CNetworkThread::RecogniseProtocol(wxString& url)
{
  if (url.Contains(L"ftp://") || url.Contains(L"ftps://"))
    return PROTOCOL_FTP;
  if (url.Contains(L"http://") || url.Contains(L"https://"))
    return PROTOCOL_HTTP;
  static const wchar_t* const c_Rewrites[][2] = {
      {L"webcal://", L"http://"}, {L"webcals://", L"https://"}, {L"webdav://", L"http://"}, {L"webdavs://", L"https://"}};
  for (const auto& rewrite : c_Rewrites)
  {
    if (url.Contains(rewrite[0]))
    {
      url.Replace(rewrite[0], rewrite[1]);
      return PROTOCOL_WEBCAL;
    }
  }
  return PROTOCOL_NONE;
}

// ---- Transfer set-up ----

void CNetworkThread::InitGeneralSettings(void* handle, const wxString& address)
{
  // The common start of download and upload. The callers set their own options afterwards, and
  // both upload methods replace the address given here.
  CURL* curl = static_cast<CURL*>(handle);
  PrepareTransfer(curl, m_Handler);
  SetAddress(curl, Utf8(address));
  // While the proxy is skipped its settings are passed as null, so the stored proxy can stay in
  // m_Settings for later transfers.
  m_CurlOptions.SetAccount(curl, !m_Settings->m_DisableCookies, m_Settings->m_Username, m_Settings->m_Password,
                           m_Settings->m_AuthType, IsProxySkipped() ? nullptr : &m_Settings->m_Proxy);

  curl_easy_setopt(curl, CURLOPT_USERAGENT, c_NetworkUserAgent);
  if (m_Protocol == PROTOCOL_FTP && m_Settings->m_UseFTPS != 0)
  {
    m_Handler->LogArgs(CLog::LOG_DEBUG, L"Enabling the SSL support for FTP.");
    // The setting goes to libcurl unchanged as its CURLOPT_USE_SSL level, so its numbers must stay
    // libcurl's. The cast is needed because curl_easy_setopt is variadic and reads a long.
    curl_easy_setopt(curl, CURLOPT_USE_SSL, static_cast<long>(m_Settings->m_UseFTPS));
  }
}

void CNetworkThread::ShowError(const wxString& body)
{
  ShowKindError(wxString::Format(_("Network Error (%s)!"), m_Handler->m_CalendarId), body);
}

// ---- Redirects and compression ----

bool CNetworkThread::IsAllowedScheme(const wxString& address)
{
  // The scheme is in lower case here, and an address without "://" has an empty one and is
  // refused.
  const wxString scheme = OriginOf(address).scheme;
  return scheme == L"http" || scheme == L"https" || scheme == L"ftp" || scheme == L"ftps";
}

// True when scheme, host and port all agree. Moving from http to https on one host is therefore a
// change of origin. The test for an empty scheme keeps two addresses that could not be split from
// counting as equal.
bool CNetworkThread::SameOrigin(const wxString& a, const wxString& b)
{
  const Origin first = OriginOf(a);
  const Origin second = OriginOf(b);
  return !first.scheme.empty() && first.scheme == second.scheme && first.host == second.host &&
         first.port == second.port;
}

// Makes a redirect target absolute. An absolute or empty target comes back as it is; one starting
// with // takes the base's scheme, one starting with / its scheme and host, and any other is
// joined to the folder of the base's path. Empty when the base itself is not absolute.
wxString CNetworkThread::ResolveAddress(const wxString& base, const wxString& target)
{
  if (target.empty() || target.Contains(L"://"))
    return target;
  const int schemeEnd = base.Find(L"://");
  if (schemeEnd == wxNOT_FOUND)
    return wxString();
  if (target.StartsWith(L"//"))
    return base.Left(schemeEnd + 1) + target;
  const size_t pathStart = base.find_first_of(L"/?#", schemeEnd + 3);
  const wxString origin = pathStart == wxString::npos ? base : base.Left(pathStart);
  if (target.StartsWith(L"/"))
    return origin + target;
  // Relative to the folder of the base's path, its query and fragment dropped.
  wxString path = pathStart == wxString::npos ? wxString(L"/") : base.Mid(pathStart);
  // The query goes first, since a slash inside it would be taken for a folder by BeforeLast.
  const size_t query = path.find_first_of(L"?#");
  if (query != wxString::npos)
    path.Truncate(query);
  if (!path.StartsWith(L"/"))
    path = L"/" + path;
  path = path.BeforeLast(L'/') + L"/";
  wxString rest = target;
  // Each ../ drops one folder, each ./ none. With the base path /a/b/c.ics the folder is /a/b/, so
  // ../d.ics gives /a/d.ics. RemoveLast takes the closing slash away so that BeforeLast finds the
  // parent. At the root the path stays /, so surplus ../ steps have no effect.
  while (rest.StartsWith(L"./") || rest.StartsWith(L"../"))
  {
    if (rest.StartsWith(L"../"))
    {
      path.RemoveLast();
      path = path.BeforeLast(L'/') + L"/";
      rest = rest.Mid(3);
    }
    else
      rest = rest.Mid(2);
  }
  return origin + path + rest;
}

// Takes the target from the first HREF in the reply's body and falls back to the Location header
// when the body has none. An empty result means no usable target, which HandleRedirect turns into
// an error code.
wxString CNetworkThread::FindRedirectTarget(const wxString& address, const wxMemoryBuffer& body,
                                            const wxMemoryBuffer& headers)
{
  // The buffer is not zero-terminated, so the bytes pass through a std::string. A body that is not
  // valid UTF-8 converts to empty text, and the header is tried instead.
  const std::string bytes(static_cast<const char*>(body.GetData()), body.GetDataLen());
  const wxString text = wxString::FromUTF8(bytes.c_str());
  wxString target;
  const int href = text.Find(L"HREF=\"");
  if (href != wxNOT_FOUND)
  {
    const wxString rest = text.Mid(href + 6);
    if (rest.Find(L'"') == wxNOT_FOUND)
      return wxString();
    target = rest.BeforeFirst(L'"');
  }
  else if (!FindHeader(headers, L"Location", target))
    return wxString();
  target.Trim(true).Trim(false);
  return ResolveAddress(address, target);
}

// Repeats the request on the same handle at the redirect's target and returns the curl code. On
// success body and headers hold the second reply, so DownloadData goes on as if the first request
// had brought it. A refused target returns an error code without a request.
int CNetworkThread::HandleRedirect(void* handle, const wxString& address, wxMemoryBuffer& body,
                                   wxMemoryBuffer& headers)
{
  CURL* curl = static_cast<CURL*>(handle);
  const wxString target = FindRedirectTarget(address, body, headers);
  if (target.empty())
    return CURLE_COULDNT_CONNECT;
  // The same rule libcurl keeps for the redirects it follows: an encrypted
  // start never continues in clear text.
  if (!IsAllowedScheme(target) || (IsEncryptedScheme(address) && !IsEncryptedScheme(target)))
  {
    m_Handler->LogArgs(CLog::LOG_WARNING, L"The redirect to %s was not followed.", target);
    return CURLE_UNSUPPORTED_PROTOCOL;
  }
  // Credentials are for the calendar's own server only.
  if (!SameOrigin(address, target))
  {
    // Takes the account off this handle alone; m_Settings keeps it for the next download, which
    // starts at the configured address.
    curl_easy_setopt(curl, CURLOPT_USERPWD, nullptr);
    curl_easy_setopt(curl, CURLOPT_HTTPAUTH, CURLAUTH_BASIC);
  }
  m_Handler->LogArgs(CLog::LOG_MESSAGE, L"Redirected to: %s", target);
  SetAddress(curl, Utf8(target));
  // The handle still writes into these two buffers, so the redirect page is dropped to keep it out
  // of the calendar text.
  body.SetDataLen(0);
  headers.SetDataLen(0);
  return curl_easy_perform(curl);
}

// Unpacks a gzip body in place. A reply without that encoding is left alone and counts as success,
// so false means that inflating failed.
bool CNetworkThread::UncompressResult(wxMemoryBuffer& body, wxMemoryBuffer& headers)
{
  wxString encoding;
  if (!FindHeader(headers, L"Content-Encoding", encoding) || !encoding.Lower().Contains(L"gzip"))
    return true;
  if (Inflate(body))
    return true;
  m_Handler->Log(CLog::LOG_WARNING, L"Unable to inflate the compressed reply.");
  return false;
}

// ---- Download ----

unsigned int CNetworkThread::Initialize(COffline* offline)
{
  // A tree still held belongs to a batch that Finalize has not ended. DownloadData drops the old
  // tree first, so starting now would lose that batch's edits.
  if (m_Calendar)
    return SYNC_FAILED;
  return DownloadData(m_Calendar, offline);
}

// Sets `calendar` only when a file was fetched and parsed; otherwise it is null on return.
// SYNC_DONE alone does not promise a tree: a file missing on the server gives SYNC_DONE with
// m_Downloaded set and no calendar.
unsigned int CNetworkThread::DownloadData(IcalComponentPtr& calendar, COffline* offline)
{
  calendar.reset();
  CurlPtr curl(curl_easy_init());
  if (!curl)
  {
    m_Handler->Log(CLog::LOG_ERROR, L"Unable to initialize the network library.");
    return SYNC_FAILED;
  }
  wxMemoryBuffer body(1024), headers(1024);
  const wxString& address = m_Settings->m_Url;
  InitGeneralSettings(curl.get(), address);
  curl_easy_setopt(curl.get(), CURLOPT_UPLOAD, 0L);
  CaptureReply(curl.get(), &body, &headers);

  m_Handler->LogArgs(CLog::LOG_MESSAGE, L"Downloading: %s", address);
  int code = curl_easy_perform(curl.get());
  long status = StatusOf(curl.get());
  m_Handler->LogArgs(CLog::LOG_MESSAGE, L"Result: (%i) %i %s.", code, static_cast<int>(status),
                     GetError(code, static_cast<int>(status), m_Protocol));
  // Handled once per download: a second 302 is not resolved again.
  if (code == CURLE_OK && status == 302)
  {
    // Every download starts from the configured address again.
    code = HandleRedirect(curl.get(), address, body, headers);
    status = StatusOf(curl.get());
    m_Handler->LogArgs(CLog::LOG_MESSAGE, L"Result: (%i) %i %s.", code, static_cast<int>(status),
                       GetError(code, static_cast<int>(status), m_Protocol));
  }

  if (code == CURLE_OK && IsSuccess(status))
  {
    if (!UncompressResult(body, headers))
    {
      ShowError(wxString::Format(_("Unable to parse the file: %s\nThe file might be corrupted."), address));
      return SYNC_FAILED;
    }
    // The parser needs a terminated string. The added zero counts in the length, so an empty reply
    // has length 1 and is caught by the test against 2.
    body.AppendByte('\0');
    if (body.GetDataLen() < 2)
    {
      m_Handler->Log(
          CLog::LOG_WARNING,
          L"The server returned an empty result. Are you sure the url points to a file and not to a "
          L"folder?");
      ShowError(_("The server returned an empty result. Make sure that the calendar url points to a file and not "
                  "to a folder."));
      return SYNC_FAILED;
    }
    IcalComponentPtr parsed(icalparser_parse_string(static_cast<const char*>(body.GetData())));
    // Parsing alone proves little, as libical also accepts a lone VEVENT. Asking for a VCALENDAR
    // here means that a downloaded m_Calendar has at least one calendar to write into.
    if (!parsed || Calendars(parsed.get()).empty())
    {
      m_Handler->Log(CLog::LOG_WARNING, L"Unable to parse the file. Are you sure it's an iCalendar file?");
      ShowError(wxString::Format(_("Unable to parse the file: %s\nThe file might be corrupted."), address));
      return SYNC_FAILED;
    }
    if (offline)
      MergeWithOffline(parsed.get(), offline);
    m_Downloaded = true;
    calendar = std::move(parsed);
    return SYNC_DONE;
  }

  m_CurlOptions.LogError();
  unsigned int result = SYNC_FAILED;
  bool show = true;
  if (status == 404 || status == 550)
  {
    // No file yet: the batch's writes create it.
    m_Downloaded = true;
    result = SYNC_DONE;
  }
  else if (IsUnreachable(code))
  {
    result = SYNC_UNREACHABLE;
    // This attempt went through the proxy; the next one goes without it.
    show = !(m_RetryWithoutProxy && !m_NoProxy);
  }
  if (show)
    ShowError(wxString::Format(_("Error downloading the data from the url:\n%s\n\nServer returned result: (%i) %i %s."),
                               address, code, static_cast<int>(status), GetError(code, static_cast<int>(status), m_Protocol)));
  return result;
}

// Indexes the children of all the calendars by full id for the offline merge. The map borrows its
// pointers from the tree. Children without an id are left out, and of two with the same id the
// later one stays.
void CNetworkThread::MapAllComponents(CIcalComponentMap& map, icalcomponent* root)
{
  for (icalcomponent* calendar : Calendars(root))
    for (icalcomponent* child : ical_walk::Children(calendar, ICAL_ANY_COMPONENT))
    {
      const wxString id = COffline::GetFullID(child);
      if (!id.empty())
        map[id] = child;
    }
}

void CNetworkThread::MergeWithOffline(icalcomponent* calendar, COffline* offline)
{
  CIcalComponentMap map(101);
  MapAllComponents(map, calendar);
  download_filing::MergeOffline(*m_Handler, *offline, map, CIcalComponentArray(), false,
                                m_Settings->m_LastSync, m_SkipCompleted);
}

// A file missing on the server leaves no tree, so reading fails here while writes are still
// accepted. Both parameters go unused because the file is read whole.
unsigned int CNetworkThread::ReadItems(COffline*, const icaltimetype&)
{
  if (!m_Downloaded || !m_Calendar)
    return SYNC_FAILED;
  ReadComponents(m_Calendar.get());
  return SYNC_DONE;
}

void CNetworkThread::ReadComponents(icalcomponent* calendar)
{
  int tasks = 0, events = 0;
  for (icalcomponent* one : Calendars(calendar)) ReadComponentFromCalendar(one, tasks, events);
  m_Handler->LogArgs(CLog::LOG_MESSAGE, L"Read %i VEVENTs and %i VTODOs from file \"%s\"", events, tasks,
                     m_Settings->m_Url);
}

// Files clones, because the tree keeps its own children for the edits and the upload that may
// follow in the same batch.
void CNetworkThread::ReadComponentFromCalendar(icalcomponent* calendar, int& tasks, int& events)
{
  for (icalcomponent* child : ical_walk::Children(calendar, ICAL_ANY_COMPONENT))
  {
    switch (icalcomponent_isa(child))
    {
      case ICAL_VEVENT_COMPONENT:
        ++events;
        download_filing::FileItem(*m_Handler, icalcomponent_new_clone(child), false);
        break;
      case ICAL_VTODO_COMPONENT:
        ++tasks;
        download_filing::FileItem(*m_Handler, icalcomponent_new_clone(child), false);
        break;
      case ICAL_VTIMEZONE_COMPONENT: Plumetra_AddTimeZone(icalcomponent_new_clone(child)); break;
      // Other kinds, such as VJOURNAL, are not filed but stay in the tree, so an upload writes
      // them back.
      default: break;
    }
  }
}

// ---- Writes, removals and the upload ----

unsigned int CNetworkThread::WriteItems(icalcomponent* component, COffline*)
{
  // Without a completed download the server's content is unknown, and an upload would replace it
  // with this item alone.
  if (!m_Downloaded)
  {
    ShowError(_("Unable to add the item to the online calendar."));
    return SYNC_FAILED;
  }
  WriteComponent(component);
  // The upload itself waits for Finalize, so several edits in one batch cost one transfer.
  m_Changed = true;
  return SYNC_DONE;
}

unsigned int CNetworkThread::RemoveItems(icalcomponent* component)
{
  if (!m_Downloaded)
  {
    ShowError(_("Unable to remove the item from the online calendar."));
    return SYNC_FAILED;
  }
  RemoveComponent(component);
  m_Changed = true;
  return SYNC_DONE;
}

// Replaces the item in the first calendar that holds it; failing that, adds it to the first
// calendar of the file, or to a new one when the server had no file. The tree gets a clone, so
// `component` stays the caller's.
void CNetworkThread::WriteComponent(icalcomponent* component)
{
  if (!m_Downloaded || !component)
    return;
  icaltimezone* zone = Plumetra_CheckForTimeZone(component);
  const std::vector<icalcomponent*> calendars = Calendars(m_Calendar.get());
  for (icalcomponent* calendar : calendars)
    if (WriteComponentToCalendar(calendar, component, zone))
      return;

  icalcomponent* target = calendars.empty() ? nullptr : calendars.front();
  if (!target)
  {
    IcalComponentPtr created = CreateCalendar();
    // Taken before ownership moves on; the component itself stays where it is, so the pointer
    // holds in both branches.
    target = created.get();
    if (m_Calendar)
      icalcomponent_add_component(m_Calendar.get(), created.release());
    else
      m_Calendar = std::move(created);
  }
  EnsureTimeZone(target, zone);
  icalcomponent_add_component(target, icalcomponent_new_clone(component));
}

bool CNetworkThread::WriteComponentToCalendar(icalcomponent* calendar, icalcomponent* component, icaltimezone* zone)
{
  // By full id: an edited exception replaces its own child, never the
  // master or a sibling of the same UID.
  const wxString id = COffline::GetFullID(component);
  // An item without an id cannot be matched; false makes WriteComponent add it as new.
  if (id.empty())
    return false;
  for (icalcomponent* child : ical_walk::Children(calendar, ICAL_ANY_COMPONENT))
  {
    if (COffline::GetFullID(child) != id)
      continue;
    EnsureTimeZone(calendar, zone);
    // Removing only detaches the child from its parent, so it must be freed as well.
    icalcomponent_remove_component(calendar, child);
    icalcomponent_free(child);
    icalcomponent_add_component(calendar, icalcomponent_new_clone(component));
    return true;
  }
  return false;
}

void CNetworkThread::RemoveComponent(icalcomponent* component)
{
  if (!m_Downloaded || !m_Calendar)
    return;
  for (icalcomponent* calendar : Calendars(m_Calendar.get())) RemoveComponentFromCalendar(calendar, component);
}

void CNetworkThread::RemoveComponentFromCalendar(icalcomponent* calendar, icalcomponent* component)
{
  const wxString uid = UidOf(component);
  // An empty UID would equal that of every child without one, and time zones would be deleted with
  // the item.
  if (uid.empty())
    return;
  // A whole item goes with its exceptions; a single exception goes alone.
  const bool single = HasRecurrenceId(component);
  const wxString id = COffline::GetFullID(component);
  // Goes on after a match, since a master and its exceptions are separate children with one UID.
  for (icalcomponent* child : ical_walk::Children(calendar, ICAL_ANY_COMPONENT))
  {
    const bool match = single ? COffline::GetFullID(child) == id : UidOf(child) == uid;
    if (!match)
      continue;
    icalcomponent_remove_component(calendar, child);
    icalcomponent_free(child);
  }
}

// PRODID and VERSION are properties that iCalendar requires of every VCALENDAR.
IcalComponentPtr CNetworkThread::CreateCalendar()
{
  IcalComponentPtr calendar(icalcomponent_new(ICAL_VCALENDAR_COMPONENT));
  icalcomponent_add_property(calendar.get(), icalproperty_new_prodid(c_ProdId));
  icalcomponent_add_property(calendar.get(), icalproperty_new_version("2.0"));
  icalcomponent_add_property(calendar.get(), icalproperty_new_method(ICAL_METHOD_PUBLISH));
  return calendar;
}

void CNetworkThread::UpdateXCalName(icalcomponent* calendar)
{
  if (!m_Handler->m_CalendarId.empty())
    CUtil::UpdateXProperty(calendar, L"X-WR-CALNAME", m_Handler->m_CalendarId);
}

// Ends the batch. One that only read leaves the server's file alone. The state is cleared whatever
// became of the upload, because Initialize refuses to start while a tree is held.
unsigned int CNetworkThread::Finalize()
{
  if (m_Changed && m_Calendar && m_Downloaded)
  {
    // The tree already holds the batch's edits, so the backup is of what is about to be uploaded,
    // not of what was downloaded.
    if (m_Settings->m_Backup)
      BackupComponent(m_Calendar.get());
    UploadData(m_Calendar.get());
  }
  m_Calendar.reset();
  m_Downloaded = false;
  m_Changed = false;
  return SYNC_DONE;
}

// Writes the calendars one after the other as one text. A root is libical's own wrapper and does
// not appear in it; its calendars are each followed by a line break instead.
bool CNetworkThread::UploadData(icalcomponent* calendar)
{
  std::string text;
  const bool root = icalcomponent_isa(calendar) != ICAL_VCALENDAR_COMPONENT;
  for (icalcomponent* one : Calendars(calendar))
  {
    UpdateXCalName(one);
    text += ical_output::Text(one);
    if (root)
      text += "\r\n";
  }

  bool ok = false;
  long status = 0;
  int code = CURLE_OK;
  CurlPtr curl(curl_easy_init());
  if (!curl)
    m_Handler->Log(CLog::LOG_ERROR, L"The network library is not initialized.");
  else
  {
    InitGeneralSettings(curl.get(), m_Settings->m_Url);
    ok = m_Protocol == PROTOCOL_FTP ? UploadFtp(curl.get(), text, status, code)
                                    : UploadHttp(curl.get(), text, status, code);
    const wxString error = GetError(code, static_cast<int>(status), m_Protocol);
    if (!ok)
    {
      m_CurlOptions.LogError();
      ShowError(wxString::Format(_("Error uploading the data to the url:\n%s\n\nServer returned result: (%i) %i %s."),
                                 m_Settings->m_Url, code, static_cast<int>(status), error));
    }
    m_Handler->LogArgs(CLog::LOG_MESSAGE, L"Result: (%i) %i %s.", code, static_cast<int>(status), error);
  }
  // Reported in every case, so a handle that could not be made counts as a failed write too.
  Plumetra_EventWritten(ok, m_Handler->m_CalendarId);
  return ok;
}

// With safe upload, work.ics first goes up as work.ics.tmp and a WebDAV MOVE then gives it the
// real name, so a transfer that breaks off does not touch the old file. Otherwise the text goes
// straight to the address. `status` and `code` describe the last request made.
bool CNetworkThread::UploadHttp(void* handle, const std::string& text, long& status, int& code)
{
  CURL* curl = static_cast<CURL*>(handle);
  const wxString target = m_Settings->m_Url + (m_Settings->m_SafeUpload ? L".tmp" : L"");
  SetAddress(curl, Utf8(target));
  CUploadBody upload(text);
  upload.Attach(curl);
  wxMemoryBuffer response;
  CaptureReply(curl, &response, nullptr);
  // libcurl keeps only a pointer to a header list, so this one must live until the transfer is
  // over.
  const SlistPtr headers = SetHeaderLines(curl, {}, m_Settings->m_DontSendContinue);
  m_Handler->LogArgs(CLog::LOG_MESSAGE, L"Uploading: %s", target);
  code = curl_easy_perform(curl);
  status = StatusOf(curl);
  if (!m_Settings->m_SafeUpload || code != CURLE_OK || !IsSuccess(status))
    return code == CURLE_OK && IsSuccess(status);

  SlistPtr destination = MakeList({"Destination: " + Utf8(m_Settings->m_Url)});
  // The handle is still set for an upload; both options are changed so that MOVE goes out without
  // a body and expects none.
  curl_easy_setopt(curl, CURLOPT_UPLOAD, 0L);
  curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
  curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, "MOVE");
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, destination.get());
  m_Handler->LogArgs(CLog::LOG_MESSAGE, L"Moving .tmp to %s", m_Settings->m_Url);
  code = curl_easy_perform(curl);
  status = StatusOf(curl);
  return code == CURLE_OK && IsSuccess(status);
}

// For cal/work.ics the new text goes to work.ics.tmp, then the commands delete work.ics.bak,
// rename work.ics to it and rename the .tmp to work.ics. This happens whether or not m_SafeUpload
// is set.
bool CNetworkThread::UploadFtp(void* handle, const std::string& text, long& status, int& code)
{
  CURL* curl = static_cast<CURL*>(handle);
  const wxString& address = m_Settings->m_Url;
  const wxString name = address.AfterLast(L'/');
  const std::string folderUrl = Utf8(address.BeforeLast(L'/') + L"/");
  const std::string file = Utf8(name), temporary = file + ".tmp", backup = file + ".bak";

  // The old file stays in place until the new one arrived whole.
  SetAddress(curl, Utf8(address + L".tmp"));
  CUploadBody upload(text);
  upload.Attach(curl);
  wxMemoryBuffer response;
  CaptureReply(curl, &response, nullptr);
  m_Handler->LogArgs(CLog::LOG_MESSAGE, L"Uploading: %s", address + L".tmp");
  code = curl_easy_perform(curl);
  status = StatusOf(curl);
  if (code != CURLE_OK || !IsSuccess(status))
    return false;

  // Commands on the folder; a missing old file or backup is no failure.
  const auto command = [&](std::initializer_list<std::string> lines) {
    SlistPtr quote = MakeList(lines);
    SetAddress(curl, folderUrl);
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 0L);
    curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
    curl_easy_setopt(curl, CURLOPT_QUOTE, quote.get());
    // `code` and `status` are the caller's variables, so UploadData reports the outcome of the
    // last command sent.
    code = curl_easy_perform(curl);
    status = StatusOf(curl);
    // The list is freed when the lambda returns, so the handle must not keep pointing at it.
    curl_easy_setopt(curl, CURLOPT_QUOTE, nullptr);
    return code == CURLE_OK && IsSuccess(status);
  };
  m_Handler->LogArgs(CLog::LOG_DEBUG, L"Deleting: %S", backup);
  // Goes before the rename, since a server may refuse to rename onto an existing name.
  if (!command({"DELE " + backup}))
    m_Handler->LogArgs(CLog::LOG_DEBUG, L"Unable to delete file: %S", backup);
  m_Handler->LogArgs(CLog::LOG_DEBUG, L"Renaming %S to %S", file, backup);
  // RNTO must directly follow its RNFR, so the pair travels in one list.
  if (!command({"RNFR " + file, "RNTO " + backup}))
    m_Handler->LogArgs(CLog::LOG_DEBUG, L"Unable to rename file: %S", file);
  m_Handler->LogArgs(CLog::LOG_DEBUG, L"Renaming %S to %S", temporary, file);
  // This rename alone decides the result; the two steps before it are only logged when they fail.
  return command({"RNFR " + temporary, "RNTO " + file});
}

// ---- Backups ----

std::vector<wxString> CNetworkThread::FindBackups()
{
  std::vector<std::pair<wxString, wxString>> found;  // date number, path
  const wxString folder = m_Settings->m_OfflineFolder.GetPath();
  wxDir dir(folder);
  if (!dir.IsOpened())
    return std::vector<wxString>();
  // Exactly "<yyyymmdd>-<stem>.ics": another calendar's stem may begin or
  // end with this one.
  const wxString stem = m_OfflineFile.GetName();
  wxString name;
  for (bool more = dir.GetFirst(&name, wxString(), wxDIR_FILES); more; more = dir.GetNext(&name))
  {
    // Nine characters for the date and its dash, four for the extension: the stem work needs 9 + 4
    // + 4 = 17. The length is tested first, so reading name[8] stays within the name.
    if (name.length() != 9 + stem.length() + 4 || name[8] != L'-' || !name.EndsWith(L".ics") ||
        name.Mid(9, stem.length()) != stem)
      continue;
    const wxString date = name.Left(8);
    if (!std::all_of(date.begin(), date.end(), [](wxUniChar c) { return c >= L'0' && c <= L'9'; }))
      continue;
    found.emplace_back(date, wxFileName(folder, name).GetFullPath());
  }
  // With year, month and day in that order, sorting as text is sorting by age, so the oldest comes
  // first. BackupComponent relies on it.
  std::sort(found.begin(), found.end());
  std::vector<wxString> paths;
  for (const auto& entry : found) paths.push_back(entry.second);
  return paths;
}

void CNetworkThread::BackupComponent(icalcomponent* calendar)
{
  const wxString folder = m_Settings->m_OfflineFolder.GetPath();
  // Creates missing parent folders too; mode 0700 opens the folder to its owner only.
  if (!wxFileName::DirExists(folder) && !wxFileName::Mkdir(folder, 0700, wxPATH_MKDIR_FULL))
  {
    m_Handler->Log(CLog::LOG_ERROR, L"Unable to read the backup folder.");
    return;
  }
  // A folder may exist and still not be readable. FindBackups would return an empty list for it,
  // the same as for no backups.
  if (!wxDir(folder).IsOpened())
  {
    m_Handler->Log(CLog::LOG_ERROR, L"Unable to read the backup folder.");
    return;
  }
  const wxString path =
      wxFileName(folder, CClock::Now().Format(L"%Y%m%d-") + m_OfflineFile.GetName() + L".ics").GetFullPath();
  std::vector<wxString> backups = FindBackups();
  // Today's backup is replaced, so it does not count among the kept ones.
  backups.erase(std::remove(backups.begin(), backups.end(), path), backups.end());
  // With 12 older backups the three oldest go and nine stay, ten with today's.
  while (backups.size() > c_KeptBackups)
  {
    if (wxRemoveFile(backups.front()))
      m_Handler->LogArgs(CLog::LOG_MESSAGE, L"Removed backup file \"%s\"", backups.front());
    // Leaves the list even when its file could not be deleted; otherwise the loop would not end.
    backups.erase(backups.begin());
  }
  const std::string bytes = ical_output::Text(calendar);
  // Removed first: a replaced file would keep the mode of an older backup.
  if (wxFileName::FileExists(path))
    wxRemoveFile(path);
  // Logged only on success; a failed backup does not stop Finalize from uploading.
  if (CAtomicFile::Replace(path, bytes, CAtomicFile::c_PrivateMode))
    m_Handler->LogArgs(CLog::LOG_MESSAGE, L"Created backup file \"%s\"", path);
}
