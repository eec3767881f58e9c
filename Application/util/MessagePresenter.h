// CMessagePresenter: every modal question and message of the program passes
// here before a box is shown. Any layer may ask; the box itself belongs to
// the dialogs, which install themselves as the presenter at start-up. Tests
// install a handler that answers in advance, so no test ever waits on a
// dialog. GUI thread only.
#pragma once

#include <functional>
#include <utility>
#include <vector>

#include <wx/arrstr.h>
#include <wx/string.h>

class wxWindow;

struct PresentedMessage
{
  enum
  {
    ICON_WARNING = 256,
    ICON_ERROR = 512,
    ICON_QUESTION = 1024,
    ICON_INFORMATION = 2048
  };

  int icon = 0;  // one of the ICON_ values, 0 for a plain choice
  wxString headline;
  wxString text;
  // Filled for a choice among items; the answer is then the chosen index,
  // or wxNOT_FOUND when the user cancelled.
  wxArrayString choices;
  // Buttons of the caller's choice (id, label), in order; empty for the
  // icon's own buttons (Yes/No for a question, OK otherwise).
  std::vector<std::pair<int, wxString>> buttons;
  wxWindow* parent = nullptr;  // not owned; may be null
  // Non-zero for the toolkit's plain box (not the program's own) with this
  // style: wxOK or wxYES_NO with a wxICON_ flag.
  long plainStyle = 0;
};

class CMessagePresenter
{
public:
  // Returns the id of the button the user pressed.
  using Handler = std::function<int(const PresentedMessage& message)>;

  CMessagePresenter() = delete;

  // The tests' answers; an empty handler removes them.
  static void SetHandler(Handler handler);
  // True when the tests' handler answered; the answer is then in `answer`.
  static bool Intercept(const PresentedMessage& message, int& answer);

  // The box that shows messages for real, installed by the dialogs layer.
  static void SetPresenter(Handler presenter);

  // The test handler's answer, else the installed presenter's. Without
  // either the message is logged and answered with wxID_CANCEL
  // (wxNOT_FOUND for a choice).
  static int Present(const PresentedMessage& message);

  // Yes/No question; wxID_YES or wxID_NO (wxID_CANCEL when closed).
  static int Question(wxWindow* parent, const wxString& headline, const wxString& text);
  static void Information(wxWindow* parent, const wxString& headline, const wxString& text);
  static void Warning(wxWindow* parent, const wxString& headline, const wxString& text);
  static void Error(wxWindow* parent, const wxString& headline, const wxString& text);
  // The id of the button pressed, or wxID_CANCEL when the box was closed
  // otherwise.
  static int Custom(wxWindow* parent, int icon, const wxString& headline, const wxString& text,
                    const std::vector<std::pair<int, wxString>>& buttons);

  // The toolkit's plain box, for what must be said before the program's own
  // box can be (no settings, no skins). wxID_OK, wxID_YES, wxID_NO or
  // wxID_CANCEL.
  static int Plain(const wxString& text, const wxString& caption, long style);

  // Asks the user to pick one item; the first is preselected. The chosen
  // index, or wxNOT_FOUND when cancelled.
  static int Choose(wxWindow* parent, const wxString& caption, const wxString& text, const wxArrayString& choices);
};
