/*
 * Checks the pieces of the about page and the HTML put together from them: the version line, the
 * list of kinds and the translator's credit. The translator tests follow the path from the
 * candidate file names, through reading one file, to choosing the first file that yields a name,
 * with real files in a temporary folder. Names and addresses from those files end up in HTML, so
 * the expected texts cover escaping too.
 */
#include <stdlib.h>

#include <gtest/gtest.h>
#include <wx/filename.h>

#include "common/LoopbackServer.h"
#include "manager/AboutPage.h"

namespace
{
// A folder of its own, removed with the fixture.
struct TempFolder
{
  TempFolder()
  {
    // mkdtemp replaces the six X in place, so the pattern has to be a writable array. The path
    // stays empty when no folder could be made.
    char pattern[] = "/tmp/plumetra-about-XXXXXX";
    if (mkdtemp(pattern))
      path = wxString(pattern) + "/";
  }
  ~TempFolder() { wxFileName::Rmdir(path, wxPATH_RMDIR_RECURSIVE); }
  wxString Write(const wxString& relative, const std::string& text) const
  {
    // The parent folders are made first, as nested ones such as "user/de_DE" do not exist yet when
    // a file is first written there.
    wxFileName::Mkdir(wxFileName(path + relative).GetPath(), 0700, wxPATH_MKDIR_FULL);
    WriteFile((path + relative).ToStdString(), text);
    return path + relative;
  }
  wxString path;
};
}  // namespace

TEST(AboutPage, VersionLineNamesReleaseBuildAndWidth)
{
  EXPECT_EQ("Version 2.13.1 <font size=-1>(b147)</font> 64 bit", about_page::VersionLine(true));
  EXPECT_EQ("Version 2.13.1 <font size=-1>(b147)</font> 32 bit", about_page::VersionLine(false));
}

TEST(AboutPage, KindListJoinsKindsWithBreaks)
{
  struct Row
  {
    const char* name;
    std::vector<AboutKind> kinds;
    const char* expected;
  };
  // A version is packed into one number: the top four bits are the major part and the low 16 bits
  // the build. 0x100D0093 holds 1, 0x0D = 13 and 0x0093 = 147, shown as v1.13 with b147.
  const Row rows[] = {
      {"none", {}, ""},
      {"one", {{"Local", 0x100D0093u}}, "Local v1.13 <font size=-1>(b147)</font>"},
      {"three",
       {{"A", 0x10000001u}, {"B", 0x20050000u}, {"C", 0xF0FF0000u}},
       "A v1.0 <font size=-1>(b1)</font><br>B v2.5 <font size=-1>(b0)</font><br>C v15.255 <font size=-1>(b0)</font>"},
      {"markup in a name stays text", {{"<b>x</b>", 0x10000000u}}, "&lt;b&gt;x&lt;/b&gt; v1.0 <font size=-1>(b0)</font>"},
  };
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(row.expected, about_page::KindList(row.kinds));
  }
}

TEST(AboutPage, TranslatorFilesTryTheCanonicalFolderFirst)
{
  // The paths are only put together; none of these files exists. For each folder name the user's
  // copy comes before the program's.
  const wxArrayString files = about_page::TranslatorFiles("/user/locale/", "/program/locale/", "de_DE");
  const std::vector<wxString> expected{"/user/locale/de_DE/plumetra2.po", "/program/locale/de_DE/plumetra2.po",
                                       "/user/locale/de/plumetra2.po", "/program/locale/de/plumetra2.po"};
  EXPECT_EQ(expected, std::vector<wxString>(files.begin(), files.end()));
  // "fil" has no country part to cut off, so there is one folder name and 2 paths instead of 4. An
  // empty language gives none.
  EXPECT_EQ(2u, about_page::TranslatorFiles("/u/", "/p/", "fil").size());
  EXPECT_TRUE(about_page::TranslatorFiles("/u/", "/p/", "").empty());
}

