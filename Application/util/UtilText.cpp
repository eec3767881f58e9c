#include "util/Util.h"

#include <cstring>

#include <wx/strconv.h>

#include "shell/Log.h"

wxString CUtil::ConvertString(const char* text)
{
  if (!text || !*text)
    return wxString();
  wxString result = wxString::FromUTF8(text);
  if (!result.empty())
    return result;

  // Not UTF-8. The local 8-bit encoding is the designed fallback, but on a
  // UTF-8 locale it would fail the same way and lose the text: decode as
  // Windows-1252 then, and as ISO-8859-1 (which maps every byte) last.
  wxString charset = wxLocale::GetSystemEncodingName().Upper();
  bool localIsUtf8 = charset.Contains(L"UTF-8") || charset.Contains(L"UTF8");
  if (!localIsUtf8)
  {
    result = wxString(text, wxConvLocal);
    if (!result.empty())
      return result;
  }
  result = wxString(text, wxCSConv(wxFONTENCODING_CP1252));
  if (!result.empty())
    return result;
  result = wxString(text, wxCSConv(wxFONTENCODING_ISO8859_1));
  if (result.empty())
    CLog::Error(L"Failed to decode the string.");
  return result;
}
