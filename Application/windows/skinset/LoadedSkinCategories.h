// CLoadedSkinCategories: the category source over the owner's loaded skin
// set, for the category manager. Reads whatever session the owner holds at
// the time of each call (none: no skins). Made by the application object and
// owned by the category manager; GUI thread.
#pragma once

#include <memory>

#include "model/SkinCategorySource.h"

class CSkinSession;

class CLoadedSkinCategories : public CSkinCategorySource
{
public:
  // `session` is the owner's member and must outlive this object.
  explicit CLoadedSkinCategories(const std::unique_ptr<CSkinSession>& session) : m_Session(session) {}

  std::vector<SkinCategories> GetSkinCategories(bool declared) const override;

private:
  const std::unique_ptr<CSkinSession>& m_Session;
};
