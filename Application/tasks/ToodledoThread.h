// CToodledoThread: the sync worker of one Toodledo calendar. Its body is the
// framework's sync loop; each operation goes through the calendar's REST
// client, made on first use and kept for the worker's life. The worker keeps
// the account's user id and session token: it fetches them when missing,
// hands each new value to the handler, and when a call is refused as not
// signed in it fetches a new session token and repeats the call once.
// Created and deleted by its CToodledoHandler on the GUI thread; everything
// else runs on the worker's thread.
#pragma once

#include <functional>
#include <memory>

#include "network/KindWorker.h"
#include "tasks/ToodledoHandler.h"

class CToodledoAPI;

class CToodledoThread : public CTaskServiceWorker<CToodledoHandler, ToodledoSettings, CToodledoAPI>
{
public:
  // Joinable. Takes the settings copy and decodes its password and proxy
  // password in place (GUI thread).
  CToodledoThread(CToodledoHandler* handler, std::unique_ptr<ToodledoSettings> settings);
  ~CToodledoThread() override;

  int PollMinutes() const override { return m_Settings->m_PollForChanges ? 60 : 0; }
  // Fetches the user id when none is held; SYNC_FAILED when none can be had.
  unsigned int Initialize(COffline* offline) override;
  unsigned int ReadItems(COffline* offline, const icaltimetype& lastRead) override;
  unsigned int WriteItems(icalcomponent* component, COffline* offline) override;
  unsigned int RemoveItems(icalcomponent* component) override;

  // A client for the settings, or null when no user id can be had.
  std::unique_ptr<CToodledoAPI> CreateAPI();


private:
  // Fetches a new session token into the copy (also an empty one) and hands
  // a non-empty one to the handler.
  void RenewSessionToken();
  // `call` once, and once more with a new token when it was not signed in.
  unsigned int WithRenewal(const std::function<unsigned int()>& call);
  std::unique_ptr<CToodledoAPI> NewAPI() override;
};
