// Measuring many words at once exactly as the toolkit's cairo graphics
// context measures each one alone, and finding the words that the toolkit's
// HTML parser measures in a page. A month's printed table at 100,000 items
// holds thousands of distinct words; measured one by one, each through a
// Pango layout of its own, they were a third of laying its pages out. GUI
// thread.
#pragma once

#include <vector>

#include <wx/defs.h>
#include <wx/string.h>

class wxFont;
class wxGraphicsContext;

// A text's measures in pixels, as wxDC::GetTextExtent gives them.
struct WordExtent
{
  wxCoord width = 0;
  wxCoord height = 0;
  wxCoord descent = 0;
  wxCoord leading = 0;
};

// Whether a word, as a line among others in one Pango layout, is shaped and
// measured as it is alone: not an empty one (the toolkit gives it the
// font's height), none that breaks a line (a line or paragraph separator or
// another control character), and none that starts right to left (a line
// with no direction of its own takes the one of the line before).
bool CanMeasureTogether(const wxString& word);

// Each of `words` in `font`, as a wxGCDC drawing through `context` measures
// it alone (the context's matrix and font options as they are now): the
// words share one Pango layout, a word a line. False, with `extents`
// untouched, when a word cannot be measured together, `context` does not
// draw through cairo or `font` is not valid; otherwise `extents` holds one
// entry per word, in order.
bool MeasureWords(wxGraphicsContext& context, const wxFont& font, const std::vector<wxString>& words,
                  std::vector<WordExtent>& extents);

// The words the toolkit's HTML parser measures in `html`, each once, in the
// order first met: the text between tags, its entities read, cut after each
// run of white space, which the word keeps as one space; a no-break space
// stays in its word as a space. It reads no tag: a title's or a comment's
// words are listed too, which costs a measure that nobody asks for, never a
// wrong one.
std::vector<wxString> HtmlWords(const wxString& html);
