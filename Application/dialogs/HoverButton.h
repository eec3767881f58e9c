// CHoverButton: a drawn image button of the program's own dialogs: a
// background, an icon that changes under the mouse and an optional label.
// Buttons that share a sizer act as the tabs of a tab bar. Owned by its
// parent window; GUI thread only.
#pragma once

#include <functional>

#include <wx/control.h>
#include <wx/image.h>
#include <wx/string.h>

class wxDC;

class CHoverButton : public wxControl
{
  wxDECLARE_DYNAMIC_CLASS(CHoverButton);

 public:
  // For creation by class name: empty images and label, offsets 0.
  CHoverButton();
  // image, background: base names in the image archive ("-normal.png",
  // "-hover.png" and "-top.png" are appended). An inactive button ignores
  // clicks, draws no icon and is 10 pixels tall.
  CHoverButton(const wxString& label, wxWindow* parent, int id, const wxString& image,
               const wxString& background, bool inactive);
  ~CHoverButton() override;

  static constexpr int c_InactiveHeight = 10;

  // Loads the images; a missing entry leaves its image empty.
  void LoadBitmap(const wxString& image, const wxString& background);
  // Releases the other buttons of the same sizer and marks the one after
  // this button.
  void UpdateOtherButtonStates();

  // A label (in capitals) fitted into `width` pixels as `measure` counts
  // them: unchanged when it fits; else its first space becomes a line feed;
  // else shortened with "..." (CTextShortening), or an empty text when not
  // one letter fits before the dots.
  static wxString ShortenLabel(wxString text, int width, const std::function<int(const wxString&)>& measure);

  // Draws the button as its state says: background (or the button face
  // when pressed), icon, label. The drawing area is the background's size.
  void Draw(wxDC& dc);

  void OnEraseBackground(wxEraseEvent& event);
  void OnPaint(wxPaintEvent& event);
  void OnWindowEnter(wxMouseEvent& event);
  void OnWindowLeave(wxMouseEvent& event);
  void OnActivate(wxMouseEvent& event);

  wxImage m_IconNormal;
  wxImage m_IconHover;
  wxImage m_BackgroundAfterPressed;
  wxImage m_Background;  // its size is the drawing area
  wxString m_Label;
  int m_IconX = 25;
  int m_IconY = 15;
  bool m_Plain = false;  // no label and no pressed look
  bool m_Pressed = false;
  bool m_AfterPressed = false;
  bool m_Hovered = false;
  bool m_Inactive = false;

 protected:
  // Inactive: the background's width and c_InactiveHeight; otherwise the
  // background's size, or the normal icon's without a background.
  wxSize DoGetBestSize() const override;

 private:
  void BindEvents();
};
