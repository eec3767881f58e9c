/*
 * Prepares the worker for its event transfers and answers the wizard's request for the account's
 * calendars. Initialize runs the shared start and then fetches the palette if the colour map needs
 * it. FindTarget leads to GetCalendarUrl, which fills m_Calendar from the calendar list; the event
 * methods build their paths from its id. The calendar list, the palette and the event pages are
 * all requested through ApiGet.
 */
#include "google/GoogleCalendarThread.h"

#include <nlohmann/json.hpp>
#include <wx/intl.h>

#include "config/ServiceAddresses.h"
#include "google/GoogleReply.h"
#include "handlers/HostFunctions.h"

using namespace google_reply;

// A calendar list or palette is a few kilobytes; an event page far below this.
size_t CGoogleCalendarThread::c_MaxJsonBytes = 16 * 1024 * 1024;

namespace
{
const char c_TokenUserAgent[] = "Plumetra-GoogleCalendarPlugin/1.0";
}  // namespace


CGoogleCalendarThread::CGoogleCalendarThread(CGoogleCalendarHandler* handler,
                                             std::unique_ptr<GoogleCalendarSettings> settings, bool proxyPasswordPlain)
    : CGoogleWorker(handler, std::move(settings), proxyPasswordPlain, c_UserAgent, c_TokenUserAgent)
{
}

CGoogleCalendarThread::~CGoogleCalendarThread() = default;

