// The task service's calendar kind: settings and rows, the sign-in before
// the worker starts, the worker's list look-up, and stopping it.
#include <gtest/gtest.h>
#include <wx/sstream.h>

#include "TasksTestSupport.h"
#include "common/TestSeams.h"
#include "handlers/ThreadHelper.h"
#include "tasks/RTMAPI.h"
#include "tasks/RTMHandler.h"
#include "tasks/RTMThread.h"
#include "util/Log.h"
#include <libical/ical.h>

namespace
{
// Tests that need a signed-in kind seed the token through StoreServiceToken and so have no box to
// answer; the rest queue the answers with AnswerSignIn or set the token in memory.
class RTMHandlerTest : public TasksTest
{
protected:
  // Stores the token for the whole kind: no calendar name is passed, so one call signs in each
  // calendar the test goes on to make.
  void StoreServiceToken()
  {
    CRTMAPI::WriteAuthKey(&m_File, c_RTMKind, L"AuthToken", wxString::FromUTF8(ServiceToken().c_str()));
  }
  std::vector<PostedRequest> Messages() { return Of(CHostServices::REQUEST_SHOW_MESSAGE); }
};
}  // namespace

// Key names, their order and value forms must not drift, or a settings file
// written by an older build reads back differently.
TEST_F(RTMHandlerTest, StoredKeysKeepTheirOrderAndFormsAndTheTokenIsNotWrittenHere)
{
  // Stored before the handler is built, so its constructor can read it. WriteSettings must leave
  // the 77 alone and in first place, ahead of the keys it adds.
  m_File.Write(L"/Kind/Work/LastSync", 77L);
  {
    CRTMHandler handler(&m_File, L"Work", L"Kind");
    RTMSettings& s = handler.m_KindSettings;
    s.m_List = L"Groceries";
    s.m_PollFrequency = 30;
    s.m_SuppressErrors = true;
    s.m_KeepOfflineCopy = true;
    // Set in memory only. The expected text below has no AuthToken line, which shows that
    // WriteSettings leaves the token out.
    s.m_AuthToken = L"in-memory";
    handler.WriteSettings();
  }
  wxStringOutputStream output;
  // Comparing the whole saved text catches an extra key or a changed order as well as a changed
  // value form, such as a flag written as anything but 1.
  m_File.Save(output);
  EXPECT_EQ("[Kind]\n[Kind/Work]\nLastSync=77\nList=Groceries\nPollFrequency=30\nSuppressErrors=1\n"
            "KeepOfflineCopy=1\n",
            std::string(output.GetString().utf8_str()));
  // A second handler on the same file gets its values from the stored keys, not from the first
  // handler's memory.
  CRTMHandler again(&m_File, L"Work", L"Kind");
  const RTMSettings& s = again.m_KindSettings;
  EXPECT_EQ(L"Groceries", s.m_List);
  EXPECT_EQ(30, s.m_PollFrequency);
  // The handler's own m_KeepOffline has to follow the stored KeepOfflineCopy as soon as it is
  // constructed.
  EXPECT_TRUE(s.m_SuppressErrors && s.m_KeepOfflineCopy && again.m_KeepOffline);
  EXPECT_EQ(77, s.m_LastSync);
  EXPECT_EQ(L"Groceries", again.GetSuggestedName());
  // Nothing is stored for Other, so there is no list name to suggest and the service's name takes
  // its place.
  EXPECT_EQ(L"Remember The Milk", CRTMHandler(&m_File, L"Other", L"Kind").GetSuggestedName());
}

