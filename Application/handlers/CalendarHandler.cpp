/*
 * Supplies the common base of the calendar kinds: most operations answer "not supported" with
 * false, null or an empty value, so a kind overrides just those it can carry out. The state a
 * handler carries can be copied from another one, and a refusal can force it read-only until it is
 * lifted. Two helpers serve the kinds' settings: a null-terminated array of setting rows, and
 * access to a kind's or a calendar's own group in the configuration.
 */
#include "handlers/CalendarHandler.h"

#include <wx/config.h>

#include "config/Config.h"
#include "handlers/CalendarRead.h"

// Each row is allocated on its own and the array ends with a null, so a count of 2 gives two row
// pointers and then the null that marks the end.
CHandlerSettingRows::CHandlerSettingRows(size_t count)
{
  m_Rows.reserve(count);
  m_Pointers.reserve(count + 1);
  for (size_t i = 0; i < count; ++i)
  {
    m_Rows.push_back(std::make_unique<CalendarHandlerSetting>());
    m_Pointers.push_back(m_Rows.back().get());
  }
  m_Pointers.push_back(nullptr);
}

void CHandlerSettingRows::CopyFrom(const CHandlerSettingRows& other)
{
  // Values are copied into the existing rows, so pointers already handed out stay valid. With
  // unequal counts the surplus rows are left as they are.
  for (size_t i = 0; i < m_Rows.size() && i < other.m_Rows.size(); ++i) *m_Rows[i] = *other.m_Rows[i];
}

// The config is borrowed: the destructor does not delete it, and DuplicateData shares the same
// pointer.
CCalendarHandler::CCalendarHandler(wxConfigBase* config, const wxString& calendarId, const wxString& kindName)
    : m_Config(config), m_CalendarId(calendarId), m_KindName(kindName)
{
}

CCalendarHandler::~CCalendarHandler() = default;

std::unique_ptr<CCalendarHandler> CCalendarHandler::Duplicate()
{
  return nullptr;
}

void CCalendarHandler::Initialize(void*) {}

void CCalendarHandler::SetEnabled(bool enabled)
{
  m_Enabled = enabled;
}

wxString CCalendarHandler::GetOfflineCopy()
{
  return wxString();
}

bool CCalendarHandler::Read()
{
  return false;
}

std::unique_ptr<CCalendarRead> CCalendarHandler::BeginRead()
{
  return nullptr;
}

std::unique_ptr<CCalendarRead> CCalendarHandler::BeginImport(const wxString&, const ImportFiling&)
{
  return nullptr;
}

std::unique_ptr<CCalendarExport> CCalendarHandler::BeginExport(const wxString&)
{
  return nullptr;
}

bool CCalendarHandler::Write(CIcalComponentArray&)
{
  return false;
}

bool CCalendarHandler::Remove(CIcalComponentArray&)
{
  return false;
}

bool CCalendarHandler::Import(CIcalComponentArray&, const wxString&)
{
  return false;
}

bool CCalendarHandler::CanImport(const wxString&)
{
  return false;
}

bool CCalendarHandler::Export(const CIcalComponentArray&, const wxString&)
{
  return false;
}

wxString CCalendarHandler::GetImportString()
{
  return wxString();
}

wxString CCalendarHandler::GetExportString()
{
  return wxString();
}

CalendarHandlerSetting** CCalendarHandler::GetSettings(bool)
{
  return nullptr;
}

void CCalendarHandler::SetSettings(CalendarHandlerSetting**) {}

void CCalendarHandler::InitSettings(CalendarHandlerSetting**) {}

bool CCalendarHandler::SettingsChanged(CalendarHandlerSetting**, const wxString&)
{
  return false;
}

wxString CCalendarHandler::GetBackupFile()
{
  return wxString();
}

wxString CCalendarHandler::GetWizardDescription()
{
  return wxString();
}

wxConfigBase* CCalendarHandler::GetConfig()
{
  return m_Config;
}

wxString CCalendarHandler::GetSuggestedName()
{
  return wxString();
}

wxString CCalendarHandler::GetWizardButtonText()
{
  return wxString();
}

void CCalendarHandler::RunPreSettingsAction(bool) {}

wxArrayInt CCalendarHandler::RunSettingsAction(wxString&)
{
  return wxArrayInt();
}

bool CCalendarHandler::IsValidCalendar(int flags, int required)
{
  // Every required bit must be set: flags 5 pass for required 4 but not for 6 (5 & 6 is 4), and
  // required 0 always passes.
  return (flags & required) == required;
}

void CCalendarHandler::DuplicateData(CCalendarHandler* other)
{
  if (!other)
    return;
  m_Config = other->m_Config;
  m_CalendarId = other->m_CalendarId;
  m_KindName = other->m_KindName;
  m_Enabled = other->m_Enabled;
  m_ReadOnly = other->m_ReadOnly;
  m_VisualCategory = other->m_VisualCategory;
  m_IgnoreAlarms = other->m_IgnoreAlarms;
  m_DefaultAlarm = other->m_DefaultAlarm;
  m_TimeOffset = other->m_TimeOffset;
  m_TimeZone = other->m_TimeZone;
  m_Store = other->m_Store;
  // The refusal must travel with the saved read-only setting, or lifting it on the copy would
  // restore a wrong value.
  m_Refusal = other->m_Refusal;
  m_ReadOnlySetting = other->m_ReadOnlySetting;
}

void CCalendarHandler::SetRefusal(const wxString& why)
{
  // The setting is saved only on the first refusal; a second reason would otherwise save the
  // forced true and make it permanent.
  if (m_Refusal.empty() && !why.empty())
  {
    m_ReadOnlySetting = m_ReadOnly;
    m_ReadOnly = true;
  }
  else if (!m_Refusal.empty() && why.empty())
    m_ReadOnly = m_ReadOnlySetting;
  m_Refusal = why;
}

CHandlerSettingsGroup::CHandlerSettingsGroup(wxConfigBase* config, const wxString& kind, const wxString& calendarId,
                                             bool create)
{
  if (!config)
    return;
  wxString kindGroup, idGroup;
  if (!CConfig::EncodeGroupName(kind, kindGroup) ||
      (!calendarId.empty() && !CConfig::EncodeGroupName(calendarId, idGroup)))
    return;
  // An absolute path: the kind's group, with the calendar's group below it when an id is given.
  const wxString path = L"/" + kindGroup + (idGroup.empty() ? wxString() : L"/" + idGroup);
  // Without `create`, a missing group leaves m_Group empty, as a null config or a name that cannot
  // be encoded does.
  if (!create && !config->HasGroup(path))
    return;
  m_Group.emplace(*config, path);
}

CHandlerSettingsGroup::~CHandlerSettingsGroup() = default;
