/*
 * Turns printf-style messages and calendar times into text and hands them to the toolkit's log.
 * Format swaps the string conversions and lets FormatInto walk the format, taking one argument
 * from the list per conversion, while the level methods and DateTime check c_Mask and pass
 * finished text to Log. Log stamps each record with the time since Initialize and sends it on, one
 * thread at a time. Initialize has to run before the first record for the stamps to mean elapsed
 * time.
 */
#include "util/Log.h"

#include <cwchar>
#include <cwctype>
#include <vector>

#include <libical/ical.h>
#include <wx/log.h>
#include <wx/time.h>

#include "util/Util.h"

int CLog::c_Mask = 0x8007;
// Local time in milliseconds; while it is still 0, stamps count from 1970 instead of from the
// program's start.
wxLongLong_t CLog::c_StartTime = 0;
wxCriticalSection CLog::m_LogGuard;

namespace
{
// Upper bound for one formatted conversion, so a hostile width cannot make us
// allocate without limit.
constexpr int kMaxFieldWidth = 4096;

// Applies the printf width, precision and '-' flag of a string conversion to
// text we decoded ourselves.
wxString PadText(wxString text, const std::wstring& flags, int width, int precision)
{
  // A negative precision means none was given. It counts characters of the decoded text, not
  // bytes.
  if (precision >= 0 && static_cast<int>(text.length()) > precision)
    text.Truncate(precision);
  if (width > kMaxFieldWidth)
    width = kMaxFieldWidth;
  // Padding is worked out after the cut: "%-6.3ls" with "abcdef" gives "abc" and three blanks.
  int pad = width - static_cast<int>(text.length());
  if (pad > 0)
  {
    if (flags.find(L'-') != std::wstring::npos)
      text.Append(L' ', pad);
    else
      text.Prepend(wxString(L' ', pad));
  }
  return text;
}

template <typename T>
bool AppendNumber(wxString& out, const std::wstring& conversionText, T value)
{
  // The 64 extra places leave room beyond the widest field. A number that still does not fit makes
  // swprintf return a negative value, and the whole format then fails.
  wchar_t buffer[kMaxFieldWidth + 64];
  int written = std::swprintf(buffer, sizeof(buffer) / sizeof(buffer[0]), conversionText.c_str(), value);
  if (written < 0)
    return false;
  out.append(buffer, written);
  return true;
}

// Formats `format` by the C rules, except that 8-bit string arguments are
// decoded by the program (UTF-8, else single-byte) instead of by the C
// library's locale, which would drop every non-ASCII text under LC_CTYPE=C.
bool FormatInto(wxString& out, const wchar_t* format, va_list args)
{
  const wchar_t* p = format;
  while (*p)
  {
    if (*p != L'%')
    {
      out.append(1, *p++);
      continue;
    }
    const wchar_t* start = p++;
    if (*p == L'%')
    {
      out.append(1, L'%');
      ++p;
      continue;
    }
    std::wstring flags;
    while (*p && std::wcschr(L"-+ #0'", *p))
      flags += *p++;
    // -1 stands for no width. Written digits are capped after each one, so the running value never
    // passes 40969 and cannot overflow.
    int width = -1;
    if (*p == L'*')
    {
      width = va_arg(args, int);
      // As in C, a negative width passed for '*' means left-justified: -8 becomes the flag '-' and
      // width 8.
      if (width < 0)
      {
        flags += L'-';
        width = -width;
      }
      ++p;
    }
    else
      for (width = (std::iswdigit(*p) ? 0 : -1); std::iswdigit(*p); ++p)
        width = std::min(width * 10 + (*p - L'0'), kMaxFieldWidth);
    // -1 stands for no precision, and a lone "." means 0. A negative value passed for '*' stays
    // negative and so counts as not given.
    int precision = -1;
    if (*p == L'.')
    {
      ++p;
      if (*p == L'*')
      {
        precision = va_arg(args, int);
        ++p;
      }
      else
        for (precision = 0; std::iswdigit(*p); ++p)
          precision = std::min(precision * 10 + (*p - L'0'), kMaxFieldWidth);
    }
    std::wstring length;
    while (*p && std::wcschr(L"hlLqjzt", *p))
      length += *p++;
    wchar_t conversion = *p;
    // A format that ends inside a conversion, such as "50%", fails as a whole.
    if (!conversion)
      return false;
    ++p;

    // Rebuild the conversion without '*' so swprintf gets one argument.
    std::wstring conversionText = L"%" + flags;
    if (width >= 0)
      conversionText += std::to_wstring(width);
    if (precision >= 0)
      conversionText += L"." + std::to_wstring(precision);
    conversionText += length;
    conversionText += conversion;

    // The type named in each va_arg must match what the caller passed, length modifier included; a
    // wrong one would also misread every argument after it.
    switch (conversion)
    {
    case L's':
    case L'S':  // the C library's spelling of "%ls"
      if (length == L"l" || conversion == L'S')
      {
        const wchar_t* text = va_arg(args, const wchar_t*);
        out += PadText(text ? wxString(text) : wxString(L"(null)"), flags, width, precision);
      }
      else
      {
        const char* text = va_arg(args, const char*);
        out += PadText(text ? CUtil::ConvertString(text) : wxString(L"(null)"), flags, width,
                       precision);
      }
      break;
    // The 8-bit character goes through unsigned char, so byte 0xE9 becomes U+00E9 and not a
    // negative value. Precision does not apply to characters.
    case L'c':
      if (length == L"l")
        out += PadText(wxString(static_cast<wchar_t>(va_arg(args, wint_t)), 1), flags, width, -1);
      else
        out += PadText(wxString(static_cast<wchar_t>(static_cast<unsigned char>(va_arg(args, int))), 1),
                       flags, width, -1);
      break;
    case L'd':
    case L'i':
    case L'o':
    case L'u':
    case L'x':
    case L'X':
    {
      bool ok;
      // "h" and "hh" arguments arrive promoted to int and take the last branch; swprintf narrows
      // them, since conversionText keeps the modifier.
      if (length == L"ll" || length == L"q" || length == L"j")
        ok = AppendNumber(out, conversionText, va_arg(args, long long));
      else if (length == L"l" || length == L"z" || length == L"t")
        ok = AppendNumber(out, conversionText, va_arg(args, long));
      else
        ok = AppendNumber(out, conversionText, va_arg(args, int));
      if (!ok)
        return false;
      break;
    }
    case L'e':
    case L'E':
    case L'f':
    case L'F':
    case L'g':
    case L'G':
    case L'a':
    case L'A':
      // A float arrives promoted to double, so only "L" needs a type of its own.
      if (!(length == L"L" ? AppendNumber(out, conversionText, va_arg(args, long double))
                           : AppendNumber(out, conversionText, va_arg(args, double))))
        return false;
      break;
    case L'p':
      if (!AppendNumber(out, conversionText, va_arg(args, void*)))
        return false;
      break;
    default:
      // Unknown conversions and "%n" (which would write through an argument)
      // make the whole format fail.
      (void)start;
      return false;
    }
  }
  return true;
}
}  // namespace

