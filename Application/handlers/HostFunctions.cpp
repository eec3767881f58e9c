#include "handlers/HostFunctions.h"

#include <libical/ical.h>
#include <wx/thread.h>

#include "config/Config.h"
#include "handlers/AddModes.h"
#include "handlers/CalendarHandler.h"
#include "handlers/HandlerStore.h"
#include "handlers/HostServices.h"
#include "handlers/TimeZoneTable.h"
#include "util/AppPaths.h"
#include "util/IcalHandles.h"
#include "util/Log.h"
#include "util/Clock.h"
#include "util/Md5.h"
#include "util/MessagePresenter.h"
#include "config/PasswordManager.h"
#include "util/Util.h"

namespace
{
// Queued for the GUI thread; while nothing takes requests (start-up, tests),
// the text goes to the log.
void Post(CHostServices::eRequest request, const wxString& text, int number = 0, long extra = 0)
{
  CHostServices* host = CHostServices::Get();
  // A deep copy: the text crosses to the GUI thread.
  if (!host || !host->Post(request, text.Clone(), number, extra))
    CLog::MessageArgs(L"Host request %i: %s", static_cast<int>(request), text);
}

// The store that made or adopted the handler. It outlives the handler's
// sync threads: deleting a handler stops them first.
CHandlerStore* Store(const CCalendarHandler* handler)
{
  return handler ? handler->GetStore() : nullptr;
}

// Seconds since 1970 the start-up delay ends at; false while nothing says
// when the program started.
bool StartupDelayEnd(long long& end)
{
  CHostServices* host = CHostServices::Get();
  if (!host)
    return false;
  end = host->GetStartTime() + CConfig::GetWorkerSettings().m_StartupDelaySecs;
  return true;
}

long long NowSeconds()
{
  const wxDateTime now = CClock::Now();
  return now.IsValid() ? now.GetValue().GetValue() / 1000 : -1;
}
}  // namespace

