// CDialogMessage: the program's one message box (error, warning, information,
// question). GUI thread only. Every shortcut asks CMessagePresenter first.
#pragma once

#include <utility>
#include <vector>

#include <wx/string.h>

#include "util/MessagePresenter.h"

class wxWindow;

class CDialogMessage
{
public:
  enum
  {
    ICON_WARNING = PresentedMessage::ICON_WARNING,
    ICON_ERROR = PresentedMessage::ICON_ERROR,
    ICON_QUESTION = PresentedMessage::ICON_QUESTION,
    ICON_INFORMATION = PresentedMessage::ICON_INFORMATION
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
  // Shows a message for real: the presenter the program installs.
  static int Present(const PresentedMessage& message);
  // Makes this box the one CMessagePresenter shows.
  static void InstallPresenter();
  // Closes every open program message box (a modal one ends with 5101).
  static void DestroyWindows();

private:
  static int ShowCustom(wxWindow* parent, int icon, const wxString& headline, const wxString& text,
                        const Buttons& buttons);
  static int Show(wxWindow* parent, int icon, const wxString& headline, const wxString& text);
};
