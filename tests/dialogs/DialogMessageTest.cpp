#include <memory>

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/weakref.h>

#include "common/TestSeams.h"
#include "config/ConfigFixture.h"
#include "dialogs/DialogMessage.h"
#include "dialogs/DialogTestSupport.h"
#include "windows/WindowHost.h"

using namespace dialog_test;

namespace
{
CDialogMessage* FindBox(int index = 0)
{
  return dynamic_cast<CDialogMessage*>(wxWindow::FindWindowByName(wxString::Format(L"MessageDialog%i", index)));
}

// The rows as shown: (headline, body) of every text column, and the icons.
struct Row
{
  wxString headline;
  wxString body;
  wxStaticBitmap* icon;
};

std::vector<Row> Rows(CDialogMessage& box)
{
  std::vector<Row> rows;
  wxWindow* panel = box.GetChildren().front();
  for (wxSizerItem* row : panel->GetSizer()->GetChildren())
  {
    if (!row->IsSizer())
      continue;
    auto& items = row->GetSizer()->GetChildren();
    auto* icon = wxDynamicCast(items.front()->GetWindow(), wxStaticBitmap);
    wxSizer* column = items.back()->GetSizer();
    auto text = [column](size_t i) { return static_cast<wxControl*>(column->GetItem(i)->GetWindow())->GetLabelText(); };
    rows.push_back({text(0), text(1), icon});
  }
  return rows;
}

std::vector<std::pair<int, wxString>> Buttons(CDialogMessage& box)
{
  std::vector<std::pair<int, wxString>> buttons;
  for (wxWindow* child : box.GetChildren())
    if (auto* button = wxDynamicCast(child, wxButton))
      buttons.emplace_back(button->GetId(), button->GetLabel());
  return buttons;
}

void PressButton(int id, CDialogMessage* box = FindBox())
{
  ASSERT_TRUE(box);
  auto* button = wxDynamicCast(box->FindWindow(id), wxButton);
  ASSERT_TRUE(button) << id;
  wxCommandEvent click(wxEVT_BUTTON, id);
  click.SetEventObject(button);
  button->ProcessWindowEvent(click);
}

wxString AppTitle()
{
  return CWindowHost::Current()->GetApplicationTitle();
}
}  // namespace

// Each shortcut's buttons end the box with their own ids; so does
// DestroyWindows (with Cancel) while a box runs.
TEST(DialogMessage, ShortcutsReturnThePressedButton)
{
  CRealBoxes real;
  struct Case
  {
    const char* name;
    std::function<int()> show;
    int press;  // 0: DestroyWindows
    int expected;
  };
  const Case cases[] = {
      {"question yes", [] { return CDialogMessage::Question(nullptr, L"Go?", L"Body"); }, wxID_YES, 5103},
      {"question no", [] { return CDialogMessage::Question(nullptr, L"Go?", L"Body"); }, wxID_NO, 5104},
      {"information2 ok", [] { return CDialogMessage::Information2(nullptr, L"Note", L"Body"); }, wxID_OK, 5100},
      {"information2 cancel", [] { return CDialogMessage::Information2(nullptr, L"Note", L"Body"); },
       wxID_CANCEL, 5101},
      {"closed by DestroyWindows", [] { return CDialogMessage::Question(nullptr, L"Go?", L"Body"); }, 0, 5101},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    const int answer = RunModal(c.show, [&] {
      if (c.press)
        PressButton(c.press);
      else
        CDialogMessage::DestroyWindows();
    });
    EXPECT_EQ(c.expected, answer);
    EXPECT_EQ(0, CDialogMessage::c_Instances);
  }
}

