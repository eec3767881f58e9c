// Formatting for the printf-style log functions of the calendar kinds
// (CPluginHandler::LogArgs, COffline::LogArgs, ...). "%s" takes a wide text
// (a wxString), "%S" an 8-bit UTF-8 text; texts are passed through safely,
// never through C varargs as objects.
#pragma once

#include <string>
#include <type_traits>

#include <wx/string.h>

#include "util/Log.h"

namespace handler_log
{
template <typename T>
const T& Pass(const T& value)
{
  static_assert(std::is_trivially_copyable<T>::value,
                "pass texts as wxString, std::string or character pointers");
  return value;
}
inline const wchar_t* Pass(const wxString& value)
{
  return value.wc_str();
}
inline const wchar_t* Pass(const wxCStrData& value)
{
  return value.AsWChar();
}
inline const char* Pass(const std::string& value)
{
  return value.c_str();
}

template <typename... Args>
wxString Format(const wchar_t* format, const Args&... args)
{
  return CLog::FormatArgs(format, Pass(args)...);
}
}  // namespace handler_log
