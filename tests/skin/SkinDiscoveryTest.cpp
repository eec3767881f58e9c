// Finding installed skins in the program's and the user's skin folders,
// choosing a reader for a skin, and deleting a skin's file.
#include <map>

#include <gtest/gtest.h>
#include <unistd.h>
#include <wx/dir.h>
#include <wx/filename.h>

#include "SkinFixture.h"
#include "TestSkin.h"
#include "windows/skinset/SkinIni.h"
#include "windows/skinset/SkinManager.h"
#include "windows/skinset/SkinXML.h"
#include "common/TestViews.h"

namespace
{
using SkinList = std::map<wxString, wxString>;  // name -> path

// Runs the skin manager's search over small folder trees and compares what it recorded with what
// was written to disk. The fixture's scratch folder holds the user's skins in skins/, and
// ProgramSkinFolder supplies the program's folder where a test needs both. Results come back
// through the parallel arrays m_SkinNames and m_SkinPaths and through captured log lines, which
// also show links not followed and entries rejected. The reader tests call CreateSkin directly
// with made-up paths, and the deletion test goes on from a finished scan.
SkinList Listed(const CSkinManager& manager)
{
  // The map sorts by name, so a comparison does not depend on the order in which folders were
  // read. It also folds equal names into one entry, which is why a test for duplicates has to look
  // at the size of m_SkinNames as well.
  SkinList list;
  for (size_t i = 0; i < manager.m_SkinNames.size(); ++i)
    list[manager.m_SkinNames[i]] = manager.m_SkinPaths[i];
  return list;
}

// Builds the whole log line for a rejected path. The closing quote matters: without it the text
// for skins/Empty would also be found in the line for skins/Empty/Deeper.
wxString NotASkin(const wxString& path)
{
  return wxString::Format(L"File/folder \"%s\" is not a Plumetra skin.", path);
}

void SetModified(const wxString& path, time_t seconds)
{
  wxDateTime time(seconds);
  ASSERT_TRUE(wxFileName(path).SetTimes(nullptr, &time, nullptr)) << path;
}

// The program's skin folder lies beside the test binary; it exists only
// while a test needs it.
class ProgramSkinFolder
{
 public:
  ProgramSkinFolder() : m_Path(wxGetApp().GetPath(PATH_SKINS_PROGRAM))
  {
    // A run stopped half-way may have left it behind.
    if (wxDirExists(m_Path))
      wxFileName::Rmdir(m_Path, wxPATH_RMDIR_RECURSIVE);
    wxFileName::Mkdir(m_Path, 0700, wxPATH_MKDIR_FULL);
  }
  // Also runs when an ASSERT leaves the test early. The folder is shared by all tests of the
  // binary, so skins left in it would turn up in the next scan of both folders.
  ~ProgramSkinFolder() { wxFileName::Rmdir(m_Path, wxPATH_RMDIR_RECURSIVE); }

  wxString Path(const wxString& relative) const { return m_Path + relative; }
  void Write(const wxString& relative) const { WriteTextFile(Path(relative), L"x"); }

 private:
  wxString m_Path;
};

using SkinDiscovery = CSkinFixture;
}  // namespace

