/*
 * Keeps a text as a chain of pieces in which each piece owns those behind it: copying duplicates
 * the chain, destroying a piece frees the rest, and splitting links the remainder in directly
 * after the piece.
 */
#include "windows/FittedText.h"

#include <algorithm>

FittedText::FittedText(const wxString& pieceText) : text(pieceText) {}

FittedText::FittedText(const FittedText* other)
    : rect(other->rect), indent(other->indent), text(other->text), lineEnd(other->lineEnd), link(other->link)
{
  // Iterative, so that a long text cannot exhaust the stack.
  FittedText* tail = this;
  for (const FittedText* source = other->next; source; source = source->next)
  {
    FittedText* copy = new FittedText(source->text);
    copy->rect = source->rect;
    copy->indent = source->indent;
    copy->lineEnd = source->lineEnd;
    copy->link = source->link;
    tail->next = copy;
    tail = copy;
  }
}

FittedText::~FittedText()
{
  // Unlink before deleting so that each piece's destructor sees no chain.
  FittedText* piece = next;
  next = nullptr;
  while (piece)
  {
    FittedText* following = piece->next;
    piece->next = nullptr;
    delete piece;
    piece = following;
  }
}

// Split(6) on "hello world" leaves "hello " here and "world" in the new piece, which takes over
// the line end and has no size until it is measured.
void FittedText::Split(int position)
{
  const int length = static_cast<int>(text.length());
  position = std::max(0, std::min(position, length));
  FittedText* rest = new FittedText(text.Mid(position));
  rest->rect = wxRect(rect.x, rect.y, 0, 0);
  rest->indent = indent;
  rest->link = link;
  rest->lineEnd = lineEnd;
  rest->next = next;
  next = rest;
  lineEnd = false;
  text.Truncate(position);
}
