// Generic string-keyed collections that many subsystems share. Keys compare
// exactly (with case); iteration follows hash order, which nothing may rely
// on. Values are held by value, so none of these owns anything on the heap.
#pragma once

#include <unordered_map>
#include <unordered_set>

#include <wx/datetime.h>
#include <wx/hashmap.h>
#include <wx/string.h>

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
