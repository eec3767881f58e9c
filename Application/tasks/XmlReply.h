// CXmlReply: one XML reply of a task service, parsed and kept until the next
// Load. Replies are untrusted: larger ones than c_MaxBytes, any that
// declare a document type or entities (so no entity can reach outside the
// reply or grow it) and any nested deeper than CXmlLoad::c_MaxDepth are
// refused before the tree is built. Element names may be matched
// without regard to case, as the services write them in either. One object
// per client; used on one thread at a time.
#pragma once

#include <memory>
#include <string>

#include <wx/string.h>

class wxXmlDocument;
class wxXmlNode;

class CXmlReply
{
public:
  CXmlReply();
  ~CXmlReply();
  CXmlReply(const CXmlReply&) = delete;
  CXmlReply& operator=(const CXmlReply&) = delete;

  // Parses UTF-8 bytes; false (and no root) when refused or not well-formed.
  bool Load(const std::string& bytes);
  bool Load(const wxString& text);
  // Null until a Load succeeded; valid until the next Load.
  wxXmlNode* GetRoot() const;

  // The first child element of `node` named `name`; null when none or
  // `node` is null.
  static wxXmlNode* FindChild(const wxXmlNode* node, const wxString& name, bool ignoreCase);
  // The next sibling element after `node` named `name`, or null.
  static wxXmlNode* FindNext(const wxXmlNode* node, const wxString& name, bool ignoreCase);
  // The first child element of `node`, skipping text and comments; or null.
  static wxXmlNode* FirstElement(const wxXmlNode* node);
  // The element's text (all its text children joined); empty for null.
  static wxString GetText(const wxXmlNode* node);
  // The attribute's value; empty when missing or `node` is null.
  static wxString GetAttribute(const wxXmlNode* node, const wxString& name);

  // The largest reply parsed; tests shorten it.
  static size_t c_MaxBytes;

private:
  std::unique_ptr<wxXmlDocument> m_Document;
};