void CLog::Initialize()
{
  c_StartTime = wxGetLocalTimeMillis().GetValue();
}

void CLog::Error(const wchar_t* text)
{
  if (c_Mask & LOG_ERROR)
    Log(L"ERROR: ", text ? text : L"");
}

void CLog::Warning(const wchar_t* text)
{
  if (c_Mask & LOG_WARNING)
    Log(L"WARNING: ", text ? text : L"");
}

void CLog::Message(const wchar_t* text)
{
  if (c_Mask & LOG_MESSAGE)
    Log(wxEmptyString, text ? text : L"");
}

void CLog::Verbose(const wchar_t* text)
{
  if (c_Mask & LOG_VERBOSE)
    Log(wxEmptyString, text ? text : L"");
}

void CLog::Debug(const wchar_t* text)
{
  if (c_Mask & LOG_DEBUG)
    Log(L"DEBUG: ", text ? text : L"");
}

wxString CLog::Format(const wchar_t* format, va_list args)
{
  // "%s" is rewritten first: the other order would turn every "%S" into "%ls".
  wxString rewritten(format ? format : L"");
  // After both replacements a caller's "%s" takes a wide string and "%S" an 8-bit one. Only these
  // bare forms are matched: "%-10s" stays as it is and takes an 8-bit string, so wide text with a
  // width needs "%-10ls".
  rewritten.Replace(L"%s", L"%ls");
  rewritten.Replace(L"%S", L"%s");

  wxString out;
  va_list copy;
  // FormatInto uses up the copy; the caller's list stays where it was, and the caller still ends
  // it.
  va_copy(copy, args);
  bool ok = FormatInto(out, rewritten.wc_str(), copy);
  va_end(copy);
  // A failed format gives an empty string, never the part built so far.
  return ok ? out : wxString();
}

