#include "dialogs/HoverButton.h"

wxIMPLEMENT_DYNAMIC_CLASS(CHoverButton, wxControl);

CHoverButton::CHoverButton() : m_IconX(0), m_IconY(0) {}

CHoverButton::CHoverButton(const wxString& label, wxWindow* /*parent*/, int /*id*/, const wxString& /*image*/,
                           const wxString& /*background*/, bool inactive)
    : m_Label(label), m_Plain(inactive), m_Inactive(inactive)
{
  // TODO: filled in with the hover button (creates the control, loads images)
}

CHoverButton::~CHoverButton() = default;

wxSize CHoverButton::DoGetBestSize() const
{
  // TODO: filled in with the hover button
  return wxSize(0, 0);
}

void CHoverButton::LoadBitmap(const wxString& /*image*/, const wxString& /*background*/)
{
  // TODO: filled in with the hover button
}

void CHoverButton::UpdateOtherButtonStates()
{
  // TODO: filled in with the hover button
}

void CHoverButton::OnEraseBackground(wxEraseEvent& /*event*/)
{
  // Never erased before painting, so the button does not flicker.
}

void CHoverButton::OnPaint(wxPaintEvent& /*event*/)
{
  // TODO: filled in with the hover button
}

void CHoverButton::OnWindowEnter(wxMouseEvent& /*event*/)
{
  // TODO: filled in with the hover button
}

void CHoverButton::OnWindowLeave(wxMouseEvent& /*event*/)
{
  // TODO: filled in with the hover button
}

void CHoverButton::OnActivate(wxMouseEvent& /*event*/)
{
  // TODO: filled in with the hover button
}
