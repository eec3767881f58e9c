// A local calendar file as the program keeps it, in the program's mode (the
// store saves in the background): a change reaches the file as the item
// the person changed and nothing else, and a file the program cannot keep
// whole is never written and is said to be read only when it is read.
#include <gtest/gtest.h>
#include <libical/ical.h>

#include "HandlerTestSupport.h"
#include "handlers/CalendarTextParse.h"
#include "handlers/PluginManager.h"
#include "handlers/iCalendarHandler.h"
#include "model/CalendarManager.h"
#include "model/TimeConverter.h"
#include "util/AppPaths.h"

namespace
{
const char c_LocalMark[] = "\xEF\xBB\xBF";

std::string LocalEvent(const std::string& lines, const std::string& summary)
{
  return "BEGIN:VEVENT\r\n" + lines + "DTSTAMP:20260101T080000Z\r\nDTSTART:20260217T090000Z\r\nSUMMARY:" + summary +
         "\r\nEND:VEVENT\r\n";
}

std::string LocalCalendar(const std::string& body)
{
  return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Elsewhere//EN\r\n" + body + "END:VCALENDAR\r\n";
}

// The SUMMARY of each item, in file order, as the program reads the file.
std::vector<std::string> LocalSummaries(const std::string& text)
{
  std::vector<std::string> summaries;
  std::vector<IcalComponentPtr> roots = calendar_text::Parse(text);
  calendar_text::TakeItems(roots, [&](icalcomponent* taken) {
    IcalComponentPtr item(taken);
    const char* summary = icalcomponent_get_summary(taken);
    if (icalcomponent_isa(taken) != ICAL_VTIMEZONE_COMPONENT)
      summaries.push_back(summary ? summary : "");
  });
  return summaries;
}

class LocalCalendarFile : public testing::Test
{
protected:
  static void SetUpTestSuite() { CTimeConverter::Initialize(); }
  void SetUp() override
  {
    CAppPaths::SetConfig(m_Folder.Path());
    m_Plugins.RescanPlugins();
    m_Store.SetPluginManager(&m_Plugins);
    m_Store.SaveInBackground(true);
    m_Host.m_Store = &m_Store;
    m_Handler.SetStore(&m_Store);
    m_Handler.m_FileName = m_Folder.File(L"home.ics");
  }
  void TearDown() override
  {
    m_Store.WaitForWrites(nullptr);
    m_Handler.SetStore(nullptr);
    m_Host.m_Store = nullptr;
    CAppPaths::SetConfig(wxString());
  }

  std::string File() { return ReadText(m_Handler.GetFullPath()); }
  void Load(const std::string& text)
  {
    WriteText(m_Handler.GetFullPath(), text);
    m_Handler.Read();
    Flush();
  }
  void Flush()
  {
    bool allWritten = false;
    m_Store.FlushComponents(allWritten);
  }
  // A change as the editor saves it, on the disk when this returns.
  bool Save(const std::string& item)
  {
    m_Store.AddComponent(IcalComponentPtr(icalcomponent_new_from_string(item.c_str())), &m_Handler,
                         CCalendarManager::MODE_SAVE);
    Flush();
    return m_Store.WaitForWrites(&m_Handler);
  }
  bool Delete(const wxString& uid)
  {
    m_Store.DeleteComponent(uid, nullptr, true, false);
    Flush();
    return m_Store.WaitForWrites(&m_Handler);
  }
  std::vector<PostedRequest> Messages() { return m_Host.Of(CHostServices::REQUEST_SHOW_MESSAGE); }
  bool Writable() { return (m_Plugins.GetHandlerFlags(&m_Handler, false) & CCalendarHandler::SUPPORT_WRITE) != 0; }

  ScopedFolder m_Folder;
  CTestHost m_Host;
  CPluginManager m_Plugins;
  CCalendarManager m_Store;
  CiCalendarHandler m_Handler{nullptr, L"Home", L"iCalendar Format"};
};
}  // namespace

// Regression: the writer read the last UID line where the program reads the
// first, so deleting "victim" also deleted the item the program knows as
// "other"; an item with a UID parameter or an escape could not be deleted,
// and saving it added a second copy.
TEST_F(LocalCalendarFile, ADeletionOrASaveTouchesTheItemThePersonChose)
{
  Load(LocalCalendar(LocalEvent("UID:other\r\nUID:victim\r\n", "Other") + LocalEvent("UID:victim\r\n", "Victim") +
                LocalEvent("UID;param\r\n", "Param") + LocalEvent("UID:tab\\there\r\n", "Escaped")));
  ASSERT_NE(nullptr, m_Store.GetComponent(L"other"));
  ASSERT_NE(nullptr, m_Store.GetComponent(L"tab\there"));

  ASSERT_TRUE(Delete(L"victim"));
  EXPECT_EQ((std::vector<std::string>{"Other", "Param", "Escaped"}), LocalSummaries(File()));
  ASSERT_TRUE(Save(LocalEvent("UID:param\r\nLAST-MODIFIED:20260301T080000Z\r\n", "Param changed")));
  ASSERT_TRUE(Save(LocalEvent("UID:tab\\there\r\nLAST-MODIFIED:20260301T080000Z\r\n", "Escaped changed")));
  EXPECT_EQ((std::vector<std::string>{"Other", "Param changed", "Escaped changed"}), LocalSummaries(File()));
  ASSERT_TRUE(Delete(L"param"));
  ASSERT_TRUE(Delete(L"tab\there"));
  EXPECT_EQ((std::vector<std::string>{"Other"}), LocalSummaries(File()));
}
