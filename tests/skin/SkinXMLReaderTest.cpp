// The XML skin reader's attribute values (variables substituted for the
// window being built, evaluation of texts of two or more characters) and
// the building of ordinary and today windows from their nodes.
#include <climits>
#include <memory>

#include <gtest/gtest.h>

#include "SkinFixture.h"
#include "SkinXMLTestSupport.h"
#include "common/TestSeams.h"
#include "util/Util.h"
#include "windows/WindowContainer.h"

using testing_seams::LogContains;
using testing_seams::LogLines;

namespace
{
// Each test gets a reader of its own. Variables are declared on it first and the document is set
// with Use, after which windows are built from it.
class SkinXMLReader : public CSkinFixture
{
 protected:
  // An empty window name declares the variable for the whole skin; otherwise it applies to that
  // window and its numbered instances.
  void Declare(const wxString& window, const wxString& name, const wxString& value)
  {
    m_Skin.CreateVariableValue(window, name, value, wxString(), wxString(), wxString(), false);
  }
  std::unique_ptr<CWindowContainer> Window(const wxString& id) { return m_Skin.CreateWindow(id); }

  // The name "Reader" is also the key under which the configuration keeps this skin's saved
  // variable values.
  CSkinXMLFromText m_Skin{L"Reader"};
};

TEST_F(SkinXMLReader, PropertyValuesSubstituteVariablesAndEvaluateLongerTexts)
{
  Declare(L"", L"size", L"40");
  Declare(L"", L"on", L"true");
  // Substitution comes before evaluation: half becomes "40/2" and, if evaluated, "20". The value
  // "true" is put in as "1", and a variable nobody declared stays in the text as written.
  wxXmlNode* node = m_Skin.Node(
      "<item empty='' digit='7' letter='a' paren='(7)' sum='50+50' word='ab' half='%size%/2' "
      "flag='%on%' unknown='[%none%]' neg='-1'/>");

  const struct
  {
    const wchar_t* attribute;
    const wchar_t* defaultValue;
    bool evaluate;
    const wchar_t* expected;
  } cases[] = {
      {L"missing", L"-1", true, L"-1"},
      {L"missing", L"2*3", true, L"6"},  // the default is a property text too
      {L"missing", L"2*3", false, L"2*3"},
      {L"empty", L"5", true, L""},       // present but empty is not the default
      {L"Digit", L"9", false, L"9"},     // attribute names are exact
      {L"digit", L"", true, L"7"},       // one character: never evaluated
      {L"letter", L"", true, L"a"},
      {L"paren", L"", true, L"7"},
      {L"sum", L"", true, L"100"},
      {L"sum", L"", false, L"50+50"},
      {L"word", L"", true, L"0"},
      {L"half", L"", true, L"20"},
      {L"half", L"", false, L"40/2"},
      {L"flag", L"", false, L"1"},
      {L"unknown", L"", false, L"[%none%]"},
      {L"neg", L"", true, L"-1"},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(wxString::Format(L"%s default %s evaluate %d", c.attribute, c.defaultValue, c.evaluate));
    EXPECT_EQ(c.expected, m_Skin.GetPropertyValue(node, c.attribute, c.defaultValue, c.evaluate));
  }
}

// Leading blanks and a sign are accepted and reading stops at the first character that is no
// digit, so "12px" gives 12. Numbers beyond the int range end at its nearest bound.
TEST_F(SkinXMLReader, NumbersAreReadFromTheStartOfTheTextAndHeldToTheIntRange)
{
  const struct
  {
    const wchar_t* text;
    bool found;
    int expected;
  } cases[] = {
      {L"12", true, 12},
      {L"  12", true, 12},
      {L"-3", true, -3},
      {L"+4", true, 4},
      {L"12px", true, 12},
      {L"", false, 99},
      {L"x", false, 99},
      {L"-", false, 99},
      {L"99999999999", true, INT_MAX},  // would wrap if read as int
      {L"-99999999999", true, INT_MIN},
  };
  for (const auto& c : cases)
  {
    // Preset to a value that no row reads, so the rows without a number show that a failed call
    // leaves the variable untouched and a caller can keep its default there.
    int value = 99;
    EXPECT_EQ(c.found, CSkinXML::ReadNumber(c.text, value)) << c.text;
    EXPECT_EQ(c.expected, value) << c.text;
  }
}

TEST_F(SkinXMLReader, ABareWindowNodeGivesTheDefaults)
{
  m_Skin.Use("<skin><window id='Calendar'/></skin>");
  auto window = Window(L"Calendar");
  ASSERT_TRUE(window);
  EXPECT_EQ(L"Calendar", window->m_Name);
  // The window holds a pointer back to the skin that built it.
  EXPECT_EQ(&m_Skin, window->m_Skin);
  EXPECT_EQ(wxSize(-1, -1), window->m_SkinSize);
  EXPECT_EQ(wxSize(-1, -1), window->m_MinSize);
  EXPECT_EQ(wxSize(-1, -1), window->m_MaxSize);
  EXPECT_EQ(wxSize(1, 1), window->m_ResizeStep);
  EXPECT_EQ(64, window->m_MaskThreshold);
  EXPECT_FALSE(window->m_CreateAction);
  EXPECT_FALSE(window->m_InitAction);
  EXPECT_EQ(CWindowContainer::RESIZE_MODE_NONE, window->m_ResizeMode);
  EXPECT_EQ(16, window->m_ResizeMargin);
  EXPECT_EQ(-1, window->m_UpdateRate);
  // The current window is set only while CreateWindow runs, so variables of a finished window do
  // not reach later reads.
  EXPECT_TRUE(m_Skin.CurrentWindow().empty());
}

TEST_F(SkinXMLReader, WindowAttributesAreReadEvaluatedOrAsWritten)
{
  // Each row is one window node; the field checked is named in the row.
  enum Field
  {
    // The order must match the values array in the loop below, which is indexed by this enum.
    WIDTH,
    HEIGHT,
    MIN_WIDTH,
    MAX_HEIGHT,
    STEP_WIDTH,
    STEP_HEIGHT,
    THRESHOLD,
    RESIZE,
    MARGIN,
    RATE
  };
  // Single characters are not evaluated, which separates two rows that look alike: "ab" is
  // evaluated to 0 and gives width 0, while "x" stays a text without a number and gives the
  // default -1.
  const struct
  {
    const char* attributes;
    Field field;
    int expected;
  } cases[] = {
      {"w='7'", WIDTH, 7},
      {"w='(7)'", WIDTH, 7},
      {"w='100+20'", WIDTH, 120},
      {"w='ab'", WIDTH, 0},  // evaluated, no expression: the parser's 0
      {"w=''", WIDTH, -1},   // no number: the attribute's default
      {"w='x'", WIDTH, -1},
      {"h='30'", HEIGHT, 30},
      {"minW='2*5'", MIN_WIDTH, 10},
      {"maxH='400'", MAX_HEIGHT, 400},
      {"stepW=''", STEP_WIDTH, 1},
      {"stepW='8'", STEP_WIDTH, 8},
      {"stepH='4*4'", STEP_HEIGHT, 16},
      {"threshold='200'", THRESHOLD, 200},
      {"resize='both'", RESIZE, CWindowContainer::RESIZE_MODE_BOTH},
      {"resize='Vertical'", RESIZE, CWindowContainer::RESIZE_MODE_VERTICAL},
      {"resize='HORIZONTAL'", RESIZE, CWindowContainer::RESIZE_MODE_HORIZONTAL},
      {"resize=''", RESIZE, CWindowContainer::RESIZE_MODE_NONE},
      {"resizemargin='8'", MARGIN, 8},
      {"resizemargin='4+4'", MARGIN, 4},  // not evaluated: the leading number
      {"updaterate='0'", RATE, 0},
      {"updaterate='500'", RATE, 500},
      {"updaterate='-1'", RATE, -1},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.attributes);
    // A fresh skin for each row, so no window node or variable from an earlier row can take part.
    CSkinXMLFromText skin(L"Reader");
    skin.Use(wxString::Format("<skin><window id='W' %s/></skin>", c.attributes).utf8_str());
    std::unique_ptr<CWindowContainer> window = skin.CreateWindow(L"W");
    ASSERT_TRUE(window);
    // Listed in the order of Field: WIDTH is the first entry and RATE the last. A new field has to
    // be added at the same place in both.
    const int values[] = {window->m_SkinSize.x,   window->m_SkinSize.y,   window->m_MinSize.x,
                          window->m_MaxSize.y,    window->m_ResizeStep.x, window->m_ResizeStep.y,
                          window->m_MaskThreshold, window->m_ResizeMode,  window->m_ResizeMargin,
                          window->m_UpdateRate};
    EXPECT_EQ(c.expected, values[c.field]);
  }
}

