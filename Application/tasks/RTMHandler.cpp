/*
 * Holds one Remember The Milk calendar's settings and decides whether its worker may start.
 * ReadSettings fills m_KindSettings from the configuration, GetSettings copies the fields into the
 * rows of m_Settings, and SetSettings copies the rows back and writes them out. PrepareWorker
 * signs in and then reads the token again, so that a later DuplicateSettings carries the current
 * one.
 */
#include "tasks/RTMHandler.h"

#include <cwctype>

#include <wx/intl.h>

#include "network/OnlineSettings.h"
#include "network/OnlineWorkerStart.h"
#include "network/SettingRows.h"
#include "tasks/RTMAPI.h"
#include "tasks/RTMThread.h"

namespace
{
// Indexes into m_Settings. ROW_COUNT is also handed to c_Kind, so a new row goes before it.
enum eRow
{
  ROW_LIST,
  ROW_POLL,
  ROW_SUPPRESS_ERRORS,
  ROW_OFFLINE_COPY,
  ROW_COUNT
};

// In the order of the file's lines.
CStoredSettings StoredKeys(RTMSettings& s)
{
  CStoredSettings keys;
  keys.Text(L"List", s.m_List).Number(L"PollFrequency", s.m_PollFrequency);
  keys.Flag(L"SuppressErrors", s.m_SuppressErrors).Flag(L"KeepOfflineCopy", s.m_KeepOfflineCopy);
  keys.WorkerNumber(L"LastSync", s.m_LastSync);
  return keys;
}

// The leading decimal number of `text` ("45 min" gives 45); 0 without one
// or past the range of minutes a setting can hold.
int LeadingMinutes(const wxString& text)
{
  // Wide enough for one digit past the int limit, so the check in the loop runs before anything
  // can overflow: 2147483647 is kept, 2147483648 gives 0.
  long long minutes = 0;
  bool any = false;
  for (wxUniChar c : text)
  {
    // Digits of other scripts end the number too, since subtracting L'0' gives the right value
    // only for ASCII ones.
    if (!c.IsAscii() || !std::iswdigit(static_cast<wint_t>(c.GetValue())))
      break;
    any = true;
    minutes = minutes * 10 + (c.GetValue() - L'0');
    if (minutes > 0x7fffffffLL)
      return 0;
  }
  return any ? static_cast<int>(minutes) : 0;
}

// The wizard's calendar signs in from InitSettings and never syncs.
const OnlineKind<RTMSettings> c_Kind{L"RTM",
                                     ROW_COUNT,
                                     StoredKeys,
                                     wxTRANSLATE("Choose the name of the task list from the Remember The "
                                                 "Milk. You can also leave the field empty if you "
                                                 "want to get all your lists."),
                                     nullptr};
}  // namespace

// Instantiated here because RTMThread.h makes the worker type complete; the handler's own header
// only forward declares it.
template class COnlineHandler<CRTMHandler, RTMSettings, CRTMThread>;

CRTMHandler::CRTMHandler(wxConfigBase* config, const wxString& calendarId, const wxString& kindName)
    : COnlineHandler(config, calendarId, kindName, c_Kind)
{
  Load();
}

bool CRTMHandler::SignIn()
{
  // Decoding replaces the stored password with plain text, so it is done on a copy that ends with
  // this call and m_KindSettings keeps the stored form.
  RTMSettings copy = m_KindSettings;
  Plumetra_Decode(copy.m_Proxy.m_Password, L"Proxy");
  CRTMAPI api(this, &copy, false);
  return api.CheckAuthentication();
}

bool CRTMHandler::PrepareWorker()
{
  // SignIn runs in either case; the offline copy only decides whether a failed sign-in stops the
  // worker. If it starts with an empty token, CRTMThread::Initialize tells the user.
  if (!SignIn() && !m_KindSettings.m_KeepOfflineCopy)
    return false;
  // The sign-in may just have stored a new token.
  m_KindSettings.m_AuthToken = CRTMAPI::ReadAuthKey(m_Config, m_KindName, L"AuthToken");
  return true;
}

CalendarHandlerSetting** CRTMHandler::GetSettings(bool)
{
  const RTMSettings& s = m_KindSettings;
  setting_rows::Text(m_Settings[ROW_LIST], _("List"), CalendarHandlerSetting::TYPE_TEXT, s.m_List, true);
  online_settings::PollRow(m_Settings[ROW_POLL], s.m_PollFrequency);
  setting_rows::Check(m_Settings[ROW_SUPPRESS_ERRORS], _("Suppress errors"), s.m_SuppressErrors);
  setting_rows::Check(m_Settings[ROW_OFFLINE_COPY], _("Keep offline copy"), s.m_KeepOfflineCopy);
  return m_Settings.Get();
}

void CRTMHandler::SetSettings(CalendarHandlerSetting** settings)
{
  // The argument only says whether there is anything to take over: the values come from
  // m_Settings, and null just writes the current settings.
  if (settings)
  {
    RTMSettings& s = m_KindSettings;
    s.m_List = m_Settings[ROW_LIST].m_StringValue;
    s.m_PollFrequency = LeadingMinutes(online_settings::ChosenText(m_Settings[ROW_POLL]));
    s.m_SuppressErrors = m_Settings[ROW_SUPPRESS_ERRORS].m_BoolValue;
    s.m_KeepOfflineCopy = m_Settings[ROW_OFFLINE_COPY].m_BoolValue;
  }
  WriteSettings();
}

void CRTMHandler::InitSettings(CalendarHandlerSetting**)
{
  SignIn();
}

wxString CRTMHandler::GetSuggestedName()
{
  return m_KindSettings.m_List.empty() ? wxString(L"Remember The Milk") : m_KindSettings.m_List;
}

void CRTMHandler::ReadSettings()
{
  if (!m_Config)
    return;
  m_KindSettings.m_AuthToken = CRTMAPI::ReadAuthKey(m_Config, m_KindName, L"AuthToken");
  COnlineHandler::ReadSettings();
}

std::unique_ptr<RTMSettings> CRTMHandler::DuplicateSettings()
{
  // Texts that share no buffer with the handler's: the worker reads them
  // on its own thread.
  std::unique_ptr<RTMSettings> copy = CopySettings();
  // A text field added to RTMSettings needs an entry in this list as well.
  for (wxString* text : {&copy->m_List, &copy->m_AuthToken}) *text = text->Clone();
  return copy;
}
