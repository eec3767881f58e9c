/*
 * Runs the real servers that tests talk to, each as a child process on 127.0.0.1. The factory
 * functions write what a server needs into a folder, build its command line and hand it to the
 * constructor, which returns once the server is reachable or the start has failed. A server either
 * chooses its own port and prints it as its first line of output, or is given one from FreePort
 * and is polled until it accepts connections. From then on m_Pid and m_Port carry the state: Stop
 * ends and reaps the child, and Url builds the addresses that Control and Get use through libcurl.
 */
#include "common/LoopbackServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <pwd.h>
#include <grp.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include <curl/curl.h>
#include <gtest/gtest.h>

#include "common/PeerIo.h"

namespace
{
using Clock = std::chrono::steady_clock;

using testing_peers::AppendTo;
using testing_peers::MillisSince;

// Debian's interpreter: a shim earlier on PATH may be slow to start.
std::string Python()
{
  return access("/usr/bin/python3", X_OK) == 0 ? "/usr/bin/python3" : "python3";
}

// Null when nginx is missing. Nginx() puts the result into a std::string, which must not be made
// from null, so callers ask HasNginx first.
const char* NginxProgram()
{
  return access("/usr/sbin/nginx", X_OK) == 0 ? "/usr/sbin/nginx" : nullptr;
}

// Waits for the program to end and takes only exit status 0 as success. A program that cannot be
// started gives 127 from the child, and one killed by a signal fails WIFEXITED, so both return
// false.
bool Run(const std::vector<std::string>& argv)
{
  const pid_t pid = fork();
  if (pid == 0)
  {
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    freopen("/dev/null", "w", stdout);
    freopen("/dev/null", "w", stderr);
    execvp(args[0], args.data());
    // _exit leaves the child without running the test program's exit handlers or flushing the
    // output buffers copied by fork.
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A refused connection is the normal answer while a server is still starting; Start calls this
// repeatedly until it succeeds.
bool Accepts(int port)
{
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const bool ok = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
  close(fd);
  return ok;
}
}  // namespace

// A file that is missing or cannot be opened reads as an empty string, just like an empty file.
std::string ReadFile(const std::string& path)
{
  std::ifstream stream(path, std::ios::binary);
  std::stringstream text;
  text << stream.rdbuf();
  return text.str();
}

// Replaces what the file held. A failed write is not reported.
void WriteFile(const std::string& path, const std::string& text)
{
  std::ofstream(path, std::ios::binary) << text;
}

// Makes a CA, then a server key with its signing request, then the certificate signed by that CA.
// Each step reads files of the one before, so the chain stops at the first failure and m_Ok stays
// false. The keys have no passphrase (-nodes), so a server can load them unattended.
CTestCertificates::CTestCertificates(const std::string& folder)
    : m_Ca(folder + "/ca.pem"), m_Cert(folder + "/server.pem"), m_Key(folder + "/server-key.pem")
{
  const std::string caKey = folder + "/ca-key.pem", request = folder + "/server.csr", extensions = folder + "/ext.cnf";
  // Clients connect to the bare address, so the certificate has to name it as an IP entry; the
  // third openssl command reads this file.
  WriteFile(extensions, "subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\n");
  m_Ok = Run({"openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj",
              "/CN=Plumetra Test CA", "-keyout", caKey, "-out", m_Ca}) &&
         Run({"openssl", "req", "-newkey", "rsa:2048", "-nodes", "-subj", "/CN=127.0.0.1", "-keyout", m_Key, "-out",
              request}) &&
         Run({"openssl", "x509", "-req", "-in", request, "-CA", m_Ca, "-CAkey", caKey, "-CAcreateserial", "-days",
              "2", "-extfile", extensions, "-out", m_Cert});
}

CLoopbackServer::CLoopbackServer(const std::vector<std::string>& argv, int port, const std::string& scheme,
                                 int stopSignal)
    : m_Argv(argv), m_FixedPort(port), m_StopSignal(stopSignal), m_Scheme(scheme)
{
  Start();
}

// The port is cleared first so that a failed start cannot leave the old one standing. A server
// that picks its own port may come back on another, so addresses from Url must be fetched again.
bool CLoopbackServer::Restart()
{
  Stop();
  m_Port = 0;
  Start();
  return Running();
}

// Leaves m_Port at 0 when the server did not come up. The read end of the pipe is closed before
// returning either way, so a server must not go on writing to its standard output: a fixed-port
// server not at all, the others not after their PORT line.
void CLoopbackServer::Start()
{
  const std::vector<std::string>& argv = m_Argv;
  const int port = m_FixedPort;
  int out[2];
  if (pipe(out) != 0)
    return;
  m_Pid = fork();
  if (m_Pid == 0)
  {
    dup2(out[1], 1);
    close(out[0]);
    close(out[1]);
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  // With the parent's copy of the write end closed, read reports the end of the output when the
  // child dies instead of waiting on.
  close(out[1]);
  const auto start = Clock::now();
  if (port != 0)
  {
    close(out[0]);
    while (MillisSince(start) < 15000 && !Accepts(port))
    {
      // Notices a server that quits at once, for instance over a bad configuration, without
      // sitting out the 15 seconds.
      if (waitpid(m_Pid, nullptr, WNOHANG) == m_Pid)
      {
        // The child has been reaped here, so its id may be reused; -1 keeps Stop from signalling a
        // stranger.
        m_Pid = -1;
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // The loop also ends on its time limit, so the port counts only if it accepts now.
    m_Port = Accepts(port) ? port : 0;
    return;
  }
  std::string line;
  pollfd wait{out[0], POLLIN, 0};
  // The line may arrive in pieces, so they are gathered up to the line feed. Polling in steps of
  // 500 ms lets the 30 second limit take effect even when the server prints nothing.
  while (line.find('\n') == std::string::npos && MillisSince(start) < 30000 && poll(&wait, 1, 500) >= 0)
  {
    char buffer[64];
    if (!(wait.revents & (POLLIN | POLLHUP)))
      continue;
    const ssize_t got = read(out[0], buffer, sizeof(buffer));
    if (got <= 0)
      break;
    line.append(buffer, static_cast<size_t>(got));
  }
  close(out[0]);
  // "PORT 45123" gives 45123, the digits from the sixth character on. Any other first line leaves
  // the port at 0.
  if (line.rfind("PORT ", 0) == 0)
    m_Port = std::atoi(line.c_str() + 5);
}

CLoopbackServer::~CLoopbackServer()
{
  Stop();
}

// Waits without a limit, so the stop signal must be one the server ends on. Calling it again does
// nothing, as m_Pid is then -1.
void CLoopbackServer::Stop()
{
  if (m_Pid > 0)
  {
    kill(m_Pid, m_StopSignal);
    waitpid(m_Pid, nullptr, 0);
  }
  m_Pid = -1;
}

// Given certificates take precedence over tlsFolder; with neither, the server speaks plain HTTP.
// The port is passed as 0, so the script has to print the PORT line.
std::unique_ptr<CLoopbackServer> CLoopbackServer::SyncServer(const std::string& script, const std::string& tlsFolder,
                                                             const CTestCertificates* certificates)
{
  std::vector<std::string> argv{Python(), script};
  if (certificates)
    argv.insert(argv.end(), {"--cert", certificates->CertFile(), certificates->KeyFile()});
  else if (!tlsFolder.empty())
    argv.insert(argv.end(), {"--tls", tlsFolder});
  const bool tls = certificates || !tlsFolder.empty();
  return std::make_unique<CLoopbackServer>(argv, 0, tls ? "https" : "http", SIGTERM);
}

bool CLoopbackServer::HasNginx()
{
  return NginxProgram() != nullptr;
}

// Asks the same interpreter that the servers are started with, so the answer holds for them too.
bool CLoopbackServer::HasPythonModule(const std::string& module)
{
  return Run({Python(), "-c", "import " + module});
}

int CLoopbackServer::FreePort()
{
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof(address);
  int port = 0;
  // The address still has port 0, which makes the kernel pick a free one; getsockname then tells
  // which. A failure gives 0. The port is not held after the return.
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
    port = ntohs(address.sin_port);
  close(fd);
  return port;
}

std::unique_ptr<CLoopbackServer> CLoopbackServer::Nginx(const std::string& folder,
                                                        const CTestCertificates& certificates,
                                                        const std::string& user, const std::string& password)
{
  const int port = FreePort();
  mkdir(folder.c_str(), 0700);
  for (const char* sub : {"/www", "/temp"}) mkdir((folder + sub).c_str(), 0700);
  WriteFile(folder + "/htpasswd", user + ":{PLAIN}" + password + "\n");
  std::string owner;
  // A master started by root would hand its workers to "nobody".
  if (geteuid() == 0)
  {
    // The workers must run as the account that made the folders above, since mode 0700 shuts out
    // everyone else.
    const passwd* entry = getpwuid(geteuid());
    const group* primary = getgrgid(getegid());
    owner = std::string("user ") + (entry ? entry->pw_name : "root") + " " + (primary ? primary->gr_name : "root") +
            ";\n";
  }
  const std::string temp = folder + "/temp";
  // "daemon off" keeps the master as the very process Start forked; otherwise that process would
  // exit and the start would count as failed. The temporary paths keep nginx inside the test's
  // folder. An access log line reads like "PUT /a.ics user 201".
  WriteFile(folder + "/nginx.conf",
            "daemon off;\nworker_processes 1;\n" + owner + "pid " + folder + "/nginx.pid;\nerror_log " + folder +
                "/error.log;\nevents { worker_connections 64; }\nhttp {\n"
                "  log_format requests '$request_method $uri $remote_user $status';\n"
                "  access_log " + folder + "/access.log requests;\n"
                "  client_body_temp_path " + temp + "/body;\n  proxy_temp_path " + temp + "/proxy;\n"
                "  fastcgi_temp_path " + temp + "/fastcgi;\n  uwsgi_temp_path " + temp + "/uwsgi;\n"
                "  scgi_temp_path " + temp + "/scgi;\n"
                "  server {\n    listen 127.0.0.1:" + std::to_string(port) + " ssl;\n"
                "    ssl_certificate " + certificates.CertFile() + ";\n"
                "    ssl_certificate_key " + certificates.KeyFile() + ";\n"
                "    root " + folder + "/www;\n"
                "    location / {\n      dav_methods PUT DELETE MOVE;\n"
                "      auth_basic \"Plumetra\";\n      auth_basic_user_file " + folder + "/htpasswd;\n    }\n"
                "  }\n}\n");
  return std::make_unique<CLoopbackServer>(
      std::vector<std::string>{NginxProgram(), "-c", folder + "/nginx.conf", "-p", folder + "/", "-e", folder + "/error.log"},
      port, "https", SIGQUIT);
}

// Only "implicit" gives an ftps address. Any value other than "plain" passes the certificates on,
// but keeps the ftp scheme, where TLS is negotiated after connecting.
std::unique_ptr<CLoopbackServer> CLoopbackServer::Ftp(const std::string& script, const std::string& root,
                                                      const std::string& user, const std::string& password,
                                                      const std::string& tls, const CTestCertificates* certificates)
{
  std::vector<std::string> argv{Python(), script, root, user, password};
  if (tls != "plain" && certificates)
    argv.insert(argv.end(), {"--tls", certificates->CertFile(), certificates->KeyFile()});
  if (tls == "implicit")
    argv.push_back("--implicit");
  return std::make_unique<CLoopbackServer>(argv, 0, tls == "implicit" ? "ftps" : "ftp", SIGTERM);
}

// Serves the folder's files and appends the path of each logged request to "requests" in that same
// folder. Python's handler logs an error and its response separately, so a path that is not found
// appears twice. The flush matters because output to a pipe is buffered.
std::unique_ptr<CLoopbackServer> CLoopbackServer::RequestRecorder(const std::string& folder)
{
  return std::make_unique<CLoopbackServer>(
      std::vector<std::string>{Python(), "-u", "-c",
                               "import functools, http.server, sys\n"
                               "class H(http.server.SimpleHTTPRequestHandler):\n"
                               "    def log_message(self, *a):\n"
                               "        open(sys.argv[1] + '/requests', 'a').write(self.path + '\\n')\n"
                               "s = http.server.HTTPServer(('127.0.0.1', 0), functools.partial(H, directory=sys.argv[1]))\n"
                               "print('PORT %d' % s.server_address[1], flush=True)\n"
                               "s.serve_forever()\n",
                               folder},
      0, "http", SIGKILL);
}

// The shell is there only to redirect the log: exec replaces it with Python, so m_Pid is the
// server itself and SIGTERM reaches it. The arguments after the script text become $0, $1 and $2,
// which keeps the paths out of the shell's parsing.
std::unique_ptr<CLoopbackServer> CLoopbackServer::Radicale(const std::string& folder,
                                                           const CTestCertificates& certificates,
                                                           const std::string& user, const std::string& password)
{
  const int port = FreePort();
  mkdir(folder.c_str(), 0700);
  WriteFile(folder + "/users", user + ":" + password + "\n");
  WriteFile(folder + "/config", "[server]\nhosts = 127.0.0.1:" + std::to_string(port) +
                                    "\nssl = True\ncertificate = " + certificates.CertFile() +
                                    "\nkey = " + certificates.KeyFile() +
                                    "\n[auth]\ntype = htpasswd\nhtpasswd_filename = " + folder +
                                    "/users\nhtpasswd_encryption = plain\n"
                                    "[rights]\ntype = owner_only\n[storage]\nfilesystem_folder = " + folder +
                                    "/collections\n[web]\ntype = none\n"
                                    "[logging]\nlevel = info\nmask_passwords = True\n");
  // Radicale logs to its standard error only.
  return std::make_unique<CLoopbackServer>(
      std::vector<std::string>{"/bin/sh", "-c", "exec \"$0\" -m radicale --config \"$1\" 2>>\"$2\"", Python(),
                               folder + "/config", folder + "/radicale.log"},
      port, "https", SIGTERM);
}

// The script, its root folder, the port and "--no-ctag" reach Python through "$@". The log path is
// part of the shell text itself, so the folder's name must hold no character special within double
// quotes.
std::unique_ptr<CLoopbackServer> CLoopbackServer::Xandikos(const std::string& script, const std::string& folder,
                                                           bool collectionTags)
{
  const int port = FreePort();
  mkdir(folder.c_str(), 0700);
  std::vector<std::string> argv{"/bin/sh", "-c", "exec \"$0\" \"$@\" >>\"" + folder + "/xandikos.log\" 2>&1", Python(),
                                script, folder + "/root", std::to_string(port)};
  if (!collectionTags)
    argv.push_back("--no-ctag");
  return std::make_unique<CLoopbackServer>(argv, port, "http", SIGTERM);
}

// The path has to begin with a slash, as it follows the port directly.
std::string CLoopbackServer::Url(const std::string& path) const
{
  return m_Scheme + "://127.0.0.1:" + std::to_string(m_Port) + path;
}

// Posts one form field to the server's /control. The value is escaped, so "a b&c" travels as
// "a%20b%26c"; the field name goes out as given. The test fails only when the transfer fails, not
// on an HTTP error status.
void CLoopbackServer::Control(const std::string& field, const std::string& value)
{
  CURL* curl = curl_easy_init();
  char* escaped = curl_easy_escape(curl, value.c_str(), static_cast<int>(value.size()));
  const std::string form = field + "=" + escaped;
  curl_free(escaped);
  std::string reply;
  curl_easy_setopt(curl, CURLOPT_URL, Url("/control").c_str());
  // libcurl keeps only the pointer to this text, so form must live until the transfer is done.
  curl_easy_setopt(curl, CURLOPT_POSTFIELDS, form.c_str());
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &AppendTo);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reply);
  if (const char* ca = std::getenv("PLUMETRA_CA_FILE"))
    curl_easy_setopt(curl, CURLOPT_CAINFO, ca);
  EXPECT_EQ(CURLE_OK, curl_easy_perform(curl));
  curl_easy_cleanup(curl);
}

// A failed transfer is not reported; the caller gets whatever arrived, often an empty string.
std::string CLoopbackServer::Get(const std::string& path)
{
  CURL* curl = curl_easy_init();
  std::string reply;
  curl_easy_setopt(curl, CURLOPT_URL, Url(path).c_str());
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &AppendTo);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reply);
  if (const char* ca = std::getenv("PLUMETRA_CA_FILE"))
    curl_easy_setopt(curl, CURLOPT_CAINFO, ca);
  curl_easy_perform(curl);
  curl_easy_cleanup(curl);
  return reply;
}

// Needs a server that answers /control/log with one request per line. If it cannot be reached, the
// list is empty, which looks the same as no requests.
std::vector<std::string> CLoopbackServer::Requests()
{
  std::vector<std::string> lines;
  std::istringstream stream(Get("/control/log"));
  for (std::string line; std::getline(stream, line);)
    if (!line.empty())
      lines.push_back(line);
  return lines;
}

// Compares beginnings only: "GET /cal" also counts "GET /calendar/1.ics". Each call fetches the
// log anew.
int CLoopbackServer::Count(const std::string& request)
{
  int count = 0;
  for (const std::string& line : Requests())
    if (line.rfind(request, 0) == 0)
      ++count;
  return count;
}
