// CCalDAVThread: the sync thread of one "CalDAV Calendar". Each batch first
// finds the calendar's collection while its address is unknown (discovery);
// reads are a full download merged with the offline copy, then incremental
// reads that compare the collection tag and the entity tags and fetch only
// what changed (a server without collection tags has its entity tags
// compared at every poll); writes PUT one item, guarded by its entity tag; removals
// DELETE one resource. Created and deleted by its CCalDAVHandler on the GUI
// thread; everything else runs on the thread. The wizard builds a second,
// never started object on its action thread and calls GetCalendarList.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <wx/buffer.h>
#include <wx/string.h>

#include "model/ModelTypes.h"
#include "network/CalDAVHandler.h"
#include "network/CurlOptions.h"
#include "network/KindWorker.h"
#include "util/Collections.h"

class CCalDAVThread : public CKindWorker<CCalDAVHandler, CalDAVSettings>
{
public:
  // Result codes besides those of CThreadHelper.
  enum : unsigned int
  {
    SYNC_UNAUTHORISED = 0x80000005,     // HTTP 401
    SYNC_NOT_IMPLEMENTED = 0x80000006,  // HTTP 501
    HOME_IS_URL = 1                     // GetCalDavUrl: no home found, "Url" itself is used
  };
  // A full download sends at most this many hrefs per multiget.
  static const size_t c_MultiGetBatch = 101;

  // Joinable. Takes the settings copy; decodes its passwords in place.
  CCalDAVThread(CCalDAVHandler* handler, std::unique_ptr<CalDAVSettings> settings);
  ~CCalDAVThread() override;

  int PollMinutes() const override { return m_Settings->m_PollFrequency; }

  // Discovery while the calendar address is unknown; SYNC_FAILED (and no
  // request) once it is known.
  unsigned int Initialize(COffline* offline) override;
  unsigned int Finalize() override;
  unsigned int ReadItems(COffline* offline, const icaltimetype& lastRead) override;
  // 0 once the server answered (success or refusal, reported through
  // Plumetra_EventWritten); SYNC_UNREACHABLE keeps the write queued.
  unsigned int WriteItems(icalcomponent* component, COffline* offline) override;
  // Nothing is sent for an item that never reached the server.
  unsigned int RemoveItems(icalcomponent* component) override;

  // ---- Discovery ----
  // The calendar's names for the wizard; `error` set on failure.
  wxArrayString GetCalendarList(wxString& error);
  unsigned int GetCalendarUrl(const wxString& name, wxString& address);
  unsigned int GetCalendarOptions();
  unsigned int GetCalDavUrl(wxString& home);
  unsigned int GetCalendars(wxArrayString& names);
  // Scheme, "://" and host with port; empty without "://".
  static wxString ExtractServerFromUrl(const wxString& url);
  // A path completed with the server part of "Url"; an absolute address on
  // another scheme, host or port than "Url" gives an empty text (logged),
  // so that credentials never go there.
  wxString MakeAbsolute(const wxString& address, const wxString& what);

  // ---- Requests ----
  // Sends `body` (after the XML declaration) and appends the reply to
  // `reply`. 0, or SYNC_FAILED, SYNC_UNREACHABLE, SYNC_UNAUTHORISED,
  // SYNC_NOT_IMPLEMENTED.
  unsigned int MakeRequest(const wxString& address, const wxString& method, const char* depth, const wxString& body,
                           wxMemoryBuffer& reply);
  // Header name -> value (blanks trimmed) of every header block received;
  // later lines win. Look names up with FindHeader: servers vary their case.
  static CStringMap ParseHeaders(const wxMemoryBuffer& headers);
  static wxString FindHeader(const CStringMap& headers, const wxString& name);
  // The resource name of a new item: its UID without braces, percent-encoded
  // so that it stays one segment of the collection.
  static wxString ResourceName(const wxString& uid);
  // Gives an event without a usable end an explicit DTEND.
  static void AddDTEND(icalcomponent* component);
  static IcalComponentPtr CreateCalendar();

  // ---- Reads ----
  unsigned int DownloadChanges(COffline* offline);
  unsigned int DownloadData(CIcalComponentMap& components);
  // True when it failed.
  bool MultiGetDownload(const wxString& hrefs, CIcalComponentMap& components);
  // The parts of the resource at `href` other than `component` (a series'
  // moved occurrences, or the series of one) as the server holds them, into
  // `fetched`, whose components the caller frees.
  void FetchOtherParts(icalcomponent* component, const wxString& href, CIcalComponentMap& fetched);
  unsigned int UpdateOffline(COffline* offline, CIcalComponentMap& components);

  const wxString& GetCalendarAddress() const { return m_CalendarUrl; }
  void SetCalendarAddress(const wxString& address) { m_CalendarUrl = address; }
  const wxString& GetCTag() const { return m_CTag; }
  const CStringMap& GetEtags() const { return m_Etags; }

  // The calendar-server extension namespace that defines getctag.
  static const char c_CalendarServerNamespace[];
  // Calendars on this hosted service are read with a calendar-query.
  static const char c_HostedServiceDomain[];

private:
  // The set-up every CalDAV transfer shares, pointed at `address`.
  void InitGeneralSettings(void* curl, const wxString& address);
  // Posts "[time] CalDAV Error (<id>)!\n<detail>" unless errors are suppressed.
  void ShowError(const wxString& detail);
  // Logs and posts that the server refused the calendar's user name or
  // password (HTTP 401), naming the calendar and where to change them.
  void ShowCredentialsRefused();
  // The message of a read that failed with `result`.
  void ShowReadError(unsigned int result);
  // The write's body: the item (and its zone) in a VCALENDAR, with the
  // other parts of its resource (`others`: a series' moved occurrences, or
  // the series of one).
  std::string UploadText(icalcomponent* component, const std::vector<icalcomponent*>& others);
  // Keeps the refused local version beside the backups; its path, or empty.
  wxString KeepConflict(const std::string& text, icalcomponent* component);
  // Deletes every item of `uid` from the model and the offline copy.
  void RemoveLocally(const wxString& uid, COffline* offline);

  wxString m_CalendarUrl;  // the calendar collection; empty until discovery found it
  CStringMap m_Etags;      // href -> entity tag of every item known from the server
  CStringMap m_Resources;  // href -> UID of its item
  wxString m_CTag;         // the last collection tag seen
  CCurlOptions m_CurlOptions;
};
