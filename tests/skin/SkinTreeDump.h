// A built window as text: the window's own settings, then every item, one
// line each with everything the reader set, children and row templates
// indented below their holder, appearance items below their owner. Golden
// files hold the text a skin must give.
#pragma once

#include <wx/string.h>

class CWindowContainer;
class CItem;
struct AppearanceItem;

namespace skin_tree
{
wxString Dump(CWindowContainer& window);
wxString Dump(const CItem& item, int depth = 0);
wxString Dump(const AppearanceItem& item);

// The golden file's text compared with the dump; with PLUMETRA_UPDATE_GOLDEN
// set in the environment the file is written instead.
void ExpectGolden(const wxString& file, const wxString& dump);
}  // namespace skin_tree
