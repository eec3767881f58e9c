// The description of an XML skin: the texts of its "info" node as written,
// the history list, the screenshot's location, the windows it offers and
// opens by default, the special windows it supports, and its variables,
// add-on packages and tray icons.
#include <gtest/gtest.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include "SkinXMLFolder.h"
#include "skin/SkinInfo.h"
#include "util/Util.h"

namespace
{
using SkinXMLInfo = CSkinXMLFolderFixture;

TEST_F(SkinXMLInfo, TheInfoTextsAreTakenAsWritten)
{
  // The variable "name" exists so that an expansion of %name% in the author would show. INFO and
  // Author are written in odd case to show that these names match regardless of case. In the C++
  // text "\\n" is a backslash and an n, not a line break.
  auto skin = LoadSections(
      L"<variables><variable name='name' default='Someone'/></variables>"
      L"<INFO><version>2.1</version><Author>%name%</Author><email>me@example.invalid</email>"
      L"<homepage>https://example.invalid/skin</homepage>"
      L"<comment>First line\\nSecond line, 100% our own</comment>"
      L"<history><version value='1.1'>Fixed the clock\\nand the date</version><Version value='1.05'>Left out</Version>"
      L"<version value='1.0'>First release</version><version value='0.9'/></history>"
      L"<screenshot>shots\\main.png</screenshot></INFO>");
  auto info = skin->GetSkinInfo();
  ASSERT_TRUE(info);
  EXPECT_EQ(L"2.1", info->version);
  EXPECT_EQ(L"%name%", info->author);
  EXPECT_EQ(L"me@example.invalid", info->email);
  EXPECT_EQ(L"https://example.invalid/skin", info->homepage);
  EXPECT_EQ(L"First line<br>Second line, 100% our own", info->comment);
  // Two of the four entries are missing: the one spelt "Version", because inside the history the
  // case does count, and 0.9, which has no text.
  EXPECT_EQ(L"<li><b>1.1</b> - Fixed the clock<br>and the date</li><li><b>1.0</b> - First release</li>", info->history);
  // The location is the skin's encoded folder plus the relative path, with the backslash turned
  // into a slash.
  EXPECT_EQ(CUtil::EncodePath(Path(L"Folder")) + L"/shots/main.png", info->screenshot);
}

TEST_F(SkinXMLInfo, APackagesScreenshotLiesInsideIt)
{
  const wxString path = Path(L"Packed.p2skin");
  {
    // The inner block ends the streams before the skin is opened; until then the zip lacks its
    // central directory and can't be read.
    wxFFileOutputStream out(path);
    wxZipOutputStream zip(out);
    zip.PutNextDirEntry(L"Packed/");
    zip.PutNextEntry(L"Packed/skin.xml");
    const char text[] = "<skin version='1.0'><info><screenshot>shots\\main.png</screenshot></info></skin>";
    // One less than the array's size, to leave out the terminating zero.
    zip.Write(text, sizeof(text) - 1);
    // A single byte is no valid package, yet the add-on is listed: the description goes by the
    // entry's name, which keeps its top folder.
    zip.PutNextEntry(L"Packed/blue.p2skin-addon");
    zip.Write("x", 1);
  }
  COpenSkinXML skin(path, L"Packed", true);
  ASSERT_TRUE(skin.LoadSkin(false));
  auto info = skin.GetSkinInfo();
  ASSERT_TRUE(info);
  // "#zip:" is the notation by which wxFileSystem reaches an entry inside an archive.
  EXPECT_EQ(L"file:" + CUtil::EncodePath(path) + L"#zip:/Packed/shots/main.png", info->screenshot);
  EXPECT_EQ(Names({L"Packed/blue.p2skin-addon"}), info->installedAddons);
}

TEST_F(SkinXMLInfo, WindowsAreSortedAndDefaultsReadOne)
{
  // The default is evaluated: '2-1' gives 1 and '%on%' gives the variable's 1, so A and c open.
  // 'true' doesn't count as 1, and d has no default. Window B comes from the add-on file and is
  // merged in.
  auto skin = Load({
      {L"skin.xml",
       L"<skin version='1.0'><variables><variable name='on' default='1'/></variables>"
       L"<window id='b' default='1'/><window id='A' default='2-1'/><window id='a' default='true'/>"
       L"<window id='c' default='%on%'/><window id='d'/></skin>"},
      {L"extra-addon.xml", L"<skin version='1.0'><window id='B' default='1'/></skin>"},
      {L"one.p2skin-addon", L"x"},
  });
  auto info = skin->GetSkinInfo();
  ASSERT_TRUE(info);
  // Sorted by character code, capitals first; "A" and "a" are two different windows.
  EXPECT_EQ(Names({L"A", L"B", L"a", L"b", L"c", L"d"}), info->windows);
  wxArrayString defaults = info->defaultWindows;
  defaults.Sort();  // the window map keeps no order
  EXPECT_EQ(Names({L"A", L"B", L"b", L"c"}), defaults);
  EXPECT_EQ(Names({L"one.p2skin-addon"}), info->installedAddons);
}

TEST_F(SkinXMLInfo, SupportFlagsFollowTheSpecialWindows)
{
  // The flags add up: 9 is there without any special window, the tooltip adds 4 (13), the alarm 16
  // (29), the today window 32 (61). Nodes inside a group count too, and "todaywindow" does the
  // same as "today": 9 + 32 = 41.
  const struct
  {
    const wchar_t* sections;
    int support;
  } cases[] = {
      {L"", 9},
      {L"<tooltip/>", 13},
      {L"<tooltip/><alarm/>", 29},
      {L"<group><tooltip/><alarm/></group><today/>", 61},
      {L"<todaywindow/>", 41},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.sections);
    auto skin = LoadSections(c.sections);
    auto info = skin->GetSkinInfo();
    ASSERT_TRUE(info);
    EXPECT_EQ(c.support, info->support);
  }
}

