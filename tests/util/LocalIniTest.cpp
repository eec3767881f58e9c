#include <cstdlib>
#include <fstream>
#include <memory>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/fileconf.h>
#include <wx/filefn.h>
#include <wx/filename.h>

#include "common/TestSeams.h"
#include "util/LocalIni.h"

namespace
{
void Put(const wxString& path, const std::string& text)
{
  std::ofstream(path.fn_str(), std::ios::binary) << text;
}

class LocalIniTest : public testing::Test
{
protected:
  void SetUp() override
  {
    char folder[] = "/tmp/plumetra-ini-XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(folder));
    m_Folder = folder;
    m_Local = m_Folder + L"/windows.ini";
  }
  void TearDown() override
  {
    if (!m_Global.empty())
      wxRemoveFile(m_Global);
    if (!m_SavedAppName.empty())
      wxAppConsole::GetInstance()->SetAppName(m_SavedAppName);
    wxFileName::Rmdir(m_Folder, wxPATH_RMDIR_RECURSIVE);
  }

  // The global file the toolkit would merge for this process: it is looked
  // for in the system's configuration folder under the application's name,
  // so the name is made unique for the test.
  bool PutGlobal(const std::string& text)
  {
    m_SavedAppName = wxAppConsole::GetInstance()->GetAppName();
    const wxString name = wxString::Format(L"plumetra-test-%d", static_cast<int>(getpid()));
    wxAppConsole::GetInstance()->SetAppName(name);
    const wxString global = wxFileConfig::GetGlobalFileName(name);
    std::ofstream out(global.fn_str(), std::ios::binary);
    if (!(out << text) || !(out.flush()))
      return false;
    m_Global = global;
    return true;
  }

  wxString m_Folder;
  wxString m_Local;
  wxString m_Global;
  wxString m_SavedAppName;
};

TEST_F(LocalIniTest, AGlobalFileIsNeverRead)
{
  if (!PutGlobal("[Shared]\nKey=global\n[Screen]\nWindow=global\n"))
    GTEST_SKIP() << "the system's configuration folder takes no file: "
                 << wxFileConfig::GetGlobalFileName(wxAppConsole::GetInstance()->GetAppName());
  Put(m_Local, "[Screen]\nOther=local\n");

  // The toolkit's default for a local file does merge it.
  wxFileConfig merged(wxEmptyString, wxEmptyString, m_Local, wxEmptyString,
                      wxCONFIG_USE_LOCAL_FILE | wxCONFIG_USE_GLOBAL_FILE);
  ASSERT_TRUE(merged.HasGroup(L"Shared")) << "the global file is in place";

  for (CLocalIni::Values values : {CLocalIni::EXPAND_ENVIRONMENT, CLocalIni::AS_WRITTEN})
  {
    std::unique_ptr<wxFileConfig> ini = CLocalIni::Open(m_Local, values);
    ASSERT_TRUE(ini);
    EXPECT_FALSE(ini->HasGroup(L"Shared"));
    EXPECT_FALSE(ini->HasEntry(L"/Screen/Window"));
    EXPECT_EQ(L"local", ini->Read(L"/Screen/Other", wxString()));
  }
}

TEST_F(LocalIniTest, ValuesAreExpandedOnlyWhereAsked)
{
  setenv("PLUMETRA_INI_TEST", "expanded", 1);
  Put(m_Local, "[Links]\nLink=$PLUMETRA_INI_TEST/${PLUMETRA_INI_TEST}\n");
  EXPECT_EQ(L"expanded/expanded",
            CLocalIni::Open(m_Local, CLocalIni::EXPAND_ENVIRONMENT)->Read(L"/Links/Link", wxString()));
  EXPECT_EQ(L"$PLUMETRA_INI_TEST/${PLUMETRA_INI_TEST}",
            CLocalIni::Open(m_Local, CLocalIni::AS_WRITTEN)->Read(L"/Links/Link", wxString()));
  unsetenv("PLUMETRA_INI_TEST");
}
}  // namespace

