// Appearance items and their container: storing by index and name, the
// key interface scripts use, and the rule that merges lists layer by layer.
#include <climits>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AppearanceTestSupport.h"
#include "common/TestSeams.h"
#include "util/Log.h"
#include "skin/AppearanceContainer.h"

namespace
{
// Runs the appearance container through its public calls, with a fresh fixture and so an empty
// m_Container for each test. Items built by MakeItem are handed over as raw pointers and belong to
// the container from then on, while GetAppearances only lends them. Set and Get reach a single
// field by index and key; names lead to the same lists through their number. The later tests merge
// lists with the static Combine calls, whose results are copies held by an OwnedList. Elements
// turns a list into one text, so a comparison checks content and order together.
class AppearanceTest : public testing::Test
{
 protected:
  // The refusals counted by RefusalLines are debug lines, so the debug bit has to be on before a
  // test acts. It is ORed in to leave the other bits of the mask as they are.
  void SetUp() override { CLog::c_Mask |= CLog::LOG_DEBUG; }

  // Debug lines of Set and Get refusing a list.
  static int RefusalLines()
  {
    // The searched words leave out the start of the message, where the refused action is named, so
    // a refused Set and a refused Get each add one.
    int count = 0;
    for (const wxString& line : testing_seams::LogLines())
      count += line.Contains(L"the appearance value since the array contains") ? 1 : 0;
    return count;
  }

  CAppearanceContainer m_Container;
};
}  // namespace

TEST_F(AppearanceTest, FreshItemReadsItsDefaults)
{
  m_Container.AddAppearanceItem(0ul, new AppearanceItem);
  // The last two rows show that Get answers an unknown key with the same empty text as an element
  // that was never set, so a caller cannot tell the two apart.
  const struct
  {
    const char* key;
    const char* expected;
  } rows[] = {
      {"align", "TOP-LEFT"},         {"color", "0, 0, 0, 255"}, {"linkcolor", "200, 200, 255, 255"},
      {"effectcolor", "0, 0, 0, 255"}, {"effectoffset", "0,0"}, {"padding", "0,0,0,0"},
      {"offset", "0,0"},             {"margins", "0,0,0,0"},    {"target", "-1"},
      {"visible", "1"},              {"effect", "NORMAL"},      {"scaling", "NONE"},
      {"element", ""},               {"no-such-key", ""},
  };
  for (const auto& row : rows)
  {
    SCOPED_TRACE(row.key);
    EXPECT_EQ(row.expected, m_Container.Get(0, row.key).utf8_string());
  }
}

// Each value goes through the key's conversion and reads back in Get's form.
TEST_F(AppearanceTest, SetConvertsEachKeysValue)
{
  // Whole numbers are read from the front up to the first character that does not fit: "  12abc"
  // gives 12, "0x1" stops at the x and gives 0, "word" has no digits and gives 0. The layer has
  // its own narrower bounds, so 99999999 becomes 32767 there, while target is held only at the
  // limits of an int.
  const struct
  {
    const char* key;
    const char* value;
    const char* expected;
  } rows[] = {
      {"effectoffset", "7", "7,0"},          // a missing second number is 0
      {"effectoffset", "1,2,3", "1,2"},      // numbers beyond two are dropped
      {"effectoffset", "", "0,0"},
      {"padding", "5", "5"},                 // the list keeps the count it was given
      {"padding", "1,,3,4,9", "1,0,3,4,9"},  // an empty entry reads 0
      {"offset", "-4, 6", "-4,6"},
      {"margins", "2,2", "2,2"},
      {"visible", "word", "0"},
      {"priority", "-3x", "-3"},
      {"layer", "  12abc", "12"},
      {"layer", "-1", "-1"},           // the shipped skins draw below layer 0
      {"layer", "99999999", "32767"},  // beyond the layers a skin may name: the nearer bound
      {"layer", "-99999999", "-32768"},
      {"target", "+6", "6"},
      {"target", "99999999999", "2147483647"},  // too long for an int: held at the limit, not wrapped
      {"indent", "-2147483649", "-2147483648"},
      {"effectblur", "3.7", "3"},
      {"showalways", "1", "1"},
      {"ignoredefault", "0x1", "0"},
      {"Color", "10, 20, 30", "10, 20, 30"},  // keys match in any case, colour text kept as is
      {"LINKCOLOR", "Accent", "Accent"},
      {"element", "Day Box", "Day Box"},
      {"align", "bottom-right", "BOTTOM-RIGHT"},
      {"align", "center", "CENTER"},
      {"effect", "Shadow", "SHADOW"},
      {"scaling", "tile", "TILE"},
  };
  for (const auto& row : rows)
  {
    SCOPED_TRACE(std::string(row.key) + "=" + row.value);
    // A new container per row keeps a value set by an earlier row with the same key from making a
    // later row pass.
    CAppearanceContainer container;
    container.AddAppearanceItem(0ul, new AppearanceItem);
    container.Set(0, row.key, row.value);
    EXPECT_EQ(row.expected, container.Get(0, row.key).utf8_string());
  }
}

