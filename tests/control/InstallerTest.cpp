/*
 * Packs small packages and calendar files into a temporary folder, hands them to CDropTarget and
 * checks the files on disk, the messages shown and the command events queued. Answers to messages
 * are prepared before the install, in the order in which the messages will come. Installer moves
 * the settings folder and TMPDIR into a folder of its own; AddOns adds an installed skin for
 * packages that are merged into it, and Imports adds calendars in a store that saves in the
 * background. After such an import a test has to wait with AwaitAnswer before it reads the count
 * or the calendar's file.
 */
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <zlib.h>
#include <wx/app.h>
#include <wx/dir.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/mstream.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include "common/HostileAlarms.h"
#include "common/SaveAnswers.h"
#include "common/TestProgram.h"
#include "common/TestSeams.h"
#include "config/Config.h"
#include "dialogs/DropTarget.h"
#include "handlers/PluginManager.h"
#include "handlers/iCalendarHandler.h"
#include "model/CalendarComponent.h"
#include "model/CalendarManager.h"
#include "network/NetworkHandler.h"
#include "util/AppPaths.h"
#include "util/Log.h"
#include "util/MessagePresenter.h"
#include "windows/CustomEvent.h"
#include "windows/WindowHost.h"

namespace
{
// A name ending in a slash makes a folder entry. The entries go into the package in the order of
// the list, which matters where a link has to come before a path that leads through it.
struct ZipItem
{
  std::string name;
  std::string data;
  bool link = false;  // stored as a symbolic link to `data`
};

// Gives an empty string when the file cannot be opened, so a comparison with a package's real
// bytes also proves that the file is there.
std::string Bytes(const wxString& path)
{
  std::string bytes;
  wxFFile file(path, "rb");
  if (!file.IsOpened())
    return bytes;
  char buffer[4096];
  size_t count = 0;
  while ((count = file.Read(buffer, sizeof buffer)) > 0) bytes.append(buffer, count);
  return bytes;
}

// Makes the missing parent folders first, so tests can name places such as downloads/ without
// preparing them. An existing file is overwritten.
void WriteBytes(const wxString& path, const std::string& bytes)
{
  wxFileName::Mkdir(wxFileName(path).GetPath(), 0700, wxPATH_MKDIR_FULL);
  wxFFile file(path, "wb");
  file.Write(bytes.data(), bytes.size());
}

// Lowest byte first, as the zip format wants its numbers: 0x0314 is written as 14 03.
void Put16(std::string& out, unsigned value)
{
  out += static_cast<char>(value & 0xFF);
  out += static_cast<char>((value >> 8) & 0xFF);
}

// The low half goes first, each half again low byte first: 0x81A40000 is written as 00 00 A4 81.
void Put32(std::string& out, unsigned long value)
{
  Put16(out, value & 0xFFFF);
  Put16(out, (value >> 16) & 0xFFFF);
}

// A zip package of the items, names stored exactly as given (the toolkit's
// writer would tidy an absolute name) and data stored uncompressed, so that
// a test can damage an entry's bytes afterwards.
void MakeZip(const wxString& path, const std::vector<ZipItem>& items)
{
  // Two parts grow side by side: zip takes the entries with their data, central the directory
  // records that must follow after the last entry.
  std::string zip, central;
  for (const ZipItem& item : items)
  {
    // Computed from the data as it is packed. When a test later changes a byte in the file, this
    // sum stays and no longer fits.
    const unsigned long crc = crc32(0, reinterpret_cast<const Bytef*>(item.data.data()), item.data.size());
    // Taken before the entry is appended, so it is where the entry's own header starts; the
    // directory record needs it below.
    const unsigned long offset = zip.size();
    // The fields from the version to the extra length are the same in both records, so they are
    // built once and used twice.
    std::string header;
    Put16(header, 20);  // version needed
    Put16(header, 0);   // flags
    Put16(header, 0);   // stored
    Put16(header, 0);   // time
    // The date packs the day into the low five bits and the month above them: 0x21 is day 1, month
    // 1 of year 0, which is 1 January 1980. Zero would give a month and a day of 0.
    Put16(header, 0x21);  // date
    Put32(header, crc);
    // The packed and the plain size, equal because the data is stored as it is.
    Put32(header, item.data.size());
    Put32(header, item.data.size());
    Put16(header, item.name.size());
    Put16(header, 0);  // extra
    zip += std::string("PK\3\4", 4) + header + item.name + item.data;
    central += std::string("PK\1\2", 4);
    // The high byte 3 stands for Unix; it tells readers that the upper half of the external
    // attributes holds a Unix file mode.
    Put16(central, (3u << 8) | 20);  // made on Unix
    central += header;
    Put16(central, 0);  // comment
    Put16(central, 0);  // disk
    Put16(central, 0);  // internal attributes
    const bool folder = !item.name.empty() && item.name.back() == '/';
    // The type bits are what make an entry a link, a folder or a file to a reader. The link flag
    // is looked at first, so it wins over a trailing slash.
    const unsigned mode = item.link ? (S_IFLNK | 0777u) : folder ? (S_IFDIR | 0755u) : (S_IFREG | 0644u);
    // The mode belongs in the upper 16 bits: a plain file's octal 100644 is 0x81A4 and becomes
    // 0x81A40000.
    Put32(central, static_cast<unsigned long>(mode) << 16);
    Put32(central, offset);
    central += item.name;
  }
  // Taken before the directory is appended, as the end record has to say where the directory
  // begins.
  const unsigned long start = zip.size();
  zip += central;
  zip += std::string("PK\5\6", 4);
  Put16(zip, 0);
  Put16(zip, 0);
  // The number of entries on this disk and in total, the same for a package in one piece.
  Put16(zip, items.size());
  Put16(zip, items.size());
  Put32(zip, central.size());
  Put32(zip, start);
  Put16(zip, 0);
  WriteBytes(path, zip);
}

// The names and contents of a package's entries.
std::map<std::string, std::string> PackageEntries(const wxString& path)
{
  // Stays empty when the package cannot be opened. If a name occurs twice, the later entry's data
  // wins. Being a map, it lists the names in sorted order, which the tests use when they compare
  // them.
  std::map<std::string, std::string> entries;
  wxFFileInputStream file(path, "rb");
  if (!file.IsOk())
    return entries;
  wxZipInputStream zip(file, wxConvUTF8);
  // GetNextEntry hands over each entry to its caller, hence the unique_ptr; null ends the loop.
  for (std::unique_ptr<wxZipEntry> entry(zip.GetNextEntry()); entry; entry.reset(zip.GetNextEntry()))
  {
    wxMemoryOutputStream bytes;
    zip.Read(bytes);
    std::string data(bytes.GetLength(), '\0');
    bytes.CopyTo(data.data(), data.size());
    entries[entry->GetName(wxPATH_UNIX).utf8_string()] = data;
  }
  return entries;
}

// Where the event 2001 of a successful install goes.
class CCommandFrame : public wxFrame
{
 public:
  CCommandFrame() : wxFrame(nullptr, wxID_ANY, "commands")
  {
    // Keeps the ids in order of arrival, so a test can compare the whole list and notice an event
    // too many.
    Bind(wxEVT_CUSTOM_EVENT, [this](wxCommandEvent& event) { m_Events.push_back(event.GetId()); });
  }
  std::vector<int> m_Events;
};

class CInstallHost : public testing_seams::CQuietWindowHost
{
 public:
  wxWindow* GetCommandWindow() override { return m_Commands; }
  void Redraw(eRedraw) override { ++m_Redraws; }
  wxString GetApplicationTitle() override { return L"Test"; }
  CCalendarManager* ViewStore() override { return m_Store; }

