#include <stdio.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <gtk/gtkunixprint.h>
#include <libical/ical.h>
#include <wx/checkbox.h>
#include <wx/datectrl.h>
#include <wx/filename.h>
#include <wx/filesys.h>
#include <wx/fs_inet.h>
#include <wx/html/htmprint.h>
#include <wx/print.h>
#include <wx/radiobox.h>

#include "ResourceLoading.h"
#include "common/LoopbackServer.h"
#include "common/TestProgram.h"
#include "common/TestSeams.h"
#include "config/Config.h"
#include "dialogs/DialogPrint.h"
#include "handlers/PluginManager.h"
#include "model/CalendarComponent.h"
#include "model/CalendarManager.h"
#include "model/TimeConverter.h"
#include "util/Clock.h"
#include "util/Util.h"

namespace
{
// What a command printed on its standard output.
std::string RunCommand(const std::string& command)
{
  std::string out;
  if (FILE* pipe = popen(command.c_str(), "r"))
  {
    char buffer[4096];
    size_t read = 0;
    while ((read = fread(buffer, 1, sizeof buffer, pipe)) > 0)
      out.append(buffer, read);
    pclose(pipe);
  }
  return out;
}

std::string ReadText(const std::string& path)
{
  return RunCommand("cat '" + path + "' 2>/dev/null");
}

// Facts of a printed PDF file, read back with poppler's tools.
struct Pdf
{
  explicit Pdf(const std::string& path)
  {
    const std::string info = RunCommand("pdfinfo '" + path + "' 2>/dev/null");
    const size_t pages = info.find("Pages:");
    if (pages != std::string::npos)
      pageCount = atoi(info.c_str() + pages + 6);
    const size_t size = info.find("Page size:");
    if (size != std::string::npos)
      sscanf(info.c_str() + size + 10, " %lf x %lf", &width, &height);
    text = RunCommand("pdftotext -layout '" + path + "' - 2>/dev/null");
  }
  // Where each word stands on a page, in points from its top left.
  struct Word
  {
    std::string text;
    double left = 0;
    double top = 0;
    double bottom = 0;
  };
  // The words of every page, page by page.
  static std::vector<std::vector<Word>> Pages(const std::string& path)
  {
    std::vector<std::vector<Word>> pages;
    const std::string boxes = RunCommand("pdftotext -bbox '" + path + "' - 2>/dev/null");
    for (size_t at = boxes.find('<'); at != std::string::npos; at = boxes.find('<', at + 1))
    {
      if (boxes.compare(at, 6, "<page ") == 0)
        pages.emplace_back();
      if (boxes.compare(at, 6, "<word ") != 0 || pages.empty())
        continue;
      Word word;
      double right = 0;
      const size_t text = boxes.find('>', at) + 1;
      if (sscanf(boxes.c_str() + at, "<word xMin=\"%lf\" yMin=\"%lf\" xMax=\"%lf\" yMax=\"%lf\"", &word.left,
                 &word.top, &right, &word.bottom) != 4)
        continue;
      word.text = boxes.substr(text, boxes.find('<', text) - text);
      pages.back().push_back(word);
    }
    return pages;
  }
  static std::vector<Word> Words(const std::string& path)
  {
    std::vector<std::vector<Word>> pages = Pages(path);
    return pages.empty() ? std::vector<Word>() : pages.front();
  }

  bool Landscape() const { return width > height && height > 0; }
  bool Portrait() const { return height > width && width > 0; }
  bool Shows(const std::string& fragment) const { return text.find(fragment) != std::string::npos; }

  int pageCount = 0;
  double width = 0;
  double height = 0;
  std::string text;
};

IcalComponentPtr Event(const std::vector<std::string>& lines, const char* kind = "VEVENT")
{
  std::string text = std::string("BEGIN:") + kind + "\r\n";
  for (const std::string& line : lines)
    text += line + "\r\n";
  text += std::string("END:") + kind + "\r\n";
  return IcalComponentPtr(icalcomponent_new_from_string(text.c_str()));
}

// Answers the toolkit's GTK print dialog, while it runs its own loop, as a
// person printing to a file would: notes which pages it offers, chooses
// "Print to File" with a PDF at `path`, and prints what it offered.
class CPrintDialogAnswer
{
 public:
  explicit CPrintDialogAnswer(const std::string& path) : m_Path(path)
  {
    m_Source = g_timeout_add(50, &CPrintDialogAnswer::Tick, this);
  }
  ~CPrintDialogAnswer()
  {
    if (m_Source)
      g_source_remove(m_Source);
  }

