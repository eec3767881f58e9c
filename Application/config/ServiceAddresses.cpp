/*
 * Decides which base address each web service is reached at and reports builds whose application
 * keys are placeholders. Load puts the addresses from the settings into a table guarded by a
 * mutex; Get prefers an environment variable, then that table, then the built-in default.
 * Addresses from the first two sources are trimmed and must pass IsAcceptable, otherwise they are
 * logged and passed over. Until Load has run, only the variables and defaults count.
 */
#include "config/ServiceAddresses.h"

#include <cstdlib>
#include <atomic>
#include <mutex>

#include <wx/arrstr.h>
#include <wx/config.h>

#include "ApplicationKeys.h"
#include "util/Log.h"
#include "util/SettingsGroup.h"

const wchar_t CServiceAddresses::c_GoogleClientId[] = PLUMETRA_KEY_GOOGLE_CLIENT_ID;
const wchar_t CServiceAddresses::c_GoogleClientSecret[] = PLUMETRA_KEY_GOOGLE_CLIENT_SECRET;
const wchar_t CServiceAddresses::c_GoogleApiKey[] = PLUMETRA_KEY_GOOGLE_API_KEY;
const wchar_t CServiceAddresses::c_LiveClientId[] = PLUMETRA_KEY_LIVE_CLIENT_ID;
const wchar_t CServiceAddresses::c_LiveClientSecret[] = PLUMETRA_KEY_LIVE_CLIENT_SECRET;

namespace
{
struct Entry
{
  const wchar_t* key;
  const char* variable;
  const wchar_t* fallback;
};

// Indexed directly by eService, so the rows must follow the order of that enum. The fallbacks are
// returned unchecked and must be written without a trailing slash.
const Entry c_Entries[CServiceAddresses::SERVICE_COUNT] = {
    {L"GoogleAccounts", "PLUMETRA_GOOGLE_ACCOUNTS_URL", L"https://accounts.google.com"},
    {L"GoogleApi", "PLUMETRA_GOOGLE_API_URL", L"https://www.googleapis.com"},
    {L"LiveAccounts", "PLUMETRA_LIVE_ACCOUNTS_URL", L"https://login.live.com"},
    {L"LiveApi", "PLUMETRA_LIVE_API_URL", L"https://apis.live.net"},
    {L"RtmApi", "PLUMETRA_RTM_API_URL", L"https://api.rememberthemilk.com"},
    {L"RtmWeb", "PLUMETRA_RTM_WEB_URL", L"https://www.rememberthemilk.com"},
    {L"ToodledoApi", "PLUMETRA_TOODLEDO_API_URL", L"https://api.toodledo.com"},
};

// The services' names as the log line gives them, and whether the build
// still carries a placeholder among their keys.
struct Registration
{
  const wchar_t* name;
  bool placeholder;
};
// Indexed by eKeys, as is g_Noted, so the rows must keep that enum's order.
const Registration c_Registrations[CServiceAddresses::KEYS_COUNT] = {
    {L"Google", PLUMETRA_KEYS_PLACEHOLDER_GOOGLE},
    {L"Outlook.com", PLUMETRA_KEYS_PLACEHOLDER_LIVE},
    {L"Remember The Milk", PLUMETRA_KEYS_PLACEHOLDER_RTM},
    {L"Toodledo", PLUMETRA_KEYS_PLACEHOLDER_TOODLEDO},
};
std::atomic<bool> g_Noted[CServiceAddresses::KEYS_COUNT];

std::mutex g_Mutex;
wxString g_Stored[CServiceAddresses::SERVICE_COUNT];  // from the settings; under g_Mutex

// Callers append paths that start with "/".
wxString WithoutTrailingSlash(wxString address)
{
  // Trimmed first, because a space after the last slash would hide it from the loop.
  address.Trim(true).Trim(false);
  while (address.EndsWith(L"/"))
    address.RemoveLast();
  return address;
}

// The host of an address, lower case, as libcurl reads it: after any
// user part, without port or path; an IPv6 literal keeps its brackets.
wxString HostOf(wxString rest)
{
  const int scheme = rest.Find(L"://");
  if (scheme != wxNOT_FOUND)
    rest = rest.Mid(scheme + 3);
  // The path is cut before the user part is looked for, since an "@" in the path would otherwise
  // move the host: "localhost/a@b" would give "b".
  const size_t end = rest.find_first_of(L"/?#");
  if (end != wxString::npos)
    rest.Truncate(end);
  if (rest.Find(L'@') != wxNOT_FOUND)
    rest = rest.AfterLast(L'@');
  // Cutting at the first colon would reduce "[::1]:8080" to "[", so a bracketed host is cut at its
  // closing bracket.
  if (rest.StartsWith(L"["))
    rest = rest.BeforeFirst(L']') + L"]";
  else
    rest = rest.BeforeFirst(L':');
  return rest.Lower();
}

// 127.0.0.0/8 written as four decimal parts, [::1] or localhost.
bool IsLoopbackHost(const wxString& host)
{
  if (host == L"localhost" || host == L"[::1]")
    return true;
  const wxArrayString parts = wxSplit(host, L'.', L'\0');
  if (parts.size() != 4 || parts[0] != L"127")
    return false;
  for (const wxString& part : parts)
  {
    unsigned long value = 0;
    if (part.empty() || part.length() > 3 || !part.IsNumber() || !part.ToULong(&value) || value > 255)
      return false;
  }
  return true;
}
}  // namespace

