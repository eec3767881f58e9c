// Variable: one skin variable, a named value of a skin, skin-wide or for one
// window, that the user may change and scripts may read and write. A skin
// owns its records; skin descriptions and the options dialog own copies.
// GUI thread only.
#pragma once

#include <wx/dynarray.h>
#include <wx/hashmap.h>
#include <wx/string.h>

#include <memory>
#include <unordered_map>

struct Variable
{
  bool hidden = false;  // not offered to the user in the options dialog
  wxString skin;        // empty in a skin's own records
  wxString window;      // empty in a skin's own records
  wxString name;
  wxString defaultValue;  // as the skin declares it
  wxString value;         // current value; starts as the declared value
  wxString values;        // the choices as the skin wrote them
  wxString description;
  wxString type;  // "boolean", "timeformat", "dateformat", "folder", "file" or free
};

// Variable name -> record, owned. Keys compare exactly, with case.
using CVariableMap = std::unordered_map<wxString, std::unique_ptr<Variable>, wxStringHash, wxStringEqual>;
// Window name -> its variables; the empty window name holds the skin-wide ones.
using CVariableMapMap = std::unordered_map<wxString, CVariableMap, wxStringHash, wxStringEqual>;
// A list of variables; whether it owns them is said where it is held.
WX_DEFINE_ARRAY_PTR(Variable*, CVariableArray);
