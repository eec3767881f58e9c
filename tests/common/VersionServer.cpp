/*
 * Runs a small Python web server over a temporary folder and, for the same lifetime, replaces the
 * toolkit's global settings with a file of their own. The constructor makes the folder, starts the
 * server on it and then installs the settings; the destructor undoes the three in reverse. Serve()
 * writes into the folder being served, so the answer can change between requests, and PointAt()
 * writes to whichever settings are current.
 */
#include "common/VersionServer.h"

#include <signal.h>
#include <stdlib.h>

#include <vector>

#include <wx/fileconf.h>
#include <wx/filename.h>

#include "common/LoopbackServer.h"

CVersionServer::CVersionServer()
{
  char pattern[] = "/tmp/plumetra-update-XXXXXX";
  if (!mkdtemp(pattern))
    return;
  m_Folder = pattern;
  wxFileName::Mkdir(wxString(m_Folder) + "/download", 0700);
  const char* script =
      "import functools, http.server, sys, time\n"
      "class Handler(http.server.SimpleHTTPRequestHandler):\n"
      "    def do_GET(self):\n"
      "        if self.path == '/slow':\n"
      "            time.sleep(30)\n"
      "        return super().do_GET()\n"
      "handler = functools.partial(Handler, directory=sys.argv[1])\n"
      "server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), handler)\n"
      "server.daemon_threads = True\n"
      "print('PORT %d' % server.server_address[1], flush=True)\n"
      "server.serve_forever()\n";
  m_Server = std::make_unique<CLoopbackServer>(std::vector<std::string>{"python3", "-c", script, m_Folder}, 0,
                                               "http", SIGKILL);
  m_SettingsFile = wxFileName::CreateTempFileName("update");
  m_Previous = wxConfigBase::Set(
      new wxFileConfig(wxString(), wxString(), m_SettingsFile, wxString(), wxCONFIG_USE_LOCAL_FILE));
}

CVersionServer::~CVersionServer()
{
  if (!m_SettingsFile.empty())
  {
    // Set() returns the settings it replaces, so the former ones come back and the temporary ones
    // are deleted. The file goes afterwards, because wxFileConfig flushes unsaved changes when it
    // is destroyed and would create it again.
    delete wxConfigBase::Set(m_Previous);
    wxRemoveFile(m_SettingsFile);
  }
  m_Server.reset();
  if (!m_Folder.empty())
    wxFileName::Rmdir(m_Folder, wxPATH_RMDIR_RECURSIVE);
}

bool CVersionServer::Running() const
{
  return m_Server && m_Server->Running();
}

void CVersionServer::Serve(const std::string& text)
{
  WriteFile(m_Folder + "/download/version", text);
}

std::string CVersionServer::Url(const std::string& path) const
{
  return m_Server ? m_Server->Url(path) : std::string();
}

void CVersionServer::PointAt(const std::string& path)
{
  wxConfigBase::Get()->Write("/GlobalSettings/UpdateVersionAddress", wxString::FromUTF8(Url(path)));
}