TEST_F(AppearanceTest, SetReachesTheStoredItemsFields)
{
  // The pointer is kept after the container has taken the item, so the fields can be read
  // directly. This shows that Set writes to the stored object itself, without relying on Get's
  // formatting.
  auto* item = new AppearanceItem;
  m_Container.AddAppearanceItem(0ul, item);
  m_Container.Set(0, L"effectoffset", L"7");
  m_Container.Set(0, L"padding", L"5");
  m_Container.Set(0, L"align", L"BOTTOM-CENTER");
  m_Container.Set(0, L"scaling", L"UNIFORM");
  EXPECT_EQ(7, item->effectOffsetX);
  EXPECT_EQ(0, item->effectOffsetY);
  // A single number stays a list of one; it is not filled up to four sides, so code reading the
  // padding must check the size first.
  ASSERT_EQ(1u, item->padding.size());
  EXPECT_EQ(5, item->padding[0]);
  EXPECT_EQ(ALIGN_BOTTOM_CENTER, item->align);
  EXPECT_EQ(SCALING_UNIFORM, item->scaling);
}

TEST_F(AppearanceTest, UnknownKeywordsWarnAndFallBackToTheFirstValue)
{
  m_Container.AddAppearanceItem(0ul, new AppearanceItem);
  // Each field first gets a value other than its default. Otherwise an unknown word that was
  // simply ignored would leave TOP-LEFT, NORMAL and NONE in place and look like the fallback.
  m_Container.Set(0, L"align", L"BOTTOM-RIGHT");
  m_Container.Set(0, L"effect", L"BORDER");
  m_Container.Set(0, L"scaling", L"STRETCH");

  m_Container.Set(0, L"align", L"middle");
  m_Container.Set(0, L"effect", L"glow");
  m_Container.Set(0, L"scaling", L"fit");
  EXPECT_EQ(L"TOP-LEFT", m_Container.Get(0, L"align"));
  EXPECT_EQ(L"NORMAL", m_Container.Get(0, L"effect"));
  EXPECT_EQ(L"NONE", m_Container.Get(0, L"scaling"));
  // The warning carries the word in upper case because keywords are matched without regard to
  // case: "middle" is reported as MIDDLE.
  EXPECT_TRUE(testing_seams::LogContains(L"Unknown align: MIDDLE"));
  EXPECT_TRUE(testing_seams::LogContains(L"Unknown effect: GLOW"));
  EXPECT_TRUE(testing_seams::LogContains(L"Unknown scaling: FIT"));
}