  wxWindow* m_Commands = nullptr;
  // Null unless the Imports fixture sets it, since packages need no calendars.
  CCalendarManager* m_Store = nullptr;
  int m_Redraws = 0;
};

struct Installer : ::testing::Test
{
  void SetUp() override
  {
    char pattern[] = "/tmp/plumetra-install-XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(pattern));
    m_Folder = wxString(pattern) + L"/";
    // The skins and language folders are asked of CAppPaths, so from here on installs go into the
    // test's own folder and not into the user's.
    CAppPaths::SetConfig(m_Folder + L"config/");
    wxFileName::Mkdir(m_Folder + L"config", 0700);
    // A temporary folder of its own: other tests running at the same time
    // make and remove merge folders in the shared one, which the add-on
    // tests count.
    const char* tmp = getenv("TMPDIR");
    m_OldTmp = tmp ? tmp : "";
    // Kept apart from the value: an empty TMPDIR and a missing one are not the same and are put
    // back differently.
    m_HadTmp = tmp != nullptr;
    wxFileName::Mkdir(m_Folder + L"tmp", 0700);
    setenv("TMPDIR", (m_Folder + L"tmp").utf8_str(), 1);
    m_Commands = new CCommandFrame;
    m_Host.m_Commands = m_Commands;
  }
  void TearDown() override
  {
    // Destroy only schedules the frame for deletion. Handling the pending events afterwards lets
    // it go within this test, along with whatever is still queued for it.
    m_Commands->Destroy();
    wxTheApp->ProcessPendingEvents();
    if (m_HadTmp)
      setenv("TMPDIR", m_OldTmp.c_str(), 1);
    else
      unsetenv("TMPDIR");
    wxFileName::Rmdir(m_Folder, wxPATH_RMDIR_RECURSIVE);
  }
  std::string m_OldTmp;
  bool m_HadTmp = false;
  // Runs what Install queued.
  std::vector<int> Queued()
  {
    wxTheApp->ProcessPendingEvents();
    // Everything received since the list was last cleared, not only what this call has handled.
    return m_Commands->m_Events;
  }
  wxString Skins() const { return CAppPaths::Get(PATH_SKINS_CONFIG); }
  wxString Source(const wxString& name) const { return m_Folder + L"downloads/" + name; }
  // In the order shown. Tests compare the whole list, so a message too many fails as surely as a
  // wrong one.
  std::vector<wxString> Headlines() const
  {
    std::vector<wxString> headlines;
    for (const auto& message : testing_seams::ShownMessages()) headlines.push_back(message.headline);
    return headlines;
  }

  CAppPaths::CScopedRestore m_Paths;
  wxString m_Folder;
  CInstallHost m_Host;
  testing_seams::TestProgram m_Program{&m_Host};
  CCommandFrame* m_Commands = nullptr;
};

// The skin.xml at the top level is what makes this an installable skin, the version in it is what
// add-ons are compared with, and the three lines of the readme are what their differences apply
// to.
const std::vector<ZipItem> c_Skin = {{"skin.xml", "<skin>\n<version>1.0</version>\n</skin>\n"},
                                     {"texts/readme.txt", "one\ntwo\nthree\n"}};
}  // namespace

TEST_F(Installer, SkinPackagesAreCopiedOrRefusedByWhatTheyHold)
{
  struct Row
  {
    const char* name;
    const char* file;
    std::vector<ZipItem> items;
    const char* installedAs;  // "" when nothing may be installed
    std::vector<wxString> headlines;
    bool refreshed;
  };
  const Row rows[] = {
      {"capital extension", "Clean.P2SKIN", c_Skin, "Clean.p2skin", {"The installation was successful!"}, true},
      {"skin.xml only in a folder", "Nested.p2skin", {{"Nested/skin.xml", "<skin/>"}}, "", {"Unable to install the skin!"}, false},
      {"zip", "Renamed.zip", c_Skin, "", {"Zip archives cannot be imported to Plumetra."}, false},
  };
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.name);
    testing_seams::Reset();
    m_Commands->m_Events.clear();
    MakeZip(Source(row.file), row.items);
    // 5100 is the Refresh button of a successful report. The refused rows get the same answer and
    // still must not queue a refresh.
    testing_seams::PrepareAnswer(5100);
    CDropTarget::Install(m_Program.Context(), wxFileName(Source(row.file)), wxFileName(), false);
    EXPECT_EQ(row.headlines, Headlines());
    // The installed package has to match its source byte for byte, even where its extension was
    // changed from capitals.
    if (*row.installedAs)
    {
      EXPECT_EQ(Bytes(Source(row.file)), Bytes(Skins() + row.installedAs));
    }
    wxArrayString files;
    if (wxDirExists(Skins()))
      wxDir::GetAllFiles(Skins(), &files);
    // Counts the files in the folder, so a stray copy under another name would fail as well.
    EXPECT_EQ(*row.installedAs ? 1u : 0u, files.size());
    EXPECT_EQ(row.refreshed, Queued() == std::vector<int>{CUSTOM_EVENT_REFRESH_SETTINGS});
    // A package left here would be counted in the next row.
    wxFileName::Rmdir(Skins(), wxPATH_RMDIR_RECURSIVE);
  }
  ASSERT_FALSE(testing_seams::ShownMessages().empty());
}

