/*
 * Draws a button from its own pictures and label rather than a native control's look. The
 * constructor creates the window, then loads the pictures and sets label and font, on which the
 * best size depends, and binds the events last. The mouse handlers change the hover and pressed
 * flags and ask for a repaint; OnPaint hands its DC to Draw, which chooses box, picture and
 * colours from the flags. DoGetBestSize and Draw break the upper-case label in the same way, so
 * the space asked for matches what is painted.
 */
#include "manager/ToolButton.h"

#include <algorithm>
#include <memory>

#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/filesys.h>

#include "manager/ToolButtonLabel.h"
#include "util/ImageTools.h"

wxIMPLEMENT_DYNAMIC_CLASS(CToolButton, wxControl);

namespace
{
const wxColour c_Box(200, 200, 200);
const wxColour c_Highlight(240, 240, 240);
const wxColour c_Label(100, 100, 100);
const wxColour c_LabelDisabled(160, 160, 160);

// The pictures live below "res/" in the archive; the names carry that
// folder.
wxImage LoadPicture(const wxString& name)
{
  // "res/toolbutton-add-normal.png" is looked up as "toolbutton-add-normal.png"; a name without
  // the folder passes unchanged.
  const wxString inArchive = name.StartsWith(L"res/") ? name.Mid(4) : name;
  return CImageTools::LoadImageFromResources(inArchive);
}

TextMeasure MeasureOn(wxDC& dc)
{
  // The DC is captured by reference, so the measure must not outlive it, and it measures in
  // whatever font the DC has when called.
  return [&dc](const wxString& text) { return dc.GetMultiLineTextExtent(text); };
}
}  // namespace

CToolButton::CToolButton() = default;

CToolButton::CToolButton(const wxString& label, wxWindow* parent, int id, const wxString& image)
{
  Create(parent, id, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE, wxDefaultValidator, label);
  SetToolTip(label);
  LoadBitmap(image);
  SetLabel(label);
  m_Font = LabelFont(GetFont());
  // Create and SetLabel may already have had a best size computed and cached while m_Font was
  // unset; dropping it makes the next query measure with the label font.
  InvalidateBestSize();
  BindEvents();
}

CToolButton::~CToolButton() = default;

void CToolButton::BindEvents()
{
  Bind(wxEVT_PAINT, &CToolButton::OnPaint, this);
  Bind(wxEVT_ENTER_WINDOW, &CToolButton::OnWindowEnter, this);
  Bind(wxEVT_LEAVE_WINDOW, &CToolButton::OnWindowLeave, this);
  Bind(wxEVT_LEFT_DOWN, &CToolButton::OnMouseLeftDown, this);
  Bind(wxEVT_LEFT_UP, &CToolButton::OnActivate, this);
}

wxImage CToolButton::MakeDisabledImage(const wxImage& normal)
{
  if (!normal.IsOk() || normal.GetWidth() < 1 || normal.GetHeight() < 1)
    return wxImage();
  // Assigning a wxImage shares its pixels, so the fade gets a copy to keep the normal picture at
  // full strength.
  wxImage disabled = CImageTools::CopyImage(normal);
  // The fade works on the alpha plane, which a picture without one lacks.
  if (!disabled.HasAlpha())
    disabled.InitAlpha();
  CImageTools::MultiplyAlpha(0.2, disabled);
  return disabled;
}

void CToolButton::LoadBitmap(const wxString& name)
{
  m_ImageNormal = LoadPicture(name + L"-normal.png");
  m_ImageHover = LoadPicture(name + L"-hover.png");
  m_ImageDisabled = MakeDisabledImage(m_ImageNormal);
}

wxFont CToolButton::LabelFont(const wxFont& inUse)
{
  wxFont font = inUse.IsOk() ? inUse : *wxNORMAL_FONT;
  // A fixed 8-pixel font came out about 5 pixels high on screen; the label
  // follows the reader's font instead, never under 8 points unless that
  // font is smaller still.
  const double points = font.GetFractionalPointSize();
  // Examples: 12 points give 10.2; 9 points give 7.65, raised to 8; 7 points stay 7, since the
  // floor is then the font's own size.
  font.SetFractionalPointSize(std::max(points * 0.85, std::min(points, 8.0)));
  return font;
}