bool CServiceAddresses::IsAcceptable(const wxString& address)
{
  const wxString lower = address.Lower();
  if (lower.StartsWith(L"https://"))
    return !HostOf(address).empty();
  return lower.StartsWith(L"http://") && IsLoopbackHost(HostOf(address));
}

const wchar_t* CServiceAddresses::Key(eService service)
{
  return c_Entries[service].key;
}

const char* CServiceAddresses::Variable(eService service)
{
  return c_Entries[service].variable;
}

wxString CServiceAddresses::Get(eService service)
{
  if (service < 0 || service >= SERVICE_COUNT)
    return wxString();
  // Looked up on every call; a variable that is set but empty counts as not set.
  if (const char* value = std::getenv(c_Entries[service].variable); value && *value)
  {
    const wxString address = WithoutTrailingSlash(wxString::FromUTF8(value));
    if (IsAcceptable(address))
      return address;
    // Tokens and secrets would travel in clear, or to no web service at all.
    CLog::WarningArgs(L"CServiceAddresses::Get(): %s is neither https nor on this machine; it was not used.",
                      wxString::FromUTF8(c_Entries[service].variable));
  }
  {
    std::lock_guard<std::mutex> lock(g_Mutex);
    // Cloned while the lock is held, so that the caller's text shares no buffer with the table
    // that Load may overwrite from another thread.
    if (!g_Stored[service].empty())
      return g_Stored[service].Clone();
  }
  return c_Entries[service].fallback;
}

wxString CServiceAddresses::Host(eService service)
{
  return HostOf(Get(service));
}

// Collects the values without the lock and holds it only to replace the table. The whole table is
// replaced: an entry that is missing or refused clears what an earlier Load stored, and Get goes
// back to the default.
void CServiceAddresses::Load(wxConfigBase& store)
{
  wxString values[SERVICE_COUNT];
  if (store.HasGroup(L"/Services"))
  {
    const CSettingsGroup group(store, L"/Services");
    for (int i = 0; i < SERVICE_COUNT; ++i)
    {
      wxString value;
      if (!store.Read(c_Entries[i].key, &value))
        continue;
      value = WithoutTrailingSlash(value);
      if (IsAcceptable(value))
        values[i] = value;
      else
        CLog::WarningArgs(L"CServiceAddresses::Load(): Services/%s is neither https nor on this machine; it was "
                          L"not used.",
                          c_Entries[i].key);
    }
  }
  std::lock_guard<std::mutex> lock(g_Mutex);
  for (int i = 0; i < SERVICE_COUNT; ++i) g_Stored[i] = values[i].Clone();
}

bool CServiceAddresses::HasPlaceholderKeys(eKeys keys)
{
  return keys >= 0 && keys < KEYS_COUNT && c_Registrations[keys].placeholder;
}

// True once per key set and run, and only for placeholder keys. HasPlaceholderKeys comes first
// because it also checks the range of the index; exchange lets just one of several threads write
// the line.
bool CServiceAddresses::NoteSignIn(eKeys keys)
{
  if (!HasPlaceholderKeys(keys) || g_Noted[keys].exchange(true))
    return false;
  CLog::WarningArgs(L"The build carries placeholder application keys for %s: the real service refuses its "
                    L"sign-in (see the README on setting them at build time).",
                    c_Registrations[keys].name);
  return true;
}
