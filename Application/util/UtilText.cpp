#include "util/Util.h"

#include <cerrno>
#include <climits>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <memory>
#include <mutex>

#include <wx/filesys.h>
#include <wx/fs_arc.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/strconv.h>
#include <wx/uri.h>

#include "util/AppPaths.h"
#include "util/Log.h"
#include "util/MathParser.h"

namespace
{
template <typename T>
struct Keyword
{
  const wchar_t* text;
  T value;
};

const Keyword<eAlign> c_AlignKeywords[] = {
    {L"TOP-LEFT", ALIGN_TOP_LEFT},
    {L"TOP-CENTER", ALIGN_TOP_CENTER},
    {L"TOP-RIGHT", ALIGN_TOP_RIGHT},
    {L"CENTER-LEFT", ALIGN_CENTER_LEFT},
    {L"CENTER", ALIGN_CENTER},
    {L"CENTER-RIGHT", ALIGN_CENTER_RIGHT},
    {L"BOTTOM-LEFT", ALIGN_BOTTOM_LEFT},
    {L"BOTTOM-CENTER", ALIGN_BOTTOM_CENTER},
    {L"BOTTOM-RIGHT", ALIGN_BOTTOM_RIGHT},
};

const Keyword<eScaling> c_ScalingKeywords[] = {
    {L"TILE", SCALING_TILE},
    {L"STRETCH", SCALING_STRETCH},
    {L"UNIFORM", SCALING_UNIFORM},
    {L"NONE", SCALING_NONE},
};

const Keyword<eEffect> c_EffectKeywords[] = {
    {L"NORMAL", EFFECT_NORMAL},
    {L"SHADOW", EFFECT_SHADOW},
    {L"BORDER", EFFECT_BORDER},
};

const Keyword<eResize> c_ResizeKeywords[] = {
    {L"VERTICAL", RESIZE_VERTICAL},
    {L"HORIZONTAL", RESIZE_HORIZONTAL},
    {L"BOTH", RESIZE_BOTH},
    {L"NONE", RESIZE_NONE},
};

// Skin keywords are compared upper-cased but otherwise exactly: a stray blank
// or an underscore is a mistake the skin author should see in the log.
template <typename T, size_t N>
T ParseKeyword(const Keyword<T> (&table)[N], wxString text, T fallback, const wchar_t* warning)
{
  text.MakeUpper();
  for (const Keyword<T>& keyword : table)
  {
    if (text == keyword.text)
      return keyword.value;
  }
  CLog::WarningArgs(warning, text);
  return fallback;
}

template <typename T, size_t N>
wxString CreateKeyword(const Keyword<T> (&table)[N], T value, const wchar_t* warning)
{
  for (const Keyword<T>& keyword : table)
  {
    if (keyword.value == value)
      return keyword.text;
  }
  CLog::WarningArgs(warning, static_cast<int>(value));
  return wxString();
}

// Skins and settings write decimals with a point, but the program may run
// under a locale with a decimal comma (and may have written "%f" values
// there). Read both ways and keep the reading that got further, so that
// "1.5" is not cut to 1 under such a locale.
locale_t CLocale()
{
  static locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return locale;
}

double ReadLeadingDouble(const wchar_t* text, size_t* consumed, bool cLocale)
{
  wchar_t* end = nullptr;
  double value = cLocale && CLocale() ? wcstod_l(text, &end, CLocale()) : wcstod(text, &end);
  *consumed = static_cast<size_t>(end - text);
  return value;
}

void EnsureArchiveHandler(const wxString& address)
{
  // The application registers the handler at start-up; this only covers
  // callers that run before it (or without it, as tests do).
  static std::once_flag once;
  std::call_once(once,
                 [&address]()
                 {
                   if (!wxFileSystem::HasHandlerForPath(address))
                     wxFileSystem::AddHandler(new wxArchiveFSHandler);
                 });
}
}  // namespace

// ---- Lists ----

wxString CUtil::CreateInts(const wxArrayInt& values)
{
  wxString result;
  for (size_t i = 0; i < values.size(); i++)
  {
    if (i > 0)
      result += L',';
    result += wxString::Format(L"%i", values[i]);
  }
  return result;
}

wxArrayInt CUtil::ParseInts(const wxString& text, wchar_t separator)
{
  wxArrayInt result;
  if (text.empty())
    return result;

  const wchar_t* rest = text.wc_str();
  while (true)
  {
    // Each part is read like strtol: "12px" gives 12, an empty part 0.
    result.Add(static_cast<int>(wcstol(rest, nullptr, 10)));
    const wchar_t* next = wcschr(rest, separator);
    if (!next || separator == L'\0')
      break;
    rest = next + 1;
  }
  return result;
}