// The shortcuts show their kind's icon and word, with "&" letters on the
// buttons.
TEST(DialogMessage, ShortcutsBuildTheirBox)
{
  CRealBoxes real;
  struct Case
  {
    std::function<void()> show;
    wxString word;
    std::vector<std::pair<int, wxString>> buttons;
  };
  const Case cases[] = {
      {[] { CDialogMessage::Error(nullptr, L"Head", L"Body"); }, L"Error", {{wxID_OK, L"&OK"}}},
      {[] { CDialogMessage::Warning(nullptr, L"Head", L"Body"); }, L"Warning", {{wxID_OK, L"&OK"}}},
      {[] { CDialogMessage::Information(nullptr, L"Head", L"Body"); }, L"Information", {{wxID_OK, L"&OK"}}},
      {[] { CDialogMessage::Question(nullptr, L"Head", L"Body"); }, L"Question",
       {{wxID_YES, L"&Yes"}, {wxID_NO, L"&No"}}},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.word.utf8_string());
    RunModal([&] { c.show(); return 0; }, [&] {
      CDialogMessage* box = FindBox();
      ASSERT_TRUE(box);
      EXPECT_EQ(c.word + L" .:. " + AppTitle(), box->GetTitle());
      EXPECT_EQ(c.buttons, Buttons(*box));
      auto rows = Rows(*box);
      ASSERT_EQ(1u, rows.size());
      // The icon comes from the image archive.
      EXPECT_TRUE(rows[0].icon->GetBitmap().IsOk());
      EXPECT_EQ(wxSize(32, 32), rows[0].icon->GetBitmap().GetSize());
      Screenshot(L"box-" + c.word.Lower() + L".png");
      box->EndModal(wxID_OK);
    });
  }
}

// Only the four exact kinds choose an icon and a word.
TEST(DialogMessage, OtherKindsHaveNoIconAndNoWord)
{
  for (int kind : {0, CDialogMessage::ICON_WARNING | CDialogMessage::ICON_ERROR, 0x40000})
  {
    SCOPED_TRACE(kind);
    CDialogMessage box(Boxes(), nullptr, wxID_ANY, wxString());
    box.AddButton(wxID_OK, L"&OK");
    box.AddMessage(kind, L"Head", L"Body");
    EXPECT_EQ(L" .:. " + AppTitle(), box.GetTitle());
    auto rows = Rows(box);
    ASSERT_EQ(1u, rows.size());
    EXPECT_FALSE(rows[0].icon->GetBitmap().IsOk());
  }
}

// A repeated body keeps one row with the newest headline; it is the same
// body when only spaces, line feeds (the wrapping) or case differ.
TEST(DialogMessage, RepeatedBodyRenewsItsRow)
{
  wxString longBody;  // 150 characters: wrapped at 100
  for (int i = 0; i < 30; i++) longBody += L"word ";
  CDialogMessage box(Boxes(), nullptr, wxID_ANY, wxString());
  box.AddMessage(CDialogMessage::ICON_ERROR, L"[10:00] Sync failed", L"Server down");
  box.AddMessage(CDialogMessage::ICON_ERROR, L"Other", L"Another body");
  box.AddMessage(CDialogMessage::ICON_ERROR, L"[10:01] Sync failed", L"  server DOWN ");
  box.AddMessage(CDialogMessage::ICON_ERROR, L"Long", longBody);
  box.AddMessage(CDialogMessage::ICON_ERROR, L"Long again", longBody.Upper());

  auto rows = Rows(box);
  ASSERT_EQ(3u, rows.size());
  EXPECT_EQ(L"[10:01] Sync failed", rows[0].headline);
  EXPECT_EQ(L"Other", rows[1].headline);
  EXPECT_EQ(L"Long again", rows[2].headline);
  EXPECT_TRUE(rows[2].body.Contains(L"\n")) << rows[2].body;
  box.Show();
  Screenshot(L"box-piled-rows.png");
}

// Texts from servers are shown as they are: "&" is no mnemonic, and a
// repeated body with "&" is still found.
TEST(DialogMessage, AmpersandIsShown)
{
  CDialogMessage box(Boxes(), nullptr, wxID_ANY, wxString());
  box.AddMessage(CDialogMessage::ICON_ERROR, L"Q & A", L"https://host/?a=1&b=2");
  box.AddMessage(CDialogMessage::ICON_ERROR, L"Q & A 2", L"https://host/?a=1&b=2");
  std::vector<wxStaticText*> texts;
  for (wxWindow* child : box.GetChildren().front()->GetChildren())
    if (auto* text = wxDynamicCast(child, wxStaticText))
      texts.push_back(text);
  ASSERT_EQ(2u, texts.size());
  EXPECT_EQ(L"Q & A 2", texts[0]->GetLabelText());
  EXPECT_EQ(L"https://host/?a=1&b=2", texts[1]->GetLabelText());
}

