/*
 * Turns the owner's loaded skins into name records for the category manager, filling in declared
 * category names only on request.
 */
#include "windows/skinset/LoadedSkinCategories.h"

#include "skin/Skin.h"
#include "windows/skinset/SkinData.h"
#include "windows/skinset/SkinSession.h"

std::vector<CSkinCategorySource::SkinCategories> CLoadedSkinCategories::GetSkinCategories(bool declared) const
{
  std::vector<SkinCategories> result;
  if (!m_Session)
    return result;
  for (const auto& entry : m_Session->Skins().skins)
  {
    CSkin* skin = entry.second.get();
    // A skin that failed to load stays in the map as null and gets no record.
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
