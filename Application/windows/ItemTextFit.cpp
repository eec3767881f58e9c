/*
 * Turns a text into a chain of pieces with a rectangle each, and draws that chain.
 * FitMultilineString cuts the text at its hard breaks, lets ApplyMarkers and FindLinks rework the
 * pieces when formatting is on, then has FitString fit one line after another; FitString measures
 * through FindStringLength and splits the chain where a line ends. Each piece owns the next, while
 * its link is a plain pointer into the caller's array, which must therefore outlive the pieces.
 * DrawMultilineText later shifts the pieces into the item's rectangle.
 */
#include "windows/Item.h"

#include <algorithm>
#include <vector>

#include "config/Config.h"
#include "skin/AppearanceItem.h"
#include "skin/ElementTextable.h"
#include "skin/Skin.h"
#include "util/Log.h"
#include "util/TextShortening.h"

// Text fitting of the items: wrapping and shortening text to the room an
// item has, finding the links in it, and drawing the fitted pieces.
namespace
{
bool IsAddressCharacter(wxUniChar c)
{
  static const wxString kAddress =
      L"1234567890ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz$-_@.&+-=;/#?:,!";
  return kAddress.Find(c) != wxNOT_FOUND;
}

// Takes less punctuation than IsAddressCharacter: a slash, colon or comma ends a mail address.
bool IsMailCharacter(wxUniChar c)
{
  return wxIsalnum(c) || c == L'-' || c == L'.' || c == L'_';
}

// Makes text[start, end) of the piece a piece of its own showing the link;
// returns the piece after it, where scanning goes on.
FittedText* IsolateLink(FittedText* piece, size_t start, size_t end, LinkItem* link)
{
  if (end < piece->text.length())
    piece->Split(static_cast<int>(end));
  FittedText* linkPiece = piece;
  if (start > 0)
  {
    piece->Split(static_cast<int>(start));
    linkPiece = piece->next.get();
  }
  linkPiece->link = link;
  return linkPiece->next.get();
}

// The array holds each link by its own pointer, so the address given to a piece stays valid while
// more links are added.
LinkItem* NewLink(const wxString& target, CLinkArray& links)
{
  links.push_back(std::make_unique<LinkItem>());
  LinkItem* link = links.back().get();
  link->state = LINK_NORMAL;
  link->target = target;
  return link;
}

// Scans one piece for links; returns the piece to scan next.
FittedText* FindLinks(FittedText* piece, CLinkArray& links)
{
  // Three forms are found: bare addresses around "://", mail addresses around "@", and marked
  // links as [[target]] or [[target][shown]]. While a marked link is open, bare addresses are not
  // looked for, so one used as its target stays in one piece. The depth counts single brackets, so
  // that a pair inside the target or the shown text does not end the link.
  const wxString& text = piece->text;
  const size_t length = text.length();
  int depth = 0;
  bool open = false;
  size_t openAt = 0;
  bool separated = false;
  size_t separatorAt = 0;
  size_t k = 0;
  while (k < length)
  {
    const bool pairFollows = k + 1 < length;
    if (!open && depth == 0 && pairFollows && text[k] == L'[' && text[k + 1] == L'[')
    {
      open = true;
      openAt = k;
      separated = false;
      k += 2;
      continue;
    }
    if (!open && k + 2 < length && text[k] == L':' && text[k + 1] == L'/' && text[k + 2] == L'/')
    {
      // The scan goes both ways from the "://", which must have at least one address character
      // before it to make a link.
      size_t start = k;
      while (start > 0 && IsAddressCharacter(text[start - 1])) --start;
      size_t end = k + 2;
      while (end < length && IsAddressCharacter(text[end])) ++end;
      if (start < k)
        return IsolateLink(piece, start, end, NewLink(text.Mid(start, end - start), links));
      ++k;
      continue;
    }
    if (!open && text[k] == L'@')
    {
      size_t start = k;
      while (start > 0 && IsMailCharacter(text[start - 1])) --start;
      size_t end = k + 1;
      while (end < length && IsMailCharacter(text[end])) ++end;
      const wxString address = text.Mid(start, end - start);
      // Needs a character on both sides of the "@" and a dot somewhere, so "a@b" stays plain text.
      if (start < k && end > k + 1 && address.Find(L'.') != wxNOT_FOUND)
      {
        const wxString target = address.StartsWith(L"mailto:") ? address : L"mailto:" + address;
        return IsolateLink(piece, start, end, NewLink(target, links));
      }
      ++k;
      continue;
    }
    if (open && depth == 0 && pairFollows && text[k] == L']' && text[k + 1] == L']')
    {
      const size_t targetEnd = separated ? separatorAt : k;
      const size_t shownStart = separated ? separatorAt + 2 : openAt + 2;
      // In "see [[a.b][here]] now" the link opens at 4, the separator is at 9 and the end at 15:
      // the target is "a.b", the shown text "here", and the piece becomes "see here now" with the
      // link on 4 to 8. The parts are copied out before the piece's text is replaced, because text
      // refers to that same string.
      const wxString target = text.Mid(openAt + 2, targetEnd - openAt - 2);
      const wxString shown = text.Mid(shownStart, k - shownStart);
      const wxString after = text.Mid(k + 2);
      piece->text = text.Left(openAt) + shown + after;
      if (shown.empty())
      {
        // Nothing to show, so nothing to click: the markup just goes.
        open = false;
        depth = 0;
        k = openAt;
        continue;
      }
      return IsolateLink(piece, openAt, openAt + shown.length(), NewLink(target, links));
    }
    if (open && depth == 0 && pairFollows && text[k] == L']' && text[k + 1] == L'[')
    {
      separated = true;
      separatorAt = k;
      depth = 0;
      k += 2;
      continue;
    }
    if (text[k] == L'[')
      ++depth;
    else if (text[k] == L']')
      --depth;
    ++k;
  }
  return piece->next.get();
}

// List and quote markers at the start of hard lines.
void ApplyMarkers(FittedText* first, int lineHeight)
{
  // Holds the last number used at each level. Lines "#", "#", "##", "#" become 1., 2., 1., 3.: the
  // resize adds a level going deeper and drops the deeper ones coming back. A bullet or plain line
  // clears it; an empty line or a quote does not.
  std::vector<int> numbering;
  for (FittedText* piece = first; piece; piece = piece->next.get())
  {
    wxString& text = piece->text;
    if (text.empty())
      continue;
    const wxUniChar marker = text[0];
    size_t count = 0;
    while (count < text.length() && text[count] == marker) ++count;
    const int level = static_cast<int>(count);
    if (marker == L'*')
    {
      // The first level is not indented and each further one moves by a line's height, so "**"
      // stands one line height in. Odd levels get the filled square, even ones the hollow one.
      piece->indent = (level - 1) * lineHeight;
      text = wxString(level % 2 ? wxUniChar(0x25AA) : wxUniChar(0x25AB)) + text.Mid(count);
      numbering.clear();
    }
    else if (marker == L'#')
    {
      piece->indent = (level - 1) * lineHeight;
      const int number = numbering.size() >= count ? numbering[count - 1] + 1 : 1;
      text = wxString::Format(L"%i.", number) + text.Mid(count);
      numbering.resize(count, 0);
      numbering[count - 1] = number;
    }
    else if (marker == L'>')
    {
      // Quotes are indented from the first level on, and the blanks after the marker go. A quote
      // of blanks alone becomes empty and is given a blank when its line is fitted.
      piece->indent = level * lineHeight;
      const size_t words = text.find_first_not_of(L' ', count);
      text = words == wxString::npos ? wxString() : text.Mid(words);
    }
    else
    {
      numbering.clear();
    }
  }
}
}  // namespace