wxString CUtil::CreateStrings(const wxArrayString& values)
{
  return wxJoin(values, L';', L'\0');
}

wxArrayString CUtil::ParseStrings(const wxString& text, const wchar_t* separators)
{
  wxArrayString result;
  wxString part;
  for (wxUniChar ch : text)
  {
    if (separators && wcschr(separators, static_cast<wchar_t>(ch)) && ch != L'\0')
    {
      if (!part.empty())
        result.Add(part);
      part.clear();
    }
    else
    {
      part += ch;
    }
  }
  if (!part.empty())
    result.Add(part);
  return result;
}

wxString CUtil::ConvertStringArray(const wxString& text)
{
  wxString result;
  bool quoted = false;
  for (wxUniChar ch : text)
  {
    if (ch == L'"')
      quoted = !quoted;
    else if (ch == L' ' && !quoted)
      result += L';';
    else if (quoted)
      result += ch;
  }
  return result;
}

bool CUtil::FindFromList(const wxString& text, const wxArrayString& list)
{
  for (const wxString& element : list)
  {
    if (element.IsSameAs(text, false))
      return true;
  }
  return false;
}

int CUtil::CaseInsensitiveCompare(wxString* a, wxString* b)
{
  return a->CmpNoCase(*b);
}

// ---- Skin keywords ----

wxString CUtil::CreateAlign(eAlign value)
{
  return CreateKeyword(c_AlignKeywords, value, L"CUtil::CreateAlign(): Unknown align: %i");
}

eAlign CUtil::ParseAlign(wxString text)
{
  return ParseKeyword(c_AlignKeywords, text, ALIGN_TOP_LEFT, L"CUtil::ParseAlign(): Unknown align: %s");
}

wxString CUtil::CreateScaling(eScaling value)
{
  return CreateKeyword(c_ScalingKeywords, value, L"CUtil::CreateScaling(): Unknown scaling: %i");
}

eScaling CUtil::ParseScaling(wxString text)
{
  return ParseKeyword(c_ScalingKeywords, text, SCALING_NONE, L"CUtil::ParseScaling(): Unknown scaling: %s");
}

wxString CUtil::CreateEffect(eEffect value)
{
  return CreateKeyword(c_EffectKeywords, value, L"CUtil::CreateEffect(): Unknown effect: %i");
}

eEffect CUtil::ParseEffect(wxString text)
{
  return ParseKeyword(c_EffectKeywords, text, EFFECT_NORMAL, L"CUtil::ParseEffect(): Unknown effect: %s");
}

int CUtil::ParseResize(wxString text)
{
  return ParseKeyword(c_ResizeKeywords, text, RESIZE_NONE, L"CUtil::ParseResize(): Unknown resize: %s");
}

// ---- Conversions ----

