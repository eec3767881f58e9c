#include <algorithm>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "model/TextOrder.h"

namespace
{
// The order a plain comparison sort gives: texts, then tie-break texts,
// then places.
std::vector<uint32_t> Compared(const std::vector<std::wstring>& first, const std::vector<std::wstring>& second)
{
  std::vector<uint32_t> order(first.size());
  for (uint32_t i = 0; i < order.size(); ++i)
    order[i] = i;
  std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
    return std::tie(first[a], second[a], a) < std::tie(first[b], second[b], b);
  });
  return order;
}

std::vector<uint32_t> Packed(const std::vector<std::wstring>& first, const std::vector<std::wstring>& second)
{
  return text_order::SortByTexts(
      static_cast<uint32_t>(first.size()), [&](uint32_t place) { return std::wstring_view(first[place]); },
      [&](uint32_t place) { return std::wstring_view(second[place]); });
}

struct OrderCase
{
  const char* name;
  std::vector<std::wstring> first;
  std::vector<std::wstring> second;
};

class TextOrderTest : public testing::TestWithParam<OrderCase>
{
};

TEST_P(TextOrderTest, GivesTheOrderOfAComparisonSort)
{
  EXPECT_EQ(Compared(GetParam().first, GetParam().second), Packed(GetParam().first, GetParam().second));
}

INSTANTIATE_TEST_SUITE_P(
    Edges, TextOrderTest,
    testing::Values(
        // A text that another begins with comes first, at every length
        // around the three characters read at a time.
        OrderCase{"PrefixesAroundEachPass",
                  {L"abcdef", L"abc", L"ab", L"abcd", L"", L"abcdefg", L"abcde", L"a"},
                  {L"1", L"2", L"3", L"4", L"5", L"6", L"7", L"8"}},
        OrderCase{"EqualTextsByTieBreakThenPlace",
                  {L"call", L"call", L"call", L"call", L"cal"},
                  {L"u-2", L"u-10", L"u-2", L"u-1", L"u-9"}},
        // Code points beyond the first plane, and characters whose value
        // plus one would need a fourth byte in a 16-bit scheme.
        OrderCase{"WideCharacters",
                  {L"\U0001F600b", L"\U0001F600a", L"\xFFFF", L"\xFFFE", L"\x10FFFF", L"z"},
                  {L"", L"", L"", L"", L"", L""}},
        // A value beyond Unicode cannot be packed: the comparison sort
        // takes over and gives the same order.
        OrderCase{"ValuesBeyondUnicode",
                  {std::wstring(1, static_cast<wchar_t>(0x7FFFFFFF)), L"b",
                   std::wstring(1, static_cast<wchar_t>(0x200000))},
                  {L"", L"", L""}},
        OrderCase{"NoRows", {}, {}}),
    [](const testing::TestParamInfo<OrderCase>& info) { return std::string(info.param.name); });

// Many rows with long shared beginnings, as a large calendar's numbered
// summaries and generated UIDs have.
TEST(TextOrder, ManyRowsWithSharedBeginnings)
{
  std::mt19937 random(7);
  const wchar_t* const words[] = {L"call ", L"call", L"caller ", L"meeting ", L"m\u00e9eting ", L""};
  std::vector<std::wstring> first, second;
  for (int i = 0; i < 5000; ++i)
  {
    first.push_back(words[random() % 6] + std::to_wstring(random() % 300));
    second.push_back(L"uid-0000" + std::to_wstring(random() % 2000) + L"@bench");
  }
  EXPECT_EQ(Compared(first, second), Packed(first, second));
}
}  // namespace
