// A language package that exists for one test only: wxGetTranslation finds
// the given texts while a CCatalogue lives, so tests of translated output
// never depend on the languages the program ships.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include <gtest/gtest.h>
#include <wx/translation.h>

namespace testing_catalogue
{
using CTexts = std::map<std::string, std::string>;

// A gettext catalogue file (.mo) holding `texts`, UTF-8.
inline std::string BuildCatalogue(CTexts texts)
{
  texts[""] = "Content-Type: text/plain; charset=UTF-8\n";
  const uint32_t count = static_cast<uint32_t>(texts.size());
  const uint32_t originals = 28;
  const uint32_t translations = originals + 8 * count;
  const uint32_t strings = translations + 8 * count;
  auto put = [](std::string& out, uint32_t value) {
    for (int i = 0; i < 4; ++i) out += static_cast<char>((value >> (8 * i)) & 0xff);
  };
  std::string header;
  std::string originalTable;
  std::string translationTable;
  std::string pool;
  for (const auto& entry : texts)
  {
    put(originalTable, static_cast<uint32_t>(entry.first.size()));
    put(originalTable, strings + static_cast<uint32_t>(pool.size()));
    pool += entry.first + '\0';
  }
  for (const auto& entry : texts)
  {
    put(translationTable, static_cast<uint32_t>(entry.second.size()));
    put(translationTable, strings + static_cast<uint32_t>(pool.size()));
    pool += entry.second + '\0';
  }
  for (uint32_t value : {0x950412deu, 0u, count, originals, translations, 0u, strings}) put(header, value);
  return header + originalTable + translationTable + pool;
}

class CMemoryLoader : public wxTranslationsLoader
{
public:
  explicit CMemoryLoader(std::string data) : m_Data(std::move(data)) {}
  wxMsgCatalog* LoadCatalog(const wxString& domain, const wxString&) override
  {
    return wxMsgCatalog::CreateFromData(wxScopedCharBuffer::CreateNonOwned(m_Data.data(), m_Data.size()), domain);
  }
  wxArrayString GetAvailableTranslations(const wxString&) const override
  {
    wxArrayString languages;
    languages.Add(L"de");
    return languages;
  }

private:
  std::string m_Data;
};

// A language package for one test: wxGetTranslation finds `texts`.
class CCatalogue
{
public:
  explicit CCatalogue(const CTexts& texts)
  {
    EXPECT_EQ(nullptr, wxTranslations::Get());
    auto translations = std::make_unique<wxTranslations>();
    translations->SetLoader(new CMemoryLoader(BuildCatalogue(texts)));
    translations->SetLanguage(L"de");
    EXPECT_TRUE(translations->AddCatalog(L"plumetra-test"));
    wxTranslations::Set(translations.release());
  }
  ~CCatalogue() { wxTranslations::Set(nullptr); }
};

}  // namespace testing_catalogue

using testing_catalogue::CCatalogue;
using testing_catalogue::CTexts;
