/*
 * Builds the HTML of the about box from fixed texts, the build's version numbers and the facts the
 * caller hands in. Build puts the page together from the top down and calls the smaller functions
 * for the version, the calendar kinds, the credits and the picture addresses. The translator comes
 * by a separate path that the caller runs first: TranslatorFiles lists candidate files,
 * FindTranslator tries them through ExtractTranslator, and the resulting link goes into
 * AboutFacts. Functions that return ready HTML must not have their result escaped again.
 */
#include "manager/AboutPage.h"

#include <wx/convauto.h>
#include <wx/ffile.h>
#include <wx/intl.h>

#include "util/BuildNumber.h"
#include "util/Util.h"

namespace
{
// Base name of the translation source files that TranslatorFiles looks for, without the ".po"
// ending.
const wchar_t* const c_Catalogue = L"plumetra2";

const wchar_t* const c_AuthorName = L"The Plumetra developers";
const wchar_t* const c_AuthorMail = L"developers@plumetra.org";
const wchar_t* const c_HomeAddress = L"https://www.plumetra.org/";
const wchar_t* const c_FaqAddress = L"https://www.plumetra.org/faq.html";
const wchar_t* const c_ForumAddress = L"https://www.plumetra.org/forum/";
// The menu icons and the application icon are the program's own drawings.
const wchar_t* const c_ArtworkName = L"The Plumetra artwork team";
const wchar_t* const c_ArtworkAddress = L"https://www.plumetra.org/artwork.html";
const wchar_t* const c_ArtworkPicture = L"logo-artwork.png";
const wchar_t* const c_ToolkitAddress = L"https://www.wxwidgets.org/";

struct Credit
{
  const wchar_t* what;
  const wchar_t* makers;
};
// The libraries this build links, directly or through the toolkit.
const Credit c_Credits[] = {
    {L"Plumetra", c_AuthorName},
    {L"Lua", L"Lua.org, PUC-Rio"},
    {L"libical", L"the libical developers"},
    {L"libcurl", L"Daniel Stenberg and the curl contributors"},
    {L"OpenSSL", L"The OpenSSL Project"},
    {L"zlib", L"Jean-loup Gailly and Mark Adler"},
    {L"JSON for Modern C++", L"Niels Lohmann"},
    {L"libuuid", L"the util-linux project"},
    {L"libsecret and GTK", L"The GNOME Project"},
    {L"GStreamer", L"the GStreamer team"},
    {L"Expat", L"the Expat maintainers"},
    {L"libpng", L"the PNG Development Group"},
    {L"JPEG support", L"The Independent JPEG Group"},
};

// Only the address is escaped here. The text goes in as it stands, so a caller must pass text that
// is already valid HTML.
wxString Link(const wxString& address, const wxString& text)
{
  return L"<a href=\"" + about_page::EscapeHtml(address) + L"\">" + text + L"</a>";
}
}  // namespace