// A box that grew past 600 pixels ignores further messages entirely.
TEST(DialogMessage, TallBoxTakesNoMoreMessages)
{
  CDialogMessage box(Boxes(), nullptr, wxID_ANY, wxString());
  int added = 0;
  while (box.GetSize().GetHeight() <= CDialogMessage::c_MaxHeight && added < 100)
    box.AddMessage(CDialogMessage::ICON_WARNING, L"Head", wxString::Format(L"Body %i", added++));
  ASSERT_GT(box.GetSize().GetHeight(), CDialogMessage::c_MaxHeight);
  const size_t rows = Rows(box).size();
  const wxSize size = box.GetSize();

  box.AddMessage(CDialogMessage::ICON_WARNING, L"New", L"A new body");
  box.AddMessage(CDialogMessage::ICON_WARNING, L"Renewed", L"Body 0");
  EXPECT_EQ(rows, Rows(box).size());
  EXPECT_EQ(L"Head", Rows(box)[0].headline);
  EXPECT_EQ(size, box.GetSize());
}

// Create: the text's first line is the headline; the buttons follow the
// flags in the order Yes, No, OK, Cancel.
TEST(DialogMessage, CreateSplitsTextAndOrdersButtons)
{
  struct Case
  {
    int flags;
    const wchar_t* text;
    wxString headline, body;
    std::vector<int> ids;
  };
  const Case cases[] = {
      {wxOK | wxCANCEL | wxICON_WARNING, L"Only a headline", L"Only a headline", L"", {wxID_OK, wxID_CANCEL}},
      {wxOK | wxYES_NO | wxICON_QUESTION, L"Head\nBody\nmore", L"Head", L"Body\nmore", {wxID_YES, wxID_NO, wxID_OK}},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.text);
    std::unique_ptr<CDialogMessage, void (*)(CDialogMessage*)> box(
        CDialogMessage::Create(Boxes(), nullptr, c.flags, c.text), [](CDialogMessage* b) { b->Destroy(); });
    EXPECT_FALSE(box->IsShown());
    auto rows = Rows(*box);
    ASSERT_EQ(1u, rows.size());
    EXPECT_EQ(c.headline, rows[0].headline);
    EXPECT_EQ(c.body, rows[0].body);
    std::vector<int> ids;
    for (auto& button : Buttons(*box)) ids.push_back(button.first);
    EXPECT_EQ(c.ids, ids);
  }
}

// The control window's modeless box is only hidden by its Yes or No: ending
// a modal loop that does not run would be a toolkit error.
TEST(DialogMessage, ModelessBoxHidesOnItsButtons)
{
  Pump(100, [] { return CDialogMessage::c_Instances == 0; });  // boxes of earlier tests
  CDialogMessage* box =
      CDialogMessage::Create(Boxes(), nullptr, wxYES_NO | wxICON_QUESTION, L"Sync failed\nRetry?");
  box->Show();
  Pump(100);
  PressButton(wxID_NO, box);
  EXPECT_FALSE(box->IsShown());
  EXPECT_EQ(wxID_NO, box->GetReturnCode());
  // DestroyWindows destroys the hidden modeless box.
  CDialogMessage::DestroyWindows();
  Pump(100, [] { return CDialogMessage::c_Instances == 0; });
  EXPECT_EQ(0, CDialogMessage::c_Instances);
}

