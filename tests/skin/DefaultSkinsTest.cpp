// The two default skins as the build stages them: they load through the
// skin manager without a warning, offer what first-run setup activates, and
// every picture they name is there.
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <lua5.2/lua.hpp>
#include <wx/filesys.h>
#include <wx/fs_arc.h>
#include <wx/image.h>
#include <wx/xml/xml.h>

#include "SkinXMLFolder.h"
#include "control/TrayIcon.h"
#include "skin/ElementGradient.h"
#include "skin/ElementSolid.h"
#include "windows/skinset/SkinData.h"
#include "skin/SkinInfo.h"
#include "windows/skinset/SkinManager.h"
#include "windows/Item.h"
#include "windows/ItemButton.h"
#include "windows/WindowAlarm.h"
#include "windows/WindowContainer.h"
#include "windows/WindowTooltip.h"
#include "util/Util.h"
#include "common/ProgramWithSettings.h"
#include "common/TestViews.h"

namespace
{
const wchar_t* const c_DefaultSkins[] = {L"Nivelle4", L"Tintabria"};

wxString StagedSkins() { return wxString(PLUMETRA_STAGE_DIR) + L"/skins/"; }

// Lines the log shows as warnings or errors.
wxArrayString Complaints()
{
  wxArrayString lines;
  for (const wxString& line : testing_seams::LogLines())
    if (line.Contains(L"WARNING") || line.Contains(L"ERROR"))
      lines.Add(line);
  return lines;
}

// Every "element" attribute below the node, with the node's name.
void CollectElementNames(const wxXmlNode* node, std::vector<std::pair<wxString, wxString>>& names)
{
  for (; node; node = node->GetNext())
  {
    wxString element;
    if (node->GetAttribute(L"element", &element))
      names.emplace_back(node->GetName(), element);
    CollectElementNames(node->GetChildren(), names);
  }
}

// A skin reader that lets the test walk its elements.
class CElementWalker : public CSkinXML
{
 public:
  CElementWalker(const wxString& path, const wxString& name, bool zipped)
      : CSkinXML(path, name, zipped, testing_seams::Views())
  {
  }
  const CElementMap& Elements() const { return m_Elements; }
};

class DefaultSkins : public CSkinFixture
{
 protected:
  void SetUp() override
  {
    CSkinFixture::SetUp();
    ASSERT_TRUE(wxDirExists(StagedSkins())) << StagedSkins();
    m_Manager.RescanSkins(StagedSkins());
    testing_seams::Reset();
    CLog::c_Mask |= CLog::LOG_DEBUG;
  }

  // The active windows first-run setup gives a fresh installation of this
  // skin (the small choice).
  static CSkinConfigArray FirstRunWindows(const wxString& skin, const SkinInfo& info)
  {
    CSkinConfigArray list;
    for (const wchar_t* special : {L"Alarm", L"Tooltip", L"TrayIcon", L"Today"})
      list.push_back({skin, special});
    for (const wxString& window : info.windows)
      list.push_back({skin, window});
    return list;
  }

  // The skin loaded with the windows first-run setup gives it; null on failure.
  std::unique_ptr<SkinData> LoadFirstRunWindows(const wxString& skin)
  {
    std::unique_ptr<SkinInfo> info = m_Manager.GetSkinInfo(skin);
    return info ? m_Manager.LoadSkin(FirstRunWindows(skin, *info), &m_Tray) : nullptr;
  }

  CCategoryHost m_Categories;
  CSkinManager m_Manager{testing_seams::Views()};
  // With the application's window host, as the status item's program has.
  testing_seams::TestProgram m_Program{CWindowHost::Current()};
  CTrayIcon m_Tray{testing_seams::ProgramWithSettings(m_Program, *CConfig::Current())};
};
}  // namespace

TEST_F(DefaultSkins, DescribeTheWindowsFirstRunSetupActivates)
{
  const wxArrayString windows =
      Names({L"Calendar", L"Calendars", L"Clock", L"Day", L"Event List", L"Large Calendar", L"Todo List", L"Week"});
  for (const wchar_t* name : c_DefaultSkins)
  {
    SCOPED_TRACE(name);
    std::unique_ptr<SkinInfo> info = m_Manager.GetSkinInfo(name);
    ASSERT_TRUE(info);
    EXPECT_EQ(windows, info->windows);
    wxArrayString defaults = info->defaultWindows;
    defaults.Sort();
    EXPECT_EQ(Names({L"Calendar", L"Clock", L"Event List", L"Todo List"}), defaults);
    // Tooltip, alarm and today windows: first-run setup names all three.
    EXPECT_EQ(1 + 4 + 8 + 16 + 32, info->support);
    EXPECT_EQ(Names({L"default.trayicon.large", L"default.trayicon"}), info->trayIconElements);
    EXPECT_FALSE(info->variables.empty()) << "the user can change the accent colour and text size";
  }
  EXPECT_EQ(wxArrayString(), Complaints());
}

