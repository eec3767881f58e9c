// What a list row is while it has no object of its own: a long CItemList
// keeps its rows far from the view as these models, with the place its
// layout gave them, and makes a row again from its model when it comes near.
// Owned by the list; GUI thread only.
#pragma once

#include <memory>
#include <vector>

#include <wx/datetime.h>
#include <wx/gdicmn.h>
#include <wx/string.h>
#include <wx/variant.h>

#include "windows/Item.h"
#include "windows/ItemGroupItem.h"

// A row's coordinates as its layout evaluated them, with what they were
// given and solved. Made and copied by the list's layout, beside which it
// is defined.
struct CListRowPlacement
{
  int values[CItem::COORD_COUNT] = {};
  int offsets[CItem::COORD_COUNT] = {};
  unsigned char given = 0, relative = 0, originBits = 0, solved = 0;

  CListRowPlacement() = default;
  explicit CListRowPlacement(const CItem& row);
  void CopyTo(CItem& row) const;
};

// What a released row is: what its build gave it and where its layout
// placed it. Its children (a link button, the skin's items) are kept as
// they were.
struct CListRowModel
{
  CListRowModel() = default;
  CListRowModel(const CListRowModel&) = delete;
  CListRowModel(CListRowModel&&) = default;
  CListRowModel& operator=(CListRowModel&&) = default;

  bool released = false;
  unsigned long kind = 0;
  wxString guid;
  wxString text;
  wxDateTime date;
  wxVariant value;
  int depth = 0;
  bool multiline = true;
  bool visible = true;
  int linkRoom = 0;
  wxSize itemSize;
  CSharedAppearance looks;
  std::vector<std::unique_ptr<CItem>> children;
  CListRowPlacement placement;
  wxRect rect;  // as laid out, before the list's m_RowsShift
  // False for a row kept as its model from its build on until the list's
  // layout has placed it: its placement and rect are not whole yet.
  bool placed = false;
  // The text width itemSize was fitted to in this layout; -1: none.
  int fitWidth = -1;
  // itemSize is a guess: the row is still to be fitted.
  bool estimated = false;
};

// The models by index, in blocks of many that never move: a long build
// adds them row by row, a vector would copy every model as it grows
// (wxString has no move), and a deque gives a model this large a block
// of its own, an allocation per row.
class CListRowModels
{
 public:
  CListRowModel& operator[](size_t index) { return m_Blocks[index / c_Block][index % c_Block]; }
  const CListRowModel& operator[](size_t index) const { return m_Blocks[index / c_Block][index % c_Block]; }
  size_t size() const { return m_Size; }
  // Models past a smaller size are emptied, as if made anew on growth.
  void resize(size_t size);
  void clear();

 private:
  // Large enough that a long list's build asks the heap for few blocks:
  // after a calendar's load the heap is in many pieces, and finding room
  // for a small block each 16 models was a tenth of a 20,000-row build.
  static constexpr size_t c_Block = 128;
  std::vector<std::unique_ptr<CListRowModel[]>> m_Blocks;
  size_t m_Size = 0;
};
