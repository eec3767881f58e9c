/*
 * Turns each kind of message, from a plain question to a choice list, into one PresentedMessage
 * and sends it through Present(). There the handler, if set, answers first; otherwise the
 * presenter shows the message; with neither, the text is logged and a declining answer comes back.
 * Both are file-level state that stays in force until replaced, so they must be set before the
 * first message that needs them.
 */
#include "util/MessagePresenter.h"

#include <wx/defs.h>

#include "util/Log.h"

namespace
{
CMessagePresenter::Handler g_Handler;    // GUI thread only
CMessagePresenter::Handler g_Presenter;  // GUI thread only
}  // namespace

void CMessagePresenter::SetHandler(Handler handler)
{
  // An empty handler ends the interception, and messages reach the presenter again.
  g_Handler = std::move(handler);
}

bool CMessagePresenter::Intercept(const PresentedMessage& message, int& answer)
{
  if (!g_Handler)
    return false;
  answer = g_Handler(message);
  return true;
}

void CMessagePresenter::SetPresenter(Handler presenter)
{
  g_Presenter = std::move(presenter);
}

int CMessagePresenter::Present(const PresentedMessage& message)
{
  int answer = wxID_CANCEL;
  if (Intercept(message, answer))
    return answer;
  if (g_Presenter)
    return g_Presenter(message);
  // Nobody can show a box (a tool run without the user interface): the
  // message must not vanish, and the safe answer is the one that changes
  // nothing.
  CLog::WarningArgs(L"CMessagePresenter::Present(): no box to show \"%s\": %s", message.headline, message.text);
  // A choice is answered by index, so wxNOT_FOUND declines it, while other messages are answered
  // by button id.
  return message.choices.empty() ? wxID_CANCEL : wxNOT_FOUND;
}

int CMessagePresenter::Question(wxWindow* parent, const wxString& headline, const wxString& text)
{
  PresentedMessage message;
  message.icon = PresentedMessage::ICON_QUESTION;
  message.headline = headline;
  message.text = text;
  message.parent = parent;
  return Present(message);
}

void CMessagePresenter::Information(wxWindow* parent, const wxString& headline, const wxString& text)
{
  Custom(parent, PresentedMessage::ICON_INFORMATION, headline, text, {});
}

void CMessagePresenter::Warning(wxWindow* parent, const wxString& headline, const wxString& text)
{
  Custom(parent, PresentedMessage::ICON_WARNING, headline, text, {});
}

void CMessagePresenter::Error(wxWindow* parent, const wxString& headline, const wxString& text)
{
  Custom(parent, PresentedMessage::ICON_ERROR, headline, text, {});
}

int CMessagePresenter::Custom(wxWindow* parent, int icon, const wxString& headline, const wxString& text,
                              const std::vector<std::pair<int, wxString>>& buttons)
{
  PresentedMessage message;
  message.icon = icon;
  message.headline = headline;
  message.text = text;
  message.buttons = buttons;
  message.parent = parent;
  return Present(message);
}

int CMessagePresenter::Plain(const wxString& text, const wxString& caption, long style)
{
  PresentedMessage message;
  // The first match wins, so a style with both the error and question flags shows as an error.
  message.icon = (style & wxICON_ERROR)         ? PresentedMessage::ICON_ERROR
                 : (style & wxICON_WARNING)     ? PresentedMessage::ICON_WARNING
                 : (style & wxICON_QUESTION)    ? PresentedMessage::ICON_QUESTION
                                                : PresentedMessage::ICON_INFORMATION;
  message.headline = caption;
  message.text = text;
  // The icon was read from the style as passed; 0 gives the information icon and wxOK.
  message.plainStyle = style ? style : wxOK;
  return Present(message);
}

int CMessagePresenter::Choose(wxWindow* parent, const wxString& caption, const wxString& text,
                              const wxArrayString& choices)
{
  if (choices.empty())
    return wxNOT_FOUND;
  PresentedMessage message;
  message.headline = caption;
  message.text = text;
  message.choices = choices;
  message.parent = parent;
  const int answer = Present(message);
  // The answer may be a button id instead of an index: with three choices, 0 to 2 pass and
  // wxID_CANCEL becomes wxNOT_FOUND, so a caller can index its list with whatever else comes back.
  return answer >= 0 && static_cast<size_t>(answer) < choices.size() ? answer : wxNOT_FOUND;
}
