// The alarm window: due alarms of the calendar store become shown rows and
// sound once (the earliest alarm of an item decides), a sound that does not
// play gives way to the default sound, programs run only when the alarm
// editor wrote them for local items (never from an imported invitation),
// snoozes and dismissals last across a restart, a snooze before the start
// counts back from the shown occurrence, the window is laid out again only
// when what it shows moved, a looping sound stops after its time, and the
// sound system starts as the window is made.
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include <gst/gst.h>
#include <gtest/gtest.h>
#include <wx/dcscreen.h>
#include <wx/display.h>
#include <wx/filename.h>

#include "SoundSupport.h"
#include "common/BareSkin.h"
#include "common/HostileAlarms.h"
#include "common/IcalText.h"
#include "common/TestSeams.h"
#include "common/TestViews.h"
#include "config/Config.h"
#include "common/TextFiles.h"
#include "handlers/CalendarHandler.h"
#include "handlers/PluginManager.h"
#include "handlers/iCalendarHandler.h"
#include "model/AlarmManager.h"
#include "model/CalendarComponent.h"
#include "model/CalendarManager.h"
#include "model/CalendarObserver.h"
#include "model/TimeConverter.h"
#include "platform/SoundPlayer.h"
#include "util/AlarmProgramRecords.h"
#include "util/AppPaths.h"
#include "util/Clock.h"
#include "util/Util.h"
#include "windows/skinset/SkinData.h"
#include "windows/EdgeLayout.h"
#include "windows/WindowAlarm.h"
#include "common/TestProgram.h"
#include "windows/WindowHost.h"
#include "windows/WindowManager.h"
#include "windows/skinset/SkinData.h"
#include "windows/skinset/SkinSession.h"

namespace
{
// The program around the alarm window: its store and alarm bookkeeping,
// and the store's change notices passed on as the application does.
class CAlarmTestHost : public testing_seams::CQuietWindowHost, public CCalendarObserver
{
 public:
  wxDateTime GetDisplayMonth() override { return wxDateTime(); }
  wxString GetApplicationTitle() override { return L"Test"; }
  CCalendarManager* ViewStore() override { return m_Store.get(); }
  CAlarmManager* ViewAlarms() override { return m_Alarms.get(); }

  void OnCalendarsChanged(const CStoreChange& /*change*/) override
  {
    if (m_Window)
      m_Window->ExtractAlarmsFromComponents();
  }
  void OnComponentRemoved(const wxString& uid, const CStoreChange& /*change*/) override
  {
    if (m_Window)
      m_Window->RemoveAlarm(uid);
  }

  // As at a start of the program: a new store and bookkeeping read from
  // "alarms.ini".
  void Start()
  {
    m_Registration = CCalendarObserverRegistration();
    m_Store.reset();
    m_Alarms = std::make_unique<CAlarmManager>();
    m_Alarms->ReloadAlarms();
    m_Store = std::make_unique<CCalendarManager>();
    m_Store->SetAlarmManager(m_Alarms.get());
    m_Registration = m_Store->AddObserver(this);
  }
  void Stop()
  {
    m_Registration = CCalendarObserverRegistration();
    m_Store.reset();
    m_Alarms.reset();
  }

  std::unique_ptr<CAlarmManager> m_Alarms;
  std::unique_ptr<CCalendarManager> m_Store;
  CCalendarObserverRegistration m_Registration;
  CWindowAlarm* m_Window = nullptr;
};

// A local calendar file that counts the store's writes to it, per write and
// per item.
class CCountingCalendar : public CiCalendarHandler
{
 public:
  explicit CCountingCalendar(const wxString& path) : CiCalendarHandler(nullptr, L"Home", L"iCalendar Format")
  {
    m_FileName = path;
  }
  bool Write(CIcalComponentArray& components) override
  {
    ++m_Writes;
    for (icalcomponent* component : components) ++m_Written[CUtil::GetGUID(component)];
    return CiCalendarHandler::Write(components);
  }

  int m_Writes = 0;
  std::map<wxString, int> m_Written;
};

// The text's lines, sorted: what a file holds, whatever order a rewrite
// left its items and entries in.
std::vector<wxString> SortedLines(const wxString& text)
{
  std::vector<wxString> lines;
  for (const wxString& line : wxSplit(text, L'\n')) lines.push_back(line);
  std::sort(lines.begin(), lines.end());
  return lines;
}

// Counts its layouts.
class CCountedAlarm : public CWindowAlarm
{
 public:
  using CWindowAlarm::CWindowAlarm;
  bool Initialize(bool reload) override
  {
    ++m_Layouts;
    return CWindowAlarm::Initialize(reload);
  }
  int m_Layouts = 0;
};

class WindowAlarmTest : public testing::Test
{
 protected:
  static void SetUpTestSuite()
  {
    CTimeConverter::Initialize();
    sound_test::UseSilentOutput();
  }