wxSize CItem::FitMultilineString(const wxString& text, int maxLines, IElementTextable* element, int width,
                                 int firstOffset, int indent, std::unique_ptr<FittedText>& first,
                                 CLinkArray& links, bool formatting, bool wholeWords)
{
  first.reset();
  if (!element)
    return wxSize(0, 0);
  const int lineHeight = element->GetHeight();

  wxString copy = text;
  copy.Replace(L"\t", L" ");
  copy.Replace(L"\r", wxEmptyString);
  // A backslash followed by the letter n counts as a line break too.
  copy.Replace(L"\\n", L"\n");
  // The added break closes the last line, so the loop needs no case for it; an empty text gives
  // one empty piece.
  copy += L"\n";

  FittedText* tail = nullptr;
  int hardLines = 0;
  size_t lineStart = 0;
  for (size_t breakAt = copy.find(L'\n'); breakAt != wxString::npos; breakAt = copy.find(L'\n', lineStart))
  {
    if (maxLines > 0 && hardLines >= maxLines)
      break;
    auto piece = std::make_unique<FittedText>(copy.Mid(lineStart, breakAt - lineStart));
    FittedText* added = piece.get();
    if (tail)
      tail->next = std::move(piece);
    else
      first = std::move(piece);
    tail = added;
    ++hardLines;
    lineStart = breakAt + 1;
  }

  if (formatting)
  {
    // Markers come before links because each piece is still a whole hard line here. Once links
    // have split it, a piece from the middle of a line could start with a marker character and be
    // taken for a list item.
    ApplyMarkers(first.get(), lineHeight);
    for (FittedText* piece = first.get(); piece;) piece = FindLinks(piece, links);
  }

  int right = 0;
  int height = 0;
  FittedText* lineEnd = nullptr;
  FittedText* piece = first.get();
  for (int line = 0; piece && (maxLines == 0 || line < maxLines); ++line)
  {
    int x = piece->indent;
    // A positive indent moves only the first line; a negative one moves all the others instead.
    // With -10 the first line starts at its own indent and the rest 10 further right.
    if (line == 0 && indent > 0)
      x += indent;
    if (line > 0 && indent < 0)
      x -= indent;
    piece->rect.x = x;
    piece->rect.y = height;
    // A blank gives an empty line a text to measure, so it takes up height like the others.
    if (piece->text.empty())
      piece->text = L" ";
    // The last allowed line may not wrap and gets the dots when it is too long. With no limit
    // there is no such line.
    const bool lastLine = maxLines > 0 && line == maxLines - 1;
    // FitString moves piece to the last piece of the line it made, so the next line starts at the
    // one after it.
    const wxSize size =
        FitString(piece, element, x + (line == 0 ? firstOffset : 0), width, !lastLine, lastLine, wholeWords);
    right = std::max(right, size.x);
    height += size.y;
    lineEnd = piece;
    piece = piece->next.get();
  }
  // Lines beyond the last allowed one would have no place; they go.
  if (lineEnd && lineEnd->next)
  {
    lineEnd->next.reset();
    lineEnd->lineEnd = true;
  }
  return wxSize(right, height);
}

