/*
 * Talks to the Remember The Milk web service for one calendar: it signs the user in, finds a list,
 * and uploads, deletes and downloads tasks. Requests built here pass through CallMethod, which
 * signs the parameters, keeps a pause between calls and fetches the reply; task and list replies
 * then go through CheckMethodResult, which parses them into m_Reply and hands back a node inside
 * it. CRTMConvert turns such nodes into iCalendar components and back. The time of the last call
 * is shared by all clients and guarded by a mutex. Task and list methods need a token, which
 * CheckAuthentication obtains and stores, and changes to tasks also need a timeline made just
 * before them.
 */
#include "tasks/RTMAPI.h"

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include <curl/curl.h>
#include <libical/ical.h>
#include <wx/config.h>
#include <wx/intl.h>
#include <wx/xml/xml.h>

#include "ApplicationKeys.h"
#include "config/ServiceAddresses.h"
#include "handlers/DownloadFiling.h"
#include "handlers/HostFunctions.h"
#include "handlers/Offline.h"
#include "handlers/ThreadHelper.h"
#include "model/CalendarManager.h"
#include "network/CurlTransfer.h"
#include "platform/Launcher.h"
#include "tasks/RTMConvert.h"
#include "tasks/RTMHandler.h"
#include "tasks/ServiceError.h"
#include "util/AtomicFile.h"
#include "util/Clock.h"
#include "util/IcalTime.h"
#include "util/Log.h"
#include "util/SecretFilter.h"
#include "util/Util.h"

using curl_transfer::Utf8;

const wchar_t CRTMAPI::c_ApiKey[] = PLUMETRA_KEY_RTM_API_KEY;
const wchar_t CRTMAPI::c_SharedSecret[] = PLUMETRA_KEY_RTM_SHARED_SECRET;
// The pause is measured from the end of the last transfer, not from its start, so a slow call does
// not use up the gap before the next one.
int CRTMAPI::c_CallIntervalMs = 1000;
// Eight mebibytes, 8,388,608 bytes, handed to Get by CallUrl as the size limit for a single reply.
size_t CRTMAPI::c_MaxReplyBytes = 8 * 1024 * 1024;
// Guards c_LastMethodCall, which all clients share, so that worker threads of different calendars
// can read and set it. It is held just for the access itself, not during a wait or a transfer.
std::mutex CRTMAPI::c_LastCallGuard;

