// The list tests' German catalogue (data/de.po), compiled with msgfmt into
// a scratch folder and made the program's translations while it lives.
#pragma once

#include <cstdlib>
#include <memory>

#include <gtest/gtest.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/translation.h>

// The constructor runs msgfmt, loads the result and installs it globally; the destructor undoes
// the installation, then deletes the folder.
class CCompiledCatalogue
{
 public:
  CCompiledCatalogue()
  {
    // A writable array, because mkdtemp replaces the six X's in place.
    char folder[] = "/tmp/plumetra-lists-mo-XXXXXX";
    EXPECT_TRUE(mkdtemp(folder));
    m_Folder = wxString::FromUTF8(folder);
    EXPECT_TRUE(wxFileName::Mkdir(m_Folder + L"/de", wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
    const wxString command = L"msgfmt -o '" + m_Folder + L"/de/plumetra-lists.mo' '" +
                             wxString(PLUMETRA_TEST_DATA_DIR) + L"/de.po'";
    EXPECT_EQ(0, system(command.utf8_str()));
    // None may be installed yet, since the destructor resets to none instead of restoring an
    // earlier one.
    EXPECT_EQ(nullptr, wxTranslations::Get());
    // Must precede AddCatalog, which searches this prefix for de/plumetra-lists.mo.
    wxFileTranslationsLoader::AddCatalogLookupPathPrefix(m_Folder);
    auto translations = std::make_unique<wxTranslations>();
    translations->SetLanguage(L"de");
    EXPECT_TRUE(translations->AddCatalog(L"plumetra-lists"));
    // wxTranslations takes ownership here, hence release(); Set(nullptr) later deletes the object.
    wxTranslations::Set(translations.release());
  }
  ~CCompiledCatalogue()
  {
    wxTranslations::Set(nullptr);
    wxFileName::Rmdir(m_Folder, wxPATH_RMDIR_RECURSIVE);
  }
  // A copy's destructor would remove the same folder.
  CCompiledCatalogue(const CCompiledCatalogue&) = delete;
  CCompiledCatalogue& operator=(const CCompiledCatalogue&) = delete;

 private:
  wxString m_Folder;
};
