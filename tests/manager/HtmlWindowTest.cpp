/*
 * Checks how links are sorted by scheme, what the HTML view and the link control hand to the
 * launcher, and that the view leaves remote images alone. Clicks and mouse events are sent
 * straight to the controls, and the launches recorded by the test seams are then read back and
 * compared in order. That record is compared whole, so a launch left over from an earlier test
 * would fail the next one. The image test instead uses a loopback server whose request log shows
 * what was fetched.
 */
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>
#include <wx/filesys.h>
#include <wx/frame.h>
#include <wx/html/htmlwin.h>

#include "common/LoopbackServer.h"
#include "common/TestSeams.h"
#include "dialogs/HtmlWindow.h"
#include "dialogs/LinkTarget.h"
#include "manager/HyperLink.h"

namespace
{
struct LinkRow
{
  const char* address;
  eLinkTarget target;
};

// Flattens the recorded launches to one address each, in launch order. The checks do not stop the
// test, so a launch without arguments adds an empty string: the list keeps its length and the
// index stays in range.
std::vector<wxString> LaunchedAddresses()
{
  std::vector<wxString> addresses;
  for (const auto& launch : testing_seams::Launches())
  {
    EXPECT_EQ(CLauncher::LAUNCH_BROWSER, launch.kind);
    EXPECT_EQ(1u, launch.arguments.size());
    addresses.push_back(launch.arguments.empty() ? wxString() : launch.arguments[0]);
  }
  return addresses;
}

// A frame for the controls, destroyed with the test.
struct LinksFrame
{
  LinksFrame() : frame(new wxFrame(nullptr, wxID_ANY, "links")) { frame->Show(); }
  // Destroy() also deletes the child controls, which is why the tests create them with new and
  // never delete them.
  ~LinksFrame() { frame->Destroy(); }
  wxFrame* frame;
};
}  // namespace

TEST(LinkTarget, SchemesChooseWhereALinkGoes)
{
  const LinkRow rows[] = {
      {"http://www.example.org/", eLinkTarget::BROWSER},
      {"HTTP://WWW.EXAMPLE.ORG/", eLinkTarget::BROWSER},
      {"HtTpS://example.org/faq", eLinkTarget::BROWSER},
      {"mailto:someone@example.org", eLinkTarget::MAIL},
      {"MailTo:someone@example.org?subject=a b", eLinkTarget::MAIL},
      {"#credits", eLinkTarget::VIEW},
      {"page.html#top", eLinkTarget::VIEW},
      {"file:/usr/share/doc/index.html", eLinkTarget::VIEW},
      {"file:/opt/p/resources.zrc#zip:/res/logo-large.png", eLinkTarget::VIEW},
      {"", eLinkTarget::VIEW},
      {"ftp://example.org/file", eLinkTarget::REFUSED},
      {"javascript:alert(1)", eLinkTarget::REFUSED},
      {"1http://example.org", eLinkTarget::VIEW},  // no scheme starts with a digit
  };
  for (const LinkRow& row : rows)
  {
    SCOPED_TRACE(row.address);
    // The casts let a mismatch print as plain numbers.
    EXPECT_EQ(static_cast<int>(row.target), static_cast<int>(ClassifyLink(row.address)));
  }
}

TEST(HtmlWindow, WebAndMailLinksGoToTheLauncherWhole)
{
  LinksFrame frame;
  auto* view = new CHtmlWindow(frame.frame, wxID_ANY, wxDefaultPosition, wxSize(300, 200), wxHW_SCROLLBAR_AUTO,
                               "HtmlWindow");
  view->SetPage("<html><body><a name=\"top\">Top</a><p>text</p></body></html>");
  const char* addresses[] = {"http://example.org/a", "HTTPS://example.org/b",
                             "mailto:a@example.org?subject=x; rm -rf ~", "#top", "ftp://example.org/c"};
  for (const char* address : addresses) view->OnLinkClicked(wxHtmlLinkInfo(address));
  // Five clicks leave three launches: "#top" and the ftp address add none. The upper-case scheme
  // and the text after the semicolon must arrive unchanged, as one argument.
  const std::vector<wxString> expected{"http://example.org/a", "HTTPS://example.org/b",
                                       "mailto:a@example.org?subject=x; rm -rf ~"};
  EXPECT_EQ(expected, LaunchedAddresses());
}