TEST_F(DefaultSkins, LoadWithEveryFirstRunWindowAndNoComplaint)
{
  for (const wchar_t* name : c_DefaultSkins)
  {
    SCOPED_TRACE(name);
    std::unique_ptr<SkinInfo> info = m_Manager.GetSkinInfo(name);
    ASSERT_TRUE(info);
    testing_seams::Reset();
    CLog::c_Mask |= CLog::LOG_DEBUG;

    std::unique_ptr<SkinData> data = m_Manager.LoadSkin(FirstRunWindows(name, *info), &m_Tray);

    ASSERT_TRUE(data);
    EXPECT_TRUE(data->tooltipWindow);
    EXPECT_TRUE(data->alarmWindow);
    EXPECT_TRUE(data->todayWindow);
    wxArrayString built;
    for (const std::unique_ptr<CWindowContainer>& window : data->windows)
      if (window)
        built.Add(window->m_Name);
    EXPECT_EQ(info->windows, built);
    // Laying the windows out and drawing them looks up every element.
    std::vector<CWindowContainer*> laidOut = {data->todayWindow.get(), data->alarmWindow.get()};
    for (const std::unique_ptr<CWindowContainer>& window : data->windows)
      laidOut.push_back(window.get());
    for (CWindowContainer* window : laidOut)
    {
      ASSERT_TRUE(window);
      SCOPED_TRACE(window->m_Name.utf8_string());
      EXPECT_TRUE(window->Initialize(false));
      window->RedrawContents(true);
    }
    // The refresh reads the categories after the scripts.
    data->skins.at(name)->ReadCategories(false);
    EXPECT_EQ(wxArrayString(), Complaints());
  }
}

TEST_F(DefaultSkins, TheAlarmWindowHasAnOpaqueBody)
{
  // The reminder opens over the other windows; on Nivelle4's glass their
  // text showed through its own under a compositor.
  for (const wchar_t* name : c_DefaultSkins)
  {
    SCOPED_TRACE(name);
    std::unique_ptr<SkinData> data = LoadFirstRunWindows(name);
    ASSERT_TRUE(data && data->alarmWindow);
    CWindowAlarm& alarm = *data->alarmWindow;
    ASSERT_TRUE(alarm.Initialize(false));
    // The window's items composed in their order, as its layers are.
    wxImage composed(alarm.m_Size);
    composed.InitAlpha();
    memset(composed.GetAlpha(), 0, static_cast<size_t>(composed.GetWidth()) * composed.GetHeight());
    for (const auto& item : alarm.m_Items)
      if (item && item->m_Visible)
        item->Draw(composed, true);
    // Inside the rounded corners every pixel is opaque.
    const wxRect body = wxRect(alarm.m_Size).Deflate(8);
    int seeThrough = 0;
    for (int y = body.y; y <= body.GetBottom(); ++y)
      for (int x = body.x; x <= body.GetRight(); ++x)
        seeThrough += composed.GetAlpha(x, y) < 255 ? 1 : 0;
    EXPECT_EQ(0, seeThrough) << "of " << body.width * body.height << " pixels";
  }
}

TEST_F(DefaultSkins, EveryButtonRunsAFunctionTheCommonScriptsDefine)
{
  // A misspelt action only logs, at the click, that there is no such function.
  std::unique_ptr<lua_State, decltype(&lua_close)> lua(luaL_newstate(), &lua_close);
  luaL_openlibs(lua.get());
  ASSERT_TRUE(m_Manager.ReadCommonScripts(lua.get(), wxString(PLUMETRA_STAGE_DIR) + L"/scripts/"));
  for (const wchar_t* name : c_DefaultSkins)
  {
    SCOPED_TRACE(name);
    std::unique_ptr<SkinData> data = LoadFirstRunWindows(name);
    ASSERT_TRUE(data && data->alarmWindow);
    std::vector<CWindowContainer*> windows = {data->alarmWindow.get()};
    for (const std::unique_ptr<CWindowContainer>& window : data->windows)
      windows.push_back(window.get());
    int buttons = 0;
    for (CWindowContainer* window : windows)
      for (const auto& item : window->m_Items)
      {
        auto* button = dynamic_cast<CItemButton*>(item.get());
        if (!button)
          continue;
        ++buttons;
        ASSERT_TRUE(button->m_LeftAction) << window->m_Name;
        const wxString function = button->m_LeftAction->name;
        lua_getglobal(lua.get(), function.utf8_str());
        EXPECT_TRUE(lua_isfunction(lua.get(), -1)) << window->m_Name << ": " << function;
        lua_pop(lua.get(), 1);
      }
    EXPECT_GE(buttons, 5) << "the month buttons and the reminder's snooze, snooze time and dismiss";
  }
}

