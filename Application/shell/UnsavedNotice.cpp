#include "shell/UnsavedNotice.h"

#include <algorithm>
#include <string>

#include <wx/ffile.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/intl.h>

#include "model/UnsavedRecovery.h"
#include "util/AtomicFile.h"
#include "util/Log.h"
#include "util/Util.h"

namespace unsaved_notice
{
namespace
{
// Items named per calendar and kind of change; an import of thousands
// would not fit a box.
constexpr size_t c_NamedItems = 10;

wxString NoticeFile(const wxString& folder)
{
  return wxFileName(folder, L"unsaved-changes.txt").GetFullPath();
}

void ListNames(wxString& text, const wxArrayString& names, const wxString& format)
{
  for (size_t i = 0; i < names.size() && i < c_NamedItems; ++i)
    text += L"\n    " + wxString::Format(format, names[i]);
  if (names.size() > c_NamedItems)
    text += L"\n    " + wxString::Format(_("and %i more"), static_cast<int>(names.size() - c_NamedItems));
}

// The notice as near as it can be read: the program writes it as UTF-8,
// but a line that is not (damage, a hand edit) is read as the program reads
// other 8-bit text, and the lines around it as they were written. A notice
// is never dropped for its bytes.
wxString ReadAll(const wxString& path)
{
  wxFFile file(path, L"rb");
  const wxFileOffset length = file.IsOpened() ? file.Length() : 0;
  if (length <= 0)
    return wxString();
  std::string bytes(static_cast<size_t>(length), '\0');
  bytes.resize(file.Read(&bytes[0], bytes.size()));
  // A zero byte would end the line it stands in.
  bytes.erase(std::remove(bytes.begin(), bytes.end(), '\0'), bytes.end());
  wxString text;
  size_t start = 0;
  while (start < bytes.size())
  {
    size_t end = bytes.find('\n', start);
    end = end == std::string::npos ? bytes.size() : end + 1;
    text += CUtil::ConvertString(bytes.substr(start, end - start).c_str());
    start = end;
  }
  return text;
}
}  // namespace

wxString Text(const unsaved_recovery::Kept& kept)
{
  wxString text;
  bool anyDeleted = false;
  for (const unsaved_recovery::Kept::Calendar& calendar : kept.calendars)
  {
    if (calendar.changed.empty() && calendar.deleted.empty())
      continue;
    if (!text.empty())
      text += L"\n";
    text += wxString::Format(_("These changes could not be saved to the calendar \"%s\":"), calendar.calendarId);
    ListNames(text, calendar.changed, L"%s");
    ListNames(text, calendar.deleted, _("%s (deleted)"));
    anyDeleted |= !calendar.deleted.empty();
  }
  if (text.empty())
    return text;
  if (!kept.file.empty() && kept.written)
    text += L"\n\n" + wxString::Format(_("The changed items are kept in the file \"%s\": import it into the calendar "
                                         "to get them back."),
                                       kept.file);
  else if (!kept.file.empty())
    text += L"\n\n" + wxString::Format(_("They could not be kept in the file \"%s\" either."), kept.file);
  if (anyDeleted)
    text += L"\n\n" + _("The deleted items are still in the calendar's file.");
  return text;
}

bool Leave(const wxString& configFolder, const wxString& text)
{
  const wxString path = NoticeFile(configFolder);
  wxString all = ReadAll(path);
  if (!all.empty())
    all += L"\n\n";
  all += text;
  const wxScopedCharBuffer bytes = all.utf8_str();
  return CAtomicFile::Replace(path, std::string(bytes.data(), bytes.length()), CAtomicFile::c_PrivateMode);
}

wxString Take(const wxString& configFolder)
{
  const wxString path = NoticeFile(configFolder);
  if (!wxFileExists(path))
    return wxString();
  const wxString text = ReadAll(path);
  if (!wxRemoveFile(path))
    CLog::WarningArgs(L"unsaved_notice::Take(): Unable to remove \"%s\"", path);
  return text;
}
}  // namespace unsaved_notice