bool CItem::TextFormatting() const
{
  const CConfig& config = Context().settings;
  return !config.m_DisableTextFormatting.m_Value;
}

// Fits one line from the given piece on, up to the first one marked as a line end. The pieces are
// joined and measured as one text, and the cut found there is then carried back to the piece it
// falls in. On return piece is the line's last piece, and the size holds the line's right edge, x
// included, and its height.
wxSize CItem::FitString(FittedText*& piece, IElementTextable* element, int x, int width, bool wrap,
                        bool ellipsis, bool wholeWords)
{
  FittedText* start = piece;
  FittedText* last = piece;
  wxString line;
  for (FittedText* walk = piece; walk; walk = walk->next.get())
  {
    line += walk->text;
    last = walk;
    if (walk->lineEnd)
      break;
  }
  piece = last;

  const int room = width - x;
  wxString whole = line;
  wxString part = line;
  wxSize size = FindStringLength(whole, part, element, room);

  if (part.length() < line.length())
  {
    size_t breakAt = part.length();
    bool endsText = false;
    if (wrap)
    {
      // Breaks at the last blank that fits: of "hello world" with room for "hello wor" the line
      // keeps "hello", and the next starts with "world". A blank at position 0 does not count, as
      // it would leave an empty line.
      const size_t space = part.rfind(L' ');
      if (space != wxString::npos && space > 0)
      {
        breakAt = space;
        size = element->CalculateTextSize(part.Left(space), nullptr);
      }
      else if (wholeWords && line[part.length()] != L' ')
      {
        // A word wider than the line would go on letter by letter over the
        // lines below; the text ends here instead, with the dots.
        ellipsis = true;
        endsText = true;
      }
    }
    if (ellipsis)
    {
      // The same shortening as every other shortened text: a cut is never
      // left with a blank before the dots.
      const wxString shortened = CTextShortening::Shorten(
          line, room, [element](const wxString& text) { return element->CalculateTextSize(text, nullptr).x; });
      const size_t dots = wxStrlen(CTextShortening::c_Ellipsis);
      if (shortened == line)
      {
        // Measured whole, the line fits after all: the pieces' widths added
        // up to more than it.
        breakAt = line.length();
        ellipsis = endsText = false;
      }
      else
        breakAt = shortened.length() > dots ? shortened.length() - dots : 0;
      // The dots are appended further down, so breakAt counts only the text kept before them,
      // while the size is measured with them.
      if (breakAt > 0)
        size = element->CalculateTextSize(shortened, nullptr);
      else if (endsText && element->CalculateTextSize(shortened, nullptr).x > room)
        ellipsis = false;  // not even the dots fit: the line stays empty
    }

    if (breakAt > 0)
    {
      FittedText* previous = nullptr;
      FittedText* holder = start;
      size_t position = breakAt;
      // Turns the position in the joined line into one within a piece: with pieces of 4 and 9
      // characters, a break at 7 falls at position 3 of the second.
      while (holder != last && position >= holder->text.length())
      {
        position -= holder->text.length();
        previous = holder;
        holder = holder->next.get();
      }
      // The blank at the break goes, or the next line would start with it.
      if (position < holder->text.length() && holder->text[position] == L' ')
        holder->text.erase(position, 1);
      // A cut that falls between two pieces, or at the end of the line once
      // the space went, needs no empty piece.
      if (position == 0 && previous)
      {
        previous->lineEnd = true;
        piece = previous;
      }
      else if (position >= holder->text.length())
      {
        holder->lineEnd = true;
        piece = holder;
      }
      else
      {
        holder->Split(static_cast<int>(position));
        holder->lineEnd = true;
        piece = holder;
      }
    }
    else
    {
      // Not one character fits: the whole line is emptied, links and all.
      std::unique_ptr<FittedText> rest = std::move(last->next);
      // This assignment frees the line's other pieces, last among them. What followed last had to
      // be moved out before, or the lines below would be freed too. Emptying the line also lets
      // the caller go on to the next one instead of trying the same text forever.
      start->next = std::move(rest);
      start->text.clear();
      start->link = nullptr;
      start->lineEnd = true;
      piece = start;
    }
    if (ellipsis)
      piece->text += CTextShortening::c_Ellipsis;
    if (ellipsis || endsText)
    {
      // The text ends here, so all that follows goes, later hard lines included.
      piece->next.reset();
      piece->lineEnd = true;
    }
  }

  start->rect.x = x;
  // A line of one piece that fit whole was measured already: measuring text
  // is most of what laying out a long list costs.
  const bool measured = start == last && part.length() == line.length();
  // Sets the line's pieces side by side, each starting where the one before ends. An emptied piece
  // takes the line's size, which keeps its height.
  for (FittedText* walk = start;; walk = walk->next.get())
  {
    const wxSize own =
        walk->text.empty() || measured ? size : element->CalculateTextSize(walk->text, nullptr);
    walk->rect.width = own.x;
    walk->rect.height = own.y;
    if (walk == piece || !walk->next)
      break;
    walk->next->rect.x = walk->rect.x + own.x;
    walk->next->rect.y = walk->rect.y;
  }
  return wxSize(x + size.x, size.y);
}

