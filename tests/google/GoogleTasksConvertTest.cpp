// Google Tasks conversion: the service's task JSON to a VTODO and back, its
// date-time texts and the edit reference that decides where a task goes.
#include <cstdlib>
#include <memory>

#include <gtest/gtest.h>
#include <libical/ical.h>
#include <nlohmann/json.hpp>

#include "common/TestSeams.h"
#include "config/ServiceAddresses.h"
#include "google/GoogleTasksConvert.h"
#include "google/GoogleTasksHandler.h"
#include "util/Log.h"

namespace
{
using Json = nlohmann::ordered_json;

// Exercises the conversions alone: JSON goes in and a VTODO comes out, or the reverse, and no
// request is sent. The configured address serves just to build and compare edit references. The
// handler member is constructed before SetUp sets that address, so the conversions have to look it
// up when they run.
class GoogleTasksConvertTest : public testing::Test
{
protected:
  void SetUp() override
  {
    setenv(CServiceAddresses::Variable(CServiceAddresses::GOOGLE_API), "https://127.0.0.1:9", 1);
    CLog::c_Mask |= 16;
  }
  void TearDown() override { unsetenv(CServiceAddresses::Variable(CServiceAddresses::GOOGLE_API)); }

  IcalComponentPtr Convert(const char* json)
  {
    // The list id L1 is fixed here; it ends up in the edit reference of each converted task.
    return CGoogleTasksConvert::ToIcalTaskComponent(Json::parse(json), &m_Handler, L"L1");
  }
  // The _r variant returns memory that the caller has to free, hence the copy. A null result
  // becomes an empty text. After a fold is removed the search goes on at the same position, so
  // folds that follow each other are found too.
  static std::string Text(icalcomponent* component)
  {
    char* text = icalcomponent_as_ical_string_r(component);
    std::string copy = text ? text : "";
    free(text);
    // Unfolded, so that long lines read whole.
    for (size_t fold = copy.find("\r\n "); fold != std::string::npos; fold = copy.find("\r\n ", fold))
      copy.erase(fold, 3);
    return copy;
  }
  static IcalComponentPtr Todo(const std::string& lines)
  {
    // An empty `lines` is fine and gives a VTODO without properties; otherwise the last line has
    // to end with CRLF.
    return IcalComponentPtr(icalcomponent_new_from_string(("BEGIN:VTODO\r\n" + lines + "END:VTODO\r\n").c_str()));
  }
  // The conversion returns text, and parsing it here makes a test fail with an exception if that
  // text is not valid JSON.
  Json Upload(const std::string& lines, bool newTask)
  {
    IcalComponentPtr todo = Todo(lines);
    return Json::parse(CGoogleTasksConvert::ToGoogleTaskComponent(todo.get(), &m_Handler, newTask));
  }

  // Has no configuration behind it; the conversions under test manage with the names alone.
  CGoogleTasksHandler m_Handler{nullptr, L"Work", L"Google Tasks"};
};
}  // namespace

TEST_F(GoogleTasksConvertTest, ParseTimeReadsDatesAndOffsetsAndRefusesWhatItCannotRead)
{
  struct Row
  {
    const wchar_t* text;
    const char* expected;  // libical's text of the result; "" for the null time
    bool logged;           // "Unknown time format"
  };
  // Offsets are taken off to reach UTC: 10:00+02:00 gives 08:00Z, 10:00-05:30 gives 15:30Z, and
  // 00:30+01:00 falls on the evening before. A time without an offset counts as UTC. With
  // milliseconds the text up to the sign is 23 characters long, and a cut-off offset is logged but
  // still yields a time.
  const Row rows[] = {
      {L"2012-04-05", "20120405", false},
      {L"2012-04-05T10:00:00.000Z", "20120405T100000Z", false},
      {L"2012-04-05T10:00:00.000+02:00", "20120405T080000Z", false},
      {L"2012-04-05T10:00:00.000-05:30", "20120405T153000Z", false},
      {L"2012-04-05T10:00:00", "20120405T100000Z", false},
      {L"2012-04-05T00:30:00.000+01:00", "20120404T233000Z", false},  // across the date line
      // A sign at position 23 without the whole offset: read as UTC.
      {L"2012-04-05T10:00:00.000+02:0", "20120405T100000Z", true},
      {L"2012-04", "", true},
      // Cut only after the length and digits are checked: nothing past the end is read.
      {L"2012-04-0x", "", true},
      {L"2012-02-30", "", true},  // impossible dates stay invalid
      {L"2012-13-01T10:00:00Z", "", true},
      {L"2012-04-05T25:00:00.000Z", "", true},
      {L"", "", true},
  };
  for (const Row& row : rows)
  {
    SCOPED_TRACE(wxString(row.text).utf8_str().data());
    // Empties the log, so that a complaint about an earlier row is not counted for this one.
    testing_seams::Reset();
    const icaltimetype time = CGoogleTasksConvert::ParseTime(row.text, &m_Handler);
    // The null time is turned into "" by hand, since libical's text for it is not empty.
    EXPECT_EQ(row.expected, std::string(icaltime_is_null_time(time) ? "" : icaltime_as_ical_string(time)));
    wxLog::FlushActive();
    EXPECT_EQ(row.logged, testing_seams::LogContains(L"Unknown time format")) << row.logged;
  }
}

