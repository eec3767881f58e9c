// INI skins: the description pass, then the full read of one skin file with
// its elements and categories.
#include <cstdint>

#include "FuzzSupport.h"
#include "SkinFuzzSupport.h"
#include "skin/SkinInfo.h"
#include "windows/skinset/SkinIni.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  fuzz_support::Start(fuzz_support::DISPLAY);
  const wxString folder = fuzz_support::NewInput();
  const wxString path = fuzz_support::WriteFile(L"config/skins/Fuzz/skin.ini", data, size);

  fuzz_support::ReadWithSkinSettings(folder, [&](const ViewContext& context) {
    {
      CSkinIni describe(path, L"Fuzz", context);
      if (describe.LoadSkin(true))
        describe.GetSkinInfo();
    }
    CSkinIni skin(path, L"Fuzz", context);
    if (skin.LoadSkin(false))
    {
      skin.ReadElements();
      skin.ReadCategories(false);
      skin.GetSkinInfo();
    }
  });
  return 0;
}
