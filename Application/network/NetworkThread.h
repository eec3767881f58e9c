// CNetworkThread: the sync thread of one "Network Shared Calendar". Each
// batch of queued work downloads the whole calendar file (merging it with
// the offline copy when the calendar keeps one), lets the batch's reads,
// writes and removals work on that copy, and uploads it whole when the
// batch changed it: HTTP PUT (optionally to a temporary name then MOVE) or
// FTP (always to "<file>.tmp", renamed into place, the previous file kept
// as "<file>.bak"), after a dated backup. Created and deleted by its
// CNetworkHandler on the GUI thread; everything else runs on the thread.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <wx/buffer.h>
#include <wx/string.h>

#include "model/ModelTypes.h"
#include "network/CurlOptions.h"
#include "network/KindWorker.h"
#include "network/NetworkHandler.h"
#include "util/IcalHandles.h"

class CNetworkThread : public CKindWorker<CNetworkHandler, NetworkSettings>
{
public:
  // Joinable. Takes the settings copy; decodes its passwords in place.
  CNetworkThread(CNetworkHandler* handler, std::unique_ptr<NetworkSettings> settings);
  ~CNetworkThread() override;

  int PollMinutes() const override { return m_Settings->m_PollFrequency; }

  // A batch: download, the queued operations, upload.
  unsigned int Initialize(COffline* offline) override;
  unsigned int Finalize() override;
  unsigned int ReadItems(COffline* offline, const icaltimetype& lastRead) override;
  unsigned int WriteItems(icalcomponent* component, COffline* offline) override;
  unsigned int RemoveItems(icalcomponent* component) override;

  // The protocol of an address; webcal(s) and webdav(s) are rewritten to
  // http(s) in place.
  static PROTOCOL_TYPE RecogniseProtocol(wxString& url);
  // Where a 302 reply that libcurl did not follow leads: the HREF="..." of
  // its body, else its Location header (any case), made absolute against
  // `address`. Empty when the reply names none.
  static wxString FindRedirectTarget(const wxString& address, const wxMemoryBuffer& body,
                                     const wxMemoryBuffer& headers);
  // `target` resolved against `base` (an absolute address).
  static wxString ResolveAddress(const wxString& base, const wxString& target);
  // Same scheme, host and port (the scheme's default port counted).
  static bool SameOrigin(const wxString& a, const wxString& b);
  // http, https, ftp and ftps only.
  static bool IsAllowedScheme(const wxString& address);
  // The dated backups of this calendar in the offline folder, oldest first.
  std::vector<wxString> FindBackups();

  PROTOCOL_TYPE GetProtocol() const { return m_Protocol; }

private:
  unsigned int DownloadData(IcalComponentPtr& calendar, COffline* offline);
  void MergeWithOffline(icalcomponent* calendar, COffline* offline);
  // Every item of every VCALENDAR under `root`, by full id.
  static void MapAllComponents(CIcalComponentMap& map, icalcomponent* root);
  void ReadComponents(icalcomponent* calendar);
  void ReadComponentFromCalendar(icalcomponent* calendar, int& tasks, int& events);
  void WriteComponent(icalcomponent* component);
  // Replaces the child of the same full id; false when there is none.
  bool WriteComponentToCalendar(icalcomponent* calendar, icalcomponent* component, icaltimezone* zone);
  void RemoveComponent(icalcomponent* component);
  void RemoveComponentFromCalendar(icalcomponent* calendar, icalcomponent* component);
  static IcalComponentPtr CreateCalendar();
  void UpdateXCalName(icalcomponent* calendar);
  bool UploadData(icalcomponent* calendar);
  // Status and transfer code of the last request; true on success.
  bool UploadHttp(void* curl, const std::string& text, long& status, int& code);
  bool UploadFtp(void* curl, const std::string& text, long& status, int& code);
  void BackupComponent(icalcomponent* calendar);

  // The set-up every transfer of the calendar shares, pointed at `address`.
  void InitGeneralSettings(void* curl, const wxString& address);
  int HandleRedirect(void* curl, const wxString& address, wxMemoryBuffer& body, wxMemoryBuffer& headers);
  // False when a compressed body does not inflate within the size cap.
  bool UncompressResult(wxMemoryBuffer& body, wxMemoryBuffer& headers);
  // Posts "[time] Network Error (<id>)!\n<body>" unless errors are suppressed.
  void ShowError(const wxString& body);

  IcalComponentPtr m_Calendar;  // a VCALENDAR, or a root of several; null outside a batch
  PROTOCOL_TYPE m_Protocol = PROTOCOL_NONE;
  bool m_Downloaded = false;  // the server's state (or its lack of a file) is in m_Calendar
  bool m_Changed = false;
  CCurlOptions m_CurlOptions;
};