// The name depends on the kind of entry: a package gives its file name without the extension, a
// folder with skin.xml its own name less a trailing .skin, and an INI file the folder, a colon and
// the file name, so skins/Old/two.ini becomes Old:two.ini.
TEST_F(SkinDiscovery, EachKindOfSkinIsFoundUnderItsName)
{
  Write(L"skins/A.p2skin");
  Write(L"skins/Lower.P2SKIN");
  Write(L"skins/Blue.skin/skin.xml");
  Write(L"skins/Blue.skin/readme.txt");
  Write(L"skins/Both/skin.xml");  // one XML skin; its INI file is not a skin of its own
  Write(L"skins/Both/old.ini");
  Write(L"skins/Old/one.ini");
  Write(L"skins/Old/two.ini");
  // Group holds no skin file itself. The search goes on into it, and the name comes from the
  // innermost folder alone.
  Write(L"skins/Group/Inner/skin.xml");
  CSkinManager manager{testing_seams::Views()};

  EXPECT_TRUE(manager.RescanSkins(Path(L"skins/")));

  const SkinList expected = {
      {L"A", Path(L"skins/A.p2skin")},
      {L"Lower", Path(L"skins/Lower.P2SKIN")},
      {L"Blue", Path(L"skins/Blue.skin/skin.xml")},
      {L"Both", Path(L"skins/Both/skin.xml")},
      {L"Old:one.ini", Path(L"skins/Old/one.ini")},
      {L"Old:two.ini", Path(L"skins/Old/two.ini")},
      {L"Inner", Path(L"skins/Group/Inner/skin.xml")},
  };
  EXPECT_EQ(expected, Listed(manager));
  EXPECT_EQ(manager.m_SkinNames.size(), expected.size()) << "every name once";
  EXPECT_EQ(0, CountLog(L"is not a Plumetra skin")) << "files inside a skin are not looked at";
  EXPECT_EQ(1, CountLog(L"Found legacy skin: " + Path(L"skins/Old/one.ini")));
  EXPECT_EQ(1, CountLog(L"Found uncompressed skin: Blue.skin"));
  EXPECT_EQ(1, CountLog(L"Found skin: Lower.P2SKIN"));
}

TEST_F(SkinDiscovery, WhatIsNoSkinIsReportedAsTheSearchComesBack)
{
  Write(L"skins/readme.txt");
  MakeFolder(L"skins/Empty/Deeper");
  Write(L"skins/Good.p2skin");
  CSkinManager manager{testing_seams::Views()};

  EXPECT_TRUE(manager.RescanSkins(Path(L"skins/")));

  EXPECT_EQ((SkinList{{L"Good", Path(L"skins/Good.p2skin")}}), Listed(manager));
  const wxArrayString& lines = testing_seams::LogLines();
  auto lineOf = [&](const wxString& fragment) {
    for (size_t i = 0; i < lines.size(); ++i)
      if (lines[i].Contains(fragment))
        return static_cast<int>(i);
    return -1;
  };
  EXPECT_NE(-1, lineOf(NotASkin(Path(L"skins/readme.txt"))));
  const int deeper = lineOf(NotASkin(Path(L"skins/Empty/Deeper")));
  const int empty = lineOf(NotASkin(Path(L"skins/Empty")));
  // A missing line gives -1, which is less than any index, so the comparison below would pass
  // without this check.
  ASSERT_NE(-1, deeper);
  EXPECT_LT(deeper, empty) << "the inner folder is reported first";
  EXPECT_EQ(3, CountLog(L"is not a Plumetra skin"));
}

TEST_F(SkinDiscovery, AFolderWithoutSkinsFindsNothing)
{
  const struct
  {
    const char* what;
    bool make;  // the folder is made empty
    wxString folder;
    int errors;
  } cases[] = {
      {"missing", false, L"skins/", 0},
      {"empty", true, L"skins/", 0},
      {"only a read-me", false, L"notes/", 1},
  };
  Write(L"notes/readme.txt");
  // The order of the rows matters: the first needs skins/ to be absent and the second creates it.
  // The read-me lies in notes/ so that it disturbs neither.
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.what);
    testing_seams::Reset();
    CLog::c_Mask |= CLog::LOG_DEBUG;
    if (c.make)
      MakeFolder(c.folder);
    CSkinManager manager{testing_seams::Views()};

    EXPECT_FALSE(manager.RescanSkins(Path(c.folder)));

    EXPECT_TRUE(manager.m_SkinNames.empty());
    EXPECT_EQ(c.errors, CountLog(L"is not a Plumetra skin"));
  }
}

// Links back up the tree: without a guard two of them per folder double the
// search at every level and it never ends.
TEST_F(SkinDiscovery, LinksLeadingBackUpTheTreeEndTheSearch)
{
  Write(L"skins/Loop/Deep/skin.xml");
  // The first link names Loop by its full path. The other two are resolved from the folder that
  // holds them, so ".." leads to skins/ and "." to Loop again.
  ASSERT_EQ(0, symlink(Path(L"skins/Loop").fn_str(), Path(L"skins/Loop/again").fn_str()));
  ASSERT_EQ(0, symlink("..", Path(L"skins/Loop/up").fn_str()));
  ASSERT_EQ(0, symlink(".", Path(L"skins/Loop/Deep2").fn_str()));
  CSkinManager manager{testing_seams::Views()};

  EXPECT_TRUE(manager.RescanSkins(Path(L"skins/")));

  EXPECT_EQ((SkinList{{L"Deep", Path(L"skins/Loop/Deep/skin.xml")}}), Listed(manager));
  // One line for each link, since Loop and skins/ were both entered before the links were met.
  EXPECT_EQ(3, CountLog(L"The folder was searched already"));
}

