/*
 * Keeps key presses from the text field and gives toolkit key codes their display names. Both
 * constructors go through the same binding step, so a control created by class name reacts like
 * one made in code. The conversions are static and touch none of the control's state.
 */
#include "options/HotkeyControl.h"

#include <wx/intl.h>

#include "util/Log.h"

wxIMPLEMENT_DYNAMIC_CLASS(CHotkeyControl, wxTextCtrl);

// wxIMPLEMENT_DYNAMIC_CLASS creates the object through this constructor. Binding works before the
// window exists, because handlers belong to the object.
CHotkeyControl::CHotkeyControl()
{
  BindEvents();
}

CHotkeyControl::CHotkeyControl(wxWindow* parent, int id)
    : wxTextCtrl(parent, id, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0)
{
  BindEvents();
}

void CHotkeyControl::BindEvents()
{
  Bind(wxEVT_KEY_DOWN, &CHotkeyControl::OnKeyDown, this);
  Bind(wxEVT_KEY_UP, &CHotkeyControl::OnKeyUp, this);
}

void CHotkeyControl::OnKeyDown(wxKeyEvent& /*event*/)
{
  // Nothing is captured: there are no global hotkeys to bind it to. Not
  // skipping the event keeps typed text out of the field.
}

void CHotkeyControl::OnKeyUp(wxKeyEvent& event)
{
  // Releasing either Windows key clears the shared flag, even if the other is still held.
  const int key = event.GetKeyCode();
  if (key == WXK_WINDOWS_LEFT || key == WXK_WINDOWS_RIGHT)
    m_WindowsKeyDown = false;
}

wxString CHotkeyControl::ConvertHotkeyDefinitionToString(const HotkeyDefinition& /*definition*/)
{
  return wxString();
}

wxString CHotkeyControl::ConvertKeycode(int keyCode)
{
  CLog::DebugArgs(L"Hotkey code: %i", keyCode);
  // Letters keep their case: 'a' gives "a". The keypad and function keys have toolkit codes above
  // the ASCII range, so these tests cannot overlap.
  if ((keyCode >= 'A' && keyCode <= 'Z') || (keyCode >= 'a' && keyCode <= 'z') || (keyCode >= '0' && keyCode <= '9'))
    return wxString(static_cast<wchar_t>(keyCode));
  // The offset from the first key gives the name: WXK_NUMPAD0 + 7 becomes "7", and below, WXK_F1 +
  // 11 becomes "F12".
  if (keyCode >= WXK_NUMPAD0 && keyCode <= WXK_NUMPAD9)
    return wxString(static_cast<wchar_t>(L'0' + keyCode - WXK_NUMPAD0));
  if (keyCode >= WXK_F1 && keyCode <= WXK_F24)
    return wxString::Format(L"F%i", keyCode - WXK_F1 + 1);
  switch (keyCode)
  {
    case WXK_BACK: return _("Back");
    case WXK_TAB: return _("Tab");
    case WXK_RETURN: return _("Return");
    case WXK_ESCAPE: return _("Esc");
    case WXK_SPACE: return _("Space");
    case WXK_DELETE: return _("Delete");
    case WXK_END: return _("End");
    case WXK_HOME: return _("Home");
    case WXK_LEFT: return _("Left");
    case WXK_UP: return _("Up");
    case WXK_RIGHT: return _("Right");
    case WXK_DOWN: return _("Down");
    case WXK_INSERT: return _("Insert");
    case WXK_NUMLOCK: return _("NumLock");
    case WXK_SCROLL: return _("ScrollLock");
    case WXK_PAGEUP: return _("Page Up");
    case WXK_PAGEDOWN: return _("Page Down");
    // The keypad's signs; its separator and decimal keys are named as the
    // keys of a keyboard whose decimal sign is a comma.
    case WXK_NUMPAD_MULTIPLY: return L"*";
    case WXK_NUMPAD_ADD: return L"+";
    case WXK_NUMPAD_SEPARATOR: return L".";
    case WXK_NUMPAD_SUBTRACT: return L"-";
    case WXK_NUMPAD_DECIMAL: return L",";
    case WXK_NUMPAD_DIVIDE: return L"/";
    default: return wxString();
  }
}

int CHotkeyControl::ConvertKeycodeToVK(int keyCode)
{
  return keyCode;
}
