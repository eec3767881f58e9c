/*
 * Reads comma-separated text into a header row plus data rows, and writes the same shape back out.
 * Reading and ParseLine share one row parser, and cells are then looked up by header name. The
 * headers fix the column count: short rows are padded to it, and writing drops items beyond it.
 * Writing first emits the headers and stored rows, then can run a callback whose AddRow calls go
 * straight to the open file instead of memory, so the headers must be set before that.
 */
#include "handlers/CSVFile.h"

#include <cstdio>

#include <wx/convauto.h>
#include <wx/ffile.h>

#include "handlers/HostFunctions.h"
#include "util/AtomicFile.h"

namespace
{
bool IsAsciiSpace(wxUniChar c)
{
  return c == L' ' || c == L'\t' || c == L'\n' || c == L'\v' || c == L'\f' || c == L'\r';
}

// For an all-blank value both indexes meet and the result is empty.
wxString Trimmed(const wxString& value)
{
  size_t first = 0, last = value.length();
  while (first < last && IsAsciiSpace(value[first]))
    first++;
  while (last > first && IsAsciiSpace(value[last - 1]))
    last--;
  return value.substr(first, last - first);
}

// wxFFile::Close keeps its handle when fclose fails (a full disk shows
// there), and its destructor would then close the same FILE again.
bool CloseOnce(wxFFile& file)
{
  // The handle is fetched before Detach, which makes the wxFFile forget it.
  FILE* handle = file.fp();
  file.Detach();
  return handle && fclose(handle) == 0;
}

void LogLine(int level, const wxString& text)
{
  Plumetra_Log(level, text.wc_str());
}

// One row from `position` on; `position` moves past it. Working on an index
// keeps reading linear in the file's size.
wxArrayString ParseRow(const wxString& text, size_t& position)
{
  wxArrayString row;
  wxString value;
  bool quoted = false;
  const size_t length = text.length();
  size_t i = position;
  bool ended = false;
  for (; i < length; i++)
  {
    wxUniChar c = text[i];
    if (c == L'"')
    {
      // Inside quotes a doubled quote is one literal quote; a lone one switches quoting on or off.
      // So "a ""b""",c gives the two values a "b" and c, and commas or line breaks between quotes
      // stay in the value.
      if (quoted && i + 1 < length && text[i + 1] == L'"')
      {
        value += L'"';
        i++;
      }
      else
        quoted = !quoted;
    }
    else if (c == L',' && !quoted)
    {
      row.Add(Trimmed(value));
      value.clear();
    }
    else if (c == L'\n' && !quoted)
    {
      row.Add(Trimmed(value));
      i++;
      ended = true;
      break;
    }
    else
      value += c;
  }
  // The last row may lack a line break. When nothing was left to read the row stays empty, without
  // even a blank value.
  if (!ended && i > position)
    row.Add(Trimmed(value));
  position = i;
  return row;
}
}  // namespace

CCSVFile::CCSVFile(const wxString& fileName) : m_FileName(fileName) {}

CCSVFile::~CCSVFile()
{
  m_Rows.clear();
}

bool CCSVFile::Read()
{
  wxFFile file(m_FileName, "r");
  if (!file.IsOpened())
    return false;
  wxString text;
  {
    wxConvAuto converter;
    file.ReadAll(&text, converter);
  }
  file.Close();

  size_t position = 0;
  m_Headers = ParseRow(text, position);
  // Each call consumes at least one character, so the loop ends.
  while (position < text.length())
  {
    wxArrayString row = ParseRow(text, position);
    while (row.size() < m_Headers.size())
      row.Add(wxString());
    AddRow(row);
  }
  return true;
}

bool CCSVFile::IsValid(unsigned long& line)
{
  for (size_t i = 0; i < m_Rows.size(); i++)
  {
    if (m_Rows[i]->size() > m_Headers.size())
    {
      // Row 0 follows the header line, so index 3 is reported as 5. `line` is set only on failure.
      unsigned long number = static_cast<unsigned long>(i) + 2;
      LogLine(1, wxString::Format(L"Line %lu contains incorrect number of items.", number));
      line = number;
      return false;
    }
  }
  return true;
}

