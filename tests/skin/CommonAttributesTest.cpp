// The attributes every item node shares: id, the placement texts in corner
// or box mode (substituted values beside the texts as written), origins,
// visibility, z-order and extra area.
#include <gtest/gtest.h>

#include "SkinFixture.h"
#include "SkinXMLTestSupport.h"
#include "common/TestSeams.h"
#include "util/Util.h"

using testing_seams::LogContains;
using testing_seams::LogLines;

namespace
{
class CommonAttributes : public CSkinFixture
{
 protected:
  void SetUp() override
  {
    CSkinFixture::SetUp();
    m_Skin.CreateVariableValue(L"", L"top", L"20", L"", L"", L"", false);
    m_Skin.CreateVariableValue(L"", L"blank", L"", L"", L"", L"", false);
    m_Skin.CreateVariableValue(L"", L"on", L"true", L"", L"", L"", false);
  }
  // The item as the reader leaves it.
  void Read(const char* xml, CPlainItem& item) { m_Skin.ParseCommonProperties(m_Skin.Node(xml), &item); }

  CSkinXMLFromText m_Skin{L"Items"};
};

TEST_F(CommonAttributes, PlacementIsRecordedInCornerOrBoxMode)
{
  const struct
  {
    const char* xml;
    // x1, y1, x2, y2, w, h
    const wchar_t* values[CItem::COORD_COUNT];
    const wchar_t* raw[CItem::COORD_COUNT];
    eAlign origin1;
    eAlign origin2;
  } cases[] = {
      {"<i x1='10' y1='%top%+2' x2='-10' y2='-5r' origin1='top-right' origin2='BOTTOM-CENTER' "
       "x='99' w='50' origin='CENTER'/>",
       {L"10", L"20+2", L"-10", L"-5r", L"", L""},
       {L"10", L"%top%+2", L"-10", L"-5r", L"", L""},
       ALIGN_TOP_RIGHT,
       ALIGN_BOTTOM_CENTER},
      // Corner mode without the other corners: they stay empty.
      {"<i x1='3'/>", {L"3", L"", L"", L"", L"", L""}, {L"3", L"", L"", L"", L"", L""}, ALIGN_TOP_LEFT,
       ALIGN_TOP_LEFT},
      // An empty x1 is box mode, whose x lands in the x1 slot.
      {"<i x1='' x='5' y='%top%' w='40' h='%top%*2' origin='bottom-right'/>",
       {L"5", L"20", L"", L"", L"40", L"20*2"},
       {L"5", L"%top%", L"", L"", L"40", L"%top%*2"},
       ALIGN_BOTTOM_RIGHT,
       ALIGN_BOTTOM_RIGHT},
      // A variable without a value keeps its name (the closing "%" at the
      // end of a text is dropped by substitution): still corner mode.
      {"<i x1='%blank%' x='5'/>", {L"%blank", L"", L"", L"", L"", L""}, {L"%blank%", L"", L"", L"", L"", L""},
       ALIGN_TOP_LEFT, ALIGN_TOP_LEFT},
      {"<i/>", {L"0", L"0", L"", L"", L"", L""}, {L"0", L"0", L"", L"", L"", L""}, ALIGN_TOP_LEFT,
       ALIGN_TOP_LEFT},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.xml);
    CPlainItem item;
    Read(c.xml, item);
    for (int slot = 0; slot < CItem::COORD_COUNT; ++slot)
    {
      EXPECT_EQ(c.values[slot], item.m_Coordinates[slot]) << "slot " << slot;
      EXPECT_EQ(c.raw[slot], item.m_RawCoordinates[slot]) << "slot " << slot;
    }
    EXPECT_EQ(c.origin1, item.m_Origin1);
    EXPECT_EQ(c.origin2, item.m_Origin2);
  }
  EXPECT_TRUE(LogLines().empty());
}

TEST_F(CommonAttributes, AnUnknownOriginWarnsAndIsTopLeft)
{
  CPlainItem item;
  item.m_Origin1 = ALIGN_CENTER;
  Read("<i origin='middle'/>", item);
  EXPECT_EQ(ALIGN_TOP_LEFT, item.m_Origin1);
  EXPECT_EQ(ALIGN_TOP_LEFT, item.m_Origin2);
  EXPECT_TRUE(LogContains(L"Unknown align: MIDDLE"));
}

TEST_F(CommonAttributes, VisibilityAndZOrderAreEvaluatedNumbers)
{
  const struct
  {
    const char* xml;
    bool visible;
    int zorder;
  } cases[] = {
      {"<i/>", true, 0},
      {"<i visible='0' zorder='5'/>", false, 5},
      {"<i visible='00' zorder='2*3'/>", false, 6},  // two characters: evaluated
      {"<i visible='' zorder=''/>", true, 0},         // no number: the defaults
      {"<i visible='x' zorder='x'/>", true, 0},
      {"<i visible='1-1'/>", false, 0},
      {"<i visible='true'/>", false, 0},  // a word is no expression
      {"<i visible='%on%'/>", true, 0},   // but a variable's true is 1
      {"<i zorder='-3'/>", true, -3},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.xml);
    CPlainItem item;
    Read(c.xml, item);
    EXPECT_EQ(c.visible, item.m_Visible);
    EXPECT_EQ(c.zorder, item.m_ZOrder);
  }
}

TEST_F(CommonAttributes, TheExtraAreaTakesExactlyFourNumbers)
{
  const struct
  {
    const char* xml;
    int expected[4];
    bool warned;
  } cases[] = {
      {"<i id='a' extraarea='1,2,3,4'/>", {1, 2, 3, 4}, false},
      {"<i id='a' extraarea=' 5, -6,7 ,8'/>", {5, -6, 7, 8}, false},
      {"<i id='a'/>", {0, 0, 0, 0}, false},
      {"<i id='a' extraarea='1,2,3'/>", {0, 0, 0, 0}, true},
      {"<i id='a' extraarea='1,2,3,4,5'/>", {0, 0, 0, 0}, true},
      {"<i id='a' extraarea=''/>", {0, 0, 0, 0}, true},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.xml);
    testing_seams::Reset();
    CPlainItem item;
    Read(c.xml, item);
    ASSERT_EQ(4u, item.m_ExtraArea.size());
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(c.expected[i], item.m_ExtraArea[i]) << i;
    EXPECT_EQ(c.warned, LogContains(L"Unable to parse the extraarea for the item \"a\"."));
  }
}

TEST_F(CommonAttributes, TheIdIsTakenAsWrittenAfterSubstitution)
{
  CPlainItem named;
  Read("<i id='day%top%'/>", named);
  EXPECT_EQ(L"day20", named.m_ID);

  CPlainItem first;
  CPlainItem second;
  Read("<i/>", first);
  Read("<i x='1'/>", second);
  EXPECT_EQ(L"", first.m_ID);
  EXPECT_EQ(first.m_ID, second.m_ID);
}
}  // namespace
