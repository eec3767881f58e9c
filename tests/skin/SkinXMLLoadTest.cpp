// Loading XML skins from folders and packages: the joined document, where
// sections end up, includes, add-ons, scripts, and every way a skin could
// name a file outside itself.
#include <unistd.h>

#include <memory>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <lua5.2/lua.hpp>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include "SkinFixture.h"
#include "common/TestSeams.h"
#include "windows/skinset/SkinXML.h"
#include "util/XmlLoad.h"
#include "common/TestViews.h"

using testing_seams::LogContains;

namespace
{
// Shows what the loading walk gathered.
class CLoadedSkin : public CSkinXML
{
 public:
  CLoadedSkin(const wxString& path, const wxString& name, bool zipped)
      : CSkinXML(path, name, zipped, testing_seams::Views())
  {
  }
  // Ids are looked up exactly as written, so "Main" and "main" are two different windows here.
  bool HasWindow(const wxString& id) const { return m_Windows.count(id) != 0; }
  size_t Elements() const { return m_ElementNodes.size(); }
  // The index is not checked, so a test must assert Elements() before it reads ids by position.
  wxString ElementId(size_t index) const { return m_ElementNodes[index]->GetAttribute(L"id"); }
  // Counts the children of the joined document's root. The skin file and each add-on that was read
  // give one child, while an included file takes the place of its include node and adds nothing. A
  // document without a root counts as 0.
  size_t Files() const
  {
    size_t count = 0;
    for (wxXmlNode* child = m_Document.GetRoot() ? m_Document.GetRoot()->GetChildren() : nullptr; child;
         child = child->GetNext())
      ++count;
    return count;
  }
  // The folder inside the package that holds the skin, with its trailing slash, as in "My Skin/".
  // It is empty when the skin lies at the root of the package.
  const wxString& PackageFolder() const { return m_PackageFolder; }
};

const char* const c_Plain = "<skin version='1.0'><window id='Main'/></skin>";

// Builds skins on disk for the tests. Both helpers only write the files and construct the reader;
// nothing is read until the test calls LoadSkin, so a test can check the result and the log of
// that one call.
class SkinXMLLoad : public CSkinFixture
{
 protected:
  // A folder skin "Folder" with the given files (name, content).
  std::unique_ptr<CLoadedSkin> FolderSkin(const std::vector<std::pair<wxString, wxString>>& files)
  {
    // The folder may exist already: tests that loop over rows call this once per row with the same
    // folder name, and the symlink test puts its links there beforehand.
    MakeFolder(L"Folder");
    for (const auto& file : files)
      Write(L"Folder/" + file.first, file.second);
    return std::make_unique<CLoadedSkin>(Path(L"Folder/skin.xml"), L"Folder", false);
  }