TEST_F(SkinDiscovery, AFolderReachedTwiceCountsAsItDidTheFirstTime)
{
  Write(L"skins/Shared/Inner/skin.xml");
  MakeFolder(L"skins/Group");
  ASSERT_EQ(0, symlink("../Shared", Path(L"skins/Group/Road").fn_str()));
  CSkinManager manager{testing_seams::Views()};

  EXPECT_TRUE(manager.RescanSkins(Path(L"skins/")));

  EXPECT_EQ(Names({L"Inner"}), manager.m_SkinNames);
  EXPECT_EQ(1, CountLog(L"The folder was searched already"));
  // Group holds nothing but the link. If a folder searched already counted as empty, Group would
  // be reported whenever Shared happened to be read first.
  EXPECT_EQ(0, CountLog(L"is not a Plumetra skin")) << "both roads lead to a skin";
}

// Folder and INI skins of the user win even when they are older, 1000 against 2000. A user's
// package has to be strictly newer: at equal times the program's package stays.
TEST_F(SkinDiscovery, TheUsersFolderTakesOverANameUnlessItsPackageIsOlder)
{
  const struct
  {
    const char* what;
    wxString entry;    // written in both folders
    wxString path;     // below the folder, as recorded
    time_t program;    // modification times of the two entries
    time_t user;
    bool userWins;
  } cases[] = {
      {"skin folders", L"S/skin.xml", L"S/skin.xml", 2000, 1000, true},
      {"old skins", L"Old/a.ini", L"Old/a.ini", 2000, 1000, true},
      {"user package newer", L"S.p2skin", L"S.p2skin", 1000, 2000, true},
      {"packages of one time", L"S.p2skin", L"S.p2skin", 1000, 1000, false},
      {"program package newer", L"S.p2skin", L"S.p2skin", 2000, 1000, false},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.what);
    ProgramSkinFolder program;
    program.Write(c.entry);
    Write(L"skins/" + c.entry);
    // The times are set after both files are written, because writing gives a file the current
    // time.
    SetModified(program.Path(c.entry), c.program);
    SetModified(Path(L"skins/" + c.entry), c.user);
    CSkinManager manager{testing_seams::Views()};
    // Stands for the result of an earlier scan. Both arrays get an entry, as they are read with
    // one index.
    manager.m_SkinNames.Add(L"Stale");
    manager.m_SkinPaths.Add(L"/gone/skin.xml");

    EXPECT_TRUE(manager.RescanSkins());

    ASSERT_EQ(1u, manager.m_SkinNames.size()) << "the earlier list is dropped";
    EXPECT_EQ(c.userWins ? Path(L"skins/" + c.path) : program.Path(c.path), manager.m_SkinPaths[0]);
    EXPECT_EQ(1, CountLog(L"The skin is already in the list: "));
    // The scratch folder lasts for the whole test, so this row's entry would be found again by the
    // next one. The program's folder goes away with its object at the end of each turn.
    wxFileName::Rmdir(Path(L"skins"), wxPATH_RMDIR_RECURSIVE);
    testing_seams::Reset();
    CLog::c_Mask |= CLog::LOG_DEBUG;
  }
}

TEST_F(SkinDiscovery, NoSkinInEitherFolderIsReported)
{
  ProgramSkinFolder program;
  CSkinManager manager{testing_seams::Views()};
  EXPECT_FALSE(manager.RescanSkins());
  EXPECT_TRUE(testing_seams::LogContains(L"Scanning folder for skins: " + program.Path(L"")));
  EXPECT_TRUE(testing_seams::LogContains(L"Scanning folder for skins: " + Path(L"skins/")));
}

