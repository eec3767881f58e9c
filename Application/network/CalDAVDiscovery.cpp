// Discovery: from the one address the user gave (server, principal, calendar
// home or calendar) to the calendar collection's address.
#include <curl/curl.h>
#include <wx/intl.h>

#include "handlers/HostFunctions.h"
#include "network/CalDAVThread.h"
#include "network/CalDAVTransfer.h"
#include "network/CalDAVXml.h"
#include "network/NetworkThread.h"
#include "util/Util.h"

using namespace caldav_transfer;

namespace
{
// Asks for all the properties GetCalDavUrl can follow at once, so one request serves whether the
// given address is a server root or a principal. The same body is sent again to the principal.
const wchar_t c_HomeBody[] =
    L"<D:propfind xmlns:D=\"DAV:\" xmlns:C=\"urn:ietf:params:xml:ns:caldav\"><D:prop><D:current-user-principal/>"
    L"<D:principal-URL/><C:calendar-home-set/></D:prop></D:propfind>";
const wchar_t c_NamesBody[] =
    L"<D:propfind xmlns:D=\"DAV:\" xmlns:C=\"urn:ietf:params:xml:ns:caldav\"><D:prop><D:displayname/>"
    L"<D:resourcetype/></D:prop></D:propfind>";

// Built at run time because the CalendarServer namespace is a UTF-8 constant that has to be
// converted. It asks for the component set and collection tag that GetCalendarUrl takes from the
// chosen calendar.
wxString DetailsBody()
{
  return L"<D:propfind xmlns:D=\"DAV:\" xmlns:C=\"urn:ietf:params:xml:ns:caldav\" xmlns:CS=\"" +
         wxString::FromUTF8(CCalDAVThread::c_CalendarServerNamespace) +
         L"\"><D:prop><D:displayname/><D:resourcetype/><C:supported-calendar-component-set/><CS:getctag/>"
         L"</D:prop></D:propfind>";
}
}  // namespace

wxString CCalDAVThread::ExtractServerFromUrl(const wxString& url)
{
  const int scheme = url.Find(L"://");
  if (scheme == wxNOT_FOUND)
    return wxString();
  const wxString rest = url.Mid(scheme + 3);
  return url.Left(scheme + 3) + rest.BeforeFirst(L'/');
}

wxString CCalDAVThread::MakeAbsolute(const wxString& address, const wxString& what)
{
  if (address.empty())
    return address;
  if (address.Contains(L"://"))
  {
    if (CNetworkThread::SameOrigin(address, m_Settings->m_Url))
      return address;
    // The server named another place; the user's credentials never go there.
    m_Handler->LogArgs(CLog::LOG_ERROR,
                       L"The %s address %s is not on the server of the calendar's URL; it was not used.",
                       what, address);
    return wxString();
  }
  const wxString server = ExtractServerFromUrl(m_Settings->m_Url);
  if (server.empty())
    return address;
  return server + (address.StartsWith(L"/") ? L"" : L"/") + address;
}

// Probes the given URL before any PROPFIND. The absence of "calendar-access" is only logged, so it
// does not stop discovery. A 401 is told apart from an unreachable server because GetCalendarList
// shows a different message for each.
unsigned int CCalDAVThread::GetCalendarOptions()
{
  CurlPtr curl(curl_easy_init());
  if (!curl)
  {
    m_Handler->Log(CLog::LOG_ERROR, L"Unable to initialize the network library.");
    return SYNC_FAILED;
  }
  InitGeneralSettings(curl.get(), m_Settings->m_Url);
  wxMemoryBuffer body, headers;
  curl_easy_setopt(curl.get(), CURLOPT_CUSTOMREQUEST, "OPTIONS");
  // Tells libcurl not to wait for a body. On its own this would make the request a HEAD, but the
  // custom request set above still puts OPTIONS on the wire.
  curl_easy_setopt(curl.get(), CURLOPT_NOBODY, 1L);
  CaptureReply(curl.get(), &body, &headers);
  // libcurl does not copy a header list, so this owner must live until curl_easy_perform has
  // returned.
  const SlistPtr lines = SetHeaderLines(curl.get(), {}, m_Settings->m_DontSendContinue);
  m_Handler->LogArgs(CLog::LOG_MESSAGE, L"Checking options: %s", m_Settings->m_Url);
  const int code = curl_easy_perform(curl.get());
  const long status = StatusOf(curl.get());
  m_Handler->LogArgs(CLog::LOG_MESSAGE, L"Result: (%i) %i %s.", code, static_cast<int>(status),
                     GetError(code, static_cast<int>(status), PROTOCOL_HTTP));
  if (code == CURLE_OK && IsSuccess(status))
  {
    // The length is passed because the buffer holds raw received bytes with no terminating zero to
    // rely on.
    const std::string text(static_cast<const char*>(headers.GetData()), headers.GetDataLen());
    if (!CUtil::ConvertString(text.c_str()).Contains(L"calendar-access"))
      m_Handler->Log(CLog::LOG_WARNING, L"The OPTIONS does not contain \"calendar-access\".");
    return SYNC_DONE;
  }
  if (status == 401)
    return SYNC_UNAUTHORISED;
  m_CurlOptions.LogError();
  return IsUnreachable(code) ? SYNC_UNREACHABLE : SYNC_FAILED;
}

