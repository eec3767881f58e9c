// How a tool button lays out its label: at most one line break, after the
// longest run of words that fits the button's 45 pixels. Window-free: the
// caller measures text in its font. GUI thread (the measure draws on a DC).
#pragma once

#include <functional>

#include <wx/gdicmn.h>
#include <wx/string.h>

// The extent of a text that may hold one line feed (the widest line, the
// lines' total height).
using TextMeasure = std::function<wxSize(const wxString& text)>;

// The label with at most one space turned into a line feed; `size` gets its
// extent with 10 pixels added to the width. A single word stays whole,
// however wide.
wxString BreakToolButtonLabel(const wxString& label, const TextMeasure& measure, wxSize& size);

// The button's best size for a label extent from BreakToolButtonLabel under
// a picture `pictureHeight` pixels high: at least 45 wide and 57 high, and
// tall enough for the picture, the label and their gaps.
wxSize ToolButtonBestSize(const wxSize& labelSize, int pictureHeight);

// Where the label's lines start below the picture, and what is kept free
// below them.
constexpr int c_ToolButtonLabelGap = 5;
constexpr int c_ToolButtonBottomGap = 3;

constexpr int c_ToolButtonWidth = 45;
constexpr int c_ToolButtonHeight = 57;