  WindowAlarmTest()
      : m_Now(testing_seams::DefaultNow()),
        m_Skin(L"Test"),
        m_Local(nullptr, L"Home", L"iCalendar Format"),
        m_Remote(nullptr, L"Team", L"CalDAV Calendar")
  {
    char folder[] = "/tmp/plumetra-alarmwindow-XXXXXX";
    m_Folder = wxString::FromUTF8(mkdtemp(folder)) + L"/";
    CAppPaths::SetConfig(m_Folder);
    m_Default = m_Folder + L"default.wav";
    sound_test::WriteWave(m_Default, 3000);
    CConfig& config = *CConfig::Current();
    config.m_DefaultAlarmFile.m_Value = m_Default;
    config.m_TransparencyType.Set(L"", L"", CWindowBase::TRANSPARENCY_NATIVE);
    m_Host.Start();
  }

  ~WindowAlarmTest() override
  {
    m_Host.m_Window = nullptr;
    m_Window.reset();
    m_Host.Stop();
    wxFileName::Rmdir(m_Folder, wxPATH_RMDIR_RECURSIVE);
  }

  // The window as a skin reader makes it.
  CWindowAlarm& Window()
  {
    if (!m_Window)
    {
      m_Window = std::make_unique<CCountedAlarm>(&m_Skin, testing_seams::Views());
      m_Window->Create();
      m_Window->m_SkinSize = wxSize(200, 100);
      m_Host.m_Window = m_Window.get();
      m_Window->ExtractAlarmsFromComponents();
    }
    return *m_Window;
  }

  // An event starting `minutes` after now with an alarm 15 minutes before;
  // `alarm` holds extra VALARM lines.
  void AddEvent(const std::string& uid, int minutes, CCalendarHandler* handler,
                const std::vector<std::string>& alarm = {})
  {
    const wxDateTime start = m_Now + wxTimeSpan::Minutes(minutes);
    std::vector<std::string> lines = {"UID:" + uid, "SUMMARY:Meeting " + uid,
                                      "DTSTART:" + start.Format(L"%Y%m%dT%H%M%S").utf8_string(),
                                      "BEGIN:VALARM", "TRIGGER:-PT15M"};
    lines.insert(lines.end(), alarm.begin(), alarm.end());
    lines.push_back("END:VALARM");
    CHandlerArray handlers;
    handlers.Add(handler);
    m_Host.m_Store->AddComponent(testing_ical::Parse("VEVENT", lines), handlers, 0);
    bool allWritten = true;
    m_Host.m_Store->FlushComponents(allWritten);
  }

  // One item as a calendar file holds it, not yet flushed: an event whose
  // alarm 15 minutes before its start falls at `alarm`.
  void AddPending(const std::string& uid, const wxDateTime& alarm, const std::vector<std::string>& extra = {},
                  const std::vector<std::string>& valarm = {})
  {
    std::vector<std::string> lines = {"UID:" + uid, "SUMMARY:Meeting " + uid,
                                      "DTSTART:" + Ical(alarm + wxTimeSpan::Minutes(15))};
    lines.insert(lines.end(), extra.begin(), extra.end());
    lines.insert(lines.end(), {"BEGIN:VALARM", "TRIGGER:-PT15M"});
    lines.insert(lines.end(), valarm.begin(), valarm.end());
    lines.push_back("END:VALARM");
    CHandlerArray handlers;
    handlers.Add(&m_Local);
    m_Host.m_Store->AddComponent(testing_ical::Parse("VEVENT", lines), handlers, 0);
  }
  void Flush()
  {
    bool allWritten = true;
    m_Host.m_Store->FlushComponents(allWritten);
  }
  static std::string Ical(const wxDateTime& time) { return time.Format(L"%Y%m%dT%H%M%S").utf8_string(); }

  // The time of the earliest entry of an item; invalid for none.
  wxDateTime EntryTime(const wxString& uid)
  {
    for (const auto& alarm : Window().m_Alarms)
      if (alarm->guid == uid)
        return alarm->time;
    return wxDateTime();
  }

  void Tick(const wxDateTime& at)
  {
    CClock::Set(at);
    wxTimerEvent event(Window().m_AlarmTimer);
    Window().OnTimer(event);
  }

  std::vector<wxString> Visible() { return {Window().m_VisibleAlarms.begin(), Window().m_VisibleAlarms.end()}; }
  wxString Playing() { return Window().GetSoundPlayer().GetPlaying(); }

