/*
 * Turns the bytes of a multistatus reply into calendar entries, or into libical components with
 * their entity tags. Each reader parses the reply into a document of its own, goes through the
 * root's children, skips whatever is not a response, and looks its properties up by path from that
 * response's first child. Calendar data then goes through FileItems, which stores clones in the
 * caller's map. Results are added to the caller's containers without clearing them first, so
 * several replies can fill the same ones.
 */
#include "network/CalDAVXml.h"

#include <string>

#include <libical/ical.h>
#include <wx/xml/xml.h>

#include "handlers/HostFunctions.h"
#include "handlers/Offline.h"
#include "network/CalDAVHandler.h"
#include "util/XmlLoad.h"
#include "util/IcalWalk.h"
#include "util/Util.h"

namespace
{
// Spelled as in CalDAVTransfer.h; a change to either pair belongs in both.
const char c_HrefProperty[] = "X-PLUMETRA-CALDAV-HREF";
const char c_EtagProperty[] = "X-PLUMETRA-CALDAV-ETAG";

bool HasLocalName(const wxXmlNode* node, const wxString& name)
{
  // Text and comment nodes between the elements are siblings too and must not match.
  if (node->GetType() != wxXML_ELEMENT_NODE)
    return false;
  const wxString& full = node->GetName();
  // The character before the suffix must be the prefix's colon: "D:href" has it at index 6 - 4 - 1
  // = 1, while "xhref" has an "x" at index 0 and fails. The length test keeps that index from
  // going below zero.
  return full == name || (full.EndsWith(name) && full.length() > name.length() &&
                          full[full.length() - name.length() - 1] == L':');
}

// The element the path walk from `node` finds, or null.
wxXmlNode* Walk(const wxString& path, wxXmlNode* node)
{
  // `node` is the first candidate for the first part, not its parent, because GetChildNode
  // searches siblings. Each later part therefore starts at the found element's children.
  const wxArrayString parts = CXMLTools::SplitPath(path);
  if (parts.empty())
    return nullptr;
  wxXmlNode* found = CXMLTools::GetChildNode(parts[0], node);
  for (size_t i = 1; found && i < parts.size(); ++i) found = CXMLTools::GetChildNode(parts[i], found->GetChildren());
  return found;
}

// The items of parsed calendar data: the children of its VCALENDAR, or of
// every VCALENDAR under a root that holds several.
std::vector<icalcomponent*> Items(icalcomponent* parsed)
{
  // The pointers returned are borrowed: they stay owned by `parsed` and die with it. Anything that
  // is neither a VCALENDAR nor a root over several, such as a bare VEVENT, counts as an item
  // itself.
  std::vector<icalcomponent*> calendars, items;
  if (icalcomponent_isa(parsed) == ICAL_VCALENDAR_COMPONENT)
    calendars.push_back(parsed);
  else if (icalcomponent_isa(parsed) == ICAL_XROOT_COMPONENT)
    for (icalcomponent* c : ical_walk::Children(parsed, ICAL_VCALENDAR_COMPONENT))
      calendars.push_back(c);
  else
    items.push_back(parsed);
  for (icalcomponent* calendar : calendars)
    for (icalcomponent* c : ical_walk::Children(calendar, ICAL_ANY_COMPONENT))
      items.push_back(c);
  return items;
}

void FileItems(const std::string& data, const wxString& href, const wxString& etag, CIcalComponentMap& components,
               CStringMap& resources, CCalDAVHandler* handler)
{
  IcalComponentPtr parsed(icalparser_parse_string(data.c_str()));
  if (!parsed)
  {
    if (handler)
      handler->LogArgs(CLog::LOG_WARNING, L"The event %s could not be parsed", href);
    return;
  }
  for (icalcomponent* item : Items(parsed.get()))
  {
    // The parsed tree is freed when this function returns, so whatever outlives it has to be a
    // clone.
    IcalComponentPtr copy(icalcomponent_new_clone(item));
    CUtil::SetXProperty(copy.get(), c_HrefProperty, href);
    CUtil::SetXProperty(copy.get(), c_EtagProperty, etag);
    if (icalcomponent_isa(copy.get()) == ICAL_VTIMEZONE_COMPONENT)
    {
      // Time zones go to the host instead of the map; release() gives the clone away, so it is not
      // freed here.
      Plumetra_AddTimeZone(copy.release());
      continue;
    }
    const char* uid = icalcomponent_get_uid(copy.get());
    // Without a UID there is nothing to file the item under; the clone is freed as `copy` goes out
    // of scope.
    if (!uid || !*uid)
      continue;
    const wxString id = COffline::GetFullID(copy.get());
    // The map holds raw pointers, so a component already filed under the same id is freed before
    // its slot is overwritten. The last one read wins, whether the earlier one came from this
    // reply or was in the map before.
    CIcalComponentMap::iterator earlier = components.find(id);
    if (earlier != components.end())
      icalcomponent_free(earlier->second);
    resources[href] = wxString::FromUTF8(uid);
    components[id] = copy.release();
  }
}
}  // namespace

wxArrayString CXMLTools::SplitPath(const wxString& path)
{
  // The zero escape character switches off wxSplit's escaping, which would otherwise treat a
  // backslash specially.
  return wxSplit(path, L'/', L'\0');
}

wxXmlNode* CXMLTools::GetChildNode(const wxString& name, wxXmlNode* node)
{
  for (; node; node = node->GetNext())
    if (HasLocalName(node, name))
      return node;
  return nullptr;
}

