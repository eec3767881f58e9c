// CElementFont: a system font of the toolkit (face, size, family, style,
// weight, underline, strikethrough, encoding) plus a case conversion, drawing
// one line of text with the colours and effect of an appearance item. The
// font is built on first use and kept until a property changes. Owned by its
// skin; GUI thread only.
#pragma once

#include <memory>
#include <unordered_map>

#include <wx/font.h>
#include <wx/hashmap.h>

#include "skin/Element.h"
#include "skin/ElementTextable.h"

class CConfig;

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

  // `settings`: its skin's; their font face, when chosen, replaces the
  // skin's.
  CElementFont(const wxString& id, const CConfig& settings);
  ~CElementFont() override;

  // Keys "face", "size", "family", "style", "weight", "underlined",
  // "encoding", "uppercase", "strikethrough"; a recognised key drops the font.
  void Set(const wxString& key, const wxString& value) override;
  wxString Get(const wxString& key) override;

  wxSize CalculateTextSize(const wxString& text, AppearanceItem* item) override;
  int GetHeight() override;
  wxRect DrawText(CSkin* skin, wxString text, wxImage& target, const wxRect& rect, AppearanceItem* item,
                  eLinkState state, bool clip) override;

  // How many texts' measures and drawn lines the element keeps.
  size_t KeptMeasures() const { return m_Measures.sizes.size(); }
  size_t KeptLines() const { return m_Measures.lines.size(); }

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
  // Measuring asks the text layout of a memory context; a redraw of a
  // busy window measures the same few texts and the line height hundreds of
  // times. The measures hold for the font they were taken with (a copy, so
  // its data is never reused by another font) and the case mode.
  struct Measures
  {
    wxFont font;
    int caseMode = CASE_UNCHANGED;
    int height = -1;  // -1: not measured
    std::unordered_map<wxString, wxSize, wxStringHash, wxStringEqual> sizes;
    // Drawn lines by text, colours, effect, canvas and drawing road: a
    // redraw draws the same summaries of repeating events again and again,
    // and laying text out is most of a busy window's drawing.
    std::unordered_map<wxString, wxImage, wxStringHash, wxStringEqual> lines;
  };
  // The measures of the current font and case mode, emptied when either
  // changed, or when they grew past their limit.
  Measures& CurrentMeasures();
  Measures m_Measures;

  struct LineCanvas;
  void DrawDirect(LineCanvas& canvas);
  void DrawMasked(LineCanvas& canvas);

  const CConfig& m_Settings;
};
