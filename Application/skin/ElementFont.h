// CElementFont: a system font of the toolkit (face, size, family, style,
// weight, underline, strikethrough, encoding) plus a case conversion, drawing
// one line of text with the colours and effect of an appearance item. The
// font is built on first use and kept until a property changes. Owned by its
// skin; GUI thread only.
#pragma once

#include <memory>

#include <wx/font.h>

#include "skin/Element.h"
#include "skin/ElementTextable.h"

class CElementFont : public CElement, public IElementTextable
{
 public:
  // Case modes: 0 unchanged, 1 upper, 2 lower, 3 first character upper and
  // the rest lower, 4 first character of each word upper.
  enum
  {
    CASE_UNCHANGED = 0,
    CASE_UPPER = 1,
    CASE_LOWER = 2,
    CASE_FIRST_UPPER = 3,
    CASE_WORDS_UPPER = 4
  };

  explicit CElementFont(const wxString& id);
  ~CElementFont() override;

  // Keys "face", "size", "family", "style", "weight", "underlined",
  // "encoding", "uppercase", "strikethrough"; a recognised key drops the font.
  void Set(const wxString& key, const wxString& value) override;
  wxString Get(const wxString& key) override;

  wxSize CalculateTextSize(const wxString& text, AppearanceItem* item) override;
  int GetHeight() override;
  wxRect DrawText(CSkin* skin, wxString text, wxImage& target, const wxRect& rect, AppearanceItem* item,
                  eLinkState state, bool clip) override;

  // Owned by the element; built on first use.
  wxFont* GetFont();
  wxString ConvertTextCase(const wxString& text);

  // Fields the skin readers fill directly; numbers are the toolkit's font
  // codes.
  std::unique_ptr<wxFont> m_Font;
  int m_Size = 8;     // points of the skin's platform, one pixel each
  int m_Family = 70;  // default family
  int m_Style = 90;   // normal
  int m_Weight = 90;  // normal
  bool m_Underlined = false;
  wxString m_Face;  // empty: the toolkit's choice
  int m_Encoding = 0;
  int m_CaseMode = CASE_UNCHANGED;
  bool m_Strikethrough = false;  // drawn as a line, not a font attribute

 protected:
  // Whether text can be drawn straight into a canvas with alpha (the
  // platform window layer's answer); tests choose the drawing road here.
  virtual bool CanDrawAlphaText();

 private:
  struct LineCanvas;
  void DrawDirect(LineCanvas& canvas);
  void DrawMasked(LineCanvas& canvas);
};