TEST_F(Installer, ASuccessfulReportOffersRefreshAndQuietModeShowsNothing)
{
  MakeZip(Source(L"MySkin.p2skin"), c_Skin);
  // The result is false although the package does get installed, so it does not tell success; the
  // file on disk does.
  EXPECT_FALSE(CDropTarget::Install(m_Program.Context(), wxFileName(Source(L"MySkin.p2skin")), wxFileName(), true));
  EXPECT_TRUE(testing_seams::ShownMessages().empty());
  EXPECT_TRUE(Queued().empty());
  EXPECT_TRUE(wxFileExists(Skins() + L"MySkin.p2skin"));

  // Again, not quiet: the same package is there, so the user is asked.
  testing_seams::PrepareAnswer(wxID_YES);
  // The first answer goes to the question about replacing, the second to the report, which is
  // therefore message 1 below.
  testing_seams::PrepareAnswer(5100);
  EXPECT_TRUE(CDropTarget::Install(m_Program.Context(), wxFileName(Source(L"MySkin.p2skin")), wxFileName(), false));
  ASSERT_EQ(2u, testing_seams::ShownMessages().size());
  const PresentedMessage& report = testing_seams::ShownMessages()[1];
  EXPECT_EQ(PresentedMessage::ICON_INFORMATION, report.icon);
  ASSERT_EQ(1u, report.buttons.size());
  EXPECT_EQ(5100, report.buttons[0].first);
  EXPECT_EQ("&Refresh", report.buttons[0].second);
  EXPECT_TRUE(report.text.Contains("MySkin.p2skin")) << report.text;
  EXPECT_EQ(std::vector<int>{CUSTOM_EVENT_REFRESH_SETTINGS}, Queued());

  // Declining the replacement ends without a report.
  testing_seams::Reset();
  m_Commands->m_Events.clear();
  // Only one answer is prepared: after a No there is no further message to answer.
  testing_seams::PrepareAnswer(wxID_NO);
  EXPECT_FALSE(CDropTarget::Install(m_Program.Context(), wxFileName(Source(L"MySkin.p2skin")), wxFileName(), false));
  EXPECT_EQ(1u, testing_seams::ShownMessages().size());
  EXPECT_TRUE(Queued().empty());

  // The installed package dropped again is its own target.
  testing_seams::Reset();
  // Source and target are the same file here. The bytes are kept to show that it was not emptied
  // or cut short by being copied onto itself.
  const std::string before = Bytes(Skins() + L"MySkin.p2skin");
  testing_seams::PrepareAnswer(wxID_OK);
  CDropTarget::Install(m_Program.Context(), wxFileName(Skins() + L"MySkin.p2skin"), wxFileName(), false);
  EXPECT_EQ(std::vector<wxString>{"Installation failed!"}, Headlines());
  EXPECT_EQ(before, Bytes(Skins() + L"MySkin.p2skin"));
}

TEST_F(Installer, DropsInstallEveryFileInOrderAndAnswerWithTheLast)
{
  MakeZip(Source(L"One.p2skin"), c_Skin);
  MakeZip(Source(L"Two.p2skin"), c_Skin);
  CDropTarget target(m_Program.Context());
  // One answer for each of the three files, in the order in which they are dropped.
  for (int answer : {5100, 5100, static_cast<int>(wxID_OK)}) testing_seams::PrepareAnswer(answer);
  wxArrayString files;
  // Three.zip is never created. It comes last and cannot be installed, so the drop as a whole
  // answers false although the two skins before it go in.
  for (const wchar_t* name : {L"One.p2skin", L"Two.p2skin", L"Three.zip"}) files.Add(Source(name));
  EXPECT_FALSE(target.OnDropFiles(0, 0, files));
  EXPECT_TRUE(wxFileExists(Skins() + L"One.p2skin"));
  EXPECT_TRUE(wxFileExists(Skins() + L"Two.p2skin"));
  // With no file there is no last result, and the answer is false.
  EXPECT_FALSE(target.OnDropFiles(0, 0, wxArrayString()));
}

