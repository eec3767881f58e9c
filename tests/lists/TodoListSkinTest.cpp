// The default skins' "Todo List" window as the build stages them, on a
// pinned Tuesday over a local calendar of tasks, sorted by category and
// then by due date: headers per category, sub-tasks indented and collapsed,
// the overdue, completed and priority looks with their sub-task variants,
// and half a bar behind a task half done. With PLUMETRA_LIST_SHOTS set to a
// folder the composed windows are saved there as PNGs to be looked at.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "TodoTestSupport.h"
#include "common/TestSeams.h"
#include "config/Config.h"
#include "windows/skinset/SkinXML.h"

namespace
{
using todo_test::CTaskCalendar;
using todo_test::CTaskStore;
using todo_test::CTodoHost;
using todo_test::Task;

// Tuesday 17 February 2026, 10:30.
const wxDateTime c_TodoListNow(17, wxDateTime::Feb, 2026, 10, 30, 0);

const std::string c_Tasks =
    Task("report@x", "Quarterly report", "CATEGORIES:Work\r\nDUE:20260217T170000\r\nPRIORITY:1\r\n") +
    Task("slides@x", "Slides", "CATEGORIES:Work\r\nRELATED-TO:report@x\r\nSTATUS:IN-PROCESS\r\nPERCENT-COMPLETE:50\r\n"
                               "DUE:20260217T120000\r\n") +
    Task("figures@x", "Figures", "CATEGORIES:Work\r\nRELATED-TO:report@x\r\nSTATUS:COMPLETED\r\n") +
    Task("invoice@x", "Send invoice", "CATEGORIES:Work\r\nDUE:20260216T090000\r\n") +
    Task("move@x", "Plan the move", "CATEGORIES:Personal\r\nDUE:20260220T090000\r\nPRIORITY:5\r\n") +
    Task("boxes@x", "Buy boxes", "CATEGORIES:Personal\r\nRELATED-TO:move@x\r\n") +
    Task("plants@x", "Water plants", "CATEGORIES:Personal\r\nSTATUS:COMPLETED\r\n") +
    Task("call@x", "Call the bank", "DUE:20260218T100000\r\nPRIORITY:9\r\n");

class TodoListSkin : public testing::TestWithParam<const wchar_t*>
{
 protected:
  void SetUp() override { m_Scope = std::make_unique<list_test::CSkinListScope>(c_TodoListNow); }
  void TearDown() override { m_Scope.reset(); }

  // Taller than the default, so that every row shows.
  static std::unique_ptr<skin_items_test::CCompositeWindow> Draw(CSkinXML& skin)
  {
    return list_test::ShowSkinWindow(skin, L"Todo List", 90);
  }
  static CItemListTodo* List(CWindowContainer& window)
  {
    return list_test::FindList<CItemListTodo>(window.m_Items);
  }

  void Save(const wxImage& image, const wxString& what)
  {
    const char* folder = getenv("PLUMETRA_LIST_SHOTS");
    if (folder && *folder && image.IsOk())
      image.SaveFile(wxString::FromUTF8(folder) + L"/" + GetParam() + L"-" + what + L".png", wxBITMAP_TYPE_PNG);
  }

  bool Load(CSkinXML& skin)
  {
    return skin.LoadSkin(false) && skin.ReadElements() && skin.ReadColors();
  }

  wxString SkinFile() const { return wxString(PLUMETRA_STAGE_DIR) + L"/skins/" + GetParam() + L"/skin.xml"; }