TEST(HtmlWindow, NeverFetchesARemoteImage)
{
  // The process id keeps test runs going on at the same time out of each other's folder.
  const std::string folder = "/tmp/plumetra-html-" + std::to_string(getpid());
  wxFileName::Mkdir(folder, 0700, wxPATH_MKDIR_FULL);
  WriteFile(folder + "/a.png", "not really a picture");
  const std::unique_ptr<CLoopbackServer> server = CLoopbackServer::RequestRecorder(folder);
  ASSERT_TRUE(server->Running());
  const wxString image = wxString::FromUTF8(server->Url("/a.png"));

  // wxFileSystem keeps its handlers per process, not per object, so the removal also holds for
  // tests that run later in this process.
  CHtmlWindow::RemoveNetworkHandlers();
  EXPECT_FALSE(wxFileSystem::HasHandlerForPath(image));
  std::unique_ptr<wxFSFile> file(wxFileSystem().OpenFile(image));
  EXPECT_EQ(nullptr, file.get());

  LinksFrame frame;
  auto* view = new CHtmlWindow(frame.frame, wxID_ANY, wxDefaultPosition, wxSize(300, 200), wxHW_SCROLLBAR_AUTO,
                               "HtmlWindow");
  view->SetPage("<html><body><img src=\"" + image + "\"><p>text</p></body></html>");
  // The view has to refuse by itself too, apart from the missing handler; a local file still
  // opens.
  EXPECT_EQ(wxHTML_BLOCK, view->OnOpeningURL(wxHTML_URL_IMAGE, image, nullptr));
  EXPECT_EQ(wxHTML_OPEN, view->OnOpeningURL(wxHTML_URL_IMAGE, "file:/tmp/a.png", nullptr));
  // The page's pictures are fetched while it is set, and the server answers
  // one request after the other: once a request of the test's own is
  // recorded, one of the page's would stand before it. Regression: a fixed
  // wait passed whatever the page did when the server had not logged yet.
  WriteFile(folder + "/mark.txt", "mark");
  const std::string fetch = "python3 -c 'import sys, urllib.request; urllib.request.urlopen(sys.argv[1]).read()' '" +
                            server->Url("/mark.txt") + "'";
  // urlopen raises on a failed request, so a zero exit status means the marker was really served.
  ASSERT_EQ(0, system(fetch.c_str()));
  ASSERT_TRUE(testing_seams::WaitForEvents(
      [&] { return ReadFile(folder + "/requests").find("/mark.txt") != std::string::npos; }, 10000));
  // The match is exact: a fetched picture would give "/a.png" on a line before the marker.
  EXPECT_EQ("/mark.txt\n", ReadFile(folder + "/requests"));
  server->Stop();
  wxFileName::Rmdir(folder, wxPATH_RMDIR_RECURSIVE);
}

TEST(HyperLink, EveryPressOpensTheAddressOnce)
{
  LinksFrame frame;
  auto* withUrl = new CHyperLink(frame.frame, wxID_ANY, "Home page", "https://example.org/home");
  auto* bare = new CHyperLink(frame.frame, wxID_ANY, "https://example.org/label", "");
  // The toolkit reports the second press of a double click as a DCLICK event, not another
  // LEFT_DOWN, so both types must open the address.
  for (wxEventType type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_DCLICK})
  {
    wxMouseEvent press(type);
    press.SetEventObject(withUrl);
    withUrl->GetEventHandler()->ProcessEvent(press);
  }
  wxMouseEvent press(wxEVT_LEFT_DOWN);
  // With an empty address the label is opened instead, here without an event object set.
  bare->GetEventHandler()->ProcessEvent(press);
  const std::vector<wxString> expected{"https://example.org/home", "https://example.org/home",
                                       "https://example.org/label"};
  EXPECT_EQ(expected, LaunchedAddresses());
}

TEST(HyperLink, BestSizeIsTheLabelInItsOwnFont)
{
  LinksFrame frame;
  // Set before the link is made, since a child can inherit its parent's font on creation; the size
  // check below would then fail.
  frame.frame->SetFont(wxFont(30, wxFONTFAMILY_ROMAN, wxFONTSTYLE_ITALIC, wxFONTWEIGHT_BOLD));
  auto* link = new CHyperLink(frame.frame, wxID_ANY, "Forum", "");
  wxClientDC dc(link);
  dc.SetFont(wxFont(10, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL));
  EXPECT_EQ(dc.GetTextExtent("Forum"), link->GetBestSize());
  EXPECT_EQ(wxColour(0, 0, 255), link->GetForegroundColour());
  wxMouseEvent enter(wxEVT_ENTER_WINDOW);
  link->GetEventHandler()->ProcessEvent(enter);
  EXPECT_EQ(wxColour(128, 128, 255), link->GetForegroundColour());
  wxMouseEvent leave(wxEVT_LEAVE_WINDOW);
  link->GetEventHandler()->ProcessEvent(leave);
  EXPECT_EQ(wxColour(0, 0, 255), link->GetForegroundColour());
}
