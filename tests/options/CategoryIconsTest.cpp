// The category icon scan over the fixture skin (tests/options/data, written
// by make-category-skin.py) as a package and as a folder, the custom icon
// folder, the file-name patterns and where a picture lands in its 24 x 24
// square.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <map>
#include <thread>
#include <utility>

#include <gtest/gtest.h>
#include <wx/file.h>
#include <wx/filename.h>
#include <wx/regex.h>

#include "common/TestSeams.h"
#include "options/CategoryIcons.h"

namespace
{
const wxString c_Data = PLUMETRA_TEST_DATA_DIR;

// setting name, value path, by file name
using Found = std::map<wxString, std::pair<wxString, wxString>>;

Found Describe(const CCategoryImageMap& icons)
{
  Found found;
  for (const auto& [name, icon] : icons) found[name] = {icon->m_SettingName, icon->m_ValuePath};
  return found;
}

std::unique_ptr<CustomCategorySetting> Setting(const wxString& name, const wxString& type, const wxString& values,
                                               const wxString& path)
{
  auto setting = std::make_unique<CustomCategorySetting>();
  setting->m_Name = name;
  setting->m_Type = type;
  setting->m_Values = values;
  setting->m_Path = path;
  return setting;
}

// The fixture's template as the skin reader declares it: every path ends
// with a separator, so "no path" reads "/".
CCustomCategorySettingArray FixtureSettings()
{
  CCustomCategorySettingArray settings;
  settings.push_back(Setting(L"Text_colour", L"color", L"", L"/"));
  settings.push_back(Setting(L"Icon", L"image", L"", L"icons/"));
  settings.push_back(Setting(L"Badge", L"image", L"badge-.*", L"/"));
  settings.push_back(Setting(L"Mood", L"list", L"calm;busy", L"/"));
  return settings;
}

// The colour at the middle of an icon.
wxColour Middle(const CategoryImage& icon)
{
  const wxImage image = icon.m_Bitmap.ConvertToImage();
  return wxColour(image.GetRed(12, 12), image.GetGreen(12, 12), image.GetBlue(12, 12));
}

class CategoryIcons : public testing::Test
{
 protected:
  void SetUp() override
  {
    testing_seams::Reset();
    char folder[] = "/tmp/plumetra-icons-XXXXXX";
    ASSERT_TRUE(mkdtemp(folder));
    m_Folder = wxString::FromUTF8(folder) + L"/";
  }
  void TearDown() override { wxFileName::Rmdir(m_Folder, wxPATH_RMDIR_RECURSIVE); }

  void WritePicture(const wxString& name, int width, int height, const wxColour& colour)
  {
    wxImage image(width, height);
    image.SetRGB(wxRect(0, 0, width, height), colour.Red(), colour.Green(), colour.Blue());
    ASSERT_TRUE(image.SaveFile(m_Folder + name, wxBITMAP_TYPE_PNG));
  }