unsigned int CGoogleCalendarThread::Initialize(COffline* offline)
{
  const unsigned int result = COAuthKindWorker::Initialize(offline);
  if (result != SYNC_DONE)
    return result;
  // The palette is needed only if some colour has a category, so one such entry triggers the
  // request and ends the search. The result of GetColors is ignored: a failure does not stop the
  // batch, and while the palette stays empty the next start asks again.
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


// ---- Transfers ----

wxString CGoogleCalendarThread::ErrorTitle() const
{
  return wxString::Format(_("Google Calendar Error (%s)!"), m_Handler->m_CalendarId);
}

unsigned int CGoogleCalendarThread::ApiGet(const wxString& path, bool allowReauth, const wxString& failureText,
                                           bool showUnreachable, Reply& reply)
{
  wxString address = CServiceAddresses::Get(CServiceAddresses::GOOGLE_API) + path;
  // Joins the key with whichever separator the path needs: the colours path has no query and gets
  // "?key=", while the events path already has "?maxResults=" and gets "&key=".
  address += address.Find(L'?') == wxNOT_FOUND ? L"?key=" : L"&key=";
  address += wxString(CServiceAddresses::c_GoogleApiKey) + L"&pp=0";
  return Request({METHOD_GET, address}, reply, allowReauth,
                 failureText.empty() ? wxString() : wxGetTranslation(failureText), showUnreachable);
}

wxString CGoogleCalendarThread::UrlEncodeString(const wxString& text)
{
  wxString out;
  for (wxUniChar c : text) out += wxString::Format(L"%%%x", static_cast<unsigned int>(c.GetValue()));
  return out;
}

// ---- Sign-in ----

wxString CGoogleCalendarThread::RevokedText() const
{
  return _("Unable to authenticate to Google. Plumetra's access to the Google Calendar might have been revoked. "
             "Please refresh the calendar and authenticate Plumetra again to your Google account.");
}

// ---- Calendar list and colours ----

unsigned int CGoogleCalendarThread::GetCalendars(CGoogleCalendarArray& calendars, bool allowReauth)
{
  Reply reply;
  const unsigned int result = ApiGet(L"/calendar/v3/users/me/calendarList", allowReauth, c_CalendarsFailure,
                                     false, reply);
  if (result != SYNC_DONE)
    return result;
  calendars = ParseCalendars(reply.body);
  // An empty list counts as a failure, whether the reply was unreadable, had no entries or listed
  // hidden calendars only.
  return calendars.empty() ? SYNC_FAILED : SYNC_DONE;
}

// Signs in only if no token is held, then lists through the other overload. Each failing step sets
// its own text in `error`; on success `error` is left untouched.
CGoogleCalendarArray CGoogleCalendarThread::GetCalendars(wxString& error, bool allowReauth)
{
  if (m_AccessToken.empty())
  {
    if (Authenticate() != SYNC_DONE)
    {
      error = _("Unable to authenticate to Google.\nPlease verify that your email\nand password are correct.");
      return CGoogleCalendarArray();
    }
    // A sign-in can report success and still leave no token, so the token itself is checked before
    // the list is requested.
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
    // Only a true boolean hides a calendar; a missing member or one of another type leaves it
    // visible.
    if (hidden != item.end() && hidden->is_boolean() && hidden->get<bool>())
    {
      m_Handler->LogArgs(CLog::LOG_DEBUG, L"Ignored calendar \"%s\" because it is hidden.",
                         StringMember(item, "summary"));
      continue;
    }
    auto calendar = std::make_unique<GoogleCalendar>();
    calendar->m_Name = StringMember(item, "summary");
    calendar->m_Id = StringMember(item, "id");
    // A bare "#" would start the URL's fragment and cut the path short there. An id such as
    // "en#holiday" becomes "en%23holiday".
    calendar->m_Id.Replace(L"#", L"%23");
    calendar->m_TimeZone = StringMember(item, "timeZone");
    // Without an id no request path can be built, so such an entry is dropped.
    if (!calendar->m_Id.empty())
      calendars.push_back(std::move(calendar));
  }
  return calendars;
}

unsigned int CGoogleCalendarThread::GetCalendarUrl(bool allowReauth)
{
  // The lambda selects the overload that returns a code and passes allowReauth along, so a refused
  // token is reported back to the caller of this method.
  const auto list = [&](CGoogleCalendarArray& calendars) { return GetCalendars(calendars, allowReauth); };
  return ListAndChooseCalendar<CGoogleCalendarArray>(list, m_Settings->m_Calendar, m_Settings->m_UID, m_Calendar);
}

unsigned int CGoogleCalendarThread::GetColors()
{
  Reply reply;
  // Asks for no renewed sign-in and passes no failure text, since the colours are an extra the
  // sync can do without.
  const unsigned int result = ApiGet(L"/calendar/v3/colors", false, wxString(), false, reply);
  if (result == SYNC_DONE)
    ParseColors(reply.body);
  return result;
}

// Finds the provider's colour ids by comparing background values, so no id is fixed here. An
// "event" member "9" with background "#5484ed" gives m_Palette["Bold blue"] = "9". The names must
// be spelled as in c_ColorNames, because the colour map uses those as keys.
void CGoogleCalendarThread::ParseColors(const wxMemoryBuffer& body)
{
  static const wchar_t* const c_Backgrounds[][2] = {
      {L"#a4bdfc", L"Blue"},      {L"#7ae7bf", L"Green"},     {L"#dbadff", L"Purple"},   {L"#ff887c", L"Red"},
      {L"#fbd75b", L"Yellow"},    {L"#ffb878", L"Orange"},    {L"#46d6db", L"Turquoise"}, {L"#e1e1e1", L"Gray"},
      {L"#5484ed", L"Bold blue"}, {L"#51b749", L"Bold green"}, {L"#dc2127", L"Bold red"}};
  const Json items = ExtractJsonResults(m_Handler, body);
  if (!items.is_array() || items.size() != 1)
  {
    m_Handler->Log(CLog::LOG_DEBUG, L"The reply contains more than one root element");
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
      // Compared without regard to case, so "#A4BDFC" is recognised too. A background outside the
      // table is logged and gets no palette entry.
      if (background.IsSameAs(entry[0], false))
      {
        m_Settings->m_Palette[entry[1]] = FromUtf8(member.key());
        known = true;
        break;
      }
    }
    if (!known)
      m_Handler->LogArgs(CLog::LOG_DEBUG, L"Unknown color definition: %s", background);
  }
}