  bool seen = false;
  bool printed = false;
  GtkPrintPages offered = GTK_PRINT_PAGES_CURRENT;

 private:
  static gboolean Tick(gpointer self) { return static_cast<CPrintDialogAnswer*>(self)->Step(); }

  static GtkPrintUnixDialog* FindDialog()
  {
    GtkPrintUnixDialog* found = nullptr;
    GList* windows = gtk_window_list_toplevels();
    for (GList* at = windows; at; at = at->next)
      if (GTK_IS_PRINT_UNIX_DIALOG(at->data) && gtk_widget_get_visible(GTK_WIDGET(at->data)))
        found = GTK_PRINT_UNIX_DIALOG(at->data);
    g_list_free(windows);
    return found;
  }

  gboolean Step()
  {
    ++m_Ticks;
    GtkPrintUnixDialog* dialog = FindDialog();
    if (dialog && !seen)
    {
      seen = true;
      GtkPrintSettings* settings = gtk_print_unix_dialog_get_settings(dialog);
      offered = gtk_print_settings_get_print_pages(settings);
      gtk_print_settings_set_printer(settings, "Print to File");
      gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_URI, ("file://" + m_Path).c_str());
      gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT, "pdf");
      gtk_print_unix_dialog_set_settings(dialog, settings);
      g_object_unref(settings);
    }
    GtkPrinter* printer = dialog ? gtk_print_unix_dialog_get_selected_printer(dialog) : nullptr;
    if (printer && gtk_printer_is_virtual(printer) && m_Ticks > 4)
    {
      gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);
      printed = true;
    }
    else if (m_Ticks < 200)
      return G_SOURCE_CONTINUE;
    else if (dialog)
      gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_CANCEL);
    m_Source = 0;
    return G_SOURCE_REMOVE;
  }

  std::string m_Path;
  guint m_Source = 0;
  int m_Ticks = 0;
};

class PrintDialog : public testing::Test
{
 protected:
  static void SetUpTestSuite()
  {
    ASSERT_TRUE(LoadStagedResource(L"print.xrs"));
    CTimeConverter::Initialize();
  }

  void SetUp() override
  {
    m_Folder = "/tmp/plumetra-print-" + std::to_string(getpid());
    wxFileName::Mkdir(m_Folder, 0700, wxPATH_MKDIR_FULL);
    m_Pdf = m_Folder + "/out.pdf";
    CDialogPrint::c_PdfTarget = wxString::FromUTF8(m_Pdf);
    m_Plugins.RescanPlugins();
    m_Store.SetSettings(&m_Settings);
    m_Settings.m_DateFormat.m_Value = L"%Y-%m-%d";
  }

  void TearDown() override
  {
    if (m_Dialog)
      m_Dialog->Destroy();
    testing_seams::PumpUntil(50, [] { return false; });
    CDialogPrint::c_PdfTarget.clear();
    wxFileName::Rmdir(m_Folder, wxPATH_RMDIR_RECURSIVE);
  }

  void Add(const std::vector<std::string>& lines, const char* kind = "VEVENT")
  {
    ASSERT_TRUE(m_Store.AddComponent(Event(lines, kind), CHandlerArray(), CCalendarManager::MODE_MERGE));
    bool allWritten = false;
    m_Store.FlushComponents(allWritten);
  }

  CDialogPrint* Open(bool calendarTable)
  {
    m_Dialog = new CDialogPrint(nullptr, calendarTable, m_Context);
    m_Dialog->Show();
    return m_Dialog;
  }

