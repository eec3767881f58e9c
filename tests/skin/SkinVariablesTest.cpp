// Skin variables: declared values, the user's stored values per window
// instance, typed readings, changes that reach the settings file, and the
// substitution of "%name%" in skin texts.
#include <gtest/gtest.h>

#include "SkinFixture.h"
#include "TestSkin.h"
#include "common/TestSeams.h"

using testing_seams::LogContains;
using testing_seams::LogLines;

namespace
{
// Declares variables on a skin built in memory, stores user values in the application's settings,
// and checks what each reading call makes of the two. Declarations go through CreateVariableValue,
// user values through WriteVariable or SetVariableValue, and results come back as a raw value, a
// substituted text or a calculated number. The skin name "Vars" joins both sides, so a settings
// entry is seen only when it is written under that name. The last test needs no fixture and works
// on bare variable maps, to check copying and ownership.
class SkinVariables : public CSkinFixture
{
 protected:
  CConfig& Config() { return *wxGetApp().m_Config; }
  // A plain variable: no description, choices or type, not hidden.
  void Declare(const wxString& window, const wxString& name, const wxString& value,
               const wxString& type = wxString())
  {
    m_Skin.CreateVariableValue(window, name, value, wxString(), wxString(), type, false);
  }

  // GoogleTest builds a new fixture object for each test, so records declared in one test are gone
  // in the next.
  CTestSkin m_Skin{L"Vars", TestSkinBehaviour{}};
};

TEST_F(SkinVariables, TextsTakeVariableValuesBetweenPercentSigns)
{
  Declare(L"", L"color", L"255,0,0");
  Declare(L"", L"loop", L"%color%");
  Declare(L"", L"blank", L"");
  Declare(L"", L"on", L"true");  // no type: only substitution reads it as a flag
  Declare(L"", L"off", L"false");

  // An unknown name stays in the text, and its closing percent sign can still open the next name:
  // in "5% and %color%" the second sign starts %color%. When the closing sign of an unknown name
  // is the last character it is dropped, so "a%nothing%" gives "a%nothing", while the lone sign of
  // "100%" stays.
  const struct
  {
    const wchar_t* text;
    const wchar_t* expected;
  } cases[] = {
      {L"", L""},
      {L"100%", L"100%"},
      {L"50% off", L"50% off"},
      {L"%color%", L"255,0,0"},
      {L"a%color%b%color%c", L"a255,0,0b255,0,0c"},
      {L"%color%%color%", L"255,0,0255,0,0"},
      {L"x%nothing%y", L"x%nothing%y"},
      {L"5% and %color%", L"5% and 255,0,0"},
      {L"a%nothing%", L"a%nothing"},
      {L"50%%", L"50%"},
      {L"a%%b", L"a%%b"},
      {L"%Color%", L"%Color"},        // names keep their case
      {L"%loop%", L"%color%"},        // values are not scanned again
      {L"[%blank%]", L"[%blank%]"},   // an empty value is no variable
      {L"%on%/%off%", L"1/0"},
  };
  // The texts are read for Calendar although the records belong to the empty window, so every
  // replacement here also goes through the skin-wide fallback.
  for (const auto& c : cases)
    EXPECT_EQ(c.expected, m_Skin.ReplaceVariables(c.text, L"Calendar")) << c.text;
  EXPECT_EQ(L"true", m_Skin.GetVariableValue(L"", L"on"));
  // Unknown names and stray percent signs are ordinary text and must not leave a message.
  EXPECT_TRUE(LogLines().empty());
}

TEST_F(SkinVariables, AWindowsVariableHidesTheSkinWideOneForEveryInstance)
{
  Declare(L"", L"color", L"255,0,0");
  Declare(L"Calendar", L"color", L"0,0,255");

  // The window's own value is asked for first; texts fall back to the
  // skin-wide one.
  const struct
  {
    // A number after the dot is dropped to find the declaration, so Calendar.2 reads Calendar's
    // 0,0,255. Case counts: "calendar" finds no record.
    const wchar_t* window;
    const wchar_t* own;
    const wchar_t* substituted;
  } cases[] = {
      {L"Calendar", L"0,0,255", L"0,0,255"},
      {L"Calendar.2", L"0,0,255", L"0,0,255"},
      {L"Calendar.x", L"", L"255,0,0"},  // not an instance number
      {L"calendar", L"", L"255,0,0"},
      {L"Todo", L"", L"255,0,0"},
      {L"", L"255,0,0", L"255,0,0"},
  };
  for (const auto& c : cases)
  {
    EXPECT_EQ(c.own, m_Skin.GetVariableValue(c.window, L"color")) << c.window;
    EXPECT_EQ(c.substituted, m_Skin.ReplaceVariables(L"%color%", c.window)) << c.window;
  }
  EXPECT_EQ(wxString(), m_Skin.GetVariableValue(L"Calendar", L"missing"));
}

// A stored value is looked up by the full id, the declared one by the id without its number.
// Calendar.2 therefore gets its own 12, while Calendar and Calendar.3 both end at the declared 10.
TEST_F(SkinVariables, StoredValuesBelongToTheFullWindowIdAndEmptyOnesFallBack)
{
  Declare(L"Calendar", L"size", L"10");
  Config().WriteVariable(L"Vars", L"Calendar.2", L"size", L"12");
  Config().WriteVariable(L"Other", L"Calendar", L"size", L"99");  // another skin's

  EXPECT_EQ(L"12", m_Skin.GetVariableValue(L"Calendar.2", L"size"));
  EXPECT_EQ(L"10", m_Skin.GetVariableValue(L"Calendar", L"size"));
  EXPECT_EQ(L"10", m_Skin.GetVariableValue(L"Calendar.3", L"size"));
  EXPECT_EQ(L"a12b", m_Skin.ReplaceVariables(L"a%size%b", L"Calendar.2"));

  // Storing an empty text works like taking the user's value away: the instance reads the declared
  // 10 again.
  Config().WriteVariable(L"Vars", L"Calendar.2", L"size", L"");
  EXPECT_EQ(L"10", m_Skin.GetVariableValue(L"Calendar.2", L"size"));
}

TEST_F(SkinVariables, TypesChangeHowAValueReads)
{
  const struct
  {
    // "boolean" turns exactly "true" and "false" into 1 and 0, whether declared or stored; "True"
    // passes unchanged.
    const wchar_t* type;
    const wchar_t* declared;
    const wchar_t* stored;  // the user's value in the settings file
    // The two formats count only for a variable of the matching type whose own value is empty.
    // Empty or "Default" in the settings selects the built-in format, but "Default" as the
    // variable's value is plain text and is returned as it is.
    const wchar_t* timeFormat;
    const wchar_t* dateFormat;
    const wchar_t* expected;
  } cases[] = {
      {L"boolean", L"true", L"", L"", L"", L"1"},
      {L"boolean", L"false", L"", L"", L"", L"0"},
      {L"boolean", L"1", L"false", L"", L"", L"0"},
      {L"boolean", L"True", L"", L"", L"", L"True"},
      {L"text", L"true", L"", L"", L"", L"true"},
      {L"timeformat", L"", L"", L"", L"", L"%#H:%M"},
      {L"timeformat", L"", L"", L"Default", L"", L"%#H:%M"},
      {L"timeformat", L"", L"", L"%I:%M %p", L"", L"%I:%M %p"},
      {L"timeformat", L"Default", L"", L"%I:%M %p", L"", L"Default"},
      {L"timeformat", L"", L"%H.%M", L"%I:%M %p", L"", L"%H.%M"},
      {L"dateformat", L"", L"", L"", L"", L"%#d.%#m."},
      {L"dateformat", L"", L"", L"", L"Default", L"%#d.%#m."},
      {L"dateformat", L"", L"", L"", L"%m/%d", L"%m/%d"},
      {L"dateformat", L"", L"", L"%H", L"", L"%#d.%#m."},
      {L"folder", L"", L"", L"%H", L"%d", L""},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(testing::Message() << c.type << " '" << c.declared << "' stored '" << c.stored << "'");
    Declare(L"Main", L"v", c.declared, c.type);
    // Written even when empty, because all rows share one variable: the "false" stored by the
    // third row would otherwise turn the expected "True" of the fourth into 0.
    Config().WriteVariable(L"Vars", L"Main", L"v", c.stored);
    Config().m_TimeFormat.m_Value = c.timeFormat;
    Config().m_DateFormat.m_Value = c.dateFormat;
    EXPECT_EQ(c.expected, m_Skin.GetVariableValue(L"Main", L"v"));
  }
}

TEST_F(SkinVariables, ChangesFindOnlyTheExactWindowAndReachTheSettingsFile)
{
  // The change messages checked below are logged at debug level, so that level has to be switched
  // on first.
  CLog::c_Mask |= CLog::LOG_DEBUG;
  Declare(L"Calendar", L"size", L"10");

  // An instance id names no declared record; the script interface then
  // makes one for the instance and sets it again.
  EXPECT_FALSE(m_Skin.SetVariableValue(L"Calendar.2", L"size", L"14"));
  // Names are compared with their case, so "Size" does not reach the record "size".
  EXPECT_FALSE(m_Skin.SetVariableValue(L"Calendar", L"Size", L"14"));
  EXPECT_TRUE(LogLines().empty());
  EXPECT_EQ(wxString(), Config().ReadVariable(L"Vars", L"Calendar.2", L"size"));

  m_Skin.CreateVariableValue(L"Calendar.2", L"size", L"", L"", L"", L"", false);
  EXPECT_TRUE(m_Skin.SetVariableValue(L"Calendar.2", L"size", L"14"));
  EXPECT_EQ(L"14", Config().ReadVariable(L"Vars", L"Calendar.2", L"size"));
  EXPECT_EQ(L"14", m_Skin.GetVariableValue(L"Calendar.2", L"size"));
  // The instance's new value leaves the window it was derived from at its declared 10.
  EXPECT_EQ(L"10", m_Skin.GetVariableValue(L"Calendar", L"size"));

  EXPECT_TRUE(m_Skin.SetVariableValue(L"Calendar", L"size", L"16"));
  EXPECT_TRUE(LogContains(L"DEBUG: Changed size from 10 to 16."));
  EXPECT_EQ(L"16", Config().ReadVariable(L"Vars", L"Calendar", L"size"));
  EXPECT_EQ(L"16", m_Skin.GetVariableValue(L"Calendar", L"size"));
  // The old value in the message is now 16, the one set just before, and not the declared 10.
  EXPECT_TRUE(m_Skin.SetVariableValue(L"Calendar", L"size", L"18"));
  EXPECT_TRUE(LogContains(L"DEBUG: Changed size from 16 to 18."));

  // The next load of the skin declares 10 again; the user's value wins.
  CTestSkin reloaded(L"Vars", TestSkinBehaviour{});
  reloaded.CreateVariableValue(L"Calendar", L"size", L"10", L"", L"", L"", false);
  EXPECT_EQ(L"18", reloaded.GetVariableValue(L"Calendar", L"size"));
}

TEST_F(SkinVariables, DeclaringAgainReplacesAndListsAreByWindow)
{
  m_Skin.CreateVariableValue(L"Calendar", L"style", L"dark", L"The look", L"dark;light", L"list", false);
  // The second declaration replaces the whole record: value, choices and description all come from
  // this call.
  m_Skin.CreateVariableValue(L"Calendar", L"style", L"light", L"Colours", L"light;dark;grey", L"list", true);
  m_Skin.CreateVariableValue(L"Calendar", L"size", L"10", L"Size", L"", L"", false);
  m_Skin.CreateVariableValue(L"Calendar.2", L"extra", L"1", L"", L"", L"", false);
  Declare(L"", L"global", L"x");

  EXPECT_EQ(L"light", m_Skin.GetVariableValue(L"Calendar", L"style"));
  // Choices and descriptions are found without the instance number, as Calendar.4 has no record of
  // its own. Unlike substitution, they do not fall back to the skin-wide variables.
  EXPECT_EQ(L"light;dark;grey", m_Skin.GetVariableValues(L"Calendar.4", L"style"));
  EXPECT_EQ(L"Colours", m_Skin.GetVariableDescriptions(L"Calendar.4", L"style"));
  EXPECT_EQ(wxString(), m_Skin.GetVariableValues(L"Calendar", L"global"));
  EXPECT_EQ(wxString(), m_Skin.GetVariableDescriptions(L"Todo", L"style"));

  wxArrayString names = m_Skin.GetAllVariables(L"Calendar");
  // Sorting keeps the comparison independent of the order in which the names are returned. "style"
  // is listed although it was last declared hidden.
  names.Sort();
  EXPECT_EQ(Names({L"size", L"style"}), names);
  // The list for an instance id holds that instance's own records and leaves out those of
  // Calendar.
  EXPECT_EQ(Names({L"extra"}), m_Skin.GetAllVariables(L"Calendar.2"));
  EXPECT_EQ(Names({L"global"}), m_Skin.GetAllVariables(L""));
  EXPECT_TRUE(m_Skin.GetAllVariables(L"Todo").empty());
}

TEST_F(SkinVariables, RecalculatedTextsAreWholeNumbers)
{
  Declare(L"", L"w", L"10");
  Declare(L"Main", L"w", L"7");
  // Variables are replaced first, then the expression is worked out and cut to a whole number: in
  // Main.1 "%w%*2" becomes 7*2, so 14, and 10/3 gives 3.
  const struct
  {
    const wchar_t* text;
    const wchar_t* window;
    const wchar_t* expected;
  } cases[] = {
      {L"%w%*2", L"", L"20"},
      {L"%w%*2", L"Main.1", L"14"},
      {L"%w%/3", L"", L"3"},
      {L"-%w%", L"", L"-10"},
      {L"5", L"", L"5"},  // one character: kept as it is
      {L"", L"", L""},
      {L"%w%", L"", L"10"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.expected, m_Skin.RecalculateValue(c.text, c.window)) << c.text << " in " << c.window;
}

TEST(SkinVariableMaps, CopiesAreWholeAndIndependentAndDeletingEmptiesTheMaps)
{
  CVariableMapMap from;
  auto owned = std::make_unique<Variable>();
  // Kept because ownership moves into the map below; the pointer is valid only while the map still
  // holds the record.
  Variable* record = owned.get();
  record->hidden = true;
  record->skin = L"S";
  record->window = L"W";
  record->name = L"n";
  record->defaultValue = L"d";
  record->value = L"v";
  record->values = L"a;b";
  record->description = L"text";
  record->type = L"list";
  from[L"W"][L"n"] = std::move(owned);
  from[L""][L"g"] = std::make_unique<Variable>(Variable{false, L"", L"", L"g", L"1", L"2", L"", L"", L""});

  CVariableMapMap to;
  // The target already has a record under the same window and name, so the copy must replace "old"
  // and not keep it.
  to[L"W"][L"n"] = std::make_unique<Variable>(Variable{false, L"", L"", L"n", L"old", L"old", L"", L"", L""});
  CSkin::CopyVariableMap(from, to);

  Variable* copy = to[L"W"][L"n"].get();
  ASSERT_NE(nullptr, copy);
  EXPECT_NE(record, copy);
  EXPECT_TRUE(copy->hidden);
  const wxString fields[] = {copy->skin,  copy->window, copy->name,        copy->defaultValue,
                             copy->value, copy->values, copy->description, copy->type};
  const wxString expected[] = {L"S", L"W", L"n", L"d", L"v", L"a;b", L"text", L"list"};
  // The count has to follow both arrays when a field is added to Variable.
  for (size_t i = 0; i < 8; i++) EXPECT_EQ(expected[i], fields[i]) << i;
  ASSERT_NE(nullptr, to[L""][L"g"]);
  EXPECT_EQ(L"2", to[L""][L"g"]->value);

  // A change to the source must not show in the copy, which proves that the two share no record.
  record->value = L"changed";
  EXPECT_EQ(L"v", copy->value);

  // The records are destroyed here, so "record" must not be used after this call.
  CSkin::DeleteVariableMap(from);
  EXPECT_EQ(2u, from.size()) << "the window maps stay";
  EXPECT_TRUE(from[L"W"].empty());
  EXPECT_TRUE(from[L""].empty());
  CSkin::DeleteVariableMap(to);
}
}  // namespace