TEST_F(SkinXMLReader, AnUnknownResizeWordWarnsAndGivesNone)
{
  m_Skin.Use("<skin><window id='W' resize='sideways'/></skin>");
  auto window = Window(L"W");
  ASSERT_TRUE(window);
  EXPECT_EQ(CWindowContainer::RESIZE_MODE_NONE, window->m_ResizeMode);
  // The word appears in upper case in the message because it is upper-cased before the comparison,
  // which is also why "Vertical" and "HORIZONTAL" are accepted.
  EXPECT_TRUE(LogContains(L"Unknown resize: SIDEWAYS"));
}

TEST_F(SkinXMLReader, WindowActionsAreParsedAndABadOneIsLeftOut)
{
  m_Skin.Use(
      "<skin><window id='A' oncreate='Start(1, \"two\")' oninit='Layout()'/>"
      "<window id='B' oncreate='no action here'/></skin>");
  auto window = Window(L"A");
  ASSERT_TRUE(window);
  ASSERT_TRUE(window->m_CreateAction);
  EXPECT_EQ(L"Start", window->m_CreateAction->name);
  // The two arguments are 1 and "two"; the comma between them separates arguments.
  EXPECT_EQ(2u, window->m_CreateAction->arguments.size());
  ASSERT_TRUE(window->m_InitAction);
  EXPECT_EQ(L"Layout", window->m_InitAction->name);

  auto bad = Window(L"B");
  ASSERT_TRUE(bad);
  // An action that cannot be parsed leaves the pointer null and is logged, but the window is built
  // all the same.
  EXPECT_FALSE(bad->m_CreateAction);
  EXPECT_TRUE(LogContains(L"no action here"));
}