  void Choose(int kind)
  {
    m_Dialog->m_PrintKind->SetSelection(kind);
    wxCommandEvent choice(wxEVT_RADIOBOX, 1000);
    choice.SetInt(kind);
    m_Dialog->GetEventHandler()->ProcessEvent(choice);
  }

  // Presses a button and reads what it wrote.
  Pdf Press(int id)
  {
    remove(m_Pdf.c_str());
    wxCommandEvent click(wxEVT_BUTTON, id);
    m_Dialog->GetEventHandler()->ProcessEvent(click);
    return Pdf(m_Pdf);
  }

  bool Enabled(int id) const { return m_Dialog->FindWindow(id)->IsEnabled(); }

  std::string m_Folder;
  std::string m_Pdf;
  testing_seams::TestProgram m_Program;
  CPluginManager& m_Plugins = m_Program.kinds;
  CCalendarManager& m_Store = m_Program.store;
  CConfig& m_Settings = m_Program.settings;
  PrintContext m_Context{m_Program.Context()};
  CDialogPrint* m_Dialog = nullptr;
};
}  // namespace

TEST_F(PrintDialog, KindsAndRangeFollowWhatCanBePrinted)
{
  // Tasks: no calendar table; nothing selected: no selected items.
  Open(false);
  EXPECT_EQ("Print items", m_Dialog->GetTitle());
  ASSERT_NE(nullptr, m_Dialog->m_PrintKind);
  ASSERT_EQ(3u, m_Dialog->m_PrintKind->GetCount());
  EXPECT_EQ(0, m_Dialog->m_PrintKind->GetSelection());
  EXPECT_TRUE(m_Dialog->m_PrintKind->IsItemEnabled(0));
  EXPECT_FALSE(m_Dialog->m_PrintKind->IsItemEnabled(1));
  EXPECT_FALSE(m_Dialog->m_PrintKind->IsItemEnabled(2));
  m_Dialog->SetSelected(wxArrayString());
  EXPECT_FALSE(m_Dialog->m_PrintKind->IsItemEnabled(1));
  wxArrayString selected;
  selected.Add("a");
  m_Dialog->SetSelected(selected);
  EXPECT_TRUE(m_Dialog->m_PrintKind->IsItemEnabled(1));
  for (int id : {1003, 1004, 1006, 5100})
    EXPECT_NE(nullptr, m_Dialog->FindWindow(id)) << id;
  m_Dialog->Destroy();

  // Events: the table, over the current month (the clock's February 2026),
  // with its range controls enabled only while it is chosen.
  Open(true);
  EXPECT_TRUE(m_Dialog->m_PrintKind->IsItemEnabled(2));
  ASSERT_NE(nullptr, m_Dialog->m_DateFrom);
  ASSERT_NE(nullptr, m_Dialog->m_DateTo);
  ASSERT_NE(nullptr, m_Dialog->m_ShowTitle);
  EXPECT_EQ("2026-02-01", m_Dialog->m_DateFrom->GetValue().FormatISODate());
  EXPECT_EQ("2026-02-28", m_Dialog->m_DateTo->GetValue().FormatISODate());
  EXPECT_TRUE(m_Dialog->m_ShowTitle->GetValue());
  for (int id : {1001, 1002, 1005})
    EXPECT_FALSE(Enabled(id)) << id;
  Choose(2);
  for (int id : {1001, 1002, 1005})
    EXPECT_TRUE(Enabled(id)) << id;
  m_Dialog->m_DateTo->SetValue(wxDateTime(15, wxDateTime::Mar, 2026));
  m_Dialog->m_ShowTitle->SetValue(false);
  Choose(0);
  for (int id : {1001, 1002, 1005})
    EXPECT_FALSE(Enabled(id)) << id;
  EXPECT_EQ("2026-03-15", m_Dialog->m_DateTo->GetValue().FormatISODate());
  EXPECT_FALSE(m_Dialog->m_ShowTitle->GetValue());
}