TEST(SkinReader, ChosenByTheEndOfThePath)
{
  enum Kind
  {
    NONE,
    XML,
    INI
  };
  // The endings are compared without regard to case and without the dot, so "/s/p2skin" still gets
  // the XML reader. The last two rows are shorter than any ending and must give no skin.
  const struct
  {
    wxString path;
    Kind kind;
  } cases[] = {
      {L"/s/Blue.p2skin", XML}, {L"/s/Blue.P2Skin", XML}, {L"/s/Blue/skin.xml", XML}, {L"/s/Blue/SKIN.XML", XML},
      {L"/s/Old/a.ini", INI},   {L"/s/Old/a.INI", INI},   {L"/s/readme.txt", NONE},  {L"/s/p2skin", XML},
      {L"", NONE},              {L"ml", NONE},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.path.utf8_string());
    std::unique_ptr<CSkin> skin = CSkinManager::CreateSkin(c.path, L"Name", testing_seams::Views());
    const Kind made = dynamic_cast<CSkinXML*>(skin.get())   ? XML
                      : dynamic_cast<CSkinIni*>(skin.get()) ? INI
                      : skin                                ? Kind(-1)
                                                            : NONE;
    EXPECT_EQ(c.kind, made);
    if (skin)
    {
      EXPECT_EQ(L"Name", skin->GetSkinName());
    }
  }
}

TEST(SkinReader, AnInstalledFactoryIsAskedFirst)
{
  {
    // The factory is in force for as long as this object lives. The check after the block relies
    // on its destructor having run.
    CTestSkinFactory factory;
    factory.Add(L"Test");
    EXPECT_TRUE(dynamic_cast<CTestSkin*>(CSkinManager::CreateSkin(L"/s/a.ini", L"Test", testing_seams::Views()).get()));
    EXPECT_TRUE(dynamic_cast<CSkinIni*>(CSkinManager::CreateSkin(L"/s/a.ini", L"Other", testing_seams::Views()).get()))
        << "the factory's null leaves the choice to the path";
  }
  EXPECT_TRUE(dynamic_cast<CSkinIni*>(CSkinManager::CreateSkin(L"/s/a.ini", L"Test", testing_seams::Views()).get())) << "removed";
}

TEST_F(SkinDiscovery, DeletingASkinRemovesOnlyItsRecordedFile)
{
  Write(L"skins/P.p2skin");
  Write(L"skins/F/skin.xml");
  Write(L"skins/F/background.png");
  Write(L"skins/Old/a.ini");
  Write(L"skins/Old/b.ini");
  CSkinManager manager{testing_seams::Views()};
  ASSERT_TRUE(manager.RescanSkins(Path(L"skins/")));
  const wxArrayString names = manager.m_SkinNames;

  const struct
  {
    wxString name;
    bool result;
    wxString removed;  // "" for nothing
  } cases[] = {
      {L"Missing", false, L""},
      {L"f", false, L""},  // names compare with case
      {L"P", true, L"skins/P.p2skin"},
      {L"F", true, L"skins/F/skin.xml"},
      {L"Old:a.ini", true, L"skins/Old/a.ini"},
      {L"P", false, L""},  // still listed, but the file is gone
  };
  // The rows share one manager and one folder, so their order counts: P can be deleted in the
  // third row and no longer in the last.
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name.utf8_string());
    EXPECT_EQ(c.result, manager.DeleteSkin(c.name));
    if (!c.removed.empty())
    {
      EXPECT_FALSE(wxFileExists(Path(c.removed)));
    }
  }
  // What goes is the file recorded in m_SkinPaths, not the folder around it: F keeps its picture
  // and Old keeps its second skin.
  EXPECT_TRUE(wxFileExists(Path(L"skins/F/background.png")));
  EXPECT_TRUE(wxFileExists(Path(L"skins/Old/b.ini")));
  EXPECT_EQ(names, manager.m_SkinNames) << "the next rescan drops deleted skins";
  EXPECT_EQ(Path(L"skins/F/skin.xml"), manager.GetSkinPath(L"F"));
  EXPECT_EQ(L"", manager.GetSkinPath(L"Missing"));
}
