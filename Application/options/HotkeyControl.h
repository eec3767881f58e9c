// CHotkeyControl: the text field of the hotkey page that stands for a
// captured key combination. Global hotkeys are inert on this platform: the
// field captures nothing and every hotkey's text form is empty; the key
// names and the record it holds are still real. Owned by its parent window;
// GUI thread only (the static conversions run anywhere).
#pragma once

#include <wx/textctrl.h>

#include "config/ConfigTypes.h"

class CHotkeyControl : public wxTextCtrl
{
  wxDECLARE_DYNAMIC_CLASS(CHotkeyControl);

 public:
  // For creation by class name; Create makes the window.
  CHotkeyControl();
  // Empty, default place and size, no style.
  CHotkeyControl(wxWindow* parent, int id);

  void OnKeyDown(wxKeyEvent& event);
  void OnKeyUp(wxKeyEvent& event);

  // The text form of a hotkey; "" on this platform.
  static wxString ConvertHotkeyDefinitionToString(const HotkeyDefinition& definition);
  // The name of one toolkit key code; "" for a key without a name.
  static wxString ConvertKeycode(int keyCode);
  // The system's key code for a toolkit key code: the same number here.
  static int ConvertKeycodeToVK(int keyCode);

  // What a capture has set so far; nothing sets it on this platform.
  HotkeyDefinition m_Definition;
  bool m_WindowsKeyDown = false;

 private:
  void BindEvents();
};
