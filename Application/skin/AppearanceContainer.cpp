#include "skin/AppearanceContainer.h"

CAppearanceContainer::CAppearanceContainer() = default;

CAppearanceContainer::~CAppearanceContainer()
{
  for (CAppearanceItemArray& list : m_Lists)
  {
    for (AppearanceItem* item : list) delete item;
  }
}

CAppearanceContainer& CAppearanceContainer::operator=(const CAppearanceContainer& /*other*/)
{
  // TODO: filled in with the skin model
  return *this;
}

int CAppearanceContainer::GetStringIndex(const wxString& /*name*/, bool /*create*/)
{
  // TODO: filled in with the skin model
  return -1;
}

void CAppearanceContainer::AddAppearanceItem(unsigned long /*index*/, AppearanceItem* item)
{
  // TODO: filled in with the skin model; the container owns what it is given
  delete item;
}

void CAppearanceContainer::AddAppearanceItem(const wxString& /*name*/, AppearanceItem* item)
{
  // TODO: filled in with the skin model; the container owns what it is given
  delete item;
}

void CAppearanceContainer::AddAppearanceItems(unsigned long /*index*/, CAppearanceItemArray& items)
{
  // TODO: filled in with the skin model; the container owns what it is given
  for (AppearanceItem* item : items) delete item;
}

void CAppearanceContainer::AddAppearanceItems(const wxString& /*name*/, CAppearanceItemArray& items)
{
  // TODO: filled in with the skin model; the container owns what it is given
  for (AppearanceItem* item : items) delete item;
}

void CAppearanceContainer::OverwriteAppearanceItems(const wxString& /*name*/, CAppearanceItemArray& items)
{
  // TODO: filled in with the skin model; the container owns what it is given
  for (AppearanceItem* item : items) delete item;
}

void CAppearanceContainer::RemoveAppearanceItems(unsigned long /*index*/)
{
  // TODO: filled in with the skin model
}

bool CAppearanceContainer::HasAppearance(unsigned long /*index*/)
{
  // TODO: filled in with the skin model
  return false;
}

bool CAppearanceContainer::HasAppearance(const wxString& /*name*/)
{
  // TODO: filled in with the skin model
  return false;
}

CAppearanceItemArray CAppearanceContainer::GetAppearances(unsigned long /*index*/)
{
  // TODO: filled in with the skin model
  return CAppearanceItemArray();
}

CAppearanceItemArray CAppearanceContainer::GetAppearances(const wxString& /*name*/)
{
  // TODO: filled in with the skin model
  return CAppearanceItemArray();
}

void CAppearanceContainer::Set(unsigned long /*index*/, const wxString& /*key*/, const wxString& /*value*/)
{
  // TODO: filled in with the skin model
}

wxString CAppearanceContainer::Get(unsigned long /*index*/, const wxString& /*key*/)
{
  // TODO: filled in with the skin model
  return wxString();
}

CAppearanceItemArray CAppearanceContainer::CombineAppearances(CAppearanceItemArray* /*first*/,
                                                              CAppearanceItemArray* /*second*/, int /*mask*/)
{
  // TODO: filled in with the skin model
  return CAppearanceItemArray();
}

void CAppearanceContainer::CombineAppearance(CAppearanceItemArray& /*target*/, AppearanceItem* /*item*/,
                                             int /*mask*/)
{
  // TODO: filled in with the skin model
}

CAppearanceItemArray CAppearanceContainer::CreateCategoryAppearance(CalendarComponent* /*component*/,
                                                                    int /*place*/, const wxString& /*window*/)
{
  // TODO: filled in with the category appearances
  return CAppearanceItemArray();
}

bool CAppearanceContainer::GetVisualCategory(CalendarComponent* /*component*/,
                                             CAppearanceItemArray& /*result*/, int /*place*/,
                                             const wxString& /*window*/)
{
  // TODO: filled in with the category appearances
  return false;
}

bool CAppearanceContainer::GetCategory(CalendarComponent* /*component*/, CAppearanceItemArray& /*result*/,
                                       int /*place*/, const wxString& /*window*/)
{
  // TODO: filled in with the category appearances
  return false;
}

CAppearanceItemArray CAppearanceContainer::FindCategory(const wxString& /*name*/)
{
  // TODO: filled in with the category appearances
  return CAppearanceItemArray();
}

CAppearanceItemArray CAppearanceContainer::FilterForWindow(CAppearanceItemArray& /*items*/,
                                                           const wxString& /*window*/, int /*place*/)
{
  // TODO: filled in with the category appearances
  return CAppearanceItemArray();
}

void CAppearanceContainer::AdjustPriorities(CalendarComponent* /*component*/, CAppearanceItemArray& /*items*/)
{
  // TODO: filled in with the category appearances
}

wxArrayString CAppearanceContainer::GetAllCategoryNames()
{
  // TODO: filled in with the category appearances
  return wxArrayString();
}

int SortByLayer(AppearanceItem** first, AppearanceItem** second)
{
  // TODO: filled in with the skin model
  (void)first;
  (void)second;
  return 0;
}
