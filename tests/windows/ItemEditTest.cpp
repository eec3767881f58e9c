// The edit box on a real desktop with a window manager: a GTK entry over
// the skin window that takes typed text, runs the update action before each
// key and the enter action on Return with the text for "#TEXT#", shows its
// info text only while empty and unfocused, and answers scripts.
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "ItemTestSupport.h"
#include "PrivateDesktop.h"
#include "common/TestSeams.h"
#include "common/TestViews.h"
#include "config/Config.h"
#include "skin/ElementFont.h"
#include "util/Util.h"
#include "windows/ItemEdit.h"
#include "windows/ItemGroup.h"
#include "windows/WindowContainer.h"
#include "common/TestProgram.h"
#include "windows/WindowHost.h"

namespace
{
using namespace desktop_test;

// Runs no script: notes each action with the text the window held for
// "#TEXT#" when it ran.
class CTextActionHost : public testing_seams::CQuietWindowHost
{
 public:
  struct Ran
  {
    wxString name;
    wxString text;
  };

  wxDateTime GetDisplayMonth() override { return wxDateTime(); }
  void ExecuteAction(Action* action) override { m_Ran.push_back({action->name, m_Window->m_Substitutes[L"#TEXT#"]}); }
  wxString GetApplicationTitle() override { return L"Test"; }

  CWindowContainer* m_Window = nullptr;
  std::vector<Ran> m_Ran;
};

CBareSkin& Skin()
{
  static CBareSkin* c_Skin = [] {
    auto* skin = new CBareSkin(L"EditSkin");
    auto* font = new CElementFont(L"editfont", *CConfig::Current());
    font->Set(L"face", L"DejaVu Sans");
    font->Set(L"size", L"14");
    skin->AddElement(font, true);
    return skin;
  }();
  return *c_Skin;
}

class CEditWindow : public CWindowContainer
{
 public:
  explicit CEditWindow(const wxString& name) : CWindowContainer(name, &Skin(), testing_seams::Views()) {}
};

template <typename Desktop>
class EditBoxOn : public Desktop
{
 protected:
  // A window of 200 x 40 at `at` whose edit box covers (10, 8, 180, 24),
  // or, in a group, (110, 8, 80, 24).
  CItemEdit& Open(const wxString& name, const wxPoint& at, const wxString& infoText, bool inGroup = false)
  {
    CConfig& config = *CConfig::Current();
    config.m_TransparencyType.Set(L"", L"", CWindowBase::TRANSPARENCY_NATIVE);
    config.m_FadeDuration.Set(L"", L"", 0);
    CEditWindow& window = this->template NewWindow<CEditWindow>(name);
    m_Host.m_Window = &window;
    auto edit = std::make_unique<CItemEdit>(&Skin(), &window);
    CItemEdit& item = *edit;
    item.m_ID = L"edit";
    const wchar_t* coordinates[][2] = {{L"10", L"x1"}, {L"8", L"y1"}, {L"180", L"w"}, {L"24", L"h"}};
    const int slots[] = {CItem::COORD_X1, CItem::COORD_Y1, CItem::COORD_W, CItem::COORD_H};
    for (int i = 0; i < 4; ++i) item.m_RawCoordinates[slots[i]] = item.m_Coordinates[slots[i]] = coordinates[i][0];
    item.m_InfoText = infoText;
    item.m_Element = L"editfont";
    item.m_TextColor = L"0,0,0";
    item.m_InfoColor = L"128,128,128";
    item.m_BgColor = L"255,255,200";
    item.m_Action.reset(CUtil::ParseAction(L"OnEnter(#TEXT#)"));
    item.m_UpdateAction.reset(CUtil::ParseAction(L"OnChange(#TEXT#)"));
    if (inGroup)
    {
      auto group = std::make_unique<CItemGroup>(&Skin(), &window);
      const wchar_t* place[] = {L"100", L"8", L"90", L"24"};
      for (int i = 0; i < 4; ++i) group->m_RawCoordinates[slots[i]] = group->m_Coordinates[slots[i]] = place[i];
      const wchar_t* inside[] = {L"10", L"0", L"80", L"24"};
      for (int i = 0; i < 4; ++i) item.m_RawCoordinates[slots[i]] = item.m_Coordinates[slots[i]] = inside[i];
      group->AddItem(std::move(edit));
      window.AddItem(std::move(group));
    }
    else
      window.AddItem(std::move(edit));
    window.m_SkinSize = wxSize(200, 40);
    window.Create();
    EXPECT_TRUE(window.Initialize(false));
    window.Move(at, false);
    window.ShowWindow(false);
    window.RedrawWindow(true, false);
    EXPECT_TRUE(PumpUntil([&] { return this->Desktop().Mapped(name.ToStdString()); }));
    Pump(200);
    return item;
  }

