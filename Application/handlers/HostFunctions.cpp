#include "handlers/HostFunctions.h"

#include "model/IcalHandles.h"
#include "shell/Log.h"
#include "util/PasswordManager.h"

extern "C"
{
  // TODO: filled in with the host functions (the store's AddComponent).
  void Plumetra_AddComponent(icalcomponent* component, CCalendarHandler* handler, int)
  {
    if (!handler)
      return;
    IcalComponentPtr dropped(component);
  }

  // TODO: filled in with the host functions.
  void Plumetra_RemoveComponent(icalcomponent* component, CCalendarHandler*)
  {
    IcalComponentPtr dropped(component);
  }

  // TODO: filled in with the host functions (the time-zone table).
  void Plumetra_AddTimeZone(icalcomponent* timezone)
  {
    IcalComponentPtr dropped(timezone);
  }

  // TODO: filled in with the host functions.
  icaltimezone* Plumetra_CheckForTimeZone(icalcomponent*)
  {
    return nullptr;
  }

  // TODO: filled in with the host functions.
  icaltimezone* Plumetra_FindTimeZone(const wxString&)
  {
    return nullptr;
  }

  // TODO: filled in with the host functions.
  void Plumetra_Log(int, const wchar_t*) {}

  int Plumetra_GetLogLevel()
  {
    return CLog::c_Mask;
  }

  // TODO: filled in with the host functions.
  int Plumetra_Message(const wxString&, int, bool)
  {
    return 0;
  }

  // TODO: filled in with the host functions.
  wxString Plumetra_ShowFileDialog(wxWindow*, long, const wchar_t*)
  {
    return wxString();
  }

  const wxMemoryBuffer& Plumetra_GetMachineID()
  {
    // The key of the oldest stored-secret form: the same fixed value on every
    // machine, so such texts stay readable anywhere (they were never secure).
    static const wxMemoryBuffer id = [] {
      static const unsigned char bytes[8] = {0x50, 0x6c, 0x75, 0x6d, 0x65, 0x74, 0x72, 0x61};
      wxMemoryBuffer buffer;
      buffer.AppendData(bytes, sizeof(bytes));
      return buffer;
    }();
    return id;
  }

  // TODO: filled in with the host functions.
  void Plumetra_ReloadComponents(const wxString&) {}

  // TODO: filled in with the host functions.
  wxString Plumetra_GetPath(int)
  {
    return wxString();
  }

  // TODO: filled in with the host functions.
  void Plumetra_CreateGUID(wxString& guid)
  {
    guid.clear();
  }

  // TODO: filled in with the host functions.
  void Plumetra_WriteSetting(const wxString&, const wxString&, const wxString&) {}

  void Plumetra_Encode(wxString& value, const wxString& name)
  {
    if (!value.empty())
      value = CPasswordManager::StorePassword(value, name);
  }

  void Plumetra_Decode(wxString& value, const wxString& name)
  {
    if (!value.empty())
      value = CPasswordManager::RestorePassword(value, name);
  }

  // TODO: filled in with the host functions.
  void Plumetra_GetNetworkParameters(ProxyParams* params, bool* simultaneousTransfer)
  {
    if (params)
      *params = ProxyParams();
    if (simultaneousTransfer)
      *simultaneousTransfer = false;
  }

  // TODO: filled in with the host functions.
  void Plumetra_SetTrayStatus(int, const wxString&) {}

  // TODO: filled in with the host functions.
  bool Plumetra_HasStartupDelayPassed()
  {
    return false;
  }

  // TODO: filled in with the host functions.
  void Plumetra_EventWritten(bool, const wxString&) {}

  // TODO: filled in with the host functions.
  void Plumetra_CalculateMD5(const char*, int, wxString* out)
  {
    if (out)
      out->clear();
  }

  // TODO: filled in with the host functions.
  wxString Plumetra_ShowAuthenticationDialog(const wxString&, const wxString&, const wxString&)
  {
    return wxString();
  }

  // TODO: filled in with the host functions.
  void Plumetra_GetAllCategories(CStringMap& categories)
  {
    categories.clear();
  }

}  // extern "C"