// A key names one field of one item: with none or several items at the
// index there is nothing to address, and nothing changes.
TEST_F(AppearanceTest, SetAndGetActOnlyOnAListOfExactlyOneItem)
{
  m_Container.AddAppearanceItem(1ul, MakeItem({"a", 0, 5}));
  m_Container.AddAppearanceItem(1ul, MakeItem({"b", 0, 6}));

  m_Container.Set(1, L"priority", L"9");
  EXPECT_EQ(L"", m_Container.Get(1, L"priority"));
  // Get refuses a list of two, so the priorities are read from the borrowed items to show that
  // neither 5 nor 6 became 9.
  const CAppearanceItemArray both = m_Container.GetAppearances(1ul);
  ASSERT_EQ(2u, both.size());
  EXPECT_EQ(5, both[0]->priority);
  EXPECT_EQ(6, both[1]->priority);
  EXPECT_TRUE(testing_seams::LogContains(
      L"Unable to set the appearance value since the array contains more than 1 items."));

  // One refused Set and one refused Get make 2; the same pair on the empty list at index 0 brings
  // the total to 4, where it stays for the absent index 7.
  EXPECT_EQ(2, RefusalLines());

  // Index 0 exists since index 1 was written, but is empty.
  m_Container.Set(0, L"priority", L"9");
  EXPECT_EQ(L"", m_Container.Get(0, L"priority"));
  EXPECT_EQ(4, RefusalLines());

  // An index beyond the last list is simply absent: no message.
  m_Container.Set(7, L"priority", L"9");
  EXPECT_EQ(L"", m_Container.Get(7, L"priority"));
  EXPECT_EQ(4, RefusalLines());
  EXPECT_FALSE(m_Container.HasAppearance(7ul));
}

TEST_F(AppearanceTest, WritingAnIndexCreatesEveryListBeforeIt)
{
  // Writing index 5 to an empty container makes six lists, 0 to 5, of which only the last holds an
  // item.
  m_Container.AddAppearanceItem(5ul, MakeItem({"five"}));
  for (unsigned long index = 0; index < 5; ++index)
  {
    SCOPED_TRACE(index);
    EXPECT_FALSE(m_Container.HasAppearance(index));
    EXPECT_TRUE(m_Container.GetAppearances(index).empty());
  }
  EXPECT_EQ("five", Elements(m_Container.GetAppearances(5ul)));

  // The lists before exist now: a later write there lands in place.
  m_Container.AddAppearanceItem(2ul, MakeItem({"two"}));
  EXPECT_EQ("two", Elements(m_Container.GetAppearances(2ul)));
  EXPECT_EQ("five", Elements(m_Container.GetAppearances(5ul)));
}

TEST_F(AppearanceTest, NamesGetNumbersInTheOrderFirstUsed)
{
  m_Container.AddAppearanceItem(L"Work", MakeItem({"w"}));
  m_Container.AddAppearanceItem(L"Home", MakeItem({"h"}));
  // With true, an unknown name is registered and gets the next number; with false it is only
  // looked up. Work and Home already took 0 and 1 when their items were added, so Sport gets 2.
  EXPECT_EQ(2, m_Container.GetStringIndex(L"Sport", true));
  EXPECT_EQ(3, m_Container.GetStringIndex(L"Music", true));
  EXPECT_EQ(0, m_Container.GetStringIndex(L"Work", true));
  EXPECT_EQ(-1, m_Container.GetStringIndex(L"work", false));  // names keep their case
  EXPECT_EQ(-1, m_Container.GetStringIndex(L"Garden", false));
  // Asked a second time because a lookup that registered the name by mistake would now answer 4
  // instead of -1.
  EXPECT_EQ(-1, m_Container.GetStringIndex(L"Garden", false));

  const wxArrayString names = m_Container.GetAllCategoryNames();
  ASSERT_EQ(4u, names.size());
  EXPECT_EQ(L"Work", names[0]);
  EXPECT_EQ(L"Home", names[1]);
  EXPECT_EQ(L"Sport", names[2]);
  EXPECT_EQ(L"Music", names[3]);

  // A name and its number address the same list.
  EXPECT_EQ("h", Elements(m_Container.GetAppearances(1ul)));
  EXPECT_EQ("h", Elements(m_Container.GetAppearances(L"Home")));
  EXPECT_FALSE(m_Container.HasAppearance(L"Sport"));  // named, but nothing stored
  EXPECT_FALSE(m_Container.HasAppearance(L"Garden"));
  EXPECT_TRUE(m_Container.GetAppearances(L"Garden").empty());
}

