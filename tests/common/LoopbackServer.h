// Peers for the network tests, all on 127.0.0.1 and run as the test's user:
// CLoopbackServer starts one peer process on a free port and stops it with
// its signal; CTestCertificates makes a test CA and a certificate for
// 127.0.0.1 that the program trusts only through PLUMETRA_CA_FILE.
#pragma once

#include <signal.h>
#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

class CTestCertificates
{
public:
  // Makes the CA and the server's key and certificate in `folder` (openssl).
  explicit CTestCertificates(const std::string& folder);

  bool Ok() const { return m_Ok; }
  const std::string& CaFile() const { return m_Ca; }
  const std::string& CertFile() const { return m_Cert; }
  const std::string& KeyFile() const { return m_Key; }

private:
  std::string m_Ca, m_Cert, m_Key;
  bool m_Ok = false;
};

class CLoopbackServer
{
public:
  // `argv[0]` is run; with `port` 0 it prints "PORT <n>" once it listens,
  // otherwise it listens on `port`, and is ready once that accepts.
  CLoopbackServer(const std::vector<std::string>& argv, int port, const std::string& scheme, int stopSignal);
  ~CLoopbackServer();
  CLoopbackServer(const CLoopbackServer&) = delete;
  CLoopbackServer& operator=(const CLoopbackServer&) = delete;

  // The tests' calendar service (tests/handlers/data/sync_server.py); with
  // certificates it serves HTTPS with them, with only `tlsFolder` a
  // self-signed certificate of its own made there.
  static std::unique_ptr<CLoopbackServer> SyncServer(const std::string& script, const std::string& tlsFolder = "",
                                                     const CTestCertificates* certificates = nullptr);
  // nginx serving `folder`/www over HTTPS with WebDAV PUT, DELETE and MOVE
  // and basic authentication for one user; its logs in `folder`.
  static std::unique_ptr<CLoopbackServer> Nginx(const std::string& folder, const CTestCertificates& certificates,
                                                const std::string& user, const std::string& password);
  // tests/network/data/ftp_server.py serving `root`: "plain", "explicit" or
  // "implicit" TLS.
  static std::unique_ptr<CLoopbackServer> Ftp(const std::string& script, const std::string& root,
                                              const std::string& user, const std::string& password,
                                              const std::string& tls, const CTestCertificates* certificates);

  // Radicale (Debian's python3-radicale) on a free port over HTTPS with the
  // test certificate: htpasswd with one user, owner-only rights, its
  // collections under `folder`/collections and its request log (info level)
  // in `folder`/radicale.log.
  static std::unique_ptr<CLoopbackServer> Radicale(const std::string& folder, const CTestCertificates& certificates,
                                                   const std::string& user, const std::string& password);

  // Xandikos (Debian's package) through `script`
  // (tests/network/data/xandikos_server.py) on a free port over HTTP,
  // without authentication: its repositories under `folder`/root, its
  // request log in `folder`/xandikos.log, the calendar
  // /user/calendars/calendar/. `collectionTags` false: it reports no getctag.
  static std::unique_ptr<CLoopbackServer> Xandikos(const std::string& script, const std::string& folder,
                                                   bool collectionTags);

  // A plain HTTP server for `folder` that appends the path of every request
  // it gets to `folder`/requests: what tests read to show nothing was fetched.
  static std::unique_ptr<CLoopbackServer> RequestRecorder(const std::string& folder);

  // Whether a peer's program exists (tests skip without it).
  static bool HasNginx();
  // Asks Debian's python3, the one the peers run under.
  static bool HasPythonModule(const std::string& module);
  static int FreePort();

  bool Running() const { return m_Port != 0; }
  // Stops the peer now (the destructor does otherwise).
  void Stop();
  // Starts it again as before (a peer with a fixed port keeps it).
  bool Restart();
  int Port() const { return m_Port; }
  std::string Url(const std::string& path) const;

  // ---- The calendar service only ----
  // Changes the service's state: "items=...", "unavailable=1", "fail=500".
  void Control(const std::string& field, const std::string& value);
  std::string Get(const std::string& path);
  // "METHOD PATH AUTH" per request, oldest first.
  std::vector<std::string> Requests();
  int Count(const std::string& request);

private:
  void Start();

  std::vector<std::string> m_Argv;
  int m_FixedPort = 0;
  pid_t m_Pid = -1;
  int m_Port = 0;
  int m_StopSignal = SIGTERM;
  std::string m_Scheme;
};

std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& text);
