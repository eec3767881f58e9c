// Collections of the skin model: elements and colours of one skin by id, and
// the loaded skins by name. Keys compare exactly, with case.
#pragma once

#include <memory>
#include <unordered_map>

#include <wx/hashmap.h>
#include <wx/string.h>

class CElement;
class CColor;
class CSkin;

// Element id -> element, owned by the skin.
using CElementMap = std::unordered_map<wxString, std::unique_ptr<CElement>, wxStringHash, wxStringEqual>;
// Colour id -> colour, owned by the skin.
using CColorMap = std::unordered_map<wxString, std::unique_ptr<CColor>, wxStringHash, wxStringEqual>;
// Skin name -> loaded skin, or null for a skin that failed to load.
using CSkinMap = std::unordered_map<wxString, std::unique_ptr<CSkin>, wxStringHash, wxStringEqual>;
