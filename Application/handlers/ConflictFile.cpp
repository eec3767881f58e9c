/*
 * Writes a refused item's text to a new file whose name is built from the time, the stem and the
 * uid, trying numbered names until one is free.
 */
#include "handlers/ConflictFile.h"

#include <wx/filename.h>

#include "util/AtomicFile.h"
#include "util/Clock.h"

namespace
{
// Distinct names for conflicts that arrive within the same second.
const int c_MaxTries = 100;
}  // namespace

wxString CConflictFile::SafeName(const wxString& text, size_t length)
{
  wxString safe;
  for (const wxUniChar c : text)
  {
    if (safe.length() >= length)
      break;
    const wxUniChar::value_type v = c.GetValue();
    const bool plain = (v >= L'a' && v <= L'z') || (v >= L'A' && v <= L'Z') || (v >= L'0' && v <= L'9') ||
                       v == L'-' || v == L'_' || v == L'@';
    // One "_" for each character replaced, so "a/b.c" becomes "a_b_c"; dots go too, and different
    // uids can end up alike.
    safe += plain ? c : wxUniChar(L'_');
  }
  return safe;
}

wxString CConflictFile::Keep(const wxString& folder, const wxString& stem, const wxString& uid, const std::string& text)
{
  if (!wxFileName::DirExists(folder) && !wxFileName::Mkdir(folder, 0700, wxPATH_MKDIR_FULL))
    return wxString();
  const wxString base = CClock::Now().Format(L"%Y%m%d-%H%M%S-") + SafeName(stem, 128) + L"-" + SafeName(uid);
  // Only a taken name leads to another turn: the second adds "-2", the last "-100". A failed write
  // ends the search with an empty path.
  for (int attempt = 1; attempt <= c_MaxTries; ++attempt)
  {
    const wxString name = base + (attempt > 1 ? wxString::Format(L"-%i", attempt) : wxString()) + L"-conflict.ics";
    const wxString path = wxFileName(folder, name).GetFullPath();
    if (wxFileName::FileExists(path))
      continue;
    return CAtomicFile::Replace(path, text, CAtomicFile::c_PrivateMode) ? path : wxString();
  }
  return wxString();
}
