#include "util/LogStream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <wx/txtstrm.h>
#include <wx/wfstream.h>

CLogStream::CLogStream(FILE* file)
{
  if (file)
    m_Stream = std::make_unique<wxFFileOutputStream>(file);
}

CLogStream::~CLogStream() = default;

FILE* CLogStream::OpenLogFile(const wxString& path)
{
  // The log may hold calendar contents and account names: owner-only, even
  // when the umask is lax. An existing file keeps its own mode.
  int fd = ::open(path.fn_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, S_IRUSR | S_IWUSR);
  if (fd < 0)
    return nullptr;
  FILE* file = ::fdopen(fd, "wb");
  if (!file)
    ::close(fd);
  return file;
}

void CLogStream::DoLogText(const wxString& line)
{
  if (!m_Stream)
    return;
  // A failing write must not log about itself and come back here.
  bool wasEnabled = wxLog::EnableLogging(false);
  {
    wxTextOutputStream text(*m_Stream, wxEOL_UNIX, wxConvUTF8);
    text << line << L'\n';
    text.Flush();
  }
  m_Stream->Sync();
  if (m_Stream->GetFile())
    m_Stream->GetFile()->Flush();
  wxLog::EnableLogging(wasEnabled);
}
