#include <climits>
#include <memory>
#include <vector>

#include <gtest/gtest.h>
#include <lua5.2/lua.hpp>
#include <wx/dir.h>
#include <wx/filefn.h>

#include "common/TextHelpers.h"
#include "common/TestSeams.h"
#include "util/Log.h"
#include "util/Util.h"

namespace
{
using testing_text::Names;

// ---- ParseAction ----

struct ParseCase
{
  const char* name;
  const wchar_t* text;
  bool parsed;
  const wchar_t* actionName;
  std::vector<const wchar_t*> arguments;
  bool logged;
};

void PrintTo(const ParseCase& row, std::ostream* out)
{
  *out << row.name;
}

class UtilActionParse : public testing::TestWithParam<ParseCase>
{
};

TEST_P(UtilActionParse, ReadsNameAndArguments)
{
  const ParseCase& row = GetParam();
  std::unique_ptr<Action> action(CUtil::ParseAction(row.text));
  EXPECT_EQ(row.logged,
            testing_seams::LogContains(wxString::Format(L"Parse error in action \"%s\".", row.text)));
  if (!row.parsed)
  {
    EXPECT_EQ(nullptr, action);
    return;
  }
  ASSERT_NE(nullptr, action);
  EXPECT_EQ(wxString(row.actionName), action->name);
  wxArrayString expected;
  for (const wchar_t* argument : row.arguments)
    expected.Add(argument);
  EXPECT_EQ(expected, action->arguments);
  EXPECT_TRUE(action->runtimeArguments.empty());
}

const ParseCase kParseCases[] = {
    {"NoArguments", L"Show()", true, L"Show", {}, false},
    {"QuotesProtectCommas", L"Open('a, b', \"c\")", true, L"Open", {L"a, b", L"c"}, false},
    {"EmptyArgumentsDropped", L"Go( x ,, y )", true, L"Go", {L"x", L"y"}, false},
    {"EmptyQuotedDoubleDropped", L"f(\"\")", true, L"f", {}, false},
    {"EmptyQuotedSingleDropped", L"f('')", true, L"f", {}, false},
    {"OtherQuoteKept", L"f('say \"hi\"')", true, L"f", {L"say \"hi\""}, false},
    {"LeadingBlanksInQuotesKept", L"f('  x  ')", true, L"f", {L"  x"}, false},
    {"ParenthesisInQuotes", L"f(\"a)b\")", true, L"f", {L"a)b"}, false},
    {"EmptyName", L"(a)", true, L"", {L"a"}, false},
    {"NameLosesTrailingBlanksOnly", L"  f  (a)", true, L"  f", {L"a"}, false},
    {"JunkAfterCloseIgnored", L"f(a) junk", true, L"f", {L"a"}, false},
    {"SeparatorsAfterCloseStillCount", L"f(a) x, y)", true, L"f", {L"a", L"x", L"y"}, false},
    {"MissingCloseLosesLastArgument", L"f(a, b", true, L"f", {L"a"}, false},
    {"EmptyText", L"", false, nullptr, {}, false},
    {"BlanksOnly", L"   ", false, nullptr, {}, true},
    {"NoParenthesis", L"Show", false, nullptr, {}, true},
    {"OpenQuote", L"f(it's)", false, nullptr, {}, true},
};

INSTANTIATE_TEST_SUITE_P(UtilAction, UtilActionParse, testing::ValuesIn(kParseCases),
                         [](const testing::TestParamInfo<ParseCase>& info) {
                           return std::string(info.param.name);
                         });

// ---- Text form, copies, run-time arguments ----

TEST(UtilActionText, WritesQuotedArguments)
{
  Action action{L"f", Names({L"a", L"b"}), {}};
  EXPECT_EQ(L"f('a','b')", CUtil::ActionToString(&action));
  Action bare{L"Show", {}, {}};
  EXPECT_EQ(L"Show()", CUtil::ActionToString(&bare));
  EXPECT_EQ(L"", CUtil::ActionToString(nullptr));
}

TEST(UtilActionText, ParsesBackWhatItWrites)
{
  const Action rows[] = {
      {L"Global_LaunchUrl", Names({L"https://example.org/a,b(c)"}), {}},
      {L"Show", Names({L"say \"hi\"", L"  lead"}), {}},
      {L"Toggle", {}, {}},
  };
  for (const Action& row : rows)
  {
    wxString text = CUtil::ActionToString(const_cast<Action*>(&row));
    SCOPED_TRACE(text.utf8_str());
    std::unique_ptr<Action> back(CUtil::ParseAction(text));
    ASSERT_NE(nullptr, back);
    EXPECT_EQ(row.name, back->name);
    EXPECT_EQ(row.arguments, back->arguments);
  }
}

TEST(UtilActionCopy, CopiesAllThreeFields)
{
  Action action{L"f", Names({L"#WINDOW#"}), Names({L"Calendar.1"})};
  std::unique_ptr<Action> copy(CUtil::CopyAction(&action));
  ASSERT_NE(nullptr, copy);
  EXPECT_NE(&action, copy.get());
  EXPECT_EQ(action.name, copy->name);
  EXPECT_EQ(action.arguments, copy->arguments);
  EXPECT_EQ(action.runtimeArguments, copy->runtimeArguments);
  EXPECT_EQ(nullptr, CUtil::CopyAction(nullptr));
}

TEST(UtilActionRuntime, CommandLineActionKeepsItsArguments)
{
  // An action run from the command line used to arrive with no arguments.
  std::unique_ptr<Action> action(CUtil::ParseAction(L"Global_Show('Today', 2)"));
  ASSERT_NE(nullptr, action);
  CUtil::FillRuntimeArguments(action.get());
  EXPECT_EQ(Names({L"Today", L"2"}), action->runtimeArguments);
  EXPECT_EQ(Names({L"Today", L"2"}), action->arguments);
}

TEST(UtilActionRuntime, FilledArgumentsAndNullAreLeftAlone)
{
  Action filled{L"f", Names({L"#WINDOW#"}), Names({L"Calendar.1"})};
  CUtil::FillRuntimeArguments(&filled);
  EXPECT_EQ(Names({L"Calendar.1"}), filled.runtimeArguments);

  Action none{L"f", {}, {}};
  CUtil::FillRuntimeArguments(&none);
  EXPECT_TRUE(none.runtimeArguments.empty());

  CUtil::FillRuntimeArguments(nullptr);
}

// ---- Window ids and hotkeys ----

TEST(UtilActionWindowID, SplitsTheCopyIndex)
{
  struct
  {
    const wchar_t* id;
    const wchar_t* name;
    int index;
  } rows[] = {
      {L"Calendar.2", L"Calendar", 2},
      {L"Calendar", L"Calendar", 0},
      {L"Calendar.", L"Calendar.", 0},
      {L"Cal.x1", L"Cal.x1", 0},
      {L"Cal.1x", L"Cal.1x", 0},
      {L"A.B.3", L"A.B", 3},
      {L"Cal.99999999999", L"Cal", INT_MAX},  // saturates rather than wraps
  };
  for (const auto& row : rows)
  {
    SCOPED_TRACE(wxString(row.id).utf8_str());
    wxString name;
    int index = -1;
    CUtil::SplitWindowID(row.id, name, &index);
    EXPECT_EQ(row.name, name);
    EXPECT_EQ(row.index, index);
  }

  wxString name;
  CUtil::SplitWindowID(L"Today.4", name, nullptr);
  EXPECT_EQ(L"Today", name);
}

TEST(UtilActionWindowID, ComparesNamesWithoutCaseOrIndex)
{
  EXPECT_EQ(0, CUtil::CompareWindowID(L"Today.1", L"today.2"));
  EXPECT_EQ(0, CUtil::CompareWindowID(L"Today", L"TODAY.3"));
  EXPECT_NE(0, CUtil::CompareWindowID(L"Today", L"Todo"));
  EXPECT_LT(CUtil::CompareWindowID(L"A.9", L"b.1"), 0);
}

TEST(UtilActionHotkey, ShowsWordsOfTheFunctionName)
{
  EXPECT_EQ(L"Show Today", CUtil::FixHotkeyString(L"Hotkey_Show_Today"));
  EXPECT_EQ(L"Open Calendar", CUtil::FixHotkeyString(L"Open_Calendar"));
  EXPECT_EQ(L"Next Month", CUtil::FixHotkeyString(L"Hotkey_Next_Hotkey_Month"));
}

// ---- Script stack ----

TEST(UtilActionLuaStack, DumpsEveryEntryFromTheBottom)
{
  std::unique_ptr<lua_State, decltype(&lua_close)> state(luaL_newstate(), &lua_close);
  ASSERT_NE(nullptr, state);
  lua_State* L = state.get();
  lua_pushboolean(L, 1);
  lua_pushnumber(L, 2.5);
  lua_pushstring(L, "h\xc3\xa9llo");
  lua_newtable(L);
  CLog::c_Mask |= CLog::LOG_DEBUG;

  CUtil::DumpLuaStack(L);

  const wxArrayString expected = Names({L"DEBUG: Stack size: 4", L"DEBUG: -4 - Boolean: true",
                                          L"DEBUG: -3 - Number: 2.5",
                                          L"DEBUG: -2 - String: h\u00e9llo",
                                          L"DEBUG: -1 - Unknown: table"});
  const wxArrayString& lines = testing_seams::LogLines();
  ASSERT_EQ(expected.size(), lines.size());
  for (size_t i = 0; i < expected.size(); ++i)
    EXPECT_TRUE(lines[i].EndsWith(expected[i])) << lines[i].utf8_str();
  EXPECT_EQ(4, lua_gettop(L));
}

TEST(UtilActionLuaStack, SilentWithoutDebugLevel)
{
  std::unique_ptr<lua_State, decltype(&lua_close)> state(luaL_newstate(), &lua_close);
  lua_pushboolean(state.get(), 0);
  CUtil::DumpLuaStack(state.get());
  CUtil::DumpLuaStack(nullptr);
  EXPECT_TRUE(testing_seams::LogLines().empty());
}
}  // namespace