TEST(AboutPage, TranslatorIsReadFromTheHeaderLine)
{
  struct Row
  {
    const char* name;
    std::string po;
    const char* expected;
  };
  // In the last row the address ends at its closing bracket, so the script tag after it is
  // dropped, while the quote inside the address is escaped to keep it from ending the link's
  // attribute.
  const Row rows[] = {
      {"header line", "\"Last-Translator: Greta Beispiel <greta@example.org>\\n\"\n",
       "<a href=\"mailto:greta@example.org\">Greta Beispiel</a>"},
      {"key in any case", "\"last-TRANSLATOR: Jo <jo@example.org>\\n\"\n", "<a href=\"mailto:jo@example.org\">Jo</a>"},
      // The address may not come from a later line.
      {"no address on the line", "\"Last-Translator: Jo\\n\"\n\"Language-Team: X <team@example.org>\\n\"\n", ""},
      {"no such line", "msgid \"\"\nmsgstr \"\"\n", ""},
      {"markup is escaped", "\"Last-Translator: <b>Jo</b> <jo@x.org\\\"><script>\\n\"\n",
       "<a href=\"mailto:jo@x.org\\&quot;\">&lt;b&gt;Jo&lt;/b&gt;</a>"},
  };
  TempFolder folder;
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.name);
    // Each row overwrites the same file, so just its own text is read.
    EXPECT_EQ(row.expected, about_page::ExtractTranslator(folder.Write("plumetra2.po", row.po)));
  }
  // A missing file gives the same empty result as one without a translator.
  EXPECT_EQ("", about_page::ExtractTranslator(folder.path + "missing.po"));
}

TEST(AboutPage, TheFirstFileNamingATranslatorWins)
{
  TempFolder folder;
  const std::string line = "\"Last-Translator: %s <%s@example.org>\\n\"\n";
  // The list is worked out once, before any file exists, and the files are read at each call. They
  // are then added from the last place in the list to the first, so each one that names a
  // translator must take over from the one before.
  const wxArrayString files = about_page::TranslatorFiles(folder.path + "user/", folder.path + "program/", "de_DE");
  // Only the program's short folder: the last try finds it.
  folder.Write("program/de/plumetra2.po", "\"Last-Translator: Short <short@example.org>\\n\"\n");
  EXPECT_EQ("<a href=\"mailto:short@example.org\">Short</a>", about_page::FindTranslator(files));
  // A user's file without the line is passed over.
  folder.Write("user/de_DE/plumetra2.po", "msgid \"\"\n");
  EXPECT_EQ("<a href=\"mailto:short@example.org\">Short</a>", about_page::FindTranslator(files));
  folder.Write("program/de_DE/plumetra2.po", "\"Last-Translator: Program <program@example.org>\\n\"\n");
  EXPECT_EQ("<a href=\"mailto:program@example.org\">Program</a>", about_page::FindTranslator(files));
  folder.Write("user/de_DE/plumetra2.po", "\"Last-Translator: User <user@example.org>\\n\"\n");
  EXPECT_EQ("<a href=\"mailto:user@example.org\">User</a>", about_page::FindTranslator(files));
}

TEST(AboutPage, PageShowsWhatItIsGiven)
{
  AboutFacts facts;
  facts.resourcesFolder = "/opt/plumetra app/resources/";
  facts.kinds = {{"Local", 0x100D0093u}};
  EXPECT_TRUE(about_page::Build(facts).Contains(
      "<img src=\"file:/opt/plumetra%20app/resources/resources.zrc#zip:/res/logo-large.png\">"));
  EXPECT_TRUE(about_page::Build(facts).Contains("<b>Plugins</b><br>Local v1.13 <font size=-1>(b147)</font><p>"));
  EXPECT_FALSE(about_page::Build(facts).Contains("Translated"));
  EXPECT_TRUE(about_page::CreditLines().EndsWith("<p>"));

  // Without kinds the heading stays and its list is empty, whereas the translator's block was
  // absent above until a translator was given.
  facts.kinds.clear();
  facts.translator = "<a href=\"mailto:t@example.org\">T</a>";
  facts.languageName = "German";
  const wxString page = about_page::Build(facts);
  EXPECT_TRUE(page.Contains("<b>Plugins</b><br><p>"));
  EXPECT_TRUE(page.Contains("<b>Translated (German) by</b><br><a href=\"mailto:t@example.org\">T</a><p>"));
}
