// A whole XML skin of our own (data/FullSkin, with images drawn here), as a
// folder and as a package: the skin manager describes it, and the reader
// loads it into a model whose every element draws, whose colours resolve,
// whose variables hold the user's values, and whose theme variable and
// language pick the right files, without one error line.
#include <gtest/gtest.h>
#include <wx/dir.h>
#include <wx/filesys.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include "SkinXMLFolder.h"
#include "common/TestSeams.h"
#include "common/TestViews.h"
#include "shell/Plumetra.h"
#include "skin/ElementBitmap.h"
#include "skin/ElementBitmapFont.h"
#include "skin/ElementFont.h"
#include "skin/ElementGradient.h"
#include "skin/ElementSolid.h"
#include "skin/SkinInfo.h"
#include "windows/skinset/SkinManager.h"
#include "util/ImageTools.h"

namespace
{
// The skin's own files have to use the same numbers: the last row of the gradient "fade" is
// compared with this colour, and the expected "text.dim" is computed from it.
const wxColour c_Accent(40, 120, 200, 255);
const wxColour c_Light(250, 250, 250);
const wxColour c_Dark(20, 20, 20);
// PNG keeps colours exactly, so a pixel read back can be compared for equality with the colour
// drawn. The flags and panels need distinct colours, as the colour alone tells which file was
// loaded.
const wxColour c_English(200, 0, 0);
const wxColour c_German(0, 0, 0);

// An image without an alpha channel counts as opaque: wxImage has no alpha to ask for then, and
// wxColour compares alpha too, so 255 matches the constants above.
wxColour Pixel(const wxImage& image, int x, int y)
{
  return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y),
                  image.HasAlpha() ? image.GetAlpha(x, y) : 255);
}

// Each test gets the same skin twice, as the folder "Full" and as the package "Packed", built
// afresh in the scratch folder.
class SkinXMLFullSkin : public CSkinXMLFolderFixture
{
 protected:
  // The order matters: Pack takes what lies in the folder at that moment, so the images are drawn
  // before it, and the manager scans last, when both skins are on disk. A fatal failure in here
  // keeps the test body from running.
  void SetUp() override
  {
    CSkinXMLFolderFixture::SetUp();
    const wxString source = PLUMETRA_TEST_DATA_DIR "/FullSkin";
    ASSERT_TRUE(wxDirExists(source)) << source;
    wxArrayString files;
    wxDir::GetAllFiles(source, &files);
    for (const wxString& file : files)
    {
      // Cutting off the source's length leaves the leading separator: "<source>/a/b.xml" becomes
      // "/a/b.xml", which is appended to the target folder.
      const wxString target = Path(L"skins/Full") + file.Mid(source.length());
      // wxCopyFile creates no folders, so the parents are made first; with wxPATH_MKDIR_FULL a
      // folder that already exists is no error.
      wxFileName::Mkdir(wxFileName(target).GetPath(), 0700, wxPATH_MKDIR_FULL);
      ASSERT_TRUE(wxCopyFile(file, target)) << file;
    }
    DrawImages(L"skins/Full/");
    Pack(L"skins/Full/", L"skins/Packed.p2skin", L"Packed/");
    ASSERT_TRUE(m_Manager.RescanSkins());
  }

  // The folder must end in a slash, since names are appended to it directly.
  void DrawImages(const wxString& folder)
  {
    MakeFolder(folder + L"images");
    MakeFolder(folder + L"themes/light");
    MakeFolder(folder + L"themes/dark");
    WritePng(folder + L"images/background.png", 20, 10, wxColour(200, 50, 50));
    // 30 pixels wide, so that a frame of the "buttons" element comes out 10 by 10.
    WritePng(folder + L"images/buttons.png", 30, 10, wxColour(0, 200, 0));
    WritePng(folder + L"images/digits.png", 100, 12, wxColour(255, 255, 255));
    // The file name carries the language as the configuration spells it. Suomi gets no flag on
    // purpose: the fallback to English is tested with it.
    WritePng(folder + L"images/flag-English.png", 4, 4, c_English);
    WritePng(folder + L"images/flag-Deutsch.png", 4, 4, c_German);
    WritePng(folder + L"themes/light/panel.png", 4, 4, c_Light);
    WritePng(folder + L"themes/dark/panel.png", 4, 4, c_Dark);
  }

