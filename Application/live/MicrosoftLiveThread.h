// CMicrosoftLiveThread: the sync worker of one Outlook.com calendar. Each
// batch signs in when it holds no access token (OAuth 2.0: the
// authorisation code or the stored refresh token is exchanged at the token
// endpoint) and resolves the configured calendar in the account's calendar
// list. Created and deleted by its CMicrosoftLiveHandler on the GUI thread;
// everything else runs on the worker's thread. The wizard's "Select
// calendar" makes one that never runs and lists the calendars on its action
// thread.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <wx/buffer.h>
#include <wx/string.h>
#include "live/MicrosoftLiveHandler.h"
#include "model/ModelTypes.h"
#include "network/OAuthKindWorker.h"

// One calendar of the account.
struct MicrosoftLive
{
  wxString m_Name;
  wxString m_Id;  // the Live calendar id with every "#" written "%23", ready for a request path
  bool m_ReadOnly = false;  // "permissions" is exactly "read"
};

using CMicrosoftLiveArray = std::vector<std::unique_ptr<MicrosoftLive>>;

class CMicrosoftLiveThread : public COAuthKindWorker<CMicrosoftLiveHandler, MicrosoftLiveSettings>
{
public:
  // Joinable; `proxyPasswordPlain` as for COAuthKindWorker (the wizard's
  // worker, made off the GUI thread, decodes it itself).
  CMicrosoftLiveThread(CMicrosoftLiveHandler* handler, std::unique_ptr<MicrosoftLiveSettings> settings,
                       bool proxyPasswordPlain = false);
  ~CMicrosoftLiveThread() override;

  // Downloads the whole calendar, merges it with the offline copy (fully
  // when `lastRead` is null) and hands every event to the model. 0 without
  // a Live calendar id; SYNC_BAD_REPLY for a reply without an event list,
  // which then changes nothing.
  unsigned int ReadItems(COffline* offline, const icaltimetype& lastRead) override;
  // Creates (POST) or replaces (PUT) the event on the service; the
  // service's reply replaces it in the model and the offline copy. Each
  // call posts exactly one item-written notice with its final result.
  unsigned int WriteItems(icalcomponent* component, COffline* offline) override;
  // Deletes the event at its item address; one item-written notice.
  unsigned int RemoveItems(icalcomponent* component) override;

  // ---- Events ----
  // `allowReauth` as for GetCalendars. Without a Live calendar id:
  // SYNC_FAILED and nothing requested.
  unsigned int DownloadCalendar(CIcalComponentMap& events, bool allowReauth);
  // Fills `events` (UID -> VEVENT, owned by the caller until handed over).
  unsigned int DownloadItems(const wxString& address, CIcalComponentMap& events, bool allowReauth);
  // Merge and hand-over; takes the VEVENTs of `events`.
  unsigned int UpdateOffline(COffline* offline, const icaltimetype& lastRead, CIcalComponentMap& events);
  // Stores what the service returned for `sent` (takes `returned`).
  void AddComponent(icalcomponent* sent, icalcomponent* returned, COffline* offline);
  unsigned int UploadEvent(icalcomponent* component, COffline* offline, bool allowReauth);
  unsigned int UploadItem(const wxString& address, const std::string& body, icalcomponent* component,
                          COffline* offline, bool newEvent, bool allowReauth);
  unsigned int DeleteEvent(icalcomponent* component, bool allowReauth);
  unsigned int DeleteItem(icalcomponent* component, const wxString& address, bool allowReauth);
  // The item address the event's edit reference gives, on https; "" when
  // there is none, it names another Live calendar, or it lies outside the
  // configured REST base (the bearer token goes nowhere else).
  wxString ItemAddress(icalcomponent* component);

  unsigned int Authenticate() override;
  // Resolves the configured calendar; `allowReauth`: a 401 comes back as
  // SYNC_NOT_AUTHORISED without a message. A calendar that is not found is
  // reported to the user and gives 0.
  unsigned int GetCalendarUrl(bool allowReauth);
  // The account's calendars; 0 when at least one came back.
  unsigned int GetCalendars(CMicrosoftLiveArray& calendars, bool allowReauth);
  // The wizard's listing: signs in first when needed; on failure an empty
  // list and the user's text in `error`.
  CMicrosoftLiveArray GetCalendars(wxString& error, bool allowReauth);
  CMicrosoftLiveArray ParseCalendars(const wxMemoryBuffer& body);

  // The most bytes of a JSON reply that are parsed; larger replies count as
  // unreadable.
  static size_t c_MaxJsonBytes;

  const MicrosoftLive& GetCalendar() const { return m_Calendar; }

protected:
  // The failure format of the calendar list and the event download.
  static const wchar_t c_DownloadFailure[];

  // "Outlook.com Error (<id>)!"
  wxString ErrorTitle() const override;
  unsigned int FindTarget(bool allowReauth) override { return GetCalendarUrl(allowReauth); }
  // Forgets the stored tokens on a refused grant.
  void ReportAuthenticationFailure(const Reply& reply, const wxString& bodyText) override;

  MicrosoftLive m_Calendar;

private:
  // The upload's reply 409: the service's version replaces ours, which is
  // kept in a conflict file.
  void ReloadConflict(const Reply& reply, icalcomponent* component, COffline* offline);
  // The event's summary for a message, "*Empty*" for none.
  static wxString Summary(icalcomponent* component);
};
