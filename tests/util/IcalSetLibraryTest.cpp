#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "platform/IcalSetLibrary.h"

// The handler's file-set calls reach the library loaded on the first call:
// a calendar added to a new set is written and reads back whole.
TEST(IcalSetLibrary, TheHandlersCallsReachTheLoadedLibrary)
{
  char folder[] = "/tmp/plumetra-icalset-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string path = std::string(folder) + "/set.ics";

  icalfileset_options writing = {O_RDWR | O_CREAT, 0600, 0, nullptr};
  icalset* set = icalset_new(ICAL_FILE_SET, path.c_str(), &writing);
  ASSERT_NE(set, nullptr) << CIcalSetLibrary::Process().Error();
  EXPECT_TRUE(CIcalSetLibrary::Process().IsLoaded());
  icalcomponent* calendar = icalcomponent_new(ICAL_VCALENDAR_COMPONENT);
  icalcomponent* event = icalcomponent_new(ICAL_VEVENT_COMPONENT);
  icalcomponent_set_uid(event, "one");
  icalcomponent_add_component(calendar, event);
  EXPECT_EQ(icalfileset_add_component(set, calendar), ICAL_NO_ERROR);
  EXPECT_EQ(icalfileset_add_component(set, icalcomponent_new(ICAL_VCALENDAR_COMPONENT)), ICAL_NO_ERROR);
  icalcomponent* second = icalfileset_get_first_component(set);
  second = second ? icalfileset_get_next_component(set) : nullptr;
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(icalfileset_remove_component(set, second), ICAL_NO_ERROR);
  icalcomponent_free(second);
  icalfileset_mark(set);
  EXPECT_EQ(icalfileset_commit(set), ICAL_NO_ERROR);
  icalset_free(set);

  icalfileset_options reading = {O_RDONLY, 0, 0, nullptr};
  set = icalset_new(ICAL_FILE_SET, path.c_str(), &reading);
  ASSERT_NE(set, nullptr);
  icalcomponent* read = icalfileset_get_first_component(set);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(icalcomponent_isa(read), ICAL_VCALENDAR_COMPONENT);
  icalcomponent* readEvent = icalcomponent_get_first_component(read, ICAL_VEVENT_COMPONENT);
  ASSERT_NE(readEvent, nullptr);
  EXPECT_STREQ(icalcomponent_get_uid(readEvent), "one");
  EXPECT_EQ(icalfileset_get_next_component(set), nullptr);
  icalset_free(set);
  std::remove(path.c_str());
  rmdir(folder);
}

// Without the library (or with a file that lacks one of its functions) the
// program still runs: no set opens, so an import or export reports that it
// could not open its file, and every other call gives nothing or an error.
TEST(IcalSetLibrary, AMissingLibraryOpensNoSetAndSaysWhy)
{
  const struct
  {
    const char* file;
    const char* named;
  } rows[] = {
      {"libicalss-absent.so.3", "libicalss-absent.so.3: cannot open shared object file"},
      {"libz.so.1", "icalset_free"},
  };
  for (const auto& row : rows)
  {
    SCOPED_TRACE(row.file);
    const CIcalSetLibrary missing(row.file);
    EXPECT_FALSE(missing.IsLoaded());
    EXPECT_NE(missing.Error().find(row.named), std::string::npos) << missing.Error();
    icalfileset_options reading = {O_RDONLY, 0, 0, nullptr};
    EXPECT_EQ(missing.New(ICAL_FILE_SET, "/tmp/absent.ics", &reading), nullptr);
    EXPECT_EQ(missing.FirstComponent(nullptr), nullptr);
    EXPECT_EQ(missing.NextComponent(nullptr), nullptr);
    EXPECT_EQ(missing.AddComponent(nullptr, nullptr), ICAL_INTERNAL_ERROR);
    EXPECT_EQ(missing.RemoveComponent(nullptr, nullptr), ICAL_INTERNAL_ERROR);
    EXPECT_EQ(missing.Commit(nullptr), ICAL_INTERNAL_ERROR);
    missing.Mark(nullptr);
    missing.Free(nullptr);
  }
}
