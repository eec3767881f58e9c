// The words for what a run's end could not save, and their way to the next
// start.
#include <gtest/gtest.h>
#include <wx/ffile.h>
#include <wx/filefn.h>
#include <wx/filename.h>

#include "model/UnsavedRecovery.h"
#include "shell/UnsavedNotice.h"

namespace
{
wxArrayString NoticeNames(const wchar_t* stem, int count)
{
  wxArrayString names;
  for (int i = 1; i <= count; ++i) names.Add(wxString::Format(L"%s %i", stem, i));
  return names;
}
}  // namespace

TEST(UnsavedNotice, NamesTheCalendarsTheItemsAndTheRecoveryFile)
{
  unsaved_recovery::Kept kept;
  kept.calendars.push_back({L"Default", NoticeNames(L"Import", 12), NoticeNames(L"Old", 1)});
  kept.calendars.push_back({L"Work", NoticeNames(L"Review", 1), {}});
  kept.calendars.push_back({L"Quiet", {}, {}});
  kept.file = L"/home/me/.config/.plumetra2/unsaved-20261217-023005.ics";
  const wxString text = unsaved_notice::Text(kept);
  for (const wchar_t* part :
       {L"the calendar \"Default\":\n    Import 1\n", L"    Import 10\n    and 2 more\n    Old 1 (deleted)\n",
        L"the calendar \"Work\":\n    Review 1\n",
        L"kept in the file \"/home/me/.config/.plumetra2/unsaved-20261217-023005.ics\"",
        L"The deleted items are still in the calendar's file."})
    EXPECT_TRUE(text.Contains(part)) << part << "\n" << text;
  EXPECT_FALSE(text.Contains(L"Import 11")) << text;
  EXPECT_FALSE(text.Contains(L"Quiet")) << "nothing of it was lost";

  // A recovery file that could not be written is no place to look.
  kept.written = false;
  EXPECT_TRUE(unsaved_notice::Text(kept).Contains(L"could not be kept in the file")) << unsaved_notice::Text(kept);
  EXPECT_EQ(L"", unsaved_notice::Text(unsaved_recovery::Kept()));
}

TEST(UnsavedNotice, TheNextStartShowsWhatEachEndLeftOnce)
{
  const wxString folder = wxFileName::CreateTempFileName(L"plumetra-notice");
  wxRemoveFile(folder);
  ASSERT_TRUE(wxFileName::Mkdir(folder, 0700));
  EXPECT_EQ(L"", unsaved_notice::Take(folder));
  EXPECT_TRUE(unsaved_notice::Leave(folder, L"First end"));
  EXPECT_TRUE(unsaved_notice::Leave(folder, L"Second end"));
  const wxString shown = unsaved_notice::Take(folder);
  EXPECT_TRUE(shown.Contains(L"First end")) << shown;
  EXPECT_TRUE(shown.Contains(L"Second end")) << shown;
  EXPECT_EQ(L"", unsaved_notice::Take(folder));
  wxFileName::Rmdir(folder, wxPATH_RMDIR_RECURSIVE);
}

// Regression: a notice left by an earlier end that was not valid UTF-8
// (damaged, or edited by hand) was dropped: the next end wrote over it and
// the next start showed nothing of it. The lines that read as UTF-8 keep
// their letters.
TEST(UnsavedNotice, ANoticeThatIsNotUtf8IsStillShown)
{
  const wxString folder = wxFileName::CreateTempFileName(L"plumetra-notice");
  wxRemoveFile(folder);
  ASSERT_TRUE(wxFileName::Mkdir(folder, 0700));
  auto leaveOlder = [&folder] {
    const std::string older = "Earlier end: Gr\xC3\xBC\xC3\x9F" "e\nCaf\xE9 was not saved\n";
    wxFFile file(wxFileName(folder, L"unsaved-changes.txt").GetFullPath(), L"wb");
    return file.Write(older.data(), older.size()) == older.size();
  };
  ASSERT_TRUE(leaveOlder());
  const wxString alone = unsaved_notice::Take(folder);
  EXPECT_TRUE(alone.Contains(L"Earlier end: Gr\u00fc\u00dfe\nCaf\u00e9 was not saved")) << alone;

  ASSERT_TRUE(leaveOlder());
  EXPECT_TRUE(unsaved_notice::Leave(folder, L"Later end"));
  const wxString both = unsaved_notice::Take(folder);
  EXPECT_TRUE(both.Contains(L"Caf\u00e9 was not saved")) << both;
  EXPECT_TRUE(both.Contains(L"Later end")) << both;
  wxFileName::Rmdir(folder, wxPATH_RMDIR_RECURSIVE);
}