  void Click(const wxPoint& at)
  {
    this->Xdotool(wxString::Format("mousemove %i %i click 1", at.x, at.y).ToStdString());
  }

  CTextActionHost m_Host;
};
using EditBoxTest = EditBoxOn<ManagedDesktop>;
using CompositedEditBoxTest = EditBoxOn<CompositedDesktop>;

TEST_F(EditBoxTest, TypedTextRunsTheUpdateActionBeforeEachKeyAndEnterOnReturn)
{
  CItemEdit& edit = Open(L"Typing", wxPoint(100, 100), L"Search");
  ASSERT_TRUE(edit.m_Control) << "the window holds a real entry";
  EXPECT_EQ(L"", edit.Get(L"text")) << "the info text is no text";
  EXPECT_EQ(L"0", edit.Get(L"focus"));

  Click(wxPoint(150, 120));
  ASSERT_TRUE(PumpUntil([&] { return edit.Get(L"focus") == L"1"; }));
  // One key at a time: each action runs once its key has been handled.
  Xdotool("type x");
  Xdotool("type y");
  Xdotool("key Return");
  ASSERT_TRUE(PumpUntil([&] { return m_Host.m_Ran.size() >= 3; }));

  // Each key's action sees the text as it was before that key.
  ASSERT_EQ(3u, m_Host.m_Ran.size());
  EXPECT_EQ(L"OnChange", m_Host.m_Ran[0].name);
  EXPECT_EQ(L"", m_Host.m_Ran[0].text) << "not the info text";
  EXPECT_EQ(L"OnChange", m_Host.m_Ran[1].name);
  EXPECT_EQ(L"x", m_Host.m_Ran[1].text);
  EXPECT_EQ(L"OnEnter", m_Host.m_Ran[2].name);
  EXPECT_EQ(L"xy", m_Host.m_Ran[2].text);
  EXPECT_EQ(L"xy", edit.Get(L"text")) << "Return adds nothing to the text";

  const wxImage shot = Desktop().Screen(wxRect(0, 0, 400, 200));
  shot.SaveFile(L"/tmp/s4/edit-typed.png", wxBITMAP_TYPE_PNG);

  // A press on the window beside the entry takes the focus away.
  Click(wxPoint(105, 104));
  EXPECT_TRUE(PumpUntil([&] { return edit.Get(L"focus") == L"0"; }));
  EXPECT_EQ(L"xy", edit.Get(L"text"));
}

TEST_F(EditBoxTest, InfoTextNeverBecomesTheUsersText)
{
  CItemEdit& edit = Open(L"Hint", wxPoint(100, 200), L"Search");
  Desktop().Screen(wxRect(0, 0, 400, 300)).SaveFile(L"/tmp/s4/edit-hint.png", wxBITMAP_TYPE_PNG);

  // A script's text replaces the hint for good: the next focus keeps it.
  edit.Set(L"text", L"abc");
  EXPECT_EQ(L"abc", edit.Get(L"text"));
  Click(wxPoint(150, 220));
  ASSERT_TRUE(PumpUntil([&] { return edit.Get(L"focus") == L"1"; }));
  EXPECT_EQ(L"abc", edit.Get(L"text"));

  // Emptied while focused, a full redraw shows no hint in the field: typing
  // then starts from nothing.
  edit.Set(L"text", L"");
  CWindowContainer& window = *edit.m_Window;
  ASSERT_TRUE(window.Initialize(false));
  window.RedrawWindow(true, false);
  Xdotool("type z");
  EXPECT_TRUE(PumpUntil([&] { return edit.Get(L"text") == L"z"; })) << edit.Get(L"text");

  // Left empty and unfocused, the hint is back and reads as no text.
  Xdotool("key BackSpace");
  Click(wxPoint(105, 204));
  ASSERT_TRUE(PumpUntil([&] { return edit.Get(L"focus") == L"0"; }));
  EXPECT_EQ(L"", edit.Get(L"text"));
  EXPECT_EQ(L"Search", edit.Get(L"infotext"));
  Desktop().Screen(wxRect(0, 0, 400, 300)).SaveFile(L"/tmp/s4/edit-hint-again.png", wxBITMAP_TYPE_PNG);
}

TEST_F(EditBoxTest, FieldInAGroupLiesOverItsPlaceInTheWindow)
{
  CItemEdit& edit = Open(L"Grouped", wxPoint(100, 400), L"", true);
  Click(wxPoint(100 + 150, 400 + 20));
  EXPECT_TRUE(PumpUntil([&] { return edit.Get(L"focus") == L"1"; })) << "the field is where the group puts it";
}

TEST_F(EditBoxTest, ScriptKeysReachTheField)
{
  CItemEdit& edit = Open(L"Script", wxPoint(100, 300), L"");
  struct Case
  {
    const wchar_t* value;
    bool stored;
    const wchar_t* read;
  } cases[] = {{L"1", true, L"1"}, {L"0", false, L"0"}, {L"false", true, L"1"}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.value);
    edit.Set(L"FOCUS", c.value);
    EXPECT_EQ(c.stored, edit.m_Focus);
    EXPECT_EQ(c.read, edit.Get(L"focus"));
  }

