/*
 * Answers the program's libcurl calls with functions of the usual names, which pass their
 * arguments to a shared table of pointers found in libcurl at run time. The first call that needs
 * the table loads the library and initialises it globally; if the load fails, calls returning a
 * CURLcode report CURLE_FAILED_INIT and those returning a pointer give null. The two variadic
 * calls can't pass their open arguments straight on, so the value is taken out and sent with a
 * definite type. Global cleanup first asks whether the table was made, so that it doesn't cause a
 * load itself.
 */
#include "platform/CurlLibrary.h"

#include <atomic>

#include "platform/SharedLibrary.h"
#include "util/Log.h"

const char* const CCurlLibrary::c_FileName = "libcurl.so.4";

namespace
{
// Kept apart from the table so that asking whether it exists doesn't create it. True means a load
// was tried, not that it succeeded.
std::atomic<bool> c_ProcessMade{false};
}

CCurlLibrary::CCurlLibrary(const char* fileName)
{
  CSharedLibrary library(fileName);
  bool complete = library.LookUp("curl_global_init", m_GlobalInit);
  // There is no short circuit: each lookup runs, and one miss keeps `complete` false to the end.
  complete &= library.LookUp("curl_global_cleanup", m_GlobalCleanup);
  complete &= library.LookUp("curl_easy_cleanup", m_EasyCleanup);
  complete &= library.LookUp("curl_easy_reset", m_EasyReset);
  complete &= library.LookUp("curl_easy_perform", m_EasyPerform);
  complete &= library.LookUp("curl_easy_setopt", m_EasySetopt);
  complete &= library.LookUp("curl_easy_getinfo", m_EasyGetinfo);
  complete &= library.LookUp("curl_easy_escape", m_EasyEscape);
  complete &= library.LookUp("curl_easy_unescape", m_EasyUnescape);
  complete &= library.LookUp("curl_free", m_Free);
  complete &= library.LookUp("curl_slist_append", m_SlistAppend);
  complete &= library.LookUp("curl_slist_free_all", m_SlistFreeAll);
  complete &= library.LookUp("curl_easy_init", m_EasyInit);
  // A library that lacks one function counts as none: every call fails alike.
  if (!complete)
    *this = CCurlLibrary(nullptr, library.Error());
}

CCurlLibrary::CCurlLibrary(std::nullptr_t, const std::string& error) : m_Error(error) {}

const CCurlLibrary& CCurlLibrary::Process()
{
  // Never destroyed: a transfer thread may still end after the statics do.
  static const CCurlLibrary& library = *[] {
    auto* loaded = new CCurlLibrary(c_FileName);
    // Global initialisation belongs inside the static's initialiser: it runs once and ends before
    // any thread can get the table and start a transfer.
    if (loaded->IsLoaded())
      loaded->m_GlobalInit(CURL_GLOBAL_ALL);
    else
      CLog::ErrorArgs(L"CCurlLibrary::Process(): No transfers can be made: %s", wxString::FromUTF8(loaded->Error()));
    return loaded;
  }();
  // Set after the initialiser has returned, so a thread that reads true finds the table finished.
  c_ProcessMade = true;
  return library;
}

bool CCurlLibrary::ProcessLoaded()
{
  // The flag must be tested first, since Process() alone would load the library. IsLoaded() then
  // rules out a load that failed.
  return c_ProcessMade && Process().IsLoaded();
}

CURLcode CCurlLibrary::GlobalInit(long flags) const
{
  return m_GlobalInit ? m_GlobalInit(flags) : CURLE_FAILED_INIT;
}

void CCurlLibrary::GlobalCleanup() const
{
  if (m_GlobalCleanup)
    m_GlobalCleanup();
}

CURL* CCurlLibrary::EasyInit() const
{
  return m_EasyInit ? m_EasyInit() : nullptr;
}

void CCurlLibrary::EasyCleanup(CURL* curl) const
{
  if (m_EasyCleanup)
    m_EasyCleanup(curl);
}

void CCurlLibrary::EasyReset(CURL* curl) const
{
  if (m_EasyReset)
    m_EasyReset(curl);
}

CURLcode CCurlLibrary::EasyPerform(CURL* curl) const
{
  return m_EasyPerform ? m_EasyPerform(curl) : CURLE_FAILED_INIT;
}

