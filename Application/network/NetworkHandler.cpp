/*
 * Keeps the settings of a calendar stored as one file on a server and shows them as rows for
 * editing. StoredKeys ties each setting to its stored key and CopyRows ties it to its row; c_Kind
 * hands the first to the shared base, and the second serves both filling and reading the rows. The
 * sync thread gets its own copy through DuplicateSettings and uses the same OfflineName, so both
 * sides must derive that name alike.
 */
#include "network/NetworkHandler.h"

#include <wx/config.h>
#include <wx/intl.h>

#include "config/CalendarName.h"
#include "network/NetworkThread.h"
#include "network/OnlineWorkerStart.h"
#include "network/SettingRows.h"

namespace
{
// Row numbers for CopyRows and the password row. New rows go before ROW_COUNT, which thereby stays
// the number of rows, now 9.
enum eRow
{
  ROW_URL,
  ROW_USERNAME,
  ROW_PASSWORD,
  ROW_POLL,
  ROW_BACKUP,
  ROW_SUPPRESS_ERRORS,
  ROW_OFFLINE_COPY,
  ROW_SAFE_UPLOAD,
  ROW_AUTHENTICATION,
  ROW_COUNT
};

// In the order of the file's lines.
CStoredSettings StoredKeys(NetworkSettings& s)
{
  CStoredSettings keys;
  keys.Text(L"Url", s.m_Url).Text(L"Username", s.m_Username).Text(L"Password", s.m_Password);
  keys.Number(L"PollFrequency", s.m_PollFrequency).Flag(L"Backup", s.m_Backup, true);
  keys.Flag(L"SuppressErrors", s.m_SuppressErrors).Flag(L"KeepOfflineCopy", s.m_KeepOfflineCopy);
  // LastSync, dontSendContinue, disableCookies and useFTPS have no row in CopyRows, so they are
  // stored without being offered for editing.
  keys.Flag(L"safeUpload", s.m_SafeUpload).WorkerNumber(L"LastSync", s.m_LastSync);
  keys.Flag(L"dontSendContinue", s.m_DontSendContinue).Flag(L"disableCookies", s.m_DisableCookies);
  keys.Number(L"useFTPS", s.m_UseFTPS).Number(L"authType", s.m_AuthType);
  return keys;
}

const OnlineKind<NetworkSettings> c_Kind{
    L"network",
    ROW_COUNT,
    StoredKeys,
    wxTRANSLATE("Choose a URL, username and password for the calendar.\n\nThe URL can use http, https or ftp "
                "protocols. "
                "The username and password fields can be left empty if they are not needed."),
    nullptr};

// Every row but the password, which is stored in another form than shown.
void CopyRows(setting_rows::CRowCopy& copy, NetworkSettings& s)
{
  copy.Text(ROW_URL, _("URL"), CalendarHandlerSetting::TYPE_FILE_URL, s.m_Url, true);
  copy.Text(ROW_USERNAME, _("Username"), CalendarHandlerSetting::TYPE_TEXT, s.m_Username, true);
  copy.Integer(ROW_POLL, _("Poll frequency (mins)"), s.m_PollFrequency);
  copy.Check(ROW_BACKUP, _("Backup"), s.m_Backup);
  copy.Check(ROW_SUPPRESS_ERRORS, _("Suppress errors"), s.m_SuppressErrors);
  copy.Check(ROW_OFFLINE_COPY, _("Keep offline copy"), s.m_KeepOfflineCopy);
  copy.Check(ROW_SAFE_UPLOAD, _("Safe upload"), s.m_SafeUpload);
  // The position in this list is the value of m_AuthType, so reordering the labels would change
  // what stored settings mean.
  copy.Choice(ROW_AUTHENTICATION, _("Authentication"), s.m_AuthType,
              {_("Basic"), _("Digest"), _("GSS-Negotiate"), _("NTLM")});
}
}  // namespace

template class COnlineHandler<CNetworkHandler, NetworkSettings, CNetworkThread>;

CNetworkHandler::CNetworkHandler(wxConfigBase* config, const wxString& calendarId, const wxString& kindName)
    : COnlineHandler(config, calendarId, kindName, c_Kind)
{
  Load();
}

std::unique_ptr<NetworkSettings> CNetworkHandler::DuplicateSettings()
{
  // wxString copies may share their buffer; Clone makes deep copies, so the worker's thread shares
  // no text with the GUI thread.
  std::unique_ptr<NetworkSettings> copy = CopySettings();
  for (wxString* text : {&copy->m_Url, &copy->m_Username, &copy->m_Password}) *text = text->Clone();
  return copy;
}

wxString CNetworkHandler::OfflineName(const wxString& kindName, const wxString& calendarId, const wxString& url)
{
  // A path ending in cal/work.ics gives work.ics; an address without a slash is taken whole.
  const wxString file = url.Find(L'/') == wxNOT_FOUND ? url : url.AfterLast(L'/');
  return calendar_name::OfflineNameWithFile(kindName, calendarId, file);
}

wxString CNetworkHandler::OfflineName() const
{
  // The thread's name comes from the URL after its scheme was rewritten;
  // that rewriting never touches the file name.
  return OfflineName(m_KindName, m_CalendarId, m_KindSettings.m_Url);
}

CalendarHandlerSetting** CNetworkHandler::GetSettings(bool newCalendar)
{
  return FillRows(CopyRows, ROW_PASSWORD, newCalendar);
}

void CNetworkHandler::SetSettings(CalendarHandlerSetting** settings)
{
  ReadRows(settings, CopyRows, ROW_PASSWORD);
}

wxString CNetworkHandler::GetSuggestedName()
{
  const wxString& url = m_KindSettings.m_Url;
  const wxString last = url.Find(L'/') == wxNOT_FOUND ? url : url.AfterLast(L'/');
  // Drops the extension: work.ics suggests work.
  return wxFileName(last).GetName();
}
