// Private to the Google Calendar worker's .cpp files: the reply helpers its
// requests share (the JSON envelope). Not to be included
// by any header.
#pragma once

#include <chrono>
#include <string>

#include <wx/buffer.h>
#include <wx/string.h>
#include <nlohmann/json.hpp>

#include "google/GoogleCalendarHandler.h"
#include "google/GoogleCalendarThread.h"
#include "network/CurlTransfer.h"
#include "util/JsonReply.h"

namespace google_reply
{
using curl_transfer::Utf8;
// Members in the order the reply gives them (the palette takes the last of equal colours).
using Json = nlohmann::ordered_json;

constexpr char c_UserAgent[] = "Plumetra-GoogleCalendarPlugin/1.0 (gzip)";
constexpr wchar_t c_CalendarsFailure[] =
    L"Unable to download the calendars.\nServer returned result: (%i) %i %s.";

inline wxString FromUtf8(const std::string& text)
{
  return wxString::FromUTF8(text.data(), text.size());
}

inline wxString StringMember(const Json& object, const char* name)
{
  return CJsonReply::StringMember(object, name);
}

// The items of a reply: its "items" array, or the root object alone; null
// for anything else. Sets the handler read-only for a calendar the account
// may only read. `token` and `defaults` (either may be null) receive the
// next page's token and the default reminders when the reply has them;
// `readable` (may be null) whether the reply was a JSON object at all.
inline Json ExtractJsonResults(CGoogleCalendarHandler* handler, const wxMemoryBuffer& body,
                               wxString* token = nullptr, Json* defaults = nullptr, bool* readable = nullptr)
{
  if (readable)
    *readable = false;
  if (body.GetDataLen() > CGoogleCalendarThread::c_MaxJsonBytes)
  {
    handler->LogArgs(CLog::LOG_WARNING, L"The reply is too large to be parsed (%i bytes).",
                     static_cast<int>(body.GetDataLen()));
    return Json();
  }
  const std::string text = curl_transfer::BodyUtf8(body);
  const auto start = std::chrono::steady_clock::now();
  Json root = CJsonReply::Parse(text);
  const auto took =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  handler->LogArgs(CLog::LOG_DEBUG, L"Parsing the JSON took %i ms", static_cast<int>(took.count()));
  if (root.is_discarded() || root.is_null())
  {
    handler->Log(CLog::LOG_WARNING, L"Failed to parse the JSON result.");
    return Json();
  }
  if (root.is_object())
  {
    if (readable)
      *readable = true;
    const auto next = root.find("nextPageToken");
    if (token && next != root.end() && next->is_string())
      *token = FromUtf8(next->get_ref<const std::string&>());
    const auto reminders = root.find("defaultReminders");
    if (defaults && reminders != root.end() && reminders->is_array())
      *defaults = *reminders;
    const wxString role = StringMember(root, "accessRole");
    if (role == L"reader" || role == L"freeBusyReader")
      handler->m_ReadOnly = true;
    const auto items = root.find("items");
    if (items != root.end() && items->is_array())
      return std::move(*items);
    Json list = Json::array();
    list.push_back(std::move(root));
    return list;
  }
  return Json();
}
}  // namespace google_reply
