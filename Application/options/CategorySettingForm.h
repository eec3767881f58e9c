// CCategorySettingForm: how a category setting that a skin declares is shown
// and stored in the category settings dialog, without the dialog: which
// property its type asks for, its label, how a stored text reads as a
// colour, a number or a list entry, and what text a chosen list entry
// stores. Every value is text. No state; any thread.
#pragma once

#include <wx/arrstr.h>
#include <wx/colour.h>
#include <wx/string.h>

class CCategorySettingForm
{
 public:
  CCategorySettingForm() = delete;

  // The property a setting's type asks for; the type is compared with case,
  // and anything unknown (the skin's default "text" included) is text.
  enum class eKind
  {
    Colour,   // "color"
    Integer,  // "integer"
    Image,    // "image"
    List,     // "list"
    Text
  };
  static eKind KindOf(const wxString& type);

  // The setting's name with each "_" as a blank, then translated.
  static wxString Label(const wxString& settingName);

  // The stored text as an opaque colour: "r,g,b[,a]", missing parts 255,
  // the alpha part ignored.
  static wxColour ColourOf(const wxString& text);
  // The stored text as a base-10 number; 0 when it is not one.
  static long IntegerOf(const wxString& text);

  // A list setting's entries as offered (";"-separated, empty parts
  // dropped): a "label:value" entry shows its label, a plain one itself,
  // both translated. `selected` is the entry whose whole text equals the
  // value (with case), overruled by the last whose value part equals it
  // ignoring case; -1 when none.
  struct ListChoices
  {
    wxArrayString labels;
    int selected = -1;
  };
  static ListChoices ListEntries(const wxString& valuesText, const wxString& value);
  // What choosing entry `index` stores: the entry's value part, or the
  // entry itself when it has no ":". An index outside the entries stores
  // `shown` (reduced the same way).
  static wxString ListValue(const wxString& valuesText, int index, const wxString& shown);
};
