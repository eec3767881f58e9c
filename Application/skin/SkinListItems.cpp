#include "skin/SkinListItems.h"

namespace
{
CSkinListItems* g_Installed = nullptr;  // GUI thread only
}  // namespace

CSkinListItems* CSkinListItems::Install(CSkinListItems* lists)
{
  CSkinListItems* previous = g_Installed;
  g_Installed = lists;
  return previous;
}

CSkinListItems* CSkinListItems::Get()
{
  return g_Installed;
}
