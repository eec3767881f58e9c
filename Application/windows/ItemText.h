// CItemText: free text in a desktop window, translated, broken into lines
// that fit the item, limited to a number of lines and drawn with one text
// element and appearance; links in it change look under the mouse and open
// when clicked. Owned by its window or group; GUI thread only.
#pragma once

#include "skin/AppearanceItem.h"
#include "skin/FittedText.h"
#include "windows/Item.h"

class CElement;

class CItemText : public CItem
{
 public:
  CItemText(CSkin* skin, CWindowContainer* window);
  // Deep-copies the fitted pieces and the links; the copy fits again.
  explicit CItemText(const CItemText* other);
  // Frees the fitted pieces and the links.
  ~CItemText() override;

  std::unique_ptr<CItem> Duplicate() override;
  // Reads nothing of the store.
  bool ShowsChange(const CStoreChange& /*change*/) const override { return false; }
  void Create(bool reload) override;
  int CalculateX(int windowWidth, CItem* previous) override;
  wxRect Draw(wxImage& target, bool all) override;
  eEventResult OnMouseMove(wxMouseEvent& event) override;
  eEventResult OnLeftDown(wxMouseEvent& event) override;
  eEventResult OnLeftUp(wxMouseEvent& event) override;
  // Keys "text", "lines", "element", "color", "align", "effect",
  // "effectcolor", "effectblur", "effectoffset", "linkcolor".
  void Set(const wxString& key, const wxString& value) override;
  wxString Get(const wxString& key) override;

  // Size of the fitted block for the width, or 0 x 0.
  wxSize CalculateItemSize(int width);

  AppearanceItem m_Appearance;
  wxString m_Text;        // before translation
  int m_FittedWidth = 0;  // 0 x 0: not fitted yet
  int m_FittedHeight = 0;
  std::unique_ptr<FittedText> m_FittedText;
  CLinkArray m_Links;
  int m_Lines = 0;                     // 0: no limit

 private:
  // The text element of the appearance, or null; `found` gets the element
  // of that name whatever its kind.
  IElementTextable* TextElement(CElement** found);
  // Where a fitted piece lands in the window when the item draws it.
  wxRect DrawnRect(const FittedText& piece) const;
  // The link drawn under the point, or null.
  LinkItem* LinkAt(const wxPoint& point) const;
  // Marks the layer dirty; the answer that asks for its redraw.
  eEventResult Changed();
};
