// The desktop store's names in the settings: every source's unique name,
// and which source a stored name means, the short name the desktop shows
// included where it is unambiguous. No store is needed.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/calendarstore/StoreNames.h"

using calendar_store::StoreSource;

namespace
{
// A fresh store home's "Personal" calendar and task list, plus accounts
// whose calendars or task lists share a display name.
std::vector<StoreSource> Sources()
{
  std::vector<StoreSource> sources;
  const struct
  {
    const char* display;
    const char* parent;
    const char* uid;
    bool tasks;
  } rows[] = {{"Personal", "On This Computer", "system-calendar", false},
              {"Personal", "On This Computer", "system-task-list", true},
              {"Birthdays", "Contacts", "birthdays", false},
              {"Work", "Google", "work-google", false},
              {"Work", "Office", "work-office", false},
              {"Errands", "On This Computer", "errands", true},
              {"Chores", "Google", "chores-google", true},
              {"Chores", "Office", "chores-office", true}};
  for (const auto& row : rows) sources.push_back({row.display, row.display, row.parent, row.uid, row.tasks});
  calendar_store::MakeNamesUnique(sources);
  return sources;
}
}  // namespace

TEST(StoreNamesTest, SharedNamesGainTheAccountThenTheKind)
{
  std::vector<std::string> names;
  for (const StoreSource& source : Sources()) names.push_back(source.name);
  EXPECT_EQ((std::vector<std::string>{"Personal (On This Computer, Calendar)", "Personal (On This Computer, Tasks)",
                                      "Birthdays", "Work (Google)", "Work (Office)", "Errands", "Chores (Google)",
                                      "Chores (Office)"}),
            names);
}

TEST(StoreNamesTest, AStoredNameMeansItsSourceOrTheOneCalendarShownUnderIt)
{
  const std::vector<StoreSource> sources = Sources();
  const struct
  {
    const char* stored;
    const char* uid;  // empty: no source
  } cases[] = {
      {"Personal (On This Computer, Calendar)", "system-calendar"},
      {"Personal (On This Computer, Tasks)", "system-task-list"},
      // The calendar and the task list share it: the calendar is meant.
      {"Personal", "system-calendar"},
      {"Birthdays", "birthdays"},
      {"Errands", "errands"},
      {"Work (Office)", "work-office"},
      // Two calendars, or two task lists, shown alike: only the long form.
      {"Work", ""},
      {"Chores", ""},
      {"personal", ""},
      {"Holidays", ""},
  };
  for (const auto& row : cases)
  {
    SCOPED_TRACE(row.stored);
    const int found = calendar_store::FindSource(sources, row.stored);
    EXPECT_EQ(row.uid, found < 0 ? std::string() : sources[found].uid);
  }
}
