/*
 * Builds, copies, splits and destroys chains of text pieces with loops instead of recursion. Each
 * piece owns the next one, while link records are borrowed and must outlive every chain pointing
 * to them.
 */
#include "skin/FittedText.h"

#include <algorithm>

FittedText::FittedText(const wxString& pieceText) : text(pieceText) {}

FittedText::FittedText(const FittedText* other)
    : rect(other->rect), indent(other->indent), text(other->text), lineEnd(other->lineEnd), link(other->link)
{
  // Iterative, so that a long text cannot exhaust the stack.
  FittedText* tail = this;
  for (const FittedText* source = other->next.get(); source; source = source->next.get())
  {
    auto copy = std::make_unique<FittedText>(source->text);
    copy->rect = source->rect;
    copy->indent = source->indent;
    copy->lineEnd = source->lineEnd;
    copy->link = source->link;
    tail->next = std::move(copy);
    tail = tail->next.get();
  }
}

FittedText::~FittedText()
{
  // Each piece is unlinked before it goes, so that its destructor sees no
  // chain.
  std::unique_ptr<FittedText> piece = std::move(next);
  while (piece) piece = std::move(piece->next);
}

void FittedText::Split(int position)
{
  const int length = static_cast<int>(text.length());
  position = std::max(0, std::min(position, length));
  // The tail is taken before Truncate shortens the text: "abcdef" at 2 gives "ab" and "cdef". The
  // new piece has no size yet and this one keeps its old rectangle, so the caller has to measure
  // both.
  auto rest = std::make_unique<FittedText>(text.Mid(position));
  rest->rect = wxRect(rect.x, rect.y, 0, 0);
  rest->indent = indent;
  rest->link = link;
  rest->lineEnd = lineEnd;
  rest->next = std::move(next);
  next = std::move(rest);
  lineEnd = false;
  text.Truncate(position);
}
