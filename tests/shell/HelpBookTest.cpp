// The help book staged beside the program: the toolkit's help reads its
// contents and index, every page the program opens is in it with its
// anchor, and no link inside the book leads nowhere.
#include <map>
#include <memory>
#include <set>

#include <gtest/gtest.h>
#include <wx/filename.h>
#include <wx/filesys.h>
#include <wx/fs_arc.h>
#include <wx/html/helpdata.h>
#include <wx/regex.h>
#include <wx/sstream.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include "windows/HelpPages.h"

namespace
{
const wxString c_Book = wxString(PLUMETRA_STAGE_DIR) + L"/plumetra2.htb";

// Page name -> its text, for every page of the book.
class HelpBook : public testing::Test
{
 protected:
  static void SetUpTestSuite()
  {
    c_Pages = std::make_unique<std::map<wxString, wxString>>();
    wxFFileInputStream file(c_Book);
    ASSERT_TRUE(file.IsOk()) << c_Book;
    wxZipInputStream zip(file);
    while (std::unique_ptr<wxZipEntry> entry{zip.GetNextEntry()})
    {
      if (entry->IsDir())
        continue;
      wxStringOutputStream text(nullptr, wxConvUTF8);
      zip.Read(text);
      (*c_Pages)[entry->GetName(wxPATH_UNIX)] = text.GetString();
    }
  }
  static void TearDownTestSuite() { c_Pages.reset(); }

  // "" when `target` ("page#anchor", "page" or "#anchor", relative to the
  // page `from`) exists, else what is missing.
  static wxString Missing(const wxString& from, const wxString& target)
  {
    wxString page = target.BeforeFirst(L'#');
    const wxString anchor = target.Contains(L"#") ? target.AfterFirst(L'#') : wxString();
    if (page.empty())
      page = from;
    else if (from.Contains(L"/"))
    {
      wxFileName resolved(page, wxPATH_UNIX);
      resolved.MakeAbsolute(L"/" + from.BeforeLast(L'/'), wxPATH_UNIX);
      resolved.Normalize(wxPATH_NORM_DOTS, L"/", wxPATH_UNIX);
      page = resolved.GetFullPath(wxPATH_UNIX).Mid(1);
    }
    const auto found = c_Pages->find(page);
    if (found == c_Pages->end())
      return L"no page " + page;
    if (!anchor.empty() && !found->second.Contains(L"<a name=\"" + anchor + L"\">"))
      return L"no anchor " + anchor + L" in " + page;
    return wxString();
  }

  static std::unique_ptr<std::map<wxString, wxString>> c_Pages;
};

std::unique_ptr<std::map<wxString, wxString>> HelpBook::c_Pages;

TEST_F(HelpBook, TheToolkitReadsItsContentsAndIndex)
{
  // An empty viewer was all the help command showed without a book.
  if (!wxFileSystem::HasHandlerForPath(c_Book + L"#zip:"))
    wxFileSystem::AddHandler(new wxArchiveFSHandler);
  wxHtmlHelpData data;
  ASSERT_TRUE(data.AddBook(c_Book));
  ASSERT_EQ(1u, data.GetBookRecArray().size());
  EXPECT_EQ(L"user/main.html", data.GetBookRecArray()[0].GetStart());
  const wxHtmlHelpDataItems& contents = data.GetContentsArray();
  const wxHtmlHelpDataItems& index = data.GetIndexArray();
  // The book's own title entry comes first; the contents hold every page.
  EXPECT_GT(contents.size(), 8u);
  EXPECT_GT(index.size(), 8u);
  for (const wxHtmlHelpDataItems* items : {&contents, &index})
    for (size_t i = 0; i < items->size(); ++i)
    {
      SCOPED_TRACE((*items)[i].name);
      EXPECT_EQ(L"", Missing(L"", (*items)[i].page));
    }
}

TEST_F(HelpBook, HoldsEveryPageTheProgramOpens)
{
  for (const wchar_t* page : help_pages::c_All)
  {
    SCOPED_TRACE(page);
    EXPECT_EQ(L"", Missing(L"", page));
  }
}

TEST_F(HelpBook, EveryLinkInsideTheBookLeadsToAPageAndAnchor)
{
  wxRegEx link(L"<a href=\"([^\"]*)\"", wxRE_ADVANCED | wxRE_ICASE);
  ASSERT_TRUE(link.IsValid());
  size_t links = 0;
  for (const auto& [name, text] : *c_Pages)
  {
    if (!name.EndsWith(L".html"))
      continue;
    wxString rest = text;
    while (link.Matches(rest))
    {
      size_t start = 0;
      size_t length = 0;
      link.GetMatch(&start, &length, 0);
      const wxString target = link.GetMatch(rest, 1);
      rest = rest.Mid(start + length);
      ++links;
      SCOPED_TRACE(name + L" -> " + target);
      EXPECT_EQ(L"", Missing(name, target));
    }
  }
  EXPECT_GT(links, 0u);
}
}  // namespace