TEST_F(DefaultSkins, EveryElementTheirNodesNameIsDeclared)
{
  for (const wchar_t* name : c_DefaultSkins)
  {
    SCOPED_TRACE(name);
    CElementWalker skin(StagedSkins() + name + L"/skin.xml", name, false);
    ASSERT_TRUE(skin.LoadSkin(false));
    ASSERT_TRUE(skin.ReadElements());
    skin.CreateDefaultTray();  // the status item's elements
    wxXmlDocument document;
    ASSERT_TRUE(document.Load(StagedSkins() + name + L"/skin.xml"));
    std::vector<std::pair<wxString, wxString>> names;
    CollectElementNames(document.GetRoot(), names);
    EXPECT_GE(names.size(), 20u);
    for (const auto& [node, element] : names)
      EXPECT_EQ(1u, skin.Elements().count(element)) << node << " names " << element;
  }
  EXPECT_EQ(wxArrayString(), Complaints());
}

TEST_F(DefaultSkins, EveryPictureTheyNameIsThereWithWholeFrames)
{
  if (!wxFileSystem::HasHandlerForPath(L"file:/x.zip#zip:/y"))
    wxFileSystem::AddHandler(new wxArchiveFSHandler);
  for (const wchar_t* name : c_DefaultSkins)
  {
    SCOPED_TRACE(name);
    CElementWalker skin(StagedSkins() + name + L"/skin.xml", name, false);
    ASSERT_TRUE(skin.LoadSkin(false));
    ASSERT_TRUE(skin.ReadElements());
    int pictures = 0;
    for (const auto& [id, element] : skin.Elements())
    {
      auto* bitmap = dynamic_cast<CElementBitmap*>(element.get());
      // Built-in elements live in the program's archive, checked with it.
      if (!bitmap || dynamic_cast<CElementSolid*>(bitmap) || dynamic_cast<CElementGradient*>(bitmap) ||
          id.StartsWith(L"internal.") || id.StartsWith(L"default."))
        continue;
      SCOPED_TRACE(id.utf8_string());
      ++pictures;
      wxFileSystem files;
      std::unique_ptr<wxFSFile> file(files.OpenFile(bitmap->m_FileName));
      ASSERT_TRUE(file && file->GetStream()) << bitmap->m_FileName;
      wxImage image(*file->GetStream(), wxBITMAP_TYPE_PNG);
      ASSERT_TRUE(image.IsOk());
      const int frames = bitmap->m_FrameCount;
      const bool across = image.GetWidth() > image.GetHeight();
      EXPECT_EQ(0, (across ? image.GetWidth() : image.GetHeight()) % frames) << "frames of equal size";
      EXPECT_TRUE(image.HasAlpha());
    }
    EXPECT_GE(pictures, 3) << "the tooltip bubble and the two month buttons at least";
  }
  EXPECT_EQ(wxArrayString(), Complaints());
}

// The images the program opens from its archive by name (menus, trees,
// overlays, dialogs), beside the built-in elements that SkinBaseTest checks.
TEST(ResourceArchive, HoldsEveryImageTheProgramOpensByName)
{
  const wxString archive = wxString(PLUMETRA_STAGE_DIR) + L"/resources/resources.zrc";
  ASSERT_TRUE(wxFileExists(archive)) << archive;
  if (!wxFileSystem::HasHandlerForPath(L"file:/x.zip#zip:/y"))
    wxFileSystem::AddHandler(new wxArchiveFSHandler);
  const struct
  {
    const char* name;
    int width, height;
  } images[] = {
      {"resize-area.png", 32, 32},   {"transparent.png", 1, 1},   {"sync.png", 16, 64},
      {"offline.png", 16, 16},       {"speaker.png", 16, 16},     {"add-alarm.png", 16, 16},
      {"remove.png", 16, 16},        {"arrow-up.png", 16, 16},    {"arrow-left.png", 16, 16},
      {"icons/options.png", 16, 16}, {"icons/add.png", 16, 16},   {"icons/date_12.png", 16, 16},
      {"icons/house.png", 16, 16},   {"icons/script.png", 16, 16}, {"icons/skin-xml.png", 16, 16},
  };
  wxFileSystem files;
  for (const auto& expected : images)
  {
    SCOPED_TRACE(expected.name);
    const wxString location = L"file:" + CUtil::EncodePath(archive) + L"#zip:/res/" + expected.name;
    std::unique_ptr<wxFSFile> file(files.OpenFile(location));
    ASSERT_TRUE(file && file->GetStream()) << location;
    wxImage image(*file->GetStream(), wxBITMAP_TYPE_PNG);
    ASSERT_TRUE(image.IsOk());
    EXPECT_EQ(expected.width, image.GetWidth());
    EXPECT_EQ(expected.height, image.GetHeight());
  }
}