wxString CToolButton::AdjustAndCalcTextSize(wxDC& dc, const wxString& text, wxSize& size) const
{
  return BreakToolButtonLabel(text, MeasureOn(dc), size);
}

wxSize CToolButton::DoGetBestSize() const
{
  wxMemoryDC dc;
  // m_Font is not yet set while the constructor is inside Create, hence the fallback.
  dc.SetFont(m_Font.IsOk() ? m_Font : *wxNORMAL_FONT);
  wxSize size;
  AdjustAndCalcTextSize(dc, GetLabel().Upper(), size);
  // A 32-pixel picture over a 13-pixel line needs 32 + 5 + 13 + 3 = 53 and gets the minimum of 57;
  // two lines of 26 pixels in all need 66.
  return ToolButtonBestSize(size, m_ImageNormal.IsOk() ? m_ImageNormal.GetHeight() : 0);
}

void CToolButton::OnPaint(wxPaintEvent& /*event*/)
{
  wxPaintDC dc(this);
  Draw(dc);
}

void CToolButton::Draw(wxDC& dc) const
{
  const wxSize best = GetBestSize();
  const bool shifted = m_Pressed && !m_Toggled;
  const int pictureWidth = m_ImageNormal.IsOk() ? m_ImageNormal.GetWidth() : 0;
  const int pictureHeight = m_ImageNormal.IsOk() ? m_ImageNormal.GetHeight() : 0;
  // Centred by halves: a width of 45 and a 32-pixel picture give x = 22 - 16 = 6.
  wxPoint picture(best.x / 2 - pictureWidth / 2, 2);
  if (m_Pressed || m_Toggled)
  {
    dc.SetPen(wxPen(c_Box, 1));
    dc.SetBrush(wxBrush(c_Box));
    dc.DrawRoundedRectangle(0, 1, best.x, best.y - 2, 3.0);
    if (shifted)
      picture += wxPoint(1, 1);
  }
  // Disabled wins over toggled and hovered, so a disabled button shows no hover picture even with
  // the mouse over it.
  const wxImage& image = !m_Enabled ? m_ImageDisabled : (m_Toggled || m_Hover) ? m_ImageHover : m_ImageNormal;
  // An empty picture draws nothing.
  if (image.IsOk() && image.GetWidth() > 0 && image.GetHeight() > 0)
    dc.DrawBitmap(wxBitmap(image), picture, false);

  dc.SetFont(m_Font);
  wxSize unused;
  const wxString text = AdjustAndCalcTextSize(dc, GetLabel().Upper(), unused);
  wxRect rect(0, pictureHeight + c_ToolButtonLabelGap, best.x, best.y);
  if (shifted)
    rect.Offset(1, 1);
  // A light pass one pixel lower shows as a highlight under the label.
  dc.SetTextForeground(c_Highlight);
  dc.DrawLabel(text, wxNullBitmap, rect, wxALIGN_CENTER_HORIZONTAL, -1);
  rect.Offset(0, -1);
  dc.SetTextForeground(m_Enabled ? c_Label : c_LabelDisabled);
  dc.DrawLabel(text, wxNullBitmap, rect, wxALIGN_CENTER_HORIZONTAL, -1);
}

void CToolButton::OnWindowEnter(wxMouseEvent& /*event*/)
{
  m_Hover = true;
  Refresh();
}

// Leaving also drops the pressed look, because the release may then happen elsewhere and never
// reach this button.
void CToolButton::OnWindowLeave(wxMouseEvent& /*event*/)
{
  m_Hover = false;
  m_Pressed = false;
  Refresh();
}

void CToolButton::OnMouseLeftDown(wxMouseEvent& /*event*/)
{
  m_Pressed = true;
  Refresh();
}

void CToolButton::OnActivate(wxMouseEvent& /*event*/)
{
  m_Pressed = false;
  Refresh();
  // A command event travels up the parent chain, which is how the owner hears of it. It goes out
  // last, so no member is used here after a handler has run.
  wxCommandEvent click(wxEVT_BUTTON, GetId());
  ProcessEvent(click);
}