// Finds how much of the text fits by halving what is too wide and adding what fits. With 20
// characters of 8 pixels and room for 100, it takes 10, then 2 of the rest, and stops at 12
// characters and 96 pixels. The width is the sum of the parts, which can differ from that of the
// text measured at once. With no room, nothing fits and the height is the element's.
wxSize CItem::FindStringLength(wxString& whole, wxString& part, IElementTextable* element, int room)
{
  wxString fitted;
  int fittedWidth = 0;
  int height = element ? element->GetHeight() : 0;
  bool measured = false;
  wxString rest = whole;
  wxString candidate = part;
  while (element && room > 0 && !candidate.empty())
  {
    const wxSize size = element->CalculateTextSize(candidate, nullptr);
    if (size.x > room)
    {
      // The end of a stretch that is too wide cannot fit, so the search goes on only within it.
      // Halving a single character gives an empty text, which ends the loop.
      rest = candidate;
      candidate = candidate.Left(candidate.length() / 2);
      continue;
    }
    if (!measured)
    {
      height = size.y;
      measured = true;
    }
    fitted += candidate;
    fittedWidth += size.x;
    room -= size.x;
    rest = rest.Mid(candidate.length());
    candidate = rest;
  }
  part = fitted;
  return wxSize(fittedWidth, height);
}

