#include "handlers/CSVFile.h"

#include <wx/ffile.h>

CCSVFile::CCSVFile(const wxString& fileName) : m_FileName(fileName) {}

CCSVFile::~CCSVFile() = default;

// TODO: filled in with the CSV file.
bool CCSVFile::Read()
{
  return false;
}

// TODO: filled in with the CSV file.
bool CCSVFile::IsValid(unsigned long&)
{
  return true;
}

// TODO: filled in with the CSV file.
const wxString& CCSVFile::GetItem(unsigned long, const wxString&)
{
  static const wxString empty;
  return empty;
}

// TODO: filled in with the CSV file.
bool CCSVFile::HasField(const wxString&)
{
  return false;
}

void CCSVFile::AddRow(wxArrayString& row)
{
  m_Rows.push_back(std::make_unique<wxArrayString>(row));
}

// TODO: filled in with the CSV file.
bool CCSVFile::Write()
{
  return false;
}

// TODO: filled in with the CSV file.
void CCSVFile::Dump() {}

// TODO: filled in with the CSV file.
wxArrayString CCSVFile::ParseLine(wxString& text)
{
  text.clear();
  return wxArrayString();
}

// TODO: filled in with the CSV file.
void CCSVFile::WriteRow(wxFFile&, wxArrayString) {}

// TODO: filled in with the CSV file.
void CCSVFile::WriteField(wxFFile&, wxString) {}
