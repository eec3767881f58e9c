#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/stream.h>

#include "common/TestSeams.h"
#include "util/AtomicFile.h"

namespace
{
// The three ways of handing over the content, each writing `text`.
struct Writer
{
  const char* name;
  std::function<bool(const wxString& target, const std::string& text, int newMode)> replace;
};

const Writer c_Writers[] = {
    {"bytes", [](const wxString& target, const std::string& text,
                 int newMode) { return CAtomicFile::Replace(target, text, newMode); }},
    {"stream",
     [](const wxString& target, const std::string& text, int newMode) {
       return CAtomicFile::ReplaceStream(
           target, [&text](wxOutputStream& out) { return out.WriteAll(text.data(), text.size()); }, newMode);
     }},
    {"path",
     [](const wxString& target, const std::string& text, int newMode) {
       return CAtomicFile::ReplaceFilled(
           target,
           [&text](const wxString& temporary) {
             std::ofstream out(temporary.fn_str(), std::ios::binary | std::ios::trunc);
             return static_cast<bool>(out << text);
           },
           newMode);
     }},
};

class AtomicFileTest : public testing::Test
{
protected:
  void SetUp() override
  {
    char folder[] = "/tmp/plumetra-atomic-XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(folder));
    m_Folder = folder;
  }
  void TearDown() override { wxFileName::Rmdir(m_Folder, wxPATH_RMDIR_RECURSIVE); }

  wxString File(const wxString& name) const { return m_Folder + L"/" + name; }

  static void Put(const wxString& path, const std::string& text, mode_t mode)
  {
    std::ofstream(path.fn_str(), std::ios::binary) << text;
    chmod(path.fn_str(), mode);
  }

