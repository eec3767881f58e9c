#include "util/JsonReply.h"

#include <nlohmann/json.hpp>

nlohmann::ordered_json CJsonReply::Parse(const std::string& text)
{
  using Json = nlohmann::ordered_json;
  bool tooDeep = false;
  // The callback sees each container before it is made, with the number of
  // containers around it; refusing it keeps everything inside it unbuilt,
  // while the parser still reads on to the end of the text in a loop.
  const Json::parser_callback_t limit = [&tooDeep](int depth, Json::parse_event_t event, Json&) {
    if ((event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start) &&
        depth >= c_MaxDepth)
    {
      tooDeep = true;
      return false;
    }
    return true;
  };
  // No exceptions: a parse error gives a discarded value.
  Json root = Json::parse(text, limit, false);
  if (tooDeep)
    return Json(Json::value_t::discarded);
  return root;
}

wxString CJsonReply::StringMember(const nlohmann::ordered_json& object, const char* name)
{
  if (!object.is_object())
    return wxString();
  const auto found = object.find(name);
  if (found == object.end() || !found->is_string())
    return wxString();
  const std::string& text = found->get_ref<const std::string&>();
  return wxString::FromUTF8(text.data(), text.size());
}