// A box its caller owns, ended by one full refresh and waiting for an inner
// box's loop to return, is left alone by a nested refresh: the box sits on
// the caller's stack, so destroying it freed a stack address.
TEST(DialogMessage, ANestedCloseAllOnlyEndsABoxAndNeverDestroysIt)
{
  CRealBoxes real;
  wxWeakRef<CDialogMessage> outer;
  bool outerScheduled = true;
  bool outerBeingDeleted = true;
  bool outerShown = true;
  int inner = 0;
  const int answer = RunModal([] { return CDialogMessage::Question(nullptr, L"Outer", L"Body"); }, [&] {
    outer = FindBox();
    ASSERT_TRUE(outer);
    CDialogMessage::DestroyWindows();  // the first refresh
    // A quick entry's error box inside the ended box's loop, and a second
    // refresh while it runs.
    inner = RunModal([] { return CDialogMessage::Question(nullptr, L"Inner", L"Body"); }, [&] {
      CDialogMessage::DestroyWindows();
      ASSERT_TRUE(outer);
      outerScheduled = wxTheApp->IsScheduledForDestruction(outer.get());
      outerBeingDeleted = outer->IsBeingDeleted();
      outerShown = outer->IsShown();
    });
  });
  EXPECT_EQ(wxID_CANCEL, answer);
  EXPECT_EQ(wxID_CANCEL, inner);
  EXPECT_FALSE(outerScheduled);
  EXPECT_FALSE(outerBeingDeleted);
  EXPECT_FALSE(outerShown);
  // The owners' frames are gone: so are both boxes, each once.
  Pump(100);
  EXPECT_FALSE(outer);
  EXPECT_EQ(0, CDialogMessage::c_Instances);
}

// Boxes alive at once are told apart by their window names.
TEST(DialogMessage, WindowNamesCountTheLiveBoxes)
{
  Pump(100, [] { return CDialogMessage::c_Instances == 0; });  // boxes of earlier tests
  auto first = std::make_unique<CDialogMessage>(Boxes(), nullptr, wxID_ANY, wxString());
  auto second = std::make_unique<CDialogMessage>(Boxes(), nullptr, wxID_ANY, wxString());
  EXPECT_EQ(L"MessageDialog0", first->GetName());
  EXPECT_EQ(L"MessageDialog1", second->GetName());
  EXPECT_EQ(2, CDialogMessage::c_Instances);
  second.reset();
  first.reset();
  EXPECT_EQ(0, CDialogMessage::c_Instances);
}

// A box a caller builds stays behind the presenter: tests answer it like
// any other message and no window waits.
TEST(DialogMessage, CallerBuiltBoxAsksThePresenter)
{
  testing_seams::PrepareAnswer(wxID_NO);
  CDialogMessage box(Boxes(), nullptr, wxID_ANY, wxString());
  box.AddButton(wxID_YES, L"&Save");
  box.AddButton(wxID_NO, L"&Discard");
  box.AddButton(wxID_CANCEL, L"&Cancel");
  box.AddMessage(CDialogMessage::ICON_QUESTION, L"Save changes?", L"The event was changed.");
  EXPECT_EQ(wxID_NO, box.ShowModal());
  ASSERT_EQ(1u, testing_seams::ShownMessages().size());
  const PresentedMessage& shown = testing_seams::ShownMessages()[0];
  EXPECT_EQ(L"Save changes?", shown.headline);
  EXPECT_EQ(CDialogMessage::ICON_QUESTION, shown.icon);
  const std::vector<std::pair<int, wxString>> buttons = {
      {wxID_YES, L"&Save"}, {wxID_NO, L"&Discard"}, {wxID_CANCEL, L"&Cancel"}};
  EXPECT_EQ(buttons, shown.buttons);
}

class CDialogMessagePlace : public CConfigFixture
{
};

// A button's letter presses it; Escape and Return do nothing. Yes, No and
// every letter key store the box's place (while positions are remembered);
// clicking OK or Cancel never does.
TEST_F(CDialogMessagePlace, LetterKeysAndStoredPlace)
{
  struct Case
  {
    const char* name;
    std::function<int()> show;
    int key;    // pressed on the box, after Escape and Return
    int click;  // else this button is clicked
    bool remember;
    int expected;
    bool stored;
  };
  auto question = [] { return CDialogMessage::Question(nullptr, L"Go?", L"Body"); };
  auto okCancel = [] { return CDialogMessage::Information2(nullptr, L"Note", L"Body"); };
  const Case cases[] = {
      {"Y presses Yes", question, 'Y', 0, true, 5103, true},
      {"N presses No", question, 'N', 0, true, 5104, true},
      {"Yes while restoring", question, 'Y', 0, false, 5103, false},
      {"O presses OK through the same road", okCancel, 'O', 0, true, 5100, true},
      {"OK clicked", okCancel, 0, wxID_OK, true, 5100, false},
      {"Cancel clicked", okCancel, 0, wxID_CANCEL, true, 5101, false},
      {"No clicked", question, 0, wxID_NO, true, 5104, true},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    WriteFile("");
    CConfig& config = Restart();
    CRealBoxes real(Boxes());
    CDialogMessage::c_RememberPositions = c.remember;
    bool stillUp = false;
    const int answer = RunModal(c.show, [&] {
      CDialogMessage* box = FindBox();
      ASSERT_TRUE(box);
      box->Move(123, 77);
      Pump(100);
      PointAt(box);
      PressKey(WXK_ESCAPE);
      PressKey(WXK_RETURN);
      stillUp = box->IsModal();
      if (c.key)
        PressKey(c.key);
      else
        PressButton(c.click, box);
    });
    CDialogMessage::c_RememberPositions = true;
    EXPECT_TRUE(stillUp);
    EXPECT_EQ(c.expected, answer);
    const wxPoint place = config.GetDialogPosition(L"Dialog", L"MessageBox");
    if (c.stored)
    {
      EXPECT_NE(wxPoint(-1, -1), place);
      // Written at once.
      EXPECT_NE(std::string::npos, ReadFile().find("MessageBox")) << ReadFile();
    }
    else
      EXPECT_EQ(wxPoint(-1, -1), place);
  }
}

