// CLog: the program's one logger. Static members only; callable from any
// thread, before or after the application object exists. Lines go through
// the toolkit's logging to the active target (CLogStream writes the file).
#pragma once

#include <cstdarg>
#include <string>
#include <type_traits>

#include <wx/datetime.h>
#include <wx/string.h>
#include <wx/thread.h>

struct icaltimetype;

class CLog
{
public:
  enum
  {
    LOG_ERROR = 0x1,
    LOG_WARNING = 0x2,
    LOG_MESSAGE = 0x4,
    LOG_VERBOSE = 0x8,
    LOG_DEBUG = 0x10,
    LOG_EXTERNAL = 0x8000  // never tested here; handed on to calendar handlers
  };

  static int c_Mask;
  static wxLongLong_t c_StartTime;  // local milliseconds at start-up, 0 before

  CLog() = delete;

  static void Initialize();

  // Plain variants write the text literally: it is never used as a format.
  static void Error(const wchar_t* text);
  static void Warning(const wchar_t* text);
  static void Message(const wchar_t* text);
  static void Verbose(const wchar_t* text);
  static void Debug(const wchar_t* text);
  static void Error(const wxString& text) { Error(text.wc_str()); }
  static void Warning(const wxString& text) { Warning(text.wc_str()); }
  static void Message(const wxString& text) { Message(text.wc_str()); }
  static void Verbose(const wxString& text) { Verbose(text.wc_str()); }
  static void Debug(const wxString& text) { Debug(text.wc_str()); }

  // printf-style variants. In the format "%s" takes a wide text (a wxString
  // or wchar_t*), "%S" and "%hs" an 8-bit text, which is decoded as UTF-8
  // whatever the C locale. wxString and std::string arguments are passed
  // through safely; the format itself must never be a translated text.
  template <typename... Args>
  static void ErrorArgs(const wchar_t* format, const Args&... args)
  {
    if (c_Mask & LOG_ERROR)
      Log(L"ERROR: ", FormatRaw(format, Pass(args)...));
  }
  template <typename... Args>
  static void WarningArgs(const wchar_t* format, const Args&... args)
  {
    if (c_Mask & LOG_WARNING)
      Log(L"WARNING: ", FormatRaw(format, Pass(args)...));
  }
  template <typename... Args>
  static void MessageArgs(const wchar_t* format, const Args&... args)
  {
    if (c_Mask & LOG_MESSAGE)
      Log(wxEmptyString, FormatRaw(format, Pass(args)...));
  }
  template <typename... Args>
  static void VerboseArgs(const wchar_t* format, const Args&... args)
  {
    if (c_Mask & LOG_VERBOSE)
      Log(wxEmptyString, FormatRaw(format, Pass(args)...));
  }
  template <typename... Args>
  static void DebugArgs(const wchar_t* format, const Args&... args)
  {
    if (c_Mask & LOG_DEBUG)
      Log(L"DEBUG: ", FormatRaw(format, Pass(args)...));
  }

  // "%s" becomes a wide conversion and "%S" an 8-bit one, then the C rules
  // apply; a broken format or argument list gives the empty text.
  static wxString Format(const wchar_t* format, va_list args);
  template <typename... Args>
  static wxString FormatArgs(const wchar_t* format, const Args&... args)
  {
    return FormatRaw(format, Pass(args)...);
  }

  // One line: elapsed-time stamp, prefix, text. Does not test the mask.
  static void Log(const wxString& prefix, const wxString& text);

  // "%i:%02i:%02i.%03i" of a duration in milliseconds; hours are not
  // reduced modulo 24.
  static wxString FormatElapsed(wxLongLong_t milliseconds);

  static void DateTime(int levels, const wxString& label, const icaltimetype& time);
  static void DateTime(int levels, const wxString& label, const wxDateTime& time, bool utc);

  // The texts the two dumps write, without the mask test.
  static wxString DescribeTime(const wxString& label, const icaltimetype& time);
  static wxString DescribeTime(const wxString& label, const wxDateTime& time, bool utc);

private:
  static wxCriticalSection m_LogGuard;

  static wxString FormatRaw(const wchar_t* format, ...);

  // Only plain values may cross the C variadic boundary; texts are turned
  // into pointers that live as long as the caller's arguments.
  template <typename T>
  static const T& Pass(const T& value)
  {
    static_assert(std::is_trivially_copyable<T>::value,
                  "pass texts as wxString, std::string or character pointers");
    return value;
  }
  static const wchar_t* Pass(const wxString& value) { return value.wc_str(); }
  static const wchar_t* Pass(const wxCStrData& value) { return value.AsWChar(); }
  static const char* Pass(const std::string& value) { return value.c_str(); }
};
