// CGoogleCalendarThread: the sync worker of one Google calendar. Each batch
// signs in when it holds no access token (OAuth 2.0: the authorisation code
// or the stored refresh token is exchanged at the token endpoint), resolves
// the configured calendar in the account's calendar list and fetches the
// colour palette when a colour is mapped to a category, then carries out the
// queued reads, writes and removals of events (GoogleCalendarEvents.cpp),
// each event converted by CGoogleCalendarConvert. Created and deleted
// by its CGoogleCalendarHandler on the GUI thread; everything else runs on
// the worker's thread. The wizard's "Select calendar" makes one that never
// runs and lists the calendars on its action thread.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <wx/buffer.h>
#include <wx/string.h>

#include "google/GoogleCalendarHandler.h"
#include "google/GoogleWorker.h"

// One entry of the account's calendar list.
struct GoogleCalendar
{
  wxString m_Name;      // "summary"
  wxString m_Id;        // "id" with every "#" written "%23", ready for a request path
  wxString m_TimeZone;  // "timeZone"
};

using CGoogleCalendarArray = std::vector<std::unique_ptr<GoogleCalendar>>;

class CGoogleCalendarThread : public CGoogleWorker<CGoogleCalendarHandler, GoogleCalendarSettings>
{
public:
  // Joinable; `proxyPasswordPlain` as for COAuthKindWorker (the wizard's
  // worker, made off the GUI thread, decodes it itself).
  CGoogleCalendarThread(CGoogleCalendarHandler* handler, std::unique_ptr<GoogleCalendarSettings> settings,
                        bool proxyPasswordPlain = false);
  ~CGoogleCalendarThread() override;

  // The base's start, then the palette when a colour is mapped and none is
  // known yet.
  unsigned int Initialize(COffline* offline) override;
  // Downloads the calendar (only the changes when `lastRead` is a time),
  // merges it with the offline copy and hands it to the model. 0, or the
  // code of the failed page or sign-in; SYNC_BAD_REPLY when a page is no
  // JSON object. Nothing reaches the copy or the model on failure.
  unsigned int ReadItems(COffline* offline, const icaltimetype& lastRead) override;
  // Create or update one VEVENT; an update names the version it changes
  // (If-Match), and a 412 (changed on the server since) leaves the server's
  // copy in place and keeps the local one as a conflict file. Each call posts exactly
  // one item-written notice with its result.
  unsigned int WriteItems(icalcomponent* component, COffline* offline) override;
  unsigned int RemoveItems(icalcomponent* component) override;

  // Resolves the configured calendar; `allowReauth`: a 401 comes back as
  // SYNC_NOT_AUTHORISED without a message. A calendar that is not found is
  // reported to the user and gives 0.
  unsigned int GetCalendarUrl(bool allowReauth);
  // Fills the palette; failures are only logged.
  unsigned int GetColors();
  // The visible calendars; 0 when at least one came back.
  unsigned int GetCalendars(CGoogleCalendarArray& calendars, bool allowReauth);
  // The wizard's listing: signs in first when needed; on failure an empty
  // list and the user's text in `error`.
  CGoogleCalendarArray GetCalendars(wxString& error, bool allowReauth);

  CGoogleCalendarArray ParseCalendars(const wxMemoryBuffer& body);

  // UID -> downloaded VEVENT, in UID order.
  using DownloadMap = std::map<wxString, IcalComponentPtr>;
  // Every page of the events query into `map`. `allowReauth`: a 401 comes
  // back as SYNC_NOT_AUTHORISED without a message.
  unsigned int DownloadCalendar(const icaltimetype& lastRead, DownloadMap& map, bool allowReauth);
  // One page at `path` (below the API base, with its query); `token` is
  // emptied, then set to the next page's token.
  unsigned int DownloadItems(const wxString& path, DownloadMap& map, bool allowReauth, wxString& token);
  // Exceptions, the merge with `offline` (may be null) and the hand-over of
  // every component of `map` to the model. Empties the map.
  unsigned int UpdateOffline(COffline* offline, const icaltimetype& lastRead, DownloadMap& map);
  // Adds each override's EXDATE to its master and marks both read-only;
  // takes the cancelled ones out of `map` and returns them.
  std::vector<IcalComponentPtr> CreateExceptions(DownloadMap& map);
  // After an upload: `uploaded` as the user saved it gives way to
  // `returned`, the service's copy, in `offline` (may be null) and the model.
  void AddComponent(icalcomponent* uploaded, icalcomponent* returned, COffline* offline);
  // The most further pages one read asks for.
  static int c_PageAllowance;
  void ParseColors(const wxMemoryBuffer& body);

  // Every character as "%" and its code in lower-case hex.
  static wxString UrlEncodeString(const wxString& text);

  // The most bytes of a JSON reply that are parsed; larger replies count as
  // unreadable.
  static size_t c_MaxJsonBytes;

  const GoogleCalendar& GetCalendar() const { return m_Calendar; }

private:
  // The GET of every API read: the API host's `path` with the key and
  // "pp=0". On failure logs, shows `failureText` (an untranslated format
  // with the transfer code, status and error text; empty: never shown)
  // unless suppressed, and returns the code.
  unsigned int ApiGet(const wxString& path, bool allowReauth, const wxString& failureText, bool showUnreachable,
                      Reply& reply);
  unsigned int UploadEvent(icalcomponent* component, COffline* offline, bool firstAttempt);
  unsigned int DeleteEvent(icalcomponent* component, bool firstAttempt);
  // `etag`: the version an update changes (empty: any).
  unsigned int UploadItem(const wxString& address, const std::string& body, icalcomponent* component,
                          COffline* offline, bool newEvent, const wxString& etag, bool firstAttempt);
  // The failure format of an upload or delete: `what` and the summary.
  static wxString WriteFailure(icalcomponent* component, const wxString& what);
  // The 412 answer to an update of `address`: the local version kept in a
  // conflict file, the server's copy read and written back.
  void TakeConflict(const wxString& address, icalcomponent* component, COffline* offline);

  // "Google Calendar Error (<id>)!"
  wxString ErrorTitle() const override;
  unsigned int FindTarget(bool allowReauth) override { return GetCalendarUrl(allowReauth); }
  wxString RevokedText() const override;

  GoogleCalendar m_Calendar;

};
