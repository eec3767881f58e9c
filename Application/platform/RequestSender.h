// CRequestSender: hands a second start's requests to the running instance
// over the local socket it listens on, in the framing the toolkit's IPC
// server reads (one code byte, 32-bit little-endian lengths, UTF-8 texts).
// The running instance takes a connection only when its event loop turns,
// which a large calendar's first load holds up for half a minute, so the
// wait has a bound. Start-up thread only; blocks for at most that bound.
#pragma once

#include <vector>

#include <wx/string.h>

class CRequestSender
{
public:
  CRequestSender() = delete;

  enum Result
  {
    SENT,       // the running instance took the connection and the requests
    TIMED_OUT,  // nothing took the connection within the bound
    REFUSED,    // the running instance turned the topic down or hung up
    NOT_LISTENING,  // only without waiting for a listener: nothing listened
  };

  // Connects to `socketPath` (a socket of this user only; a missing one is
  // tried again, as the running instance may not listen yet), names `topic`
  // and, once the running instance answers, sends each text as one request.
  // Gives up after `waitMs` milliseconds in all; a request is never sent to
  // an instance that answered too late. Without `waitForListener` a socket
  // that nothing listens on right now gives NOT_LISTENING at once.
  static Result Send(const wxString& socketPath, const wxString& topic, const std::vector<wxString>& texts,
                     int waitMs, bool waitForListener = true);
  // Whether a process listens on `socketPath` (a socket of this user's)
  // right now; the connection made to find out is closed at once.
  static bool IsListening(const wxString& socketPath);
};
