// XML skins written into a scratch folder and loaded by the real reader,
// which then shows what it read: elements, colours and variables by id.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <wx/image.h>

#include "SkinFixture.h"
#include "handlers/HostServices.h"
#include "common/StoreSource.h"
#include "model/CategoryManager.h"
#include "skin/Color.h"
#include "windows/skinset/SkinXML.h"
#include "common/TestViews.h"

class COpenSkinXML : public CSkinXML
{
 public:
  COpenSkinXML(const wxString& path, const wxString& name, bool zipped)
      : CSkinXML(path, name, zipped, testing_seams::Views())
  {
  }
  using CSkinXML::GetCategoryIconPath;

  // The element of that id as the kind asked for; null when it is missing
  // or of another kind (without the skin's warning for a missing id).
  template <typename T>
  T* Element(const wxString& id)
  {
    auto found = m_Elements.find(id);
    return found == m_Elements.end() ? nullptr : dynamic_cast<T*>(found->second.get());
  }
  size_t ElementCount() const { return m_Elements.size(); }
  CColor* Color(const wxString& id)
  {
    auto found = m_Colors.find(id);
    return found == m_Colors.end() ? nullptr : found->second.get();
  }
  const CVariableMapMap& Variables() const { return m_Variables; }
};

// Hands the reader a category manager of the test's own.
class CCategoryHost : public CHostServices, public testing_seams::StoreSource
{
 public:
  CCategoryHost() : m_Previous(Install(this)) {}
  ~CCategoryHost() override { Install(m_Previous); }
  CCategoryHost(const CCategoryHost&) = delete;
  CCategoryHost& operator=(const CCategoryHost&) = delete;

  bool Post(eRequest, const wxString&, int, long) override { return false; }
  CCalendarManager* GetCalendarManager() override { return nullptr; }
  CCategoryManager* GetCategoryManager() override { return &m_Manager; }
  wxString Authenticate(const wxString&, const wxString&, const wxString&) override { return wxString(); }
  wxString ChooseFile(wxWindow*, long, const wchar_t*) override { return wxString(); }
  long long GetStartTime() override { return 0; }
  bool UsesKeyStore() override { return true; }

  CCategoryManager m_Manager;

 private:
  CHostServices* m_Previous;
};

using CSkinFiles = std::vector<std::pair<wxString, wxString>>;  // name in the skin, content

class CSkinXMLFolderFixture : public CSkinFixture
{
 protected:
  // The folder skin "Folder" with the files; loaded, which must succeed.
  std::unique_ptr<COpenSkinXML> Load(const CSkinFiles& files)
  {
    MakeFolder(L"Folder");
    for (const auto& file : files)
      Write(L"Folder/" + file.first, file.second);
    auto skin = std::make_unique<COpenSkinXML>(Path(L"Folder/skin.xml"), L"Folder", false);
    EXPECT_TRUE(skin->LoadSkin(false));
    return skin;
  }
  // A skin of "skin.xml" alone, holding the given sections.
  std::unique_ptr<COpenSkinXML> LoadSections(const wxString& sections)
  {
    return Load({{L"skin.xml", L"<skin version='1.0'>" + sections + L"</skin>"}});
  }

  // A PNG of one colour.
  void WritePng(const wxString& relative, int width, int height, const wxColour& colour) const
  {
    wxImage image(width, height);
    image.SetRGB(wxRect(0, 0, width, height), colour.Red(), colour.Green(), colour.Blue());
    ASSERT_TRUE(image.SaveFile(Path(relative), wxBITMAP_TYPE_PNG)) << relative;
  }
};
