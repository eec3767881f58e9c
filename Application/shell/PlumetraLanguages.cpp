// Languages the toolkit's table lacks, and clean-up of user catalogues that
// an updated program has superseded.
#include "shell/Plumetra.h"

#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>

#include <wx/translation.h>

#include "config/Config.h"
#include "util/Log.h"

namespace
{
const wchar_t* const kCatalogue = L"plumetra2";

struct ExtraLanguage
{
  int number;
  const wchar_t* name;
  const wchar_t* description;
};

// wx 3.2 renumbered its own table, so these numbers sit after
// wxLANGUAGE_USER_DEFINED; the stored canonical name is what settings match.
const ExtraLanguage kExtraLanguages[] = {
    {0, L"bs", L"Bosnian"},         {1, L"ast_ES", L"Asturian"},
    {2, L"chr", L"Cherokee"},       {3, L"fil", L"Filipino"},
    {4, L"l33t", L"Leet-Speak"},    {5, L"de_DE2", L"German (Sonnabend)"},
    {6, L"cv_RU", L"Chuvash"},      {7, L"sr_SR", L"Serbian"},
    {8, L"fur_IT", L"Friulian"},
};
}  // namespace

void CPlumetra::AddCatalogLookupPaths()
{
  // Searched in the order added: the user's folder wins.
  wxFileTranslationsLoader::AddCatalogLookupPathPrefix(GetPath(PATH_LOCALE_CONFIG));
  wxFileTranslationsLoader::AddCatalogLookupPathPrefix(GetPath(PATH_LOCALE_PROGRAM));
}

void CPlumetra::ApplyLanguage()
{
  m_Locale.reset();
  m_Locale = std::make_unique<wxLocale>();
  {
    // A language the system has no locale for still gets its catalogue.
    wxLogNull quiet;
    m_Locale->Init(m_Config->GetLanguage(), wxLOCALE_LOAD_DEFAULT);
  }
  m_Locale->AddCatalog(kCatalogue);
}

void CPlumetra::AddLanguages()
{
  for (const ExtraLanguage& language : kExtraLanguages)
  {
    wxLanguageInfo info;
    info.Language = wxLANGUAGE_USER_DEFINED + 1 + language.number;
    info.CanonicalName = language.name;
    info.Description = language.description;
    info.LayoutDirection = wxLayout_LeftToRight;
    wxLocale::AddLanguage(info);
  }
}

void CPlumetra::CleanOldLanguages()
{
  wxString user = GetPath(PATH_LOCALE_CONFIG);
  wxString program = GetPath(PATH_LOCALE_PROGRAM);
  if (user == program || !wxDir::Exists(user))
    return;
  wxDir dir(user);
  if (!dir.IsOpened())
    return;

  wxArrayString entries;
  wxString entry;
  for (bool more = dir.GetFirst(&entry, wxEmptyString, wxDIR_DIRS | wxDIR_FILES | wxDIR_HIDDEN); more;
       more = dir.GetNext(&entry))
    entries.Add(entry);

  for (const wxString& name : entries)
  {
    CLog::DebugArgs(L"Found locale folder: %s", user + name);
    if (!wxDir::Exists(program + name))
      continue;
    wxFileName userFile(user + name, wxString(kCatalogue) + L".mo");
    wxFileName programFile(program + name, wxString(kCatalogue) + L".mo");
    // A missing file counts as the largest, so it is never "smaller".
    wxULongLong userSize = userFile.FileExists() ? userFile.GetSize() : wxULongLong(~0ULL);
    wxULongLong programSize = programFile.FileExists() ? programFile.GetSize() : wxULongLong(~0ULL);
    CLog::DebugArgs(L"Config lang size: %i", static_cast<int>(userSize.GetLo()));
    CLog::DebugArgs(L"Program lang size: %i", static_cast<int>(programSize.GetLo()));
    wxDateTime userTime, programTime;
    if (userFile.FileExists())
      userFile.GetTimes(nullptr, nullptr, &userTime);
    if (programFile.FileExists())
      programFile.GetTimes(nullptr, nullptr, &programTime);
    CLog::DateTime(CLog::LOG_DEBUG, L"Config lang created:", userTime, false);
    CLog::DateTime(CLog::LOG_DEBUG, L"Program lang created:", programTime, false);

    if (userSize < programSize && userTime.IsValid() && programTime.IsValid() && userTime < programTime)
    {
      CLog::Debug(L"There is a newer file in the program folder -> delete");
      wxRemoveFile(userFile.GetFullPath());
      wxRemoveFile(wxFileName(user + name, wxString(kCatalogue) + L".po").GetFullPath());
      // Only an empty folder goes; other files keep it, silently.
      wxLogNull quiet;
      wxFileName::Rmdir(user + name);
    }
  }
}