  wxString m_Folder;
};

TEST(CategoryIconPlacement, PicturesFitAndCentreInTheSquare)
{
  const struct
  {
    const char* name;
    int width, height;
    bool alpha;
    wxRect placed;
  } rows[] = {
      {"16x16 keeps its size", 16, 16, true, wxRect(4, 4, 16, 16)},
      {"25x25 scales down", 25, 25, true, wxRect(0, 0, 24, 24)},
      {"24x10 is not scaled", 24, 10, true, wxRect(0, 7, 24, 10)},
      {"48x32 halves", 48, 32, true, wxRect(0, 4, 24, 16)},
      {"30x100 truncates its width", 30, 100, true, wxRect(8, 0, 7, 24)},
      // 200 tall would make the width 0.12: it keeps one pixel.
      {"1x200 keeps a column", 1, 200, true, wxRect(11, 0, 1, 24)},
      {"without alpha the border is masked", 16, 16, false, wxRect(4, 4, 16, 16)},
  };
  for (const auto& row : rows)
  {
    SCOPED_TRACE(row.name);
    wxImage picture(row.width, row.height);
    picture.SetRGB(wxRect(0, 0, row.width, row.height), 200, 30, 30);
    if (row.alpha)
    {
      picture.InitAlpha();
      memset(picture.GetAlpha(), 255, size_t(row.width) * row.height);
    }
    const wxImage placed = CCategoryIcons::PlaceIcon(picture);
    ASSERT_TRUE(placed.IsOk());
    ASSERT_EQ(wxSize(24, 24), placed.GetSize());
    int inside = 0;
    for (int y = 0; y < 24; y++)
    {
      for (int x = 0; x < 24; x++)
      {
        const bool covered = row.placed.Contains(x, y);
        if (covered == placed.IsTransparent(x, y))
          ADD_FAILURE() << "pixel " << x << "," << y << (covered ? " should be drawn" : " should be clear");
        inside += covered;
      }
    }
    EXPECT_EQ(row.placed.width * row.placed.height, inside);
  }
}

TEST(CategoryIconPlacement, APictureThatDidNotDecodeStaysEmpty)
{
  EXPECT_FALSE(CCategoryIcons::PlaceIcon(wxImage()).IsOk());
  const std::unique_ptr<CategoryImage> record = CCategoryIcons::CreateCategoryImage(wxImage());
  EXPECT_FALSE(record->m_Bitmap.IsOk());
  EXPECT_TRUE(record->m_SettingName.empty());
  EXPECT_TRUE(record->m_ValuePath.empty());
}

TEST_F(CategoryIcons, FileNamePatternsIgnoreCaseAndAreNotAnchored)
{
  const struct
  {
    const wchar_t* pattern;
    const wchar_t* name;
    bool matches;
  } rows[] = {
      {L"", L"photo.JPG", true},         {L"", L"notes.txt", false},
      {L"", L"icon.png.bak", true},      {L"", L"icons/x.bmp", true},
      {L"", L"x.jpeg", true},            {L"badge-.*", L"icons/badge-star.png", true},
      {L"badge-.*", L"star.png", false}, {L"^icons/", L"other/icons/a.png", false},
  };
  for (const auto& row : rows)
  {
    SCOPED_TRACE(wxString(row.pattern) + L" / " + row.name);
    wxRegEx pattern;
    CCategoryIcons::CompilePattern(row.pattern, pattern);
    EXPECT_EQ(row.matches, pattern.Matches(row.name));
  }
  EXPECT_TRUE(testing_seams::LogLines().empty());
}

TEST_F(CategoryIcons, AnInvalidPatternFromTheSkinFallsBackToTheDefault)
{
  wxRegEx pattern;
  CCategoryIcons::CompilePattern(L"(unclosed[", pattern);
  ASSERT_TRUE(pattern.IsValid());
  EXPECT_TRUE(pattern.Matches(L"star.png"));
  EXPECT_FALSE(pattern.Matches(L"(unclosed["));
  EXPECT_TRUE(testing_seams::LogContains(L"Invalid file name pattern \"(unclosed[\""));

  // The scan goes on with it: the setting still offers the skin's pictures.
  CCustomCategorySettingArray settings;
  settings.push_back(Setting(L"Icon", L"image", L"(unclosed[", L"icons/"));
  CCategoryImageMap icons;
  CCategoryIcons::ScanSkinIcons(c_Data + L"/CategorySkin.p2skin", settings, wxString(), icons);
  EXPECT_EQ(5u, icons.size());
}

// The same skin as a package and as a folder: a package offers the first
// picture of each file name in archive order (icons/more/square16.png comes
// later and is dark), a folder lists one level only.
TEST_F(CategoryIcons, TheSkinOffersThePicturesUnderEachSettingsFolder)
{
  const struct
  {
    const char* name;
    const wchar_t* skin;
    const wchar_t* icons;  // value path of the "icons/" folder
    const wchar_t* badge;
  } rows[] = {
      {"package", L"/CategorySkin.p2skin", L"#zip:/icons/", L"#zip:/badge-star.png"},
      // A folder keeps the template's "/" for no path, as stored values do.
      {"folder", L"/CategorySkin/skin.xml", L"icons/", L"/badge-star.png"},
  };
  for (const auto& row : rows)
  {
    SCOPED_TRACE(row.name);
    CCategoryImageMap icons;
    CCategoryIcons::ScanSkinIcons(c_Data + row.skin, FixtureSettings(), wxString(), icons);
    Found expected = {{L"badge-star.png", {L"Badge", row.badge}}};
    for (const wchar_t* name : {L"square16.png", L"square25.png", L"wide24x10.png", L"wide48x32.png", L"tall30x100.png"})
      expected[name] = {L"Icon", row.icons + wxString(name)};
    EXPECT_EQ(expected, Describe(icons));
    for (const auto& [name, icon] : icons)
    {
      SCOPED_TRACE(name);
      ASSERT_TRUE(icon->m_Bitmap.IsOk());
      EXPECT_EQ(wxSize(24, 24), icon->m_Bitmap.GetSize());
    }
    EXPECT_EQ(wxColour(200, 0, 0), Middle(*icons.at(L"square16.png")));
  }
}

TEST_F(CategoryIcons, APackagesSubFolderCountsAlone)
{
  CCustomCategorySettingArray settings;
  settings.push_back(Setting(L"Icon", L"image", L"", L"icons\\more\\"));
  CCategoryImageMap icons;
  CCategoryIcons::ScanSkinIcons(c_Data + L"/CategorySkin.p2skin", settings, wxString(), icons);
  const Found expected = {{L"square16.png", {L"Icon", L"#zip:/icons/more/square16.png"}}};
  EXPECT_EQ(expected, Describe(icons));
  EXPECT_EQ(wxColour(10, 10, 10), Middle(*icons.at(L"square16.png")));
}

TEST_F(CategoryIcons, TheCustomFolderServesEverySettingAndWinsByName)
{
  WritePicture(L"square16.png", 10, 10, wxColour(0, 0, 255));
  WritePicture(L"own.png", 8, 8, wxColour(0, 255, 0));
  // Bytes that no decoder takes: an entry all the same, with no picture.
  wxFile(m_Folder + L"broken.png", wxFile::write).Write("not a picture");
  CCategoryImageMap icons;
  CCategoryIcons::ScanSkinIcons(c_Data + L"/CategorySkin.p2skin", FixtureSettings(), m_Folder, icons);
  const Found found = Describe(icons);
  EXPECT_EQ(std::make_pair(wxString(), wxString(L"square16.png")), found.at(L"square16.png"));
  EXPECT_EQ(std::make_pair(wxString(), wxString(L"own.png")), found.at(L"own.png"));
  EXPECT_EQ(std::make_pair(wxString(L"Icon"), wxString(L"#zip:/icons/square25.png")), found.at(L"square25.png"));
  EXPECT_EQ(wxColour(0, 0, 255), Middle(*icons.at(L"square16.png")));
  ASSERT_EQ(1u, icons.count(L"broken.png"));
  EXPECT_FALSE(icons.at(L"broken.png")->m_Bitmap.IsOk());
}

// A named pipe called like a picture stopped the whole program in open(), and a
// small PNG declaring 20,000 x 20,000 pixels was decoded whole.
TEST_F(CategoryIcons, PipesAndFoldersAreSkippedAndHugePicturesAreNotDecoded)
{
  WritePicture(L"own.png", 8, 8, wxColour(0, 255, 0));
  ASSERT_EQ(0, symlink((m_Folder + L"own.png").fn_str(), (m_Folder + L"linked.png").fn_str()));
  ASSERT_TRUE(wxFileName::Mkdir(m_Folder + L"folder.png"));
  const wxString pipe = m_Folder + L"pipe.png";
  ASSERT_EQ(0, mkfifo(pipe.fn_str(), 0600));
  // Only the header: the sides are all a decoder needs to allocate.
  const char huge[] = "\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\x4e\x20\0\0\x4e\x20\x08\x06\0\0\0";
  ASSERT_TRUE(wxFile(m_Folder + L"huge.png", wxFile::write).Write(huge, sizeof huge - 1));

  // Should the scan wait on the pipe, a writer that comes and goes lets it
  // go on, and the test fails instead of hanging.
  std::atomic<bool> scanned{false};
  std::atomic<bool> pipeOpened{false};
  std::thread writer(
      [&]
      {
        for (int i = 0; i < 3000 && !scanned; ++i)
        {
          const int fd = open(pipe.fn_str(), O_WRONLY | O_NONBLOCK);
          if (fd >= 0)
          {
            pipeOpened = true;
            close(fd);
          }
          std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
      });
  CCategoryImageMap icons;
  CCategoryIcons::ScanSkinIcons(m_Folder + L"gone/skin.xml", FixtureSettings(), m_Folder, icons);
  scanned = true;
  writer.join();

  EXPECT_FALSE(pipeOpened) << "the scan opened the pipe";
  EXPECT_EQ(0u, icons.count(L"pipe.png"));
  EXPECT_EQ(0u, icons.count(L"folder.png"));
  ASSERT_EQ(1u, icons.count(L"linked.png"));
  EXPECT_EQ(wxColour(0, 255, 0), Middle(*icons.at(L"linked.png")));
  ASSERT_EQ(1u, icons.count(L"huge.png")) << "offered, as a picture that does not decode is";
  EXPECT_FALSE(icons.at(L"huge.png")->m_Bitmap.IsOk());
  EXPECT_TRUE(testing_seams::LogContains(L"(20000 x 20000)"));
}

TEST_F(CategoryIcons, MissingSkinsAndFoldersOfferNothing)
{
  CCategoryImageMap icons;
  CCategoryIcons::ScanSkinIcons(m_Folder + L"gone.p2skin", FixtureSettings(), m_Folder + L"nowhere", icons);
  CCategoryIcons::ScanSkinIcons(m_Folder + L"gone/skin.xml", FixtureSettings(), wxString(), icons);
  EXPECT_TRUE(icons.empty());
}
}  // namespace