TEST_F(Installer, LanguagePackagesWriteOnlyEntriesThatStayInsideAndAreWhole)
{
  const wxString locale = CAppPaths::Get(PATH_LOCALE_CONFIG);
  struct Row
  {
    const char* name;
    std::vector<ZipItem> items;
    bool damage;  // one byte of the last entry's data changed after packing
    // Relative to the language folder and sorted. Folder entries such as "de/" do not appear, as
    // only files are listed.
    std::vector<std::string> written;
    const char* report;
  };
  const Row rows[] = {
      {"plain", {{"de/plumetra.mo", "catalogue"}, {"de/", ""}, {"fr/plumetra.mo", "catalogue fr"}}, false,
       {"de/plumetra.mo", "fr/plumetra.mo"}, "The installation was successful!"},
      {"climbing entry", {{"de/plumetra.mo", "catalogue"}, {"../../escaped.mo", "x"}}, false, {},
       "The installation failed!"},
      {"absolute entry", {{"de/plumetra.mo", "catalogue"}, {"/tmp/escaped.mo", "x"}}, false, {},
       "The installation failed!"},
      {"link entry", {{"de", "/tmp", true}, {"de/plumetra.mo", "catalogue"}}, false, {}, "The installation failed!"},
      {"damaged entry", {{"de/plumetra.mo", "catalogue"}, {"fr/plumetra.mo", "catalogue fr"}}, true, {},
       "The installation failed!"},
  };
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.name);
    testing_seams::Reset();
    // Emptied before each row, so that no file of an earlier row is counted and no question about
    // replacing comes up.
    wxFileName::Rmdir(locale, wxPATH_RMDIR_RECURSIVE);
    const wxString package = Source(L"Deutsch.p2lang");
    MakeZip(package, row.items);
    if (row.damage)
    {
      std::string bytes = Bytes(package);
      // The data is packed uncompressed, so it can be found by its text. Changing the small c to a
      // capital keeps the length and leaves the stored checksum as it was, so only a check against
      // that sum can notice.
      const size_t at = bytes.find("catalogue fr");
      ASSERT_NE(std::string::npos, at);
      bytes[at] = 'C';
      WriteBytes(package, bytes);
    }
    testing_seams::PrepareAnswer(5100);
    // The result is true in every row, whether the install worked or not; the headline and the
    // files tell the difference.
    EXPECT_TRUE(CDropTarget::Install(m_Program.Context(), wxFileName(package), wxFileName(), false));
    ASSERT_EQ(1u, testing_seams::ShownMessages().size());
    EXPECT_EQ(row.report, testing_seams::ShownMessages()[0].headline);
    wxArrayString files;
    if (wxDirExists(locale))
      wxDir::GetAllFiles(locale, &files);
    std::vector<std::string> written;
    for (const wxString& file : files) written.push_back(file.Mid(locale.length()).utf8_string());
    // The order in which a folder is listed is not fixed, so the names are sorted before they are
    // compared.
    std::sort(written.begin(), written.end());
    // For the refused packages this is empty even where the first entry is in order: one bad entry
    // keeps the others from being written too.
    EXPECT_EQ(row.written, written);
    EXPECT_FALSE(wxFileExists(m_Folder + L"escaped.mo"));
    EXPECT_FALSE(wxFileExists(L"/tmp/escaped.mo"));
  }
  EXPECT_FALSE(wxFileExists(locale + L"Deutsch.p2lang")) << "the package itself is not kept";
}

TEST_F(Installer, ALanguagePackageWhoseFilesAllExistAndAreKeptFails)
{
  const wxString locale = CAppPaths::Get(PATH_LOCALE_CONFIG);
  WriteBytes(locale + L"de/plumetra.mo", "mine");
  MakeZip(Source(L"Deutsch.p2lang"), {{"de/plumetra.mo", "theirs"}});
  // The No keeps the user's file, and the OK closes the report. With its only file kept, the
  // package has installed nothing, which counts as a failure.
  testing_seams::PrepareAnswer(wxID_NO);
  testing_seams::PrepareAnswer(wxID_OK);
  EXPECT_TRUE(CDropTarget::Install(m_Program.Context(), wxFileName(Source(L"Deutsch.p2lang")), wxFileName(), false));
  EXPECT_EQ((std::vector<wxString>{"Plumetra", "The installation failed!"}), Headlines());
  EXPECT_EQ("mine", Bytes(locale + L"de/plumetra.mo"));
}

namespace
{
// The folders the merges leave in the temporary folder.
size_t MergeFolders()
{
  wxArrayString found;
  // GetTempDir follows TMPDIR, which the Installer fixture has pointed at its own folder, so
  // merges of other tests are not counted.
  wxDir dir(wxFileName::GetTempDir());
  wxString name;
  for (bool more = dir.GetFirst(&name, L"P2*", wxDIR_DIRS); more; more = dir.GetNext(&name)) found.Add(name);
  return found.size();
}

// A skin package installed in the user's skins folder and add-ons for it.
struct AddOns : Installer
{
  void SetUp() override
  {
    Installer::SetUp();
    MakeZip(Skins() + L"MySkin.p2skin", c_Skin);
    // Both values are taken once the package is in place; ExpectUnchanged compares with them after
    // an add-on was refused.
    m_Before = Bytes(Skins() + L"MySkin.p2skin");
    m_MergeFolders = MergeFolders();
  }
  // Packs the add-on and installs it with messages on, so the answers have to be prepared before
  // the call.
  bool Install(const wxString& name, const std::vector<ZipItem>& items)
  {
    MakeZip(Source(name), items);
    return CDropTarget::Install(m_Program.Context(), wxFileName(Source(name)), wxFileName(), false);
  }
  // The package is as it was and the merge left nothing behind.
  void ExpectUnchanged()
  {
    EXPECT_EQ(m_Before, Bytes(Skins() + L"MySkin.p2skin"));
    EXPECT_EQ(m_MergeFolders, MergeFolders());
  }

  std::string m_Before;
  size_t m_MergeFolders = 0;
};

// Made on a system that ends lines with CR LF; the extension in capitals.
const ZipItem c_CrlfDiff = {"texts/readme.txt.DIFF",
                            "--- readme.txt\r\n+++ readme.txt\r\n@@ -1,3 +1,3 @@\r\n one\r\n-two\r\n+TWO\r\n three\r\n"};
// The installed readme holds one, two and three, so neither the context lines nor the line to
// remove can be found and patch has to reject this.
const ZipItem c_FailingDiff = {"texts/readme.txt.diff",
                               "--- readme.txt\n+++ readme.txt\n@@ -1,3 +1,3 @@\n alpha\n-beta\n+BETA\n gamma\n"};
}  // namespace

