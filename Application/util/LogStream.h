// CLogStream: the log target that writes each finished line to the open log
// file as UTF-8 and flushes it at once. Used on the GUI thread only (the
// toolkit queues lines from other threads until the GUI thread is idle).
#pragma once

#include <cstdio>
#include <memory>

#include <wx/log.h>

class wxFFileOutputStream;

class CLogStream : public wxLog
{
public:
  // Takes ownership of `file`; null makes a target that discards every line.
  explicit CLogStream(FILE* file);
  ~CLogStream() override;

  // Opens the log file afresh (truncated) with mode 0600; null on failure.
  static FILE* OpenLogFile(const wxString& path);

protected:
  void DoLogText(const wxString& line) override;

private:
  std::unique_ptr<wxFFileOutputStream> m_Stream;
};