// Compares with the pieces' own rectangles, so the point must count from the text block's corner;
// the shift and alignment added in drawing are not considered.
LinkItem* CItem::LinkHitTest(const wxPoint& point, FittedText* first)
{
  for (FittedText* piece = first; piece; piece = piece->next.get())
    if (piece->link && piece->rect.Contains(point))
      return piece->link;
  return nullptr;
}

wxRect CItem::DrawMultilineText(CSkin* skin, const FittedText* first, wxImage& target,
                                IElementTextable* element, const wxRect& rect, AppearanceItem* item, bool clip)
{
  int left = rect.x;
  int top = rect.y;
  int right = rect.x;
  int bottom = rect.y;
  if (!item || !element)
    return wxRect(rect.x, rect.y, 0, 0);

  // A copy, as the alignment may change below and the caller's appearance must not.
  AppearanceItem appearance(*item);
  // Each piece is drawn in a rectangle of the full height moved down by its own offset. With two
  // lines of 20 pixels in a height of 100, bottom alignment would put the second at 100 to 120,
  // below the item, so only the horizontal part is kept.
  if (first && first->next && rect.height > 0)
  {
    if (appearance.align & (ALIGN_TOP_CENTER | ALIGN_CENTER | ALIGN_BOTTOM_CENTER))
      appearance.align = ALIGN_TOP_CENTER;
    else if (appearance.align & (ALIGN_TOP_RIGHT | ALIGN_CENTER_RIGHT | ALIGN_BOTTOM_RIGHT))
      appearance.align = ALIGN_TOP_RIGHT;
    else if (appearance.align & (ALIGN_TOP_LEFT | ALIGN_CENTER_LEFT | ALIGN_BOTTOM_LEFT))
      appearance.align = ALIGN_TOP_LEFT;
  }
  for (const FittedText* piece = first; piece; piece = piece->next.get())
  {
    const wxRect place(rect.x + piece->rect.x, rect.y + piece->rect.y, rect.width, rect.height);
    const wxRect drawn = element->DrawText(skin, piece->text, target, place, &appearance,
                                           piece->link ? piece->link->state : LINK_NONE, clip);
    // The result starts as an empty rectangle at the corner and grows with each piece, so it
    // includes that corner and is empty when there are no pieces.
    left = std::min(left, drawn.x);
    top = std::min(top, drawn.y);
    right = std::max(right, drawn.x + drawn.width);
    bottom = std::max(bottom, drawn.y + drawn.height);
  }
  return wxRect(left, top, right - left, bottom - top);
}