TEST_F(AddOns, AnAddOnMergesThroughPatchOnceAndIsRefusedTheSecondTime)
{
  // The "skin" entry names the skin on its first line and the version it was made for on the
  // second. Spaces and CR LF around them must not count: " 1.0 " still matches the installed 1.0,
  // so no question about the version comes.
  const std::vector<ZipItem> addon = {{"skin", "MySkin\r\n 1.0 \r\n"}, {"images/new.png", "png"}, c_CrlfDiff};
  testing_seams::PrepareAnswer(5100);
  EXPECT_TRUE(Install(L"Bigger.p2skin-addon", addon));
  EXPECT_EQ(std::vector<wxString>{"The installation was successful!"}, Headlines())
      << wxJoin(testing_seams::LogLines(), '\n');
  const auto entries = PackageEntries(Skins() + L"MySkin.p2skin");
  std::vector<std::string> names;
  for (const auto& entry : entries) names.push_back(entry.first);
  // The merge adds an entry named after the add-on's file, the marker by which a second install is
  // refused. The difference is not kept as an entry; its effect is in the readme.
  EXPECT_EQ((std::vector<std::string>{"Bigger.p2skin-addon", "images/new.png", "skin", "skin.xml", "texts/readme.txt"}),
            names);
  // Only the middle line has changed, and the line ends are still plain LF although the difference
  // came with CR LF.
  EXPECT_EQ("one\nTWO\nthree\n", entries.at("texts/readme.txt"));
  EXPECT_EQ(m_MergeFolders, MergeFolders());

  testing_seams::Reset();
  const std::string merged = Bytes(Skins() + L"MySkin.p2skin");
  // Two messages are expected this time, one naming the add-on and one closing the install, so two
  // answers are needed.
  testing_seams::PrepareAnswer(wxID_OK);
  testing_seams::PrepareAnswer(wxID_OK);
  EXPECT_TRUE(Install(L"Bigger.p2skin-addon", addon));
  EXPECT_EQ((std::vector<wxString>{"Failed to install \"Bigger\".", "The installation failed!"}), Headlines());
  EXPECT_EQ(merged, Bytes(Skins() + L"MySkin.p2skin"));

  // The marker follows the add-on's file name.
  testing_seams::Reset();
  testing_seams::PrepareAnswer(5100);
  // There is no version line in this add-on, and so no question about a mismatch: the single
  // answer is enough.
  EXPECT_TRUE(Install(L"Renamed.p2skin-addon", {{"skin", "MySkin"}, {"images/other.png", "png"}}));
  EXPECT_EQ(std::vector<wxString>{"The installation was successful!"}, Headlines());
}

TEST_F(AddOns, AFailedOrUnsafeAddOnLeavesThePackageAsItWas)
{
  struct Row
  {
    const char* name;
    std::vector<ZipItem> items;
    // One answer for each expected headline, in the same order. In the version rows 5101 declines
    // the mismatch question and wxID_OK closes the report.
    std::vector<int> answers;
    std::vector<wxString> headlines;
  };
  const std::vector<wxString> failed = {"The installation failed!"};
  // In the link row, "texts" becomes a link to /tmp before a difference for texts/x.txt arrives;
  // following it would patch a file outside the merge folder. In the last row the climbing skin
  // name is not repeated to the user: the message takes its name from the add-on's file, Climbing.
  const Row rows[] = {
      {"rejected difference", {{"skin", "MySkin"}, c_FailingDiff}, {wxID_OK}, failed},
      {"climbing entry", {{"skin", "MySkin"}, {"../../outside.txt", "x"}}, {wxID_OK}, failed},
      {"absolute entry", {{"skin", "MySkin"}, {"/tmp/plumetra-outside.txt", "x"}}, {wxID_OK}, failed},
      {"difference through a link", {{"skin", "MySkin"}, {"texts", "/tmp", true}, {"texts/x.txt.diff", "x"}},
       {wxID_OK}, failed},
      {"difference for a climbing path", {{"skin", "MySkin"}, {"../readme.txt.diff", "x"}}, {wxID_OK}, failed},
      {"version declined",
       {{"skin", "MySkin\n2.0\n"}, {"images/new.png", "png"}},
       {5101, wxID_OK},
       {"Version mismatch!", "The installation failed!"}},
      {"version differs in case", {{"skin", "MySkin\n1.0A\n"}}, {5101, wxID_OK}, {"Version mismatch!", "The installation failed!"}},
      {"skin nowhere", {{"skin", "Unknown"}}, {wxID_OK}, {"The skin Unknown doesn't exist."}},
      {"skin name climbs", {{"skin", "../MySkin"}}, {wxID_OK}, {"The skin Climbing doesn't exist."}},
  };
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.name);
    testing_seams::Reset();
    for (int answer : row.answers) testing_seams::PrepareAnswer(answer);
    // The result is not looked at; the headlines and the unchanged package show the outcome.
    Install(L"Climbing.p2skin-addon", row.items);
    EXPECT_EQ(row.headlines, Headlines()) << wxJoin(testing_seams::LogLines(), '\n');
    ExpectUnchanged();
    EXPECT_FALSE(wxFileExists(m_Folder + L"outside.txt"));
    EXPECT_FALSE(wxFileExists(L"/tmp/plumetra-outside.txt"));
  }
}

TEST_F(AddOns, PatchOutputIsLoggedAsTextNotAsAFormat)
{
  // The line is looked for in the log below, so verbose lines have to be written.
  CLog::c_Mask |= CLog::LOG_VERBOSE;
  testing_seams::PrepareAnswer(wxID_OK);
  // The file name comes back in patch's own output.
  Install(L"Percent.p2skin-addon",
          {{"skin", "MySkin"},
           {"texts/%s%n%x.txt.diff", "--- a\n+++ b\n@@ -1 +1 @@\n-nothing\n+something\n"}});
  // Patch's output holds the %s%n%x of the file name. Passed as a format, these would make the
  // logger read, and with %n even write through, arguments that do not exist.
  EXPECT_TRUE(testing_seams::LogContains(L"Merge: Unable to apply patch:"));
  ExpectUnchanged();
}

