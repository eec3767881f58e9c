// The one parser of service replies: nesting is limited before the value is
// built, malformed text is a discarded value, members keep their order.
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "util/JsonReply.h"

namespace
{
// `depth` nested arrays, or objects under the key "a"; without their closing
// brackets when `closed` is false.
std::string Nest(int depth, bool objects, bool closed)
{
  std::string text;
  for (int i = 0; i < depth; ++i)
    text += objects ? "{\"a\":" : "[";
  text += "1";
  for (int i = 0; closed && i < depth; ++i)
    text += objects ? "}" : "]";
  return text;
}

struct ParseCase
{
  const char* name;
  std::string text;
  bool parses;
};

class JsonReply : public testing::TestWithParam<ParseCase>
{
};

TEST_P(JsonReply, RefusesNestingBeyondTheLimit)
{
  const ParseCase& c = GetParam();
  EXPECT_EQ(c.parses, !CJsonReply::Parse(c.text).is_discarded());
}

const int c_Max = CJsonReply::c_MaxDepth;

// 100,000 levels (200 KB) overflowed the stack inside the parser.
INSTANTIATE_TEST_SUITE_P(
    Cases, JsonReply,
    testing::Values(ParseCase{"ArraysAtTheLimit", Nest(c_Max, false, true), true},
                    ParseCase{"ArraysOneOver", Nest(c_Max + 1, false, true), false},
                    ParseCase{"ObjectsAtTheLimit", Nest(c_Max, true, true), true},
                    ParseCase{"ObjectsOneOver", Nest(c_Max + 1, true, true), false},
                    ParseCase{"AtTheLimitTruncated", Nest(c_Max, true, false), false},
                    ParseCase{"DeepArrays", Nest(100000, false, true), false},
                    ParseCase{"DeepObjects", Nest(100000, true, true), false},
                    ParseCase{"DeepTruncated", Nest(100000, true, false), false},
                    ParseCase{"DeepAfterAShallowMember", "{\"ok\":1,\"deep\":" + Nest(100000, false, true) + "}",
                              false},
                    ParseCase{"NotJson", "<html>", false},
                    ParseCase{"Empty", std::string(), false}),
    [](const testing::TestParamInfo<ParseCase>& info) { return std::string(info.param.name); });

TEST(JsonReplyValue, KeepsTheMembersInTheOrderOfTheText)
{
  const nlohmann::ordered_json value = CJsonReply::Parse(R"({"b":1,"a":[2,{"c":"x"}]})");
  ASSERT_TRUE(value.is_object());
  EXPECT_EQ(R"({"b":1,"a":[2,{"c":"x"}]})", value.dump());
}
}  // namespace
