// The text, file, option and backup functions.
#include <lua.hpp>
#include <wx/clipbrd.h>
#include <wx/config.h>
#include <wx/dataobj.h>
#include <wx/dir.h>
#include <wx/ffile.h>
#include <wx/fileconf.h>
#include <wx/filename.h>

#include "ScriptTestSupport.h"
#include "common/TestSeams.h"
#include "config/Config.h"
#include "script/ScriptInterface.h"
#include "util/AppPaths.h"
#include "util/Clock.h"
#include "windows/CustomEvent.h"

using script_test::ScriptTest;

namespace
{
// A folder of the test's own with a settings store over a file in it.
class ScriptFiles : public ScriptTest
{
 protected:
  // Builds on the state and window of ScriptTest, then puts a settings file in a new folder and
  // makes a store over it the current one.
  void SetUp() override
  {
    ScriptTest::SetUp();
    wxString folder = wxFileName::CreateTempFileName(L"plumetra-script");
    // CreateTempFileName leaves an empty file behind; it has to go before a folder can take its
    // name.
    wxRemoveFile(folder);
    ASSERT_TRUE(wxFileName::Mkdir(folder, 0700));
    m_Folder = folder + L"/";
    m_Host.m_SettingsFile = m_Folder + L"plumetra2.ini";
    // Written before the store is opened, which reads the file when it is created.
    Write(m_Host.m_SettingsFile, "[GlobalSettings]\nFirstRun=0\n[Skin/Window]\nWidth=200\n");
    // Set returns the store that was current until now; it is kept for TearDown.
    m_Saved = wxConfigBase::Set(new wxFileConfig(wxString(), wxString(), m_Host.m_SettingsFile, wxString(),
                                                 wxCONFIG_USE_LOCAL_FILE));
  }
  void TearDown() override
  {
    // The choosers of the tests refer to local variables of the test body, which are gone by now.
    SetScriptFileChooser(nullptr);
    // Set hands back the test's store, which is deleted here. Its destructor may still write to
    // the settings file, so the folder is removed only afterwards.
    delete wxConfigBase::Set(m_Saved);
    wxFileName::Rmdir(m_Folder, wxPATH_RMDIR_RECURSIVE);
    ScriptTest::TearDown();
  }
  // Binary mode keeps the bytes and line ends as given; the file is closed when the function
  // returns.
  static void Write(const wxString& path, const std::string& bytes)
  {
    wxFFile file(path, L"wb");
    file.Write(bytes.data(), bytes.size());
  }
  static std::string Read(const wxString& path)
  {
    wxString text;
    wxFFile(path, L"rb").ReadAll(&text, wxConvUTF8);
    return text.utf8_string();
  }

  wxString m_Folder;
  wxConfigBase* m_Saved = nullptr;
};
}  // namespace

// An empty required text gives nil and a warning, but no script error. '\0abc' counts as empty
// too, because a text ends at its first zero.
TEST_F(ScriptTest, TextHelpersRefuseEmptyTextsWithTheirWarning)
{
  const struct
  {
    const char* chunk;
    const wchar_t* warning;
  } rows[] = {
      {"result = Plumetra_Md5('')", L"Lua_Md5(): Some parameter is missing"},
      {"result = Plumetra_Md5('\\0abc')", L"Lua_Md5(): Some parameter is missing"},
      {"result = Plumetra_ConvertString('', 'latin1')", L"Lua_ConvertString(): Some parameter is missing"},
      {"result = Plumetra_ConvertString('abc', '')", L"Lua_ConvertString(): Some parameter is missing"},
      {"result = Plumetra_GetString('')", L"Lua_GetString(): Some parameter is missing"},
      {"result = Plumetra_ReadFile('')", L"Lua_ReadFile(): Some parameter is missing"},
      {"result = Plumetra_GetOption('', 'Key')", L"Lua_GetOption(): Some parameter is missing"},
      {"result = Plumetra_CopyToClipboard('')", L"Lua_CopyToClipboard(): Some parameter is missing"},
  };
  for (const auto& row : rows)
  {
    SCOPED_TRACE(row.chunk);
    testing_seams::Reset();
    // With result set beforehand, nil at the end proves that the function ran and gave nothing
    // back.
    ASSERT_EQ("", Run(std::string("result = 'untouched' ") + row.chunk));
    EXPECT_EQ("(nil)", Global("result"));
    EXPECT_TRUE(testing_seams::LogContains(row.warning)) << wxJoin(testing_seams::LogLines(), L'\n');
  }
}

