// CMessagePresenter: every modal question and message of the program passes
// here before a box is shown. Tests install a handler that answers in
// advance, so no test ever waits on a dialog.
#pragma once

#include <functional>

#include <wx/arrstr.h>
#include <wx/string.h>

class wxWindow;

struct PresentedMessage
{
  int icon = 0;  // 256 warning, 512 error, 1024 question, 2048 information
  wxString headline;
  wxString text;
  // Filled for a choice among items; the answer is then the chosen index,
  // or wxNOT_FOUND when the user cancelled.
  wxArrayString choices;
};

class CMessagePresenter
{
public:
  // Returns the id of the button the user would have pressed.
  using Handler = std::function<int(const PresentedMessage& message)>;

  CMessagePresenter() = delete;

  static void SetHandler(Handler handler);
  // True when a handler answered; the answer is then in `answer`.
  static bool Intercept(const PresentedMessage& message, int& answer);

  // Asks the user to pick one item; the first is preselected. The chosen
  // index, or wxNOT_FOUND when cancelled.
  static int Choose(wxWindow* parent, const wxString& caption, const wxString& text, const wxArrayString& choices);
};
