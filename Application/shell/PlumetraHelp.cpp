// The title every dialog shows, the help book in the user's language, and
// the one-time notice for calendars of the retired Google kind.
#include "shell/Plumetra.h"

#include <algorithm>

#include <wx/config.h>
#include <wx/filename.h>
#include <wx/html/helpctrl.h>
#include <wx/intl.h>

#include "config/Config.h"
#include "config/ConfigStore.h"
#include "dialogs/DialogMessage.h"
#include "util/SettingsGroup.h"
#include "util/Util.h"

namespace
{
// A damaged "Count" must not make the notice walk billions of groups.
const int c_MaxCalendars = 1000;

// An enabled calendar of the retired kind in the settings file.
bool HasOldGoogleCalendar()
{
  wxConfigBase* store = config_store::Store();
  if (!store || !store->HasGroup(L"Calendars"))
    return false;
  const CSettingsGroup calendars(*store, L"Calendars");
  int count = 0;
  config_store::ReadValue(store, L"Count", count);
  bool found = false;
  for (int i = 1; i <= std::min(count, c_MaxCalendars) && !found; ++i)
  {
    wxString group = wxString::Format(L"Calendar%i", i);
    if (!store->HasGroup(group))
      continue;
    const CSettingsGroup entry(*store, group);
    wxString kind;
    bool enabled = true;
    config_store::ReadValue(store, L"Plugin", kind);
    config_store::ReadValue(store, L"Enabled", enabled);
    found = kind == L"Google Calendar" && enabled;
  }
  return found;
}
}  // namespace

wxString CPlumetra::GetApplicationTitle()
{
  return wxString(L"Plumetra ") + (CUtil::Is64Bit() ? L"64-Bit " : L"") + CUtil::GetVersionNumber();
}

wxHtmlHelpController* CPlumetra::GetHelpController()
{
  wxString language = m_Config ? m_Config->m_SkinLanguage.m_Value : wxString();
  if (language.empty() && m_Config)
    language = wxLocale::GetLanguageName(m_Config->GetLanguage());
  if (language != m_HelpLanguage)
  {
    if (m_HelpController)
    {
      m_HelpController->Quit();
      m_HelpController.reset();
    }
    m_HelpLanguage = language;
  }
  if (!m_HelpController)
  {
    m_HelpController = std::make_unique<wxHtmlHelpController>(wxHF_DEFAULT_STYLE, nullptr);
    wxFileName book(CUtil::GetExecutablePath());
    book.SetFullName(wxString::Format(L"plumetra2-%s.htb", language));
    if (!book.FileExists())
      book.SetFullName(L"plumetra2.htb");
    m_HelpController->AddBook(book, false);
  }
  return m_HelpController.get();
}

void CPlumetra::ShowReleaseNotes()
{
  if (!m_Config || m_Config->m_GoogleCalendarCheck.m_Value)
    return;
  if (HasOldGoogleCalendar())
    CDialogMessage::Information(nullptr, _("Google Calendar support has been changed"),
                                _("The Google Calender support uses now a different calendar type. To show the "
                                  "Google events again you need to create a new calendar and choose 'Google "
                                  "Calendar (v3)' as the calendar type."));
  m_Config->m_GoogleCalendarCheck.m_Value = true;
  m_Config->Save(true);
}
