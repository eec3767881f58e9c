/*
 * Checks when a link target goes straight to the browser launch and when the user is asked first
 * about creating a missing file. Each test works in a fresh temporary folder, queues the answers
 * for the expected messages, opens a target, then compares the recorded messages and launches. The
 * answers must be queued before the target is opened, because the questions come up during that
 * call.
 */
#include <cstdlib>
#include <iterator>

#include <gtest/gtest.h>
#include <wx/file.h>
#include <wx/filename.h>

#include "common/TestSeams.h"
#include "platform/Launcher.h"

namespace
{
class LauncherLink : public testing::Test
{
protected:
  void SetUp() override
  {
    // mkdtemp overwrites the X's in place, so this must be a writable array and not a pointer to a
    // literal.
    char pattern[] = "/tmp/plumetra-link-XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(pattern));
    m_Folder = wxString::FromUTF8(pattern);
  }
  void TearDown() override { wxFileName::Rmdir(m_Folder, wxPATH_RMDIR_RECURSIVE); }

  void Open(const wxString& target)
  {
    CLauncher::OpenLink(target);
  }

  wxArrayString LaunchedTargets() const
  {
    wxArrayString targets;
    for (const testing_seams::Launch& launch : testing_seams::Launches())
    {
      // A non-fatal check, so a wrong kind is reported and the list is still built in full.
      EXPECT_EQ(CLauncher::LAUNCH_BROWSER, launch.kind);
      targets.Add(launch.arguments[0]);
    }
    return targets;
  }

  wxString m_Folder;
};

TEST_F(LauncherLink, HandsOverWithoutAsking)
{
  wxString existing = m_Folder + L"/notes.txt";
  ASSERT_TRUE(wxFile().Create(existing));
  const wxString rows[] = {
      L"https://example.org/?q=1",
      existing,
      m_Folder,  // a folder opens too instead of being offered as a new file
      m_Folder + L"/missing-folder/notes.txt",
      L"plumetra-no-folder-part.txt",
  };
  for (const wxString& target : rows)
    Open(target);
  // Compares order as well as content: five rows must give five launches in the same sequence.
  EXPECT_EQ(wxArrayString(std::size(rows), rows), LaunchedTargets());
  EXPECT_TRUE(testing_seams::ShownMessages().empty());

  // An empty link launches nothing, so the count stays at five.
  CLauncher::OpenLink(wxString());
  EXPECT_EQ(std::size(rows), testing_seams::Launches().size());
}

TEST_F(LauncherLink, MissingFileAnsweredNoIsStillHandedOver)
{
  // "%s" in the path must show literally, not be taken as a format.
  wxString target = m_Folder + L"/100%s done.txt";
  testing_seams::PrepareAnswer(wxID_NO);
  Open(target);

  ASSERT_EQ(1u, testing_seams::ShownMessages().size());
  const PresentedMessage& question = testing_seams::ShownMessages()[0];
  EXPECT_EQ(1024, question.icon);
  EXPECT_EQ(L"Do you want to create the file?", question.headline);
  EXPECT_EQ(L"The file does not exist:\n" + target, question.text);
  // Answering No leaves the disk untouched, yet the target is still launched.
  EXPECT_FALSE(wxFileName::FileExists(target));
  EXPECT_EQ(wxArrayString(1, &target), LaunchedTargets());
}

TEST_F(LauncherLink, MissingFileAnsweredYesIsCreatedEmpty)
{
  wxString target = m_Folder + L"/new.txt";
  testing_seams::PrepareAnswer(wxID_YES);
  Open(target);

  ASSERT_TRUE(wxFileName::FileExists(target));
  EXPECT_EQ(0, wxFileName::GetSize(target));
  EXPECT_EQ(1u, testing_seams::ShownMessages().size());
  EXPECT_EQ(wxArrayString(1, &target), LaunchedTargets());
}

TEST_F(LauncherLink, FileThatCannotBeCreatedIsReportedAndNotOpened)
{
  // A name longer than any file system allows fails even for root.
  wxString target = m_Folder + L"/" + wxString(L'x', 300) + L"%s";
  // Yes goes to the create question, OK to the error message that follows it.
  testing_seams::PrepareAnswer(wxID_YES);
  testing_seams::PrepareAnswer(wxID_OK);
  Open(target);

  ASSERT_EQ(2u, testing_seams::ShownMessages().size());
  const PresentedMessage& error = testing_seams::ShownMessages()[1];
  EXPECT_EQ(512, error.icon);
  EXPECT_EQ(L"Unable to create the file \"" + target + L"\".", error.headline);
  EXPECT_EQ(L"The folder does not have write permissions.", error.text);
  EXPECT_TRUE(testing_seams::Launches().empty());
}
}  // namespace
