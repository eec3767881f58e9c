// The reading of CalDAV multistatus replies: prefixes, the first propstat,
// calendar lists, calendar data and refused documents.
#include <string>

#include <gtest/gtest.h>
#include <libical/ical.h>

#include "NetworkTestSupport.h"
#include "network/CalDAVXml.h"
#include "util/Util.h"

namespace
{
// The text is copied by its length and gets no closing zero byte, so the readers under test must
// go by the buffer's length. An empty string gives a buffer of length 0.
wxMemoryBuffer Reply(const std::string& text)
{
  wxMemoryBuffer buffer;
  buffer.AppendData(text.data(), text.size());
  return buffer;
}

// `d` is the prefix of "DAV:" ("D:", "d:" or "" for the default namespace).
std::string CalendarList(const std::string& d)
{
  // With "D:" this declares xmlns:D="DAV:", with "" the default xmlns="DAV:". One letter is taken
  // from the prefix, so a longer one such as "dav:" would be declared as "d" and leave the
  // elements unbound.
  const std::string ns = d.empty() ? "xmlns=\"DAV:\"" : "xmlns:" + d.substr(0, 1) + "=\"DAV:\"";
  const auto e = [&](const std::string& name) { return d + name; };
  return "<?xml version=\"1.0\"?><" + e("multistatus") + " " + ns +
         " xmlns:C=\"urn:ietf:params:xml:ns:caldav\" xmlns:CS=\"http://calendarserver.org/ns/\">"
         // The home itself: a plain collection, left out with a debug line.
         "<" + e("response") + "><" + e("href") + ">/anna/</" + e("href") + "><" + e("propstat") + "><" + e("prop") +
         "><" + e("displayname") + ">Anna</" + e("displayname") + "><" + e("resourcetype") + "><" + e("collection") +
         "/></" + e("resourcetype") + "></" + e("prop") + "></" + e("propstat") + "></" + e("response") + ">"
         // A calendar without a display name: not offered.
         "<" + e("response") + "><" + e("href") + ">/anna/nameless/</" + e("href") + "><" + e("propstat") + "><" +
         e("prop") + "><" + e("resourcetype") + "><C:calendar/></" + e("resourcetype") + "></" + e("prop") + "></" +
         e("propstat") + "></" + e("response") + ">"
         "<" + e("response") + "><" + e("href") + ">\n  /anna/work/\n</" + e("href") + "><" + e("propstat") + "><" +
         e("prop") + "><" + e("displayname") + ">Work &amp; more</" + e("displayname") + "><" + e("resourcetype") +
         "><" + e("collection") + "/><C:calendar/></" + e("resourcetype") +
         "><C:supported-calendar-component-set><C:comp name=\"VEVENT\"/><C:comp name=\"VTODO\"/>"
         "</C:supported-calendar-component-set><CS:getctag>\"c1\"</CS:getctag></" + e("prop") + "></" +
         e("propstat") + "></" + e("response") + "></" + e("multistatus") + ">";
}

// Binds the prefixes D and C that the fragments of Resource() use, so those are well-formed only
// inside this wrapper.
std::string Multistatus(const std::string& responses)
{
  return "<?xml version=\"1.0\"?><D:multistatus xmlns:D=\"DAV:\" xmlns:C=\"urn:ietf:params:xml:ns:caldav\">" +
         responses + "</D:multistatus>";
}

// Empty data leaves the calendar-data element out altogether instead of sending an empty one. The
// data goes in unescaped, so it must not hold "&" or "<".
std::string Resource(const std::string& href, const std::string& etag, const std::string& data)
{
  return "<D:response><D:href>" + href + "</D:href><D:propstat><D:prop><D:getetag>" + etag + "</D:getetag>" +
         (data.empty() ? "" : "<C:calendar-data>" + data + "</C:calendar-data>") +
         "</D:prop><D:status>HTTP/1.1 200 OK</D:status></D:propstat></D:response>";
}

// Holds the three maps a reply is read into. They live as long as one test, so a test that reads
// several replies into them sees what the earlier ones left behind.
class CXMLToolsTest : public NetworkTest
{
protected:
  // The components in the map are raw libical pointers that belong to the test once they are read,
  // so they are freed here.
  void TearDown() override
  {
    for (auto& entry : m_Components) icalcomponent_free(entry.second);
    NetworkTest::TearDown();
  }
  wxString Property(const wxString& id, const char* name)
  {
    return m_Components.count(id) ? CUtil::GetXProperty(m_Components[id], name) : wxString(L"<none>");
  }
  // Keyed by UID, and for an override by UID and recurrence id, as in "s1-20260219T100000Z".
  CIcalComponentMap m_Components;
  // Both are keyed by the resource's href: m_Etags gives its entity tag, m_Resources the UID of
  // its components.
  CStringMap m_Etags, m_Resources;
};
}  // namespace