const wxString& CCSVFile::GetItem(unsigned long row, const wxString& column)
{
  // Static because a reference is returned. With duplicate headers the first match wins.
  static const wxString empty;
  for (size_t i = 0; i < m_Headers.size(); i++)
  {
    if (m_Headers[i].CmpNoCase(column) == 0 && row < m_Rows.size())
    {
      const wxArrayString& values = *m_Rows[row];
      return i < values.size() ? values[i] : empty;
    }
  }
  return empty;
}

bool CCSVFile::HasField(const wxString& column)
{
  for (const wxString& name : m_Headers)
    if (name.CmpNoCase(column) == 0)
      return true;
  return false;
}

void CCSVFile::AddRow(wxArrayString& row)
{
  if (!m_Output)
    m_Rows.push_back(std::make_unique<wxArrayString>(row));
  else if (!m_Output->Error())  // after a failed write the export is lost anyway
    WriteRow(*m_Output, row);
}

bool CCSVFile::Write()
{
  return Write(std::function<void()>());
}

bool CCSVFile::Write(const std::function<void()>& more)
{
  // A full disk or a failed write leaves an existing export whole and is
  // reported, not taken for success. Exports hold the user's items.
  return CAtomicFile::ReplaceFilled(
      m_FileName,
      [this, &more](const wxString& temporary) {
        wxFFile file(temporary, "w");
        if (!file.IsOpened())
          return false;
        WriteRow(file, m_Headers);
        for (const auto& row : m_Rows)
          WriteRow(file, *row);
        if (more)
        {
          // While this is set, AddRow writes through to the file, so a large export need not be
          // held in memory.
          m_Output = &file;
          more();
          m_Output = nullptr;
        }
        const bool written = !file.Error() && fflush(file.fp()) == 0;
        // CloseOnce comes first so that the file is closed even after a failed write.
        return CloseOnce(file) && written;
      },
      CAtomicFile::c_PrivateMode);
}

void CCSVFile::Dump()
{
  LogLine(16, wxString::Format(L"Headers (%i)", static_cast<int>(m_Headers.size())));
  for (size_t i = 0; i < m_Headers.size(); i++)
    LogLine(16, wxString::Format(L"%i - ", static_cast<int>(i + 1)) + m_Headers[i]);
  for (size_t r = 0; r < m_Rows.size(); r++)
  {
    const wxArrayString& row = *m_Rows[r];
    LogLine(16, wxString::Format(L"Line %i (%i)", static_cast<int>(r + 2), static_cast<int>(row.size())));
    for (size_t i = 0; i < row.size(); i++)
      LogLine(16, wxString::Format(L"%i - ", static_cast<int>(i + 1)) + row[i]);
  }
}

wxArrayString CCSVFile::ParseLine(wxString& text)
{
  size_t position = 0;
  wxArrayString row = ParseRow(text, position);
  // Removes the parsed row from the caller's text, so repeated calls walk through it.
  text.erase(0, position);
  while (row.size() < m_Headers.size())
    row.Add(wxString());
  return row;
}

// `row` is a copy, so padding leaves the caller's row alone.
void CCSVFile::WriteRow(wxFFile& file, wxArrayString row)
{
  while (row.size() < m_Headers.size())
    row.Add(wxString());
  for (size_t i = 0; i < m_Headers.size(); i++)
  {
    if (i > 0)
      file.Write(L",", wxConvUTF8);
    WriteField(file, row[i]);
  }
  file.Write(L"\n", wxConvUTF8);
}

void CCSVFile::WriteField(wxFFile& file, wxString value)
{
  if (value.empty())
    return;
  // Doubling matches what ParseRow undoes: say "hi" becomes "say ""hi""".
  value.Replace(L"\"", L"\"\"");
  file.Write(L"\"" + value + L"\"", wxConvUTF8);
}
