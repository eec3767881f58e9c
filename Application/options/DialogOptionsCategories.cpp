// The options dialog's share of the category settings: it opens one
// category dialog at a time, keeps what each skin's dialog handed back
// until its own OK, and then stores it.
#include <wx/intl.h>

#include "model/CategoryManager.h"
#include "options/DialogCategories.h"
#include "options/DialogOptions.h"

bool CDialogOptions::ShowCategories(const wxString& skin, const wxString& skinPath)
{
  CCategoryManager& categories = m_Context.program.categories;
  if (categories.GetAllCategorySettings(skin).empty())
    return false;
  if (m_CategoriesDialog)
  {
    m_CategoriesDialog->Raise();
    return true;
  }

  // Seeded from the file on the first opening, so that storing them again
  // when this dialog's OK comes after a Cancel in the other changes nothing.
  if (!m_CategoryValues.count(skin))
  {
    m_CategoryValues[skin] = categories.GetAllCategoryValues(skin);
    m_RemovedCategories[skin] = categories.GetRemovedCategories(skin);
  }

  CategoriesContext context(m_Context.program);
  context.skinPath = skinPath;
  context.applicationTitle = m_Context.applicationTitle;
  auto* dialog = new CDialogCategories(this, _("Categories"), skin, context);
  m_CategoriesDialog = dialog;
  dialog->Show();
  dialog->SetCategoryValues(&m_CategoryValues[skin], &m_RemovedCategories[skin]);
  return true;
}

void CDialogOptions::SaveCategories()
{
  CCategoryManager& categories = m_Context.program.categories;
  for (const auto& [skin, values] : m_CategoryValues)
  {
    // Writing the values replaces the skin's whole group, its removed
    // categories included: they go back in afterwards.
    categories.SetAllCategoryValues(skin, values);
    categories.SetRemovedCategories(skin, m_RemovedCategories[skin]);
  }
}

void CDialogOptions::CloseCategories()
{
  if (m_CategoriesDialog)
    m_CategoriesDialog->Destroy();
  m_CategoriesDialog = nullptr;
}