  wxDateTime m_Now;
  wxString m_Folder;
  wxString m_Default;
  CBareSkin m_Skin;
  CCalendarHandler m_Local;
  CCalendarHandler m_Remote;
  CAlarmTestHost m_Host;
  // The other desktop windows and where they stand, when a test has them;
  // they outlive the alarm window, which is handed them.
  std::unique_ptr<CWindowManager> m_Windows;
  std::unique_ptr<CSkinSession> m_Session;
  std::unique_ptr<CCountedAlarm> m_Window;
};

// GStreamer started at the first extraction, after the calendars were
// read: its registry scan then forked a process of hundreds of megabytes,
// which cost a 100,000-item start about 1.5 s. Its decoders and output wait
// for the first extraction, once the load no longer needs the cores. A
// process of its own shows what making the window alone, with nothing read
// or extracted, starts (the start is once per process), and that the
// first extraction then takes the default sound.
TEST_F(WindowAlarmTest, MakingTheWindowStartsTheSoundSystemAndTheFirstExtractionItsSound)
{
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        const bool before = gst_is_initialized();
        {
          CWindowAlarm window(&m_Skin, testing_seams::Views());
          window.Create();
          if (window.m_Extracted || !window.m_DefaultSound.empty())
            std::_Exit(3);
          // The window waits for its preparation as it goes.
        }
        if (before || !gst_is_initialized())
          std::_Exit(before ? 2 : 1);
        CWindowAlarm window(&m_Skin, testing_seams::Views());
        window.ExtractAlarmsFromComponents();
        std::_Exit(window.m_DefaultSound == m_Default ? 0 : 4);
      },
      testing::ExitedWithCode(0), "");
}

TEST_F(WindowAlarmTest, AnAlarmDueNowShowsTheWindowWithTheDefaultSound)
{
  AddEvent("due", 15, &m_Local);
  AddEvent("later", 60, &m_Local);
  Tick(m_Now - wxTimeSpan::Second());
  EXPECT_TRUE(Visible().empty());
  EXPECT_FALSE(Window().m_Impl.IsShown());

  Tick(m_Now);
  EXPECT_EQ(std::vector<wxString>{L"due"}, Visible());
  EXPECT_TRUE(Window().m_Impl.IsShown());
  EXPECT_EQ(m_Default, Playing());
}

// It opened centred on the screen, over the event list standing there.
TEST_F(WindowAlarmTest, TheWindowFirstOpensNearTheMiddleApartFromTheOtherWindows)
{
  m_Windows = std::make_unique<CWindowManager>(*CConfig::Current());
  CWindowManager& windows = *m_Windows;
  auto skins = std::make_unique<SkinData>();
  const wxSize screen = wxScreenDC().GetSize();
  const wxRect middle(screen.x / 2 - 150, screen.y / 2 - 150, 300, 300);
  skins->windows.push_back(std::make_unique<CWindowContainer>(L"Event List", &m_Skin, testing_seams::Views()));
  skins->windows.back()->m_Size = middle.GetSize();
  windows.SetPosition(L"Test", L"Event List", middle.GetPosition());
  m_Session = std::make_unique<CSkinSession>(std::move(skins), &windows);
  Window().JoinSession(*m_Session);

  AddEvent("due", 15, &m_Local);
  Tick(m_Now);
  EXPECT_TRUE(Window().m_Impl.IsShown());
  wxRect alarm(Window().m_Position, Window().m_Size);
  EXPECT_TRUE(wxDisplay(0u).GetClientArea().Contains(alarm)) << alarm.x << "," << alarm.y;
  EXPECT_FALSE(alarm.Inflate(CEdgeLayout::c_Gap - 1).Intersects(middle)) << alarm.x << "," << alarm.y;
}

TEST_F(WindowAlarmTest, TheEarliestAlarmOfAnItemDecidesTheRowAndTheSound)
{
  // Entries as the store gives them: a silent alarm before a sounding one.
  const wxString loud = m_Folder + L"loud.wav";
  sound_test::WriteWave(loud, 3000);
  Window().m_Alarms.push_back(std::make_unique<AlarmComponent>(AlarmComponent{m_Now - wxTimeSpan::Minutes(10), L"a", L"", true}));
  Window().m_Alarms.push_back(std::make_unique<AlarmComponent>(AlarmComponent{m_Now - wxTimeSpan::Minutes(5), L"a", loud, false}));
  Tick(m_Now);
  EXPECT_EQ(std::vector<wxString>{L"a"}, Visible());
  EXPECT_EQ(L"", Playing());
}

TEST_F(WindowAlarmTest, ASoundThatDoesNotPlayGivesWayToTheDefaultSound)
{
  const wxString broken = m_Folder + L"broken.wav";
  sound_test::WriteText(broken, "not a sound");
  struct Case
  {
    const char* name;
    wxString sound;
  } cases[] = {{"missing file", m_Folder + L"gone.mp3"}, {"not audio", broken}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    m_Window.reset();
    const size_t before = testing_seams::LogLines().size();
    Window().m_Alarms.push_back(std::make_unique<AlarmComponent>(AlarmComponent{m_Now, L"x", c.sound, false}));
    Tick(m_Now);
    EXPECT_TRUE(Window().m_Impl.IsShown());
    EXPECT_EQ(m_Default, Playing());
    int lines = 0;
    for (size_t i = before; i < testing_seams::LogLines().size(); ++i)
      lines += testing_seams::LogLines()[i].Contains(L"Cannot play") ? 1 : 0;
    EXPECT_EQ(1, lines);
  }
}

