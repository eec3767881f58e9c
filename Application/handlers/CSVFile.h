// CCSVFile: one comma-separated file in memory, a header row of column names
// and data rows of text values. Used on the stack by one import or export of
// the CSV kind (GUI thread). Reading decodes any Unicode form; writing is
// UTF-8 without byte-order mark, "\n" line ends, non-empty values quoted.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <wx/arrstr.h>
#include <wx/string.h>

class wxFFile;

class CCSVFile
{
public:
  explicit CCSVFile(const wxString& fileName);
  ~CCSVFile();

  // False when the file cannot be opened.
  bool Read();
  // False with the 1-based row number (the header is row 1) of the first row
  // holding more values than the header; `line` is untouched otherwise.
  bool IsValid(unsigned long& line);
  // Column compared without case; an empty text when absent.
  const wxString& GetItem(unsigned long row, const wxString& column);
  bool HasField(const wxString& column);
  // Keeps a copy, or while Write(more) runs, writes the row at once.
  void AddRow(wxArrayString& row);
  // False when the file cannot be written whole; an existing file is then
  // left as it was. A new file is private to the user.
  bool Write();
  // Writes the header and the rows added so far, then runs `more`, whose
  // AddRow calls go straight to the file without being kept: a long export
  // needs no more memory than one row.
  bool Write(const std::function<void()>& more);
  void Dump();
  // Takes one row off the front of `text`.
  wxArrayString ParseLine(wxString& text);
  void WriteRow(wxFFile& file, wxArrayString row);
  void WriteField(wxFFile& file, wxString value);

  wxString m_FileName;
  wxArrayString m_Headers;  // filled directly by the exporter
  std::vector<std::unique_ptr<wxArrayString>> m_Rows;

private:
  wxFFile* m_Output = nullptr;  // set while Write(more) runs
};
