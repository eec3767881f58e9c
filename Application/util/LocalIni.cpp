#include "util/LocalIni.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <set>
#include <vector>

#include <wx/app.h>
#include <wx/convauto.h>
#include <wx/ffile.h>
#include <wx/filefn.h>
#include <wx/intl.h>
#include <wx/fileconf.h>

#include "util/AtomicFile.h"
#include "util/Log.h"
#include "util/MessagePresenter.h"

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
  // An entry with a key: where its value starts, after the blanks the
  // parser skips; npos otherwise.
  size_t value = wxString::npos;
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
  else if (end < line.length() && line[end] == L'=')
  {
    size_t value = end + 1;
    while (value < line.length() && (IsBlank(line[value]) || line[value] == L'\r' || line[value] == L'\n'))
      ++value;
    parsed.value = value;
  }
  return parsed;
}

// A value that opens with a quote may hold no other unescaped quote but its
// last character: the toolkit drops any other one, but its warning about it
// passes a position where its format wants an int, and asserts. Those quotes
// go here, so the value reads as the toolkit read it, without the warning.
// `value` is where ParsedLine put it; true when a quote went.
bool DropStrayQuotes(wxString& line, size_t value)
{
  // The parser reads no further than a NUL.
  const size_t end = std::min(line.find(L'\0'), line.length());
  if (value >= end || line[value] != L'"')
    return false;
  std::vector<size_t> stray;
  for (size_t i = value + 1; i < end; ++i)
  {
    if (line[i] == L'\\')
      ++i;
    else if (line[i] == L'"' && i != end - 1)
      stray.push_back(i);
  }
  for (auto at = stray.rbegin(); at != stray.rend(); ++at)
    line.erase(*at, 1);
  return !stray.empty();
}

// Replaces what the toolkit reads but cannot write back: its UTF-8 reading
// takes four-byte sequences beyond U+10FFFF (F4 90 80 80 and up), which its
// strict writing then refuses, so every later save of the file would fail.
// True when something was replaced.
bool ReplaceUnwritable(wxString& line)
{
  bool replaced = false;
  for (wxString::iterator c = line.begin(); c != line.end(); ++c)
  {
    if ((*c).GetValue() > 0x10FFFF)
    {
      *c = wxUniChar(0xFFFD);
      replaced = true;
    }
  }
  return replaced;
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
// A side file that tells when it cannot be saved.
class CLocalIniFile : public wxFileConfig
{
public:
  explicit CLocalIniFile(const wxString& path)
      // Without wxCONFIG_USE_GLOBAL_FILE no global file is looked for at all.
      : wxFileConfig(wxEmptyString, wxEmptyString, path, wxEmptyString, wxCONFIG_USE_LOCAL_FILE, wxConvAuto()),
        m_Path(path)
  {
  }

  bool Flush(bool currentOnly = false) override
  {
    const bool written = wxFileConfig::Flush(currentOnly);
    CLocalIni::NoteSave(m_Path, written);
    return written;
  }

private:
  const wxString m_Path;
};

std::mutex g_UnwrittenMutex;
std::set<wxString> g_Unwritten;  // told and not written since
}  // namespace

void CLocalIni::NoteSave(const wxString& path, bool written)
{
  {
    std::lock_guard<std::mutex> lock(g_UnwrittenMutex);
    if (written)
    {
      g_Unwritten.erase(path);
      return;
    }
    if (!g_Unwritten.insert(path).second)
      return;
  }
  CLog::ErrorArgs(L"CLocalIni::NoteSave(): unable to write \"%s\"", path);
  wxAppConsole* app = wxAppConsole::GetInstance();
  if (!app)
    return;
  app->CallAfter([path] {
    CMessagePresenter::Warning(nullptr, _("Unable to save the settings!"),
                               wxString::Format(_("The file \"%s\" cannot be written (the log tells why), so what "
                                                  "was changed in it would be gone at the next start."),
                                                path));
  });
}

std::unique_ptr<wxFileConfig> CLocalIni::Open(const wxString& path, Values values)
{
  RepairFile(path);
  std::unique_ptr<wxFileConfig> file = std::make_unique<CLocalIniFile>(path);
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
  for (wxString line : Lines(text))
  {
    if (ReplaceUnwritable(line))
      mended = true;
    const ParsedLine parsed = Parse(line);
    if (parsed.value != wxString::npos && DropStrayQuotes(line, parsed.value))
      mended = true;
    if (parsed.kind == ParsedLine::EMPTY_KEY)
    {
      mended = true;
      continue;
    }
    if (parsed.kind == ParsedLine::GROUP)
    {
      // The root may be named any number of times.
      // The toolkit finds groups without regard to case: "[Abc]" after
      // "[abc]" is the same group to it.
      const wxString group = parsed.group.Lower();
      const auto known = group.empty() ? firstSection.end() : firstSection.find(group);
      if (known != firstSection.end())
      {
        current = known->second;
        mended = true;
        continue;
      }
      sections.emplace_back();
      current = sections.size() - 1;
      if (!group.empty())
        firstSection[group] = current;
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
  CLog::WarningArgs(L"CLocalIni::RepairFile(): repeated groups, empty keys or characters that cannot be written "
                    L"back mended in \"%s\"",
                    path);
  const wxScopedCharBuffer bytes = checked.utf8_str();
  return CAtomicFile::Replace(path, std::string(bytes.data(), bytes.length()), CAtomicFile::c_PrivateMode);
}