namespace
{
const char c_RtmUserAgent[] = "Plumetra-RTMPlugin/1.0";
const wchar_t c_UnavailablePage[] = L"Remember The Milk - Temporarily Unavailable";

// Steady clock time, meaningful just as a difference between two readings; a change of the
// system's date or time does not disturb the pause between calls.
long long NowMs()
{
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// A value the credential store made: kept in the key store ("os:") or
// enciphered under the random seed ("rs:").
bool IsStoredForm(const wxString& value)
{
  // ReadAuthKey decodes values with one of these prefixes and takes anything else as plain text.
  return value.StartsWith(L"os:") || value.StartsWith(L"rs:");
}

bool IsUnreachableCode(int code)
{
  return curl_transfer::IsUnreachable(code);
}

// Keys in character-code order: the signature and the query both depend on it.
std::vector<wxString> SortedKeys(const CStringMap& params)
{
  std::vector<wxString> keys;
  for (const auto& entry : params) keys.push_back(entry.first);
  // For example "api_key" comes before "auth_token", which comes before "method". The order must
  // not depend on locale or on how the map happens to store its entries.
  std::sort(keys.begin(), keys.end(), [](const wxString& a, const wxString& b) { return a.compare(b) < 0; });
  return keys;
}
}  // namespace

// Starts at program load rather than at zero, so a first call made within the interval after the
// start waits as well.
long long CRTMAPI::c_LastMethodCall = NowMs();

// The settings may be null: the base class then gets no proxy, and the code below tests m_Settings
// before each use. Handler and settings are kept as plain pointers and must outlive this client.
CRTMAPI::CRTMAPI(CRTMHandler* handler, RTMSettings* settings, bool bypassProxy, CThreadHelper* worker)
    : CTaskServiceClient(handler, settings ? &settings->m_Proxy : nullptr, bypassProxy, worker, c_RtmUserAgent),
      m_Settings(settings),
      m_Handler(handler)
{
}

CRTMAPI::~CRTMAPI() = default;

// Percent-encodes the UTF-8 bytes, not the characters, leaving ASCII letters, digits, "." and "_"
// as they are. "a b" becomes "a%20b", and "é", the two bytes C3 A9, becomes "%C3%A9".
wxString CRTMAPI::EncodeUrl(const wxString& value)
{
  static const char c_Hex[] = "0123456789ABCDEF";
  wxString out;
  // The byte has to be unsigned: as a signed char, a value above 127 would be negative and c_Hex[c
  // >> 4] would read outside the table.
  for (unsigned char c : Utf8(value))
  {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_')
      out += static_cast<wchar_t>(c);
    else
    {
      out += L'%';
      out += static_cast<wchar_t>(c_Hex[c >> 4]);
      out += static_cast<wchar_t>(c_Hex[c & 15]);
    }
  }
  return out;
}

// MD5 over the shared secret followed directly by the text, as UTF-8. Callers pass the sorted
// names and values run together, without separators.
wxString CRTMAPI::SignParams(const wxString& text)
{
  const std::string bytes = Utf8(wxString(c_SharedSecret) + text);
  wxString digest;
  Plumetra_CalculateMD5(bytes.data(), static_cast<int>(bytes.size()), &digest);
  return digest;
}

// Builds the query and its signature in one pass over the sorted keys. With api_key=K and method=M
// the signed text is "api_keyKmethodM" and the query "?api_key=K&method=M&api_sig=" plus the
// digest.
wxString CRTMAPI::BuildQuery(const CStringMap& params)
{
  wxString signedText;
  wxString query = L"?";
  bool first = true;
  for (const wxString& key : SortedKeys(params))
  {
    const wxString& value = params.at(key);
    // The signature covers the raw value while the query carries the encoded one; signing the
    // encoded form would give a digest the service does not accept.
    signedText += key + value;
    if (!first)
      query += L"&";
    first = false;
    query += key + L"=" + EncodeUrl(value);
  }
  return query + L"&api_sig=" + SignParams(signedText);
}

// A plain text search for the first opening and first closing tag, without parsing.
// "<frob>abc</frob>" gives "abc": the text starts at 6 and ends at 9. An opening tag with
// attributes is not found, and a missing or empty element gives an empty string.
wxString CRTMAPI::ExtractFromResponse(const wxString& reply, const wxString& tag)
{
  const wxString open = L"<" + tag + L">";
  const size_t start = reply.find(open);
  const size_t end = reply.find(L"</" + tag + L">");
  if (start == wxString::npos || end == wxString::npos)
    return wxString();
  const size_t from = start + open.length();
  return end > from ? reply.Mid(from, end - from) : wxString();
}

// Returns true when the call may go ahead and false when the client is quitting. With an interval
// of 1000 and the last call 300 ms ago it waits 700 ms.
bool CRTMAPI::WaitForInterval()
{
  long long last = 0;
  {
    std::lock_guard<std::mutex> lock(c_LastCallGuard);
    last = c_LastMethodCall;
  }
  // A call right after the last one ended (the same millisecond) waits the
  // whole interval; the clock is monotonic, so nothing lies ahead of it.
  const long long since = NowMs() - last;
  if (since < 0 || since >= c_CallIntervalMs)
    return !IsQuitting();
  const long long wait = c_CallIntervalMs - since;
  if (m_Handler)
    m_Handler->LogArgs(CLog::LOG_DEBUG, L"Waiting %i millisecs before the next method call.",
                       static_cast<int>(wait));
  // In short steps: stopping a calendar must never wait the interval out.
  const long long until = NowMs() + wait;
  while (NowMs() < until)
  {
    if (IsQuitting())
    {
      if (m_Handler)
        m_Handler->Log(CLog::LOG_DEBUG, L"The wait before the next method call was cut short: quitting.");
      return false;
    }
    // Sleeps 20 ms at most, or less for the last step, so quitting is noticed quickly without
    // overshooting the end of the wait.
    std::this_thread::sleep_for(std::chrono::milliseconds(std::min<long long>(20, until - NowMs())));
  }
  return !IsQuitting();
}

// Zero does not prove that the method worked: a missing token and an HTTP error status give it
// too, so callers must look at the reply. An unreachable service gives SYNC_UNREACHABLE, quitting
// gives SYNC_FAILED, and the service's own "unavailable" page gives another nonzero code.
unsigned int CRTMAPI::CallMethod(const CStringMap& params, wxString& reply)
{
  const auto token = params.find(L"auth_token");
  if (token != params.end() && token->second.empty())
  {
    if (m_Handler)
      m_Handler->Log(CLog::LOG_ERROR,
                     L"The auth_token is missing for the method. The method was not called.");
    return 0;
  }
  const wxString url = CServiceAddresses::Get(CServiceAddresses::RTM_API) + L"/services/rest/" + BuildQuery(params);
  if (!WaitForInterval())
    return CThreadHelper::SYNC_FAILED;

  unsigned int result = 0;
  int code = 0;
  long status = 0;
  // Runs twice at most: the one way round again sets m_BypassProxy, which rules out a further
  // retry.
  for (;;)
  {
    status = 0;
    code = CallUrl(url, reply, status);
    {
      // Set after every transfer, failed ones included, so the next call keeps its distance from
      // those as well.
      std::lock_guard<std::mutex> lock(c_LastCallGuard);
      c_LastMethodCall = NowMs();
    }
    Plumetra_Log(CLog::LOG_DEBUG, CSecretFilter::Hidden(reply.Left(1024)).wc_str());
    if (code == CURLE_OK && curl_transfer::IsSuccess(status))
    {
      // The page can arrive with a success status, so the status alone would let it pass as a
      // method's reply.
      if (reply.Contains(c_UnavailablePage))
      {
        ShowError(_("The service is temporarily unavailable."), 0, status);
        return 7;
      }
      return 0;
    }
    // A server that answered with an error is not unreachable; trying again without the proxy is
    // kept for transfers that got no connection.
    if (!IsUnreachableCode(code))
      break;
    if (m_Settings && m_Settings->m_Proxy.m_RetryWithoutProxy && !m_BypassProxy && !IsQuitting())
    {
      // Once direct, this client stays direct.
      m_BypassProxy = true;
      continue;
    }
    result = CThreadHelper::SYNC_UNREACHABLE;
    break;
  }
  // A transfer broken off by quitting is no service error, so nothing is shown and it counts as
  // failed.
  if (IsQuitting())
    return CThreadHelper::SYNC_FAILED;
  ShowError(reply.Contains(L"unavailable") ? _("The service is temporarily unavailable.") : wxString(), code, status);
  return result;
}

// Returns the first element inside "rsp", or null on failure. The node belongs to m_Reply: the
// caller must not free it and has to finish with it before the next reply is loaded.
wxXmlNode* CRTMAPI::CheckMethodResult(unsigned int code, const wxString& method, const wxString& reply)
{
  // CallMethod has already told the user about this one, so a second message is left out.
  if (code == CThreadHelper::SYNC_UNREACHABLE)
    return nullptr;
  if (code != 0)
  {
    ShowError(wxString::Format(_("Call to method \"%s\" failed."), method), static_cast<int>(code), 200);
    return nullptr;
  }
  if (!m_Reply.Load(reply))
  {
    if (m_Handler)
      m_Handler->LogArgs(CLog::LOG_WARNING, L"The reply to \"%s\" is no readable XML.", method);
    return nullptr;
  }
  wxXmlNode* root = m_Reply.GetRoot();
  if (root->GetName() != L"rsp")
  {
    ShowError(wxString::Format(_("Unknown response for call \"%s\"."), method), 0, 200);
    return nullptr;
  }
  // Just "fail" counts as a refusal; with any other value the content is handed on and the caller
  // checks that it holds what was asked for.
  if (CXmlReply::GetAttribute(root, L"stat") != L"fail")
    return CXmlReply::FirstElement(root);
  if (wxXmlNode* error = CXmlReply::FindChild(root, L"err", true))
    ShowError(wxString::Format(_("Call \"%s\" failed:\n%s"), method, CXmlReply::GetAttribute(error, L"msg")), 0,
              200);
  return nullptr;
}

void CRTMAPI::ShowError(const wxString& text, int code, long status)
{
  // Errors that come from shutting down a calendar would only confuse the user.
  if (IsQuitting())
    return;
  const wxString id = m_Handler ? m_Handler->m_CalendarId : wxString();
  task_service::ShowError(wxString::Format(_("Remember The Milk Error (%s)!"), id), text, code, status,
                          m_Settings && m_Settings->m_SuppressErrors);
}

int CRTMAPI::CallUrl(const wxString& url, wxString& reply, long& status)
{
  // The address holds the key, the token and the signature, so Get receives a filtered copy along
  // with the real one.
  return Get(url, CSecretFilter::Hidden(url), c_MaxReplyBytes, reply, status);
}

// ---- Sign-in ----

wxString CRTMAPI::AuthorisationUrl(const wxString& frob)
{
  const wxString key = c_ApiKey;
  // The same scheme as BuildQuery, written out by hand: api_key, frob, perms are already in sorted
  // order. A parameter added to the address must also be put into this text at its sorted place.
  const wxString signature = SignParams(L"api_key" + key + L"frob" + frob + L"permsdelete");
  return CServiceAddresses::Get(CServiceAddresses::RTM_WEB) + L"/services/auth/?api_key=" + key + L"&frob=" + frob +
         L"&perms=delete&api_sig=" + signature;
}

// Gives the plain value, or an empty string when there is no config, no settings group or no
// entry. Kind and key together form the name used for encoding, so it must be the same here and in
// WriteAuthKey or the value cannot be decoded.
wxString CRTMAPI::ReadAuthKey(wxConfigBase* config, const wxString& kind, const wchar_t* key)
{
  if (!config)
    return wxString();
  const wxString name = kind + L"-" + key;
  wxString value;
  {
    CHandlerSettingsGroup group(config, kind, wxString(), false);
    if (!group.Entered())
      return wxString();
    config->Read(key, &value, wxString());
    if (value.empty())
      return value;
    if (!IsStoredForm(value))
    {
      // Kept plainly by an older build: stored properly from now on.
      wxString stored = value;
      // Encoding works in place, hence the copy: the caller still gets the plain value below.
      Plumetra_Encode(stored, name);
      if (!stored.empty())
        config->Write(key, stored);
      return value;
    }
  }
  Plumetra_Decode(value, name);
  return value;
}

void CRTMAPI::WriteAuthKey(wxConfigBase* config, const wxString& kind, const wchar_t* key, const wxString& plain)
{
  if (!config)
    return;
  wxString stored = plain;
  Plumetra_Encode(stored, kind + L"-" + key);
  // An empty result for a value that was not empty means it could not be stored. Returning here
  // leaves the earlier entry in place; an empty plain value goes on and clears the entry.
  if (stored.empty() && !plain.empty())
  {
    CLog::Error(wxString::Format(L"CRTMAPI::WriteAuthKey(): the credential store refused \"%s\".", key));
    return;
  }
  CHandlerSettingsGroup group(config, kind, wxString(), true);
  if (group.Entered())
    config->Write(key, stored);
}

// This and the matching WriteAuthKey use m_Handler unchecked; CheckAuthentication makes sure it is
// there before calling them.
wxString CRTMAPI::ReadAuthKey(const wchar_t* key)
{
  return ReadAuthKey(m_Handler->GetConfig(), m_Handler->m_KindName, key);
}

void CRTMAPI::WriteAuthKey(const wchar_t* key, const wxString& plain)
{
  WriteAuthKey(m_Handler->GetConfig(), m_Handler->m_KindName, key, plain);
}

// Sends one rtm.auth method with at most one extra parameter; a null extraKey means none, as for
// getFrob. The reply is left unparsed, since the sign-in picks single values out of it with
// ExtractFromResponse.
unsigned int CRTMAPI::CallAuthMethod(const wxString& method, const wchar_t* extraKey, const wxString& extraValue,
                                     wxString& reply)
{
  CStringMap params;
  params[L"api_key"] = c_ApiKey;
  params[L"method"] = method;
  if (extraKey)
    params[extraKey] = extraValue;
  const unsigned int result = CallMethod(params, reply);
  if (result == CThreadHelper::SYNC_UNREACHABLE)
    Plumetra_SetTrayStatus(1, m_Handler->m_CalendarId);
  return result;
}

// Tries three ways in turn: the stored token, then a stored frob left from a sign-in that was not
// completed, then a new sign-in through the browser. A transfer reported as failed ends it with
// false and leaves the stored keys for the next attempt.
bool CRTMAPI::CheckAuthentication()
{
  if (!m_Handler)
    return false;
  wxString token = ReadAuthKey(L"AuthToken");
  wxString frob = ReadAuthKey(L"AuthFrob");
  wxString reply;

  if (!token.empty())
  {
    if (CallAuthMethod(L"rtm.auth.checkToken", L"auth_token", token, reply) != 0)
      return false;
    token = ExtractFromResponse(reply, L"token");
    // Only an "rsp" reply is the service's own verdict. An error page without a token must not
    // wipe the stored keys here.
    if (token.empty() && reply.Contains(L"<rsp"))
    {
      // The service refused the token: start over.
      frob.clear();
      WriteAuthKey(L"AuthFrob", wxString());
      WriteAuthKey(L"AuthToken", wxString());
    }
  }

  if (!frob.empty())
  {
    if (!token.empty())
      return true;
    reply.clear();
    if (CallAuthMethod(L"rtm.auth.getToken", L"frob", frob, reply) != 0)
      return false;
    token = ExtractFromResponse(reply, L"token");
    // A frob is good for one exchange, so it is dropped whether or not a token came back. If none
    // did, the code goes on to a new sign-in.
    frob.clear();
    WriteAuthKey(L"AuthFrob", wxString());
    WriteAuthKey(L"AuthToken", token);
  }
  if (!token.empty())
    return true;

  reply.clear();
  CServiceAddresses::NoteSignIn(CServiceAddresses::KEYS_RTM);
  if (CallAuthMethod(L"rtm.auth.getFrob", nullptr, wxString(), reply) != 0)
    return false;
  frob = ExtractFromResponse(reply, L"frob");
  if (frob.empty())
  {
    if (!m_Settings || !m_Settings->m_SuppressErrors)
      ShowError(_("Unable to parse the output."), 0, 200);
    return false;
  }
  const wxString url = AuthorisationUrl(frob);
  // Stored before the browser opens: if the exchange below cannot be made, the next check finds
  // the frob and trades it in without asking the user to authorize again.
  WriteAuthKey(L"AuthFrob", frob);
  WriteAuthKey(L"AuthToken", wxString());

  Plumetra_Message(_("Please log in to Remember The Milk.") + L"\n" +
                       _("You need to authorize Plumetra to access your Remember The Milk account. Please log in "
                         "to the Remember The Milk web site and give Plumetra access to your account.\n\nYour "
                         "default web browser will open automatically when you click the OK button."),
                   0x804, false);
  CLauncher::OpenUrl(url);
  // The exchange below works only once the user has granted access on the web site, so this
  // message has to be answered first.
  Plumetra_Message(_("Continue after authorization.") + L"\n" +
                       _("Click the OK button to continue after you have authorized Plumetra."),
                   0x804, false);

  reply.clear();
  if (CallAuthMethod(L"rtm.auth.getToken", L"frob", frob, reply) != 0)
    return false;
  token = ExtractFromResponse(reply, L"token");
  WriteAuthKey(L"AuthFrob", wxString());
  WriteAuthKey(L"AuthToken", token);
  return true;
}

// ---- Lists ----

unsigned int CRTMAPI::ReadListId(const wxString& token, const wxString& listName, wxString& listId)
{
  CStringMap params;
  params[L"api_key"] = c_ApiKey;
  params[L"auth_token"] = token;
  params[L"method"] = L"rtm.lists.getList";
  wxString reply;
  const unsigned int result = CallMethod(params, reply);
  wxXmlNode* node = CheckMethodResult(result, L"rtm.lists.getList", reply);
  wxString available;
  bool seen = false;
  for (; node; node = node->GetNext())
  {
    if (node->GetType() != wxXML_ELEMENT_NODE || !node->GetName().IsSameAs(L"lists", false))
      continue;
    for (wxXmlNode* list = CXmlReply::FindChild(node, L"list", true); list;
         list = CXmlReply::FindNext(list, L"list", true))
    {
      seen = true;
      const wxString name = CXmlReply::GetAttribute(list, L"name");
      if (name.IsSameAs(listName, false))
      {
        listId = CXmlReply::GetAttribute(list, L"id");
        return 0;
      }
      available += name + L"\n";
    }
  }
  if (seen && !listName.empty())
  {
    Plumetra_Message(_("Unable to find the Remember The Milk task list!") + L"\n" +
                         wxString::Format(_("The list \"%s\" could not be found. Available lists are:"), listName) +
                         L"\n\n" + available + L"\n" + _("Please write the name exactly like it is in the above list."),
                     0x804, true);
    return CThreadHelper::SYNC_FAILED;
  }
  // A reply without the lists is no success, whatever the call said.
  return result != 0 ? result : CThreadHelper::SYNC_FAILED;
}

// ---- Tasks ----

namespace
{
// A refused call or an unreadable reply after a transfer that went through
// is a failure too: the operation must not be taken for done.
unsigned int Failed(unsigned int result)
{
  return result != 0 ? result : CThreadHelper::SYNC_FAILED;
}

// The uid as a wxString, used to compare tasks and as the key for downloaded ones.
wxString UidOf(icalcomponent* component)
{
  return CUtil::ConvertString(icalcomponent_get_uid(component));
}
}  // namespace

// Adds the common parameters to those of the caller, sends the call and checks the reply. Null
// means failure even when result is 0, as for a refused method, which is why callers return
// Failed(result) then.
wxXmlNode* CRTMAPI::CallTaskMethod(const wxString& token, const wxString& method, const wxString& timeline,
                                   CStringMap& params, wxString& reply, unsigned int& result)
{
  params[L"api_key"] = c_ApiKey;
  params[L"auth_token"] = token;
  params[L"method"] = method;
  if (!timeline.empty())
    params[L"timeline"] = timeline;
  reply.clear();
  result = CallMethod(params, reply);
  return CheckMethodResult(result, method, reply);
}

// An empty return means failure, with the transfer's code in result. The timeline itself goes
// without the timeline parameter, as it does not exist yet.
wxString CRTMAPI::CreateTimeline(const wxString& token, unsigned int& result)
{
  CStringMap params;
  wxString reply;
  if (!CallTaskMethod(token, L"rtm.timelines.create", wxString(), params, reply, result))
    return wxString();
  const wxString timeline = ExtractFromResponse(reply, L"timeline");
  if (timeline.empty())
    ShowError(_("Unable to parse the timeline."), 0, 200);
  return timeline;
}

// Converts the first "taskseries" of each list in the reply. If several lists hold one, the last
// that converts wins; if none does, the result is null and listId keeps its value.
IcalComponentPtr CRTMAPI::ReadReturnedTask(wxXmlNode* node, wxString& listId)
{
  IcalComponentPtr task;
  for (; node; node = node->GetNext())
  {
    if (node->GetType() != wxXML_ELEMENT_NODE || !node->GetName().IsSameAs(L"list", false))
      continue;
    const wxString id = CXmlReply::GetAttribute(node, L"id");
    wxXmlNode* series = CXmlReply::FirstElement(node);
    if (!series || !series->GetName().IsSameAs(L"taskseries", false))
      continue;
    if (IcalComponentPtr converted = CRTMConvert::ToIcalComponent(series, id, m_Handler))
    {
      task = std::move(converted);
      listId = id;
    }
  }
  return task;
}

// Replaces the local task by the one the service returned. A task just added usually comes back
// under another uid, so the old one has to go first or both would stay in the calendar. The local
// component remains the caller's; the returned one is used up.
void CRTMAPI::WriteBack(icalcomponent* local, IcalComponentPtr returned, COffline* offline)
{
  const wxString oldUid = UidOf(local);
  const wxString newUid = UidOf(returned.get());
  if (oldUid.empty() || oldUid != newUid)
  {
    if (m_Handler)
      m_Handler->LogArgs(CLog::LOG_MESSAGE,
                         L"Removed old component since the new uid doesn't match (%s <> %s).", oldUid,
                         newUid);
    // The store is given ownership of what it is passed, so it gets a clone and the caller's
    // component is left alone.
    IcalComponentPtr old(icalcomponent_new_clone(local));
    if (offline)
      offline->RemoveComponent(old.get());
    // From the handler: the service must not be asked to delete it.
    Plumetra_AddComponent(old.release(), m_Handler,
                          CCalendarManager::MODE_DELETE | CCalendarManager::MODE_KEEP_HANDLERS |
                              CCalendarManager::MODE_FROM_HANDLER);
  }
  // Has to come before the release below, after which this pointer no longer holds the task.
  if (offline)
    offline->WriteComponent(returned.get());
  Plumetra_AddComponent(returned.release(), m_Handler, CCalendarManager::MODE_OVERWRITE);
}

// Names or adds the task first, then sends the remaining fields one method at a time, and sets the
// completion last. The first failure ends the upload; changes already accepted stay with the
// service, and the local copy is not replaced.
unsigned int CRTMAPI::UploadTask(const wxString& token, icalcomponent* component, COffline* offline)
{
  if (!component)
    return CThreadHelper::SYNC_FAILED;
  unsigned int result = 0;
  const wxString timeline = CreateTimeline(token, result);
  if (timeline.empty())
    return Failed(result);

  const RTMFields local = CRTMConvert::ToRTMFields(component, m_Handler);
  wxString listId, seriesId, taskId;
  const bool hasIds = CRTMConvert::GetRTMIds(component, listId, seriesId, taskId, m_Handler);
  // A task from another list is added here as a new one; the one in its
  // former list is left alone, as deleting by the new ids would delete the
  // task just added.
  const bool exists = hasIds && (m_ListId.empty() || m_ListId == listId);

  CStringMap params;
  wxString reply;
  RTMFields remote;
  bool remoteKnown = false;
  if (exists)
  {
    params[L"list_id"] = listId;
    params[L"taskseries_id"] = seriesId;
    params[L"task_id"] = taskId;
    params[L"name"] = local.name;
    wxXmlNode* node = CallTaskMethod(token, L"rtm.tasks.setName", timeline, params, reply, result);
    if (!node)
      return Failed(result);
    // Renaming also serves as a read: its reply shows the task as the service holds it, to compare
    // with the local one. If no task can be read from it, remoteKnown stays false and the fields
    // are sent without comparing.
    if (IcalComponentPtr current = ReadReturnedTask(node, listId))
    {
      remote = CRTMConvert::ToRTMFields(current.get(), m_Handler);
      remoteKnown = true;
    }
  }
  else
  {
    if (!m_ListId.empty())
      params[L"list_id"] = m_ListId;
    params[L"name"] = local.name;
    wxXmlNode* node = CallTaskMethod(token, L"rtm.tasks.add", timeline, params, reply, result);
    if (!node)
      return Failed(result);
    // Only the ids of the task just added may be changed from here on.
    listId.clear();
    seriesId.clear();
    taskId.clear();
    IcalComponentPtr added = ReadReturnedTask(node, listId);
    if (!added || !CRTMConvert::GetRTMIds(added.get(), listId, seriesId, taskId, m_Handler) || taskId.empty())
    {
      ShowError(_("Unable to parse the ID from the task."), 0, 200);
      return Failed(result);
    }
  }

  // After an add there is nothing to compare with, so each field counts as different. With a known
  // remote task whose priority alone differs, setPriority is the one field method sent.
  const auto differs = [&](const wxString RTMFields::*field) {
    return !remoteKnown || local.*field != remote.*field;
  };
  wxString lastMethod = exists ? L"rtm.tasks.setName" : L"rtm.tasks.add";
  const auto send = [&](const wchar_t* method, std::initializer_list<std::pair<const wchar_t*, wxString>> values,
                        bool withIds) {
    // Parameters of the method before must go, or they would be sent and signed again with this
    // one.
    params.clear();
    if (withIds)
    {
      params[L"list_id"] = listId;
      params[L"taskseries_id"] = seriesId;
      params[L"task_id"] = taskId;
    }
    for (const auto& value : values) params[value.first] = value.second;
    // Remembered because the last reply may have to be checked again at the end, under the name of
    // the method that gave it.
    lastMethod = method;
    return CallTaskMethod(token, method, timeline, params, reply, result);
  };

  if (!local.due.empty() && differs(&RTMFields::due) &&
      !send(L"rtm.tasks.setDueDate", {{L"due", local.due}, {L"has_due_time", local.hasDueTime}}, true))
    return Failed(result);
  if (differs(&RTMFields::priority) && !send(L"rtm.tasks.setPriority", {{L"priority", local.priority}}, true))
    return Failed(result);
  if (differs(&RTMFields::repeat) && !send(L"rtm.tasks.setRecurrence", {{L"repeat", local.repeat}}, true))
    return Failed(result);
  if (differs(&RTMFields::tags) && !send(L"rtm.tasks.setTags", {{L"tags", local.tags}}, true))
    return Failed(result);
  if (differs(&RTMFields::url) && !send(L"rtm.tasks.setURL", {{L"url", local.url}}, true))
    return Failed(result);
  // The two notes a task may carry, as pointers to the text and id fields. A note without an id is
  // added to the task; one with an id is edited, and that call names the note instead of the task.
  const struct
  {
    const wxString RTMFields::*text;
    const wxString RTMFields::*id;
    const wchar_t* title;
  } notes[] = {{&RTMFields::data, &RTMFields::dataId, CRTMConvert::c_DataNoteTitle},
               {&RTMFields::description, &RTMFields::descriptionId, CRTMConvert::c_DescriptionNoteTitle}};
  for (const auto& note : notes)
  {
    if ((local.*note.text).empty() || !differs(note.text))
      continue;
    const bool sent = (local.*note.id).empty()
                          ? send(L"rtm.tasks.notes.add", {{L"note_title", note.title}, {L"note_text", local.*note.text}},
                                 true)
                          : send(L"rtm.tasks.notes.edit",
                                 {{L"note_title", note.title}, {L"note_text", local.*note.text},
                                  {L"note_id", local.*note.id}},
                                 false);
    if (!sent)
      return Failed(result);
  }

  wxXmlNode* final = nullptr;
  // Completion goes last, so its reply shows the task with all the earlier changes. When the state
  // already agrees, the reply of the last call is parsed again instead of sending another.
  if (!remoteKnown || local.completed != remote.completed)
    final = send(local.completed ? L"rtm.tasks.complete" : L"rtm.tasks.uncomplete", {}, true);
  else
    final = CheckMethodResult(result, lastMethod, reply);
  if (!final)
  {
    ShowError(_("Unable to create the task."), 0, 200);
    return Failed(result);
  }
  wxString finalListId;
  IcalComponentPtr returned = ReadReturnedTask(final, finalListId);
  if (!returned)
    return result;  // a note's reply holds no task: the local copy stays as it is
  wxString ignoredList, ignoredSeries, ignoredTask;
  // A task stored without its ids would be taken for new at the next upload and added a second
  // time, so it is not written back.
  if (!CRTMConvert::GetRTMIds(returned.get(), ignoredList, ignoredSeries, ignoredTask, m_Handler))
  {
    ShowError(_("Unable to parse the ID from the task."), 0, 200);
    return Failed(result);
  }
  WriteBack(component, std::move(returned), offline);
  return result;
}

unsigned int CRTMAPI::DeleteTask(const wxString& token, icalcomponent* component)
{
  if (!component)
    return CThreadHelper::SYNC_FAILED;
  unsigned int result = 0;
  const wxString timeline = CreateTimeline(token, result);
  if (timeline.empty())
    return Failed(result);
  wxString listId, seriesId, taskId;
  // The timeline was made, so result is 0 here and the deletion counts as done.
  if (!CRTMConvert::GetRTMIds(component, listId, seriesId, taskId, m_Handler))
    return result;  // never reached the service: nothing to delete there
  CStringMap params;
  params[L"list_id"] = listId;
  params[L"taskseries_id"] = seriesId;
  params[L"task_id"] = taskId;
  wxString reply;
  if (!CallTaskMethod(token, L"rtm.tasks.delete", timeline, params, reply, result))
    return Failed(result);
  return result;
}

// With a usable lastRead it asks for what changed since then, otherwise for all incomplete tasks.
// Tasks and deletions are collected first and then go to the offline copy and the calendar.
unsigned int CRTMAPI::DownloadTasks(const wxString& token, COffline* offline, const icaltimetype& lastRead)
{
  const bool incremental = ical_time::IsUsable(lastRead);
  CStringMap params;
  params[L"api_key"] = c_ApiKey;
  params[L"auth_token"] = token;
  params[L"method"] = L"rtm.tasks.getList";
  if (!m_ListId.empty())
    params[L"list_id"] = m_ListId;
  if (incremental)
    params[L"last_sync"] = CRTMConvert::FormatTime(lastRead);
  else
    params[L"filter"] = L"status:incomplete";
  wxString reply;
  const unsigned int result = CallMethod(params, reply);
  // Written before the reply is checked, so a reply that cannot be read is kept as well.
  if ((Plumetra_GetLogLevel() & 16) && m_Settings)
    CAtomicFile::Replace(m_Settings->m_OfflineFolder.GetPath(wxPATH_GET_VOLUME | wxPATH_GET_SEPARATOR) +
                             L"RTMDump.xml",
                         Utf8(reply), CAtomicFile::c_PrivateMode);

  const wxString calendarId = m_Handler ? m_Handler->m_CalendarId : wxString();
  wxXmlNode* node = CheckMethodResult(result, L"rtm.tasks.getList", reply);
  // Without a "tasks" element the reply is no task list, whatever it says.
  bool hasTasks = false;
  // Leaving here on a reply without "tasks" keeps it from being merged as if it were an empty
  // list.
  for (wxXmlNode* item = node; item && !hasTasks; item = item->GetNext())
    hasTasks = item->GetType() == wxXML_ELEMENT_NODE && item->GetName().IsSameAs(L"tasks", false);
  if (!hasTasks)
  {
    if (m_Handler)
      m_Handler->LogArgs(CLog::LOG_MESSAGE, L"Read %i tasks from calendar: %s", 0, calendarId);
    return Failed(result);
  }

  // Owns the downloaded tasks by uid. A uid seen twice keeps the later task and a task without one
  // is dropped, yet both are counted: three series of which two share a uid give a count of 3 and
  // two entries.
  std::unordered_map<wxString, IcalComponentPtr, wxStringHash, wxStringEqual> current;
  std::vector<IcalComponentPtr> deleted;
  int count = 0;
  for (; node; node = node->GetNext())
  {
    if (node->GetType() != wxXML_ELEMENT_NODE || !node->GetName().IsSameAs(L"tasks", false))
      continue;
    for (wxXmlNode* list = CXmlReply::FindChild(node, L"list", true); list;
         list = CXmlReply::FindNext(list, L"list", true))
    {
      const wxString listId = CXmlReply::GetAttribute(list, L"id");
      for (wxXmlNode* child = CXmlReply::FirstElement(list); child; child = child->GetNext())
      {
        if (child->GetType() != wxXML_ELEMENT_NODE)
          continue;
        if (child->GetName().IsSameAs(L"taskseries", false))
        {
          IcalComponentPtr task = CRTMConvert::ToIcalComponent(child, listId, m_Handler);
          if (!task)
            continue;
          ++count;
          const wxString uid = UidOf(task.get());
          if (!uid.empty())
            current[uid] = std::move(task);
        }
        else if (child->GetName().IsSameAs(L"deleted", false))
        {
          // Deleted series sit one level deeper, inside "deleted" within their list, and are kept
          // apart from the current tasks.
          for (wxXmlNode* series = CXmlReply::FindChild(child, L"taskseries", true); series;
               series = CXmlReply::FindNext(series, L"taskseries", true))
            if (IcalComponentPtr task = CRTMConvert::ToIcalComponent(series, listId, m_Handler))
              deleted.push_back(std::move(task));
        }
      }
    }
  }

  if (offline && m_Handler && m_Settings)
  {
    // The map and the array below borrow their pointers from current and deleted, so the merge
    // runs while those two still hold the components, before they are passed on for filing.
    CIcalComponentMap downloaded;
    for (const auto& entry : current) downloaded[entry.first] = entry.second.get();
    CIcalComponentArray gone;
    for (const IcalComponentPtr& task : deleted) gone.Add(task.get());
    download_filing::MergeOffline(*m_Handler, *offline, downloaded, gone, incremental, m_Settings->m_LastSync,
                                  true);
  }
  if (m_Handler)
  {
    download_filing::File(*m_Handler, current, deleted);
    m_Handler->LogArgs(CLog::LOG_MESSAGE, L"Read %i tasks from calendar: %s", count, calendarId);
  }
  return result;
}