// The second row has the digest of "abc", so nothing from the zero on is digested.
TEST_F(ScriptTest, Md5DigestsTheBytesBeforeTheFirstZero)
{
  const struct
  {
    const char* text;
    const char* digest;
  } rows[] = {
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"abc\\0def", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
  };
  for (const auto& row : rows)
  {
    SCOPED_TRACE(row.text);
    ASSERT_EQ("", Run(std::string("digest = Plumetra_Md5('") + row.text + "')"));
    EXPECT_EQ(row.digest, Global("digest"));
  }
}

TEST_F(ScriptTest, ConvertStringDecodesFromTheNamedCharacterSet)
{
  // \252 and \223 are Lua's decimal escapes for the single bytes FC and DF, which are ü and ß in
  // ISO-8859-1. Each becomes two bytes in UTF-8.
  ASSERT_EQ("", Run("text = Plumetra_ConvertString('Gr\\252\\223e', 'ISO-8859-1')"));
  // The literal is split because the e would otherwise be read as one more hex digit of \x9F.
  EXPECT_EQ("Gr\xC3\xBC\xC3\x9F" "e", Global("text"));
}

TEST_F(ScriptTest, CopyToClipboardReplacesTheClipboardText)
{
  ASSERT_EQ("", Run("Plumetra_CopyToClipboard('Copied by a script')"));
  // The clipboard has to be open while it is read and is closed again before the text is compared.
  ASSERT_TRUE(wxTheClipboard->Open());
  wxTextDataObject data;
  EXPECT_TRUE(wxTheClipboard->GetData(data));
  wxTheClipboard->Close();
  EXPECT_EQ(L"Copied by a script", data.GetText());
}

// A file that cannot be read gives an empty text, whereas an empty path gives nil. A script can
// tell the two apart.
TEST_F(ScriptFiles, ReadFileGivesTheTextOrAnEmptyTextWithAWarning)
{
  Write(m_Folder + L"notes.txt", "Zeile eins \xC3\xA4\nline two\n");
  ASSERT_EQ("", Run("text = Plumetra_ReadFile('" + std::string(m_Folder.utf8_str()) + "notes.txt')"));
  EXPECT_EQ("Zeile eins \xC3\xA4\nline two\n", Global("text"));

  const std::string missing = std::string(m_Folder.utf8_str()) + "missing.txt";
  ASSERT_EQ("", Run("text = Plumetra_ReadFile('" + missing + "')"));
  EXPECT_EQ("", Global("text"));
  EXPECT_TRUE(testing_seams::LogContains(L"Unable to read the file: " + wxString::FromUTF8(missing)));
}

TEST_F(ScriptFiles, OptionsAreTheStoresKeysUnderTheirSection)
{
  // With false, no store is created if none is set; this is the one from SetUp.
  wxConfigBase* store = wxConfigBase::Get(false);
  // Moves the store to another group, so that the check of its path below can tell whether the
  // script functions put it back.
  store->SetPath(L"/Calendars");
  ASSERT_EQ("", Run("width = Plumetra_GetOption('Skin/Window', 'Width') "
                    "missing = Plumetra_GetOption('GlobalSettings', 'NoSuchKey') "
                    "Plumetra_SetOption('ScriptData', 'Empty', '') "
                    "Plumetra_SetOption('ScriptData', 'Counter', 7)"));
  EXPECT_EQ("200", Global("width"));
  EXPECT_EQ("", Global("missing"));
  // The caller's group is left as it was.
  EXPECT_EQ(L"/Calendars", store->GetPath());
  // Tells an option stored as empty from one that was never stored; a read with a default alone
  // could hide the difference.
  EXPECT_TRUE(store->HasEntry(L"/ScriptData/Empty"));
  EXPECT_EQ(L"", store->Read(L"/ScriptData/Empty", L"default"));
  // The number 7 is stored as its text.
  EXPECT_EQ(L"7", store->Read(L"/ScriptData/Counter", wxString()));
  ASSERT_EQ("", Run("Plumetra_SetOption('', 'Key', 'v')"));
  EXPECT_TRUE(testing_seams::LogContains(L"Lua_SetOption(): Some parameter is missing"));
}

TEST_F(ScriptFiles, BackupWritesTheNamedFileOrADatedOneIntoAFolder)
{
  testing_seams::Reset();
  // A fixed time makes the name of the dated archive predictable, with its zeros: 09-05-30.
  CClock::Set(wxDateTime(7, wxDateTime::Mar, 2016, 9, 5, 30));
  const std::string folder(m_Folder.utf8_str());
  // The first path names the archive itself. The second ends in a slash and names a folder, so the
  // function adds a file name of its own.
  ASSERT_EQ("", Run("Plumetra_Backup('" + folder + "named.zip') Plumetra_Backup('" + folder + "')"));
  EXPECT_TRUE(wxFileName::FileExists(m_Folder + L"named.zip"));
  EXPECT_TRUE(wxFileName::FileExists(m_Folder + L"Plumetra2 backup 2016-03-07 09-05-30.zip"));
}

