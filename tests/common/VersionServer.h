// The update check's server on 127.0.0.1 for tests: "/download/version"
// answers with the served text, "/slow" only after half a minute. While it
// lives, the toolkit's settings are a fresh file of its own, where
// PointAt() sets the update check's address.
#pragma once

#include <memory>
#include <string>

#include <wx/string.h>

class wxConfigBase;
class CLoopbackServer;

class CVersionServer
{
public:
  CVersionServer();
  ~CVersionServer();
  CVersionServer(const CVersionServer&) = delete;
  CVersionServer& operator=(const CVersionServer&) = delete;

  bool Running() const;
  void Serve(const std::string& text);
  std::string Url(const std::string& path) const;
  // The update check's "UpdateVersionAddress" becomes this server's path.
  void PointAt(const std::string& path);

private:
  std::string m_Folder;
  std::unique_ptr<CLoopbackServer> m_Server;
  wxString m_SettingsFile;
  wxConfigBase* m_Previous = nullptr;
};
