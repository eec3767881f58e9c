// CDownloadThread: fetches one http(s) or ftp(s) address into memory on a
// thread of its own (the update check, skin scripts' downloads) and posts
// one command event to its receiver when done, carrying the thread as
// client data and the HTTP status (0 when none) as its int. It then idles
// until its owner disposes of it. Made, started and disposed of on the GUI
// thread; the receiver reads the results after the event, before Dispose.
// The transfer runs under the sync threads' rules (verified TLS, four
// schemes, timeouts, size cap) and ends early when the owner stops it.
#pragma once

#include <atomic>
#include <string>

#include <wx/buffer.h>
#include <wx/event.h>
#include <wx/string.h>
#include <wx/thread.h>

#include "handlers/HostFunctions.h"
#include "handlers/ThreadHelper.h"

class CDownloadThread : public wxThread
{
public:
  // `receiver` (not owned, may be null: no event) gets an event of
  // `eventType` with id `eventId`; it must outlive the thread or dispose of
  // it first. The three texts and the tag are carried for the receiver.
  CDownloadThread(wxEvtHandler* receiver, const wxString& address, int tag, const wxString& firstText,
                  const wxString& secondText, const wxString& extraText, wxEventType eventType, int eventId);
  ~CDownloadThread() override;

  // Creates and runs the thread; false (logged) when it cannot run, and the
  // caller deletes the object.
  bool Start();
  // Stops the wait or the transfer, joins the thread and deletes it; null
  // is allowed. Never kills: the transfer is aborted within its next
  // progress step. A stopped thread posts no event.
  static void Dispose(CDownloadThread* thread);

  // "%26" becomes "&" and then "%3A" becomes ":" (upper case only).
  static wxString DecodeUrl(const wxString& address);

  // The downloaded bytes, to be read by their length: a successful download
  // ends with one added 0 byte; a failed one holds what the server sent
  // (an error page) without it.
  const wxMemoryBuffer& GetData() const { return m_Data; }
  // The body as UTF-8 text, without the added 0 byte.
  wxString GetText() const;
  int GetResult() const { return m_Result; }
  int GetTag() const { return m_Tag; }
  const wxString& GetAddress() const { return m_Address; }
  const wxString& GetFirstText() const { return m_FirstText; }
  const wxString& GetSecondText() const { return m_SecondText; }
  const wxString& GetExtraText() const { return m_ExtraText; }

  // The HTTP status of the last attempt, or 0. On the thread.
  int DownloadData(const wxString& address, wxMemoryBuffer& buffer);

protected:
  ExitCode Entry() override;

private:
  void InitGeneralSettings(void* curl);
  static bool IsStopping(void* thread);

  wxString m_Address;
  int m_Tag;
  wxString m_ExtraText;
  wxString m_FirstText;
  wxString m_SecondText;
  wxMemoryBuffer m_Data;
  int m_Result = 0;
  wxEventType m_EventType;
  int m_EventId;
  wxEvtHandler* m_Receiver;  // not owned
  ProxyParams m_Proxy;       // password plain, decoded at construction
  bool m_ProxyOff = false;   // after a failed connection through the proxy
  std::string m_ProxyAddress;
  std::string m_ProxyCredentials;
  std::string m_ErrorText;
  std::atomic<bool> m_Stop{false};
  bool m_Started = false;
  CThreadHelper::TransferStop m_TransferStop;
};
