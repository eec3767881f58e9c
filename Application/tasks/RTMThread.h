// CRTMThread: the sync worker of one Remember The Milk calendar. Its body is
// the framework's sync loop; each operation goes through the calendar's REST
// client, made on first use (with the list look-up when a list is named) and
// kept for the worker's life. Created and deleted by its CRTMHandler on the
// GUI thread; everything else runs on the worker's thread.
#pragma once

#include <memory>

#include <wx/string.h>

#include "network/KindWorker.h"
#include "tasks/RTMHandler.h"

class CRTMAPI;

class CRTMThread : public CTaskServiceWorker<CRTMHandler, RTMSettings, CRTMAPI>
{
public:
  // Joinable. Takes the settings copy and decodes its proxy password in
  // place (GUI thread).
  CRTMThread(CRTMHandler* handler, std::unique_ptr<RTMSettings> settings);
  ~CRTMThread() override;

  int PollMinutes() const override { return m_Settings->m_PollFrequency; }
  // SYNC_FAILED, with a message to the user, while no token is held.
  unsigned int Initialize(COffline* offline) override;
  // SYNC_FAILED when no client can be made (the list look-up failed);
  // otherwise the client's result. Writes and removals tell waiting
  // editors whether they succeeded.
  unsigned int ReadItems(COffline* offline, const icaltimetype& lastRead) override;
  unsigned int WriteItems(icalcomponent* component, COffline* offline) override;
  unsigned int RemoveItems(icalcomponent* component) override;

  // A client for the settings, its list id looked up when `listName` is
  // not empty; null when the look-up fails.
  std::unique_ptr<CRTMAPI> CreateAPI(wxString listName);

  CRTMAPI* GetAPI() { return m_API.get(); }

private:
  std::unique_ptr<CRTMAPI> NewAPI() override;
};
