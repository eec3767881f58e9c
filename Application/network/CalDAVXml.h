// CXMLTools: reads the WebDAV multistatus replies of CalDAV servers (calendar
// homes, calendar lists, entity tags, calendar data). Static functions only;
// they keep no state and run on whichever thread calls them (a sync thread or
// the wizard's action thread).
//
// Elements are matched by their local name, whatever prefix or namespace they
// carry ("D:href", "d:href" and "href" alike answer to "href"). A path such as
// "propstat/prop/getetag" is walked level by level taking the first matching
// element, without backtracking, so only a response's first propstat counts.
#pragma once

#include <vector>

#include <wx/buffer.h>
#include <wx/string.h>

#include "model/ModelTypes.h"
#include "util/Collections.h"

class wxXmlDocument;
class wxXmlNode;
class CCalDAVHandler;

// One calendar collection of a multistatus reply.
struct CalDAVData
{
  wxString m_Href;  // as the reply gives it, as a rule a path
  wxString m_DisplayName;
  wxString m_SupportedComponents;  // each name followed by "/": "VEVENT/VTODO/"; empty without a set
  wxString m_CTag;                 // empty when the reply has none
};
using CCalDAVDataArray = std::vector<CalDAVData>;

class CXMLTools
{
public:
  // The non-empty parts of a "/"-separated path.
  static wxArrayString SplitPath(const wxString& path);
  // The first element of `node` and its following siblings whose local name
  // is `name`; null when none or `node` is null.
  static wxXmlNode* GetChildNode(const wxString& name, wxXmlNode* node);
  // The text of the element's first child, blanks trimmed; empty otherwise.
  static wxString GetContent(wxXmlNode* node);
  // The content of the element that the path walk from `node` finds.
  static wxString GetContentFromXML(const wxString& path, wxXmlNode* node);
  // The same walked from the reply's root; empty when the reply is refused.
  static wxString GetContentFromXML(const wxString& path, const wxMemoryBuffer& reply);
  static bool NodeExists(const wxString& path, wxXmlNode* node);
  static wxString GetSupportItems(wxXmlNode* response);
  // Appends every calendar collection with an href and a display name; true
  // when at least one was appended.
  static bool GetCalendars(const wxMemoryBuffer& reply, CCalDAVDataArray& calendars, CCalDAVHandler* handler);
  // Fills `etags` (href -> entity tag) for every resource, and, when
  // `components` is not null, files each item of the calendar data by full
  // id with its href and entity tag as X- properties; `resources` gets
  // href -> the item's UID (every component of a resource shares it).
  // The components belong to the map's owner. False only when the reply is
  // refused.
  static bool GetCalendarComponents(const wxMemoryBuffer& reply, CIcalComponentMap* components, CStringMap& etags,
                                    CStringMap& resources, CCalDAVHandler* handler);
  // Parses a reply as UTF-8. Refused (false) when it is not well-formed,
  // nests deeper than CXmlLoad::c_MaxDepth or declares a document type:
  // multistatus replies never need one, and its entities could reach
  // outside the reply or grow it without bound.
  static bool Parse(const wxMemoryBuffer& reply, wxXmlDocument& document);
  // `text` with &, <, >, " and ' escaped for an XML text or attribute.
  static wxString Escape(const wxString& text);
};
