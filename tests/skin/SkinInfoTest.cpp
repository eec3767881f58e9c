// Describing installed skins: packages are described once and then from the
// cache file for as long as they stay unchanged; other skins always load.
#include <sys/stat.h>
#include <utime.h>

#include <gtest/gtest.h>
#include <wx/fileconf.h>
#include <wx/wfstream.h>

#include "SkinFixture.h"
#include "TestSkin.h"
#include "skin/SkinInfo.h"
#include "windows/skinset/SkinManager.h"
#include "common/TestViews.h"

namespace
{
// Checks when GetSkinInfo loads a skin and when it answers from skincache.ini. The fixture writes
// one package, Blue, with a fixed size and modification time, and registers a test skin that
// describes itself. The factory's m_Created list then works as a load counter: a call that returns
// a description without adding a name to it was served from the cache. Skins must be written
// before RescanSkins, because GetSkinInfo finds them through the manager's list.
class SkinInfoCache : public CSkinFixture
{
 protected:
  // A package of the user's skin folder, a test skin that describes itself
  // with awkward texts and a skin-wide and a window variable.
  void SetUp() override
  {
    CSkinFixture::SetUp();
    MakeFolder(L"skins");
    // These 13 bytes are the size that the log lines quote. Together with the modification time
    // they decide whether a cached entry still fits.
    Write(L"skins/Blue.p2skin", L"package bytes");
    SetModified(L"skins/Blue.p2skin", 1700000000);
    TestSkinBehaviour& blue = m_Factory.Add(L"Blue");
    blue.windows = Names({L"Month", L"Tasks"});
    blue.defaultWindows = Names({L"Month"});
    blue.describe = [](SkinInfo& info) {
      info.version = L"1.2";
      // The cache is a wxFileConfig file. Line breaks, quotes and outer blanks need escaping
      // there, and wxConfig can expand a name such as $HOME on reading, so these texts show
      // whether a value comes back unchanged.
      info.comment = L"Two lines\nwith 100% of the \"days\" and $HOME\tas text";
      info.history = L"  leading and trailing blanks  ";
      info.trayIconElements = Names({L"tray.small", L"tray.large"});
      info.variables[wxString()][L"Accent"] = std::make_unique<Variable>(
          Variable{false, L"Blue", L"", L"Accent", L"0,0,255", L"255,0,0", L"", L"Accent colour", L""});
      info.variables[L"Month.2"][L"ShowWeeks"] = std::make_unique<Variable>(Variable{
          true, L"Blue", L"Month.2", L"ShowWeeks", L"true", L"false", L"true;false", L"", L"boolean"});
    };
    m_Manager.RescanSkins();
    ASSERT_EQ(Path(L"skins/Blue.p2skin"), m_Manager.GetSkinPath(L"Blue"));
  }

  void SetModified(const wxString& relative, time_t seconds) const
  {
    utimbuf times{seconds, seconds};
    ASSERT_EQ(0, utime(Path(relative).fn_str(), &times));
  }

  wxString CacheFile() const { return Path(L"skincache.ini"); }

  // Equal sizes together with a lookup of each expected name prove that both maps hold the same
  // keys. The ASSERTs come before at(), which throws for a missing key. Variables are held by
  // pointer, so their fields are compared one by one.
  static void ExpectSameDescription(const SkinInfo& expected, const SkinInfo& actual)
  {
    EXPECT_EQ(expected.version, actual.version);
    EXPECT_EQ(expected.comment, actual.comment);
    EXPECT_EQ(expected.history, actual.history);
    EXPECT_EQ(expected.windows, actual.windows);
    EXPECT_EQ(expected.defaultWindows, actual.defaultWindows);
    EXPECT_EQ(expected.trayIconElements, actual.trayIconElements);
    EXPECT_EQ(expected.support, actual.support);
    ASSERT_EQ(expected.variables.size(), actual.variables.size());
    for (const auto& window : expected.variables)
    {
      ASSERT_EQ(1u, actual.variables.count(window.first)) << window.first;
      const CVariableMap& variables = actual.variables.at(window.first);
      ASSERT_EQ(window.second.size(), variables.size());
      for (const auto& entry : window.second)
      {
        ASSERT_EQ(1u, variables.count(entry.first)) << entry.first;
        const Variable& want = *entry.second;
        const Variable& got = *variables.at(entry.first);
        EXPECT_EQ(want.hidden, got.hidden);
        for (auto field : {&Variable::skin, &Variable::window, &Variable::name, &Variable::defaultValue,
                           &Variable::value, &Variable::values, &Variable::description, &Variable::type})
          EXPECT_EQ(want.*field, got.*field) << entry.first;
      }
    }
  }

  CTestSkinFactory m_Factory;
  CSkinManager m_Manager{testing_seams::Views()};
};
}  // namespace

