#include "handlers/Offline.h"

// TODO: filled in with the offline copy (loads the file).
COffline::COffline(const wxFileName& file) : m_File(file) {}

COffline::~COffline()
{
  SaveChanges(false);
}

// TODO: filled in with the offline copy.
wxString COffline::GetFullID(icalcomponent*)
{
  return wxString();
}

// TODO: filled in with the offline copy.
void COffline::SaveChanges(bool) {}

// TODO: filled in with the offline copy.
void COffline::AddComponents(CCalendarHandler*) {}

// TODO: filled in with the offline copy.
void COffline::WriteComponent(icalcomponent*) {}

// TODO: filled in with the offline copy.
void COffline::RemoveComponent(icalcomponent*) {}

// TODO: filled in with the offline copy.
void COffline::RemoveComponent(const wxString&) {}

// TODO: filled in with the offline copy.
void COffline::MergeCalendars(const CIcalComponentMap&, CIcalComponentArray, bool, long)
{
  m_Upload.clear();
  m_Drop.clear();
}

// TODO: filled in with the offline copy.
bool COffline::CompareComponents(icalcomponent*, icalcomponent*)
{
  return false;
}

// TODO: filled in with the offline copy.
void COffline::Log(int, const wxString&) {}