TEST_F(AppearanceTest, AddingAListAppendsItsItemsAndLeavesTheListObjectAlone)
{
  // The array holds plain pointers, so its size is still 2 after the call although the items now
  // belong to the container. They must not be deleted through it.
  CAppearanceItemArray handed;
  handed.Add(MakeItem({"a"}));
  handed.Add(MakeItem({"b"}));
  m_Container.AddAppearanceItem(L"Work", MakeItem({"first"}));
  m_Container.AddAppearanceItems(L"Work", handed);
  EXPECT_EQ(2u, handed.size());
  EXPECT_EQ("first a b", Elements(m_Container.GetAppearances(L"Work")));
}

TEST_F(AppearanceTest, QueriesLeaveOutHiddenItems)
{
  // The last field of the row is visible, here 0; the -1 before it is the target with every bit
  // set.
  m_Container.AddAppearanceItem(L"Mixed", MakeItem({"hidden", 0, 0, 0, -1, 0}));
  m_Container.AddAppearanceItem(L"Mixed", MakeItem({"shown"}));
  m_Container.AddAppearanceItem(L"Hidden", MakeItem({"hidden", 0, 0, 0, -1, 0}));
  EXPECT_TRUE(m_Container.HasAppearance(L"Mixed"));
  EXPECT_EQ("shown", Elements(m_Container.GetAppearances(L"Mixed")));
  EXPECT_FALSE(m_Container.HasAppearance(L"Hidden"));
  EXPECT_TRUE(m_Container.GetAppearances(L"Hidden").empty());
  // ...but a hidden item is still the one item of its list for the key interface.
  m_Container.Set(1, L"visible", L"1");
  // Hidden was the second name used, so its list is number 1. Set found the item there although
  // the queries skip it, which is how a script can bring a hidden item back.
  EXPECT_TRUE(m_Container.HasAppearance(L"Hidden"));
}

TEST_F(AppearanceTest, OverwriteReplacesTheItemsAndKeepsTheIndex)
{
  m_Container.AddAppearanceItem(L"Work", MakeItem({"w1"}));
  m_Container.AddAppearanceItem(L"Home", MakeItem({"h1"}));
  m_Container.AddAppearanceItem(L"Home", MakeItem({"h2"}));
  CAppearanceItemArray fresh;
  fresh.Add(MakeItem({"h3"}));
  m_Container.OverwriteAppearanceItems(L"Home", fresh);
  // The number must survive the replacement, since callers may hold it in place of the name.
  EXPECT_EQ(1, m_Container.GetStringIndex(L"Home", false));
  EXPECT_EQ("h3", Elements(m_Container.GetAppearances(L"Home")));
  EXPECT_EQ("w1", Elements(m_Container.GetAppearances(L"Work")));

  // A new name is made on the way.
  CAppearanceItemArray sport;
  sport.Add(MakeItem({"s"}));
  m_Container.OverwriteAppearanceItems(L"Sport", sport);
  EXPECT_EQ(2, m_Container.GetStringIndex(L"Sport", false));
  EXPECT_EQ("s", Elements(m_Container.GetAppearances(L"Sport")));
}

// Handing back the items borrowed from the same name (a reordering) must not
// free them on the way: they stay usable and owned once.
TEST_F(AppearanceTest, OverwriteWithItsOwnBorrowedItemsKeepsThem)
{
  m_Container.AddAppearanceItem(L"Home", MakeItem({"h1"}));
  m_Container.AddAppearanceItem(L"Home", MakeItem({"h2"}));
  // This is a separate array of the same pointers. The new order mixes h2 and h1, which the
  // container already owns, with h3, which it has yet to take over, so only old items missing from
  // the new list may be freed.
  CAppearanceItemArray borrowed = m_Container.GetAppearances(L"Home");
  CAppearanceItemArray reordered;
  reordered.Add(borrowed[1]);
  reordered.Add(borrowed[0]);
  reordered.Add(MakeItem({"h3"}));
  m_Container.OverwriteAppearanceItems(L"Home", reordered);
  EXPECT_EQ("h2 h1 h3", Elements(m_Container.GetAppearances(L"Home")));
}

