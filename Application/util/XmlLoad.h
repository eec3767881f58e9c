// CXmlLoad: the one way the program turns outside XML (server replies, skin
// files) into a toolkit document. The toolkit frees a document's nodes
// recursively, so a reply nested deep enough overflows the stack when it
// is freed, also after a failed parse. Documents are therefore read once
// with the toolkit's own parser before the tree is built, and refused when
// they nest deeper than c_MaxDepth. Static functions; any thread.
#pragma once

#include <cstddef>

class wxXmlDocument;

class CXmlLoad
{
public:
  CXmlLoad() = delete;

  enum DocumentType
  {
    REFUSE_DOCUMENT_TYPE,  // replies never need one; its entities could reach outside the reply
    ALLOW_DOCUMENT_TYPE
  };

  // Deepest element nesting accepted (the root is level 1). Server replies
  // and skins stay below 20.
  static constexpr int c_MaxDepth = 256;

  // Parses `size` bytes into `document`. False (and the document left as
  // it was) when the bytes are empty, not well-formed, nest deeper than
  // c_MaxDepth, or declare a document type that `type` refuses; nothing is
  // logged or shown, the caller reports the failure as it reports a broken
  // file or reply. `depth` (may be null) gets the document's deepest
  // nesting, for a reader that nests documents into each other.
  static bool Load(wxXmlDocument& document, const void* data, size_t size, DocumentType type,
                   int* depth = nullptr);
};
