// CItemGroupScroll: a group whose children are laid out in a content area
// that may be taller than the group; a vertical scroll bar drawn from a bar
// and a thumb image shows and moves the visible part. The scroll state is
// the content offset and the thumb position that goes with it. Owned by its
// window, group or schedule; GUI thread only.
#pragma once

#include <functional>
#include <vector>

#include <wx/dynarray.h>
#include <wx/gdicmn.h>

#include "windows/ItemGroup.h"

class CItemGroupScroll : public CItemGroup
{
 public:
  enum
  {
    THUMB_NORMAL = 0,
    THUMB_PRESSED = 1,
    THUMB_HOVER = 2
  };

  CItemGroupScroll(CSkin* skin, CWindowContainer* window);
  explicit CItemGroupScroll(const CItemGroupScroll* other);
  ~CItemGroupScroll() override;

  std::unique_ptr<CItem> Duplicate() override;
  int CalculateX(int windowWidth, CItem* previous) override;
  int CalculateY(int windowHeight, CItem* previous) override;
  void Initialize(const wxSize& windowSize) override;
  TooltipClient* GetToolTip(const wxPoint& point) override;
  wxRect Draw(wxImage& target, bool all) override;
  eEventResult OnMouseMove(wxMouseEvent& event) override;
  eEventResult OnLeftDown(wxMouseEvent& event) override;
  eEventResult OnLeftUp(wxMouseEvent& event) override;
  eEventResult OnLeftDoubleClick(wxMouseEvent& event) override;
  eEventResult OnMouseWheel(wxMouseEvent& event) override;
  wxMenu* GetContextMenu(const wxPoint& point, wxString& title) override;
  // Keys "showscrollbaralways", "shrinktofit", "barelement", "barscaling",
  // "barmargins", "thumbelement", "thumbscaling", "thumbmargins".
  void Set(const wxString& key, const wxString& value) override;
  wxString Get(const wxString& key) override;

  // offset in content pixels; save stores it as "ScrollGroupPosition".
  void SetScrollOffset(int offset, bool save);
  // Returns the contents height for the group's size.
  int CalculateContentsSize(const wxSize& size);
  // Borrowed from the elements; null when missing.
  void GetImages(wxImage*& bar, wxImage*& thumb);

  int m_ThumbPosition = 0;  // top of the thumb below the group's top
  int m_PressPosition = 0;  // thumb position when it was pressed
  int m_ContentsWidth = -1;
  int m_ContentsHeight = -1;
  wxRect m_ThumbRect;
  int m_BarWidth = 0;
  wxString m_BarElement;
  wxArrayInt m_BarMargins;  // four
  eScaling m_BarScaling = SCALING_NONE;
  wxString m_ThumbElement;
  wxArrayInt m_ThumbMargins;  // four
  eScaling m_ThumbScaling = SCALING_NONE;
  int m_ThumbState = THUMB_NORMAL;
  wxPoint m_PressPoint;
  bool m_Dragging = false;
  bool m_ShowAlways = false;   // "showscrollbaralways"
  bool m_ShrinkToFit = false;  // "shrinktofit"
  int m_DrawnOffset = -1;      // the content offset the own image shows
  int m_ThumbMinLength = 0;    // the thumb image's height
  // The exact content offset, valid while the thumb stands at
  // m_OffsetThumb: thumb pixels alone cannot reach every row of a long list.
  int m_Offset = 0;
  int m_OffsetThumb = 0;
  // The bottom each child reported to the last layout, by child.
  std::vector<int> m_ChildBottoms;

  // Content pixels above the shown part: the exact offset last set, else
  // the thumb's place along its track; 0 while there is nothing to scroll.
  int GetContentOffset() const;

  // Set by a child laid out in part from guessed sizes below the view (a
  // long list): makes the content above a content y exact. The group calls
  // it before it shows, scrolls to or reads a place there; INT_MAX asks for
  // all of it. Null when no child needs it.
  std::function<void(int)> m_FitContents;
  // A child's height changed by `delta` after the layout, and the children
  // after it with it: the contents and the thumb follow.
  void ChildHeightChanged(const CItem* child, int delta);

 private:
  // The contents exact down to the content y `bottom`.
  void FitContents(int bottom);
  // Only contents taller than a group of some height scroll.
  bool CanScroll() const;
  int ThumbLength() const;
  // Where the thumb can move: the group's height less the thumb's length.
  int TrackLength() const;
  int OffsetForThumb(int thumb) const;
  // Content pixels a wheel step of `step` thumb pixels stands for.
  int WheelMove(int step) const;
  int ThumbForOffset(int offset) const;
  // Sets the exact offset (clamped to the content) and the thumb for it.
  void MoveContentTo(int offset);
  // Between the top of the bar and the lowest place the thumb fits.
  int ClampThumb(int position) const;
  // Stores the content offset of the thumb as "ScrollGroupPosition".
  void SaveThumb();
  void StoreOffset(int offset);
  void MarkDirty();
  // Draws the children into the own image, which holds only the part of
  // the content shown from `offset` down.
  void DrawShownPart(int offset, bool all);
  // Sizes the thumb and centres bar and thumb in the bar column.
  void PlaceBar(const wxImage& bar, const wxImage& thumb, wxRect& barRect);
  static void SetMargins(wxArrayInt& margins, const wxString& value);
};