class CDialogMessageDontShow : public CConfigFixture
{
};

// Ticking "Do not show this again" stores yes for the key and asks for a
// save; after a restart the box with that key answers OK unseen, while
// other keys still show.
TEST_F(CDialogMessageDontShow, TickedAnswerSuppressesAfterRestart)
{
  {
    CDialogMessage box(Boxes(), nullptr, wxID_ANY, wxString());
    box.AddButton(wxID_OK, L"&OK");
    box.AddMessage(CDialogMessage::ICON_INFORMATION, L"Tip", L"Body");
    box.AddDontShowThisAgain(L"HiddenWindows");
    box.AddDontShowThisAgain(L"HiddenWindows");  // one check box only
    int boxes = 0;
    for (wxWindow* child : box.GetChildren().front()->GetChildren())
      if (auto* check = wxDynamicCast(child, wxCheckBox))
      {
        boxes++;
        check->SetValue(true);
      }
    EXPECT_EQ(1, boxes);
  }
  int noted = 0;
  Config().SaveIfSettled(noted);
  EXPECT_TRUE(Config().SaveIfSettled(noted)) << "the box asked for no save";

  Restart();
  CDialogMessage hidden(Boxes(), nullptr, wxID_ANY, wxString());
  hidden.AddButton(wxID_YES, L"&Yes");
  hidden.AddMessage(CDialogMessage::ICON_QUESTION, L"Tip", L"Body");
  hidden.AddDontShowThisAgain(L"HiddenWindows");
  EXPECT_EQ(wxID_OK, hidden.ShowModal());
  EXPECT_TRUE(testing_seams::ShownMessages().empty());

  testing_seams::PrepareAnswer(wxID_YES);
  CDialogMessage other(Boxes(), nullptr, wxID_ANY, wxString());
  other.AddButton(wxID_YES, L"&Yes");
  other.AddMessage(CDialogMessage::ICON_QUESTION, L"Tip", L"Body");
  other.AddDontShowThisAgain(L"OtherKey");
  EXPECT_EQ(wxID_YES, other.ShowModal());
}

// With an empty key the answer is the setting's global value, which then
// answers for every key without an answer of its own.
TEST_F(CDialogMessageDontShow, EmptyKeyIsTheGlobalAnswer)
{
  {
    CDialogMessage box(Boxes(), nullptr, wxID_ANY, wxString());
    box.AddMessage(CDialogMessage::ICON_INFORMATION, L"Tip", L"Body");
    box.AddDontShowThisAgain(wxString());
    for (wxWindow* child : box.GetChildren().front()->GetChildren())
      if (auto* check = wxDynamicCast(child, wxCheckBox))
        check->SetValue(true);
  }
  EXPECT_TRUE(Config().m_DoNotShowDialogs.m_Value);
  CDialogMessage other(Boxes(), nullptr, wxID_ANY, wxString());
  other.AddMessage(CDialogMessage::ICON_INFORMATION, L"Tip", L"Body");
  other.AddDontShowThisAgain(L"AnyKey");
  EXPECT_EQ(wxID_OK, other.ShowModal());
}