  // A package of the folder's files below one top folder, whose entry
  // comes first.
  void Pack(const wxString& folder, const wxString& package, const wxString& top)
  {
    wxArrayString files;
    // The files come with their full paths, subfolders included. The package is written beside
    // this folder and not into it, so it can't pack itself.
    wxDir::GetAllFiles(Path(folder), &files);
    wxFFileOutputStream out(Path(package));
    // Declared after the file stream and so destroyed before it: the zip's central directory is
    // written while the file is still open.
    wxZipOutputStream zip(out);
    zip.PutNextDirEntry(top);
    for (const wxString& file : files)
    {
      // The folder ends in a slash, so "images/digits.png" remains and is stored as
      // "Packed/images/digits.png".
      zip.PutNextEntry(top + file.Mid(Path(folder).length()));
      wxFFileInputStream in(file);
      zip.Write(in);
    }
  }

  // Theme and language have to be in the configuration before this call, because they choose the
  // files read here. Failures are recorded with EXPECT, since ASSERT can't be used in a function
  // returning a value; the result is null only when no reader was created.
  std::unique_ptr<CSkin> LoadReader(const wxString& name)
  {
    std::unique_ptr<CSkin> skin = CSkinManager::CreateSkin(m_Manager.GetSkinPath(name), name, testing_seams::Views());
    EXPECT_TRUE(skin);
    if (!skin)
      return nullptr;
    EXPECT_TRUE(skin->LoadSkin(false));
    EXPECT_TRUE(skin->ReadElements());
    EXPECT_TRUE(skin->ReadColors());
    return skin;
  }

  // Null for an element of another kind, so testing the pointer also tests the kind.
  template <typename T>
  static T* Element(CSkin& skin, const wxString& id)
  {
    return dynamic_cast<T*>(skin.GetElement(id));
  }

  // Declared before the manager: the host is installed when the manager is built and scans, and is
  // taken back only after the manager is gone.
  CCategoryHost m_Host;
  CSkinManager m_Manager{testing_seams::Views()};
};

TEST_F(SkinXMLFullSkin, TheManagerDescribesTheSkin)
{
  for (const wchar_t* name : {L"Full", L"Packed"})
  {
    SCOPED_TRACE(name);
    std::unique_ptr<SkinInfo> info = m_Manager.GetSkinInfo(name);
    ASSERT_TRUE(info);
    EXPECT_EQ(L"1.2", info->version);
    EXPECT_EQ(L"Plumetra tests", info->author);
    EXPECT_EQ(L"tests@example.invalid", info->email);
    EXPECT_EQ(L"https://example.invalid/full", info->homepage);
    EXPECT_EQ(L"Every section once.<br>Images drawn by the test.", info->comment);
    EXPECT_EQ(L"<li><b>1.2</b> - Night add-on</li><li><b>1.0</b> - First release</li>", info->history);
    EXPECT_EQ(Names({L"Month", L"Night", L"Tasks"}), info->windows);
    EXPECT_EQ(Names({L"Month"}), info->defaultWindows);
    // Compared as a whole, so a flag too many fails as well as a missing one.
    EXPECT_EQ(SkinInfo::SUPPORT_XML | SkinInfo::SUPPORT_TRAY_ICON | SkinInfo::SUPPORT_TOOLTIP, info->support);
    EXPECT_EQ(Names({L"digits"}), info->trayIconElements);
    // The outer key is the window, empty for variables that belong to none; the inner key is the
    // name. The counts come first because at() throws on a missing key.
    ASSERT_TRUE(info->variables.count(L"") && info->variables.at(L"").count(L"clock"));
    EXPECT_TRUE(info->variables.at(L"").at(L"clock")->hidden);
    EXPECT_EQ(L"timeformat", info->variables.at(L"").at(L"clock")->type);
    // The screenshot's location opens, in the folder and in the package.
    wxFileSystem files;
    std::unique_ptr<wxFSFile> screenshot(files.OpenFile(info->screenshot));
    EXPECT_TRUE(screenshot) << info->screenshot;
    // Loading declared the template's settings to the category manager.
    EXPECT_EQ(2u, m_Host.m_Manager.GetAllCategorySettings(name).size());
  }
}

