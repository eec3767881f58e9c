// The CalDAV kind's settings, rows and support, and the thread's helpers
// that need no server: resource names, headers, addresses and DTEND.
#include <gtest/gtest.h>
#include <libical/ical.h>
#include <wx/fileconf.h>

#include "NetworkTestSupport.h"
#include "common/IcalText.h"
#include "network/CalDAVThread.h"
#include "util/Util.h"

namespace
{
class CalDAVHandlerTest : public NetworkTest
{
protected:
  // With empty file names and neither the local nor the global file flag, this configuration lives
  // in memory only. The fixture is built anew for each test, so no group carries over from one
  // test to the next.
  wxFileConfig m_File{wxEmptyString, wxEmptyString, wxEmptyString, wxEmptyString, wxCONFIG_USE_RELATIVE_PATH};
};

using testing_ical::ParseText;

wxMemoryBuffer Bytes(const std::string& text)
{
  // AppendData copies the bytes by length, so the buffer has no terminating null and the parser
  // must go by its size.
  wxMemoryBuffer buffer;
  buffer.AppendData(text.data(), text.size());
  return buffer;
}
}  // namespace

TEST_F(CalDAVHandlerTest, RowsAreWrittenToTheGroupAndReadBack)
{
  {
    // The inner scope destroys this handler before the next one is built, so the values read back
    // below can only have come through m_File.
    CCalDAVHandler fresh(&m_File, L"Work", L"CalDAV Calendar");
    CalendarHandlerSetting** rows = fresh.GetSettings(false);
    EXPECT_EQ(L"", rows[2]->m_StringValue);
    // Rows are addressed by position, so inserting or reordering a setting in the handler means
    // renumbering the indexes here and below.
    rows[0]->m_StringValue = L"https://dav.test/";
    rows[1]->m_StringValue = L"anna";
    rows[2]->m_StringValue = L"s3cret";
    rows[3]->m_StringValue = L"Work";
    rows[4]->m_IntValue = 5;
    rows[6]->m_BoolValue = true;
    rows[7]->m_IntValue = 1;
    rows[8]->m_IntValue = 2;
    fresh.SetSettings(rows);
  }
  wxString stored;
  // The password entry must exist but differ from the typed text, while the second handler's row
  // must show the typed text again. Both directions of the conversion are covered that way.
  EXPECT_TRUE(m_File.Read(L"/CalDAV Calendar/Work/Password", &stored));
  EXPECT_FALSE(stored.empty());
  EXPECT_NE(L"s3cret", stored);
  // Saving the rows must not create a LastSync entry as a side effect.
  EXPECT_FALSE(m_File.Exists(L"/CalDAV Calendar/Work/LastSync"));

  CCalDAVHandler again(&m_File, L"Work", L"CalDAV Calendar");
  CalendarHandlerSetting** rows = again.GetSettings(false);
  EXPECT_EQ(L"https://dav.test/", rows[0]->m_StringValue);
  EXPECT_EQ(L"s3cret", rows[2]->m_StringValue);
  EXPECT_EQ(L"Work", rows[3]->m_StringValue);
  EXPECT_EQ(5, rows[4]->m_IntValue);
  EXPECT_TRUE(rows[6]->m_BoolValue);
  EXPECT_TRUE(again.m_KeepOffline);
  EXPECT_EQ(1, rows[7]->m_IntValue);
  EXPECT_EQ(2, rows[8]->m_IntValue);
  EXPECT_EQ(4u, rows[8]->m_Choices.GetCount());
  // The choice saved in row 8 must already be in effect after loading, with no sync run in
  // between.
  EXPECT_EQ(2, again.m_EffectiveSupport.load());

  // The wizard's temporary calendar never writes.
  CCalDAVHandler dummy(&m_File, L"Dummy", L"CalDAV Calendar");
  dummy.GetSettings(true)[0]->m_StringValue = L"https://other.test/";
  dummy.SetSettings(dummy.GetSettings(true));
  EXPECT_FALSE(m_File.HasGroup(L"/CalDAV Calendar/Dummy"));
}