TEST_F(AppearanceTest, RemoveEmptiesOneListAndKeepsItsName)
{
  m_Container.AddAppearanceItem(L"Work", MakeItem({"w"}));
  m_Container.AddAppearanceItem(L"Home", MakeItem({"h"}));
  // Removal goes by number, and Work is 0. The emptied list keeps its place; if it were taken out,
  // Home's list would slide from 1 to 0 and no longer match its name.
  m_Container.RemoveAppearanceItems(0);
  m_Container.RemoveAppearanceItems(9);  // no such list: nothing happens
  EXPECT_FALSE(m_Container.HasAppearance(L"Work"));
  EXPECT_EQ(0, m_Container.GetStringIndex(L"Work", false));
  EXPECT_EQ("h", Elements(m_Container.GetAppearances(L"Home")));
  m_Container.AddAppearanceItem(L"Work", MakeItem({"w2"}));
  EXPECT_EQ("w2", Elements(m_Container.GetAppearances(0ul)));
}

TEST_F(AppearanceTest, AssignmentCopiesEveryItemAndSharesNone)
{
  m_Container.AddAppearanceItem(L"Work", MakeItem({"w", 2, 7}));
  m_Container.AddAppearanceItem(L"Home", MakeItem({"h1"}));
  m_Container.AddAppearanceItem(L"Home", MakeItem({"h2", 0, 0, 0, -1, 0}));
  // Writing through the borrowed pointer changes the stored item. Five numbers, one more than
  // there are sides, show that the copy takes the list at its full length.
  m_Container.GetAppearances(L"Work")[0]->padding = CUtil::ParseInts(L"1,2,3,4,5", L',');

  CAppearanceContainer copy;
  copy = m_Container;
  EXPECT_EQ(1, copy.GetStringIndex(L"Home", false));
  EXPECT_EQ("h1", Elements(copy.GetAppearances(L"Home")));
  const AppearanceItem* original = m_Container.GetAppearances(L"Work")[0];
  const AppearanceItem* copied = copy.GetAppearances(L"Work")[0];
  EXPECT_NE(original, copied);
  EXPECT_EQ(L"1,2,3,4,5", CUtil::CreateInts(copied->padding));
  EXPECT_EQ(2, copied->layer);
  EXPECT_EQ(7, copied->priority);

  // Changing the copy leaves the original alone.
  copy.Set(0, L"priority", L"1");
  copy.RemoveAppearanceItems(1);
  // The pointer taken before the Set still sees the new value, because Set changes the item in
  // place; the original keeps its 7.
  EXPECT_EQ(1, copied->priority);
  EXPECT_EQ(7, original->priority);
  EXPECT_EQ("h1", Elements(m_Container.GetAppearances(L"Home")));
}

// A container that already held lists must not keep them beside the copied
// ones: the names taken over would then point at the wrong lists.
TEST_F(AppearanceTest, AssignmentOverAFilledContainerLinesNamesUpWithTheirLists)
{
  // If the copied lists were appended, Work's items would land at index 2 while the name still
  // means 0, and asking for Work would return old0.
  CAppearanceContainer target;
  target.AddAppearanceItem(0ul, MakeItem({"old0"}));
  target.AddAppearanceItem(1ul, MakeItem({"old1"}));
  m_Container.AddAppearanceItem(L"Work", MakeItem({"w"}));
  target = m_Container;
  EXPECT_EQ("w", Elements(target.GetAppearances(L"Work")));
  EXPECT_TRUE(target.GetAppearances(1ul).empty());

  // An assignment that clears the target before copying would lose everything here, as source and
  // target are the same object.
  target = target;  // onto itself: nothing changes
  EXPECT_EQ("w", Elements(target.GetAppearances(L"Work")));
}

