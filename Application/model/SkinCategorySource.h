// CSkinCategorySource: what the loaded skins say about categories, for the
// category manager's list of every known category. Implemented where the
// skins are loaded; the category manager owns the one it is given. GUI
// thread.
#pragma once

#include <vector>

#include <wx/arrstr.h>
#include <wx/string.h>

class CSkinCategorySource
{
public:
  struct SkinCategories
  {
    wxString m_Skin;            // the skin's own name
    wxArrayString m_Declared;  // the categories its appearance declares
  };

  virtual ~CSkinCategorySource() = default;

  // One entry per loaded skin (a skin that failed to load has none);
  // m_Declared is filled only when `declared` is set.
  virtual std::vector<SkinCategories> GetSkinCategories(bool declared) const = 0;
};