TEST_F(CXMLToolsTest, CalendarListReadsAnyPrefixAndSkipsWhatIsNoCalendar)
{
  for (const std::string prefix : {"D:", "d:", ""})
  {
    SCOPED_TRACE("prefix \"" + prefix + "\"");
    CCalDAVDataArray calendars;
    // Of the three responses the last one alone is both a calendar and named, hence the single
    // entry below.
    ASSERT_TRUE(CXMLTools::GetCalendars(Reply(CalendarList(prefix)), calendars, nullptr));
    ASSERT_EQ(1u, calendars.size());
    // The href stands between line breaks and spaces in the reply; they must be trimmed, or the
    // address could not be requested.
    EXPECT_EQ(L"/anna/work/", calendars[0].m_Href);
    EXPECT_EQ(L"Work & more", calendars[0].m_DisplayName);
    // A slash follows each component name, the last one too.
    EXPECT_EQ(L"VEVENT/VTODO/", calendars[0].m_SupportedComponents);
    // The quotes belong to the tag and stay.
    EXPECT_EQ(L"\"c1\"", calendars[0].m_CTag);
  }
}

TEST_F(CXMLToolsTest, OnlyTheFirstPropstatIsRead)
{
  // The wanted property stands in a second propstat: it is not found.
  const std::string reply = Multistatus(
      "<D:response><D:href>/cal/</D:href><D:propstat><D:prop><D:getetag/></D:prop><D:status>HTTP/1.1 404 Not "
      "Found</D:status></D:propstat><D:propstat><D:prop><D:getctag>x</D:getctag></D:prop></D:propstat>"
      "</D:response>");
  // The path names elements without their prefix and starts at the root. The first propstat holds
  // just getetag, so the "x" in the second one is not reached.
  EXPECT_EQ(L"", CXMLTools::GetContentFromXML(L"multistatus/response/propstat/prop/getctag", Reply(reply)));
  // The same reply does yield its href, so the empty result above does not come from a failed
  // parse.
  EXPECT_EQ(L"/cal/", CXMLTools::GetContentFromXML(L"multistatus/response/href", Reply(reply)));
  // The root's own name is checked.
  EXPECT_EQ(L"", CXMLTools::GetContentFromXML(L"other/response/href", Reply(reply)));
}