TEST_F(AppearanceTest, ItemCopyTakesEveryFieldAndTheWholeLists)
{
  // The values differ from defaults such as TOP-LEFT, NORMAL and NONE, so a field the assignment
  // skipped would show. The lists have one to three entries, to catch a copy that assumes a fixed
  // length.
  AppearanceItem source;
  source.target = 6;
  source.window = L"Calendar.2";
  source.showAlways = 1;
  source.ignoreDefault = 1;
  source.align = ALIGN_CENTER;
  source.element = L"box";
  source.color = L"Accent";
  source.linkColor = L"1,1,1";
  source.effect = EFFECT_BORDER;
  source.effectColor = L"2,2,2";
  source.effectBlur = 3;
  source.effectOffsetX = 4;
  source.effectOffsetY = 5;
  source.padding = CUtil::ParseInts(L"1,2", L',');
  source.offset = CUtil::ParseInts(L"3,4,5", L',');
  source.indent = 6;
  source.scaling = SCALING_TILE;
  source.margins = CUtil::ParseInts(L"7", L',');

  AppearanceItem copy;
  copy = source;
  copy = copy;
  EXPECT_EQ(6, copy.target);
  EXPECT_EQ(L"Calendar.2", copy.window);
  EXPECT_EQ(1, copy.showAlways);
  EXPECT_EQ(1, copy.ignoreDefault);
  EXPECT_EQ(ALIGN_CENTER, copy.align);
  EXPECT_EQ(L"box", copy.element);
  EXPECT_EQ(L"Accent", copy.color);
  EXPECT_EQ(L"1,1,1", copy.linkColor);
  EXPECT_EQ(EFFECT_BORDER, copy.effect);
  EXPECT_EQ(L"2,2,2", copy.effectColor);
  EXPECT_EQ(3, copy.effectBlur);
  EXPECT_EQ(4, copy.effectOffsetX);
  EXPECT_EQ(5, copy.effectOffsetY);
  EXPECT_EQ(L"1,2", CUtil::CreateInts(copy.padding));
  EXPECT_EQ(L"3,4,5", CUtil::CreateInts(copy.offset));
  EXPECT_EQ(6, copy.indent);
  EXPECT_EQ(SCALING_TILE, copy.scaling);
  EXPECT_EQ(L"7", CUtil::CreateInts(copy.margins));
}

// The merge rule: per layer one exclusive item survives (the higher
// priority, the first at a tie); show-always items pile up; hidden items and
// items for other places are dropped; the result is sorted by layer, then
// priority.
TEST_F(AppearanceTest, CombiningFollowsTheLayerRule)
{
  // Fields left out of an item take the defaults of ItemFields: layer 0, priority 0, not
  // show-always, target -1, visible. For the mask, 4 & 2 is 0 and drops a, while 6 & 2 is 2 and
  // keeps b. In the pile-up row b (3) loses to a (9), and sorting the rest by priority 1, 2, 9
  // gives "s1 s2 a". A target that does not match is dropped before priorities are compared, so
  // its 9 does not block b's 1.
  const struct
  {
    const char* name;
    std::vector<ItemFields> first;
    std::vector<ItemFields> second;
    int mask;
    const char* expected;
  } rows[] = {
      {"equal priorities keep the first", {{"a", 0, 5}}, {{"b", 0, 5}}, -1, "a"},
      {"a higher priority replaces", {{"a", 0, 5}}, {{"b", 0, 7}}, -1, "b"},
      {"a lower priority is dropped", {{"a", 0, 7}}, {{"b", 0, 5}}, -1, "a"},
      {"other layers stand side by side", {{"a", 1}}, {{"b", 0}}, -1, "b a"},
      {"show-always items pile up", {{"a", 0, 9}, {"s1", 0, 1, 1}}, {{"s2", 0, 2, 1}, {"b", 0, 3}}, -1,
       "s1 s2 a"},
      {"a show-always item is never the exclusive one", {{"s", 0, 0, 1}}, {{"b", 0, 3}}, -1, "s b"},
      {"hidden items are dropped", {{"a", 0, 1, 0, -1, 0}}, {{"b", 0, 0, 1, -1, 0}}, -1, ""},
      {"a target mask of 0 matches nothing", {{"a", 0, 0, 0, 0}}, {}, -1, ""},
      {"the mask must share a bit", {{"a", 0, 0, 0, 4}, {"b", 1, 0, 0, 6}}, {}, 2, "b"},
      {"a dropped item leaves the layer free", {{"a", 0, 9, 0, 4}}, {{"b", 0, 1, 0, 2}}, 2, "b"},
      {"sorted by layer, then priority", {{"c", 2}, {"s3", 1, 3, 1}}, {{"s1", 1, 1, 1}, {"a", 0, 8}}, -1,
       "a s1 s3 c"},
      {"negative layers come first", {{"a", 0}}, {{"b", -1}}, -1, "b a"},
  };
  for (const auto& row : rows)
  {
    SCOPED_TRACE(row.name);
    // The sources own their items and must live until the merge is done, because
    // CombineAppearances is only handed the borrowed pointers.
    OwnedList first;
    for (const ItemFields& fields : row.first) first.Add(fields);
    OwnedList second;
    for (const ItemFields& fields : row.second) second.Add(fields);
    OwnedList result(CAppearanceContainer::CombineAppearances(&first.items, &second.items, row.mask));
    EXPECT_EQ(row.expected, Elements(result.items));
  }
}