TEST_F(AddOns, TheProgramsPackageIsTheBaseOnlyWhenNewer)
{
  // The base package and the user's copy each carry a file of their own, from-program.txt and
  // from-user.txt, so the merged result shows which of them was used.
  const wxString program = CAppPaths::Get(PATH_SKINS_PROGRAM) + L"PlumetraTestOnly.p2skin";
  MakeZip(program, {{"skin.xml", "<skin/>"}, {"from-program.txt", "p"}});
  // Only in the program's folder: merged into the user's folder.
  testing_seams::PrepareAnswer(5100);
  EXPECT_TRUE(Install(L"First.p2skin-addon", {{"skin", "PlumetraTestOnly"}}));
  EXPECT_EQ(1u, PackageEntries(Skins() + L"PlumetraTestOnly.p2skin").count("from-program.txt"));

  // The user's copy, newer than the program's, is the base from now on.
  MakeZip(Skins() + L"PlumetraTestOnly.p2skin", {{"skin.xml", "<skin/>"}, {"from-user.txt", "u"}});
  // Set back an hour, because two files written one right after the other could carry the same
  // time and then neither would be newer.
  const wxDateTime older = wxDateTime::Now() - wxTimeSpan::Hours(1);
  wxFileName(program).SetTimes(nullptr, &older, nullptr);
  testing_seams::PrepareAnswer(5100);
  EXPECT_TRUE(Install(L"Second.p2skin-addon", {{"skin", "PlumetraTestOnly"}}));
  const auto entries = PackageEntries(Skins() + L"PlumetraTestOnly.p2skin");
  // This package lies in the program's skins folder and not in the user's, so the test removes it
  // itself.
  wxRemoveFile(program);
  EXPECT_EQ(1u, entries.count("from-user.txt"));
  EXPECT_EQ(0u, entries.count("from-program.txt"));
}

namespace
{
// Local calendars of the settings' list in the test program's store.
struct Imports : Installer
{
  void SetUp() override
  {
    Installer::SetUp();
    // The kinds have to be known before AddCalendar asks the store for one by name.
    m_Plugins.RescanPlugins();
    m_Host.m_Store = &m_Store;
    // As the program runs: the count is told once the save is done.
    m_Store.SaveInBackground(true);
  }
  // What the import tells once the save to that calendar is done.
  void AwaitAnswer(const wxString& id) { EXPECT_TRUE(save_answers::Await(m_Store, m_Store.FindHandler(id))); }
  // The store owns the handler, and the id joins the settings' list. The path is given separately
  // from the id so that a test can choose one that cannot be written.
  CiCalendarHandler* AddCalendar(const wxString& id, const wxString& file)
  {
    auto* handler = dynamic_cast<CiCalendarHandler*>(m_Store.CreateHandler(id, L"iCalendar Format"));
    EXPECT_NE(nullptr, handler);
    if (!handler)
      return nullptr;
    handler->m_FileName = file;
    m_Program.settings.m_Calendars.Add(id);
    return handler;
  }
  wxString Calendar(const wxString& id) const { return m_Folder + id + L".ics"; }
  wxString Fixture() const { return wxString(PLUMETRA_CONTROL_DATA_DIR) + L"/import-five-events.ics"; }

  // These two refer to members of m_Program, which belongs to the base class and so exists before
  // they are bound.
  CPluginManager& m_Plugins = m_Program.kinds;
  CCalendarManager& m_Store = m_Program.store;
};
}  // namespace

TEST_F(Imports, ACalendarFileGoesIntoTheOnlyCalendarWithItsCount)
{
  AddCalendar(L"Home", Calendar(L"Home"));
  // With a single calendar there is nothing to choose, so the one answer is for the count box.
  testing_seams::PrepareAnswer(wxID_OK);
  EXPECT_TRUE(CDropTarget::Install(m_Program.Context(), wxFileName(Fixture()), wxFileName(), false));
  AwaitAnswer(L"Home");
  ASSERT_EQ(1u, testing_seams::ShownMessages().size());
  // The file kind gives an item without a UID a new one as it reads it.
  EXPECT_EQ("Imported 5 items successfully.", testing_seams::ShownMessages()[0].text);
  const wxString written = wxString::FromUTF8(Bytes(Calendar(L"Home")));
  for (const char* summary : {"Dentist", "Plumber", "Choir", "Market"}) EXPECT_TRUE(written.Contains(summary)) << summary;
  EXPECT_EQ(0, m_Host.m_Redraws) << "the store's change notice brings the redraw";
}

TEST_F(Imports, TheUserChoosesAmongSeveralCalendarsOrCancels)
{
  AddCalendar(L"Home", Calendar(L"Home"));
  AddCalendar(L"Work", Calendar(L"Work"));
  // Disabled, so it must be missing from the choices checked below.
  AddCalendar(L"Off", Calendar(L"Off"))->m_Enabled = false;
  // The answer is an index into the choices, where 0 is Home and 1 is Work. Import is called with
  // Home, so finding the items in Work shows that the user's choice decides.
  testing_seams::PrepareAnswer(1);
  testing_seams::PrepareAnswer(wxID_OK);
  EXPECT_TRUE(CDropTarget::Import(m_Store.FindHandler(L"Home"), Fixture(), m_Program.Context(), nullptr, false));
  AwaitAnswer(L"Work");
  ASSERT_EQ(2u, testing_seams::ShownMessages().size());
  EXPECT_EQ((wxArrayString{2, std::array<wxString, 2>{L"Home", L"Work"}.data()}), testing_seams::ShownMessages()[0].choices);
  EXPECT_TRUE(wxString::FromUTF8(Bytes(Calendar(L"Work"))).Contains("Choir"));
  EXPECT_FALSE(wxFileExists(Calendar(L"Home")));

  // Cancelled: even a quiet import says why nothing came in.
  testing_seams::PrepareAnswer(wxNOT_FOUND);
  testing_seams::PrepareAnswer(wxID_OK);
  EXPECT_TRUE(CDropTarget::Import(m_Store.FindHandler(L"Home"), Fixture(), m_Program.Context(), nullptr, true));
  // The messages of both imports add up: the choice and the count from the first, then the choice
  // and the explanation from the second, which is number 3 counted from 0.
  ASSERT_EQ(4u, testing_seams::ShownMessages().size());
  EXPECT_EQ("You need to select at least one calendar for the imported events", testing_seams::ShownMessages()[3].text);
  EXPECT_FALSE(wxFileExists(Calendar(L"Home")));
}