TEST_F(GoogleTasksConvertTest, DownloadedTasksCarryIdentityEditReferenceAndTheServicesFields)
{
  // After JSON parsing the notes still hold backslash sequences, for example a backslash followed
  // by n. These are resolved once more, and libical then applies its own escaping to the line
  // break and the backslash, but not to the quotation mark. The text "TRUE" counts as deleted just
  // like a boolean. The plus sign stays in the UID and becomes %2B in the address.
  IcalComponentPtr task = Convert(
      R"({"id":"a+b","title":"Buy","notes":"one\\ntwo \\\"q\\\" \\\\x","status":"completed",)"
      R"("due":"2012-04-05T00:00:00.000Z","updated":"2012-04-01T08:00:00.000Z","completed":"2012-04-02",)"
      R"("deleted":"TRUE","position":"00001","parent":"p1","etag":"ignored"})");
  ASSERT_TRUE(task);
  const std::string text = Text(task.get());
  for (const char* line :
       {"SUMMARY:Buy", "DESCRIPTION:one\\ntwo \"q\" \\\\x", "STATUS:COMPLETED", "DUE:20120405T000000Z",
        "LAST-MODIFIED:20120401T080000Z",
        // A date where only a date-time may stand: midnight UTC, not a broken value.
        "COMPLETED:20120402T000000Z",
        "X-PLUMETRA-GOOGLE-STATUS:http://schemas.google.com/g/2005#event.canceled", "X-PLUMETRA-TASK-POSITION:00001",
        "RELATED-TO:GOOGLE-TASK-p1", "UID:GOOGLE-TASK-a+b",
        "X-PLUMETRA-GOOGLE-EDIT:L1|https://127.0.0.1:9/tasks/v1/lists/L1/tasks/a%2Bb"})
    EXPECT_NE(std::string::npos, text.find(line)) << line << "\n" << text;
  EXPECT_EQ(std::string::npos, text.find("etag"));

  struct Row
  {
    const char* json;
    const char* present;  // a line the VTODO holds, or null: no VTODO
    const char* absent;
  };
  // An empty title is acceptable when notes are present, even empty ones, but not without them.
  // The status is compared exactly, so "Completed" is not recognised and the task stays open. A
  // missing or empty id gives no VTODO, whatever else is there.
  const Row rows[] = {
      {R"({"id":"1","title":"","notes":""})", "DESCRIPTION:", "SUMMARY"},  // empty notes still count
      {R"({"id":"1","title":"X","status":"Completed"})", "STATUS:NEEDS-ACTION", nullptr},
      {R"({"id":"1","title":"X","deleted":false})", "SUMMARY:X", "X-PLUMETRA-GOOGLE-STATUS"},
      {R"({"id":"1","title":"X","due":"2012"})", "DUE:", nullptr},  // the null time is still added
      {R"({"id":"1","title":""})", nullptr, nullptr},
      {R"({"id":"1","title":null})", nullptr, nullptr},
      {R"({"id":"","title":"X"})", nullptr, nullptr},
      {R"({"title":"X"})", nullptr, nullptr},
  };
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.json);
    IcalComponentPtr converted = Convert(row.json);
    // ASSERT, because a wrong null would be skipped by the check below without a failure, and an
    // unwanted component would be searched for a null text.
    ASSERT_EQ(row.present != nullptr, converted != nullptr);
    if (!converted)
      continue;
    const std::string lines = Text(converted.get());
    EXPECT_NE(std::string::npos, lines.find(row.present)) << lines;
    if (row.absent)
    {
      EXPECT_EQ(std::string::npos, lines.find(row.absent)) << lines;
    }
  }
}

TEST_F(GoogleTasksConvertTest, TasksWithoutIdOrContentAreDroppedWithTheReason)
{
  testing_seams::Reset();
  EXPECT_FALSE(Convert(R"({"id":"","title":"X"})"));
  wxLog::FlushActive();
  EXPECT_TRUE(testing_seams::LogContains(L"Unable to create the task because the ID is missing."));
  // The general line is logged in addition to the one that gives the reason.
  EXPECT_TRUE(testing_seams::LogContains(L"Parsing of the Google event failed."));
}

