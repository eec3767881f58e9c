// CDialogMessage: the program's one message box (error, warning, information,
// question). A box holds message rows (icon, bold headline, wrapped body), a
// row of buttons and, optionally, a "Do not show this again" check box whose
// answer is kept in the settings. Built modal by the static shortcuts, modal
// by a caller that adds its own buttons, or modeless through Create (the
// control window's box that collects the calendars' messages). Every modal
// run asks CMessagePresenter first, so tests answer without a box on screen.
// Each box is handed what it reads beyond its rows (MessageBoxContext); the
// presenter hands the one it was installed with. GUI thread only; the
// statics are not locked.
#pragma once

#include <utility>
#include <vector>

#include <wx/dialog.h>
#include <wx/string.h>

#include "util/MessagePresenter.h"

class wxBoxSizer;
class wxCheckBox;
class wxPanel;
class wxWindow;
class CConfig;
class CWindowHost;

// What a box reads and keeps beyond its rows: the settings that hold its
// place and the "Do not show this again" answers, and the host whose title
// it wears and over whose command window it takes its stored place. Before
// the program has settings, and after they are gone, `settings` is null: a
// box then keeps nothing and is centred.
struct MessageBoxContext
{
  CConfig* settings;
  CWindowHost& windows;
};

class CDialogMessage : public wxDialog
{
public:
  // Message kinds: the toolkit's icon flags. Any other value gives a row
  // without an icon and a title without a kind word.
  enum
  {
    ICON_WARNING = PresentedMessage::ICON_WARNING,
    ICON_ERROR = PresentedMessage::ICON_ERROR,
    ICON_QUESTION = PresentedMessage::ICON_QUESTION,
    ICON_INFORMATION = PresentedMessage::ICON_INFORMATION
  };
  // Above this height (pixels) a box takes no further messages.
  static constexpr int c_MaxHeight = 600;
  // Bodies are wrapped at this many characters.
  static constexpr int c_WrapWidth = 100;

  // The window name is "MessageDialog" + the number of boxes alive before
  // this one; the box stays on top.
  CDialogMessage(const MessageBoxContext& context, wxWindow* parent, wxWindowID id, const wxString& title,
                 const wxPoint& position = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                 long style = wxDEFAULT_DIALOG_STYLE);
  ~CDialogMessage() override;

  // Adds a row, or renews the headline of every row whose body is the same
  // text (spaces, line feeds and case ignored). Ignored entirely once the
  // box is taller than c_MaxHeight.
  void AddMessage(int kind, const wxString& headline, const wxString& text);
  // Buttons appear in the order added; add them before the first message,
  // which lays the box out.
  void AddButton(int id, const wxString& label, bool enabled = true);
  // Reads the stored answer for `key` ("DoNotShowDialogs" for the pair
  // ("DoNotShowDialog", key)) and adds the check box once.
  void AddDontShowThisAgain(const wxString& key);
  // Places the box and runs it: the id that ended it, 5100 at once when a
  // stored answer suppresses it, or the tests' answer.
  int ShowModal() override;

  void OnButton(wxCommandEvent& event);
  void OnCharHook(wxKeyEvent& event);

  // Yes/No question; returns 5103 (Yes) or 5104 (No).
  static int Question(wxWindow* parent, const wxString& headline, const wxString& text);
  static void Information(wxWindow* parent, const wxString& headline, const wxString& text);
  // "&OK" then "&Cancel"; returns 5100 or 5101.
  static int Information2(wxWindow* parent, const wxString& headline, const wxString& text);
  static void Warning(wxWindow* parent, const wxString& headline, const wxString& text);
  static void Error(wxWindow* parent, const wxString& headline, const wxString& text);
  // One message row under buttons of the caller's choice (id, label), in
  // order; returns the id of the button pressed, or wxID_CANCEL when the box
  // was closed otherwise.
  using Buttons = std::vector<std::pair<int, wxString>>;
  static int Custom(wxWindow* parent, int icon, const wxString& headline, const wxString& text,
                    const Buttons& buttons);
  // A modeless box, not shown, that the caller owns (it ends with
  // Destroy()). `flags`: the toolkit's message-box style bits (wxYES_NO,
  // wxOK, wxCANCEL and an icon); `text`: headline, a line feed, the body.
  static CDialogMessage* Create(const MessageBoxContext& context, wxWindow* parent, int flags,
                                const wxString& text);
  // Shows a message for real: the presenter the program installs.
  static int Present(const MessageBoxContext& context, const PresentedMessage& message);
  // Makes this box, with that context, the one CMessagePresenter shows;
  // installed again whenever the settings come or go.
  static void InstallPresenter(const MessageBoxContext& context);
  // Closes every open box: a modal one ends with 5101, a modeless one made
  // by Create is destroyed. A modal box belongs to whoever runs it (often on
  // the stack), so it is only ever ended, also when its loop has ended
  // already and it waits for an inner loop to return.
  static void DestroyWindows();

  // Whether closing through Yes, No, Yes to all or No to all stores the
  // box's place; the restore from a backup turns it off while it runs.
  static bool c_RememberPositions;
  static int c_Instances;    // boxes alive
  static int c_MaxInstance;  // most boxes alive since the last DestroyWindows

private:
  // What the tests' presenter sees of this box.
  PresentedMessage Describe() const;
  // Fits the panel and the box to their contents.
  void Relayout();
  void OnShow(wxShowEvent& event);
  // Gives the content its room again where the shown box took it away.
  void KeepContentWhole();

  MessageBoxContext m_Context;
  bool m_Suppressed = false;
  // Made by Create: on the heap, and DestroyWindows may destroy it.
  bool m_Modeless = false;
  wxCheckBox* m_CheckBox = nullptr;
  wxBoxSizer* m_MessageSizer = nullptr;  // owned by the panel
  wxBoxSizer* m_ButtonSizer = nullptr;   // owned by the top sizer
  wxPanel* m_Panel = nullptr;
  // The first row, for the presenter; later rows pile up beside it.
  int m_FirstKind = 0;
  wxString m_FirstHeadline;
  wxString m_FirstText;
  bool m_HasRow = false;

  wxDECLARE_EVENT_TABLE();
};
