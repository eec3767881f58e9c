/*
 * Swaps and hands out one unowned pointer; Install returns the replaced object without deleting
 * it.
 */
#include "skin/SkinListItems.h"

namespace
{
CSkinListItems* g_InstalledLists = nullptr;  // GUI thread only
}  // namespace

CSkinListItems* CSkinListItems::Install(CSkinListItems* lists)
{
  CSkinListItems* previous = g_InstalledLists;
  g_InstalledLists = lists;
  return previous;
}

CSkinListItems* CSkinListItems::Get()
{
  return g_InstalledLists;
}