TEST_F(CalDAVHandlerTest, EffectiveSupportDecidesWhichEditorMayStoreHere)
{
  // The queries below use 0x22 = 0x2 | 0x20 for events and 0x42 = 0x2 | 0x40 for tasks. The last
  // row's flags lack 0x2, so both queries must fail there, although support 3 passes both in the
  // row before.
  const int all = 0x2 | 0x20 | 0x40;
  struct Row
  {
    int support;
    int flags;
    bool events, tasks;
  };
  // "Automatic" (0) means events until discovery found the calendar's set.
  for (const Row row : {Row{0, all, true, false}, Row{1, all, true, false}, Row{2, all, false, true},
                        Row{3, all, true, true}, Row{3, 0x20 | 0x40, false, false}})
  {
    SCOPED_TRACE(testing::Message() << "support " << row.support << ", flags " << row.flags);
    // Each round overwrites the same entry, and a new handler is built after the write so that it
    // starts from this row's value.
    m_File.Write(L"/CalDAV Calendar/Work/support", static_cast<long>(row.support));
    CCalDAVHandler handler(&m_File, L"Work", L"CalDAV Calendar");
    EXPECT_EQ(row.events, handler.IsValidCalendar(row.flags, 0x22));
    EXPECT_EQ(row.tasks, handler.IsValidCalendar(row.flags, 0x42));
  }
}

TEST_F(CalDAVHandlerTest, XPropertiesAreReplacedNotAdded)
{
  // The event starts with two properties of the same name, and setting the value must leave one.
  // The quotes and the non-ASCII letter check that the value survives the round trip unchanged.
  IcalComponentPtr event = ParseText(Vevent("x", "X", "X-PLUMETRA-CALDAV-ETAG:one\r\nX-PLUMETRA-CALDAV-ETAG:two\r\n"));
  CUtil::SetXProperty(event.get(), "X-PLUMETRA-CALDAV-ETAG", L"\"ä3\"");
  int count = 0;
  // This counts X- properties of every name, so the event text must not bring any others along.
  for (icalproperty* p = icalcomponent_get_first_property(event.get(), ICAL_X_PROPERTY); p;
       p = icalcomponent_get_next_property(event.get(), ICAL_X_PROPERTY))
    ++count;
  EXPECT_EQ(1, count);
  EXPECT_EQ(L"\"ä3\"", CUtil::GetXProperty(event.get(), "X-PLUMETRA-CALDAV-ETAG"));
  EXPECT_EQ(L"", CUtil::GetXProperty(event.get(), "X-PLUMETRA-CALDAV-HREF"));
}

