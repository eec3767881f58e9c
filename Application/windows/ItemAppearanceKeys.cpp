/*
 * Maps a property key to one field of an appearance, in both directions: Set turns text into the
 * field and Get turns the field back into text. Both walk the same chain of whole-key comparisons,
 * so a key added to one needs its twin in the other. The result tells the caller whether the key
 * was one of these, so an item can try its other keys after a false.
 */
#include "windows/ItemAppearanceKeys.h"

#include "skin/AppearanceItem.h"
#include "util/Util.h"
#include "windows/LeadingInt.h"

bool CItemAppearanceKeys::Set(AppearanceItem& appearance, const wxString& key, const wxString& value,
                              bool withLinkColor)
{
  // Colours and the element name are stored as given; alignment, effect and numbers are parsed
  // first.
  if (key.CmpNoCase(L"element") == 0)
    appearance.element = value;
  else if (key.CmpNoCase(L"color") == 0)
    appearance.color = value;
  else if (key.CmpNoCase(L"align") == 0)
    appearance.align = CUtil::ParseAlign(value);
  else if (key.CmpNoCase(L"effect") == 0)
    appearance.effect = CUtil::ParseEffect(value);
  else if (key.CmpNoCase(L"effectcolor") == 0)
    appearance.effectColor = value;
  else if (key.CmpNoCase(L"effectblur") == 0)
    appearance.effectBlur = LeadingInt(value);
  else if (key.CmpNoCase(L"effectoffset") == 0)
  {
    // Missing numbers are 0, numbers past the second are ignored.
    const wxArrayInt numbers = CUtil::ParseInts(value, L',');
    // Both offsets are written each time: "3,4,5" gives 3 and 4, while "3" gives 3 and sets the
    // second to 0.
    appearance.effectOffsetX = numbers.size() > 0 ? numbers[0] : 0;
    appearance.effectOffsetY = numbers.size() > 1 ? numbers[1] : 0;
  }
  else if (withLinkColor && key.CmpNoCase(L"linkcolor") == 0)
    appearance.linkColor = value;
  else
    return false;
  return true;
}

bool CItemAppearanceKeys::Get(const AppearanceItem& appearance, const wxString& key, wxString& value,
                              bool withLinkColor)
{
  // The offset pair comes back as "3,4", the form Set reads.
  if (key.CmpNoCase(L"element") == 0)
    value = appearance.element;
  else if (key.CmpNoCase(L"color") == 0)
    value = appearance.color;
  else if (key.CmpNoCase(L"align") == 0)
    value = CUtil::CreateAlign(appearance.align);
  else if (key.CmpNoCase(L"effect") == 0)
    value = CUtil::CreateEffect(appearance.effect);
  else if (key.CmpNoCase(L"effectcolor") == 0)
    value = appearance.effectColor;
  else if (key.CmpNoCase(L"effectblur") == 0)
    value = wxString::Format(L"%i", appearance.effectBlur);
  else if (key.CmpNoCase(L"effectoffset") == 0)
    value = wxString::Format(L"%i,%i", appearance.effectOffsetX, appearance.effectOffsetY);
  else if (withLinkColor && key.CmpNoCase(L"linkcolor") == 0)
    value = appearance.linkColor;
  else
    return false;
  return true;
}