TEST_F(SkinXMLInfo, WithoutInfoTheTextsStayEmptyAndTheRestIsFilled)
{
  auto skin = LoadSections(
      L"<variables><variable name='tone' window='Main' default='red' type='color'/></variables>"
      L"<window id='Main' default='1'/><trayicon element='tray.small'/><trayicon/><trayicon element='tray.big'/>");
  auto info = skin->GetSkinInfo();
  ASSERT_TRUE(info);
  for (const wxString* text : {&info->version, &info->author, &info->email, &info->homepage, &info->comment,
                               &info->history, &info->screenshot})
    EXPECT_TRUE(text->empty()) << *text;
  EXPECT_EQ(Names({L"Main"}), info->windows);
  EXPECT_EQ(Names({L"Main"}), info->defaultWindows);
  // The node without an element keeps its place as an empty text.
  EXPECT_EQ(Names({L"tray.small", L"", L"tray.big"}), info->trayIconElements);
  ASSERT_TRUE(info->variables.count(L"Main"));
  ASSERT_TRUE(info->variables.at(L"Main").count(L"tone"));
  // The reference leads into the description, not into the skin, so it has to stay valid when the
  // skin is deleted below.
  const Variable& copy = *info->variables.at(L"Main").at(L"tone");
  EXPECT_EQ(L"red", copy.value);
  EXPECT_EQ(L"color", copy.type);
  // A copy: the description lives on after the skin.
  skin.reset();
  EXPECT_EQ(L"red", copy.defaultValue);
}

// Pairs are replaced from a backslash directly before an n. Of two backslashes and an n, the first
// stays and the second goes into the tag; there is no escape for a literal backslash-n. Other
// sequences such as \t pass unchanged.
TEST(SkinXMLFixString, BackslashNBecomesALineBreakTag)
{
  const struct
  {
    const wchar_t* text;
    const wchar_t* expected;
  } cases[] = {
      {L"", L""},
      {L"a\\nb", L"a<br>b"},
      {L"a\nb", L"a\nb"},  // a real line break stays
      {L"\\n\\n", L"<br><br>"},
      {L"\\\\n", L"\\<br>"},
      {L"\\t", L"\\t"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.expected, CSkinXML::FixString(c.text)) << c.text;
}
}  // namespace
