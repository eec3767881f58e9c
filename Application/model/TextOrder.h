// TextOrder: sorting many rows by two texts each (a sort text, then a
// tie-break text), as std::wstring_view compares them, without reading the
// texts again at every comparison. Free functions, no state; any thread.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

namespace text_order
{
// Gives row `place`'s text; the view must stay valid through the call.
using TextOf = std::function<std::wstring_view(uint32_t place)>;

// Places 0 to count - 1 in the order of their `first` texts, then of their
// `second` texts, then of the places themselves: the order a sort with that
// comparison gives. Texts are compared by their characters' values.
std::vector<uint32_t> SortByTexts(uint32_t count, const TextOf& first, const TextOf& second);
}  // namespace text_order