TEST_F(WindowAlarmTest, AProgramRunsOnlyWhenTheEditorWroteItForAnItemOfALocalCalendar)
{
  const std::vector<std::string> program = {"ACTION:AUDIO", "ATTACH;X-PLUMETRA-PROGRAM=1:notify-send [summary]"};
  ASSERT_TRUE(CAlarmProgramRecords::Record(L"team", L"-PT15M", L"notify-send [summary]"));
  AddEvent("team", 15, &m_Remote, program);
  Tick(m_Now);
  EXPECT_TRUE(testing_seams::Launches().empty());
  EXPECT_EQ(m_Default, Playing());
  EXPECT_TRUE(testing_seams::LogContains(L"does not come from a local calendar"));

  // Written before the editor recorded its programs, or by anyone else: the
  // alarm shows with the default sound and the log says how to run it again.
  testing_seams::PrepareAnswer(wxID_OK);
  AddEvent("unrecorded", 15, &m_Local, {"ACTION:AUDIO", "ATTACH:notify-send [summary]"});
  Tick(m_Now + wxTimeSpan::Second());
  EXPECT_TRUE(testing_seams::Launches().empty());
  EXPECT_TRUE(testing_seams::LogContains(L"not set in this program's alarm editor"));

  // A new alarm sounds every due one again: the others' once more.
  ASSERT_TRUE(CAlarmProgramRecords::Record(L"home", L"-PT15M", L"notify-send [summary]"));
  AddEvent("home", 15, &m_Local, program);
  Tick(m_Now + wxTimeSpan::Seconds(2));
  ASSERT_EQ(1u, testing_seams::Launches().size());
  EXPECT_EQ(CLauncher::LAUNCH_PROGRAM, testing_seams::Launches()[0].kind);
  const wxArrayString& arguments = testing_seams::Launches()[0].arguments;
  ASSERT_EQ(2u, arguments.size());
  EXPECT_EQ(L"notify-send", arguments[0]);
  EXPECT_EQ(L"Meeting home", arguments[1]);
}

// A calendar file from anyone, imported into a local calendar: whatever its
// alarms say, they never start a program when they fire.
TEST_F(WindowAlarmTest, AnImportedInvitationNeverRunsAProgram)
{
  CiCalendarHandler importer(nullptr, wxString(), L"iCalendar Format");
  const wxString file = m_Folder + L"invitation.ics";
  int n = 0;
  for (const auto& row : testing_alarms::HostileAlarms())
  {
    SCOPED_TRACE(row.name);
    const std::string uid = "invite-" + std::to_string(++n);
    const wxDateTime start = m_Now + wxTimeSpan::Minutes(15);
    std::string text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nUID:" + uid +
                       "\r\nSUMMARY:Invitation\r\nDTSTART:" + start.Format(L"%Y%m%dT%H%M%S").utf8_string() +
                       "\r\nBEGIN:VALARM\r\nTRIGGER:-PT15M\r\n";
    for (const std::string& line : row.lines) text += line + "\r\n";
    text += "END:VALARM\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
    sound_test::WriteText(file, text);

    CIcalComponentArray imported;
    ASSERT_TRUE(importer.Import(imported, file));
    ASSERT_EQ(1u, imported.size());
    CHandlerArray handlers;
    handlers.Add(&m_Local);
    m_Host.m_Store->AddComponent(IcalComponentPtr(imported[0]), handlers, 0);
    bool allWritten = true;
    m_Host.m_Store->FlushComponents(allWritten);
    Tick(m_Now + wxTimeSpan::Seconds(n));
    EXPECT_TRUE(testing_seams::Launches().empty());
  }
  EXPECT_EQ(testing_alarms::HostileAlarms().size(), Visible().size());
}

