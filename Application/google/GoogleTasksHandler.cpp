#include "google/GoogleTasksHandler.h"

#include <wx/config.h>
#include <wx/intl.h>

#include "config/ServiceAddresses.h"
#include "google/GoogleTasksThread.h"
#include "handlers/ThreadHelper.h"
#include "network/AccountTokens.h"
#include "network/OnlineSettings.h"
#include "network/SettingRows.h"
#include "network/StoredSettings.h"
#include "network/WorkerThread.h"
#include "util/AppPaths.h"

const wchar_t CGoogleTasksHandler::c_AuthGroup[] = L"Google Tasks Auth";

namespace
{
const wchar_t c_Dummy[] = L"Dummy";

enum eRow
{
  ROW_EMAIL,
  ROW_TASK_LIST,
  ROW_POLL,
  ROW_SUPPRESS_ERRORS,
  ROW_OFFLINE_COPY
};

// In the order of the file's lines.
CStoredSettings StoredKeys(GoogleTasksSettings& s)
{
  CStoredSettings keys;
  keys.Text(L"TaskList", s.m_TaskList).Text(L"Email", s.m_Email).Number(L"PollFrequency", s.m_PollFrequency);
  keys.Flag(L"SuppressErrors", s.m_SuppressErrors).Flag(L"KeepOfflineCopy", s.m_KeepOfflineCopy);
  keys.WorkerNumber(L"LastSync", s.m_LastSync);
  return keys;
}
}  // namespace

CGoogleTasksHandler::CGoogleTasksHandler(wxConfigBase* config, const wxString& calendarId,
                                         const wxString& kindName)
    : CPluginHandler(config, calendarId, kindName)
{
  Plumetra_GetNetworkParameters(&m_GoogleTasksSettings.m_Proxy, &m_GoogleTasksSettings.m_SimultaneousTransfer);
  m_GoogleTasksSettings.m_OfflineFolder = wxFileName::DirName(Plumetra_GetPath(PATH_BACKUP));
  ReadSettings();
  m_KeepOffline = m_GoogleTasksSettings.m_KeepOfflineCopy;
}

CGoogleTasksHandler::~CGoogleTasksHandler()
{
  StopThread();
}

std::unique_ptr<CCalendarHandler> CGoogleTasksHandler::Duplicate()
{
  auto copy = std::make_unique<CGoogleTasksHandler>(m_Config, m_CalendarId, m_KindName);
  copy->DuplicateData(this);
  copy->m_Settings.CopyFrom(m_Settings);
  return copy;
}

void CGoogleTasksHandler::Initialize(void*)
{
  // The wizard's calendar is only being set up: it never syncs.
  if (!m_Enabled || m_Thread || m_CalendarId == c_Dummy)
    return;
  m_Thread = std::make_unique<CGoogleTasksThread>(this, DuplicateSettings());
  worker_thread::Start(m_Thread, *this, L"Google tasks");
}

void CGoogleTasksHandler::StopThread()
{
  worker_thread::Stop(m_Thread);
}

void CGoogleTasksHandler::SetEnabled(bool enabled)
{
  m_Enabled = enabled;
  if (enabled)
    return;
  StopThread();
  Plumetra_SetTrayStatus(0, m_CalendarId);
}

wxString CGoogleTasksHandler::GetOfflineCopy()
{
  return CThreadHelper::CreateOfflineFilePath(m_GoogleTasksSettings.m_OfflineFolder.GetPath(),
                                              m_KindName + L"-" + m_CalendarId + L"-Offline")
      .GetFullPath();
}

CalendarHandlerSetting** CGoogleTasksHandler::GetSettings(bool)
{
  const GoogleTasksSettings& s = m_GoogleTasksSettings;
  setting_rows::Text(m_Settings[ROW_EMAIL], _("Email"), CalendarHandlerSetting::TYPE_EMAIL, s.m_Email, true);
  // Row 1 keeps its choices ("Select task list" may have filled them).
  setting_rows::Text(m_Settings[ROW_TASK_LIST], _("Task list name"), CalendarHandlerSetting::TYPE_TEXT, s.m_TaskList,
                     false);
  online_settings::PollRow(m_Settings[ROW_POLL], s.m_PollFrequency);
  setting_rows::Check(m_Settings[ROW_SUPPRESS_ERRORS], _("Suppress errors"), s.m_SuppressErrors);
  setting_rows::Check(m_Settings[ROW_OFFLINE_COPY], _("Keep offline copy"), s.m_KeepOfflineCopy);
  return m_Settings.Get();
}

