// XML skins: loading a folder skin and reading its elements, colours,
// categories and description. The input holds the skin's files separated by
// form feeds: "skin.xml" first, then "1.xml", "2.xml", ... for the skin to
// include.
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "SkinFuzzSupport.h"
#include "skin/SkinInfo.h"
#include "windows/skinset/SkinXML.h"

namespace
{
// Each file of a skin is read whole into one document, so a skin of many
// large files mostly measures the XML parser.
constexpr int c_MaxFiles = 32;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  fuzz_support::Start(fuzz_support::DISPLAY);
  const wxString folder = fuzz_support::NewInput();

  const std::string bytes(reinterpret_cast<const char*>(data), size);
  size_t begin = 0;
  for (int index = 0; index < c_MaxFiles && begin <= bytes.size(); index++)
  {
    size_t end = bytes.find('\f', begin);
    if (end == std::string::npos)
      end = bytes.size();
    const wxString name = index == 0 ? wxString(L"skin.xml") : wxString::Format(L"%d.xml", index);
    fuzz_support::WriteFile(L"config/skins/Fuzz/" + name, bytes.substr(begin, end - begin));
    begin = end + 1;
  }

  fuzz_support::ReadWithSkinSettings(folder, [&](const ViewContext& context) {
    CSkinXML skin(folder + L"config/skins/Fuzz/skin.xml", L"Fuzz", false, context);
    if (skin.LoadSkin(false))
    {
      skin.ReadElements();
      skin.ReadColors();
      skin.ReadCategories(false);
      skin.GetSkinInfo();
    }
  });
  return 0;
}