// A calendar file that someone else writes (a shared folder, a file another
// tool keeps in sync), used as a local calendar: the editor's mark on its
// ATTACH is a parameter anyone can write. Regression: the mark alone ran
// the command when the alarm came.
TEST_F(WindowAlarmTest, AProgramMarkedInALocalCalendarFileRunsOnlyWithTheEditorsRecord)
{
  const wxString command = L"/bin/sh -c \"touch /tmp/plumetra-owned\"";
  const wxString file = m_Folder + L"Shared.ics";
  CPluginManager plugins;
  plugins.RescanPlugins();
  const struct
  {
    const char* name;
    const wchar_t* uid;      // of the record; null for none
    const wchar_t* trigger;  // of the record
    wxString command;        // of the record
    bool runs;
  } rows[] = {
      {"no record", nullptr, L"", L"", false},
      {"record of another item", L"other", L"-PT15M", command, false},
      {"record of another command", L"shared", L"-PT15M", L"/bin/sh -c true", false},
      {"record of another alarm of the item", L"shared", L"-PT30M", command, false},
      {"set in the editor", L"shared", L"-PT15M", command, true},
  };
  for (const auto& row : rows)
  {
    SCOPED_TRACE(row.name);
    CAlarmProgramRecords::Forget();
    wxRemoveFile(m_Folder + CAlarmProgramRecords::c_SecretName);
    wxRemoveFile(m_Folder + CAlarmProgramRecords::c_RecordsName);
    if (row.uid)
    {
      ASSERT_TRUE(CAlarmProgramRecords::Record(row.uid, row.trigger, row.command));
    }
    testing_files::WriteText(
        file, "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Elsewhere//EN\r\nBEGIN:VEVENT\r\nUID:shared\r\n"
              "DTSTAMP:20260101T000000Z\r\nSUMMARY:Shared\r\nDTSTART:" +
                  Ical(m_Now + wxTimeSpan::Minutes(15)) +
                  "\r\nBEGIN:VALARM\r\nACTION:AUDIO\r\nTRIGGER:-PT15M\r\nATTACH;X-PLUMETRA-PROGRAM=1:" +
                  command.utf8_string() + "\r\nEND:VALARM\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
    m_Host.m_Window = nullptr;
    m_Window.reset();
    m_Host.Start();
    m_Host.m_Store->SetPluginManager(&plugins);
    ASSERT_TRUE(m_Host.m_Store->AdoptHandler(std::make_unique<CCountingCalendar>(file))->Read());
    Flush();
    const size_t launches = testing_seams::Launches().size();
    const size_t messages = testing_seams::ShownMessages().size();
    if (!row.runs)
      testing_seams::PrepareAnswer(wxID_OK);
    Tick(m_Now);
    EXPECT_EQ(std::vector<wxString>{L"shared"}, Visible());
    ASSERT_EQ(launches + (row.runs ? 1 : 0), testing_seams::Launches().size());
    if (row.runs)
    {
      EXPECT_EQ(L"/bin/sh", testing_seams::Launches().back().arguments[0]);
      continue;
    }
    EXPECT_EQ(m_Default, Playing());
    ASSERT_EQ(messages + 1, testing_seams::ShownMessages().size());
    EXPECT_TRUE(testing_seams::ShownMessages().back().text.Contains(command));

    // Sounding again (a new alarm came) says it no more.
    AddEvent("later", 15, &m_Local);
    Tick(m_Now + wxTimeSpan::Second());
    EXPECT_EQ(launches, testing_seams::Launches().size());
    EXPECT_EQ(messages + 1, testing_seams::ShownMessages().size());
  }
}

TEST_F(WindowAlarmTest, ASnoozeLastsAcrossARestart)
{
  AddEvent("due", 15, &m_Local);
  Tick(m_Now);
  ASSERT_EQ(std::vector<wxString>{L"due"}, Visible());
  Window().Snooze(L"due", wxTimeSpan::Minutes(10), false);
  EXPECT_TRUE(Visible().empty());
  EXPECT_EQ(L"", Playing());

  m_Host.m_Window = nullptr;
  m_Window.reset();
  m_Host.Start();
  AddEvent("due", 15, &m_Local);
  Tick(m_Now + wxTimeSpan::Minutes(9));
  EXPECT_TRUE(Visible().empty());
  Tick(m_Now + wxTimeSpan::Minutes(10));
  EXPECT_EQ(std::vector<wxString>{L"due"}, Visible());
}

TEST_F(WindowAlarmTest, ADismissalLastsAcrossARestart)
{
  AddEvent("due", 15, &m_Local);
  AddEvent("other", 15, &m_Local);
  Tick(m_Now);
  ASSERT_EQ(2u, Visible().size());
  EXPECT_TRUE(Window().Dismiss(L"due", true));
  EXPECT_EQ(std::vector<wxString>{L"other"}, Visible());
  EXPECT_FALSE(Window().Dismiss(L"unknown", true));

  m_Host.m_Window = nullptr;
  m_Window.reset();
  m_Host.Start();
  AddEvent("due", 15, &m_Local);
  AddEvent("other", 15, &m_Local);
  Tick(m_Now + wxTimeSpan::Minutes(1));
  EXPECT_EQ(std::vector<wxString>{L"other"}, Visible());

  // An empty id dismisses every shown alarm and hides the window.
  EXPECT_TRUE(Window().Dismiss(L"", false));
  EXPECT_TRUE(Visible().empty());
  EXPECT_FALSE(Window().m_Impl.IsShown());
}

// A start after days away: hundreds of alarms are due at once. One tick
// takes them all, each item once at its own alarm time, snoozed and
// dismissed ones stay away, every program runs once, and one sound plays,
// the one the latest due alarm asks for (starting a player per alarm kept
// the program busy for seconds).
TEST_F(WindowAlarmTest, ManyAlarmsDueAtAStartShowOnceEachInOneTick)
{
  const wxString first = m_Folder + L"first.wav", last = m_Folder + L"last.wav";
  sound_test::WriteWave(first, 3000);
  sound_test::WriteWave(last, 3000);
  const std::vector<std::string> program = {"ACTION:AUDIO", "ATTACH;X-PLUMETRA-PROGRAM=1:notify-send [summary]"};
  const int due = 300;
  std::vector<wxString> expected;
  for (int i = 0; i < due; ++i)
  {
    // Alarms from two days back up to now, the latest last.
    const std::string uid = "due-" + std::to_string(i);
    std::vector<std::string> valarm;
    if (i == 0)
      valarm = {"ACTION:AUDIO", "ATTACH:" + first.utf8_string()};
    else if (i == due - 1)
      valarm = {"ACTION:AUDIO", "ATTACH:" + last.utf8_string()};
    else if (i == 10 || i == 20)
    {
      valarm = program;
      ASSERT_TRUE(CAlarmProgramRecords::Record(wxString(uid), L"-PT15M", L"notify-send [summary]"));
    }
    AddPending(uid, m_Now - wxTimeSpan::Minutes(10 * (due - 1 - i)), {}, valarm);
    expected.push_back(uid);
  }
  for (int i = 0; i < 3; ++i)
  {
    const std::string snoozed = "snoozed-" + std::to_string(i);
    m_Host.m_Alarms->SetAlarmSnoozeTime(m_Now + wxTimeSpan::Hour(), snoozed);
    AddPending(snoozed, m_Now - wxTimeSpan::Minutes(30 + i));
    AddPending("dismissed-" + std::to_string(i), m_Now - wxTimeSpan::Minutes(30 + i),
               {"X-PLUMETRA-LASTALARMACK:" + Ical(m_Now - wxTimeSpan::Minutes(5))});
  }
  Flush();

  Tick(m_Now);
  EXPECT_EQ(expected, Visible());
  EXPECT_TRUE(Window().m_Impl.IsShown());
  for (int i : {0, 150, due - 1})
    EXPECT_EQ(m_Now - wxTimeSpan::Minutes(10 * (due - 1 - i)), EntryTime(expected[i])) << expected[i];
  EXPECT_EQ(m_Now + wxTimeSpan::Hour(), EntryTime(L"snoozed-0"));
  EXPECT_FALSE(EntryTime(L"dismissed-0").IsValid());
  EXPECT_EQ(last, Playing());
  ASSERT_EQ(2u, testing_seams::Launches().size());
  EXPECT_EQ(L"Meeting due-10", testing_seams::Launches()[0].arguments[1]);
  EXPECT_EQ(L"Meeting due-20", testing_seams::Launches()[1].arguments[1]);

  // The next ticks bring nothing new: nothing sounds or runs again.
  Window().GetSoundPlayer().Stop();
  Tick(m_Now + wxTimeSpan::Second());
  EXPECT_EQ(expected, Visible());
  EXPECT_EQ(L"", Playing());
  EXPECT_EQ(2u, testing_seams::Launches().size());
}

// Once a second the tick looks at what fell due since the last one: an
// alarm a second away among thousands of later ones.
TEST_F(WindowAlarmTest, TheTickFindsTheAlarmFallingDueInTheNextSecondAndNothingElse)
{
  for (int i = 0; i < 2000; ++i) AddPending("later-" + std::to_string(i), m_Now + wxTimeSpan::Minutes(1 + i));
  AddPending("next", m_Now + wxTimeSpan::Second());
  Flush();

  Tick(m_Now);
  EXPECT_TRUE(Visible().empty());
  EXPECT_EQ(0u, Window().m_Due.LastRead());
  Tick(m_Now + wxTimeSpan::Second());
  EXPECT_EQ(std::vector<wxString>{L"next"}, Visible());
  EXPECT_EQ(1u, Window().m_Due.LastRead());
  Tick(m_Now + wxTimeSpan::Seconds(2));
  EXPECT_EQ(0u, Window().m_Due.LastRead());
}

// What the tick looks at follows the store: an item added with a due
// alarm shows at the next tick, a dismissed one leaves, a deleted one too.
TEST_F(WindowAlarmTest, AStoreChangeReachesTheNextTick)
{
  AddPending("a", m_Now - wxTimeSpan::Minutes(2));
  AddPending("c", m_Now - wxTimeSpan::Minutes(1));
  Flush();
  Tick(m_Now);
  ASSERT_EQ((std::vector<wxString>{L"a", L"c"}), Visible());

  AddPending("b", m_Now);
  Flush();
  Tick(m_Now + wxTimeSpan::Second());
  EXPECT_EQ((std::vector<wxString>{L"a", L"c", L"b"}), Visible());

  EXPECT_TRUE(Window().Dismiss(L"a", true));
  Tick(m_Now + wxTimeSpan::Seconds(2));
  EXPECT_EQ((std::vector<wxString>{L"c", L"b"}), Visible());
  EXPECT_FALSE(EntryTime(L"a").IsValid());

  m_Host.m_Store->DeleteComponent(L"c", nullptr, true, true);
  Tick(m_Now + wxTimeSpan::Seconds(3));
  EXPECT_EQ(std::vector<wxString>{L"b"}, Visible());
}

// "Dismiss all" after days away: the shown alarms go in one write of the
// calendar file, each item's acknowledgement in it once; the file and
// "alarms.ini" end up as dismissing them one by one leaves them, and after
// a restart none of them shows again.
TEST_F(WindowAlarmTest, DismissAllWritesOnceWhatOneByOneWrites)
{
  const int due = 40;
  std::string items;
  for (int i = 0; i <= due; ++i)
  {
    // Alarms from 40 minutes back up to now, and one an hour ahead.
    const wxDateTime alarm = i < due ? m_Now - wxTimeSpan::Minutes(i) : m_Now + wxTimeSpan::Hour();
    items += "BEGIN:VEVENT\r\nUID:" + (i < due ? "due-" + std::to_string(i) : std::string("later")) +
             "\r\nDTSTAMP:20260101T000000Z\r\nSUMMARY:Meeting\r\nDTSTART:" +
             Ical(alarm + wxTimeSpan::Minutes(15)) +
             "\r\nBEGIN:VALARM\r\nACTION:DISPLAY\r\nTRIGGER:-PT15M\r\nEND:VALARM\r\nEND:VEVENT\r\n";
  }
  const std::string calendar = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Test//EN\r\n" + items + "END:VCALENDAR\r\n";
  const wxString file = m_Folder + L"Home.ics";
  const wxString ini = m_Folder + L"alarms.ini";
  CPluginManager plugins;
  plugins.RescanPlugins();

  // A start of the program on the calendar file: its handler, as read.
  auto start = [&]() -> CCountingCalendar* {
    m_Host.m_Window = nullptr;
    m_Window.reset();
    m_Host.Start();
    m_Host.m_Store->SetPluginManager(&plugins);
    auto* handler = static_cast<CCountingCalendar*>(
        m_Host.m_Store->AdoptHandler(std::make_unique<CCountingCalendar>(file)));
    EXPECT_TRUE(handler->Read());
    Flush();
    return handler;
  };

  struct Path
  {
    const char* name;
    std::function<void(CWindowAlarm&)> dismiss;
    int writes;  // of the calendar file
  };
  const Path paths[] = {
      {"one by one",
       [](CWindowAlarm& window) {
         const wxArrayString shown = window.GetVisibleAlarmGUIDs();
         for (const wxString& uid : shown) EXPECT_TRUE(window.Dismiss(uid, true));
       },
       due},
      {"all at once", [](CWindowAlarm& window) { EXPECT_TRUE(window.Dismiss(wxEmptyString, true)); }, 1},
  };
  std::vector<std::vector<wxString>> files, inis;
  for (const Path& path : paths)
  {
    SCOPED_TRACE(path.name);
    wxRemoveFile(ini);
    testing_files::WriteText(file, calendar);
    CCountingCalendar* handler = start();
    Tick(m_Now);
    ASSERT_EQ(static_cast<size_t>(due), Visible().size());

    path.dismiss(Window());
    EXPECT_TRUE(Visible().empty());
    EXPECT_FALSE(Window().m_Impl.IsShown());
    EXPECT_EQ(path.writes, handler->m_Writes);
    for (int i = 0; i < due; ++i)
      EXPECT_EQ(1, handler->m_Written[wxString::Format(L"due-%d", i)]) << i;
    EXPECT_EQ(0, handler->m_Written[L"later"]);
    files.push_back(SortedLines(testing_files::ReadText(file)));
    EXPECT_EQ(static_cast<size_t>(due), std::count_if(files.back().begin(), files.back().end(), [](const wxString& line) {
                return line.StartsWith(L"X-PLUMETRA-LASTALARMACK:");
              }));
    inis.push_back(SortedLines(testing_files::ReadText(ini)));
    EXPECT_EQ(static_cast<size_t>(due), std::count_if(inis.back().begin(), inis.back().end(), [](const wxString& line) {
                return line.StartsWith(L"due-");
              })) << "each dismissal is in \"alarms.ini\" once the call returns";

    start();
    Tick(m_Now + wxTimeSpan::Second());
    EXPECT_TRUE(Visible().empty());
    EXPECT_FALSE(EntryTime(L"due-0").IsValid());
    EXPECT_EQ(m_Now + wxTimeSpan::Hour(), EntryTime(L"later"));
  }
  EXPECT_EQ(files[0], files[1]);
  EXPECT_EQ(inis[0], inis[1]);
}

TEST_F(WindowAlarmTest, ALoopingSoundStopsAfterItsTime)
{
  CConfig::Current()->m_LoopAlarmTime.m_Value = 30;
  AddEvent("due", 15, &m_Local);
  Tick(m_Now);
  EXPECT_EQ(m_Default, Playing());
  Tick(m_Now + wxTimeSpan::Seconds(30));
  EXPECT_EQ(m_Default, Playing());
  Tick(m_Now + wxTimeSpan::Seconds(31));
  EXPECT_EQ(L"", Playing());
}
// A redraw of all windows shows the alarm window again; it is laid out
// again only when its alarms, their items or its settings moved, not for
// every redraw and every minute (hundreds of due alarms took tens of
// milliseconds each time).
TEST_F(WindowAlarmTest, ARedrawOfAllWindowsLaysTheWindowOutOnlyWhenWhatItShowsMoved)
{
  AddEvent("a", 15, &m_Local);
  AddEvent("b", 15, &m_Local);
  AddEvent("c", 20, &m_Local);
  Tick(m_Now);
  ASSERT_EQ((std::vector<wxString>{L"a", L"b"}), Visible());
  ASSERT_TRUE(Window().m_Impl.IsShown());

  const auto editSummary = [&](const wxString& uid) {
    CalendarComponent* record = m_Host.m_Store->GetComponent(uid);
    ASSERT_TRUE(record);
    IcalComponentPtr copy(icalcomponent_new_clone(record->m_Component.get()));
    icalcomponent_set_summary(copy.get(), "Edited");
    m_Host.m_Store->AddComponent(std::move(copy), record->m_Handlers, CCalendarManager::MODE_OVERWRITE);
    Flush();
  };
  struct Case
  {
    const char* move;
    std::function<void()> act;
    int layouts;  // by the act and the redraw after it
  };
  const Case cases[] = {
      {"nothing", [] {}, 0},
      {"ticks, a minute passing", [&] { Tick(m_Now + wxTimeSpan::Seconds(70)); }, 0},
      {"an item not shown changed", [&] { AddEvent("later", 120, &m_Local); }, 0},
      {"a shown item changed", [&] { editSummary(L"a"); }, 1},
      {"an alarm fell due", [&] { Tick(m_Now + wxTimeSpan::Minutes(5)); }, 1},
      {"an alarm snoozed", [&] { Window().Snooze(L"a", wxTimeSpan::Minutes(30), false); }, 1},
      {"an alarm dismissed", [&] { Window().Dismiss(L"b", false); }, 1},
      {"a setting of the window changed",
       [&] { CConfig::Current()->m_AlarmShowLocation.Set(Window().GetSkinName(), Window().m_Name, false); }, 1},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.move);
    const int before = m_Window->m_Layouts;
    c.act();
    Window().ShowWindowIfNecessary(true);
    EXPECT_EQ(c.layouts, m_Window->m_Layouts - before);
  }
  EXPECT_EQ(std::vector<wxString>{L"c"}, Visible());
}