// The unpacking is left to the host, which runs it beside the windows; the
// settings are read again and the refresh asked for only once the files
// are written.
TEST_F(ScriptFiles, ARestoreUnpacksThroughTheHostAndReloadsOnlyAfterIt)
{
  // The settings file of a configuration folder of the test's own.
  CAppPaths::CScopedRestore paths;
  CAppPaths::SetConfig(m_Folder);
  const wxString archive = m_Folder + L"held.zip";
  // Answers the backup and the restore alike, so both work on the same archive.
  SetScriptFileChooser([&](bool, const wxString&, const wxString&) { return archive; });
  ASSERT_EQ("", Run("Plumetra_Backup()"));
  // Changes the file after it went into the archive. From here on its content shows whether the
  // restore has written it: Changed=1 before, FirstRun=0 after.
  Write(m_Host.m_SettingsFile, "[GlobalSettings]\nChanged=1\n");

  m_Host.m_HoldFileWork = true;
  // Must be prepared before the call, since the question is asked while Plumetra_Restore runs.
  testing_seams::PrepareAnswer(wxID_YES);  // overwrite the settings file
  ASSERT_EQ("", Run("Plumetra_Restore()"));
  // The script call has returned with the unpacking still held back, so the file, the reload count
  // and the queue must all be unchanged.
  ASSERT_EQ(1u, m_Host.m_HeldFileWork.size());
  EXPECT_EQ(1u, testing_seams::ShownMessages().size()) << "the question came before the unpacking";
  EXPECT_EQ("[GlobalSettings]\nChanged=1\n", Read(m_Host.m_SettingsFile));
  EXPECT_EQ(0, m_Host.m_Reloads);
  EXPECT_TRUE(QueuedRequests().empty());

  // Runs the held work; only now may the old content return, followed by one reload and one
  // refresh request.
  m_Host.RunHeldFileWork();
  EXPECT_NE(std::string::npos, Read(m_Host.m_SettingsFile).find("FirstRun=0"));
  EXPECT_EQ(1, m_Host.m_Reloads);
  const auto requests = QueuedRequests();
  ASSERT_EQ(1u, requests.size());
  EXPECT_EQ(CUSTOM_EVENT_REFRESH_SETTINGS, requests[0].first);
}

TEST_F(ScriptFiles, ADialogAsksForTheArchiveAndACancelDoesNothing)
{
  std::vector<std::pair<bool, wxString>> asked;
  wxString answer;
  // Takes answer by reference, so the test can change the reply later without setting a new
  // chooser. While it is empty, the dialog counts as cancelled.
  SetScriptFileChooser([&](bool save, const wxString& folder, const wxString& name) {
    asked.emplace_back(save, name);
    (void)folder;
    return answer;
  });
  // An empty path asks just as a missing one does.
  ASSERT_EQ("", Run("Plumetra_Backup() Plumetra_Restore('')"));
  ASSERT_EQ(2u, asked.size());
  EXPECT_TRUE(asked[0].first);
  // The name suggested in the dialog has the date but no time, unlike the one made for a folder.
  EXPECT_EQ(CClock::Now().Format(L"Plumetra2 backup %Y-%m-%d.zip"), asked[0].second);
  EXPECT_FALSE(asked[1].first);
  EXPECT_EQ(0, m_Host.m_Reloads);
  EXPECT_TRUE(QueuedRequests().empty());

  // Confirmed: the archive is written and its folder remembered; a restore
  // from it reloads the settings and queues a full refresh.
  answer = m_Folder + L"chosen.zip";
  ASSERT_EQ("", Run("Plumetra_Backup()"));
  EXPECT_TRUE(wxFileName::FileExists(answer));
  // The folder is remembered with its slash at the end, as m_Folder has it.
  EXPECT_EQ(m_Folder, CConfig::Current()->m_PreviousBackupPath.m_Value);
  testing_seams::PrepareAnswer(wxID_YES);  // overwrite the settings file
  ASSERT_EQ("", Run("Plumetra_Restore()"));
  EXPECT_EQ(1, m_Host.m_Reloads);
  const auto requests = QueuedRequests();
  // The list holds all requests since the test began. It was empty after the cancelled calls, so
  // this one comes from the confirmed restore.
  ASSERT_EQ(1u, requests.size());
  EXPECT_EQ(CUSTOM_EVENT_REFRESH_SETTINGS, requests[0].first);
}