TEST_F(AppearanceTest, AWinnerTakesTheLosersPlaceBeforeSorting)
{
  // Both a and b are on layer 0, so b with 7 replaces a with 5 in the first slot. Removing a and
  // appending b would give "x b" instead.
  OwnedList target{{"a", 0, 5}, {"x", 1}};
  // The test keeps ownership of the winner, which is right only because the merge stores a copy;
  // storing the pointer itself would free the item twice.
  std::unique_ptr<AppearanceItem> winner(MakeItem({"b", 0, 7}));
  CAppearanceContainer::CombineAppearance(target.owned, winner.get(), -1);
  EXPECT_EQ("b x", Elements(target.owned));
  EXPECT_NE(winner.get(), target.owned[0].get());  // a copy went in
}

TEST_F(AppearanceTest, CombiningCopiesSoTheResultOutlivesItsSources)
{
  OwnedList source{{"a", 0, 5}};
  OwnedList result(CAppearanceContainer::CombineAppearances(&source.items, nullptr, -1));
  ASSERT_EQ(1u, result.items.size());
  EXPECT_NE(source.items[0], result.items[0]);
  source.items[0]->priority = 99;
  EXPECT_EQ(5, result.items[0]->priority);

  // A null list counts as an empty one on either side. The last call passes mask 1, which a's
  // target of -1 matches because it has every bit set.
  OwnedList none(CAppearanceContainer::CombineAppearances(nullptr, nullptr, -1));
  EXPECT_TRUE(none.items.empty());
  OwnedList onlySecond(CAppearanceContainer::CombineAppearances(nullptr, &source.items, 1));
  EXPECT_EQ("a", Elements(onlySecond.items));
}

TEST_F(AppearanceTest, SortOrderComparesLayerThenPriority)
{
  // The layer decides first: 1/0 comes after 0/9 despite the lower priority. Priority counts only
  // on equal layers, as in 2/3 before 2/4.
  const struct
  {
    int layerA, priorityA, layerB, priorityB, sign;
  } rows[] = {
      {0, 9, 1, 0, -1}, {1, 0, 0, 9, 1},  {2, 3, 2, 4, -1},
      {2, 4, 2, 3, 1},  {5, 5, 5, 5, 0},  {INT_MIN, 0, INT_MAX, 0, -1},  // no overflow on far-apart values
      {0, INT_MAX, 0, INT_MIN, 1},
  };
  for (const auto& row : rows)
  {
    SCOPED_TRACE(testing::Message() << row.layerA << "/" << row.priorityA << " vs " << row.layerB << "/"
                                    << row.priorityB);
    AppearanceItem a;
    AppearanceItem b;
    a.layer = row.layerA;
    a.priority = row.priorityA;
    b.layer = row.layerB;
    b.priority = row.priorityB;
    // The comparison takes the addresses of two item pointers, as a sort over an array of pointers
    // passes its elements.
    AppearanceItem* pa = &a;
    AppearanceItem* pb = &b;
    const int result = SortByLayer(&pa, &pb);
    // Only the sign is compared, so the function may return a number of any size: a result of 5
    // becomes 1 - 0 = 1, and -5 becomes 0 - 1 = -1.
    EXPECT_EQ(row.sign, (result > 0) - (result < 0));
  }
}
