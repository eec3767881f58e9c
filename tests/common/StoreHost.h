// A host for code that reaches the store through the host services: the
// store is the host's own, requests are accepted and dropped, and nothing
// asks the user anything.
#pragma once

#include <wx/string.h>

#include "handlers/HostServices.h"
#include "common/StoreSource.h"
#include "model/CalendarManager.h"

class CStoreHost : public CHostServices, public testing_seams::StoreSource
{
 public:
  bool Post(eRequest, const wxString&, int, long) override { return true; }
  CCalendarManager* GetCalendarManager() override { return &m_Store; }
  CCategoryManager* GetCategoryManager() override { return nullptr; }
  wxString Authenticate(const wxString&, const wxString&, const wxString&) override { return wxString(); }
  wxString ChooseFile(wxWindow*, long, const wchar_t*) override { return wxString(); }
  long long GetStartTime() override { return 0; }
  bool UsesKeyStore() override { return true; }

  CCalendarManager m_Store;
};
