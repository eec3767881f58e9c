/*
 * Exercises CTaskManager's record of which task trees are collapsed, both in memory and in
 * taskstates.ini. States go in through WriteTaskStatus, CollapseSubtasks and ExpandSubtasks, or
 * through a file text put in place first, and come out through AreSubtasksCollapsed or the raw
 * file. Each manager calls ReloadTaskStates before it is used, which is how it picks up what the
 * file holds.
 */
#include <gtest/gtest.h>

#include "ScopedConfigFolder.h"
#include "common/TestSeams.h"
#include "model/TaskManager.h"

namespace
{
class TaskManagerTest : public testing::Test
{
protected:
  wxString File() const { return m_Folder.File(L"taskstates.ini"); }
  std::string FileText() const { return m_Folder.Text(L"taskstates.ini"); }
  void SetFileText(const std::string& text) const { m_Folder.SetText(L"taskstates.ini", text); }

  // GoogleTest builds a new fixture for each test, so no test starts with the state file of
  // another.
  ScopedConfigFolder m_Folder;
};
}  // namespace

TEST_F(TaskManagerTest, CollapsedTreesSurviveARestart)
{
  // UIDs as servers make them: paths and INI-special characters.
  const wxString uids[] = {L"plain", L"a/b/c", L"x=y", L"[group]", L"#hash"};
  {
    // The inner block destroys the first manager before the second one loads, so the states can
    // pass between them only through the file.
    CTaskManager tasks;
    tasks.ReloadTaskStates();
    // Even places are collapsed and odd ones expanded, so "a/b/c" at place 1 must appear in the
    // file as 0.
    for (size_t i = 0; i < WXSIZEOF(uids); ++i) tasks.WriteTaskStatus(uids[i], i % 2 == 0);
  }
  EXPECT_NE(std::string::npos, FileText().find("a_\\#FS\\#_b_\\#FS\\#_c=0")) << FileText();
  CTaskManager restarted;
  restarted.ReloadTaskStates();
  for (size_t i = 0; i < WXSIZEOF(uids); ++i) EXPECT_EQ(i % 2 == 0, restarted.AreSubtasksCollapsed(uids[i])) << uids[i];
  EXPECT_FALSE(restarted.AreSubtasksCollapsed(L"never seen"));
  // In memory letter case tells tasks apart (the file's keys ignore it).
  restarted.CollapseSubtasks(L"Case");
  EXPECT_FALSE(restarted.AreSubtasksCollapsed(L"case"));
  EXPECT_TRUE(testing_seams::LogContains(L"Task state file: " + File()));
}

TEST_F(TaskManagerTest, ExpandingStoresZeroAndTheFileWinsOnReload)
{
  CTaskManager tasks;
  tasks.ReloadTaskStates();
  tasks.ExpandSubtasks(L"fresh");
  EXPECT_NE(std::string::npos, FileText().find("fresh=0"));

  // Collapsed in this run, then the file lost "kept" (a restored backup) and
  // says "overridden" is expanded.
  tasks.CollapseSubtasks(L"kept");
  tasks.CollapseSubtasks(L"overridden");
  SetFileText("[TaskStates]\noverridden=0\nadded=1\n");
  tasks.ReloadTaskStates();
  // A reload merges: the file overwrites the UIDs it lists, and a UID it lacks keeps its state in
  // memory.
  EXPECT_TRUE(tasks.AreSubtasksCollapsed(L"kept"));
  EXPECT_FALSE(tasks.AreSubtasksCollapsed(L"overridden"));
  EXPECT_TRUE(tasks.AreSubtasksCollapsed(L"added"));
}

TEST_F(TaskManagerTest, OnlyANonZeroWholeNumberReadsAsCollapsed)
{
  SetFileText("[TaskStates]\none=1\nspaced= 7 \nnegative=-2\nzero=0\nword=yes\nfraction=1.5\nempty=\n");
  CTaskManager tasks;
  tasks.ReloadTaskStates();
  struct Row
  {
    const wchar_t* uid;
    bool collapsed;
  } rows[] = {{L"one", true},    {L"spaced", true},    {L"negative", true}, {L"zero", false},
              {L"word", false},  {L"fraction", false}, {L"empty", false}};
  for (const Row& row : rows) EXPECT_EQ(row.collapsed, tasks.AreSubtasksCollapsed(row.uid)) << row.uid;
}

// A UID is outside data: "." or ".." must not address another part of the file.
TEST_F(TaskManagerTest, AUidThatWouldLeaveTheSectionStaysInMemory)
{
  CTaskManager tasks;
  tasks.ReloadTaskStates();
  tasks.CollapseSubtasks(L"ok");
  tasks.CollapseSubtasks(L"..");
  tasks.CollapseSubtasks(L".");
  EXPECT_TRUE(tasks.AreSubtasksCollapsed(L".."));
  // The whole text is compared, so a stray key or group from "." or ".." would fail here.
  EXPECT_EQ("[TaskStates]\nok=1\n", FileText());
}