  // A package with the entries in the given order; a name ending in "/" is a
  // folder entry.
  std::unique_ptr<CLoadedSkin> Package(const std::vector<std::pair<wxString, wxString>>& entries)
  {
    // Each call writes to the same path, so a second package in one test replaces the first.
    wxString path = Path(L"Packed.p2skin");
    {
      // The inner block matters. The zip stream is destroyed first and writes the package's
      // central directory, then the file stream closes. Without the block the skin would be
      // constructed while the package is still incomplete on disk.
      wxFFileOutputStream out(path);
      wxZipOutputStream zip(out);
      for (const auto& entry : entries)
      {
        // Folder entries carry no data, so their content in the list is ignored and tests pass an
        // empty string.
        if (entry.first.EndsWith(L"/"))
        {
          zip.PutNextDirEntry(entry.first);
          continue;
        }
        zip.PutNextEntry(entry.first);
        // The text is stored as UTF-8, and the length written is that of the converted bytes,
        // which is larger than the number of characters as soon as the text holds a non-ASCII one.
        wxScopedCharBuffer bytes = entry.second.utf8_str();
        zip.Write(bytes.data(), bytes.length());
      }
    }
    return std::make_unique<CLoadedSkin>(path, L"Packed", true);
  }
};

// Covers the whole joining walk at once: a nested window, two ids that differ only in case, an
// include between two element sections, and two add-ons beside two files whose names merely
// resemble one.
TEST_F(SkinXMLLoad, FolderSkinJoinsSkinFileIncludesAndAddonsInOrder)
{
  auto skin = FolderSkin({
      {L"skin.xml",
       L"<skin version='1.0'><group><window id='Main'/><window id='main'/></group>"
       L"<elements><solid id='a'/><window id='Hidden'/></elements>"
       L"<include file='parts/more.xml'/><elements><solid id='c'/></elements></skin>"},
      {L"parts/more.xml", L"<elements><solid id='b'/></elements>"},
      {L"blue-addon.xml", L"<skin version='1.0'><window id='Blue'/></skin>"},
      {L"red-addon.xml", L"<skin version='1.0'><window id='Red'/></skin>"},
      {L"addon.txt", L"<skin version='1.0'><window id='Txt'/></skin>"},
      {L"ADDON.XML", L"<skin version='1.0'><window id='Upper'/></skin>"},
  });
  // An assert rather than an expect, because the checks below describe a skin that was loaded
  // completely.
  ASSERT_TRUE(skin->LoadSkin(false));
  for (const wchar_t* id : {L"Main", L"main", L"Blue", L"Red"})
    EXPECT_TRUE(skin->HasWindow(id)) << id;
  // "Hidden" stands inside an elements section and so counts as an element, not a window. The
  // other two come from addon.txt and ADDON.XML, which are not taken as add-ons.
  for (const wchar_t* id : {L"Hidden", L"Txt", L"Upper"})
    EXPECT_FALSE(skin->HasWindow(id)) << id;
  // A section's children are taken whatever they are; the include's
  // sections stand where the include stood.
  ASSERT_EQ(4u, skin->Elements());
  // The order is that of the document: "a" and "Hidden" from the first section, "b" from the
  // included file, "c" from the section after the include.
  EXPECT_EQ(L"a", skin->ElementId(0));
  EXPECT_EQ(L"Hidden", skin->ElementId(1));
  EXPECT_EQ(L"b", skin->ElementId(2));
  EXPECT_EQ(L"c", skin->ElementId(3));
  // The three are skin.xml, blue-addon.xml and red-addon.xml; parts/more.xml does not count.
  EXPECT_EQ(3u, skin->Files());
  EXPECT_TRUE(LogContains(L"Reading skin "));
}

// Each skin.xml text loads (or fails) on its own, with the message shown.
TEST_F(SkinXMLLoad, BrokenDocumentsFailWithTheirMessage)
{
  // The result and the message are separate columns because a message does not imply failure: a
  // missing, unreadable or too low version is logged, yet the skin still loads.
  const struct
  {
    const wchar_t* text;
    bool loads;
    const wchar_t* logged;
  } cases[] = {
      {L"<skin version='1.0'><window id='Main'>", false, L"Unable to read the file: skin.xml"},
      {L"<skin version='1.0'><window id='a/b'/></skin>", false, L"Window \"a/b\" contains an illegal character."},
      {L"<skin version='1.0'><window/></skin>", false, L"Window doesn't have any id."},
      {L"<skin version='1.0'><window id='Main'/><g><window id='Main'/></g></skin>", false,
       L"Window with id \"Main\" already exists."},
      {L"<theme version='1.0'><window id='Main'/></theme>", false, L"Unable to find \"skin\"-node from the xml-file."},
      {L"<Skin version='1.0'><window id='Main'/></Skin>", true, L"Reading skin"},
      {L"<skin version='0.9'/>", true, L"The skin-node doesn't have the version (or it's incorrect)."},
      {L"<skin version='abc'/>", true, L"The skin-node doesn't have the version (or it's incorrect)."},
      {L"<skin/>", true, L"The skin-node doesn't have the version (or it's incorrect)."},
      {L"<skin version='1.0'><include file='missing.xml'/></skin>", false, L"Failed to load the file \"missing.xml\"."},
      {L"<skin version='1.0'><include file='broken.xml'/></skin>", false, L"Failed to parse the file \"broken.xml\"."},
      // A file that includes itself, directly or through another, ends.
      {L"<skin version='1.0'><include file='skin.xml'/></skin>", false, L"Failed to load the file \"skin.xml\"."},
      {L"<skin version='1.0'><include file='loop1.xml'/></skin>", false, L"Failed to load the file \"loop1.xml\"."},
      {L"<skin version='1.0'><include file='./skin.xml'/></skin>", false, L"Failed to load the file \"./skin.xml\"."},
  };
  for (const auto& c : cases)
  {
    // Starts each row with an empty log. Several rows expect the same message, so a line left from
    // an earlier row could otherwise satisfy a later one.
    testing_seams::Reset();
    // Every row gets the broken and looping files, but they are read only where the row's text
    // includes them. For loop1.xml the walk goes from skin.xml to loop1.xml to loop2.xml and back
    // to loop1.xml, which is why the message names loop1.xml.
    auto skin = FolderSkin({{L"skin.xml", c.text},
                            {L"broken.xml", L"<elements>"},
                            {L"loop1.xml", L"<g><include file='loop2.xml'/></g>"},
                            {L"loop2.xml", L"<g><include file='loop1.xml'/></g>"}});
    EXPECT_EQ(c.loads, skin->LoadSkin(false)) << c.text;
    EXPECT_TRUE(LogContains(c.logged)) << c.text;
  }
}

// Nested deep enough, a skin file overflowed the stack when the toolkit
// freed its tree. Each file is held to the limit, and so is a file where
// its include puts it.
TEST_F(SkinXMLLoad, DeepNestingIsRefused)
{
  // Gives only the opening tags, so a row can put an include or a window at a chosen depth and add
  // the matching closing tags itself.
  const auto open = [](int depth) {
    wxString text;
    for (int i = 0; i < depth; ++i)
      text << L"<g>";
    return text;
  };
  const auto close = [](int depth) {
    wxString text;
    for (int i = 0; i < depth; ++i)
      text << L"</g>";
    return text;
  };
  // The row for an included file over the limit is built from this constant and follows it when it
  // changes. The row with 200 and 100 levels does not: it needs a limit that admits each file
  // alone but refuses the two together, roughly between 200 and 300.
  const int limit = CXmlLoad::c_MaxDepth;
  const wxString include = L"<include file='part.xml'/>";
  // The three refusals come from different places and have different messages: the skin file
  // itself cannot be read, the included file cannot be parsed, or both are fine alone and the sum
  // of their depths is too much.
  const struct
  {
    const char* name;
    wxString skin;
    wxString part;
    bool loads;
    const wchar_t* logged;
  } cases[] = {
      {"a deep skin file", L"<skin version='1.0'>" + open(150000), L"<g/>", false,
       L"Unable to read the file: skin.xml"},
      {"an included file over the limit", L"<skin version='1.0'>" + include + L"</skin>",
       open(limit + 1) + close(limit + 1), false, L"Failed to parse the file \"part.xml\"."},
      {"an include deep in the skin file", L"<skin version='1.0'>" + open(200) + include + close(200) + L"</skin>",
       open(100) + close(100), false, L"The file \"part.xml\" is included too deep."},
      {"shallow files", L"<skin version='1.0'>" + open(10) + include + close(10) + L"</skin>",
       open(10) + L"<window id='Main'/>" + close(10), true, L"Reading skin"},
  };
  for (const auto& c : cases)
  {
    // The trace shows the row's short name, since the skin text can be hundreds of thousands of
    // characters long.
    SCOPED_TRACE(c.name);
    testing_seams::Reset();
    auto skin = FolderSkin({{L"skin.xml", c.skin}, {L"part.xml", c.part}});
    EXPECT_EQ(c.loads, skin->LoadSkin(false));
    EXPECT_TRUE(LogContains(c.logged));
  }
}

// Nothing a skin names may lead out of its folder.
TEST_F(SkinXMLLoad, IncludesNeverLeaveTheSkinFolder)
{
  // The file outside is a valid include with one element. If any of the names below reached it,
  // the skin would load and Elements() would be 1 instead of 0.
  Write(L"outside.xml", L"<elements><solid id='stolen'/></elements>");
  // The folder has to exist before FolderSkin runs, because the links are created inside it.
  MakeFolder(L"Folder");
  // A link to the file itself, so that "link.xml" looks like a plain name within the folder.
  ASSERT_EQ(0, symlink(Path(L"outside.xml").fn_str(), Path(L"Folder/link.xml").fn_str()));
  // A link to the directory above, so that "up/outside.xml" contains no ".." and still leads out.
  ASSERT_EQ(0, symlink(Path(L"").fn_str(), Path(L"Folder/up").fn_str()));
  // Each name takes another way out: parent steps at the start and in the middle, backslashes, an
  // absolute path, "%2e%2e" as the percent-encoded form of "..", the two links, a file: location,
  // and the "#zip:" form by which wxFileSystem addresses archive members.
  const wxString names[] = {L"../outside.xml", L"parts/../../outside.xml", L"..\\outside.xml",
                            Path(L"outside.xml"), L"%2e%2e/outside.xml", L"link.xml", L"up/outside.xml",
                            L"file:" + Path(L"outside.xml"), L"skin.xml#zip:/x"};
  for (const wxString& name : names)
  {
    testing_seams::Reset();
    auto skin = FolderSkin({{L"skin.xml", L"<skin version='1.0'><include file='" + name + L"'/></skin>"}});
    EXPECT_FALSE(skin->LoadSkin(false)) << name;
    EXPECT_EQ(0u, skin->Elements()) << name;
    EXPECT_TRUE(LogContains(L"Failed to load the file")) << name;
  }
}

// A chain of distinct files ends at a fixed depth, as a loop through
// differently spelled names would; a shallow chain loads.
TEST_F(SkinXMLLoad, IncludeNestingEndsAtALimit)
{
  // The limit itself is not pinned down: 5 files in a chain must load and 40 must not, so it can
  // move between the two without breaking this test.
  for (int depth : {5, 40})
  {
    testing_seams::Reset();
    std::vector<std::pair<wxString, wxString>> files{{L"skin.xml", L"<skin version='1.0'><include file='d1.xml'/></skin>"}};
    // For depth 5, d1.xml to d4.xml each include the next file and d5.xml holds the window. No
    // file occurs twice, so only the nesting depth can end the chain, not the check for a file
    // that includes itself.
    for (int level = 1; level < depth; ++level)
      files.emplace_back(wxString::Format(L"d%d.xml", level),
                         wxString::Format(L"<g><include file='d%d.xml'/></g>", level + 1));
    files.emplace_back(wxString::Format(L"d%d.xml", depth), L"<window id='Deep'/>");
    auto skin = FolderSkin(files);
    EXPECT_EQ(depth == 5, skin->LoadSkin(false)) << depth;
    EXPECT_EQ(depth == 5, skin->HasWindow(L"Deep")) << depth;
  }
}

// Regression: includes that fan out (each file including the next one
// twice) took half a minute and most of a gigabyte at 20 levels, within the
// depth limit. A skin's files are bounded in number and size in all.
TEST_F(SkinXMLLoad, IncludesEndAtTheSkinsLimitsOfFilesAndBytes)
{
  // Every level doubles the number of includes: file n is read 2^(n-1) times. With 6 levels the
  // last file is read 32 times, and with 21 levels it would be 2^20 = 1048576 times, although only
  // 22 different files exist.
  const auto fanOut = [](int levels)
  {
    std::vector<std::pair<wxString, wxString>> files{{L"skin.xml", L"<skin version='1.0'><include file='f1.xml'/></skin>"}};
    for (int level = 1; level < levels; ++level)
      files.emplace_back(wxString::Format(L"f%d.xml", level),
                         wxString::Format(L"<g><include file='f%d.xml'/><include file='f%d.xml'/></g>", level + 1, level + 1));
    files.emplace_back(wxString::Format(L"f%d.xml", levels), L"<elements><solid id='leaf'/></elements>");
    return files;
  };
  // In the last row the spaces alone make 4 * 1024 * 1024 = 4194304 bytes, exactly the limit, and
  // the tags around them take it over. The message of the loading row is not looked at.
  const struct
  {
    const char* name;
    std::vector<std::pair<wxString, wxString>> files;
    bool loads;
    const wchar_t* logged;
  } rows[] = {
      {"fan-out of 32 includes", fanOut(6), true, L""},
      {"fan-out of a million includes", fanOut(21), false, L"the skin reads more than 500 files"},
      {"an include too large", {{L"skin.xml", L"<skin version='1.0'><include file='big.xml'/></skin>"},
                                {L"big.xml", L"<g>" + wxString(L' ', 4 * 1024 * 1024) + L"</g>"}},
       false, L"the skin's files hold more than 4194304 bytes"},
  };
  for (const auto& row : rows)
  {
    SCOPED_TRACE(row.name);
    testing_seams::Reset();
    auto skin = FolderSkin(row.files);
    EXPECT_EQ(row.loads, skin->LoadSkin(false));
    // Only the row with 6 levels loads, and its 32 elements show that a file included repeatedly
    // contributes its sections each time.
    if (row.loads)
      EXPECT_EQ(32u, skin->Elements());
    else
      EXPECT_TRUE(testing_seams::LogContains(row.logged));
  }
}

// An add-on that fails makes LoadSkin return false, but the walk goes on to the next one. A false
// result therefore does not mean that nothing was gathered.
TEST_F(SkinXMLLoad, AddonRepeatingAWindowFailsTheSkinButTheOthersStillLoad)
{
  auto skin = FolderSkin({{L"skin.xml", c_Plain},
                          {L"a-addon.xml", L"<skin version='1.0'><window id='Main'/></skin>"},
                          {L"b-addon.xml", L"<skin version='1.0'><window id='Extra'/></skin>"}});
  EXPECT_FALSE(skin->LoadSkin(false));
  EXPECT_TRUE(skin->HasWindow(L"Extra"));
  EXPECT_TRUE(LogContains(L"Window with id \"Main\" already exists."));
}

// The opposite of a failing add-on: when skin.xml itself fails, here through a window without an
// id, the add-ons are not read at all.
TEST_F(SkinXMLLoad, FailingSkinFileSkipsTheAddons)
{
  auto skin = FolderSkin({{L"skin.xml", L"<skin><window/></skin>"},
                          {L"b-addon.xml", L"<skin version='1.0'><window id='Extra'/></skin>"}});
  EXPECT_FALSE(skin->LoadSkin(false));
  EXPECT_FALSE(skin->HasWindow(L"Extra"));
}

TEST_F(SkinXMLLoad, MissingSkinFileIsReported)
{
  // With an empty list only the folder is created. The message carries the full path.
  auto skin = FolderSkin({});
  EXPECT_FALSE(skin->LoadSkin(false));
  EXPECT_TRUE(LogContains(L"Unable to open skin.xml from file: " + Path(L"Folder/skin.xml")));
}

TEST_F(SkinXMLLoad, PackageWithTopFolderReadsEverythingBelowIt)
{
  // The package's first entry names its top folder. The include, the script and the add-on are
  // then all found below that folder, though the skin names the first two without it.
  auto skin = Package({{L"My Skin/", L""},
                       {L"My Skin/skin.xml",
                        L"<skin version='1.0'><include file='parts/win.xml'/>"
                        L"<scripts><script file='parts/s.lua'/></scripts></skin>"},
                       {L"My Skin/parts/win.xml", L"<window id='Main'/>"},
                       {L"My Skin/parts/s.lua", L"packed = 42"},
                       {L"My Skin/blue-addon.xml", L"<skin version='1.0'><window id='Blue'/></skin>"}});
  ASSERT_TRUE(skin->LoadSkin(false));
  EXPECT_EQ(L"My Skin/", skin->PackageFolder());
  EXPECT_TRUE(skin->HasWindow(L"Main"));
  EXPECT_TRUE(skin->HasWindow(L"Blue"));
  // skin.xml and blue-addon.xml; the included win.xml is not counted.
  EXPECT_EQ(2u, skin->Files());
  // Closes the Lua state on every way out of the test. The script only assigns a global, so no Lua
  // libraries have to be opened.
  std::unique_ptr<lua_State, decltype(&lua_close)> state(luaL_newstate(), &lua_close);
  skin->LoadScripts(state.get());
  lua_getglobal(state.get(), "packed");
  EXPECT_EQ(42, lua_tointeger(state.get(), -1));
}

TEST_F(SkinXMLLoad, PackageAtTheRootNeedsNoFolder)
{
  // The first entry is skin.xml itself, so there is no top folder and all names are relative to
  // the root of the package.
  auto skin = Package({{L"skin.xml", L"<skin version='1.0'><include file='win.xml'/></skin>"},
                       {L"win.xml", L"<window id='Main'/>"},
                       {L"red-addon.xml", L"<skin version='1.0'><window id='Red'/></skin>"},
                       {L"extra.p2skin-addon", L"x"}});
  ASSERT_TRUE(skin->LoadSkin(false));
  EXPECT_TRUE(skin->PackageFolder().empty());
  EXPECT_TRUE(skin->HasWindow(L"Red"));
  // With true the call returns the names of add-on packages. The entry's content, a single "x", is
  // no package, so being listed does not depend on its content.
  wxArrayString packages = skin->ReadAddons(true);
  ASSERT_EQ(1u, packages.size());
  EXPECT_EQ(L"extra.p2skin-addon", packages[0]);
}

// The top folder is judged by the first entry alone. Here that is readme.txt, so Top/skin.xml is
// not found even though the package holds it.
TEST_F(SkinXMLLoad, PackageWhoseFirstEntryIsAFileFindsNoSkinFile)
{
  auto skin = Package({{L"readme.txt", L"hello"}, {L"Top/skin.xml", c_Plain}});
  EXPECT_FALSE(skin->LoadSkin(false));
  EXPECT_TRUE(LogContains(L"Unable to open skin.xml from file: "));
}

TEST_F(SkinXMLLoad, PackageEntriesCannotNameFilesOutsideIt)
{
  // Both files lie on disk beside the package and define a window "Stolen". That window can only
  // appear if a name from the package is resolved on disk.
  Write(L"outside.xml", L"<window id='Stolen'/>");
  Write(L"evil-addon.xml", L"<skin version='1.0'><window id='Stolen'/></skin>");
  auto skin = Package({{L"skin.xml", L"<skin version='1.0'><include file='../outside.xml'/></skin>"}});
  EXPECT_FALSE(skin->LoadSkin(false));
  EXPECT_FALSE(skin->HasWindow(L"Stolen"));

  // A folder entry that climbs out is not taken as the package folder.
  skin = Package({{L"../", L""}, {L"../skin.xml", c_Plain}});
  EXPECT_FALSE(skin->LoadSkin(false));
  EXPECT_TRUE(skin->PackageFolder().empty());

  // The entry in the package is empty while the file on disk of that name has the window. The skin
  // still loads, so such an add-on name is passed over and does not count as a failure.
  skin = Package({{L"skin.xml", c_Plain}, {L"../evil-addon.xml", L""}});
  EXPECT_TRUE(skin->LoadSkin(false));
  EXPECT_FALSE(skin->HasWindow(L"Stolen"));
}

TEST_F(SkinXMLLoad, ScriptsRunInOrderAndAFailingOneNeverStopsTheOthers)
{
  // Each script appends its name to the global "order", which records both which scripts ran and
  // in what sequence. gone.lua is listed but never written, and two.lua sits under a differently
  // named node and is over 3000 bytes long.
  auto skin = FolderSkin({{L"skin.xml",
                           L"<skin version='1.0'><scripts><script/><script file=''/><!-- c -->"
                           L"<script file='one.lua'/><script file='syntax.lua'/><script file='raise.lua'/>"
                           L"<script file='gone.lua'/><any file='two.lua'/>"
                           // Code under another name: the install question would not list it.
                           L"<script file='logo.png'/></scripts></skin>"},
                          {L"logo.png", L"order = order .. ',hidden'"},
                          {L"one.lua", L"order = 'one'"},
                          {L"syntax.lua", L"this is not lua"},
                          {L"raise.lua", L"order = order .. ',raise'; error('boom')"},
                          {L"two.lua", wxString(L"order = order .. ',two' -- ") + wxString(L'x', 3000)}});
  ASSERT_TRUE(skin->LoadSkin(false));
  std::unique_ptr<lua_State, decltype(&lua_close)> state(luaL_newstate(), &lua_close);
  // raise.lua calls error, which comes from the base library. Without the libraries the call would
  // fail on a nil value and "boom" would never be logged.
  luaL_openlibs(state.get());
  skin->LoadScripts(state.get());
  lua_getglobal(state.get(), "order");
  // raise.lua appends before it fails, so its name is there. syntax.lua never starts, and
  // ",hidden" would show that logo.png had been run.
  EXPECT_STREQ("one,raise,two", lua_tostring(state.get(), -1));
  lua_pop(state.get(), 1);
  // With the string popped the stack is empty, so LoadScripts leaves nothing behind, not even the
  // error values of the failing scripts.
  EXPECT_EQ(0, lua_gettop(state.get()));
  // A script that does not compile is reported as one that cannot be loaded, and one that raises
  // an error while running as one that cannot be parsed.
  EXPECT_TRUE(LogContains(L"Unable to load script \"syntax.lua\"\n"));
  EXPECT_TRUE(LogContains(L"Unable to parse script \"raise.lua\": "));
  EXPECT_TRUE(LogContains(L"boom"));
  EXPECT_TRUE(LogContains(L"Unable to open file \"gone.lua\""));
  EXPECT_TRUE(LogContains(L"\"logo.png\" is not a script file"));
  // Nodes without a file name are passed over without a word.
  EXPECT_FALSE(LogContains(L"Unable to open file \"\""));
}

TEST_F(SkinXMLLoad, GetNodeFindsTheFirstChildWithoutRegardToCase)
{
  wxXmlDocument document;
  // The document owns its root and the root owns its child, so both nodes are freed with the
  // document.
  document.SetRoot(new wxXmlNode(wxXML_ELEMENT_NODE, L"skin"));
  document.GetRoot()->AddChild(new wxXmlNode(wxXML_ELEMENT_NODE, L"Info"));
  EXPECT_EQ(document.GetRoot()->GetChildren(), CSkinXML::GetNode(document.GetRoot(), L"INFO"));
  EXPECT_EQ(nullptr, CSkinXML::GetNode(document.GetRoot(), L"other"));
  // A null parent gives null, so lookups can be chained without testing each step.
  EXPECT_EQ(nullptr, CSkinXML::GetNode(nullptr, L"info"));
}
}  // namespace