// Reads exactly one argument, with the type that the option's number implies: CURLOPT_TIMEOUT (13)
// is read as a long, CURLOPT_URL (10002) as a pointer and CURLOPT_POSTFIELDSIZE_LARGE (30120) as a
// curl_off_t. Callers must pass that very type, so 1L and not 1 for a long option.
CURLcode CCurlLibrary::EasySetopt(CURL* curl, CURLoption option, va_list value) const
{
  if (!m_EasySetopt)
    return CURLE_FAILED_INIT;
  // The ranges are libcurl's own encoding of an option's type in its number.
  if (option < CURLOPTTYPE_OBJECTPOINT)
    return m_EasySetopt(curl, option, va_arg(value, long));
  // The upper bound matters because blob options start at 40000, above the offsets, yet carry a
  // pointer.
  if (option >= CURLOPTTYPE_OFF_T && option < CURLOPTTYPE_BLOB)
    return m_EasySetopt(curl, option, va_arg(value, curl_off_t));
  // Objects, functions and blobs all travel as one pointer.
  return m_EasySetopt(curl, option, va_arg(value, void*));
}

CURLcode CCurlLibrary::EasyGetinfo(CURL* curl, CURLINFO info, void* result) const
{
  // Without the library `result` is left unwritten, so callers must check the code before using
  // their variable.
  return m_EasyGetinfo ? m_EasyGetinfo(curl, info, result) : CURLE_FAILED_INIT;
}

char* CCurlLibrary::EasyEscape(CURL* curl, const char* text, int length) const
{
  // The text returned is libcurl's own allocation and has to be released with curl_free().
  return m_EasyEscape ? m_EasyEscape(curl, text, length) : nullptr;
}

char* CCurlLibrary::EasyUnescape(CURL* curl, const char* text, int length, int* outLength) const
{
  return m_EasyUnescape ? m_EasyUnescape(curl, text, length, outLength) : nullptr;
}

void CCurlLibrary::Free(void* memory) const
{
  if (m_Free)
    m_Free(memory);
}

curl_slist* CCurlLibrary::SlistAppend(curl_slist* list, const char* text) const
{
  // Null means failure and leaves the old list with the caller, who would lose it by overwriting
  // the only pointer to it.
  return m_SlistAppend ? m_SlistAppend(list, text) : nullptr;
}

void CCurlLibrary::SlistFreeAll(curl_slist* list) const
{
  if (m_SlistFreeAll)
    m_SlistFreeAll(list);
}

// The curl functions the program calls. The names in parentheses keep
// curl.h's same-named macros from expanding.
extern "C"
{
CURLcode(curl_global_init)(long flags)
{
  return CCurlLibrary::Process().GlobalInit(flags);
}

void(curl_global_cleanup)(void)
{
  // An exit that made no transfer has nothing to clean up, and no reason to
  // load the library now.
  if (CCurlLibrary::ProcessLoaded())
    CCurlLibrary::Process().GlobalCleanup();
}

CURL*(curl_easy_init)(void)
{
  return CCurlLibrary::Process().EasyInit();
}

void(curl_easy_cleanup)(CURL* curl)
{
  CCurlLibrary::Process().EasyCleanup(curl);
}

void(curl_easy_reset)(CURL* curl)
{
  CCurlLibrary::Process().EasyReset(curl);
}

CURLcode(curl_easy_perform)(CURL* curl)
{
  return CCurlLibrary::Process().EasyPerform(curl);
}

CURLcode(curl_easy_setopt)(CURL* curl, CURLoption option, ...)
{
  va_list value;
  va_start(value, option);
  // EasySetopt() reads from `value`, which makes it unusable here afterwards except for va_end().
  const CURLcode result = CCurlLibrary::Process().EasySetopt(curl, option, value);
  va_end(value);
  return result;
}

CURLcode(curl_easy_getinfo)(CURL* curl, CURLINFO info, ...)
{
  // Every piece of information is written through one pointer.
  va_list value;
  va_start(value, info);
  void* result = va_arg(value, void*);
  va_end(value);
  return CCurlLibrary::Process().EasyGetinfo(curl, info, result);
}

char*(curl_easy_escape)(CURL* curl, const char* text, int length)
{
  return CCurlLibrary::Process().EasyEscape(curl, text, length);
}

char*(curl_easy_unescape)(CURL* curl, const char* text, int length, int* outLength)
{
  return CCurlLibrary::Process().EasyUnescape(curl, text, length, outLength);
}

void(curl_free)(void* memory)
{
  CCurlLibrary::Process().Free(memory);
}

curl_slist*(curl_slist_append)(curl_slist* list, const char* text)
{
  return CCurlLibrary::Process().SlistAppend(list, text);
}

void(curl_slist_free_all)(curl_slist* list)
{
  CCurlLibrary::Process().SlistFreeAll(list);
}
}
