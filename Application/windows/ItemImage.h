// CItemImage: the skin item that shows one image from a bitmap element: a
// background, frame, decoration, separator or progress bar, aligned or
// scaled with unscaled border margins, with a plain or a skin tooltip. Base
// of the button and of the schedule's event boxes. Owned by its window,
// group or list; GUI thread only.
#pragma once

#include <wx/dynarray.h>
#include <wx/image.h>
#include <wx/string.h>

#include "windows/Item.h"

class CItemImage : public CItem
{
 public:
  CItemImage(CSkin* skin, CWindowContainer* window);
  // The image size starts at 0 x 0 until the next Create.
  explicit CItemImage(const CItemImage* other);
  ~CItemImage() override;

  std::unique_ptr<CItem> Duplicate() override;
  // Reads nothing of the store.
  bool ShowsChange(const CStoreChange& /*change*/) const override { return false; }
  void Create(bool reload) override;
  void Initialize(const wxSize& windowSize) override;
  void AddTooltips() override;
  wxRect Draw(wxImage& target, bool all) override;
  void AddStandardTooltip() override;
  // Keys "element", "scaling", "frame", "margins", "tooltip",
  // "minsizefromimage", "maxsizefromimage", "align", and the common keys.
  void Set(const wxString& key, const wxString& value) override;
  wxString Get(const wxString& key) override;
  // The picture to draw; borrowed from the element, null when none.
  virtual wxImage* GetImage();

  eAlign m_Align = ALIGN_TOP_LEFT;
  eScaling m_Scaling = SCALING_NONE;
  wxArrayInt m_Margins;  // always four: left, top, right, bottom, in image pixels
  wxString m_Element;
  wxString m_Tooltip;        // plain tooltip, translated when shown
  wxString m_TooltipHeader;  // skin tooltip
  wxString m_TooltipText;
  int m_Frame = 0;
  bool m_SizeFromImage = true;  // "minsizefromimage"
  bool m_NoUpscaling = false;   // "maxsizefromimage"
  int m_ImageWidth = 0;         // found at Create
  int m_ImageHeight = 0;
};