// Printed, the table kept its grey boxes and lost every word: the printer's
// surface drew text on a cell's background at the page's origin. And an
// item stood in the middle of its day's cell, not below its date.
TEST_F(PrintDialog, CalendarTablePrintsLandscapeWithHeaderWeeksAndEvents)
{
  Add({"UID:dentist", "SUMMARY:Dentist", "DTSTART:20260210T100000", "DTEND:20260210T110000"});
  Add({"UID:task", "SUMMARY:Hidden task", "DUE:20260210T120000"}, "VTODO");
  Open(true);
  Choose(2);
  const Pdf pdf = Press(1004);
  ASSERT_EQ(1, pdf.pageCount) << pdf.text;
  EXPECT_TRUE(pdf.Landscape()) << pdf.width << " x " << pdf.height;
  EXPECT_TRUE(pdf.Shows("Plumetra 2.13.1 (b147)")) << pdf.text;
  // The header's time is when the dialog opened: the test clock.
  EXPECT_TRUE(pdf.Shows(CClock::Now().Format(L"%x %X").ToStdString())) << pdf.text;
  EXPECT_TRUE(pdf.Shows("February 2026")) << pdf.text;
  EXPECT_TRUE(pdf.Shows("2026-02-01")) << pdf.text;
  EXPECT_TRUE(pdf.Shows("10:00 - 11:00 Dentist")) << pdf.text;
  EXPECT_FALSE(pdf.Shows("Hidden task")) << pdf.text;
  EXPECT_TRUE(pdf.Shows("1/1")) << pdf.text;

  const std::vector<Pdf::Word> words = Pdf::Words(m_Pdf);
  const auto find = [&](const std::string& text) {
    const auto word = std::find_if(words.begin(), words.end(), [&](const Pdf::Word& w) { return w.text == text; });
    return word == words.end() ? nullptr : &*word;
  };
  for (const char* weekday : {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"})
    EXPECT_NE(nullptr, find(weekday)) << weekday << "\n" << pdf.text;
  for (int day = 2; day <= 28; ++day)
    EXPECT_NE(nullptr, find(std::to_string(day))) << day << "\n" << pdf.text;
  // The item starts its day's cell, just below the day's date.
  const Pdf::Word* date = find("10");
  const Pdf::Word* item = find("10:00");
  ASSERT_TRUE(date && item) << pdf.text;
  EXPECT_NEAR(date->left, item->left, 3.0);
  EXPECT_GT(item->top, date->bottom - 1.0);
  EXPECT_LT(item->top, date->bottom + 6.0);
  // A page to look at by hand, kept beside the build.
  RunCommand("pdftoppm -png -r 60 -f 1 -l 1 '" + m_Pdf + "' '" + std::string(PLUMETRA_STAGE_DIR) + "/../print-table'");
}

// The GTK print dialog was told "page 1 to page -1" before the pages were
// laid out and offered "Pages: 1": a month printed as page 1 of 2, its last
// days missing. And a page break cut a week across its row: some of its
// days' items, or all of them below their dates, went over to the next page.
TEST_F(PrintDialog, PrintedMonthHasEveryPageWithEachWeekWholeOnOneUnderTheWeekdayNames)
{
  // GTK's own printer for files; no print server is asked.
  setenv("GTK_PRINT_BACKENDS", "file", 1);
  // A busy December: 10 to 13 all-day items a day, each named after its day.
  std::vector<std::string> names;
  for (int day = 1; day <= 31; ++day)
    for (int n = 1; n <= 10 + day % 4; ++n)
    {
      char date[16];
      snprintf(date, sizeof date, "202612%02d", day);
      names.push_back("D" + std::to_string(day) + "n" + std::to_string(n));
      Add({"UID:" + names.back(), "SUMMARY:" + names.back(), std::string("DTSTART;VALUE=DATE:") + date});
    }
  Open(true);
  Choose(2);
  m_Dialog->m_DateFrom->SetValue(wxDateTime(1, wxDateTime::Dec, 2026));
  m_Dialog->m_DateTo->SetValue(wxDateTime(31, wxDateTime::Dec, 2026));
  CDialogPrint::c_PdfTarget.clear();
  remove(m_Pdf.c_str());
  {
    CPrintDialogAnswer answer(m_Pdf);
    wxCommandEvent click(wxEVT_BUTTON, 1004);
    m_Dialog->GetEventHandler()->ProcessEvent(click);
    ASSERT_TRUE(answer.seen);
    EXPECT_EQ(GTK_PRINT_PAGES_ALL, answer.offered);
    ASSERT_TRUE(answer.printed);
  }
  const Pdf pdf(m_Pdf);
  const std::vector<std::vector<Pdf::Word>> pages = Pdf::Pages(m_Pdf);
  ASSERT_GE(pdf.pageCount, 2) << pdf.text;
  ASSERT_EQ(static_cast<size_t>(pdf.pageCount), pages.size());
  EXPECT_TRUE(pdf.Landscape()) << pdf.width << " x " << pdf.height;
  const auto on = [](const std::vector<Pdf::Word>& words, const std::string& text) {
    const auto word = std::find_if(words.begin(), words.end(), [&](const Pdf::Word& w) { return w.text == text; });
    return word == words.end() ? nullptr : &*word;
  };
  for (size_t p = 0; p < pages.size(); ++p)
    EXPECT_NE(nullptr, on(pages[p], std::to_string(p + 1) + "/" + std::to_string(pages.size()))) << "page " << p + 1;

  // Every item, on the page of its day's date, in the date's column below it.
  size_t found = 0;
  for (size_t p = 0; p < pages.size(); ++p)
    for (const Pdf::Word& item : pages[p])
    {
      int day = 0;
      int n = 0;
      if (sscanf(item.text.c_str(), "D%dn%d", &day, &n) != 2)
        continue;
      ++found;
      const std::string date = day == 1 ? "2026-12-01" : std::to_string(day);
      const bool below = std::any_of(pages[p].begin(), pages[p].end(), [&](const Pdf::Word& w) {
        return w.text == date && std::abs(w.left - item.left) < 3.0 && w.bottom <= item.top + 1.0;
      });
      EXPECT_TRUE(below) << item.text << " on page " << p + 1;
    }
  EXPECT_EQ(names.size(), found) << pdf.text;

  // Page 2 began with a week's dates, the weekday names left on page 1:
  // every page heads its weeks with them.
  for (size_t p = 0; p < pages.size(); ++p)
  {
    double firstItem = 1e9;
    for (const Pdf::Word& word : pages[p])
    {
      int day = 0;
      int n = 0;
      if (sscanf(word.text.c_str(), "D%dn%d", &day, &n) == 2)
        firstItem = std::min(firstItem, word.top);
    }
    for (const char* weekday : {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"})
    {
      const Pdf::Word* name = on(pages[p], weekday);
      ASSERT_NE(nullptr, name) << weekday << " on page " << p + 1;
      EXPECT_LT(name->bottom, firstItem) << weekday << " on page " << p + 1;
    }
  }
  // The pages to look at by hand, kept beside the build.
  RunCommand("pdftoppm -png -r 60 '" + m_Pdf + "' '" + std::string(PLUMETRA_STAGE_DIR) + "/../print-month'");
}

// The toolkit opened every preview at 650 x 500: at its zoom of 70%, the
// landscape table ran off the window's right edge.
TEST_F(PrintDialog, PreviewWindowHoldsTheWholeLandscapePage)
{
  CDialogPrint::c_PdfTarget.clear();
  Open(true);
  Choose(2);
  wxCommandEvent click(wxEVT_BUTTON, 1003);
  m_Dialog->GetEventHandler()->ProcessEvent(click);
  wxPreviewFrame* frame = nullptr;
  for (wxWindow* window : wxTopLevelWindows)
    if (auto* preview = wxDynamicCast(window, wxPreviewFrame))
      frame = preview;
  ASSERT_NE(nullptr, frame);
  testing_seams::PumpUntil(500, [&] { return frame->IsShownOnScreen(); });
  wxPreviewCanvas* canvas = nullptr;
  for (wxWindow* child : frame->GetChildren())
    if (auto* found = wxDynamicCast(child, wxPreviewCanvas))
      canvas = found;
  ASSERT_NE(nullptr, canvas);
  testing_seams::PumpUntil(1000, [&] {
    const wxSize missing = canvas->GetVirtualSize() - canvas->GetClientSize();
    return missing.x <= 0 && missing.y <= 0;
  });
  const wxSize page = canvas->GetVirtualSize();
  const wxSize shown = canvas->GetClientSize();
  EXPECT_LE(page.x, shown.x) << page.x << " x " << page.y << " in " << shown.x << " x " << shown.y;
  EXPECT_LE(page.y, shown.y) << page.x << " x " << page.y << " in " << shown.x << " x " << shown.y;
  // At least the toolkit's own 70%: the page is not shrunk to fit.
  EXPECT_GT(page.x, 700);
  frame->Close(true);
}

TEST_F(PrintDialog, ItemsPrintPortraitWhateverThePageSetupChose)
{
  Add({"UID:a", "SUMMARY:First item", "DTSTART:20260210T100000", "LOCATION:Room 4"});
  Add({"UID:b", "SUMMARY:Second item", "DTSTART:20260211T100000"});
  Open(true);
  wxArrayString all;
  all.Add("a");
  all.Add("gone");
  all.Add("b");
  m_Dialog->SetItems(all);
  wxArrayString selected;
  selected.Add("b");
  m_Dialog->SetSelected(selected);

  // What a page setup that chose landscape leaves behind.
  m_Dialog->m_HtmlPrinting->GetPrintData()->SetOrientation(wxLANDSCAPE);
  Pdf listed = Press(1003);
  EXPECT_TRUE(listed.Portrait()) << listed.width << " x " << listed.height;
  EXPECT_TRUE(listed.Shows("First item") && listed.Shows("Second item") && listed.Shows("Room 4")) << listed.text;

  Choose(1);
  const Pdf chosen = Press(1004);
  EXPECT_TRUE(chosen.Portrait());
  EXPECT_FALSE(chosen.Shows("First item")) << chosen.text;
  EXPECT_TRUE(chosen.Shows("Second item")) << chosen.text;

  // And the table stays landscape after a page setup that chose portrait.
  m_Dialog->m_HtmlPrinting->GetPrintData()->SetOrientation(wxPORTRAIT);
  Choose(2);
  EXPECT_TRUE(Press(1003).Landscape());
}

TEST_F(PrintDialog, RepeatedPreviewsGiveTheSamePages)
{
  Add({"UID:a", "SUMMARY:Standing meeting", "DTSTART:20260210T100000", "RRULE:FREQ=DAILY;COUNT=40"});
  Open(true);
  Choose(2);
  const Pdf first = Press(1003);
  // The header keeps the time at which the dialog opened.
  CClock::Set(CClock::Now() + wxTimeSpan::Hours(3));
  const Pdf second = Press(1003);
  EXPECT_FALSE(first.text.empty());
  EXPECT_EQ(first.text, second.text);
}

TEST_F(PrintDialog, PrintedTextsKeepTheirMarkupButFetchNothing)
{
  const std::string folder = m_Folder + "/www";
  wxFileName::Mkdir(folder, 0700, wxPATH_MKDIR_FULL);
  const std::unique_ptr<CLoopbackServer> server = CLoopbackServer::RequestRecorder(folder);
  ASSERT_TRUE(server->Running());
  const std::string image = server->Url("/tracker.png");
  // The toolkit's network module registers its handler at start-up; the
  // printing must not rely on the program having removed it since.
  if (!wxFileSystem::HasHandlerForPath(wxString::FromUTF8(image)))
    wxFileSystem::AddHandler(new wxInternetFSHandler);
  ASSERT_TRUE(wxFileSystem::HasHandlerForPath(wxString::FromUTF8(image)));

  Add({"UID:a", "SUMMARY:Bold <b>words</b><img src=\"" + image + "\">", "DTSTART:20260210T100000",
       "DESCRIPTION:<body background=\"" + image + "\">Below"});
  Open(true);
  wxArrayString all;
  all.Add("a");
  m_Dialog->SetItems(all);
  const Pdf pdf = Press(1004);
  EXPECT_TRUE(pdf.Shows("Bold words")) << pdf.text;
  EXPECT_FALSE(pdf.Shows("<b>")) << pdf.text;
  // One item previewed from an editor goes the same way.
  remove(m_Pdf.c_str());
  CDialogPrint::PrintComponent(m_Store.GetComponent("a"), nullptr, m_Store, m_Settings);
  EXPECT_TRUE(Pdf(m_Pdf).Shows("Bold words"));
  server->Stop();
  EXPECT_EQ("", ReadText(folder + "/requests"));
}

// An item's text laid out the printed pages: 20,000 nested tags in a
// description overflowed the stack of the toolkit's HTML parser, and an
// image's height in a summary turned three items into hundreds of pages.
TEST_F(PrintDialog, HostileItemTextsPrintAsTextOnTheirOwnFewPages)
{
  std::string open;
  std::string close;
  for (int i = 0; i < 20000; ++i)
  {
    open += "<b> ";
    close += " </b>";
  }
  Add({"UID:a", "SUMMARY:Review <img height=300000 src=\"p.png\">", "DTSTART:20260210T100000"});
  Add({"UID:b", "SUMMARY:Sizes", "DTSTART:20260211T100000",
       "LOCATION:<table width=90000 height=90000><tr><td>cell</td></tr></table>"});
  Add({"UID:c", "SUMMARY:Nested", "DTSTART:20260212T100000", "DESCRIPTION:" + open + "end of the nesting" + close});
  Open(true);
  wxArrayString uids;
  uids.Add("a");
  uids.Add("b");
  m_Dialog->SetItems(uids);
  const Pdf sized = Press(1003);
  EXPECT_EQ(1, sized.pageCount);
  EXPECT_TRUE(sized.Shows("Review <img height=300000")) << sized.text;
  EXPECT_TRUE(sized.Shows("<table width=90000")) << sized.text;

  // The one-item preview of an editor goes the same way.
  remove(m_Pdf.c_str());
  CDialogPrint::PrintComponent(m_Store.GetComponent("c"), nullptr, m_Store, m_Settings);
  const Pdf nested(m_Pdf);
  EXPECT_TRUE(nested.Shows("end of the nesting")) << nested.text.substr(0, 400);
}

TEST_F(PrintDialog, OneItemPreviewIsPortraitAndEmptyWithoutData)
{
  CalendarComponent record;
  record.m_Component = Event({"UID:x", "SUMMARY:From the editor", "DTSTART:20260210T100000"});
  CDialogPrint::PrintComponent(&record, nullptr, m_Store, m_Settings);
  Pdf item(m_Pdf);
  EXPECT_EQ(1, item.pageCount);
  EXPECT_TRUE(item.Portrait());
  EXPECT_TRUE(item.Shows("From the editor")) << item.text;
  EXPECT_TRUE(item.Shows("Start:")) << item.text;

  remove(m_Pdf.c_str());
  CalendarComponent empty;
  CDialogPrint::PrintComponent(&empty, nullptr, m_Store, m_Settings);
  CDialogPrint::PrintComponent(nullptr, nullptr, m_Store, m_Settings);
  const Pdf blank(m_Pdf);
  EXPECT_EQ(1, blank.pageCount);
  EXPECT_FALSE(blank.Shows("Start:")) << blank.text;
  EXPECT_TRUE(blank.Shows("Plumetra 2.13.1")) << blank.text;
}

TEST_F(PrintDialog, ClosingKeepsThePlaceButOpeningOnlyCentres)
{
  Open(true);
  m_Dialog->Move(40, 50);
  testing_seams::PumpUntil(200, [&] { return m_Dialog->GetPosition() == wxPoint(40, 50); });
  wxCommandEvent close(wxEVT_BUTTON, 5100);
  m_Dialog->GetEventHandler()->ProcessEvent(close);
  EXPECT_EQ(m_Dialog->GetPosition(), m_Settings.GetDialogPosition("Dialog", "Print"));
  m_Dialog->Destroy();
  Open(true);
  EXPECT_NE(wxPoint(40, 50), m_Dialog->GetPosition());
}