// An id is first matched as a whole, so "Calendar.x" finds its own node. Otherwise an ending of a
// dot and digits is an instance number: "Calendar.12" uses the node "Calendar", while
// "Calendar.1x" has no such ending and finds nothing.
TEST_F(SkinXMLReader, WindowIdsSelectNodesExactlyWithAnOptionalInstanceNumber)
{
  m_Skin.Use("<skin><window id='Calendar' w='10'/><window id='Calendar.x' w='20'/></skin>");
  const struct
  {
    const wchar_t* id;
    int width;  // 0: no window
    const wchar_t* message;
  } cases[] = {
      {L"Calendar", 10, nullptr},
      {L"Calendar.1", 10, nullptr},
      {L"Calendar.12", 10, nullptr},
      {L"Calendar.x", 20, nullptr},
      {L"calendar", 0, L"Unable to create a window with id \"calendar\". The skin doesn't contain such."},
      {L"Calendar.1x", 0, L"Unable to create a window with id \"Calendar.1x\"."},
      {L"Notes", 0, L"Unable to create a window with id \"Notes\"."},
      {L"Calendar/1", 0,
       L"Window \"Calendar/1\" cannot be created because its name contains an illegal character."},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.id);
    testing_seams::Reset();
    auto window = Window(c.id);
    EXPECT_EQ(c.width != 0, window != nullptr);
    if (window)
    {
      EXPECT_EQ(c.id, window->m_Name);  // an instance keeps its whole id
      EXPECT_EQ(c.width, window->m_SkinSize.x);
    }
    if (c.message)
    {
      EXPECT_TRUE(LogContains(c.message));
    }
    // Holds for the rows without a window too: a failed build leaves no current window behind.
    EXPECT_TRUE(m_Skin.CurrentWindow().empty());
  }
}

TEST_F(SkinXMLReader, InstancesOfOneNodeTakeTheirOwnVariableValues)
{
  Declare(L"Calendar", L"width", L"100");
  // A value saved for one instance takes precedence over the declared one. For "Calendar.2" the
  // width is 300 and the height 300/2 = 150, while the other ids keep 100 and 50.
  wxGetApp().m_Config->WriteVariable(L"Reader", L"Calendar.2", L"width", L"300");
  m_Skin.Use("<skin><window id='Calendar' w='%width%' h='%width%/2'/></skin>");

  const struct
  {
    const wchar_t* id;
    wxSize size;
  } cases[] = {
      {L"Calendar", wxSize(100, 50)},
      {L"Calendar.1", wxSize(100, 50)},
      {L"Calendar.2", wxSize(300, 150)},
  };
  for (const auto& c : cases)
  {
    auto window = Window(c.id);
    ASSERT_TRUE(window) << c.id;
    EXPECT_EQ(c.size, window->m_SkinSize) << c.id;
  }

  // Outside a build only the skin-wide values apply.
  EXPECT_EQ(L"[%width%]", m_Skin.GetPropertyValue(m_Skin.Node("<x w='[%width%]'/>"), L"w", L"", false));
}

TEST_F(SkinXMLReader, TheTodayWindowIsBuiltFromItsNodeAndKeepsItsNameForLaterReads)
{
  // No document has been set yet, so there is no today node: the result is null with a message.
  std::unique_ptr<CWindowContainer> none = m_Skin.CreateToday();
  EXPECT_FALSE(none);
  EXPECT_TRUE(LogContains(L"Unable to create the today window. The skin doesn't contain such."));

  // The today window has no id in the document; its variables are declared under the fixed name
  // "Today".
  Declare(L"Today", L"width", L"250");
  m_Skin.Use("<skin><today w='%width%' resize='both'/></skin>");
  std::unique_ptr<CWindowContainer> today = m_Skin.CreateToday();
  ASSERT_TRUE(today);
  EXPECT_EQ(L"Today", today->m_Name);
  EXPECT_EQ(250, today->m_SkinSize.x);
  EXPECT_EQ(CWindowContainer::RESIZE_MODE_BOTH, today->m_ResizeMode);
  // Unlike CreateWindow, CreateToday leaves its name as the current window, so the read below
  // still finds the window's own width of 250.
  EXPECT_EQ(L"Today", m_Skin.CurrentWindow());
  EXPECT_EQ(L"250", m_Skin.GetPropertyValue(m_Skin.Node("<x w='%width%'/>"), L"w", L"", false));
}
}  // namespace