// Regression: an import into one calendar of items whose UIDs a web
// subscription also held took them out of the subscription, which queued
// an upload of its calendar without them.
TEST_F(Imports, ItemsAlsoInASubscriptionStayThereAndOnlyTheChosenCalendarIsWritten)
{
  AddCalendar(L"Home", Calendar(L"Home"));
  // Not started: whatever the import asked of it would wait in its queues.
  CPluginHandler* team = static_cast<CPluginHandler*>(
      m_Store.AdoptHandler(std::make_unique<CNetworkHandler>(nullptr, L"Team", L"Network Shared Calendar")));
  // Both UIDs also occur in the imported file, so the import meets items that the subscription
  // already holds.
  for (const char* uid : {"import-1", "import-2"})
  {
    const std::string item = std::string("BEGIN:VEVENT\r\nUID:") + uid +
                             "\r\nDTSTAMP:20250101T080000Z\r\nDTSTART:20260210T090000Z\r\nSUMMARY:Subscribed\r\n"
                             "END:VEVENT\r\n";
    m_Store.AddComponent(IcalComponentPtr(icalcomponent_new_from_string(item.c_str())), team,
                         CCalendarManager::MODE_MERGE);
  }
  bool allWritten = true;
  // Done before the import, so that the two items are settled in the store and the counts below
  // show what the import asked for.
  m_Store.FlushComponents(allWritten);

  testing_seams::PrepareAnswer(wxID_OK);
  EXPECT_TRUE(CDropTarget::Import(m_Store.FindHandler(L"Home"), Fixture(), m_Program.Context(), nullptr, false));
  AwaitAnswer(L"Home");
  EXPECT_EQ("Imported 5 items successfully.", testing_seams::ShownMessages().back().text);
  // An upload or a removal asked of the subscription would still be waiting, as nothing runs its
  // queues; both counts therefore have to be 0.
  EXPECT_EQ(0, team->GetOperationCount(true));
  EXPECT_EQ(0, team->GetOperationCount(false));
  const std::string written = Bytes(Calendar(L"Home"));
  EXPECT_NE(std::string::npos, written.find("UID:import-1"));
  EXPECT_NE(std::string::npos, written.find("SUMMARY:Dentist"));
  for (const wchar_t* uid : {L"import-1", L"import-2"})
  {
    CalendarComponent* record = m_Store.GetComponent(uid);
    ASSERT_NE(nullptr, record) << wxString(uid);
    // The record is shared: the subscription has kept the item and Home has gained it, which makes
    // two handlers.
    EXPECT_EQ(2u, record->m_Handlers.GetCount()) << wxString(uid);
  }
}

// The count box would say all went well: the save left to the background
// counted as written, and "Imported 5 items successfully." stood beside the
// writer's "Write error!".
TEST_F(Imports, ItemsThatCouldNotBeWrittenAreReportedNotCounted)
{
  // The folder of this file does not exist, so the save has to fail after the items have already
  // been read.
  AddCalendar(L"Gone", m_Folder + L"missing-folder/Gone.ics");
  testing_seams::PrepareAnswer(wxID_OK);
  EXPECT_TRUE(CDropTarget::Install(m_Program.Context(), wxFileName(Fixture()), wxFileName(), false));
  AwaitAnswer(L"Gone");
  // A single message: the warning takes the place of the count and does not come in addition to
  // it.
  ASSERT_EQ(1u, testing_seams::ShownMessages().size());
  EXPECT_EQ(PresentedMessage::ICON_WARNING, testing_seams::ShownMessages()[0].icon);
  EXPECT_TRUE(testing_seams::ShownMessages()[0].text.Contains("could not be written"));
}

TEST_F(Imports, AFileNoKindCanReadIsUnknownEvenWhenQuiet)
{
  AddCalendar(L"Home", Calendar(L"Home"));
  WriteBytes(Source(L"notes.txt"), "just some notes\n");
  // An answer is needed although the install is quiet, because the message about an unknown file
  // is shown all the same.
  testing_seams::PrepareAnswer(wxID_OK);
  EXPECT_FALSE(CDropTarget::Install(m_Program.Context(), wxFileName(Source(L"notes.txt")), wxFileName(), true));
  EXPECT_EQ(std::vector<wxString>{wxString::Format("Unknown file \"%s\".", Source(L"notes.txt"))}, Headlines());
}

// An entry cut short or changed would otherwise go into the new package.
TEST_F(AddOns, ADamagedPackageIsNotReplaced)
{
  std::string bytes = Bytes(Skins() + L"MySkin.p2skin");
  // This text stands uncompressed in the readme, which the add-on does not touch. The damage can
  // therefore only be noticed when the package's own entries are read for the new one.
  const size_t at = bytes.find("three");
  ASSERT_NE(std::string::npos, at);
  bytes[at] = 'T';
  WriteBytes(Skins() + L"MySkin.p2skin", bytes);
  // The damaged bytes become the state to compare with, so ExpectUnchanged shows that the package
  // stays just as it was found.
  m_Before = bytes;
  testing_seams::PrepareAnswer(wxID_OK);
  EXPECT_TRUE(Install(L"Small.p2skin-addon", {{"skin", "MySkin"}, {"images/new.png", "png"}}));
  EXPECT_EQ(std::vector<wxString>{"The installation failed!"}, Headlines());
  ExpectUnchanged();
}