  edit.Set(L"visible", L"0");
  edit.onEditUpdate();
  edit.onEditEnter();
  Pump(100);
  EXPECT_TRUE(m_Host.m_Ran.empty()) << "a hidden box runs no action";

  edit.m_Layer->dirty = false;
  edit.Set(L"textcolor", L"255,0,0");
  EXPECT_TRUE(edit.m_Layer->dirty) << "colours apply at the next redraw";
  testing_seams::Reset();
  edit.Set(L"element", L"nofont");
  EXPECT_TRUE(testing_seams::LogContains(L"CItemEdit::Set(): Unsupported element \"nofont\""));
}

TEST_F(CompositedEditBoxTest, FieldIsDrawnOverAWindowWithPerPixelAlpha)
{
  const wxRect place(100, 100, 200, 40);
  CItemEdit& edit = Open(L"Alpha", place.GetPosition(), L"");
  edit.Set(L"text", L"abc");
  Pump(200);
  const wxImage screen = Desktop().Screen(place);
  screen.SaveFile(L"/tmp/s4/edit-composited.png", wxBITMAP_TYPE_PNG);
  edit.m_Window->HideWindow(true);
  Pump(300);
  const wxImage desktop = Desktop().Screen(place);
  ASSERT_TRUE(screen.IsOk() && desktop.IsOk());
  ExpectColour(screen, wxPoint(170, 28), 255, 255, 200);
  // The window draws nothing around the field: the desktop shows through.
  ExpectColour(screen, wxPoint(4, 4), desktop.GetRed(4, 4), desktop.GetGreen(4, 4), desktop.GetBlue(4, 4));
}

TEST(EditBox, NothingIsReadOrWrittenBeforeTheFieldExists)
{
  CItemEdit edit(nullptr, testing_seams::DetachedWindow());
  edit.Set(L"text", L"abc");
  edit.Set(L"x1", L"5");
  EXPECT_EQ(L"", edit.m_Text);
  EXPECT_EQ(L"", edit.Get(L"x1"));
  wxImage target(1, 1);
  EXPECT_EQ(wxRect(), edit.Draw(target, true));
}
}  // namespace