TEST_F(CXMLToolsTest, CalendarDataFilesItemsHandsZonesOnAndKeepsTagsOfEmptyResources)
{
  const std::string zoneAndEvent =
      "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VTIMEZONE\r\nTZID:Test/Zone\r\nBEGIN:STANDARD\r\n"
      "DTSTART:19700101T000000\r\nTZOFFSETFROM:+0100\r\nTZOFFSETTO:+0100\r\nEND:STANDARD\r\nEND:VTIMEZONE\r\n" +
      Vevent("e1", "Zoned") + "END:VCALENDAR\r\n";
  // Three events share the UID s1: the series and two overrides. They can stay apart in the map
  // only because the recurrence id is part of an override's key.
  const std::string series = Vcalendar(
      Vevent("s1", "Series", "RRULE:FREQ=DAILY;COUNT=5\r\n") +
      Vevent("s1", "First moved", "RECURRENCE-ID:20260218T100000Z\r\n") +
      Vevent("s1", "Second moved", "RECURRENCE-ID:20260219T100000Z\r\n"));
  const std::string reply = Multistatus(
      Resource("/cal/e1.ics", "\"t1\"", zoneAndEvent) + Resource("/cal/s1.ics", "\"t2\"", series) +
      Resource("/cal/bare.ics", "\"t3\"", "") + Resource("/cal/sub/", "\"t4\"", "") +
      Resource("/cal/broken.ics", "\"t5\"", "BEGIN:VCALENDAR\r\nnonsense"));
  // This succeeds although the data of broken.ics is cut off: one unreadable resource must not
  // cost the others.
  ASSERT_TRUE(CXMLTools::GetCalendarComponents(Reply(reply), &m_Components, m_Etags, m_Resources, nullptr));

  EXPECT_EQ(4u, m_Components.size());  // e1, s1 and its two overrides; the zone went to the table
  EXPECT_NE(nullptr, Plumetra_FindTimeZone(L"Test/Zone"));
  EXPECT_EQ(L"/cal/e1.ics", Property(L"e1", "X-PLUMETRA-CALDAV-HREF"));
  EXPECT_EQ(L"\"t1\"", Property(L"e1", "X-PLUMETRA-CALDAV-ETAG"));
  EXPECT_EQ(L"/cal/s1.ics", Property(L"s1-20260219T100000Z", "X-PLUMETRA-CALDAV-HREF"));
  EXPECT_EQ(L"\"t2\"", Property(L"s1-20260218T100000Z", "X-PLUMETRA-CALDAV-ETAG"));
  // Every component of a resource shares its UID: a removal takes them all.
  EXPECT_EQ(L"s1", m_Resources[L"/cal/s1.ics"]);
  EXPECT_EQ(L"\"t3\"", m_Etags[L"/cal/bare.ics"]);
  // An href that ends in a slash is a collection, not an item, and its tag is dropped.
  EXPECT_EQ(0u, m_Etags.count(L"/cal/sub/"));
  // The tag is kept even though the data gave no component.
  EXPECT_EQ(L"\"t5\"", m_Etags[L"/cal/broken.ics"]);

  // Without a component map only the entity tags are read.
  CStringMap etags, resources;
  ASSERT_TRUE(CXMLTools::GetCalendarComponents(Reply(reply), nullptr, etags, resources, nullptr));
  // The four are e1, s1, bare and broken; the collection is left out here as well.
  EXPECT_EQ(4u, etags.size());
  EXPECT_TRUE(resources.empty());
}

TEST_F(CXMLToolsTest, BrokenRepliesAndDocumentTypesAreRefused)
{
  // The external entity would put a local file's content into the href if the parser resolved it.
  const std::string entity =
      "<?xml version=\"1.0\"?><!DOCTYPE m [<!ENTITY x SYSTEM \"file:///etc/hostname\">]>"
      "<D:multistatus xmlns:D=\"DAV:\"><D:response><D:href>&x;</D:href></D:response></D:multistatus>";
  // Nested this deep a reply overflowed the stack when its tree was freed.
  std::string deep = "<D:multistatus xmlns:D=\"DAV:\">";
  // At 12 characters a tag this makes about 1.8 MB of elements that are never closed.
  for (int i = 0; i < 150000; ++i)
    deep += "<D:response>";
  // In turn: a document type, a reply cut off, an empty one, the deep one left open and the deep
  // one ended by a wrong closing tag. The last two fail at different points, and both leave a deep
  // tree to free.
  for (const std::string& text :
       {entity, std::string("<D:multistatus xmlns:D=\"DAV:\"><D:response>"), std::string(), deep, deep + "</x>"})
  {
    // The trace is cut to 80 characters because the deep texts would flood the output.
    SCOPED_TRACE(text.substr(0, 80));
    CCalDAVDataArray calendars;
    EXPECT_FALSE(CXMLTools::GetCalendars(Reply(text), calendars, nullptr));
    EXPECT_FALSE(CXMLTools::GetCalendarComponents(Reply(text), &m_Components, m_Etags, m_Resources, nullptr));
    EXPECT_EQ(L"", CXMLTools::GetContentFromXML(L"multistatus/response/href", Reply(text)));
    // The map is shared by all five rounds, so a tag left by any refused reply shows here.
    EXPECT_TRUE(m_Etags.empty());
  }
}
