// The script tests that run the program's full refresh: the application
// object gets a configuration folder of the test's own, fresh managers and a
// control window; the test puts skins and scripts into the folder and names
// the active windows, then refreshes. Everything goes with the test.
#pragma once

#include <array>
#include <vector>

#include <gtest/gtest.h>
#include <wx/string.h>

#include "ScriptTestSupport.h"

namespace script_test
{
// The lines of the test log that hold the fragment.
int CountLines(const wxString& fragment);

class AppFolderTest : public testing::Test
{
 protected:
  // Makes the folder (with "skins/" and "scripts/"); the managers come in
  // Start.
  void SetUp() override;
  void TearDown() override;
  // Settings that name the skin's windows as the active ones, then the
  // managers and the control window; the displayed month is March 2015.
  void Start(const wxString& skin, const std::vector<wxString>& windows);

  script_test::CStateControlHost m_ControlHost;
  wxString m_Dir;  // ends with a separator

 private:
  std::array<wxString, 3> m_Saved;
};
}  // namespace script_test