wxString CXMLTools::GetContent(wxXmlNode* node)
{
  wxXmlNode* child = node ? node->GetChildren() : nullptr;
  // Only the first child is looked at: an element that begins with another element, or has no
  // children, reads as empty.
  if (!child || (child->GetType() != wxXML_TEXT_NODE && child->GetType() != wxXML_CDATA_SECTION_NODE))
    return wxString();
  wxString text = child->GetContent();
  return text.Trim(true).Trim(false);
}

wxString CXMLTools::GetContentFromXML(const wxString& path, wxXmlNode* node)
{
  return GetContent(Walk(path, node));
}

wxString CXMLTools::GetContentFromXML(const wxString& path, const wxMemoryBuffer& reply)
{
  wxXmlDocument document;
  if (!Parse(reply, document))
    return wxString();
  // The walk starts at the root itself, so the path has to name it first, as in
  // "multistatus/response/href". The text is returned by value because the document ends with this
  // call.
  return GetContentFromXML(path, document.GetRoot());
}

bool CXMLTools::NodeExists(const wxString& path, wxXmlNode* node)
{
  return Walk(path, node) != nullptr;
}

// Takes the response element itself, unlike the path helpers, which take its first child. From the
// first comp it follows the siblings, and those without a name attribute add nothing.
wxString CXMLTools::GetSupportItems(wxXmlNode* response)
{
  wxString items;
  if (!response)
    return items;
  for (wxXmlNode* comp = Walk(L"propstat/prop/supported-calendar-component-set/comp", response->GetChildren()); comp;
       comp = comp->GetNext())
  {
    wxString name;
    if (comp->GetAttribute(L"name", &name))
      items += name + L"/";
  }
  return items;
}

bool CXMLTools::GetCalendars(const wxMemoryBuffer& reply, CCalDAVDataArray& calendars, CCalDAVHandler* handler)
{
  wxXmlDocument document;
  if (!Parse(reply, document) || !document.GetRoot()->GetChildren())
    return false;
  bool found = false;
  for (wxXmlNode* response = document.GetRoot()->GetChildren(); response; response = response->GetNext())
  {
    if (!HasLocalName(response, L"response"))
      continue;
    wxXmlNode* first = response->GetChildren();
    const wxString name = GetContentFromXML(L"propstat/prop/displayname", first);
    const wxString href = GetContentFromXML(L"href", first);
    // Both are needed to show and address a calendar; a response lacking either is passed over
    // without a log line.
    if (name.empty() || href.empty())
      continue;
    if (!NodeExists(L"propstat/prop/resourcetype/calendar", first))
    {
      if (handler)
        handler->LogArgs(CLog::LOG_DEBUG, L"%s was ignored since its resource type is not calendar", name);
      continue;
    }
    // The values are in the order of CalDAVData's fields, which this initialization depends on.
    calendars.push_back(
        CalDAVData{href, name, GetSupportItems(response), GetContentFromXML(L"propstat/prop/getctag", first)});
    found = true;
  }
  return found;
}

bool CXMLTools::GetCalendarComponents(const wxMemoryBuffer& reply, CIcalComponentMap* components, CStringMap& etags,
                                      CStringMap& resources, CCalDAVHandler* handler)
{
  wxXmlDocument document;
  if (!Parse(reply, document))
    return false;
  for (wxXmlNode* response = document.GetRoot()->GetChildren(); response; response = response->GetNext())
  {
    if (!HasLocalName(response, L"response"))
      continue;
    wxXmlNode* first = response->GetChildren();
    const wxString data = GetContentFromXML(L"propstat/prop/calendar-data", first);
    const wxString etag = GetContentFromXML(L"propstat/prop/getetag", first);
    const wxString href = GetContentFromXML(L"href", first);
    // An href ending in "/" names a collection, not a single calendar resource, so it gets no
    // entity tag either.
    if (href.empty() || href.EndsWith(L"/"))
    {
      if (handler)
        handler->LogArgs(CLog::LOG_WARNING, L"The event %s is either empty or points to a folder", href);
      continue;
    }
    // Recorded before the data is looked at, so a reply that carries only entity tags, or a call
    // with null `components`, still fills `etags`.
    etags[href] = etag;
    if (data.empty() || !components)
      continue;
    const wxScopedCharBuffer bytes = data.utf8_str();
    FileItems(std::string(bytes.data(), bytes.length()), href, etag, *components, resources, handler);
  }
  return true;
}

bool CXMLTools::Parse(const wxMemoryBuffer& reply, wxXmlDocument& document)
{
  return CXmlLoad::Load(document, reply.GetData(), reply.GetDataLen(), CXmlLoad::REFUSE_DOCUMENT_TYPE);
}

// Going through the source one character at a time keeps the ampersands of the inserted entities
// from being escaped again.
wxString CXMLTools::Escape(const wxString& text)
{
  wxString escaped;
  escaped.reserve(text.length());
  for (const wxUniChar c : text)
  {
    switch (c.GetValue())
    {
      case L'&': escaped += L"&amp;"; break;
      case L'<': escaped += L"&lt;"; break;
      case L'>': escaped += L"&gt;"; break;
      case L'"': escaped += L"&quot;"; break;
      case L'\'': escaped += L"&apos;"; break;
      default: escaped += c;
    }
  }
  return escaped;
}
