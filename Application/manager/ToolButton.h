// CToolButton: the manager toolbar's self-drawn button: a picture above a
// small upper-case label, with looks of its own for hover, pressed, toggled
// and disabled. A click arrives at the parent as an ordinary button command
// event with the button's id. Owned by its parent window; GUI thread only.
#pragma once

#include <wx/control.h>
#include <wx/font.h>
#include <wx/image.h>
#include <wx/string.h>

class wxDC;

class CToolButton : public wxControl
{
  wxDECLARE_DYNAMIC_CLASS(CToolButton);

 public:
  CToolButton();
  // image: the pictures' name inside the image archive without its
  // suffix, e.g. "res/toolbutton-add" for "-normal.png" and "-hover.png".
  CToolButton(const wxString& label, wxWindow* parent, int id, const wxString& image);
  ~CToolButton() override;

  // Fills the three pictures; one that cannot be read stays empty.
  void LoadBitmap(const wxString& name);
  // The text with at most one space turned into a line break; `size` gets
  // its extent plus 10 pixels of width. The DC has the label font.
  wxString AdjustAndCalcTextSize(wxDC& dc, const wxString& text, wxSize& size) const;

  // The whole button as OnPaint shows it, in the DC's coordinates.
  void Draw(wxDC& dc) const;
  void OnPaint(wxPaintEvent& event);
  void OnWindowEnter(wxMouseEvent& event);
  void OnWindowLeave(wxMouseEvent& event);
  void OnMouseLeftDown(wxMouseEvent& event);
  void OnActivate(wxMouseEvent& event);

  // The disabled picture: the normal one at a fifth of its opacity. One
  // without alpha gets a full alpha plane first; an empty one stays empty.
  static wxImage MakeDisabledImage(const wxImage& normal);
  // The label's font: the font in use, a little smaller, as the label is
  // upper case.
  static wxFont LabelFont(const wxFont& inUse);

  wxImage m_ImageNormal;
  wxImage m_ImageHover;     // while hovered or toggled
  wxImage m_ImageDisabled;  // while !m_Enabled
  bool m_Hover = false;
  bool m_Pressed = false;  // pressed here, not yet released or left
  // Written by the owner only, who refreshes after changing them (and
  // calls Enable with m_Enabled).
  bool m_Toggled = false;
  bool m_Enabled = true;
  wxFont m_Font;  // LabelFont of the font in use when made

 protected:
  wxSize DoGetBestSize() const override;

 private:
  void BindEvents();
};
