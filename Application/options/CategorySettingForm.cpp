/*
 * Converts between the text a category stores and what a property row shows. ListEntries and
 * ListValue share the splitter Entries, so a position counted in one names the same entry in the
 * other. A change to the splitting also changes which text a chosen label stores.
 */
#include "options/CategorySettingForm.h"

#include <wx/intl.h>

#include "util/Util.h"

namespace
{
wxArrayString Entries(const wxString& valuesText)
{
  return CUtil::ParseStrings(valuesText, L";");
}
}  // namespace

CCategorySettingForm::eKind CCategorySettingForm::KindOf(const wxString& type)
{
  if (type == L"color")
    return eKind::Colour;
  if (type == L"integer")
    return eKind::Integer;
  if (type == L"image")
    return eKind::Image;
  if (type == L"list")
    return eKind::List;
  return eKind::Text;
}

wxString CCategorySettingForm::Label(const wxString& settingName)
{
  wxString label = settingName;
  label.Replace(L"_", L" ");
  return wxGetTranslation(label);
}

wxColour CCategorySettingForm::ColourOf(const wxString& text)
{
  int alpha = 0;
  return CUtil::ParseColor(text, alpha);
}

long CCategorySettingForm::IntegerOf(const wxString& text)
{
  long number = 0;
  // ToLong can leave a partly read number behind when it fails, as on "12px", so its result
  // decides.
  return text.ToLong(&number, 10) ? number : 0;
}

CCategorySettingForm::ListChoices CCategorySettingForm::ListEntries(const wxString& valuesText, const wxString& value)
{
  ListChoices choices;
  const wxArrayString entries = Entries(valuesText);
  // For "Red:1;Blue:2" and value "2" no whole entry matches, giving -1; the loop then finds "2"
  // after a colon and sets 1.
  choices.selected = entries.Index(value, true);
  for (size_t i = 0; i < entries.size(); i++)
  {
    const wxString& entry = entries[i];
    if (entry.Contains(L":"))
    {
      choices.labels.Add(wxGetTranslation(entry.BeforeFirst(L':')));
      if (value.IsSameAs(entry.AfterFirst(L':'), false))
        choices.selected = static_cast<int>(i);
    }
    else
      choices.labels.Add(wxGetTranslation(entry));
  }
  return choices;
}

wxString CCategorySettingForm::ListValue(const wxString& valuesText, int index, const wxString& shown)
{
  const wxArrayString entries = Entries(valuesText);
  wxString text = index >= 0 && static_cast<size_t>(index) < entries.size() ? entries[index] : shown;
  // Cuts at the first colon only: "Time:12:30" stores "12:30".
  if (text.Contains(L":"))
    text = text.AfterFirst(L':');
  return text;
}
