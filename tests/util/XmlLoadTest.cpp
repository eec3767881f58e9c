// The checked XML loader every reader of outside XML goes through: depth
// refused before the toolkit builds (and later frees, recursively) its
// tree, document types refused where asked, and documents the toolkit reads
// read the same.
#include <string>

#include <gtest/gtest.h>
#include <wx/xml/xml.h>

#include "util/XmlLoad.h"

namespace
{
// `depth` nested elements; without their end tags when `closed` is false.
std::string Nest(int depth, bool closed)
{
  std::string text;
  for (int i = 0; i < depth; ++i)
    text += "<e>";
  for (int i = 0; closed && i < depth; ++i)
    text += "</e>";
  return text;
}

// UTF-16LE with its byte order mark, ASCII text only.
std::string Utf16(const std::string& ascii)
{
  std::string bytes = "\xFF\xFE";
  for (char c : ascii)
  {
    bytes += c;
    bytes += '\0';
  }
  return bytes;
}

struct LoadCase
{
  const char* name;
  std::string bytes;
  CXmlLoad::DocumentType type;
  bool loads;
};

class XmlLoad : public testing::TestWithParam<LoadCase>
{
};

TEST_P(XmlLoad, RefusesWhatTheToolkitCannotHoldSafely)
{
  const LoadCase& c = GetParam();
  wxXmlDocument document;
  EXPECT_EQ(c.loads, CXmlLoad::Load(document, c.bytes.data(), c.bytes.size(), c.type));
  EXPECT_EQ(c.loads, document.GetRoot() != nullptr);
}

const std::string c_Doctype = "<?xml version=\"1.0\"?><!DOCTYPE m [<!ENTITY x \"y\">]><m>&x;</m>";
const CXmlLoad::DocumentType c_Refuse = CXmlLoad::REFUSE_DOCUMENT_TYPE;
const CXmlLoad::DocumentType c_Allow = CXmlLoad::ALLOW_DOCUMENT_TYPE;

// 150,000 levels (450 KB) overflowed the stack when the toolkit freed the tree.
INSTANTIATE_TEST_SUITE_P(
    Cases, XmlLoad,
    testing::Values(LoadCase{"AtTheLimit", Nest(CXmlLoad::c_MaxDepth, true), c_Refuse, true},
                    LoadCase{"OneOverTheLimit", Nest(CXmlLoad::c_MaxDepth + 1, true), c_Refuse, false},
                    LoadCase{"AtTheLimitTruncated", Nest(CXmlLoad::c_MaxDepth, false), c_Refuse, false},
                    LoadCase{"DeepWellFormed", Nest(150000, true), c_Allow, false},
                    LoadCase{"DeepTruncated", Nest(150000, false), c_Allow, false},
                    LoadCase{"DeepUtf16", Utf16(Nest(20000, true)), c_Allow, false},
                    LoadCase{"Empty", std::string(), c_Allow, false},
                    LoadCase{"DocumentTypeRefused", c_Doctype, c_Refuse, false},
                    LoadCase{"DocumentTypeInUtf16Refused", Utf16(c_Doctype), c_Refuse, false},
                    LoadCase{"DocumentTypeAllowed", c_Doctype, c_Allow, true}),
    [](const testing::TestParamInfo<LoadCase>& info) { return std::string(info.param.name); });

TEST(XmlLoadRead, AnEncodingTheParserDoesNotKnowReadsAsTheToolkitReadsIt)
{
  const std::string bytes = "<?xml version=\"1.0\" encoding=\"ISO-8859-2\"?><a>\xB1</a>";
  wxXmlDocument document;
  int depth = 0;
  ASSERT_TRUE(CXmlLoad::Load(document, bytes.data(), bytes.size(), CXmlLoad::REFUSE_DOCUMENT_TYPE, &depth));
  EXPECT_EQ(wxString(L"\u0105"), document.GetRoot()->GetNodeContent());
  EXPECT_EQ(1, depth);
}

TEST(XmlLoadRead, ReportsTheDeepestNesting)
{
  const std::string bytes = "<a><b><c/></b><d/></a>";
  wxXmlDocument document;
  int depth = 0;
  ASSERT_TRUE(CXmlLoad::Load(document, bytes.data(), bytes.size(), CXmlLoad::REFUSE_DOCUMENT_TYPE, &depth));
  EXPECT_EQ(3, depth);
  EXPECT_EQ(L"a", document.GetRoot()->GetName());
}
}  // namespace
