// Generic string-keyed collections that many subsystems share. Keys compare
// exactly (with case); iteration follows hash order, which nothing may rely
// on. Values are held by value, so none of these owns anything on the heap.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include <wx/datetime.h>
#include <wx/hashmap.h>
#include <wx/string.h>

// A hash over a whole text several bytes at a time; wxStringHash walks it
// character by character, which long keys (UIDs) feel in large maps.
struct CTextHash
{
  size_t operator()(const wxString& text) const
  {
    return std::hash<std::wstring_view>()(std::wstring_view(text.wx_str(), text.length()));
  }
};

// text -> text (setting values, category names, script tables)
using CStringMap = std::unordered_map<wxString, wxString, wxStringHash, wxStringEqual>;

// text -> (text -> text), e.g. category -> (setting name -> value)
using CStringMapMap = std::unordered_map<wxString, CStringMap, wxStringHash, wxStringEqual>;

// a set of texts (configured categories, removed categories)
using CStringSet = std::unordered_set<wxString, wxStringHash, wxStringEqual>;

// text -> int (manual task positions)
using CIndexMap = std::unordered_map<wxString, int, wxStringHash, wxStringEqual>;

// text -> bool (collapsed task trees by UID)
using CBooleanMap = std::unordered_map<wxString, bool, wxStringHash, wxStringEqual>;

// text -> date-time; an invalid date-time in an entry counts as no entry
using CDateTimeMap = std::unordered_map<wxString, wxDateTime, wxStringHash, wxStringEqual>;

// What `made` holds for `key`, made by `make()` the first time it is asked
// for: for the few distinct texts that many rows share.
template <class Map, class Key, class Make>
const typename Map::mapped_type& MadeOnce(Map& made, const Key& key, Make make)
{
  auto found = made.find(key);
  if (found == made.end())
    found = made.emplace(key, make()).first;
  return found->second;
}

// Makes room for `more` elements beyond the vector's size, growing it by
// half at least. Reserving the exact sum at each of many batches (a load that
// comes in slices) moved the whole vector at every batch.
template <class Vector>
void ReserveMore(Vector& vector, size_t more)
{
  const size_t needed = vector.size() + more;
  if (needed > vector.capacity())
    vector.reserve(std::max(needed, vector.capacity() + vector.capacity() / 2));
}
