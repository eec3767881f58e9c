/*
 * Draws an image button from a handful of state flags and lets the buttons of one sizer act as a
 * group. Mouse handlers only change flags and ask for a repaint; OnPaint then has Draw choose
 * background, icon and label from them. A click presses this button, releases its neighbours and
 * only then sends the button event to the program.
 */
#include "dialogs/HoverButton.h"

#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/settings.h>
#include <wx/sizer.h>

#include "util/ImageTools.h"
#include "util/TextShortening.h"

// Supplies the class information for creation by name and for the wxDynamicCast in
// UpdateOtherButtonStates, which picks the buttons out of a sizer's items.
wxIMPLEMENT_DYNAMIC_CLASS(CHoverButton, wxControl);

namespace
{
// Callers name entries with the archive's folder ("res/..."); the loader
// looks below that folder already.
wxImage LoadEntry(const wxString& name)
{
  // StartsWith stores what follows the prefix in `below`: "res/tab-normal.png" is loaded as
  // "tab-normal.png", while a name without the prefix is passed on as it is.
  wxString below;
  return CImageTools::LoadImageFromResources(name.StartsWith(L"res/", &below) ? below : name);
}
}  // namespace

// Creates no window yet; as usual with two-step creation in wxWidgets, Create has to follow.
CHoverButton::CHoverButton() : m_IconX(0), m_IconY(0)
{
  BindEvents();
}

CHoverButton::CHoverButton(const wxString& label, wxWindow* parent, int id, const wxString& image,
                           const wxString& background, bool inactive)
{
  // The last argument is the window's name, not its caption; the text that Draw shows comes from
  // m_Label.
  Create(parent, id, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE, wxDefaultValidator, label);
  SetToolTip(label);
  m_Label = label;
  m_Plain = inactive;
  m_Inactive = inactive;
  // Has to precede the sizing below, since DoGetBestSize measures the loaded images.
  LoadBitmap(image, background);
  // After the flags: an inactive piece starts 10 pixels tall.
  SetInitialSize(DoGetBestSize());
  BindEvents();
}

CHoverButton::~CHoverButton() = default;

void CHoverButton::BindEvents()
{
  Bind(wxEVT_ERASE_BACKGROUND, &CHoverButton::OnEraseBackground, this);
  Bind(wxEVT_PAINT, &CHoverButton::OnPaint, this);
  Bind(wxEVT_ENTER_WINDOW, &CHoverButton::OnWindowEnter, this);
  Bind(wxEVT_LEAVE_WINDOW, &CHoverButton::OnWindowLeave, this);
  // The second press of a quick pair arrives as a double click instead of a button-down event, so
  // without this binding it would be lost.
  Bind(wxEVT_LEFT_DCLICK, &CHoverButton::OnActivate, this);
  Bind(wxEVT_LEFT_DOWN, &CHoverButton::OnActivate, this);
}

// With a background of 120 by 60 pixels the button asks for 120 by 60, or for 120 by 10 when
// inactive.
wxSize CHoverButton::DoGetBestSize() const
{
  if (m_Inactive)
    return wxSize(m_Background.IsOk() ? m_Background.GetWidth() : 0, c_InactiveHeight);
  if (m_Background.IsOk())
    return m_Background.GetSize();
  return m_IconNormal.IsOk() ? m_IconNormal.GetSize() : wxSize(0, 0);
}

void CHoverButton::LoadBitmap(const wxString& image, const wxString& background)
{
  // An empty base name leaves the images already held as they are, so icon and background can be
  // loaded separately.
  if (!image.empty())
  {
    m_IconNormal = LoadEntry(image + L"-normal.png");
    m_IconHover = LoadEntry(image + L"-hover.png");
  }
  if (!background.empty())
  {
    m_Background = LoadEntry(background + L"-normal.png");
    m_BackgroundAfterPressed = LoadEntry(background + L"-top.png");
  }
}

void CHoverButton::UpdateOtherButtonStates()
{
  wxSizer* sizer = GetContainingSizer();
  if (!sizer)
    return;
  // Carries "the last button seen was this one" to the next button. With A, B, C and D in a row
  // and B clicked, only C gets m_AfterPressed. Spacers and other windows do not reset it, so C is
  // marked even across a gap.
  bool previousIsThis = false;
  for (wxSizerItem* item : sizer->GetChildren())
  {
    auto* button = wxDynamicCast(item->GetWindow(), CHoverButton);
    if (!button)
      continue;
    if (button == this)
    {
      previousIsThis = true;
      continue;
    }
    button->m_Pressed = false;
    button->m_AfterPressed = previousIsThis;
    button->Update();
    previousIsThis = false;
  }
}

