// The new-calendar wizard's rules without its windows: the kinds offered,
// the controls rows get, the checks and completions of typed values, and
// the proposed name.
#include <gtest/gtest.h>

#include <vector>

#include "handlers/CalendarHandler.h"
#include "handlers/PluginManager.h"
#include "options/WizardRules.h"
#include "CalendarList.h"

using namespace wizard_rules;
using Row = CalendarHandlerSetting;

namespace
{
// The tests call the rule functions directly and compare the results with tables of expected
// values. For the kinds, real or made-up registrations go through OfferedKinds, and Labels reduces
// the result to its visible texts so that content and order are compared in one step. Typed values
// go through CheckText and MessageFor, then AddExtension, which edits its argument in place.
// ProposedName is given a suggestion and the calendars already there. The tests share no state and
// can run in any order.
wxArrayString Labels(const std::vector<OfferedKind>& kinds)
{
  wxArrayString labels;
  for (const OfferedKind& kind : kinds) labels.Add(kind.label);
  return labels;
}
}  // namespace

TEST(WizardRulesTest, BuiltInKindsStartWithTheLocalFileAndLeaveOutCommaSeparatedValues)
{
  CPluginManager plugins;
  // The registrations below are read from GetPlugins, so the scan has to come first.
  plugins.RescanPlugins();
  std::vector<RegisteredKind> registered;
  for (const auto& plugin : plugins.GetPlugins())
    registered.push_back({plugin->m_Name, plugin->m_EventFlags, plugin->m_TaskFlags});
  const std::vector<OfferedKind> offered = OfferedKinds(registered);
  // The comparison goes position by position, so adding, renaming or reordering a built-in kind
  // that the wizard offers means changing this list.
  const wchar_t* expected[] = {L"iCalendar Format (local)", L"Google Tasks",    L"Google Calendar (v3)",
                               L"Network Shared Calendar",  L"Remember The Milk", L"Mac iCal",
                               L"Toodledo",                 L"CalDAV Calendar", L"Outlook.com"};
  EXPECT_EQ(wxArrayString(std::size(expected), expected), Labels(offered));
  // Only the label carries the (local) suffix; the name stays the one the plugin registered.
  EXPECT_EQ(L"iCalendar Format", offered.front().name);
}

TEST(WizardRulesTest, LabelsAndOrderFollowTheFlags)
{
  const unsigned int wizard = CCalendarHandler::SUPPORT_WIZARD;
  const unsigned int deprecated = CCalendarHandler::SUPPORT_DEPRECATED;
  // The wizard flag counts in either word: Old Tasks has it only for tasks, Old Events only for
  // events. Hidden supports both but has the flag in neither, so five registrations give four
  // offers. Apart from the local kind, which moves to the front, the order of registration is
  // kept.
  const std::vector<RegisteredKind> registered = {
      {L"Old Tasks", 0, wizard | deprecated},  // flagged in its task word only
      {L"Hidden", CCalendarHandler::SUPPORT_EVENTS, CCalendarHandler::SUPPORT_TASKS},
      {L"Tasks Only", 0, wizard},
      {L"Old Events", wizard | deprecated, 0},
      {L"iCalendar Format", wizard, wizard},  // registered last, shown first
  };
  const std::vector<OfferedKind> offered = OfferedKinds(registered);
  const wchar_t* labels[] = {L"iCalendar Format (local)", L"Old Tasks (deprecated)", L"Tasks Only",
                             L"Old Events (deprecated)"};
  EXPECT_EQ(wxArrayString(std::size(labels), labels), Labels(offered));
  // The deprecated suffix must not reach the name either, since that is what identifies the kind.
  const wchar_t* names[] = {L"iCalendar Format", L"Old Tasks", L"Tasks Only", L"Old Events"};
  for (size_t i = 0; i < offered.size(); ++i) EXPECT_EQ(names[i], offered[i].name);
}

TEST(WizardRulesTest, EveryTypeCodeHasItsControl)
{
  // A local file gets the File control, while a file address is typed as plain text. The last
  // entry, -1, is no type code at all and must give no control instead of failing.
  const std::vector<std::pair<int, ControlKind>> cases = {
      {Row::TYPE_INTEGER, ControlKind::None},     {Row::TYPE_TEXT, ControlKind::Text},
      {Row::TYPE_EMAIL, ControlKind::Text},       {Row::TYPE_FILE, ControlKind::File},
      {Row::TYPE_FILE_URL, ControlKind::Text},    {Row::TYPE_URL, ControlKind::Text},
      {Row::TYPE_BOOL, ControlKind::None},        {Row::TYPE_PASSWORD, ControlKind::Password},
      {Row::TYPE_CHOICE, ControlKind::Choice},    {Row::TYPE_LABELLED_CHOICE, ControlKind::Choice},
      {Row::TYPE_MULTI_CHOICE, ControlKind::None}, {Row::TYPE_HIDDEN, ControlKind::None},
      {Row::TYPE_HEADING, ControlKind::None},     {-1, ControlKind::None}};
  for (const auto& [type, kind] : cases) EXPECT_EQ(kind, ControlOf(type)) << "type " << type;
}

