// The room a list box needs to show its rows whole, as the toolkit
// measures them at the font and theme in use: the toolkit's own guess goes
// from the font alone and comes out shorter than GTK's rows. GUI thread
// only.
#pragma once

class wxListBox;

namespace list_rows
{
// Pixels of height for the list's first `rows` rows (all of them when it
// holds fewer, but at least three rows' room, which its scroll bar needs),
// its frame included.
int HeightForRows(wxListBox& list, int rows);
}  // namespace list_rows
