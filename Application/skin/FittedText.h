// Text fitted into an item: the links found while fitting, the chain of
// fitted pieces, and the tooltip records items hand to the tooltip window.
// GUI thread only.
#pragma once

#include <memory>
#include <vector>

#include <wx/dynarray.h>
#include <wx/gdicmn.h>
#include <wx/string.h>

#include "skin/AppearanceItem.h"

class CWindowContainer;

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

// The links of one text, in the order found.
using CLinkArray = std::vector<std::unique_ptr<LinkItem>>;

// One piece of a fitted text. A fitted text is a singly linked chain; a
// visual line is one or more pieces, the last with lineEnd set. A link is
// always a piece of its own.
struct FittedText
{
  // A piece for a hard line: empty rect, indent 0, line end set.
  explicit FittedText(const wxString& text);
  // Copies this piece (sharing the same LinkItem) and deep-copies the rest of
  // the chain.
  explicit FittedText(const FittedText* other);
  // Destroys the rest of the chain after this piece, without recursing.
  ~FittedText();

  FittedText(const FittedText&) = delete;
  FittedText& operator=(const FittedText&) = delete;

  // Inserts a new piece after this one holding the text from `position` on;
  // the new piece takes over the line-end flag.
  void Split(int position);

  wxRect rect;     // relative to the origin of the whole text
  int indent = 0;  // pixels, of the hard line the piece came from
  wxString text;
  bool lineEnd = true;
  LinkItem* link = nullptr;  // not owned
  std::unique_ptr<FittedText> next;
};

// One entry of a tooltip: its first line, its body and the appearance layers
// it is drawn with.
struct TooltipText
{
  wxString header;
  wxString text;
  std::vector<std::unique_ptr<AppearanceItem>> appearances;
};

// One tooltip area of an item (or the status item's tray client): the
// entries shown while the mouse rests in the rectangle.
struct TooltipClient
{
  wxRect rect;                         // in the coordinates of the item's rectangle
  CWindowContainer* window = nullptr;  // not owned; null for the tray client
  std::vector<std::unique_ptr<TooltipText>> texts;  // in order
};
