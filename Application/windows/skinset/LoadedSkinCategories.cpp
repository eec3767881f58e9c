#include "windows/skinset/LoadedSkinCategories.h"

#include "skin/Skin.h"
#include "windows/skinset/SkinData.h"

std::vector<CSkinCategorySource::SkinCategories> CLoadedSkinCategories::GetSkinCategories(bool declared) const
{
  std::vector<SkinCategories> result;
  if (!m_Skins)
    return result;
  for (const auto& entry : m_Skins->skins)
  {
    CSkin* skin = entry.second.get();
    if (!skin)
      continue;
    SkinCategories categories;
    categories.m_Skin = skin->GetSkinName();
    if (declared)
      categories.m_Declared = skin->m_Categories.GetAllCategoryNames();
    result.push_back(std::move(categories));
  }
  return result;
}