TEST_F(CalDAVHandlerTest, NamesAndAddresses)
{
  // The braces around a UID are dropped and reserved characters are percent-encoded from their
  // UTF-8 bytes, so "ü" becomes %C3%BC. A literal "%" becomes %25, otherwise "%c" could be taken
  // for the start of an escape.
  const struct
  {
    const wchar_t* uid;
    const wchar_t* name;
  } names[] = {
      {L"{ABC-1}", L"ABC-1"},
      // Each stays one segment of its collection.
      {L"../../other/x", L"..%2F..%2Fother%2Fx"},
      {L"a?b%c#d", L"a%3Fb%25c%23d"},
      {L"ü b", L"%C3%BC%20b"},
  };
  for (const auto& row : names) EXPECT_EQ(row.name, CCalDAVThread::ResourceName(row.uid)) << row.uid;

  // Scheme, host and port are kept and the path is cut off. An address without a scheme has no
  // server part and gives an empty string.
  EXPECT_EQ(L"https://h:8443", CCalDAVThread::ExtractServerFromUrl(L"https://h:8443/dav/anna/"));
  EXPECT_EQ(L"http://h", CCalDAVThread::ExtractServerFromUrl(L"http://h"));
  EXPECT_EQ(L"", CCalDAVThread::ExtractServerFromUrl(L"/dav/anna/"));

  // A handler can be built without a configuration, and the address is then set directly. The
  // suggested name is the last path segment without ".ics", so an address ending in a slash
  // suggests nothing.
  CCalDAVHandler handler(nullptr, L"Work", L"CalDAV Calendar");
  handler.m_KindSettings.m_Url = L"https://dav.test/cals/team.ics";
  EXPECT_EQ(L"team", handler.GetSuggestedName());
  handler.m_KindSettings.m_Url = L"https://dav.test/cals/";
  EXPECT_EQ(L"", handler.GetSuggestedName());
  // The calendar chosen on the server wins over the address.
  handler.m_KindSettings.m_Calendar = L"Work DAV";
  EXPECT_EQ(L"Work DAV", handler.GetSuggestedName());
  handler.m_KindSettings.m_Url = L"https://dav.test/cals/team.ics";
  EXPECT_EQ(L"Work DAV", handler.GetSuggestedName());
}

TEST_F(CalDAVHandlerTest, HeadersMatchInAnyCaseWithTheirValuesTrimmed)
{
  // The input holds two responses in a row, as when a 401 is followed by a retry. The ETag "old"
  // of the first must not show through.
  const CStringMap headers = CCalDAVThread::ParseHeaders(
      Bytes("HTTP/1.1 401 Unauthorized\r\nETag: old\r\n\r\nHTTP/1.1 201 Created\r\nETag:xyz \r\nx-other:  v\r\n\r\n"));
  EXPECT_EQ(L"xyz", CCalDAVThread::FindHeader(headers, L"ETag"));  // the last block wins
  EXPECT_EQ(L"v", CCalDAVThread::FindHeader(headers, L"X-Other"));
  // The status line is stored as a key of its own, and this lookup needs its exact spelling,
  // unlike FindHeader.
  EXPECT_EQ(1u, headers.count(L"HTTP/1.1 201 Created"));
  EXPECT_EQ(L"", CCalDAVThread::FindHeader(headers, L"Location"));
}

TEST_F(CalDAVHandlerTest, AnEventWithoutEndGetsOneOnlyInTheSentCopy)
{
  // An all-day event gets the next day because DTEND is exclusive, and a timed one ends at its
  // start. An event with DURATION is left alone, since iCalendar forbids having both, and a task
  // has no DTEND at all.
  const struct
  {
    const char* item;
    const char* end;  // DTEND afterwards; empty: none
  } rows[] = {
      {"BEGIN:VEVENT\r\nUID:d\r\nDTSTART;VALUE=DATE:20260217\r\nEND:VEVENT\r\n", "20260218"},
      {"BEGIN:VEVENT\r\nUID:t\r\nDTSTART:20260217T100000Z\r\nEND:VEVENT\r\n", "20260217T100000Z"},
      {"BEGIN:VEVENT\r\nUID:p\r\nDTSTART:20260217T100000Z\r\nDURATION:PT1H\r\nEND:VEVENT\r\n", ""},
      {"BEGIN:VTODO\r\nUID:o\r\nDTSTART:20260217T100000Z\r\nEND:VTODO\r\n", ""},
  };
  for (const auto& row : rows)
  {
    SCOPED_TRACE(row.item);
    IcalComponentPtr item = ParseText(row.item);
    // AddDTEND changes the component it is handed, so a caller that wants its stored item
    // untouched has to pass a clone.
    CCalDAVThread::AddDTEND(item.get());
    icalproperty* end = icalcomponent_get_first_property(item.get(), ICAL_DTEND_PROPERTY);
    EXPECT_EQ(std::string(row.end), end ? icaltime_as_ical_string(icalproperty_get_dtend(end)) : "");
  }
}