extern "C"
{
  void Plumetra_AddComponent(icalcomponent* component, CCalendarHandler* handler, int mode)
  {
    if (!handler || !component)
      return;
    IcalComponentPtr owned(component);
    CHandlerStore* store = Store(handler);
    if (!store)
      return;
    if (handler->m_TimeOffset != 0)
      CUtil::AddTimeOffset(component, handler->m_TimeOffset);
    store->AddComponent(std::move(owned), handler, mode);
  }

  void Plumetra_RemoveComponent(icalcomponent* component, CCalendarHandler* handler)
  {
    IcalComponentPtr owned(component);
    CHandlerStore* store = Store(handler);
    if (!component || !store)
      return;
    CHandlerArray handlers;
    handlers.Add(handler);
    store->AddComponent(std::move(owned), handlers, CAddModes::MODE_DELETE | CAddModes::MODE_OVERWRITE);
  }

  void Plumetra_AddTimeZone(icalcomponent* timezone)
  {
    IcalComponentPtr owned(timezone);
    if (!timezone)
      return;
    icalproperty* property = icalcomponent_get_first_property(timezone, ICAL_TZID_PROPERTY);
    const char* text = property ? icalproperty_get_tzid(property) : nullptr;
    const wxString tzid = wxString::FromUTF8(text ? text : "");
    if (CTimeZoneTable::Find(tzid))
      return;
    IcalTimeZonePtr zone(icaltimezone_new());
    // The zone takes the component only when it accepts it (it needs a TZID).
    if (!icaltimezone_set_component(zone.get(), owned.get()))
      return;
    owned.release();
    // The table keeps its own copy and adds it only if no other thread has
    // added the same id meanwhile.
    CTimeZoneTable::Add(tzid, zone.get());
  }

  icaltimezone* Plumetra_CheckForTimeZone(icalcomponent* component)
  {
    return CTimeZoneTable::CheckForTimeZone(component);
  }

  icaltimezone* Plumetra_FindTimeZone(const wxString& tzid)
  {
    return tzid.empty() ? nullptr : CTimeZoneTable::Find(tzid);
  }

  void Plumetra_Log(int level, const wchar_t* text)
  {
    const wchar_t* line = text ? text : L"";
    switch (level)
    {
      case CLog::LOG_ERROR: CLog::Error(line); break;
      case CLog::LOG_WARNING: CLog::Warning(line); break;
      case CLog::LOG_MESSAGE: CLog::Message(line); break;
      case CLog::LOG_VERBOSE: CLog::Verbose(line); break;
      default: CLog::Debug(line); break;
    }
  }

  int Plumetra_GetLogLevel()
  {
    return CLog::c_Mask;
  }

  int Plumetra_Message(const wxString& text, int style, bool queued)
  {
    // A modal box would run an event loop on a worker thread, or inside a
    // flush (which holds the store's mutex): both are queued instead.
    if (!queued && (!wxThread::IsMain() || CHandlerStore::IsFlushingOnThisThread()))
      queued = true;
    if (queued)
    {
      Post(CHostServices::REQUEST_SHOW_MESSAGE, text, 0, style);
      return 0;
    }
    const wxString headline = text.BeforeFirst(L'\n');
    const wxString body = text.Find(L'\n') == wxNOT_FOUND ? wxString() : text.AfterFirst(L'\n');
    if (style & wxYES_NO)
      return CMessagePresenter::Question(nullptr, headline, body);
    if (style & wxICON_ERROR)
      CMessagePresenter::Error(nullptr, headline, body);
    else if (style & wxICON_WARNING)
      CMessagePresenter::Warning(nullptr, headline, body);
    else
      CMessagePresenter::Information(nullptr, headline, body);
    return wxID_OK;
  }

  wxString Plumetra_ShowFileDialog(wxWindow* parent, long style, const wchar_t* wildcard)
  {
    CHostServices* host = CHostServices::Get();
    return host ? host->ChooseFile(parent, style, wildcard) : wxString();
  }

  const wxMemoryBuffer& Plumetra_GetMachineID()
  {
    return CPasswordManager::GetMachineID();
  }

  void Plumetra_ReloadComponents(const wxString& calendarId)
  {
    Post(CHostServices::REQUEST_RELOAD_CALENDAR, calendarId);
  }

  wxString Plumetra_GetPath(int kind)
  {
    // A deep copy per call: wxString's buffer is not shared safely across threads.
    return CAppPaths::Get(static_cast<PATH_TYPE>(kind)).Clone();
  }

  void Plumetra_CreateGUID(wxString& guid)
  {
    guid = CUtil::CreateGUID();
  }

  void Plumetra_WriteSetting(const wxString& section, const wxString& key, const wxString& value)
  {
    Post(CHostServices::REQUEST_WRITE_SETTING, section + L";" + key + L";" + value);
  }

  void Plumetra_Encode(wxString& value, const wxString& name)
  {
    if (value.empty())
      return;
    // Without the program's services there are no settings that choose.
    CHostServices* host = CHostServices::Get();
    value = CPasswordManager::StorePassword(value, name, !host || host->UsesKeyStore());
  }

  void Plumetra_Decode(wxString& value, const wxString& name)
  {
    if (!value.empty())
      value = CPasswordManager::RestorePassword(value, name);
  }

  void Plumetra_GetNetworkParameters(ProxyParams* params, bool* simultaneousTransfer)
  {
    // The worker copy: this is also called from sync threads.
    const WorkerSettings settings = CConfig::GetWorkerSettings();
    if (params)
    {
      params->m_Server = settings.m_ProxyServer.Clone();
      params->m_User = settings.m_ProxyUser.Clone();
      params->m_Password = settings.m_ProxyPassword.Clone();
      params->m_Type = settings.m_ProxyType;
      params->m_RetryWithoutProxy = settings.m_RetryIfProxyFails;
    }
    if (simultaneousTransfer)
      *simultaneousTransfer = settings.m_SimultaneousTransfer;
  }

  void Plumetra_SetTrayStatus(int status, const wxString& calendarId)
  {
    Post(CHostServices::REQUEST_CALENDAR_STATUS, calendarId, status);
  }

  bool Plumetra_HasStartupDelayPassed()
  {
    long long end = 0;
    return StartupDelayEnd(end) && NowSeconds() >= end;
  }

  bool Plumetra_IsStartupDelayRunning()
  {
    long long end = 0;
    return StartupDelayEnd(end) && NowSeconds() < end;
  }

  void Plumetra_EventWritten(bool ok, const wxString& calendarId)
  {
    Post(CHostServices::REQUEST_ITEM_WRITTEN, calendarId, 0, ok ? 1 : 0);
  }

  void Plumetra_ItemsWritten(bool ok, const wxString& calendarId, const wxArrayString& uids)
  {
    CHostServices* host = CHostServices::Get();
    // Deep copies: the texts cross to the GUI thread.
    wxArrayString copies;
    copies.reserve(uids.size());
    for (const wxString& uid : uids) copies.Add(uid.Clone());
    if (!host || !host->PostWritten(calendarId.Clone(), ok, copies))
      CLog::MessageArgs(L"Host request %i: %s", static_cast<int>(CHostServices::REQUEST_ITEM_WRITTEN), calendarId);
  }

  void Plumetra_CalculateMD5(const char* data, int length, wxString* out)
  {
    if (!out)
      return;
    MD5Context context;
    MD5Init(&context);
    if (data && length > 0)
      MD5Update(&context, reinterpret_cast<const unsigned char*>(data), static_cast<unsigned int>(length));
    unsigned char digest[16];
    MD5Final(digest, &context);
    out->clear();
    for (unsigned char byte : digest) *out += wxString::Format(L"%02X", byte);
    out->MakeLower();
  }

  wxString Plumetra_ShowAuthenticationDialog(const wxString& authorizeUrl, const wxString& scope,
                                             const wxString& account)
  {
    CHostServices* host = CHostServices::Get();
    return host ? host->Authenticate(authorizeUrl, scope, account) : wxString();
  }

  void Plumetra_GetAllCategories(CCalendarHandler* handler, CStringMap& categories)
  {
    CHandlerStore* store = Store(handler);
    categories = store ? store->GetAllCategories() : CStringMap();
  }

}  // extern "C"

wxArrayString Plumetra_ItemUids(const CIcalComponentArray& items)
{
  wxArrayString uids;
  uids.reserve(items.GetCount());
  for (icalcomponent* item : items)
    if (item)
      uids.Add(CUtil::GetGUID(item));
  return uids;
}
