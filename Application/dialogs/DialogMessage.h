// CDialogMessage: the program's one message box (error, warning, information,
// question). GUI thread only. Every shortcut asks CMessagePresenter first.
#pragma once

#include <utility>
#include <vector>

#include <wx/string.h>

class wxWindow;

class CDialogMessage
{
public:
  enum
  {
    ICON_WARNING = 256,
    ICON_ERROR = 512,
    ICON_QUESTION = 1024,
    ICON_INFORMATION = 2048
  };

  // Yes/No question; returns 5103 (Yes) or 5104 (No).
  static int Question(wxWindow* parent, const wxString& headline, const wxString& text);
  static void Information(wxWindow* parent, const wxString& headline, const wxString& text);
  static void Warning(wxWindow* parent, const wxString& headline, const wxString& text);
  static void Error(wxWindow* parent, const wxString& headline, const wxString& text);
  // One message row under buttons of the caller's choice (id, label), in
  // order; returns the id of the button pressed, or wxID_CANCEL when the box
  // was closed otherwise.
  using Buttons = std::vector<std::pair<int, wxString>>;
  static int Custom(wxWindow* parent, int icon, const wxString& headline, const wxString& text,
                    const Buttons& buttons);
  // Closes every open program message box (a modal one ends with 5101).
  static void DestroyWindows();

private:
  static int Show(wxWindow* parent, int icon, const wxString& headline, const wxString& text);
};