namespace
{
std::string Get(const wxString& path)
{
  std::ifstream in(path.fn_str(), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Regression: each of these made the toolkit's parser assert, or (the
// sequence beyond U+10FFFF) made every later save of the file fail.
TEST_F(LocalIniTest, DamagedFilesAreMendedBeforeTheToolkitReadsThem)
{
  struct Row
  {
    const char* name;
    std::string text;
    std::vector<std::pair<const wchar_t*, const wchar_t*>> values;  // path, value
    std::string mended;  // the file afterwards
  };
  const Row rows[] = {
      {"repeated group", "[A]\nk=1\n[B]\nb=2\n[A]\nj=3\nk=4\n",
       {{L"/A/k", L"4"}, {L"/A/j", L"3"}, {L"/B/b", L"2"}},
       "[A]\nk=1\nj=3\nk=4\n[B]\nb=2\n"},
      {"one group spelled three ways", "[A/B]\nx=1\r\n[/A/./B/]\ny=2\r[C/../A/B]\nz=3",
       {{L"/A/B/x", L"1"}, {L"/A/B/y", L"2"}, {L"/A/B/z", L"3"}},
       "[A/B]\nx=1\ny=2\nz=3\n"},
      {"empty keys", "=0\n[A]\n = 1\n\\ =2\nk=3\n", {{L"/A/k", L"3"}}, "[A]\nk=3\n"},
      {"root named again, escaped key", "a=1\n[]\nb=2\n[A]\n[/]\n\\==3\n",
       {{L"/a", L"1"}, {L"/b", L"2"}, {L"/=", L"3"}},
       "a=1\n[]\nb=2\n[A]\n[/]\n\\==3\n"},
      {"one group in two cases", "[Abc]\na=1\n[abc]\nb=2\n[ABC/d]\nc=3\n[abc/D]\ne=4\n",
       {{L"/Abc/a", L"1"}, {L"/abc/b", L"2"}, {L"/Abc/d/c", L"3"}, {L"/ABC/D/e", L"4"}},
       "[Abc]\na=1\nb=2\n[ABC/d]\nc=3\ne=4\n"},
      {"stray quotes", "[A]\nk=\"\"x\"\nq=\"abc\" \nkept=\"a\\\"b\"\nplain=x\"y\"\n",
       {{L"/A/k", L"x"}, {L"/A/q", L"abc "}, {L"/A/kept", L"a\"b"}, {L"/A/plain", L"x\"y\""}},
       "[A]\nk=\"x\"\nq=\"abc \nkept=\"a\\\"b\"\nplain=x\"y\"\n"},
      {"a sequence beyond U+10FFFF", "[A]\nk=a\xF4\xA4\xBC\x9E" "b\n", {{L"/A/k", L"a\uFFFDb"}}, "[A]\nk=a\xEF\xBF\xBD" "b\n"},
  };
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.name);
    Put(m_Local, row.text);
    std::unique_ptr<wxFileConfig> ini = CLocalIni::Open(m_Local, CLocalIni::AS_WRITTEN);
    for (const auto& value : row.values)
      EXPECT_EQ(value.second, ini->Read(value.first, L"(missing)")) << wxString(value.first);
    EXPECT_EQ(row.mended, Get(m_Local));
    // What was read can be saved again with a change.
    ini->Write(L"/Later/change", L"1");
    EXPECT_TRUE(ini->Flush());
    EXPECT_NE(std::string::npos, Get(m_Local).find("[Later]\nchange=1\n")) << Get(m_Local);
  }
}
}  // namespace

// Regression: a side file that could no longer be saved lost every later
// change (an alarm's dismissal) without a word. The person hears of it once,
// and again only after a save of it succeeded in between.
TEST_F(LocalIniTest, AFileThatCannotBeSavedIsToldOnceUntilItIsSavedAgain)
{
  // A folder in place of the file: no save can replace it, not even root's.
  const wxString blocked = m_Folder + L"/alarms.ini";
  ASSERT_TRUE(wxMkdir(blocked));
  std::unique_ptr<wxFileConfig> ini = CLocalIni::Open(blocked, CLocalIni::AS_WRITTEN);
  const auto saveAndCountBoxes = [&](const wchar_t* value) {
    ini->Write(L"/Dismissed/uid", value);
    ini->Flush();
    testing_seams::RunQueuedWork();
    return testing_seams::ShownMessages().size();
  };
  testing_seams::PrepareAnswer(wxID_OK);
  EXPECT_EQ(1u, saveAndCountBoxes(L"1"));
  EXPECT_TRUE(testing_seams::ShownMessages()[0].text.Contains(blocked)) << testing_seams::ShownMessages()[0].text;
  EXPECT_EQ(1u, saveAndCountBoxes(L"2"));

  ASSERT_TRUE(wxRmdir(blocked));
  EXPECT_EQ(1u, saveAndCountBoxes(L"3"));
  EXPECT_EQ("[Dismissed]\nuid=3\n", Get(blocked));

  ASSERT_TRUE(wxRemoveFile(blocked));
  ASSERT_TRUE(wxMkdir(blocked));
  testing_seams::PrepareAnswer(wxID_OK);
  EXPECT_EQ(2u, saveAndCountBoxes(L"4"));
  ASSERT_TRUE(wxRmdir(blocked));
}