TEST_F(SkinInfoCache, APackageIsLoadedOnceAndThenDescribedFromTheCache)
{
  std::unique_ptr<SkinInfo> first = m_Manager.GetSkinInfo(L"Blue");
  ASSERT_TRUE(first);
  EXPECT_EQ(Names({L"Blue"}), m_Factory.m_Created);
  EXPECT_EQ(1, CountLog(L"Caching skin Blue to file: " + CacheFile()));
  // Skin-wide variables are kept under a name no window can have.
  wxFileConfig onDisk(wxEmptyString, wxEmptyString, CacheFile(), wxEmptyString, wxCONFIG_USE_LOCAL_FILE);
  EXPECT_TRUE(onDisk.HasGroup(L"/Blue/Variables/<GLOBAL>/Accent"));

  std::unique_ptr<SkinInfo> second = m_Manager.GetSkinInfo(L"Blue");
  ASSERT_TRUE(second);
  EXPECT_EQ(Names({L"Blue"}), m_Factory.m_Created) << "the package was not opened again";
  EXPECT_EQ(1, CountLog(L"Skin \"Blue\": The size (13) and modified (1700000000) match with the cached values."));
  ExpectSameDescription(*first, *second);
}

TEST_F(SkinInfoCache, AChangedPackageIsLoadedAgainAndItsEntryRewritten)
{
  // Each row changes one thing against the state before it: the first keeps the 13 bytes and moves
  // the time, the second keeps that new time and changes the size. Either difference alone has to
  // cause a load.
  const struct
  {
    const char* what;
    const wchar_t* content;
    time_t modified;
  } cases[] = {
      {"touched", L"package bytes", 1700000100},
      {"another size", L"longer package bytes", 1700000100},
  };
  ASSERT_TRUE(m_Manager.GetSkinInfo(L"Blue"));
  size_t loads = 1;
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.what);
    // Writing the file sets its time to now, so the fixed time has to be set afterwards.
    Write(L"skins/Blue.p2skin", c.content);
    SetModified(L"skins/Blue.p2skin", c.modified);

    ASSERT_TRUE(m_Manager.GetSkinInfo(L"Blue"));
    EXPECT_EQ(++loads, m_Factory.m_Created.size());
    ASSERT_TRUE(m_Manager.GetSkinInfo(L"Blue"));
    EXPECT_EQ(loads, m_Factory.m_Created.size()) << "the rewritten entry matches";
  }
}

TEST_F(SkinInfoCache, OnlyPackagesAreCached)
{
  MakeFolder(L"skins/Green");
  Write(L"skins/Green/skin.xml", L"<skin/>");
  MakeFolder(L"skins/Old");
  Write(L"skins/Old/old.ini", L"[Settings]");
  m_Factory.Add(L"Green");
  m_Factory.Add(L"Old:old.ini");
  m_Manager.RescanSkins();

  // Green is asked for twice and appears twice in m_Created, which shows that an XML skin in a
  // folder is loaded on each call.
  for (const wchar_t* name : {L"Green", L"Green", L"Old:old.ini"})
    EXPECT_TRUE(m_Manager.GetSkinInfo(name)) << name;
  EXPECT_EQ(Names({L"Green", L"Green", L"Old:old.ini"}), m_Factory.m_Created);
  EXPECT_FALSE(wxFileExists(CacheFile()));
}

TEST_F(SkinInfoCache, WhatCannotBeDescribedLeavesTheCacheAlone)
{
  EXPECT_FALSE(m_Manager.GetSkinInfo(L"Missing"));
  EXPECT_EQ(1, CountLog(L"Unable to find skin: Missing"));

  // The failing load has to be the first one for Blue. After a good load the cache would answer
  // and the skin would not be loaded at all.
  m_Factory.Add(L"Blue").loadFails = true;
  EXPECT_FALSE(m_Manager.GetSkinInfo(L"Blue"));
  EXPECT_EQ(1, CountLog(L"Loading the skin Blue failed."));
  EXPECT_FALSE(wxFileExists(CacheFile()));
}

TEST_F(SkinInfoCache, ANameHoldingPercentSignsIsLoggedAsItIs)
{
  Write(L"skins/100%s%i.p2skin", L"package bytes");
  SetModified(L"skins/100%s%i.p2skin", 1700000000);
  m_Factory.Add(L"100%s%i");
  m_Manager.RescanSkins();

  EXPECT_TRUE(m_Manager.GetSkinInfo(L"100%s%i"));
  // There is no entry yet, so the cached size and time read as 0 and 0. Used as a format itself,
  // the name would make %s and %i take arguments that were meant for the numbers.
  EXPECT_EQ(1, CountLog(L"Skin \"100%s%i\": The size (13) and modified (1700000000) don't match with the cached "
                        L"values (0 and 0)."));
  EXPECT_TRUE(m_Manager.GetSkinInfo(L"100%s%i"));
  EXPECT_EQ(1u, m_Factory.m_Created.size());
}