namespace about_page
{
wxString EscapeHtml(const wxString& text)
{
  return CUtil::EscapeHtml(text);
}

wxString ImageAddress(const wxString& resourcesFolder, const wxString& name)
{
  // The folder is joined without a separator, so it must end with one. The part after "#zip:"
  // names the entry inside the archive: with "/opt/app/" and "logo.png" the address ends in
  // "resources.zrc#zip:/res/logo.png". Backslashes of a Windows path become slashes, as an address
  // needs.
  wxString address = L"file:" + CUtil::EncodePath(resourcesFolder) + L"resources.zrc#zip:/res/" + name;
  address.Replace(L"\\", L"/");
  return address;
}

wxString VersionLine(bool is64Bit)
{
  return _("Version") + wxString::Format(L" %i.%i", PLUMETRA_VERSION_MAJOR, PLUMETRA_VERSION_MINOR) +
         wxString::Format(L".%i", PLUMETRA_VERSION_BUILD) +
         wxString::Format(L" <font size=-1>(b%i)</font>", c_BuildNumber) + (is64Bit ? L" 64 bit" : L" 32 bit");
}

// Unpacks each kind's version with shifts and masks. For 0x10020005 the top four bits give 1, bits
// 16 to 23 give 2 and the low 16 bits give 5, shown as "v1.2" and "(b5)". Bits 24 to 27 are
// ignored. Names are escaped because they are put into HTML.
wxString KindList(const std::vector<AboutKind>& kinds)
{
  wxString list;
  for (const AboutKind& kind : kinds)
  {
    if (!list.empty())
      list += L"<br>";
    list += wxString::Format(L"%s v%i.%i <font size=-1>(b%i)</font>", EscapeHtml(kind.name),
                             static_cast<int>(kind.version >> 28), static_cast<int>((kind.version >> 16) & 0xFF),
                             static_cast<int>(kind.version & 0xFFFF));
  }
  return list;
}

// Works out paths only and opens nothing. For "de_DE" with both folders given it returns four
// paths, for "de" two; an empty folder is left out, since its path would otherwise be relative to
// the working directory.
wxArrayString TranslatorFiles(const wxString& userLocale, const wxString& programLocale,
                              const wxString& canonicalName)
{
  wxArrayString files;
  if (canonicalName.empty())
    return files;
  wxArrayString names(1, &canonicalName);
  // Without an underscore BeforeFirst returns the whole name, and the test below then keeps the
  // same folder from being listed twice.
  const wxString shortName = canonicalName.BeforeFirst(L'_');
  if (shortName != canonicalName && !shortName.empty())
    names.Add(shortName);
  for (const wxString& name : names)
    for (const wxString& folder : {userLocale, programLocale})
      if (!folder.empty())
        files.Add(folder + name + L"/" + c_Catalogue + L".po");
  return files;
}

wxString ExtractTranslator(const wxString& path)
{
  wxFFile file;
  wxString text;
  {
    wxLogNull quiet;  // a missing file is the common case
    if (!file.Open(path, L"r") || !file.ReadAll(&text, wxConvAuto()))
      return wxString();
  }
  const wxString key = L"last-translator:";
  // The key is sought in a lowered copy, but the position is applied to the original text, so the
  // name and address keep their letter case.
  const size_t at = text.Lower().find(key);
  if (at == wxString::npos)
    return wxString();
  // Only the header line itself counts: a line without an address must
  // not take one from the lines after it.
  wxString line = text.Mid(at + key.length()).BeforeFirst(L'\n');
  line.Trim(false);
  // The name ends at " <" and the address at the next ">", which also leaves out anything that
  // follows on the line, such as a catalogue's closing quote. In "Xy <abc>" open is 2 and close is
  // 7, so the address is the 7 - 2 - 2 = 3 characters from position 4.
  const size_t open = line.find(L" <");
  const size_t close = open == wxString::npos ? wxString::npos : line.find(L'>', open + 2);
  if (close == wxString::npos)
    return wxString();
  const wxString name = line.Left(open).Trim(true).Trim(false);
  const wxString address = line.Mid(open + 2, close - open - 2).Trim(true).Trim(false);
  if (name.empty() || address.empty())
    return wxString();
  return L"<a href=\"mailto:" + EscapeHtml(address) + L"\">" + EscapeHtml(name) + L"</a>";
}

// Stops at the first file that yields a link, so the order of the paths decides which translator
// is shown.
wxString FindTranslator(const wxArrayString& files)
{
  for (const wxString& file : files)
  {
    const wxString translator = ExtractTranslator(file);
    if (!translator.empty())
      return translator;
  }
  return wxString();
}

wxString CreditLines()
{
  wxString lines;
  for (const Credit& credit : c_Credits)
  {
    if (!lines.empty())
      lines += L"<br>";
    // The table's texts go into the page unescaped, so a new entry with "&" or "<" must be written
    // as HTML.
    lines += wxString(credit.what) + L" by " + credit.makers;
  }
  return lines + L"<p>";
}

wxString Build(const AboutFacts& facts)
{
  wxString page = L"<html><body bgcolor=\"#FFFFFF\"><center><table cellpadding=20 cellspacing=0><tr><td>";
  page += L"<img src=\"" + ImageAddress(facts.resourcesFolder, L"logo-large.png") +
          L"\"></td><td><font size=+3><b>Plumetra</b></font><br>";
  page += VersionLine(facts.is64Bit);
  page += L"<br><font size=-1>" + _("Build on") + L" " + wxString::FromAscii(__DATE__) +
          L"</font></td></tr></table>";
  page += L"<b>" + _("Developed by") + L"</b><br>" + Link(wxString(L"mailto:") + c_AuthorMail, c_AuthorName) +
          L"<p>";
  // The translator is already a finished link with its parts escaped; the language name is plain
  // text and is escaped here.
  if (!facts.translator.empty())
    page += L"<b>" + wxString::Format(_("Translated (%s) by"), EscapeHtml(facts.languageName)) + L"</b><br>" +
            facts.translator + L"<p>";
  page += L"<b>" + _("Plugins") + L"</b><br>" + KindList(facts.kinds) + L"<p>";
  page += L"<b>" + _("Links") + L"</b><br>";
  page += _("Home") + L": " + Link(c_HomeAddress, c_HomeAddress) + L"<br>";
  page += _("FAQ") + L": " + Link(c_FaqAddress, c_FaqAddress) + L"<br>";
  page += _("Forum") + L": " + Link(c_ForumAddress, c_ForumAddress) + L"<br><br>";
  page += L"<b>" + _("Menu icons by") + L"</b><br>" + Link(c_ArtworkAddress, c_ArtworkName) + L"<br>";
  page += L"<br><b>" + _("Application icon by") + L"</b><br><a href=\"" + EscapeHtml(c_ArtworkAddress) +
          L"\"><img src=\"" + ImageAddress(facts.resourcesFolder, c_ArtworkPicture) + L"\"></a><p>";
  page += L"<b>" + _("Copyrights") + L"</b><br>" + CreditLines();
  page += L"Built with " + Link(c_ToolkitAddress, L"wxWidgets");
  page += L"</center></body></html>";
  return page;
}
}  // namespace about_page
