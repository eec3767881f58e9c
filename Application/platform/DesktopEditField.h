// CDesktopEditField: a single-line text entry of the platform laid over a
// desktop window at a rectangle: its text, colours, alignment, font,
// visibility and keyboard focus, and the key presses (before the entry
// applies them) and focus changes it reports to its owner. Input methods
// work as in any entry: a key that finishes a composition is not reported
// as Return. Owned by the edit field of an edit box; GUI thread only.
#pragma once

#include <memory>

#include <wx/colour.h>
#include <wx/font.h>
#include <wx/gdicmn.h>
#include <wx/string.h>

class CDesktopWindow;

// What an entry tells the one holding it. GUI thread only.
class CDesktopEditFieldOwner
{
 public:
  // A key pressed in the entry before the entry applies it; enter is Return
  // or the keypad's Enter, which the entry then does not see.
  virtual void OnEditKey(bool enter) = 0;
  // The entry got (true) or lost (false) the keyboard focus.
  virtual void OnEditFocus(bool focused) = 0;

 protected:
  ~CDesktopEditFieldOwner() = default;
};

class CDesktopEditField
{
 public:
  explicit CDesktopEditField(CDesktopEditFieldOwner& owner);
  // Takes the entry out of its window.
  ~CDesktopEditField();

  CDesktopEditField(const CDesktopEditField&) = delete;
  CDesktopEditField& operator=(const CDesktopEditField&) = delete;

  // Puts a shown entry over the window at the rectangle (window
  // coordinates). False when the window has no system window yet.
  bool Create(CDesktopWindow& window, const wxRect& rect);
  void Show(bool show);
  // true: the entry becomes the window's focus; false: the window keeps no
  // focus in an entry.
  void SetFocus(bool focus);
  // Whether the entry is its window's focus.
  bool HasFocus() const;
  // Kept inside the window, so the entry never makes the window grow.
  void SetRect(const wxRect& rect);
  void SetText(const wxString& text);
  wxString GetText() const;
  // Colour of the text, alignment (centred or the default) and background.
  void SetTextFormat(const wxColour& text, bool centred, const wxColour& background);
  // The font's face, pixel size, weight, slant and underline.
  void SetFont(const wxFont& font);

 private:
  struct Native;  // defined by the backend

  CDesktopEditFieldOwner& m_Owner;
  std::unique_ptr<Native> m_Native;
};
