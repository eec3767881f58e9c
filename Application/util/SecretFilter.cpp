#include "util/SecretFilter.h"

#include <cwchar>

const wchar_t CSecretFilter::c_Removed[] = L"<REMOVED FROM LOG>";

namespace
{
// Lower-case parts of names whose values are credentials. Broad on purpose:
// "pass" also covers "passwd" and "ProxyPassword", "auth" the authorization
// headers and "AuthToken", "code" OAuth's authorisation code, "sig" the task
// services' "api_sig", "key" "X-Api-Key" and "api_key". A setting that only
// looks like one loses its value in the log, never the other way round.
const wchar_t* const c_SecretParts[] = {L"pass", L"pwd", L"token", L"secret", L"code",   L"frob",
                                        L"sig",  L"auth", L"session", L"cookie", L"key"};

const size_t c_RemovedLength = std::wcslen(CSecretFilter::c_Removed);

bool IsAsciiAlnum(wchar_t c)
{
  return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9');
}

// Parameter and JSON member names.
bool IsNameChar(wchar_t c)
{
  return IsAsciiAlnum(c) || c == L'_' || c == L'-' || c == L'.';
}

bool IsHeaderChar(wchar_t c)
{
  return IsAsciiAlnum(c) || c == L'_' || c == L'-';
}

// With the namespace prefix ("d:password").
bool IsElementChar(wchar_t c)
{
  return IsNameChar(c) || c == L':';
}

// "Name: value": the value is replaced up to the line's end, wherever on the
// line the name stands (a trace puts its own prefix before the header).
void HideHeaders(wxString& text)
{
  wxString out;
  size_t start = 0;
  while (start <= text.length())
  {
    size_t end = text.find(L'\n', start);
    const bool last = end == wxString::npos;
    if (last)
      end = text.length();
    wxString line = text.Mid(start, end - start);
    const bool carriageReturn = line.EndsWith(L"\r");
    for (size_t i = 0; i < line.length();)
    {
      if (!IsHeaderChar(line[i]))
      {
        ++i;
        continue;
      }
      size_t nameEnd = i;
      while (nameEnd < line.length() && IsHeaderChar(line[nameEnd]))
        ++nameEnd;
      if (nameEnd < line.length() && line[nameEnd] == L':' &&
          CSecretFilter::IsSecretName(line.Mid(i, nameEnd - i)))
      {
        line = line.Left(nameEnd + 1) + CSecretFilter::c_Removed + (carriageReturn ? L"\r" : L"");
        break;
      }
      i = nameEnd;
    }
    out += line;
    if (last)
      break;
    out += L'\n';
    start = end + 1;
  }
  text = out;
}

// The value of `text` from `i` on, quoted or up to its delimiter; returns
// where it ends.
size_t SkipValue(const wxString& text, size_t i, const wchar_t* delimiters)
{
  const size_t length = text.length();
  if (i < length && (text[i] == L'"' || text[i] == L'\''))
  {
    const wchar_t quote = text[i];
    size_t close = i + 1;
    while (close < length && text[close] != quote)
      close += text[close] == L'\\' ? 2 : 1;
    return close < length ? close + 1 : length;
  }
  while (i < length && !std::wcschr(delimiters, static_cast<wchar_t>(text[i])))
    ++i;
  return i;
}

// name=value (URL queries, forms, XML attributes) and "name": value (JSON).
void HideParameters(wxString& text)
{
  wxString out;
  size_t i = 0;
  const size_t length = text.length();
  while (i < length)
  {
    if (!IsNameChar(text[i]))
    {
      out += text[i++];
      continue;
    }
    size_t nameEnd = i;
    while (nameEnd < length && IsNameChar(text[nameEnd]))
      ++nameEnd;
    const wxString name = text.Mid(i, nameEnd - i);
    const bool quoted = i > 0 && text[i - 1] == L'"' && nameEnd < length && text[nameEnd] == L'"';
    size_t cursor = nameEnd + (quoted ? 1 : 0);
    out += text.Mid(i, cursor - i);
    i = cursor;
    if (!CSecretFilter::IsSecretName(name))
      continue;
    if (quoted)
    {
      while (cursor < length && (text[cursor] == L' ' || text[cursor] == L'\t'))
        ++cursor;
      if (cursor >= length || text[cursor] != L':')
        continue;
      ++cursor;
      while (cursor < length && (text[cursor] == L' ' || text[cursor] == L'\t'))
        ++cursor;
      out += text.Mid(i, cursor - i);
      const bool string = cursor < length && text[cursor] == L'"';
      i = SkipValue(text, cursor, L",}\n");
      if (string)
        out << L'"' << CSecretFilter::c_Removed << L'"';
      else
        out << CSecretFilter::c_Removed;
    }
    else if (i < length && text[i] == L'=')
    {
      out += L'=';
      const bool inQuotes = i + 1 < length && (text[i + 1] == L'"' || text[i + 1] == L'\'');
      const wchar_t quote = inQuotes ? static_cast<wchar_t>(text[i + 1]) : L'\0';
      i = SkipValue(text, i + 1, L"& \r\n\"'#");
      if (inQuotes)
        out << quote << CSecretFilter::c_Removed << quote;
      else
        out << CSecretFilter::c_Removed;
    }
  }
  text = out;
}

bool EndsUserInfo(wchar_t c)
{
  return c == L'\0' || std::wcschr(L"/?#@ \t\r\n\"'<>", c) != nullptr;
}

// scheme://user:password@host -> scheme://<REMOVED FROM LOG>@host
void HideUserInfo(wxString& text)
{
  size_t from = 0;
  for (;;)
  {
    const size_t scheme = text.find(L"://", from);
    if (scheme == wxString::npos)
      return;
    const size_t start = scheme + 3;
    size_t stop = start;
    while (stop < text.length() && !EndsUserInfo(text[stop]))
      ++stop;
    if (stop < text.length() && text[stop] == L'@' && stop > start)
    {
      text = text.Left(start) + CSecretFilter::c_Removed + text.Mid(stop);
      stop = start + c_RemovedLength;
    }
    from = stop;
  }
}

// "user:password@host" without a scheme, as proxy addresses are written:
// only at the start of the text, which must be the address alone.
void HideBareUserInfo(wxString& text)
{
  const size_t at = text.find(L'@');
  if (at == wxString::npos || at == 0)
    return;
  const wxString userInfo = text.Left(at);
  if (userInfo.find(L':') == wxString::npos || userInfo.find_first_of(L"/ \t") != wxString::npos)
    return;
  text = CSecretFilter::c_Removed + text.Mid(at);
}

// <password>text</password>, also with a namespace prefix (<d:password>)
// or attributes: the text up to the next tag goes.
void HideElements(wxString& text)
{
  wxString out;
  size_t i = 0;
  const size_t length = text.length();
  while (i < length)
  {
    if (text[i] != L'<')
    {
      out += text[i++];
      continue;
    }
    size_t nameEnd = i + 1;
    while (nameEnd < length && IsElementChar(text[nameEnd]))
      ++nameEnd;
    const size_t close = nameEnd > i + 1 ? text.find(L'>', nameEnd) : wxString::npos;
    if (close == wxString::npos)
    {
      out += text[i++];
      continue;
    }
    const wxString name = text.Mid(i + 1, nameEnd - i - 1).AfterLast(L':');
    out += text.Mid(i, close + 1 - i);
    i = close + 1;
    if (text[close - 1] == L'/' || !CSecretFilter::IsSecretName(name))
      continue;
    size_t stop = text.find(L'<', i);
    if (stop == wxString::npos)
      stop = length;
    if (stop > i)
    {
      out += CSecretFilter::c_Removed;
      i = stop;
    }
  }
  text = out;
}
}  // namespace

bool CSecretFilter::IsSecretName(const wxString& name)
{
  const wxString lower = name.Lower();
  for (const wchar_t* part : c_SecretParts)
    if (lower.find(part) != wxString::npos)
      return true;
  return false;
}

wxString CSecretFilter::SettingsLine(const wxString& line)
{
  const int equals = line.Find(L'=');
  if (equals == wxNOT_FOUND)
    return line;
  if (IsSecretName(line.Left(equals)))
    return line.Left(equals + 1) + c_Removed;
  // An ordinary key may still hold an address with credentials (a proxy,
  // a calendar's URL with a token in its query).
  wxString value = line.Mid(equals + 1);
  HideBareUserInfo(value);
  Hide(value);
  return line.Left(equals + 1) + value;
}

void CSecretFilter::Hide(wxString& text)
{
  HideElements(text);
  HideHeaders(text);
  HideUserInfo(text);
  HideParameters(text);
}
