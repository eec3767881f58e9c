// general_page: the window-free rules of the options dialog's General page:
// which languages its list offers, how the category picker shows and
// stores category names, the transparency labels, and which controls this
// desktop lets the user change. Pure functions; any thread.
#pragma once

#include <vector>

#include <wx/arrstr.h>
#include <wx/dynarray.h>
#include <wx/string.h>

#include "util/Collections.h"

namespace general_page
{
// Where "Get more languages..." leads; a neutral address until the
// project has a page of its own for translations.
constexpr const wchar_t* c_LanguagesAddress = L"https://example.org/plumetra/languages";

// One entry of the language choice: its text and the toolkit language id.
struct Language
{
  wxString label;
  int id = 0;
};
using LanguageList = std::vector<Language>;

// "Default" (translated, the system's language) and "English", the two
// entries every list starts with.
LanguageList BaseLanguages();

// Appends the languages that catalogue folders named `folders` stand for,
// in that order. A language already listed is skipped, so the first folder
// to name it decides its place; "zh_TW" in any letter case is traditional
// Chinese. Names the toolkit does not know go to `unknown` (may be null).
void AddLanguages(const wxArrayString& folders, LanguageList& list, wxArrayString* unknown);

// The names of the visible sub-folders of `path` in the order the directory
// lists them; empty when it cannot be opened.
wxArrayString ListCatalogueFolders(const wxString& path);

// The index of `language` in the list, or 0 ("Default") when it is absent.
int IndexOfLanguage(const LanguageList& list, int language);

// The picker's list: every translated category name with "&" doubled (the
// list control would take a single one as a mnemonic), sorted by character
// code.
wxArrayString CategoryChoices(const CStringMap& categories);
// The indices of `choices` that the stored list ("a;b") names, each name
// translated first, ascending.
wxArrayInt PreselectedCategories(const wxString& stored, const wxArrayString& choices);
// The stored list for the chosen indices (any order): each choice with its
// "&" single again, under its stored name where the map knows it.
wxString StoredCategories(const wxArrayString& choices, wxArrayInt chosen, const CStringMap& categories);

// A transparency value 0..255 as a whole percentage ("50%").
wxString PercentLabel(int value);

// What the desktop lets the page change, from the global "TransparencyType"
// and the window support flags (CDesktopWindow::SUPPORT_...).
struct Availability
{
  bool clickThrough = false;
  bool transparency = false;
  bool onBottom = false;
  bool onDesktop = false;
};
Availability GetAvailability(int transparencyType, int supportFlags);
}  // namespace general_page
