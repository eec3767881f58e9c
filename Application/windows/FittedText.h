// Links found while a text is fitted into an item.
#pragma once

#include <wx/dynarray.h>
#include <wx/string.h>

// Link states: 0 none, 1 link, 2 under the mouse, 3 pressed.
enum eLinkState
{
  LINK_NONE = 0,
  LINK_NORMAL = 1,
  LINK_HOVER = 2,
  LINK_PRESSED = 3
};

// One link found in a text: its state and its target (a web address or a
// file path). All pieces of a wrapped link share one record.
struct LinkItem
{
  eLinkState state = LINK_NORMAL;
  wxString target;
};

WX_DEFINE_ARRAY_PTR(LinkItem*, CLinkArray);
