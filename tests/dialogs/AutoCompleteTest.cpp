#include <memory>

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/sizer.h>

#include "dialogs/AutoCompleteComboBox.h"
#include "dialogs/AutoCompleteTextCtrl.h"
#include "dialogs/DialogTestSupport.h"

using namespace dialog_test;

namespace
{
wxArrayString Words(std::initializer_list<const wchar_t*> words)
{
  wxArrayString list;
  for (const wchar_t* word : words) list.push_back(word);
  return list;
}
}  // namespace

// The completion of a text typed up to its end.
TEST(AutoCompleteTextCtrl, CompletesTheLastName)
{
  struct Case
  {
    const char* name;
    const wchar_t* typed;
    const wchar_t* expected;  // null: nothing completes
  };
  const Case cases[] = {
      {"the word's case replaces the typed one", L"w", L"Work;"},
      {"typed in full completes nothing", L"work", nullptr},
      {"typed in full in capitals", L"HOME", nullptr},
      {"the spaces after the last ';' stay", L"Home; w", L"Home; Work;"},
      {"only the last name counts", L"Work;h", L"Work;Home;"},
      {"the first word in list order wins", L"wor", L"Work;"},
      {"a longer word after a shorter one", L"works", L"Workshop;"},
      {"nothing after the ';'", L"Home; ", nullptr},
      {"empty text", L"", nullptr},
      {"no word starts so", L"x", nullptr},
  };
  const wxArrayString words = Words({L"Home", L"Work", L"Workshop"});
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    wxString completed = L"untouched";
    EXPECT_EQ(c.expected != nullptr, CAutoCompleteTextCtrl::Complete(c.typed, words, completed));
    EXPECT_EQ(c.expected ? wxString(c.expected) : wxString(L"untouched"), completed);
  }
}

TEST(AutoCompleteComboBox, FindsTheFirstEntryThatBeginsSo)
{
  const wxArrayString entries = Words({L"", L"Home", L"Work", L"Workshop"});
  struct Case
  {
    const wchar_t* typed;
    int expected;
  };
  const Case cases[] = {{L"w", 2}, {L"WORKS", 3}, {L"h", 1}, {L"", wxNOT_FOUND}, {L"x", wxNOT_FOUND},
                        {L"Workshops", wxNOT_FOUND}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(wxString(c.typed).utf8_string());
    EXPECT_EQ(c.expected, CAutoCompleteComboBox::FindCompletion(c.typed, entries));
  }
}

namespace
{
// A frame with the field between two buttons, the field under the pointer
// and focused, so real key presses reach it.
class CFieldFrame
{
 public:
  template <typename Make>
  explicit CFieldFrame(Make make)
  {
    m_Frame = new wxFrame(nullptr, wxID_ANY, L"Fields", wxPoint(50, 50), wxSize(400, 120));
    auto* panel = new wxPanel(m_Frame);
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    m_Before = new wxButton(panel, wxID_ANY, L"Before");
    sizer->Add(m_Before);
    m_Field = make(panel);
    sizer->Add(m_Field, 1);
    m_After = new wxButton(panel, wxID_ANY, L"After");
    sizer->Add(m_After);
    panel->SetSizer(sizer);
    m_Frame->Show();
    m_Frame->Raise();
    Pump(300, [this] { return m_Frame->IsShownOnScreen(); });
    PointAt(m_Field);
    m_Field->SetFocus();
    Pump(200, [this] { return wxWindow::FindFocus() != nullptr; });
  }
  ~CFieldFrame()
  {
    m_Frame->Destroy();
    Pump(50);
  }

  wxFrame* m_Frame;
  wxWindow* m_Before;
  wxWindow* m_Field;
  wxWindow* m_After;
};

CAutoCompleteTextCtrl* MakeText(wxWindow* parent)
{
  auto* text = new CAutoCompleteTextCtrl(parent, 1015);
  text->m_Words = Words({L"Home", L"Work", L"Workshop"});
  return text;
}

wxString Selected(wxTextEntry* entry)
{
  long from = 0, to = 0;
  entry->GetSelection(&from, &to);
  return entry->GetValue().Mid(size_t(from), size_t(to - from));
}
}  // namespace

