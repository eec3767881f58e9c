#include "config/BackupHelper.h"

// TODO: filled in with the backups.
void CBackupHelper::OrganizeBackups(wxString, int) {}

// TODO: filled in with the backups.
wxString CBackupHelper::ScanBackups(wxString, wxArrayInt& numbers, CBackupMap& paths)
{
  numbers.Clear();
  paths.clear();
  return wxString();
}

// TODO: filled in with the backups.
wxArrayString CBackupHelper::CreateBackup(wxString)
{
  return wxArrayString();
}

// TODO: filled in with the backups.
wxString CBackupHelper::GetLatestBackup(wxString)
{
  return wxString();
}

// TODO: filled in with the backups.
bool CBackupHelper::ExtractBackedUpSettings(wxString, wxString)
{
  return false;
}

// TODO: filled in with the backups.
bool CBackupHelper::ExtractBackedUpSettings()
{
  return false;
}

// TODO: filled in with the backups.
wxString CBackupHelper::FixString(const wxString& text, bool)
{
  return text;
}

// TODO: filled in with the backups.
bool CBackupHelper::RestoreBackup(wxWindow*, wxString, wxString&)
{
  return false;
}

int CBackupHelper::SortInts(int* a, int* b)
{
  return *a < *b ? -1 : (*a > *b ? 1 : 0);
}
