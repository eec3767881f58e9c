/*
 * Turns stored settings into what the page's controls show, and back. The language list starts
 * with the base entries and grows by folder names resolved to toolkit ids; the id decides
 * duplicates and finds the current entry. Categories make a round trip: translated and escaped for
 * the picker, matched by that shown text to preselect, then unescaped and mapped to stored names.
 * Nothing is remembered between calls, so preselecting and storing must be given the same choices
 * in the same order, or their indices mean different categories.
 */
#include "options/GeneralPage.h"

#include <algorithm>

#include <wx/dir.h>
#include <wx/intl.h>
#include <wx/translation.h>

#include "model/CategoryManager.h"
#include "platform/DesktopWindow.h"
#include "util/Util.h"

namespace general_page
{
namespace
{
// The transparency mode in which windows are drawn with per-pixel alpha
// ("Native"), the only one in which window opacity and click-through work.
const int c_NativeTransparency = 2;

bool Listed(const LanguageList& list, int id)
{
  return std::any_of(list.begin(), list.end(), [id](const Language& entry) { return entry.id == id; });
}
}  // namespace

LanguageList BaseLanguages()
{
  return {{_("Default"), wxLANGUAGE_DEFAULT}, {L"English", wxLANGUAGE_ENGLISH}};
}

void AddLanguages(const wxArrayString& folders, LanguageList& list, wxArrayString* unknown)
{
  for (const wxString& name : folders)
  {
    // The toolkit reads "zh_TW" as Chinese (Taiwan); the catalogue stands
    // for the traditional script wherever it is used.
    if (name.IsSameAs(L"zh_TW", false))
    {
      if (!Listed(list, wxLANGUAGE_CHINESE_TRADITIONAL))
        list.push_back({L"Chinese (Traditional)", wxLANGUAGE_CHINESE_TRADITIONAL});
      continue;
    }
    const wxLanguageInfo* info = wxLocale::FindLanguageInfo(name);
    if (!info)
    {
      if (unknown)
        unknown->Add(name);
      continue;
    }
    if (!Listed(list, info->Language))
      list.push_back({info->Description, info->Language});
  }
}

wxArrayString ListCatalogueFolders(const wxString& path)
{
  wxArrayString names;
  // wxDir logs an error when it opens a missing directory, so the test first keeps an absent
  // folder quiet.
  if (path.empty() || !wxDir::Exists(path))
    return names;
  wxDir dir(path);
  if (!dir.IsOpened())
    return names;
  wxString name;
  for (bool more = dir.GetFirst(&name, wxEmptyString, wxDIR_DIRS); more; more = dir.GetNext(&name))
    names.Add(name);
  return names;
}

int IndexOfLanguage(const LanguageList& list, int language)
{
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].id == language)
      return static_cast<int>(i);
  return 0;
}

wxArrayString CategoryChoices(const CStringMap& categories)
{
  return CCategoryManager::DisplayNames(categories);
}

wxArrayInt PreselectedCategories(const wxString& stored, const wxArrayString& choices)
{
  wxArrayInt selected;
  for (const wxString& name : CUtil::ParseStrings(stored, L";"))
  {
    // The stored name takes the same steps as the choices before the case-sensitive comparison:
    // "R&D" is looked up as "R&&D". A name without a match is dropped, and one stored twice gives
    // one index.
    wxString shown = wxGetTranslation(name);
    shown.Replace(L"&", L"&&");
    const int index = choices.Index(shown, true);
    if (index != wxNOT_FOUND && selected.Index(index) == wxNOT_FOUND)
      selected.Add(index);
  }
  std::sort(selected.begin(), selected.end());
  return selected;
}

wxString StoredCategories(const wxArrayString& choices, wxArrayInt chosen, const CStringMap& categories)
{
  std::sort(chosen.begin(), chosen.end());
  wxArrayString names;
  for (int index : chosen)
  {
    if (index < 0 || static_cast<size_t>(index) >= choices.GetCount())
      continue;
    wxString name = choices[index];
    name.Replace(L"&&", L"&");
    // The map is keyed by the translated name and holds the stored one. A name it lacks is stored
    // as shown, after "&&" has become "&".
    const auto found = categories.find(name);
    names.Add(found != categories.end() ? found->second : name);
  }
  return wxJoin(names, L';', 0);
}

wxString PercentLabel(int value)
{
  // The format rounds to a whole number: 128 gives 50.2 and so "50%", 255 gives "100%".
  return wxString::Format(L"%0.f%%", value / 255.0 * 100.0);
}

Availability GetAvailability(int transparencyType, int supportFlags)
{
  Availability available;
  const bool native = transparencyType == c_NativeTransparency;
  // Clicks pass through only a window drawn with per-pixel alpha, which
  // needs a compositing manager here.
  available.clickThrough = native && (supportFlags & CDesktopWindow::SUPPORT_CLICK_THROUGH) &&
                           (supportFlags & CDesktopWindow::SUPPORT_NATIVE_TRANSPARENCY);
  available.transparency = native && (supportFlags & CDesktopWindow::SUPPORT_FADING);
  available.onBottom = supportFlags & CDesktopWindow::SUPPORT_ON_BOTTOM;
  available.onDesktop = supportFlags & CDesktopWindow::SUPPORT_ON_DESKTOP;
  return available;
}
}  // namespace general_page
