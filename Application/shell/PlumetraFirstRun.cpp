// A fresh installation gets one local calendar and the default skin's
// windows; on a large screen the user may choose larger fonts and windows.
#include "shell/Plumetra.h"

#include <algorithm>

#include <wx/config.h>
#include <wx/display.h>
#include <wx/filename.h>
#include <wx/intl.h>

#include "config/Config.h"
#include "handlers/CalendarHandler.h"
#include "handlers/PluginManager.h"
#include "skin/SkinInfo.h"
#include "windows/skinset/SkinManager.h"
#include "util/MessagePresenter.h"
#include "util/SettingsGroup.h"
#include "windows/WindowImplOSX.h"

namespace
{
// The default skin's list windows at the large size, straight into the
// store: they take effect when the settings are next loaded.
void WriteLargeListWidths()
{
  wxConfigBase* store = wxConfigBase::Get();
  for (const wchar_t* group : {L"/OverriddenSettings/Nivelle4/Event List", L"/OverriddenSettings/Nivelle4/Todo List"})
  {
    const CSettingsGroup window(*store, group);
    store->Write(L"WindowSizeX", L"330");
  }
}
}  // namespace

void CPlumetra::SetupInitialConfig(bool skinOnly)
{
  SetupInitialConfig(skinOnly, wxDisplay(0u).GetClientArea().GetWidth(),
                     CWindowImplOSX::DoesDesktopSupportNativeTransparency());
}

void CPlumetra::SetupInitialConfig(bool skinOnly, int displayWidth, bool transparent)
{
  bool large = false;
  if (displayWidth > 1920 && transparent)
  {
    large = CMessagePresenter::Custom(nullptr, PresentedMessage::ICON_QUESTION, _("Use large default skin?"),
                                      _("The default values might be too small for your screen resolution. Do "
                                        "you want to use larger fonts and windows?"),
                                      {{wxID_YES, _("&Large")}, {wxID_NO, _("&Small")}}) == wxID_YES;
    if (large)
    {
      m_Config->m_FontScale.Set(wxEmptyString, wxEmptyString, 150);
      WriteLargeListWidths();
    }
  }

  CCalendarArray calendars;
  std::unique_ptr<CCalendarHandler> handler;
  if (!skinOnly && m_PluginManager)
    handler = m_PluginManager->CreateCalendarHandler(L"iCalendar Format", _("Default"));
  if (handler)
  {
    // Portable: the bare name keeps the settings valid wherever the folder goes.
    wxString file = GetPath(PATH_CONFIG) == GetPath(PATH_PROGRAM) ? wxString(L"Default.ics")
                                                                   : GetPath(PATH_CONFIG) + L"Default.ics";
    CalendarItem item;
    item.m_Name = _("Default");
    item.m_Handler = handler.get();
    item.m_Settings = handler->GetSettings(false);
    if (item.m_Settings && item.m_Settings[0])
      item.m_Settings[0]->m_StringValue = file;
    calendars.push_back(item);
  }

  const wxString skin = transparent ? L"Nivelle4" : L"Tintabria";
  m_Config->m_TransparencyType.Set(wxEmptyString, wxEmptyString, transparent ? 2 : 1);
  CSkinConfigArray windows;
  if (std::unique_ptr<SkinInfo> info = m_SkinManager ? m_SkinManager->GetSkinInfo(skin) : nullptr)
  {
    for (const wchar_t* name : {L"Alarm", L"Tooltip", L"TrayIcon"})
      windows.push_back({skin, name});
    if (!large)
      windows.push_back({skin, L"Today"});
    // The windows the skin marks for a first start (all it declares when it
    // marks none); a skin offering both calendars shows one of them.
    const wxArrayString& names = info->defaultWindows.IsEmpty() ? info->windows : info->defaultWindows;
    for (const wxString& name : names)
    {
      const wxString window = large && name.IsSameAs(L"Calendar", false) ? wxString(L"Large Calendar") : name;
      const bool listed = std::any_of(windows.begin(), windows.end(), [&](const SkinConfig& entry)
                                      { return entry.m_Window.IsSameAs(window, false); });
      if (!listed)
        windows.push_back({skin, window});
    }
  }

  if (!skinOnly)
  {
    m_Config->Save(true);
    m_Config->SaveCalendars(calendars);
    for (CalendarItem& item : calendars)
      item.m_Handler->SetSettings(item.m_Settings);
    // The default calendar starts as an empty file, so that neither its
    // first read nor the start's backup takes a new installation for a
    // calendar whose file was lost.
    const wxString defaultFile = GetPath(PATH_CONFIG) + L"Default.ics";
    if (handler && !wxFileName::FileExists(defaultFile))
      handler->Export(CIcalComponentArray(), defaultFile);
  }
  m_Config->SaveActiveSkins(windows);
  calendars.clear();
  handler.reset();
  if (!skinOnly)
    m_Config->Load();
}