  std::unique_ptr<list_test::CSkinListScope> m_Scope;
  CTaskStore m_Store;
  CTodoHost m_Host;
};

TEST_P(TodoListSkin, GroupsNestsAndDressesTheTasks)
{
  CTaskCalendar calendar(m_Store.m_Store, L"local", c_Tasks);
  CConfig& config = *CConfig::Current();
  const wxString skinName = GetParam();
  config.m_TodoListSorting.Set(skinName, L"Todo List", TODO_SORT_CATEGORY);
  config.m_TodoListSorting2.Set(skinName, L"Todo List", TODO_SORT_DUE_DATE);
  config.m_TodoListShowDueTime.Set(skinName, L"Todo List", false);
  m_Host.m_States.m_TaskStates[L"move@x"] = true;
  CSkinXML skin(SkinFile(), GetParam(), false, testing_seams::Views());
  ASSERT_TRUE(Load(skin));
  skin.ReadCategories(false);
  std::unique_ptr<skin_items_test::CCompositeWindow> window = Draw(skin);
  ASSERT_TRUE(window);
  CItemListTodo* list = List(*window);
  ASSERT_TRUE(list);

  std::vector<std::string> rows;
  for (const auto& row : list->m_Groups)
    rows.push_back(row->m_Separator ? "S"
                                    : todo_test::SlotName(row->m_Kind) + ":" + std::string(row->m_Depth, '.') +
                                          row->m_Text.utf8_string());
  const std::vector<std::string> expected = {
      "H:Personal", "Mc:Plan the move", "Cn:Water plants", "S",
      "H:Work", "On:Send invoice", "Pe:Quarterly report", "Dn:.Slides", "Cn:.Figures", "S",
      "H:No category", "Ln:Call the bank"};
  EXPECT_EQ(expected, rows);
  // Sub-tasks are indented by the skin's step.
  EXPECT_EQ(12, list->m_Indent);
  const auto row = [&](const char* text) -> CItemGroupItem* {
    for (const auto& group : list->m_Groups)
      if (group->m_Text == text)
        return group.get();
    return nullptr;
  };
  ASSERT_TRUE(row("Slides") && row("Quarterly report"));
  EXPECT_EQ(row("Quarterly report")->m_Rect.x + 12, row("Slides")->m_Rect.x);
  // A collapsed parent and a shown one carry their marks.
  const auto hasLook = [&](const char* text, const wxString& element) {
    for (const auto& look : row(text)->Appearance())
      if (look->element == element)
        return true;
    return false;
  };
  EXPECT_TRUE(hasLook("Plan the move", L"todo.collapsed"));
  EXPECT_TRUE(hasLook("Quarterly report", L"todo.expanded"));
  EXPECT_FALSE(hasLook("Send invoice", L"todo.expanded"));
  EXPECT_TRUE(hasLook("Send invoice", L"category.work.row"));

  // The half-done task has a bar behind the left half of its row, past its
  // text.
  ASSERT_TRUE(list->m_ProgressImage);
  wxImage image(window->m_SkinSize);
  image.InitAlpha();
  for (int y = 0; y < image.GetHeight(); ++y)
    for (int x = 0; x < image.GetWidth(); ++x)
      image.SetAlpha(x, y, 0);
  list->Draw(image, true);
  const wxRect slides = row("Slides")->m_Rect;
  const auto pixel = [&](double share) {
    const int x = slides.x + static_cast<int>(slides.width * share), y = slides.y + slides.height / 2;
    return std::vector<int>{image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y), image.GetAlpha(x, y)};
  };
  EXPECT_NE(pixel(0.4), pixel(0.6));
  EXPECT_EQ(pixel(0.6), pixel(0.9));
  ASSERT_TRUE(window->m_Composite.IsOk());
  Save(window->m_Composite, L"tasks");
}

TEST_P(TodoListSkin, ShowsItsEmptyText)
{
  CSkinXML skin(SkinFile(), GetParam(), false, testing_seams::Views());
  ASSERT_TRUE(Load(skin));
  std::unique_ptr<skin_items_test::CCompositeWindow> window = Draw(skin);
  ASSERT_TRUE(window);
  CItemListTodo* list = List(*window);
  ASSERT_TRUE(list);
  ASSERT_EQ(1u, list->m_Groups.size());
  EXPECT_EQ(L"No tasks", list->m_Groups[0]->m_Text);
  Save(window->m_Composite, L"no-tasks");
}

INSTANTIATE_TEST_SUITE_P(DefaultSkins, TodoListSkin, testing::Values(L"Nivelle4", L"Tintabria"),
                         [](const testing::TestParamInfo<const wchar_t*>& info) {
                           return wxString(info.param).utf8_string();
                         });
}  // namespace