TEST_F(SkinXMLFullSkin, EveryElementDrawsAndEveryColourResolves)
{
  for (const wchar_t* name : {L"Full", L"Packed"})
  {
    SCOPED_TRACE(name);
    // Stored under the skin's name, so each pass has to write its own choice.
    wxGetApp().m_Config->WriteVariable(name, L"", L"theme", L"dark");
    wxGetApp().m_Config->m_SkinLanguage.m_Value = L"Deutsch";
    std::unique_ptr<CSkin> skin = LoadReader(name);
    ASSERT_TRUE(skin);

    // Half opaque and hue-turned by its filters.
    CElementBitmap* bg = Element<CElementBitmap>(*skin, L"bg");
    ASSERT_TRUE(bg && bg->GetImage(0));
    const wxColour drawn = Pixel(*bg->GetImage(0), 5, 5);
    // Half of 255 is 127.5; the tolerance of 1 accepts rounding either way.
    EXPECT_NEAR(127, drawn.Alpha(), 1);
    // The image was drawn with red 200. Asking only for a difference keeps the test independent of
    // the hue arithmetic.
    EXPECT_NE(200, drawn.Red());
    CElementBitmap* buttons = Element<CElementBitmap>(*skin, L"buttons");
    ASSERT_TRUE(buttons && buttons->HasImage(3));
    EXPECT_EQ(wxSize(10, 10), buttons->GetImage(3)->GetSize());
    // The user's theme and language choose the files.
    CElementBitmap* panel = Element<CElementBitmap>(*skin, L"panel");
    ASSERT_TRUE(panel && panel->GetImage(0));
    EXPECT_EQ(c_Dark, Pixel(*panel->GetImage(0), 1, 1));
    CElementBitmap* flag = Element<CElementBitmap>(*skin, L"flag");
    ASSERT_TRUE(flag && flag->GetImage(0));
    EXPECT_EQ(c_German, Pixel(*flag->GetImage(0), 1, 1));

    CElementBitmapFont* digits = Element<CElementBitmapFont>(*skin, L"digits");
    ASSERT_TRUE(digits);
    EXPECT_EQ(wxSize(21, 12), digits->GetSize(L"12"));
    CElementFont* label = Element<CElementFont>(*skin, L"label");
    ASSERT_TRUE(label);
    EXPECT_EQ(15, label->m_Size);
    // The exact height depends on the fonts of the machine, so only a lower bound is asked for.
    EXPECT_GT(label->CalculateTextSize(L"Ag", nullptr).y, 10);
    CElementGradient* fade = Element<CElementGradient>(*skin, L"fade");
    ASSERT_TRUE(fade && fade->GetImage(0));
    EXPECT_EQ(c_Accent, Pixel(*fade->GetImage(0), 0, 255));
    CElementSolid* fill = Element<CElementSolid>(*skin, L"fill");
    ASSERT_TRUE(fill && fill->GetImage(0));
    // The accent colour with alpha 200: the fill's own opacity must reach the image's alpha
    // channel.
    EXPECT_EQ(wxColour(40, 120, 200, 200), Pixel(*fill->GetImage(0), 0, 0));
    EXPECT_TRUE(Element<CElementSolid>(*skin, L"night"));
    EXPECT_TRUE(Element<CElementBitmap>(*skin, L"internal.todo.drag.start"));

    // The add-on's colour replaces the skin's.
    EXPECT_EQ(wxColour(200, 200, 255), skin->GetColor(L"text"));
    // Computed with the same helper, so this checks which base and amount the skin's colour takes,
    // not the helper's arithmetic.
    EXPECT_EQ(CImageTools::ChangeColor(c_Accent, 0, 0, 0, -0.5, 0), skin->GetColor(L"text.dim"));

    EXPECT_EQ(L"dark", skin->GetVariableValue(L"", L"theme"));
    EXPECT_EQ(L"1", skin->GetVariableValue(L"Month", L"showweeks"));
    EXPECT_EQ(L"12", skin->GetVariableValue(L"", L"stars"));  // from the add-on
    ASSERT_TRUE(skin->GetLanguages());
    EXPECT_EQ(Names({L"English", L"Deutsch", L"Suomi"}), *skin->GetLanguages());

    // Looked through at the end of the pass, after all the drawing and lookups, so errors logged
    // by those count too.
    for (const wxString& line : testing_seams::LogLines())
      EXPECT_FALSE(line.Contains(L"ERROR")) << line;
  }
}

TEST_F(SkinXMLFullSkin, WithoutChoicesTheDefaultsPickTheFiles)
{
  // No stored theme; a language without pictures falls back to English.
  wxGetApp().m_Config->m_SkinLanguage.m_Value = L"Suomi";
  // The package is used here, so the defaults are also seen to find files inside a zip.
  std::unique_ptr<CSkin> skin = LoadReader(L"Packed");
  ASSERT_TRUE(skin);
  CElementBitmap* panel = Element<CElementBitmap>(*skin, L"panel");
  ASSERT_TRUE(panel && panel->GetImage(0));
  EXPECT_EQ(c_Light, Pixel(*panel->GetImage(0), 1, 1));
  CElementBitmap* flag = Element<CElementBitmap>(*skin, L"flag");
  ASSERT_TRUE(flag && flag->GetImage(0));
  EXPECT_EQ(c_English, Pixel(*flag->GetImage(0), 1, 1));
}
}  // namespace