  static std::string Get(const wxString& path)
  {
    std::ifstream in(path.fn_str(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  static unsigned ModeOf(const wxString& path)
  {
    struct stat info;
    return stat(path.fn_str(), &info) == 0 ? info.st_mode & 07777 : 0u;
  }

  // Every entry of the folder, hidden ones included, sorted.
  std::vector<std::string> Entries() const
  {
    wxArrayString names;
    wxDir dir(m_Folder);
    wxString name;
    for (bool more = dir.GetFirst(&name, wxEmptyString, wxDIR_FILES | wxDIR_DIRS | wxDIR_HIDDEN); more;
         more = dir.GetNext(&name))
      names.Add(name);
    names.Sort();
    std::vector<std::string> entries;
    for (const wxString& entry : names)
      entries.push_back(entry.ToStdString());
    return entries;
  }

  wxString m_Folder;
};

TEST_F(AtomicFileTest, ReplacesTheWholeFileAndKeepsItsMode)
{
  for (const Writer& writer : c_Writers)
  {
    SCOPED_TRACE(writer.name);
    const wxString target = File(L"calendar.ics");
    Put(target, "old content that is longer than the new one", 0640);
    struct stat before;
    ASSERT_EQ(0, stat(target.fn_str(), &before));

    ASSERT_TRUE(writer.replace(target, "new", 0600));
    EXPECT_EQ("new", Get(target));
    EXPECT_EQ(0640u, ModeOf(target));
    struct stat after;
    ASSERT_EQ(0, stat(target.fn_str(), &after));
    EXPECT_NE(before.st_ino, after.st_ino) << "renamed over, not rewritten in place";
    EXPECT_EQ(std::vector<std::string>{"calendar.ics"}, Entries());
  }
}

// A new file is made as open() would make it: the requested bits less the
// umask, so a private file never gets more than its owner's bits.
TEST_F(AtomicFileTest, ANewFileGetsTheRequestedModeLessTheUmask)
{
  const mode_t savedMask = umask(022);
  const struct
  {
    int requested;
    unsigned expected;
  } rows[] = {{0600, 0600u}, {0644, 0644u}, {0666, 0644u}};
  for (const Writer& writer : c_Writers)
    for (const auto& row : rows)
    {
      SCOPED_TRACE(testing::Message() << writer.name << " " << std::oct << row.requested);
      const wxString target = File(L"new.txt");
      ASSERT_TRUE(writer.replace(target, "text", row.requested));
      EXPECT_EQ(row.expected, ModeOf(target));
      EXPECT_EQ("text", Get(target));
      EXPECT_EQ(std::vector<std::string>{"new.txt"}, Entries());
      wxRemoveFile(target);
    }
  umask(savedMask);
}

// Each failure keeps the old file as it was, leaves no temporary file and
// names the target in the log.
TEST_F(AtomicFileTest, AFailureLeavesTheOldFileWholeAndNoTemporaryFile)
{
  const std::string old = "BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n";
  const std::string big(64 * 1024, 'x');
  const struct Row
  {
    const char* name;
    std::function<bool(const wxString& target)> replace;
  } rows[] = {
      {"stream writer gives up",
       [](const wxString& target) {
         return CAtomicFile::ReplaceStream(
             target, [](wxOutputStream& out) {
               out.WriteAll("part", 4);
               return false;
             }, 0600);
       }},
      {"path writer gives up",
       [](const wxString& target) {
         return CAtomicFile::ReplaceFilled(
             target,
             [](const wxString& temporary) {
               std::ofstream(temporary.fn_str()) << "part";
               return false;
             },
             0600);
       }},
      {"path writer removes the file",
       [](const wxString& target) {
         return CAtomicFile::ReplaceFilled(
             target, [](const wxString& temporary) { return wxRemoveFile(temporary); }, 0600);
       }},
      {"disk full",
       [&big](const wxString& target) {
         // Writes past 16 KiB fail as they would on a full disk.
         struct rlimit saved;
         getrlimit(RLIMIT_FSIZE, &saved);
         struct rlimit small = saved;
         small.rlim_cur = 16 * 1024;
         void (*oldHandler)(int) = signal(SIGXFSZ, SIG_IGN);
         setrlimit(RLIMIT_FSIZE, &small);
         const bool replaced = CAtomicFile::Replace(target, big, 0600);
         setrlimit(RLIMIT_FSIZE, &saved);
         signal(SIGXFSZ, oldHandler);
         return replaced;
       }},
  };
  int number = 0;
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.name);
    const wxString name = wxString::Format(L"work%d.ics", ++number);
    const wxString target = File(name);
    Put(target, old, 0604);
    EXPECT_FALSE(row.replace(target));
    EXPECT_EQ(old, Get(target));
    EXPECT_EQ(0604u, ModeOf(target));
    EXPECT_EQ(std::vector<std::string>{name.ToStdString()}, Entries());
    EXPECT_TRUE(testing_seams::LogContains(L"\"" + target + L"\"")) << "the log names the file";
    wxRemoveFile(target);
  }
}

// A writer whose target another program changed since the content was made
// from it must not rename over that change. Its check is asked with the
// content on the disk beside the target, right before the rename; a "no"
// keeps the target as it is, and nothing failed.
TEST_F(AtomicFileTest, TheCallersLastCheckKeepsATargetThatChanged)
{
  for (const bool unchanged : {false, true})
  {
    SCOPED_TRACE(unchanged ? "unchanged" : "changed");
    const wxString target = File(L"calendar.ics");
    Put(target, "theirs", 0640);
    std::vector<std::string> beside;  // what the folder held when the check was asked
    const size_t logged = testing_seams::LogLines().size();
    const bool replaced = CAtomicFile::ReplaceFilled(
        target,
        [](const wxString& temporary) {
          std::ofstream out(temporary.fn_str(), std::ios::binary | std::ios::trunc);
          return static_cast<bool>(out << "ours");
        },
        0600,
        [&] {
          for (const std::string& entry : Entries())
            beside.push_back(Get(File(entry)));
          return unchanged;
        });
    EXPECT_EQ(unchanged, replaced);
    EXPECT_EQ((std::vector<std::string>{"ours", "theirs"}), beside);
    EXPECT_EQ(unchanged ? "ours" : "theirs", Get(target));
    EXPECT_EQ(0640u, ModeOf(target));
    EXPECT_EQ(std::vector<std::string>{"calendar.ics"}, Entries());
    const wxArrayString& lines = testing_seams::LogLines();
    for (size_t i = logged; i < lines.size(); ++i)
      EXPECT_FALSE(lines[i].Contains(L"ERROR")) << lines[i];
  }
}

TEST_F(AtomicFileTest, NothingIsCreatedWhereTheTargetCannotBe)
{
  // A missing folder is not created.
  EXPECT_FALSE(CAtomicFile::Replace(File(L"missing/file.ini"), "text", 0600));
  EXPECT_TRUE(Entries().empty());
  EXPECT_TRUE(testing_seams::LogContains(File(L"missing/file.ini")));

  // A folder in the target's place cannot be renamed over: it stays, and
  // the temporary file goes.
  ASSERT_TRUE(wxFileName::Mkdir(File(L"taken")));
  Put(File(L"taken/inside"), "kept", 0600);
  EXPECT_FALSE(CAtomicFile::Replace(File(L"taken"), "text", 0600));
  EXPECT_EQ("kept", Get(File(L"taken/inside")));
  EXPECT_EQ(std::vector<std::string>{"taken"}, Entries());
}

// A target given without a folder lies in the working directory.
TEST_F(AtomicFileTest, ARelativeTargetIsReplacedInTheWorkingDirectory)
{
  const wxString saved = wxGetCwd();
  ASSERT_TRUE(wxSetWorkingDirectory(m_Folder));
  const bool replaced = CAtomicFile::Replace(L"export.csv", "a;b\n", 0666);
  wxSetWorkingDirectory(saved);
  ASSERT_TRUE(replaced);
  EXPECT_EQ("a;b\n", Get(File(L"export.csv")));
  EXPECT_EQ(std::vector<std::string>{"export.csv"}, Entries());
}

// A start clears what writes cut short left behind, and only that: our
// temporary names and the toolkit's for the files it flushes, once nobody
// wrote to them for a while.
TEST_F(AtomicFileTest, OnlyStaleTemporaryFilesOfOursAreSwept)
{
  const std::string outside = "/tmp/plumetra-sweep-outside-" + std::to_string(getpid());
  std::ofstream(outside) << "someone else's";
  enum Kind
  {
    OLD_FILE,
    FRESH_FILE,
    OLD_FOLDER,
    OLD_LINK
  };
  const struct
  {
    const char* name;
    Kind kind;
    bool removed;
  } rows[] = {
      {".plumetra2-0123456789", OLD_FILE, true},
      {".plumetra2-abcdef0123", FRESH_FILE, false},  // a write running right now
      {"alarmsAb12Cd", OLD_FILE, true},
      {"plumetra2ZZ9zz9", OLD_FILE, true},
      {"alarms.ini", OLD_FILE, false},
      {"notesAb12Cd", OLD_FILE, false},  // not a file the program flushes
      {"alarmsAb12C", OLD_FILE, false},
      {"alarms.iniAb12Cd", OLD_FILE, false},
      {".plumetra2-012345678", OLD_FILE, false},
      {".plumetra2-0123456789a", OLD_FILE, false},
      {".plumetra2-ABCDEF0123", OLD_FILE, false},
      {".plumetra2-1111111111", OLD_FOLDER, false},
      {".plumetra2-2222222222", OLD_LINK, false},
      {"calendar.ics", OLD_FILE, false},
  };
  const timespec old[2] = {{time(nullptr) - CAtomicFile::c_StaleSeconds - 60, 0},
                           {time(nullptr) - CAtomicFile::c_StaleSeconds - 60, 0}};
  std::vector<std::string> kept;
  int expectedRemoved = 0;
  for (const auto& row : rows)
  {
    const wxString path = File(row.name);
    if (row.kind == OLD_FOLDER)
    {
      ASSERT_TRUE(wxFileName::Mkdir(path));
    }
    else if (row.kind == OLD_LINK)
    {
      ASSERT_EQ(0, symlink(outside.c_str(), path.fn_str()));
    }
    else
      Put(path, "left over", 0600);
    if (row.kind != FRESH_FILE)
    {
      ASSERT_EQ(0, utimensat(AT_FDCWD, path.fn_str(), old, AT_SYMLINK_NOFOLLOW));
    }
    if (row.removed)
      ++expectedRemoved;
    else
      kept.push_back(row.name);
  }
  // The name the toolkit really gives the temporary file of a flush.
  const wxString flushTemporary = wxFileName::CreateTempFileName(File(L"alarms.ini"));
  ASSERT_FALSE(flushTemporary.empty());
  ASSERT_EQ(0, utimensat(AT_FDCWD, flushTemporary.fn_str(), old, 0));
  ++expectedRemoved;
  ASSERT_EQ(0, utimensat(AT_FDCWD, outside.c_str(), old, 0));
  std::sort(kept.begin(), kept.end());

  wxArrayString flushed;
  flushed.Add(L"alarms.ini");
  flushed.Add(L"plumetra2.ini");
  EXPECT_EQ(expectedRemoved, CAtomicFile::RemoveStaleTemporaries(m_Folder, flushed));
  EXPECT_EQ(kept, Entries());
  EXPECT_EQ("someone else's", Get(outside));
  EXPECT_TRUE(testing_seams::LogContains(File(L".plumetra2-0123456789")));
  unlink(outside.c_str());

  EXPECT_EQ(0, CAtomicFile::RemoveStaleTemporaries(File(L"missing")));
}
}  // namespace
