// Private to platform/CurlLibrary.cpp and its test; not to be included by any
// header.
//
// libcurl's functions, looked up in the library when the first transfer asks
// for one. libcurl brings some two dozen libraries of its own (TLS, Kerberos,
// LDAP, SSH, IDN...), whose loading and relocation cost the program's start
// about a sixth of its time before main; most starts make no transfer at all.
// CurlLibrary.cpp defines the curl functions the program calls, so the code
// that makes transfers calls curl as it always did, and they forward to one
// table the process loads on its first call.
//
// Thread: any. The process's table is made once, by whichever thread calls
// first, under the guard of a function-local static.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <string>

#include <curl/curl.h>

class CCurlLibrary
{
public:
  // The library's ABI name, as the system loader looks it up.
  static const char* const c_FileName;

  // Loads fileName for good and looks up every function the program calls.
  // When the file or one function is missing, no function is set and
  // Error() holds the system loader's words; every call then fails as
  // libcurl fails one whose handle it could not make.
  explicit CCurlLibrary(const char* fileName);

  // The process's table, loaded on the first call with
  // curl_global_init(CURL_GLOBAL_ALL), as the program did at its start; a
  // load that fails is logged once.
  static const CCurlLibrary& Process();
  // Whether Process() has been made: an exit that made no transfer loads
  // nothing to clean it up.
  static bool ProcessLoaded();

  bool IsLoaded() const { return m_EasyInit != nullptr; }
  const std::string& Error() const { return m_Error; }

  CURLcode GlobalInit(long flags) const;
  void GlobalCleanup() const;
  CURL* EasyInit() const;
  void EasyCleanup(CURL* curl) const;
  void EasyReset(CURL* curl) const;
  CURLcode EasyPerform(CURL* curl) const;
  // The option's value is read from `value` by the option's type, as
  // libcurl itself reads it: long, pointer (object, function or blob) or
  // curl_off_t.
  CURLcode EasySetopt(CURL* curl, CURLoption option, va_list value) const;
  CURLcode EasyGetinfo(CURL* curl, CURLINFO info, void* result) const;
  char* EasyEscape(CURL* curl, const char* text, int length) const;
  char* EasyUnescape(CURL* curl, const char* text, int length, int* outLength) const;
  void Free(void* memory) const;
  curl_slist* SlistAppend(curl_slist* list, const char* text) const;
  void SlistFreeAll(curl_slist* list) const;

private:
  // A table with no function, failing with `error`.
  CCurlLibrary(std::nullptr_t, const std::string& error);

  std::string m_Error;
  CURLcode (*m_GlobalInit)(long) = nullptr;
  void (*m_GlobalCleanup)() = nullptr;
  CURL* (*m_EasyInit)() = nullptr;
  void (*m_EasyCleanup)(CURL*) = nullptr;
  void (*m_EasyReset)(CURL*) = nullptr;
  CURLcode (*m_EasyPerform)(CURL*) = nullptr;
  CURLcode (*m_EasySetopt)(CURL*, CURLoption, ...) = nullptr;
  CURLcode (*m_EasyGetinfo)(CURL*, CURLINFO, ...) = nullptr;
  char* (*m_EasyEscape)(CURL*, const char*, int) = nullptr;
  char* (*m_EasyUnescape)(CURL*, const char*, int, int*) = nullptr;
  void (*m_Free)(void*) = nullptr;
  curl_slist* (*m_SlistAppend)(curl_slist*, const char*) = nullptr;
  void (*m_SlistFreeAll)(curl_slist*) = nullptr;
};