TEST(WizardRulesTest, TypedValuesAreCheckedByTheirType)
{
  struct Case
  {
    const char* name;
    int type;
    const wchar_t* text;
    TextProblem problem;
  };
  // The order of the checks shows in the empty address: it has no protocol either, but is reported
  // as UrlEmpty. A trailing slash or backslash makes a path a folder. A file without an extension
  // passes, because AddExtension completes it, and an empty text is a problem for files and
  // addresses but not for plain text or passwords.
  const Case cases[] = {
      {"e-mail without @", Row::TYPE_EMAIL, L"ann.mail.test", TextProblem::NoAt},
      {"e-mail", Row::TYPE_EMAIL, L"ann@mail.test", TextProblem::None},
      {"file as url", Row::TYPE_FILE, L"file:///home/ann/a.ics", TextProblem::FileIsUrl},
      {"unc path", Row::TYPE_FILE, L"\\\\server\\share\\a.ics", TextProblem::FileIsUnc},
      {"empty file", Row::TYPE_FILE, L"", TextProblem::FileEmpty},
      {"folder", Row::TYPE_FILE, L"/home/ann/", TextProblem::FileIsFolder},
      {"folder, backslash", Row::TYPE_FILE, L"C:\\Calendars\\", TextProblem::FileIsFolder},
      {"file", Row::TYPE_FILE, L"/home/ann/work", TextProblem::None},
      {"empty address", Row::TYPE_FILE_URL, L"", TextProblem::UrlEmpty},
      {"address without protocol", Row::TYPE_FILE_URL, L"cal.test/a.ics", TextProblem::UrlNoProtocol},
      {"caldav without protocol", Row::TYPE_URL, L"cal.test/dav/", TextProblem::UrlNoProtocol},
      {"caldav", Row::TYPE_URL, L"https://cal.test/dav/", TextProblem::None},
      {"plain text is free", Row::TYPE_TEXT, L"", TextProblem::None},
      {"password is free", Row::TYPE_PASSWORD, L"", TextProblem::None},
  };
  for (const Case& c : cases)
  {
    EXPECT_EQ(c.problem, CheckText(c.type, c.text)) << c.name;
    // Ties the two functions together: a headline is empty exactly when there is no problem, so a
    // listed problem without a message fails here.
    EXPECT_EQ(c.problem == TextProblem::None, MessageFor(c.problem).headline.empty()) << c.name;
  }
}

TEST(WizardRulesTest, ExtensionsAreAddedWhereTheNameHasNone)
{
  struct Case
  {
    const char* name;
    int type;
    const wchar_t* text;
    const wchar_t* completed;
  };
  const Case cases[] = {
      {"file without extension", Row::TYPE_FILE, L"/home/ann/work", L"/home/ann/work.ics"},
      {"file with extension", Row::TYPE_FILE, L"/home/ann/work.cal", L"/home/ann/work.cal"},
      {"dotted folder, bare name", Row::TYPE_FILE, L"/home/ann.d/work", L"/home/ann.d/work.ics"},
      {"address without a dot", Row::TYPE_FILE_URL, L"http://intranet/team", L"http://intranet/team.ics"},
      {"dot only in the host", Row::TYPE_FILE_URL, L"https://cal.test/team", L"https://cal.test/team"},
      {"caldav address is left", Row::TYPE_URL, L"http://intranet/dav", L"http://intranet/dav"},
  };
  for (const Case& c : cases)
  {
    // A fresh copy for each case, because AddExtension changes the text it is given.
    wxString text = c.text;
    // The return value must say whether the text was changed, so the expectation is derived from
    // the two columns of the table.
    EXPECT_EQ(wxString(c.text) != c.completed, AddExtension(c.type, text)) << c.name;
    EXPECT_EQ(c.completed, text) << c.name;
  }
  // The same address is judged differently by type: a trailing slash is wrong for a file address
  // but normal for CalDAV.
  EXPECT_TRUE(AddressNamesFolder(Row::TYPE_FILE_URL, L"https://cal.test/dav/"));
  EXPECT_FALSE(AddressNamesFolder(Row::TYPE_URL, L"https://cal.test/dav/")) << "a CalDAV address names a folder";
}

TEST(WizardRulesTest, ProposedNameIsCleanedAndNumberedPastNamesInUse)
{
  struct Case
  {
    const char* name;
    const wchar_t* suggestion;
    CCalendarArray calendars;
    const wchar_t* proposed;
  };
  // The first letter is raised and slash, semicolon and backslash become underscores. Numbering
  // starts at 2 and ignores case: with HOLIDAYS2 and holidays in use, Holidays and Holidays2 are
  // both taken, which leaves Holidays3. An empty suggestion stays empty even if a calendar has an
  // empty name, so no bare number is ever proposed.
  const Case cases[] = {
      {"free", L"holidays", Calendars({L"Work"}), L"Holidays"},
      {"taken, case ignored", L"Holidays", Calendars({L"holidays"}), L"Holidays2"},
      {"second number taken too", L"Holidays", Calendars({L"HOLIDAYS2", L"holidays"}), L"Holidays3"},
      {"separators", L"a/b;c\\d", Calendars({}), L"A_b_c_d"},
      {"nothing suggested", L"", Calendars({L""}), L""},
  };
  for (const Case& c : cases) EXPECT_EQ(c.proposed, ProposedName(c.suggestion, c.calendars)) << c.name;
}