TEST_F(RTMHandlerTest, PollRowOffersACustomValueAndReadsItsLeadingNumber)
{
  // Stored minutes, then the choice that should be selected and how many there are. 0, 15 and 120
  // are among the five standard choices; 45 is not, so it is added as a sixth and selected at
  // index 5.
  struct Row
  {
    int stored;
    int index;
    size_t choices;
  };
  for (const Row& row : {Row{0, 0, 5}, Row{15, 1, 5}, Row{120, 4, 5}, Row{45, 5, 6}})
  {
    SCOPED_TRACE(row.stored);
    m_File.Write(L"/Remember The Milk/Work/PollFrequency", static_cast<long>(row.stored));
    CRTMHandler handler(&m_File, L"Work", c_RTMKind);
    // The rows are read through this pointer after the second GetSettings call, so the handler
    // must refill the same array. With 45 stored the count has to stay at 6 and not become 7.
    CalendarHandlerSetting** rows = handler.GetSettings(false);
    handler.GetSettings(false);  // refilled, not grown
    EXPECT_EQ(row.index, rows[1]->m_IntValue);
    ASSERT_EQ(row.choices, rows[1]->m_Choices.GetCount());
    EXPECT_EQ(wxString::Format(L"%i", row.stored), rows[1]->m_StringValue);
    EXPECT_TRUE(rows[0]->m_ShowInWizard);
    EXPECT_FALSE(rows[1]->m_ShowInWizard || rows[2]->m_ShowInWizard || rows[3]->m_ShowInWizard);
    EXPECT_EQ(nullptr, rows[4]);
  }
  // A picked choice has its index, so index 3 gives 60 minutes. Index -1 means the text was typed:
  // "90 minutes" gives 90, "often" has no leading number and gives 0, and 99999999999 doesn't fit
  // a 32-bit int and gives 0 too.
  struct Edit
  {
    int index;
    const wchar_t* text;
    int minutes;
  };
  for (const Edit& edit : {Edit{3, L"", 60}, Edit{0, L"", 0}, Edit{-1, L"90 minutes", 90}, Edit{-1, L"often", 0},
                           Edit{-1, L"99999999999", 0}})
  {
    SCOPED_TRACE(edit.text);
    CRTMHandler handler(&m_File, L"Work", c_RTMKind);
    CalendarHandlerSetting** rows = handler.GetSettings(false);
    rows[1]->m_IntValue = edit.index;
    rows[1]->m_StringValue = edit.text;
    handler.SetSettings(rows);
    // Read back by a new handler, so SetSettings must have written to the file. The loop above
    // left 45 there, which the first edit has to replace with 60.
    EXPECT_EQ(edit.minutes, CRTMHandler(&m_File, L"Work", c_RTMKind).m_KindSettings.m_PollFrequency);
  }
}

TEST_F(RTMHandlerTest, WizardCalendarSignsInOnceWritesNothingAndStartsNoWorker)
{
  ASSERT_TRUE(StartService());
  CRTMHandler dummy(&m_File, L"Dummy", c_RTMKind);
  // The answers must be ready before InitSettings, because the sign-in boxes come up inside that
  // call.
  AnswerSignIn();
  dummy.InitSettings(dummy.GetSettings(true));
  EXPECT_EQ(2u, testing_seams::ShownMessages().size());
  dummy.SetSettings(dummy.GetSettings(true));
  dummy.Initialize(nullptr);
  EXPECT_EQ(nullptr, dummy.GetThread());
  EXPECT_FALSE(m_File.HasGroup(L"/Remember The Milk/Dummy"));
  EXPECT_EQ(2, Count(""));  // getFrob and getToken, nothing more
  // The token it got lives in the kind's group: every calendar has it.
  EXPECT_EQ(wxString::FromUTF8(ServiceToken().c_str()), CRTMHandler(&m_File, L"Work", c_RTMKind).m_KindSettings.m_AuthToken);
}