// Typed for real: the completed rest is selected, further typing replaces
// it, Backspace removes it without completing again.
TEST(AutoCompleteTextCtrl, TypingCompletesAndBackspaceDoesNot)
{
  CFieldFrame frame(MakeText);
  auto* text = static_cast<CAutoCompleteTextCtrl*>(frame.m_Field);
  ASSERT_EQ(text, wxWindow::FindFocus());

  TypeText("home; w");
  EXPECT_EQ(L"Home; Work;", text->GetValue());
  EXPECT_EQ(L"ork;", Selected(text));

  PressKey(WXK_BACK);
  EXPECT_EQ(L"Home; W", text->GetValue());
  Pump(100);  // idle time clears the suppression
  TypeText("o");
  EXPECT_EQ(L"Home; Work;", text->GetValue());
  EXPECT_EQ(L"rk;", Selected(text));
}

// Typing in the middle of the text never completes.
TEST(AutoCompleteTextCtrl, TypingInTheMiddleDoesNotComplete)
{
  CFieldFrame frame(MakeText);
  auto* text = static_cast<CAutoCompleteTextCtrl*>(frame.m_Field);
  text->ChangeValue(L"; Home");
  text->SetInsertionPoint(0);
  TypeText("w");
  EXPECT_EQ(L"w; Home", text->GetValue());
}

// Tab takes a completion on show and keeps the focus; otherwise it moves
// the focus, backwards with Shift. It never enters the text.
TEST(AutoCompleteTextCtrl, TabAcceptsOrMovesOn)
{
  CFieldFrame frame(MakeText);
  auto* text = static_cast<CAutoCompleteTextCtrl*>(frame.m_Field);
  TypeText("w");
  PressKey(WXK_TAB);
  EXPECT_EQ(L"Work;", text->GetValue());
  EXPECT_EQ(5, text->GetInsertionPoint());
  EXPECT_EQ(text, wxWindow::FindFocus());

  PressKey(WXK_TAB);
  EXPECT_EQ(frame.m_After, wxWindow::FindFocus());
  EXPECT_EQ(L"Work;", text->GetValue());

  text->SetFocus();
  Pump(100);
  text->SelectAll();  // a selection from position 0 is no completion
  PressKey(WXK_TAB, wxMOD_SHIFT);
  EXPECT_EQ(frame.m_Before, wxWindow::FindFocus());
  EXPECT_EQ(L"Work;", text->GetValue());
}

namespace
{
CAutoCompleteComboBox* MakeCombo(wxWindow* parent)
{
  const wxString entries[] = {L"", L"Home", L"Work"};
  return new CAutoCompleteComboBox(parent, 1067, wxString(), wxDefaultPosition, wxDefaultSize, 3, entries);
}
}  // namespace

// Typing forward completes from the entries; deleting or picking from the
// list does not.
TEST(AutoCompleteComboBox, TypingCompletesFromTheEntries)
{
  CFieldFrame frame(MakeCombo);
  auto* combo = static_cast<CAutoCompleteComboBox*>(frame.m_Field);
  TypeText("w");
  EXPECT_EQ(L"Work", combo->GetValue());
  EXPECT_EQ(L"ork", Selected(combo));
  TypeText("o");
  EXPECT_EQ(L"Work", combo->GetValue());
  EXPECT_EQ(L"rk", Selected(combo));

  PressKey(WXK_BACK);
  EXPECT_EQ(L"Wo", combo->GetValue());
  PressKey(WXK_BACK);
  EXPECT_EQ(L"W", combo->GetValue());

  // A pick from the list: the one text change it brings completes nothing
  // (the pick sets a flag that the next change clears).
  wxCommandEvent pick(wxEVT_COMBOBOX, combo->GetId());
  pick.SetEventObject(combo);
  combo->ProcessWindowEvent(pick);
  TypeText("o");
  EXPECT_EQ(L"Wo", combo->GetValue());
  TypeText("r");
  EXPECT_EQ(L"Work", combo->GetValue());
}
