#include "util/LocalIni.h"

#include <map>
#include <vector>

#include <wx/convauto.h>
#include <wx/ffile.h>
#include <wx/filefn.h>
#include <wx/fileconf.h>

#include "util/AtomicFile.h"
#include "util/Log.h"

namespace
{
// One header or entry line as the toolkit's parser reads it.
struct ParsedLine
{
  enum Kind
  {
    OTHER,  // blank, comment, or a line the parser refuses with a message
    GROUP,
    EMPTY_KEY
  } kind = OTHER;
  wxString group;  // GROUP: the absolute path it names, "" for the root
};

bool IsBlank(wxUniChar c)
{
  return c == L' ' || c == L'\t' || c == L'\v' || c == L'\f';
}

// The toolkit's unescaping of names: a backslash takes the next character
// as it is; one at the end goes.
wxString UnescapeName(const wxString& name)
{
  wxString result;
  for (size_t i = 0; i < name.length(); ++i)
  {
    if (name[i] == L'\\' && ++i == name.length())
      break;
    result += name[i];
  }
  return result;
}

// The group a header selects, as the toolkit resolves its path: empty and
// "." parts drop out, ".." goes up (never above the root).
wxString GroupPath(const wxString& name)
{
  std::vector<wxString> parts;
  for (const wxString& part : wxSplit(name, L'/', L'\0'))
  {
    if (part.empty() || part == L".")
      continue;
    if (part == L"..")
    {
      if (!parts.empty())
        parts.pop_back();
      continue;
    }
    parts.push_back(part);
  }
  wxString path;
  for (const wxString& part : parts)
    path << L"/" << part;
  return path;
}

ParsedLine Parse(wxString line)
{
  ParsedLine parsed;
  // The parser walks each line as a C string.
  const size_t nul = line.find(L'\0');
  if (nul != wxString::npos)
    line.Truncate(nul);
  size_t start = 0;
  while (start < line.length() && IsBlank(line[start]))
    ++start;
  if (start == line.length() || line[start] == L';' || line[start] == L'#')
    return parsed;
  if (line[start] == L'[')
  {
    size_t end = start + 1;
    for (; end < line.length() && line[end] != L']'; ++end)
    {
      if (line[end] == L'\\')
        ++end;
    }
    if (end >= line.length())
      return parsed;  // refused: no closing bracket
    parsed.kind = ParsedLine::GROUP;
    parsed.group = GroupPath(UnescapeName(line.Mid(start + 1, end - start - 1)));
    return parsed;
  }
  size_t end = start;
  for (; end < line.length() && line[end] != L'='; ++end)
  {
    if (line[end] == L'\\' && ++end == line.length())
      break;
  }
  wxString key = line.Mid(start, end - start);
  key.Trim();
  if (end < line.length() && line[end] == L'=' && UnescapeName(key).empty())
    parsed.kind = ParsedLine::EMPTY_KEY;
  return parsed;
}

// The lines of a text, split at "\n", "\r\n" or a lone "\r" as the
// toolkit splits them.
std::vector<wxString> Lines(const wxString& text)
{
  std::vector<wxString> lines;
  wxString line;
  for (size_t i = 0; i < text.length(); ++i)
  {
    const wxUniChar c = text[i];
    if (c != L'\n' && c != L'\r')
    {
      line += c;
      continue;
    }
    if (c == L'\r' && i + 1 < text.length() && text[i + 1] == L'\n')
      ++i;
    lines.push_back(line);
    line.clear();
  }
  if (!line.empty())
    lines.push_back(line);
  return lines;
}
}  // namespace

std::unique_ptr<wxFileConfig> CLocalIni::Open(const wxString& path, Values values)
{
  RepairFile(path);
  // Without wxCONFIG_USE_GLOBAL_FILE no global file is looked for at all.
  auto file = std::make_unique<wxFileConfig>(wxEmptyString, wxEmptyString, path, wxEmptyString,
                                             wxCONFIG_USE_LOCAL_FILE, wxConvAuto());
  file->SetExpandEnvVars(values == EXPAND_ENVIRONMENT);
  // The files hold the user's alarms, categories and tasks: one the flush
  // creates is the owner's only, whatever the process umask. An existing
  // file keeps its mode.
  file->SetUmask(0077);
  return file;
}

wxString CLocalIni::Checked(const wxString& text, bool* changed)
{
  // Sections in file order; a repeated group's lines join the section of
  // its first header. The lines before any header form the first section.
  std::vector<std::vector<wxString>> sections(1);
  std::map<wxString, size_t> firstSection;
  size_t current = 0;
  bool mended = false;
  for (const wxString& line : Lines(text))
  {
    const ParsedLine parsed = Parse(line);
    if (parsed.kind == ParsedLine::EMPTY_KEY)
    {
      mended = true;
      continue;
    }
    if (parsed.kind == ParsedLine::GROUP)
    {
      // The root may be named any number of times.
      const auto known = parsed.group.empty() ? firstSection.end() : firstSection.find(parsed.group);
      if (known != firstSection.end())
      {
        current = known->second;
        mended = true;
        continue;
      }
      sections.emplace_back();
      current = sections.size() - 1;
      if (!parsed.group.empty())
        firstSection[parsed.group] = current;
    }
    sections[current].push_back(line);
  }
  if (changed)
    *changed = mended;
  if (!mended)
    return text;
  wxString result;
  for (const auto& section : sections)
    for (const wxString& line : section)
      result << line << L"\n";
  return result;
}

bool CLocalIni::RepairFile(const wxString& path)
{
  if (!wxFileExists(path))
    return true;
  wxString text;
  wxFFile file(path, L"rb");
  // What cannot be read here, the toolkit reports when it reads.
  if (!file.IsOpened() || !file.ReadAll(&text, wxConvAuto()))
    return true;
  file.Close();
  bool changed = false;
  const wxString checked = Checked(text, &changed);
  if (!changed)
    return true;
  CLog::WarningArgs(L"CLocalIni::RepairFile(): repeated groups or empty keys mended in \"%s\"", path);
  const wxScopedCharBuffer bytes = checked.utf8_str();
  return CAtomicFile::Replace(path, std::string(bytes.data(), bytes.length()), CAtomicFile::c_PrivateMode);
}
