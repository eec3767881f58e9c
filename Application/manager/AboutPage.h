// The about box's page: what it says about the program, its calendar kinds,
// its translator and what it is built with, as HTML for the program's HTML
// view. Window-free; texts pass through the translation catalogue. GUI
// thread (the catalogue).
#pragma once

#include <vector>

#include <wx/arrstr.h>
#include <wx/string.h>

struct AboutKind
{
  wxString name;
  // Major in bits 28-31, minor in bits 16-23, build in bits 0-15.
  unsigned int version = 0;
};

struct AboutFacts
{
  // Folder of the image archive, ending with a separator.
  wxString resourcesFolder;
  std::vector<AboutKind> kinds;  // in registration order
  // The translator's mail link (FindTranslator) and the language's name;
  // no translator line when the link is empty.
  wxString translator;
  wxString languageName;
  bool is64Bit = true;
};

namespace about_page
{
// The address of an image of the archive for the HTML view.
wxString ImageAddress(const wxString& resourcesFolder, const wxString& name);
// "Version 2.13.1 <font size=-1>(b147)</font> 64 bit".
wxString VersionLine(bool is64Bit);
// "name vM.m <font size=-1>(bB)</font>" per kind, joined by "<br>".
wxString KindList(const std::vector<AboutKind>& kinds);
// Where the translation source of the language may lie, in the order
// tried: the canonical folder ("de_DE") in the user's and then the
// program's locale folder, then the short one ("de") the same way.
wxArrayString TranslatorFiles(const wxString& userLocale, const wxString& programLocale,
                              const wxString& canonicalName);
// The translator named on the file's "Last-Translator: name <address>"
// line (the key in any letter case) as an HTML mail link with the name as
// its text; "" when the file cannot be read or has no such line.
wxString ExtractTranslator(const wxString& path);
// The first translator the files name, or "".
wxString FindTranslator(const wxArrayString& files);
// What the program is built with, one line each, the last ending in "<p>".
wxString CreditLines();
wxString Build(const AboutFacts& facts);

// Text made safe to stand in HTML, inside an attribute too.
wxString EscapeHtml(const wxString& text);
}  // namespace about_page