TEST_F(RTMHandlerTest, TwoCalendarsShareOneSignInAndARestartOnlyChecksTheToken)
{
  ASSERT_TRUE(StartService());
  auto first = MakeHandler(L"Home");
  auto second = MakeHandler(L"Office");
  AnswerSignIn();
  first->Initialize(nullptr);
  ASSERT_NE(nullptr, first->GetThread());
  // The worker's settings already hold the new token, so the sign-in has to finish before they are
  // handed to the thread.
  EXPECT_EQ(wxString::FromUTF8(ServiceToken().c_str()), first->GetThread()->GetSettings().m_AuthToken);
  // The second calendar finds the token the first one stored: no box.
  second->Initialize(nullptr);
  ASSERT_NE(nullptr, second->GetThread());
  EXPECT_EQ(2u, testing_seams::ShownMessages().size());
  // This one check belongs to the second calendar. The first had no token to check and went
  // straight to a new sign-in.
  EXPECT_EQ(1, Count("rtm.auth.checkToken"));
  // Destroying both handlers leaves only the file to carry the token over. The service keeps
  // running and counting, so the total of 2 below includes the check made before the restart.
  first.reset();
  second.reset();

  // Restarted: one check, no box.
  testing_seams::Reset();
  auto again = MakeHandler(L"Home");
  again->Initialize(nullptr);
  EXPECT_NE(nullptr, again->GetThread());
  EXPECT_EQ(2, Count("rtm.auth.checkToken"));
  EXPECT_TRUE(testing_seams::ShownMessages().empty());
}

TEST_F(RTMHandlerTest, WithoutTheServiceTheCalendarShowsOfflineAndStartsOnlyToKeepItsCopy)
{
  ASSERT_TRUE(StartService());
  // With a token in place, the missing worker below is due to the unreachable service and not to a
  // missing sign-in.
  StoreServiceToken();
  m_Service->Stop();
  auto handler = MakeHandler(L"Home");
  handler->Initialize(nullptr);
  EXPECT_EQ(nullptr, handler->GetThread());
  const std::vector<PostedRequest> status = Of(CHostServices::REQUEST_CALENDAR_STATUS);
  ASSERT_FALSE(status.empty());
  EXPECT_EQ(1, status.back().number);
  EXPECT_EQ(L"Home", status.back().text);

  // Has to be in the file before MakeHandler, as the settings are read when the handler is
  // constructed.
  m_File.Write(L"/Remember The Milk/Copy/KeepOfflineCopy", true);
  auto keeping = MakeHandler(L"Copy");
  keeping->Initialize(nullptr);
  EXPECT_NE(nullptr, keeping->GetThread());

  // Disabling reports idle, with or without a worker.
  m_Host.Clear();
  handler->SetEnabled(false);
  keeping->SetEnabled(false);
  EXPECT_EQ(nullptr, keeping->GetThread());
  const std::vector<PostedRequest> idle = Of(CHostServices::REQUEST_CALENDAR_STATUS);
  // One status from each handler, although the first never had a worker to stop.
  ASSERT_EQ(2u, idle.size());
  EXPECT_EQ(0, idle[0].number);
  EXPECT_EQ(0, idle[1].number);
}