// Finds the collection that holds the user's calendars. It takes calendar-home-set from the first
// reply; failing that, it follows current-user-principal, else principal-URL, and asks there once
// more. SYNC_DONE means home is such a collection. HOME_IS_URL means none was found and home is
// the given URL itself, to be used as the calendar. If the first request fails in any way but
// SYNC_NOT_IMPLEMENTED, its code is returned and home stays as it came in.
unsigned int CCalDAVThread::GetCalDavUrl(wxString& home)
{
  wxMemoryBuffer reply;
  unsigned int result = MakeRequest(m_Settings->m_Url, L"PROPFIND", "DEPTH:0", c_HomeBody, reply);
  if (result == SYNC_NOT_IMPLEMENTED)
  {
    m_Handler->Log(
        CLog::LOG_ERROR,
        L"The server does not support PROPFIND so finding the calendar list cannot be done. Try to use "
        L"the given url directly instead.");
    home = m_Settings->m_Url;
    return HOME_IS_URL;
  }
  if (result != SYNC_DONE)
    return result;
  home = CXMLTools::GetContentFromXML(L"multistatus/response/propstat/prop/calendar-home-set/href", reply);
  if (home.empty())
  {
    wxString principal =
        CXMLTools::GetContentFromXML(L"multistatus/response/propstat/prop/current-user-principal/href", reply);
    if (principal.empty())
      principal = CXMLTools::GetContentFromXML(L"multistatus/response/propstat/prop/principal-URL/href", reply);
    if (!principal.empty())
    {
      principal = MakeAbsolute(principal, L"principal");
      if (!principal.empty())
      {
        wxMemoryBuffer second;
        result = MakeRequest(principal, L"PROPFIND", "DEPTH:0", c_HomeBody, second);
        if (result == SYNC_DONE)
          home = CXMLTools::GetContentFromXML(L"multistatus/response/propstat/prop/calendar-home-set/href", second);
      }
    }
    else
      m_Handler->Log(CLog::LOG_ERROR, L"Unable to find the CalDAV url for the calendar.");
  }
  // The href is usually only a path, and the next request needs a full address. A home on another
  // origin becomes empty here and so ends in the fallback below.
  if (!home.empty())
    home = MakeAbsolute(home, L"calendar home");
  if (!home.empty())
  {
    m_Handler->LogArgs(CLog::LOG_DEBUG, L"The CalDAV Url: %s", home);
    return result;
  }
  m_Handler->Log(
      CLog::LOG_ERROR,
      L"The calendar-home-set is not defined for the CalDAV url. Try to use the given url directly "
      L"instead.");
  home = m_Settings->m_Url;
  return HOME_IS_URL;
}

unsigned int CCalDAVThread::GetCalendars(wxArrayString& names)
{
  wxString home;
  const unsigned int result = GetCalDavUrl(home);
  // SYNC_DONE and HOME_IS_URL are the two usable results; this test relies on the failure codes
  // being numbered above HOME_IS_URL.
  if (result > HOME_IS_URL || home.empty())
  {
    m_Handler->Log(CLog::LOG_ERROR, L"The calendar-home-set is not set for the calendar.");
    return result;
  }
  // Without a calendar home there is nothing to list, so the given URL is offered as a single
  // calendar under a generic name.
  if (result == HOME_IS_URL)
  {
    names.Add(_("Default"));
    return SYNC_DONE;
  }
  wxMemoryBuffer reply;
  const unsigned int listed = MakeRequest(home, L"PROPFIND", "DEPTH:1", c_NamesBody, reply);
  if (listed != SYNC_DONE)
    return listed;
  CCalDAVDataArray calendars;
  // A reply that cannot be read leaves names empty but still returns SYNC_DONE; GetCalendarList
  // turns the empty list into an error.
  if (CXMLTools::GetCalendars(reply, calendars, m_Handler))
    for (const CalDAVData& calendar : calendars) names.Add(calendar.m_DisplayName);
  return SYNC_DONE;
}