wxString CUtil::ConvertString(const char* text)
{
  if (!text || !*text)
    return wxString();
  // Most texts are short and ASCII, which reads the same in every encoding
  // here: widened in place and made in one allocation, without the
  // conversion's two passes and its buffer. A first read after a load
  // converts every field of every item.
  {
    wchar_t wide[128];
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    size_t length = 0;
    for (; length < WXSIZEOF(wide) && bytes[length] && bytes[length] < 0x80; ++length)
      wide[length] = static_cast<wchar_t>(bytes[length]);
    if (!bytes[length])
      return wxString(wide, length);
  }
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

double CUtil::ToDouble(wxString text)
{
  const wchar_t* start = text.wc_str();
  size_t cConsumed = 0;
  size_t localConsumed = 0;
  double cValue = ReadLeadingDouble(start, &cConsumed, true);
  double localValue = ReadLeadingDouble(start, &localConsumed, false);
  return localConsumed > cConsumed ? localValue : cValue;
}

long CUtil::ToLong(wxString text, long defaultValue)
{
  text.Trim(false);
  if (text.empty() || text[0] < L'0' || text[0] > L'9')
    return defaultValue;
  return wcstol(text.wc_str(), nullptr, 10);
}

wxString CUtil::EncodeForIni(const wxString& text)
{
  wxString result = text;
  result.Replace(L"/", L"_#FS#_");
  return result;
}

wxString CUtil::DecodeForIni(const wxString& text)
{
  wxString result = text;
  result.Replace(L"_#FS#_", L"/");
  return result;
}

wxString CUtil::EncodePath(const wxString& path)
{
  // Parsing as a URI reference escapes what may not stand in a path (blanks,
  // non-ASCII as UTF-8 bytes, a lone "%") and keeps existing escapes.
  return wxURI(path).BuildURI();
}

int CUtil::GetBitmapType(const wxString& fileName)
{
  wxString three = fileName.Right(3);
  if (three.IsSameAs(L"png", false))
    return wxBITMAP_TYPE_PNG;
  if (three.IsSameAs(L"jpg", false) || fileName.Right(4).IsSameAs(L"jpeg", false))
    return wxBITMAP_TYPE_JPEG;
  if (three.IsSameAs(L"bmp", false))
    return wxBITMAP_TYPE_BMP;
  if (three.IsSameAs(L"ico", false))
    return wxBITMAP_TYPE_ICO;
  return wxBITMAP_TYPE_ANY;
}

int CUtil::GetFirstChar(wxString text)
{
  if (text.empty())
    return 0;
  if (text.length() <= 2 || !text.StartsWith(L"U+"))
    return static_cast<int>(text[0].GetValue());

  // "U+263A": only the hexadecimal digits count (no sign, no "0x").
  long long code = 0;
  for (size_t i = 2; i < text.length(); i++)
  {
    wchar_t ch = static_cast<wchar_t>(text[i].GetValue());
    int digit;
    if (ch >= L'0' && ch <= L'9')
      digit = ch - L'0';
    else if (ch >= L'a' && ch <= L'f')
      digit = ch - L'a' + 10;
    else if (ch >= L'A' && ch <= L'F')
      digit = ch - L'A' + 10;
    else
      break;
    code = code * 16 + digit;
    if (code > INT_MAX)
      return INT_MAX;
  }
  return static_cast<int>(code);
}

void CUtil::ParseShowMonth(wxString text, int& number, bool& absolute)
{
  number = 0;
  absolute = false;
  if (text.empty())
    return;

  bool relative = false;
  if (text.StartsWith(L"+"))
  {
    relative = true;
    text.erase(0, 1);
  }
  else if (text.StartsWith(L"-"))
  {
    relative = true;
  }

  number = CMathParser::Evaluate(text);
  // A month number is positive; zero and negative results are offsets.
  absolute = !relative && number > 0;
}

wxString CUtil::EscapeHtml(const wxString& text)
{
  wxString out;
  out.reserve(text.length());
  for (const wxUniChar c : text)
  {
    switch (static_cast<wchar_t>(c))
    {
    case L'&': out += L"&amp;"; break;
    case L'<': out += L"&lt;"; break;
    case L'>': out += L"&gt;"; break;
    case L'"': out += L"&quot;"; break;
    default: out += c;
    }
  }
  return out;
}

wxString CUtil::WrapText(const wxString& text, int width)
{
  if (width < 1)
    return text;

  const size_t limit = static_cast<size_t>(width);
  wxString result;
  wxString rest = text;
  while (rest.length() > limit)
  {
    wxString head = rest.Left(limit);
    size_t cut = head.rfind(L'\n');
    if (cut != wxString::npos)
    {
      result += head.Left(cut + 1);
    }
    else if ((cut = head.rfind(L' ')) != wxString::npos)
    {
      result += head.Left(cut) + L"\n";
    }
    else
    {
      // A word longer than a line is cut.
      result += head + L"\n";
      cut = limit - 1;
    }
    rest = rest.Mid(cut + 1);
  }
  return result + rest;
}

bool CUtil::Compare(int a, int b, int tolerance)
{
  long long low = static_cast<long long>(b) - tolerance;
  long long high = static_cast<long long>(b) + tolerance;
  return low <= a && a <= high;
}

wxFSFile* CUtil::OpenResource(const wxString& path, wxString* address)
{
  wxString archive = CAppPaths::Get(PATH_RESOURCES) + L"resources.zrc";
  wxString location = L"file:" + EncodePath(archive) + L"#zip:/res/" + path;
  EnsureArchiveHandler(location);
  if (address)
    *address = location;
  // One file system for every resource read: its archive handler keeps the
  // archive's directory, which a fresh one reads again at each open, a
  // couple of milliseconds where a menu opens tens of icons. Never
  // destroyed: its handlers are the toolkit's, which may be gone at exit.
  static wxFileSystem* fileSystem = new wxFileSystem;
  std::unique_ptr<wxFSFile> file(fileSystem->OpenFile(location));
  return file && file->GetStream() ? file.release() : nullptr;
}

bool CUtil::Is64Bit()
{
  return sizeof(void*) == 8;
}

wxString CUtil::GetVersionNumber()
{
  return wxString::Format(L"%i.%i", PLUMETRA_VERSION_MAJOR, PLUMETRA_VERSION_MINOR) +
         wxString::Format(L".%i", PLUMETRA_VERSION_BUILD);
}