TEST_F(RTMHandlerTest, WorkersLookUpTheirListsASecondApartAndStopWithoutWaitingItOut)
{
  ASSERT_TRUE(StartService());
  StoreServiceToken();
  // The interval is static, so both workers are held to this one value.
  CRTMAPI::c_CallIntervalMs = 1000;
  auto home = MakeHandler(L"Home", L"inbox");
  auto office = MakeHandler(L"Office", L"Work");
  home->Initialize(nullptr);
  office->Initialize(nullptr);
  ASSERT_NE(nullptr, home->GetThread());
  ASSERT_NE(nullptr, office->GetThread());
  home->Read();
  office->Read();
  ASSERT_TRUE(WaitFor([this] { return Count("rtm.lists.getList") == 2; }));
  // The service counts a request before the worker has dealt with the reply, so the count alone is
  // not enough: GetAPI may still be null at that point.
  ASSERT_TRUE(WaitFor([&] { return home->GetThread()->GetAPI() && office->GetThread()->GetAPI(); }));
  EXPECT_EQ(L"100", home->GetThread()->GetAPI()->m_ListId);
  EXPECT_EQ(L"101", office->GetThread()->GetAPI()->m_ListId);
  const std::vector<std::string> calls = Calls();
  // Each entry starts with a time in milliseconds, and stol stops at the space after it. After a
  // call at 5000 the next may come at 6000 at the earliest, whichever calendar makes it.
  for (size_t i = 1; i < calls.size(); ++i)
    EXPECT_GE(std::stol(calls[i]) - std::stol(calls[i - 1]), 1000) << calls[i - 1] << "\n" << calls[i];

  home->SetEnabled(false);
  office->SetEnabled(false);

  // A worker waiting for its turn stops at once: the wait watches the quit flag.
  CLog::c_Mask |= 16;
  // Long enough that the worker's turn can't come up during the test; only the quit flag can end
  // its wait.
  CRTMAPI::c_CallIntervalMs = 60000;
  auto other = MakeHandler(L"Other", L"Sent");
  // Must precede DuplicateSettings, which gives the worker its copy. Initialize isn't called on
  // this handler, so nothing else would supply the token.
  other->m_KindSettings.m_AuthToken = wxString::FromUTF8(ServiceToken().c_str());
  auto worker = std::make_unique<CRTMThread>(other.get(), other->DuplicateSettings());
  ASSERT_EQ(wxTHREAD_NO_ERROR, worker->Create());
  ASSERT_EQ(wxTHREAD_NO_ERROR, worker->Run());
  other->Read();
  // Quitting before the worker has entered the wait would not exercise the cut-short path, so its
  // log line is awaited first.
  ASSERT_TRUE(WaitFor([] { return testing_seams::LogContains(L"millisecs before the next method call."); }));
  // The unique_ptr owns the thread object, so the thread has to end here before reset deletes it.
  worker->QuitThread(worker.get());
  EXPECT_TRUE(testing_seams::LogContains(L"Other: The wait before the next method call was cut short"));
  worker.reset();
  // Still the two look-ups of Home and Office: the interrupted worker gave up without sending its
  // own.
  EXPECT_EQ(2, Count("rtm.lists.getList"));
}

TEST_F(RTMHandlerTest, AWorkerWithoutATokenSaysSoAndAnUnknownListFailsEveryOperation)
{
  auto handler = MakeHandler(L"Home", L"Nowhere");
  {
    // This worker is never run as a thread; its methods are called directly, so the results can be
    // checked here.
    CRTMThread worker(handler.get(), handler->DuplicateSettings());
    EXPECT_EQ(CThreadHelper::SYNC_FAILED, worker.Initialize(nullptr));
    const std::vector<PostedRequest> shown = Messages();
    ASSERT_EQ(1u, shown.size());
    EXPECT_TRUE(shown[0].text.Contains(L"Authentication token is missing.")) << shown[0].text;
  }
  ASSERT_TRUE(StartService());
  handler->m_KindSettings.m_AuthToken = wxString::FromUTF8(ServiceToken().c_str());
  CRTMThread worker(handler.get(), handler->DuplicateSettings());
  // Succeeds although the list is unknown, because the look-up is left to the first read or write.
  EXPECT_EQ(CThreadHelper::SYNC_DONE, worker.Initialize(nullptr));
  m_Host.Clear();
  EXPECT_EQ(CThreadHelper::SYNC_FAILED, worker.ReadItems(nullptr, icaltime_null_time()));
  EXPECT_EQ(CThreadHelper::SYNC_FAILED, worker.WriteItems(nullptr, nullptr));
  EXPECT_EQ(nullptr, worker.GetAPI());
  EXPECT_EQ(2, Count("rtm.lists.getList"));  // looked up again for each
  // Only the write posts this request, and it does so even on failure, with extra at 0.
  const std::vector<PostedRequest> written = Of(CHostServices::REQUEST_ITEM_WRITTEN);
  ASSERT_EQ(1u, written.size());
  EXPECT_EQ(0, written[0].extra);
}