// Skin scripts run with Lua's full libraries: a package that carries any
// says so, by name, in the question before it is installed.
TEST(InstallQuestion, NamesTheScriptsAPackageCarries)
{
  // The rows take none, the first or both of these names, depending on the count they pass.
  const wxString two[] = {L"scripts/clock.lua", L"Weather.LUA"};
  const struct
  {
    const char* name;
    wxArrayString scripts;
    bool replaces;
    std::vector<const char*> says;  // "" alone: no question at all
  } rows[] = {
      {"new, no scripts", {}, false, {""}},
      {"replacing, no scripts", {}, true, {"\"Pack.p2skin\" already exists.\nDo you want to replace it?"}},
      {"new, with scripts", wxArrayString(2, two), false,
       {"\"Pack.p2skin\" contains scripts", "full access", "\n    scripts/clock.lua\n    Weather.LUA\n",
        "Do you want to install it?"}},
      {"replacing, with scripts", wxArrayString(1, two), true,
       {"already exists and will be replaced", "    scripts/clock.lua\n", "Do you want to install it?"}},
  };
  for (const auto& row : rows)
  {
    SCOPED_TRACE(row.name);
    // Only builds the text and shows nothing, so this test needs neither a fixture nor prepared
    // answers.
    const wxString question = CDropTarget::InstallQuestion(L"Pack.p2skin", row.scripts, row.replaces);
    // Handled apart, because every text contains an empty string: the loop below would accept any
    // question at all.
    if (row.says.size() == 1 && !*row.says[0])
    {
      EXPECT_EQ(L"", question);
      continue;
    }
    for (const char* part : row.says)
    {
      EXPECT_TRUE(question.Contains(wxString::FromUTF8(part))) << question;
    }
  }
}

TEST_F(Installer, APackageWithScriptsIsInstalledOnlyOnceTheUserAgrees)
{
  // Only the .lua file counts as a script. The folder entry does not, and neither does
  // notes.lua.txt, which has the extension in the middle of its name.
  const std::vector<ZipItem> scripted = {{"skin.xml", "<skin/>"},
                                         {"scripts/clock.lua", "os.execute('x')"},
                                         {"scripts/", ""},
                                         {"notes.lua.txt", "not a script"}};
  MakeZip(Source(L"Scripted.p2skin"), scripted);
  EXPECT_EQ(wxArrayString(1, std::array<wxString, 1>{L"scripts/clock.lua"}.data()),
            CDropTarget::PackageScripts(Source(L"Scripted.p2skin")));

  // A No ends the install at the question: one message, no report and no file in the skins folder.
  testing_seams::PrepareAnswer(wxID_NO);
  EXPECT_FALSE(CDropTarget::Install(m_Program.Context(), wxFileName(Source(L"Scripted.p2skin")), wxFileName(), false));
  ASSERT_EQ(1u, testing_seams::ShownMessages().size());
  EXPECT_TRUE(testing_seams::ShownMessages()[0].text.Contains(L"scripts/clock.lua"));
  EXPECT_FALSE(wxFileExists(Skins() + L"Scripted.p2skin"));

  testing_seams::PrepareAnswer(wxID_YES);
  // The Yes agrees to the scripts; this second answer is for the report that follows.
  testing_seams::PrepareAnswer(5100);
  EXPECT_TRUE(CDropTarget::Install(m_Program.Context(), wxFileName(Source(L"Scripted.p2skin")), wxFileName(), false));
  EXPECT_TRUE(wxFileExists(Skins() + L"Scripted.p2skin"));
}

TEST_F(AddOns, AnAddOnWithScriptsAsksFirst)
{
  // The question comes before the merge, so after a No there is no report and the skin package is
  // untouched. It names the add-on's file, not the skin it is for.
  testing_seams::PrepareAnswer(wxID_NO);
  EXPECT_FALSE(Install(L"Scripted.p2skin-addon", {{"skin", "MySkin"}, {"tick.lua", "os.execute('x')"}}));
  ASSERT_EQ(1u, testing_seams::ShownMessages().size());
  EXPECT_TRUE(testing_seams::ShownMessages()[0].text.Contains(L"\"Scripted.p2skin-addon\" contains scripts"));
  EXPECT_TRUE(testing_seams::ShownMessages()[0].text.Contains(L"    tick.lua\n"));
  ExpectUnchanged();
}

// Whatever kind reads a dropped calendar file, its alarms arrive without a
// program or a forged record of the alarm editor.
TEST_F(Imports, ADroppedInvitationBringsNoAlarmProgram)
{
  AddCalendar(L"Home", Calendar(L"Home"));
  std::string text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n";
  int n = 0;
  // Makes one event for each sample alarm, with the UIDs drop-1, drop-2 and so on. The sample's
  // own lines go inside an otherwise plain alarm, and n ends as the number of events.
  for (const auto& row : testing_alarms::HostileAlarms())
  {
    text += "BEGIN:VEVENT\r\nUID:drop-" + std::to_string(++n) +
            "\r\nSUMMARY:Invited\r\nDTSTART:20260601T090000Z\r\nBEGIN:VALARM\r\nTRIGGER:-PT15M\r\n";
    for (const std::string& line : row.lines) text += line + "\r\n";
    text += "END:VALARM\r\nEND:VEVENT\r\n";
  }
  WriteBytes(Source(L"invitation.ics"), text + "END:VCALENDAR\r\n");
  testing_seams::PrepareAnswer(wxID_OK);
  EXPECT_TRUE(CDropTarget::Install(m_Program.Context(), wxFileName(Source(L"invitation.ics")), wxFileName(), false));
  AwaitAnswer(L"Home");
  const std::string written = Bytes(Calendar(L"Home"));
  // The last event has arrived, so the file was read to its end. Without this, finding none of the
  // traces would prove nothing.
  EXPECT_NE(std::string::npos, written.find("drop-" + std::to_string(n)));
  // The whole written file is searched, so it does not matter which alarm or property would have
  // carried a trace.
  for (const char* trace : {"PLUMETRA-PROGRAM", "plumetra-program", "/bin/sh", "xterm", "run-me"})
    EXPECT_EQ(std::string::npos, written.find(trace)) << trace;
  EXPECT_NE(std::string::npos, written.find("ATTACH:/usr/share/sounds/bell.wav")) << "a sound stays";
}
