#include <sys/stat.h>

#include <functional>

#include <gtest/gtest.h>

#include "ScopedConfigFolder.h"
#include "model/AlarmManager.h"
#include "model/CategoryManager.h"
#include "model/TaskManager.h"

namespace
{
unsigned ModeOf(const wxString& path)
{
  struct stat info;
  return stat(path.fn_str(), &info) == 0 ? info.st_mode & 07777 : 0u;
}

// The state files hold the user's alarms, categories and task trees.
struct StateFile
{
  const wchar_t* name;
  std::function<void()> write;  // reads the file, changes one entry, writes it
};

const StateFile c_StateFiles[] = {
    {L"alarms.ini",
     [] {
       CAlarmManager alarms;
       alarms.ReloadAlarms();
       alarms.SetAlarmSnoozeTime(wxDateTime(17, wxDateTime::Feb, 2026, 11, 0, 0), L"private-item");
     }},
    {L"categories.ini",
     [] {
       CCategoryManager categories;
       categories.ReloadCustomCategories();
       categories.SetRemovedCategories(L"Skin", CStringSet{L"Doctor"});
     }},
    {L"taskstates.ini",
     [] {
       CTaskManager tasks;
       tasks.ReloadTaskStates();
       tasks.CollapseSubtasks(L"private-task");
     }},
};

// Whatever the umask lets others read, a state file the program creates is
// the user's only; one that exists keeps the mode the user gave it.
TEST(StateFiles, ANewFileIsTheUsersOnlyAndAnOldOneKeepsItsMode)
{
  const mode_t savedMask = umask(022);
  for (const StateFile& file : c_StateFiles)
  {
    SCOPED_TRACE(wxString(file.name).ToStdString());
    ScopedConfigFolder folder;
    file.write();
    EXPECT_EQ(0600u, ModeOf(folder.File(file.name)));

    ASSERT_EQ(0, chmod(folder.File(file.name).fn_str(), 0640));
    file.write();
    EXPECT_EQ(0640u, ModeOf(folder.File(file.name)));
  }
  umask(savedMask);
}
}  // namespace
