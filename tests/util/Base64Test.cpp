#include <string>

#include <gtest/gtest.h>

#include "common/TextHelpers.h"
#include "util/Base64.h"
#include "util/Util.h"

namespace
{
using testing_text::Bytes;
using testing_text::Text;
}  // namespace

TEST(Base64, RoundTripsTheStandardVectors)
{
  // RFC 4648, section 10.
  const std::pair<const char*, const char*> rows[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
  };
  for (const auto& row : rows)
  {
    SCOPED_TRACE(row.first);
    EXPECT_EQ(row.second, CUtil::BufferToString(Bytes(row.first)).utf8_string());
    EXPECT_EQ(row.first, Text(CUtil::StringToBuffer(row.second)));
  }

  std::string all;
  for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
  wxString encoded = CUtil::BufferToString(Bytes(all));
  EXPECT_EQ(all, Text(CUtil::StringToBuffer(encoded)));
  EXPECT_EQ(std::string::npos, encoded.utf8_string().find_first_of("\r\n"));
}

TEST(Base64, DecodesOnlyCompleteGroupsUpToTheFirstPad)
{
  struct Row
  {
    const char* text;
    const char* expected;
  };
  const Row rows[] = {
      {"Zm9vYg", "foo"},   // an unpadded last group is incomplete
      {"Zm9vYg=", "foo"},  // one pad cannot complete two characters
      {"Zm9vYmE", "foo"},
      {"Zm9vYg==Zm9v", "foob"},  // nothing after the padding counts
      {"Zm9v=Zm9v", "foo"},
      {"Zm9vYmE==", "fooba"},  // one pad completes the group, the extra one is ignored
      {"Z", ""},
      {"=", ""},
      {"Zm9v!Zm9v", ""},  // not Base64 at all
      {"Zm9v Zm9v", ""},
      {"Zm9vw6Q=", "foo\xc3\xa4"},
      {"Zm9v\r\nYmFy", ""},     // line breaks are not skipped
      {"Zh==", "f"},            // spare bits of the last character are ignored
      {"Zm9vYmFy=", "foobar"},  // padding after whole groups
      {"Zm9vYmFy==x", "foobar"},
  };
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(row.expected, Text(CUtil::StringToBuffer(wxString::FromUTF8(row.text))));
  }
  EXPECT_EQ("", Text(CUtil::StringToBuffer(wxString::FromUTF8("Zm9v\xc3\xa4"))));
  EXPECT_EQ(0u, CBase64::Decode(nullptr, 4).GetDataLen());
}
