/*
 * Moves the settings of one task list between the dialog's rows, the stored configuration and the
 * worker. GetSettings fills the rows from m_KindSettings, and SetSettings reads them back and
 * stores them. In between, RunSettingsAction may use a temporary worker to turn the task list row
 * from free text into a choice, so SetSettings has to look at the row's type. DuplicateSettings
 * supplies the detached copy a worker runs on.
 */
#include "google/GoogleTasksHandler.h"

#include <wx/config.h>
#include <wx/intl.h>

#include "config/ServiceAddresses.h"
#include "google/GoogleTasksThread.h"
#include "network/AccountTokens.h"
#include "network/OnlineSettings.h"
#include "network/OnlineWorkerStart.h"
#include "network/SettingRows.h"

const wchar_t CGoogleTasksHandler::c_AuthGroup[] = L"Google Tasks Auth";

namespace
{
// The values index m_Settings, so they also fix the order of the rows. A new row goes before
// TASK_ROW_COUNT, which c_TasksKind passes on as the number of rows.
enum eTaskRow
{
  TASK_ROW_EMAIL,
  TASK_ROW_TASK_LIST,
  TASK_ROW_POLL,
  TASK_ROW_SUPPRESS_ERRORS,
  TASK_ROW_OFFLINE_COPY,
  TASK_ROW_COUNT
};

// In the order of the file's lines.
CStoredSettings TaskListStoredKeys(GoogleTasksSettings& s)
{
  CStoredSettings keys;
  keys.Text(L"TaskList", s.m_TaskList).Text(L"Email", s.m_Email).Number(L"PollFrequency", s.m_PollFrequency);
  keys.Flag(L"SuppressErrors", s.m_SuppressErrors).Flag(L"KeepOfflineCopy", s.m_KeepOfflineCopy);
  keys.WorkerNumber(L"LastSync", s.m_LastSync);
  return keys;
}

const OnlineKind<GoogleTasksSettings> c_TasksKind{
    L"Google tasks",
    TASK_ROW_COUNT,
    TaskListStoredKeys,
    wxTRANSLATE("Enter your Google account email address and click the \"Select task list\" button and "
                "choose the task "
                "list you want to access."),
    wxTRANSLATE("Select task list")};
}  // namespace

// Instantiates the base class here, where the worker's full type is included; the handler's header
// only declares it.
template class COnlineHandler<CGoogleTasksHandler, GoogleTasksSettings, CGoogleTasksThread>;

CGoogleTasksHandler::CGoogleTasksHandler(wxConfigBase* config, const wxString& calendarId,
                                         const wxString& kindName)
    : COAuthHandler(config, calendarId, kindName, c_TasksKind, c_AuthGroup)
{
  Load();
}

CalendarHandlerSetting** CGoogleTasksHandler::GetSettings(bool)
{
  const GoogleTasksSettings& s = m_KindSettings;
  setting_rows::Text(m_Settings[TASK_ROW_EMAIL], _("Email"), CalendarHandlerSetting::TYPE_EMAIL, s.m_Email, true);
  // Row 1 keeps its choices ("Select task list" may have filled them).
  setting_rows::Text(m_Settings[TASK_ROW_TASK_LIST], _("Task list name"), CalendarHandlerSetting::TYPE_TEXT, s.m_TaskList,
                     false);
  online_settings::PollRow(m_Settings[TASK_ROW_POLL], s.m_PollFrequency);
  setting_rows::Check(m_Settings[TASK_ROW_SUPPRESS_ERRORS], _("Suppress errors"), s.m_SuppressErrors);
  setting_rows::Check(m_Settings[TASK_ROW_OFFLINE_COPY], _("Keep offline copy"), s.m_KeepOfflineCopy);
  return m_Settings.Get();
}

void CGoogleTasksHandler::SetSettings(CalendarHandlerSetting** settings)
{
  // The argument only tells whether there are rows to read; the values come from m_Settings, the
  // array GetSettings hands out. With null the current settings are written unchanged.
  if (settings)
  {
    GoogleTasksSettings& s = m_KindSettings;
    const CalendarHandlerSetting& list = m_Settings[TASK_ROW_TASK_LIST];
    s.m_TaskList = list.m_Type == CalendarHandlerSetting::TYPE_CHOICE ? online_settings::ChosenText(list)
                                                                      : list.m_StringValue;
    s.m_Email = m_Settings[TASK_ROW_EMAIL].m_StringValue;
    s.m_PollFrequency = online_settings::ChosenMinutes(m_Settings[TASK_ROW_POLL]);
    s.m_SuppressErrors = m_Settings[TASK_ROW_SUPPRESS_ERRORS].m_BoolValue;
    s.m_KeepOfflineCopy = m_Settings[TASK_ROW_OFFLINE_COPY].m_BoolValue;
  }
  WriteSettings();
}

wxString CGoogleTasksHandler::GetSuggestedName()
{
  return m_KindSettings.m_TaskList.empty() ? _("Google Tasks") : m_KindSettings.m_TaskList;
}

wxString CGoogleTasksHandler::SignInAddress() const
{
  return CServiceAddresses::Get(CServiceAddresses::GOOGLE_ACCOUNTS) + L"/o/oauth2/auth";
}

wxString CGoogleTasksHandler::SignInScope() const
{
  // Already percent-encoded, with %3A for the colon and %2F for the slashes. Encoding it again
  // would turn each % into %25.
  return L"https%3A%2F%2F" + CServiceAddresses::Host(CServiceAddresses::GOOGLE_API) + L"%2Fauth%2Ftasks";
}

wxArrayInt CGoogleTasksHandler::RunSettingsAction(wxString& error)
{
  // The worker lives only for this call and fetches the titles directly, with reauthentication not
  // allowed. On an error the row keeps what it had.
  CGoogleTasksThread worker(this, WizardSettings(), true);
  const wxArrayString titles = worker.GetTaskLists(error, false);
  if (!error.empty())
    return wxArrayInt();
  return online_settings::OfferChoices(m_Settings[TASK_ROW_TASK_LIST], TASK_ROW_TASK_LIST,
                                       CalendarHandlerSetting::TYPE_CHOICE, titles);
}

std::unique_ptr<GoogleTasksSettings> CGoogleTasksHandler::DuplicateSettings()
{
  // Texts that share no buffer with the handler's: the worker reads them
  // on its own thread.
  std::unique_ptr<GoogleTasksSettings> copy = CopySettings();
  CloneAccountTexts(*copy);
  // The list name belongs to this kind alone, so it is cloned here. A text added to
  // GoogleTasksSettings needs its own line.
  copy->m_TaskList = copy->m_TaskList.Clone();
  return copy;
}
