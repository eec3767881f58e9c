// The command line: which directories hold the configuration, the log and
// the backups, how much is logged, and where a request given on the command
// line goes (a running instance, or this one after its first refresh).
#include "shell/Plumetra.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>

#include <wx/cmdline.h>
#include <wx/filename.h>
#include <wx/intl.h>

#include "util/AppPaths.h"
#include "util/Log.h"
#include "util/LogStream.h"
#include "util/Util.h"
#include "windows/CustomEvent.h"

namespace
{
const wchar_t* const kSettingsFile = L"plumetra2.ini";

// A file argument made absolute against the working directory, with "~",
// "." and ".." resolved.
wxString AbsolutePath(const wxString& path)
{
  wxFileName name(path);
  name.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_TILDE | wxPATH_NORM_ABSOLUTE);
  return name.GetFullPath();
}

void DescribeOptions(wxCmdLineParser& parser)
{
  // Descriptions are translated when the usage text is built, not used as formats.
  static const wxCmdLineEntryDesc options[] = {
      {wxCMD_LINE_SWITCH, "h", "help", wxTRANSLATE("show this help message"), wxCMD_LINE_VAL_NONE,
       wxCMD_LINE_OPTION_HELP},
      {wxCMD_LINE_SWITCH, "m", "multiple", wxTRANSLATE("allow multiple instances"), wxCMD_LINE_VAL_NONE, 0},
      {wxCMD_LINE_OPTION, "i", "install", wxTRANSLATE("install a skin or a language"), wxCMD_LINE_VAL_STRING, 0},
      {wxCMD_LINE_OPTION, "I", "import", wxTRANSLATE("import the given file"), wxCMD_LINE_VAL_STRING, 0},
      {wxCMD_LINE_OPTION, "c", "config", wxTRANSLATE("path where the configuration file will be stored"), wxCMD_LINE_VAL_STRING, 0},
      {wxCMD_LINE_OPTION, "e", "execute", wxTRANSLATE("execute the given function in a script"), wxCMD_LINE_VAL_STRING, 0},
      {wxCMD_LINE_OPTION, "l", "log", wxTRANSLATE("path where the log file will be stored"), wxCMD_LINE_VAL_STRING, 0},
      {wxCMD_LINE_OPTION, "b", "backup", wxTRANSLATE("path where the backups will be stored"), wxCMD_LINE_VAL_STRING, 0},
      {wxCMD_LINE_OPTION, "a", "add", wxTRANSLATE("add event or task to the calendar"), wxCMD_LINE_VAL_STRING, 0},
      {wxCMD_LINE_SWITCH, nullptr, "verbose", wxTRANSLATE("enable verbose logging"), wxCMD_LINE_VAL_NONE, 0},
      {wxCMD_LINE_SWITCH, nullptr, "debug", wxTRANSLATE("enable debug logging"), wxCMD_LINE_VAL_NONE, 0},
      {wxCMD_LINE_SWITCH, nullptr, "nolog", wxTRANSLATE("disable all logging"), wxCMD_LINE_VAL_NONE, 0},
      {wxCMD_LINE_SWITCH, nullptr, "quiet",
       wxTRANSLATE("don't show the messagebox after importing and installing files"), wxCMD_LINE_VAL_NONE, 0},
      wxCMD_LINE_DESC_END};
  parser.SetSwitchChars(L"-");
  parser.SetDesc(options);
}
}  // namespace

void CPlumetra::OnInitCmdLine(wxCmdLineParser& parser)
{
  DescribeOptions(parser);
}

bool CPlumetra::AnswerHelp(int argc, char** argv)
{
  bool asked = false;
  for (int i = 1; i < argc && !asked; ++i)
    asked = std::strcmp(argv[i], "-h") == 0 || std::strcmp(argv[i], "--help") == 0;
  if (!asked)
    return false;
  wxCmdLineParser parser(argc, argv);
  DescribeOptions(parser);
  const std::string usage = parser.GetUsageString().utf8_string();
  std::fputs(usage.c_str(), stdout);
  std::fflush(stdout);
  return true;
}

void CPlumetra::ChooseConfigurationDirectory(const wxString& configOption)
{
  m_Portable = false;
  if (!configOption.empty())
  {
    CAppPaths::SetConfig(configOption);
    return;
  }

  wxFileName portable(CUtil::GetExecutablePath());
  portable.SetFullName(kSettingsFile);
  if (portable.FileExists())
  {
    CAppPaths::SetConfig(portable.GetPath());
    m_Portable = true;
    return;
  }

  wxString home = wxGetHomeDir();
  CUtil::AddPathSeparator(home);
  wxString base = home;
  if (wxFileName::DirExists(home + L".config"))
  {
    // An existing configuration in the home folder itself stays where it is.
    bool inHome = wxFileName::DirExists(home + L".plumetra2");
    bool inConfig = wxFileName::DirExists(home + L".config/.plumetra2");
    if (!(inHome && !inConfig))
      base = home + L".config/";
  }
  const wxString folder = base + L".plumetra2";
  CAppPaths::SetConfig(folder);
  // Settings, secrets and the log live here: the user's alone. One level
  // only; an existing directory keeps its mode.
  ::mkdir(folder.fn_str(), 0700);
}

bool CPlumetra::OnCmdLineParsed(wxCmdLineParser& parser)
{
  bool result = wxApp::OnCmdLineParsed(parser);

  m_Multiple = parser.Found(L"m");

  wxString value;
  ChooseConfigurationDirectory(parser.Found(L"c", &value) ? value : wxString());
  wxString configPath = CAppPaths::Get(PATH_CONFIG);
  wxString logPath = configPath;
  wxString backupPath = configPath;
  CUtil::AddPathSeparator(backupPath);
  backupPath += L"backups";
  if (parser.Found(L"l", &value) && !value.empty())
    logPath = value;
  if (parser.Found(L"b", &value) && !value.empty())
    backupPath = value;
  CUtil::AddPathSeparator(configPath);
  CUtil::AddPathSeparator(logPath);
  CUtil::AddPathSeparator(backupPath);
  CAppPaths::SetConfig(configPath);
  CAppPaths::SetLog(logPath);
  CAppPaths::SetBackup(backupPath);
  m_ConfigFile = configPath + kSettingsFile;

  bool quiet = parser.Found(L"quiet");
  if (parser.Found(L"verbose"))
    CLog::c_Mask |= CLog::LOG_VERBOSE;
  if (parser.Found(L"debug"))
    CLog::c_Mask |= CLog::LOG_VERBOSE | CLog::LOG_DEBUG;
  if (parser.Found(L"nolog"))
  {
    CLog::c_Mask = 0;
    delete wxLog::SetActiveTarget(new CLogStream(nullptr));
  }

  // The requests in the order a running instance receives them; where they
  // go is decided once the lock is looked at.
  m_Requests.clear();
  const wxString prefix = quiet ? L"q" : L"";
  for (wchar_t letter : {L'i', L'I', L'e', L'a'})
  {
    if (!parser.Found(wxString(letter), &value))
      continue;
    if (letter == L'i' || letter == L'I')
      value = AbsolutePath(value);
    m_Requests.push_back(prefix + letter + value);
  }
  return result;
}