// "Snooze 10 minutes before target" on a daily series counts back from the
// occurrence the alarm is for, not from the one a view's last day query
// left on the record (a week on, say).
TEST_F(WindowAlarmTest, ASnoozeBeforeTheStartCountsBackFromTheAlarmsOccurrence)
{
  AddPending("daily", m_Now, {"RRULE:FREQ=DAILY;COUNT=30"});
  Flush();
  Tick(m_Now);
  ASSERT_EQ(std::vector<wxString>{L"daily"}, Visible());
  const wxDateTime start = m_Now + wxTimeSpan::Minutes(15);

  CComponentArray found;
  ASSERT_TRUE(m_Host.m_Store->GetComponent(found, start + wxDateSpan::Week(), CCalendarManager::KIND_EVENTS, nullptr));
  const CalendarComponent* record = m_Host.m_Store->GetComponent(L"daily");
  ASSERT_TRUE(record);
  ASSERT_EQ(start + wxDateSpan::Week(), record->m_OccurrenceStart);

  Window().Snooze(L"daily", wxTimeSpan::Minutes(10), true);
  EXPECT_EQ(start - wxTimeSpan::Minutes(10), m_Host.m_Alarms->GetAlarmSnoozeTime(L"daily"));
  EXPECT_EQ(start - wxTimeSpan::Minutes(10), EntryTime(L"daily"));
}
}  // namespace