TEST_F(GoogleTasksConvertTest, UploadBodySendsOnlyTheServicesFields)
{
  // Priority, categories, parent and position are set here and must not appear in the body. The
  // due date without a time is sent as midnight UTC.
  const Json full = Upload("UID:GOOGLE-TASK-t7\r\nSUMMARY:Buy\r\nDESCRIPTION:a\\nb\r\nSTATUS:COMPLETED\r\n"
                           "COMPLETED:20120402T080000Z\r\nDUE;VALUE=DATE:20120405\r\nPRIORITY:1\r\n"
                           "CATEGORIES:Home\r\nRELATED-TO:GOOGLE-TASK-p\r\nX-PLUMETRA-TASK-POSITION:1\r\n",
                           false);
  // An ordered_json compares its members in sequence, so the expected texts also fix the order in
  // which the fields are written, with the id last.
  const Json expected = Json::parse(R"({"title":"Buy","notes":"a\nb","status":"completed",)"
                                    R"("completed":"2012-04-02T08:00:00.000Z","due":"2012-04-05T00:00:00.000Z",)"
                                    R"("id":"t7"})");
  EXPECT_EQ(expected, full) << full.dump();

  struct Row
  {
    const char* lines;
    bool newTask;
    const char* expected;
  };
  // The id is sent only when the task is not new and its UID starts with GOOGLE-TASK-; the first
  // three rows each miss one of these conditions. Without a STATUS the task goes out as
  // needsAction, and without a SUMMARY the title is left out.
  const Row rows[] = {
      {"UID:GOOGLE-TASK-t7\r\nSUMMARY:N\r\n", true, R"({"title":"N","status":"needsAction"})"},
      {"UID:local-1\r\nSUMMARY:N\r\n", false, R"({"title":"N","status":"needsAction"})"},
      {"SUMMARY:N\r\n", false, R"({"title":"N","status":"needsAction"})"},
      // A zone's wall-clock time is sent as it stands, without "Z".
      {"UID:GOOGLE-TASK-z\r\nDUE;TZID=Europe/Berlin:20120405T100000\r\n", false,
       R"({"status":"needsAction","due":"2012-04-05T10:00:00.000","id":"z"})"},
      {"UID:GOOGLE-TASK-d\r\nDUE:20120405T000000Z\r\n", false,
       R"({"status":"needsAction","due":"2012-04-05T00:00:00.000Z","id":"d"})"},
  };
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.lines);
    EXPECT_EQ(Json::parse(row.expected), Upload(row.lines, row.newTask));
  }
}

TEST_F(GoogleTasksConvertTest, TheEditReferenceLeadsOnlyToTheConfiguredListOnTheConfiguredService)
{
  struct Row
  {
    const char* edit;  // null: no property
    const wchar_t* expected;
  };
  // Accepted with or without the list id in front, but the address must match in scheme, host,
  // port and list. Comparing only the beginning of the host would let the sixth row pass. An
  // address that names no task, or has a query after the task, is refused as well, and each
  // refusal gives an empty path.
  const Row rows[] = {
      {"L1|https://127.0.0.1:9/tasks/v1/lists/L1/tasks/t1", L"https://127.0.0.1:9/tasks/v1/lists/L1/tasks/t1"},
      {"https://127.0.0.1:9/tasks/v1/lists/L1/tasks/t1", L"https://127.0.0.1:9/tasks/v1/lists/L1/tasks/t1"},
      {"l1|https://127.0.0.1:9/tasks/v1/lists/l1/tasks/t1", L""},  // another list, even by case only
      // The account's token never goes elsewhere, whatever an item says.
      {"L1|https://attacker.test/tasks/v1/lists/L1/tasks/t1", L""},
      {"L1|http://127.0.0.1:9/tasks/v1/lists/L1/tasks/t1", L""},
      {"L1|https://127.0.0.1:9.attacker.test/tasks/v1/lists/L1/tasks/t1", L""},
      {"L1|https://127.0.0.1:9/tasks/v1/lists/", L""},
      {"L1|https://127.0.0.1:9/tasks/v1/lists/L1/tasks/t1?x=1", L""},
      {nullptr, L""},
  };
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.edit ? row.edit : "none");
    // A null row leaves the property out altogether, which is not the same as an empty reference.
    IcalComponentPtr todo = Todo(row.edit ? std::string("X-PLUMETRA-GOOGLE-EDIT:") + row.edit + "\r\n" : "");
    EXPECT_EQ(row.expected, CGoogleTasksConvert::GetGooglePath(todo.get(), L"L1", &m_Handler));
  }
}
