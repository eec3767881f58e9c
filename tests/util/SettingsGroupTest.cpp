#include <functional>

#include <gtest/gtest.h>
#include <wx/fileconf.h>
#include <wx/sstream.h>

#include "util/SettingsGroup.h"

namespace
{
const char c_Settings[] =
    "[Calendars]\nCount=1\n[Calendars/Calendar1]\nName=Work\n[OverriddenSettings/Skin/Window]\nAlpha=200\n";

class SettingsGroupTest : public testing::Test
{
protected:
  SettingsGroupTest() : m_In(c_Settings), m_Store(m_In) {}

  wxStringInputStream m_In;
  wxFileConfig m_Store;
};

TEST_F(SettingsGroupTest, EntersTheGroupAndRestoresTheFormerPath)
{
  const struct
  {
    const char* name;
    const wchar_t* start;
    const wchar_t* group;
    const wchar_t* inside;
  } rows[] = {
      {"from the root", L"/", L"Calendars", L"/Calendars"},
      {"relative below a group", L"/Calendars", L"Calendar1", L"/Calendars/Calendar1"},
      {"two levels at once", L"/", L"OverriddenSettings/Skin", L"/OverriddenSettings/Skin"},
      {"absolute from elsewhere", L"/Calendars/Calendar1", L"/OverriddenSettings", L"/OverriddenSettings"},
      {"a group not in the store", L"/Calendars", L"Missing", L"/Calendars/Missing"},
  };
  for (const auto& row : rows)
  {
    SCOPED_TRACE(row.name);
    m_Store.SetPath(row.start);
    const wxString before = m_Store.GetPath();
    {
      CSettingsGroup group(m_Store, row.group);
      EXPECT_EQ(row.inside, m_Store.GetPath());
    }
    EXPECT_EQ(before, m_Store.GetPath());
  }
}

TEST_F(SettingsGroupTest, NestedGroupsAndAnEarlyReturnEndOnTheFormerPath)
{
  const std::function<wxString(bool)> read = [this](bool leaveEarly) {
    CSettingsGroup calendars(m_Store, L"Calendars");
    CSettingsGroup calendar(m_Store, L"Calendar1");
    if (leaveEarly)
      return m_Store.Read(L"Name", wxString());
    CSettingsGroup deeper(m_Store, L"Alarms");
    return m_Store.GetPath();
  };
  m_Store.SetPath(L"/");
  EXPECT_EQ(L"Work", read(true));
  EXPECT_EQ(L"", m_Store.GetPath());
  EXPECT_EQ(L"/Calendars/Calendar1/Alarms", read(false));
  EXPECT_EQ(L"", m_Store.GetPath());
}

// Deleting a group's last entry deletes the group and moves the store's path
// up; stepping back with ".." from there would land one level too high.
TEST_F(SettingsGroupTest, ADeletedGroupStillLeadsBackToTheFormerPath)
{
  m_Store.SetPath(L"/OverriddenSettings");
  {
    CSettingsGroup group(m_Store, L"Skin/Window");
    m_Store.DeleteEntry(L"Alpha", true);
  }
  EXPECT_EQ(L"/OverriddenSettings", m_Store.GetPath());
  EXPECT_FALSE(m_Store.HasGroup(L"/OverriddenSettings/Skin/Window"));
}
}  // namespace