void CGoogleTasksHandler::SetSettings(CalendarHandlerSetting** settings)
{
  if (settings)
  {
    GoogleTasksSettings& s = m_GoogleTasksSettings;
    const CalendarHandlerSetting& list = m_Settings[ROW_TASK_LIST];
    s.m_TaskList = list.m_Type == CalendarHandlerSetting::TYPE_CHOICE ? online_settings::ChosenText(list)
                                                                      : list.m_StringValue;
    s.m_Email = m_Settings[ROW_EMAIL].m_StringValue;
    s.m_PollFrequency = online_settings::ChosenMinutes(m_Settings[ROW_POLL]);
    s.m_SuppressErrors = m_Settings[ROW_SUPPRESS_ERRORS].m_BoolValue;
    s.m_KeepOfflineCopy = m_Settings[ROW_OFFLINE_COPY].m_BoolValue;
  }
  WriteSettings();
}

wxString CGoogleTasksHandler::GetWizardDescription()
{
  return _("Enter your Google account email address and click the \"Select task list\" button and choose the task "
           "list you want to access.");
}

wxString CGoogleTasksHandler::GetSuggestedName()
{
  return m_GoogleTasksSettings.m_TaskList.empty() ? _("Google Tasks") : m_GoogleTasksSettings.m_TaskList;
}

wxString CGoogleTasksHandler::GetWizardButtonText()
{
  return _("Select task list");
}

void CGoogleTasksHandler::RunPreSettingsAction(bool force)
{
  GoogleTasksSettings& s = m_GoogleTasksSettings;
  s.m_AuthCode = CAccountTokens::Read(m_Config, c_AuthGroup, s.m_Email, L"AuthCode");
  s.m_RefreshToken = CAccountTokens::Read(m_Config, c_AuthGroup, s.m_Email, L"RefreshToken");
  // The wizard's worker is made on the action thread, where the key store
  // must not be asked.
  m_PlainProxyPassword = s.m_Proxy.m_Password;
  Plumetra_Decode(m_PlainProxyPassword, L"Proxy");
  const wxString scope =
      L"https%3A%2F%2F" + CServiceAddresses::Host(CServiceAddresses::GOOGLE_API) + L"%2Fauth%2Ftasks";
  CAccountTokens::SignIn(c_AuthGroup, s.m_Email,
                         CServiceAddresses::Get(CServiceAddresses::GOOGLE_ACCOUNTS) + L"/o/oauth2/auth",
                         scope, force, s.m_AuthCode);
}

wxArrayInt CGoogleTasksHandler::RunSettingsAction(wxString& error)
{
  std::unique_ptr<GoogleTasksSettings> settings = DuplicateSettings();
  settings->m_Proxy.m_Password = m_PlainProxyPassword.Clone();
  CGoogleTasksThread worker(this, std::move(settings), true);
  const wxArrayString titles = worker.GetTaskLists(error, false);
  if (!error.empty())
    return wxArrayInt();
  return online_settings::OfferChoices(m_Settings[ROW_TASK_LIST], ROW_TASK_LIST,
                                       CalendarHandlerSetting::TYPE_CHOICE, titles);
}

void CGoogleTasksHandler::ReadSettings()
{
  if (!m_Config)
    return;
  GoogleTasksSettings& s = m_GoogleTasksSettings;
  {
    CHandlerSettingsGroup group(m_Config, m_KindName, m_CalendarId, false);
    if (group.Entered())
      StoredKeys(s).ReadKeys(*m_Config);
  }
  s.m_AuthCode = CAccountTokens::Read(m_Config, c_AuthGroup, s.m_Email, L"AuthCode");
  s.m_RefreshToken = CAccountTokens::Read(m_Config, c_AuthGroup, s.m_Email, L"RefreshToken");

  // The wizard suggests the account of a Google Tasks calendar that exists.
  if (m_CalendarId == c_Dummy && s.m_Email.empty())
    s.m_Email = online_settings::FirstEmail(*m_Config, m_KindName);
}

void CGoogleTasksHandler::WriteSettings()
{
  if (!m_Config || m_CalendarId == c_Dummy)
    return;
  GoogleTasksSettings& s = m_GoogleTasksSettings;
  {
    CHandlerSettingsGroup group(m_Config, m_KindName, m_CalendarId, true);
    if (!group.Entered())
      return;
    StoredKeys(s).WriteKeys(*m_Config);
  }
  CAccountTokens::Write(m_Config, c_AuthGroup, s.m_Email, L"AuthCode", s.m_AuthCode);
}

std::unique_ptr<GoogleTasksSettings> CGoogleTasksHandler::DuplicateSettings()
{
  // Texts that share no buffer with the handler's: the worker reads them
  // on its own thread.
  const GoogleTasksSettings& s = m_GoogleTasksSettings;
  auto copy = std::make_unique<GoogleTasksSettings>(s);
  for (wxString* text : {&copy->m_TaskList, &copy->m_Email, &copy->m_AuthCode, &copy->m_RefreshToken,
                         &copy->m_Proxy.m_Server, &copy->m_Proxy.m_User, &copy->m_Proxy.m_Password})
    *text = text->Clone();
  copy->m_OfflineFolder = wxFileName::DirName(s.m_OfflineFolder.GetPath().Clone());
  return copy;
}
