/*
 * Parses a service's XML reply into a tree and offers null-tolerant helpers for walking it. Load
 * replaces the tree held, and the static finders work on any node, so their results can be chained
 * without checks in between.
 */
#include "tasks/XmlReply.h"

#include <wx/xml/xml.h>

#include "util/XmlLoad.h"

// Task lists of a large account stay far below this.
size_t CXmlReply::c_MaxBytes = 8 * 1024 * 1024;

namespace
{
// Text and comment nodes never match, whatever their name.
bool NameIs(const wxXmlNode* node, const wxString& name, bool ignoreCase)
{
  return node->GetType() == wxXML_ELEMENT_NODE &&
         (ignoreCase ? node->GetName().IsSameAs(name, false) : node->GetName() == name);
}
}  // namespace

CXmlReply::CXmlReply() = default;
CXmlReply::~CXmlReply() = default;

bool CXmlReply::Load(const std::string& bytes)
{
  // The old tree goes first, so a refused reply leaves no root rather than the previous reply's.
  // Nodes taken from it are invalid from here on.
  m_Document.reset();
  if (bytes.empty() || bytes.size() > c_MaxBytes)
    return false;
  auto document = std::make_unique<wxXmlDocument>();
  if (!CXmlLoad::Load(*document, bytes.data(), bytes.size(), CXmlLoad::REFUSE_DOCUMENT_TYPE))
    return false;
  m_Document = std::move(document);
  return true;
}

// Converted before the size check, so the limit counts UTF-8 bytes, not characters.
bool CXmlReply::Load(const wxString& text)
{
  const wxScopedCharBuffer bytes = text.utf8_str();
  return Load(std::string(bytes.data(), bytes.length()));
}

wxXmlNode* CXmlReply::GetRoot() const
{
  return m_Document ? m_Document->GetRoot() : nullptr;
}

wxXmlNode* CXmlReply::FindChild(const wxXmlNode* node, const wxString& name, bool ignoreCase)
{
  for (wxXmlNode* child = node ? node->GetChildren() : nullptr; child; child = child->GetNext())
    if (NameIs(child, name, ignoreCase))
      return child;
  return nullptr;
}

// Starts after `node`, so passing each result back in steps through all siblings of that name.
wxXmlNode* CXmlReply::FindNext(const wxXmlNode* node, const wxString& name, bool ignoreCase)
{
  for (wxXmlNode* next = node ? node->GetNext() : nullptr; next; next = next->GetNext())
    if (NameIs(next, name, ignoreCase))
      return next;
  return nullptr;
}

wxXmlNode* CXmlReply::FirstElement(const wxXmlNode* node)
{
  for (wxXmlNode* child = node ? node->GetChildren() : nullptr; child; child = child->GetNext())
    if (child->GetType() == wxXML_ELEMENT_NODE)
      return child;
  return nullptr;
}

wxString CXmlReply::GetText(const wxXmlNode* node)
{
  wxString text;
  // Direct children only: "<a>x<b>y</b>z</a>" gives "xz" for a.
  for (wxXmlNode* child = node ? node->GetChildren() : nullptr; child; child = child->GetNext())
    if (child->GetType() == wxXML_TEXT_NODE || child->GetType() == wxXML_CDATA_SECTION_NODE)
      text += child->GetContent();
  return text;
}

wxString CXmlReply::GetAttribute(const wxXmlNode* node, const wxString& name)
{
  return node ? node->GetAttribute(name, wxString()) : wxString();
}
