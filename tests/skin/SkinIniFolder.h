// INI skins written into a scratch folder and loaded by the real reader,
// which then shows its template items, elements and stored values.
#pragma once

#include <memory>

#include <gtest/gtest.h>
#include <wx/ffile.h>

#include "SkinXMLFolder.h"
#include "windows/skinset/SkinIni.h"
#include "skin/SkinInfo.h"
#include "common/TestViews.h"

class COpenSkinIni : public CSkinIni
{
 public:
  COpenSkinIni(const wxString& path, const wxString& name) : CSkinIni(path, name, testing_seams::Views()) {}
  using CSkinIni::m_AlarmItems;
  using CSkinIni::m_CalendarItems;
  using CSkinIni::m_EventListItems;
  using CSkinIni::m_TodoItems;
  using CSkinIni::m_TooltipItems;

  // The element of that id as the kind asked for; null when it is missing
  // or of another kind (without the skin's warning for a missing id).
  template <typename T>
  T* Element(const wxString& id)
  {
    auto found = m_Elements.find(id);
    return found == m_Elements.end() ? nullptr : dynamic_cast<T*>(found->second.get());
  }
  bool HasElement(const wxString& id) const { return m_Elements.count(id) > 0; }
};

class CSkinIniFolderFixture : public CSkinXMLFolderFixture
{
 protected:
  // "Old/skin.ini" with the text, written as bytes.
  wxString WriteIni(const std::string& bytes)
  {
    MakeFolder(L"Old");
    wxFFile file(Path(L"Old/skin.ini"), L"wb");
    EXPECT_TRUE(file.IsOpened());
    file.Write(bytes.data(), bytes.size());
    return Path(L"Old/skin.ini");
  }
  // The skin read in full, which must succeed.
  std::unique_ptr<COpenSkinIni> Load(const std::string& text)
  {
    auto skin = std::make_unique<COpenSkinIni>(WriteIni(text), L"Old:skin.ini");
    EXPECT_TRUE(skin->LoadSkin(false));
    return skin;
  }
  // The description pass of the text; null when it fails.
  std::unique_ptr<SkinInfo> Describe(const std::string& text)
  {
    COpenSkinIni skin(WriteIni(text), L"Old:skin.ini");
    if (!skin.LoadSkin(true))
      return nullptr;
    return skin.GetSkinInfo();
  }
};