wxString CHoverButton::ShortenLabel(wxString text, int width, const std::function<int(const wxString&)>& measure)
{
  // At 10 pixels a character and a width of 60, "MY DAY" fits and stays, "NEW EVENT" (90) becomes
  // two lines, and "CALENDAR" (80), having no space, goes on to be shortened.
  if (measure(text) <= width)
    return text;
  const int space = text.Find(L' ');
  if (space != wxNOT_FOUND)
  {
    text[size_t(space)] = L'\n';
    return text;
  }
  // Ends at an empty text when not one letter fits before the dots (or
  // there is no background to fit into).
  const wxString shortened = CTextShortening::Shorten(text, width, measure);
  return shortened == CTextShortening::c_Ellipsis ? wxString() : shortened;
}

void CHoverButton::OnEraseBackground(wxEraseEvent& /*event*/)
{
  // Never erased before painting, so the button does not flicker.
}

void CHoverButton::OnPaint(wxPaintEvent& /*event*/)
{
  wxPaintDC dc(this);
  Draw(dc);
}

void CHoverButton::Draw(wxDC& dc)
{
  // Without a background the area is empty, which leaves the label a width of 0.
  const wxSize area = m_Background.IsOk() ? m_Background.GetSize() : wxSize(0, 0);

  if (m_Pressed && !m_Plain)
  {
    // The pen gets the same colour as the brush, since DrawRectangle would otherwise outline the
    // face in the pen's colour.
    const wxColour face = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
    dc.SetBrush(wxBrush(face));
    dc.SetPen(wxPen(face, 1));
    dc.DrawRectangle(0, 0, area.x, area.y);
  }
  else if (m_AfterPressed && m_BackgroundAfterPressed.IsOk())
    dc.DrawBitmap(wxBitmap(m_BackgroundAfterPressed), 0, 0, true);
  else if (m_Background.IsOk())
    dc.DrawBitmap(wxBitmap(m_Background), 0, 0, true);

  if (!m_Inactive)
  {
    const wxImage& icon = (m_Hovered || (m_Pressed && !m_Plain)) ? m_IconHover : m_IconNormal;
    if (icon.IsOk())
      dc.DrawBitmap(wxBitmap(icon), m_IconX, m_IconY, true);
  }

  if (m_Plain)
    return;
  dc.SetFont(wxFont(wxFontInfo(14).Family(wxFONTFAMILY_DEFAULT)));
  wxString text = m_Label.Upper();
  // Measured before the label is fitted, so it allows for one line: a height of 100 and a text
  // height of 20 give 65. A second line extends downwards from there.
  const int top = area.y - 15 - dc.GetTextExtent(text).y;
  text = ShortenLabel(text, area.x, [&dc](const wxString& part) { return dc.GetTextExtent(part).x; });
  // A pale copy one pixel lower shows as a light edge under the dark text.
  dc.SetTextForeground(wxColour(200, 200, 200));
  dc.DrawLabel(text, wxRect(0, top, area.x, area.y), wxALIGN_CENTER_HORIZONTAL | wxALIGN_TOP);
  dc.SetTextForeground(wxColour(80, 80, 80));
  dc.DrawLabel(text, wxRect(0, top - 1, area.x, area.y), wxALIGN_CENTER_HORIZONTAL | wxALIGN_TOP);
}

void CHoverButton::OnWindowEnter(wxMouseEvent& /*event*/)
{
  m_Hovered = true;
  Refresh(true);
}

void CHoverButton::OnWindowLeave(wxMouseEvent& /*event*/)
{
  m_Hovered = false;
  Refresh(true);
}

void CHoverButton::OnActivate(wxMouseEvent& /*event*/)
{
  // An inactive button stops here, before its flags or its neighbours change and without sending
  // an event.
  if (m_Inactive)
    return;
  m_Pressed = true;
  UpdateOtherButtonStates();
  Refresh();
  // Refreshing the parent also repaints its children, and so the neighbours whose flags have just
  // changed.
  if (GetParent())
    GetParent()->Refresh();
  wxCommandEvent clicked(wxEVT_BUTTON, GetId());
  clicked.SetEventObject(this);
  // Comes last because the handlers run inside this call and should find the pressed states
  // already settled.
  ProcessWindowEvent(clicked);
}
