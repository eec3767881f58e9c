// Service replies: the first byte chooses the reader, the rest is the reply.
// "J": JSON, as the online calendar, task and sign-in services answer,
// parsed and written back out; anything else: XML, read as a CalDAV
// multistatus reply and as a task service's reply.
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>
#include <wx/buffer.h>
#include <wx/xml/xml.h>

#include "FuzzSupport.h"
#include "network/CalDAVXml.h"
#include "tasks/XmlReply.h"
#include "util/JsonReply.h"

namespace
{
void ReadJson(const std::string& text)
{
  const nlohmann::ordered_json value = CJsonReply::Parse(text);
  if (value.is_discarded())
    return;
  const std::string written = value.dump();
  fuzz_support::Check(CJsonReply::Parse(written) == value, "a parsed reply reads back as itself");
}

void ReadXml(const std::string& text)
{
  wxMemoryBuffer reply;
  reply.AppendData(text.data(), text.size());
  CCalDAVDataArray calendars;
  CXMLTools::GetCalendars(reply, calendars, nullptr);
  CStringMap etags;
  CStringMap resources;
  CXMLTools::GetCalendarComponents(reply, nullptr, etags, resources, nullptr);
  CXMLTools::GetContentFromXML(L"response/propstat/prop/getetag", reply);

  CXmlReply tasks;
  if (!tasks.Load(text))
    return;
  for (wxXmlNode* node = CXmlReply::FirstElement(tasks.GetRoot()); node; node = CXmlReply::FindNext(node, L"list", true))
  {
    CXmlReply::GetText(node);
    CXmlReply::GetAttribute(node, L"id");
  }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  fuzz_support::Start(fuzz_support::CONSOLE);
  fuzz_support::NewInput();
  if (size == 0)
    return 0;
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (data[0] == 'J')
    ReadJson(text);
  else
    ReadXml(text);
  return 0;
}