wxArrayString CCalDAVThread::GetCalendarList(wxString& error)
{
  wxArrayString list;
  const unsigned int options = GetCalendarOptions();
  if (options == SYNC_UNAUTHORISED)
  {
    error = _("Unable to authenticate to the server.");
    return list;
  }
  if (options == SYNC_UNREACHABLE)
  {
    error = _("Unable to connect to the server. Make sure your network connection is working.");
    return list;
  }
  // A failed probe is passed on as the result of the listing, so no PROPFIND follows it and the
  // checks below handle both steps.
  const unsigned int listed = options == SYNC_DONE ? GetCalendars(list) : options;
  // Servers that answer OPTIONS without asking for credentials refuse them
  // only at the first PROPFIND.
  if (listed == SYNC_UNAUTHORISED)
    error = _("Unable to authenticate to the server.");
  else if (listed != SYNC_DONE || list.empty())
    error = _("Unable to read the calendars from the server.");
  return list;
}

// Finds the address of the calendar called name and, on the way, sets its collection tag and the
// kinds of item it supports. A name that matches nothing leaves address as it came in, so the
// caller has to look at address as well as the returned code.
unsigned int CCalDAVThread::GetCalendarUrl(const wxString& name, wxString& address)
{
  wxString home;
  const unsigned int code = GetCalDavUrl(home);
  if (code == SYNC_UNAUTHORISED)
  {
    // The server said nothing of its calendars: it refused the account.
    ShowCredentialsRefused();
    return code;
  }
  if (code > HOME_IS_URL || home.empty())
  {
    m_Handler->Log(CLog::LOG_ERROR, L"The calendar-home-set is not set for the calendar.");
    // No message is shown before the second attempt, since that one may succeed.
    if (code == SYNC_UNREACHABLE && m_RetryWithoutProxy && !m_NoProxy)
      return SYNC_UNREACHABLE;  // tried again at once without the proxy
    if (code == SYNC_UNREACHABLE)
      ShowError(_("Unable to connect to the server. Make sure your network connection is working."));
    else
      ShowError(wxString::Format(_("The url \"%s\" does not contain any calendars."), m_Settings->m_Url));
    return code;
  }
  wxMemoryBuffer reply;
  const unsigned int result = MakeRequest(home, L"PROPFIND", "DEPTH:1", DetailsBody(), reply);
  // A failed listing counts only when a real calendar home was found. When the home is just the
  // given URL, the code goes on to use that URL as the calendar.
  if (result != SYNC_DONE && code == SYNC_DONE)
  {
    if (result == SYNC_UNAUTHORISED)
      ShowCredentialsRefused();
    else
      ShowError(_("Failed to read the calendar from the server."));
    return result;
  }
  CCalDAVDataArray calendars;
  if (code == SYNC_DONE && CXMLTools::GetCalendars(reply, calendars, m_Handler))
  {
    wxString list;
    for (const CalDAVData& calendar : calendars)
    {
      // Collected while searching so that the message after the loop can show the user which names
      // would have matched.
      list += calendar.m_DisplayName + L"\n";
      // The comparison ignores case, so "work" finds "Work", and the first match in the server's
      // order wins.
      if (!calendar.m_DisplayName.IsSameAs(name, false))
        continue;
      const wxString found = MakeAbsolute(calendar.m_Href, L"calendar");
      if (found.empty())
        return SYNC_FAILED;
      // Support is a bit mask: 1 for events, 2 for tasks, 3 for both. Zero in the settings means
      // the server decides: VTODO alone gives 2, VTODO with VEVENT gives 3, and a calendar that
      // names neither counts as 1. A non-zero setting is not overridden here.
      if (m_Settings->m_Support == 0)
      {
        const bool tasks = calendar.m_SupportedComponents.Contains(L"VTODO");
        const bool events = calendar.m_SupportedComponents.Contains(L"VEVENT");
        m_Handler->m_EffectiveSupport = tasks && events ? 3 : tasks ? 2 : 1;
      }
      // This tag dates from before the items are downloaded. A change made in between gives the
      // collection another tag, so the next incremental read notices it.
      m_CTag = calendar.m_CTag;
      address = found;
      return SYNC_DONE;
    }
    ShowError(wxString::Format(_("Unable to find the chosen calendar (%s).\n\nAvailable calendars are:\n"),
                               m_Settings->m_Calendar) +
              list);
    return result;
  }
  // Reached when the given URL has to serve as the calendar, or when the listing could not be
  // turned into calendars. No component set is known here, so an unset support falls back to
  // events.
  m_Handler->Log(
      CLog::LOG_WARNING,
      L"Unable to find the calendars from the given url. Trying to get the events from the url instead.");
  address = m_Settings->m_Url;
  m_Handler->m_EffectiveSupport = m_Settings->m_Support == 0 ? 1 : m_Settings->m_Support;
  return result;
}
