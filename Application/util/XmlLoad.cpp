#include "util/XmlLoad.h"

#include <algorithm>
#include <memory>

#include <expat.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/strconv.h>
#include <wx/xml/xml.h>

namespace
{
struct ParserFree
{
  void operator()(XML_ParserStruct* parser) const { XML_ParserFree(parser); }
};
using ParserPtr = std::unique_ptr<XML_ParserStruct, ParserFree>;

struct Scan
{
  XML_Parser parser = nullptr;
  CXmlLoad::DocumentType type = CXmlLoad::REFUSE_DOCUMENT_TYPE;
  int depth = 0;
  int deepest = 0;
  bool refused = false;
};

void Refuse(Scan& scan)
{
  scan.refused = true;
  XML_StopParser(scan.parser, XML_FALSE);
}

void XMLCALL StartElement(void* data, const XML_Char*, const XML_Char**)
{
  Scan& scan = *static_cast<Scan*>(data);
  scan.deepest = std::max(scan.deepest, ++scan.depth);
  if (scan.depth > CXmlLoad::c_MaxDepth)
    Refuse(scan);
}

void XMLCALL EndElement(void* data, const XML_Char*)
{
  --static_cast<Scan*>(data)->depth;
}

void XMLCALL StartDoctype(void* data, const XML_Char*, const XML_Char*, const XML_Char*, int)
{
  Scan& scan = *static_cast<Scan*>(data);
  if (scan.type == CXmlLoad::REFUSE_DOCUMENT_TYPE)
    Refuse(scan);
}

// The toolkit installs a default handler, which also keeps the parser from
// expanding internal entities; the scan must see the tree the toolkit
// builds, so it does the same.
void XMLCALL Default(void*, const XML_Char*, int) {}

// The toolkit's table for 8-bit encodings expat does not know, built the
// same way, so that the scan reads such a document as the toolkit does.
int XMLCALL UnknownEncoding(void*, const XML_Char* name, XML_Encoding* info)
{
  wxCSConv conv(wxString(name, wxConvLibc));
  char bytes[2] = {0, 0};
  wchar_t wide[10];
  info->map[0] = 0;
  for (int i = 1; i < 256; ++i)
  {
    bytes[0] = static_cast<char>(i);
    info->map[i] = conv.MB2WC(wide, bytes, 2) == wxCONV_FAILED ? -1 : static_cast<int>(wide[0]);
  }
  info->data = nullptr;
  info->convert = nullptr;
  info->release = nullptr;
  return 1;
}

// True when the bytes parse as the toolkit would parse them and stay within
// the depth limit and the document type rule; `deepest` gets the deepest
// nesting met.
bool Acceptable(const char* data, size_t size, CXmlLoad::DocumentType type, int& deepest)
{
  ParserPtr parser(XML_ParserCreate(nullptr));
  if (!parser)
    return false;
  Scan scan;
  scan.parser = parser.get();
  scan.type = type;
  XML_SetUserData(parser.get(), &scan);
  XML_SetElementHandler(parser.get(), StartElement, EndElement);
  XML_SetStartDoctypeDeclHandler(parser.get(), StartDoctype);
  XML_SetDefaultHandler(parser.get(), Default);
  XML_SetUnknownEncodingHandler(parser.get(), UnknownEncoding, nullptr);
  // Fed in pieces: XML_Parse takes an int length.
  const size_t c_Piece = 1 << 20;
  for (size_t offset = 0;; offset += c_Piece)
  {
    const size_t length = std::min(c_Piece, size - offset);
    const bool last = offset + length == size;
    if (XML_Parse(parser.get(), data + offset, static_cast<int>(length), last ? XML_TRUE : XML_FALSE) !=
        XML_STATUS_OK)
      return false;
    if (last)
    {
      deepest = scan.deepest;
      return !scan.refused;
    }
  }
}
}  // namespace

bool CXmlLoad::Load(wxXmlDocument& document, const void* data, size_t size, DocumentType type, int* depth)
{
  const char* bytes = static_cast<const char*>(data);
  int deepest = 0;
  if (!bytes || size == 0 || !Acceptable(bytes, size, type, deepest))
    return false;
  if (depth)
    *depth = deepest;
  wxMemoryInputStream stream(bytes, size);
  wxLogNull quiet;  // the toolkit would show its parse error in a dialog
  return document.Load(stream, L"UTF-8") && document.GetRoot();
}