wxString CLog::FormatRaw(const wchar_t* format, ...)
{
  va_list args;
  va_start(args, format);
  wxString text = Format(format, args);
  va_end(args);
  return text;
}

// Hours are not wrapped at 24. For example, 3725042 ms gives "1:02:05.042".
wxString CLog::FormatElapsed(wxLongLong_t elapsed)
{
  return wxString::Format(L"%i:%02i:%02i.%03i", static_cast<int>(elapsed / 3600000),
                          static_cast<int>(elapsed / 60000 % 60),
                          static_cast<int>(elapsed / 1000 % 60), static_cast<int>(elapsed % 1000));
}

void CLog::Log(const wxString& prefix, const wxString& text)
{
  // Held from reading the clock until the toolkit has the record, so stamps are taken in the order
  // the records are handed over.
  wxCriticalSectionLocker lock(m_LogGuard);
  wxLongLong_t now = wxGetLocalTimeMillis().GetValue();
  wxString stamp = FormatElapsed(now - c_StartTime);
  // Every level goes out as wxLOG_Message, so the toolkit's own filter cannot tell them apart;
  // only the prefix does.
  if (wxLog::IsEnabled() && wxLog::IsLevelEnabled(wxLOG_Message, wxLOG_COMPONENT))
  {
    wxLogRecordInfo info(__FILE__, __LINE__, __func__, wxLOG_COMPONENT);
    // The toolkit's formatter prints this time before our stamp; it leaves
    // it at 0 for records handed to OnLog directly.
    info.timestampMS = static_cast<wxLongLong_t>(wxDateTime::Now().GetTicks()) * 1000;
#if WXWIN_COMPATIBILITY_3_0
    info.timestamp = wxDateTime::Now().GetTicks();
#endif
    // The text goes to the toolkit as a finished message, never as a format.
    wxLog::OnLog(wxLOG_Message, L"[" + stamp + L"] " + prefix + text, info);
  }
}

wxString CLog::DescribeTime(const wxString& label, const icaltimetype& time)
{
  wxString zone = L"null";
  // A time without a zone shows "null". The cast is there because libical's function takes a
  // non-const pointer.
  if (time.zone)
    zone = CUtil::ConvertString(icaltimezone_get_display_name(const_cast<icaltimezone*>(time.zone)));
  return label +
         wxString::Format(L" Date: %02i-%02i-%04i | Time: %02i:%02i:%02i | DST: %ls | UTC: %ls | Zone: ",
                          time.day, time.month, time.year, time.hour, time.minute, time.second,
                          time.is_daylight ? L"Yes" : L"No",
                          icaltime_is_utc(time) ? L"Yes" : L"No") +
         zone;
}

wxString CLog::DescribeTime(const wxString& label, const wxDateTime& time, bool utc)
{
  if (!time.IsValid())
    return label + L" Invalid time";
  wxLongLong_t ticks = time.GetValue().GetValue() / 1000;
  // The limit keeps the seconds within what the cast to int for "%i" can hold.
  if (ticks < 0 || ticks >= 2147483647LL)
    return label + L" Invalid time";
  wxDateTime::TimeZone zone(utc ? wxDateTime::UTC : wxDateTime::Local);
  return label + wxString::Format(L" Ticks: %i Date: ", static_cast<int>(ticks)) +
         time.Format(L"%d-%m-%Y", zone) + L" Time: " + time.Format(L"%H:%M:%S", zone) + L" DST: " +
         (time.IsDST() == 1 ? L"Yes" : L"No");
}

void CLog::DateTime(int levels, const wxString& label, const icaltimetype& time)
{
  // `levels` may combine several bits; one that is set in the mask is enough. The description is
  // built only after this test.
  if (levels & c_Mask)
    Log(wxEmptyString, DescribeTime(label, time));
}

void CLog::DateTime(int levels, const wxString& label, const wxDateTime& time, bool utc)
{
  if (levels & c_Mask)
    Log(wxEmptyString, DescribeTime(label, time, utc));
}
