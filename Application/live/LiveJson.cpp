/*
 * Reads a reply body in two steps: ParseReply turns the bytes into JSON, and ExtractJsonResults
 * reduces that to an array of items. Failures are logged in the first step and come out of the
 * second as an empty array, so a caller can loop over the result without a check.
 */
#include "live/LiveJson.h"
#include "network/CurlTransfer.h"

#include <chrono>

#include "handlers/PluginHandler.h"
#include "util/JsonReply.h"

namespace live_json
{
namespace
{
using curl_transfer::Utf8;
}  // namespace

wxString StringMember(const Json& object, const char* name)
{
  return CJsonReply::StringMember(object, name);
}

Json ParseReply(CPluginHandler* handler, const wxMemoryBuffer& body, size_t maxBytes)
{
  // Tested before the conversion to text, so an oversized body costs neither a copy nor a parse.
  if (body.GetDataLen() > maxBytes)
  {
    handler->LogArgs(CLog::LOG_WARNING, L"The reply is too large to be parsed (%i bytes).",
                     static_cast<int>(body.GetDataLen()));
    return Json(Json::value_t::discarded);
  }
  const std::string text = curl_transfer::BodyUtf8(body);
  const auto start = std::chrono::steady_clock::now();
  Json root = CJsonReply::Parse(text);
  const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  handler->LogArgs(CLog::LOG_DEBUG, L"Parsing the JSON took %i ms", static_cast<int>(took.count()));
  if (root.is_discarded() || root.is_null())
  {
    handler->Log(CLog::LOG_WARNING, L"Failed to parse the JSON result.");
    return Json(Json::value_t::discarded);
  }
  return root;
}

Json ExtractJsonResults(CPluginHandler* handler, const wxMemoryBuffer& body, size_t maxBytes)
{
  Json root = ParseReply(handler, body, maxBytes);
  // Covers a discarded value and also a root that is an array or a plain value.
  if (!root.is_object())
    return Json::array();
  const auto items = root.find("data");
  // When "data" is missing or is not an array, the whole object counts as the single item.
  if (items != root.end() && items->is_array())
    return std::move(*items);
  Json list = Json::array();
  list.push_back(std::move(root));
  return list;
}
}  // namespace live_json
