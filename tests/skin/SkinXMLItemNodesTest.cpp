// The XML reader's appearance and item nodes, case by case: the defaults
// and fallbacks of appearance attributes, category setting references, the
// image, group, clock and month readers, child item lists, the special
// windows' edge cases and the status item's element.
#include <gtest/gtest.h>
#include <wx/fileconf.h>

#include "SkinXMLFolder.h"
#include "SkinXMLTestSupport.h"
#include "SkinTreeDump.h"
#include "config/Config.h"
#include "skin/TrayIconBinding.h"
#include "windows/ItemGroupScroll.h"
#include "windows/ItemImage.h"
#include "windows/ItemMonth.h"
#include "windows/ItemTime.h"
#include "windows/WindowAlarm.h"
#include "windows/WindowContainer.h"
#include "windows/WindowTooltip.h"

namespace
{
// Works on XML given as text, without files: a test hands nodes straight to a reader method, or
// builds a whole window and looks into the item made from it.
class SkinXMLItemNodes : public CSkinFixture
{
 protected:
  CSkinXMLFromText m_Skin{L"Text"};

  // The one item the window node gives, or null (a failure).
  CItem* OnlyItem(CWindowContainer& window)
  {
    // The dump in the message shows what was built when the count is wrong. The item returned
    // still belongs to the window, so callers keep the window alive while they use it.
    EXPECT_EQ(1u, window.m_Items.size()) << skin_tree::Dump(window);
    return window.m_Items.empty() ? nullptr : window.m_Items[0].get();
  }
  // The window in the text must have the id W, as that is the one created.
  std::unique_ptr<CWindowContainer> Build(const char* xml)
  {
    m_Skin.Use(xml);
    std::unique_ptr<CWindowContainer> window = m_Skin.CreateWindow(L"W");
    EXPECT_TRUE(window);
    return window;
  }
};

TEST_F(SkinXMLItemNodes, AppearanceAttributesTakeTheirDefaultsAndFallbacks)
{
  // The whole dump is compared, so a changed default of any attribute shows in all the cases that
  // leave it out. In the second case '10+5' gives 15, layer 'x' and the empty showalways give 1,
  // but indent 'y' gives 0. A shadow without an offset gets 1,1, while the border's single '3'
  // becomes 3,0. A blur of '2px' reads as 2.
  const struct
  {
    const char* what;
    const char* node;
    const wchar_t* expected;  // the appearance as dumped
  } cases[] = {
      {"only an element", "<appearance element='e'/>",
       L" target=-1 window=\"Main\" layer=0 priority=0 visible=1 showalways=0 ignoredefault=0 align=CENTER"
       L" element=\"e\" color=\"255,255,255,255\" linkcolor=\"200,200,255,255\" effect=NORMAL"
       L" effectcolor=\"0,0,0,255\" blur=0 effectoffset=0,0 padding=0,0,0,0 offset=0,0 indent=0"
       L" scaling=NONE margins=0,0,0,0"},
      {"expressions, and single characters that are no number",
       "<appearance element='e' priority='10+5' layer='x' showalways='' indent='y' target='3'/>",
       L" target=3 window=\"Main\" layer=1 priority=15 visible=1 showalways=1 ignoredefault=0 align=CENTER"
       L" element=\"e\" color=\"255,255,255,255\" linkcolor=\"200,200,255,255\" effect=NORMAL"
       L" effectcolor=\"0,0,0,255\" blur=0 effectoffset=0,0 padding=0,0,0,0 offset=0,0 indent=0"
       L" scaling=NONE margins=0,0,0,0"},
      // Short lists read the missing numbers as 0; longer ones keep theirs.
      {"short and long number lists",
       "<appearance element='e' padding='1,2' offset='7' margins='1,2,3,4,5' window='Other'/>",
       L" target=-1 window=\"Other\" layer=0 priority=0 visible=1 showalways=0 ignoredefault=0 align=CENTER"
       L" element=\"e\" color=\"255,255,255,255\" linkcolor=\"200,200,255,255\" effect=NORMAL"
       L" effectcolor=\"0,0,0,255\" blur=0 effectoffset=0,0 padding=1,2,0,0 offset=7,0 indent=0"
       L" scaling=NONE margins=1,2,3,4,5"},
      {"a shadow without offset", "<appearance element='e' effect='shadow' effectblur='2px' align='top-right'/>",
       L" target=-1 window=\"Main\" layer=0 priority=0 visible=1 showalways=0 ignoredefault=0 align=TOP-RIGHT"
       L" element=\"e\" color=\"255,255,255,255\" linkcolor=\"200,200,255,255\" effect=SHADOW"
       L" effectcolor=\"0,0,0,255\" blur=2 effectoffset=1,1 padding=0,0,0,0 offset=0,0 indent=0"
       L" scaling=NONE margins=0,0,0,0"},
      {"a border with one offset number", "<appearance element='e' effect='BORDER' effectoffset='3'/>",
       L" target=-1 window=\"Main\" layer=0 priority=0 visible=1 showalways=0 ignoredefault=0 align=CENTER"
       L" element=\"e\" color=\"255,255,255,255\" linkcolor=\"200,200,255,255\" effect=BORDER"
       L" effectcolor=\"0,0,0,255\" blur=0 effectoffset=3,0 padding=0,0,0,0 offset=0,0 indent=0"
       L" scaling=NONE margins=0,0,0,0"},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.what);
    // The parser looks at the children of the node it is given, hence the wrapping "part".
    const std::string xml = std::string("<part>") + c.node + "</part>";
    // "Main" is the window for appearances that name none; the case with window='Other' overrides
    // it.
    CAppearanceItemArray items = m_Skin.ParseAppearance(m_Skin.Node(xml.c_str()), wxString(), L"Main", false);
    ASSERT_EQ(1u, items.size());
    EXPECT_EQ(c.expected, skin_tree::Dump(*items[0]));
    // The parser hands over plain pointers, which the caller has to delete.
    delete items[0];
  }
}

TEST_F(SkinXMLItemNodes, AppearanceChildrenWithoutAnElementAreDroppedUnlessKept)
{
  // Two of the children are appearances, as the name matches in any case; the other node and the
  // XML comment are passed over. The second appearance has a colour but no element, which is what
  // the last argument decides about.
  wxXmlNode* node = m_Skin.Node(
      "<part><Appearance element='a'/><other element='x'/><!-- c --><APPEARANCE color='1,2,3'/></part>");
  CAppearanceItemArray dropped = m_Skin.ParseAppearance(node, wxString(), wxString(), false);
  ASSERT_EQ(1u, dropped.size());
  EXPECT_EQ(L"a", dropped[0]->element);
  // The log names the parent node and, in the brackets, its id, which is empty here. Counted
  // before the second call, so the line belongs to the dropping one.
  EXPECT_EQ(1, CountLog(L"The appearance node for \"part\" () doesn't have any element."));
  delete dropped[0];

  CAppearanceItemArray kept = m_Skin.ParseAppearance(node, wxString(), wxString(), true);
  ASSERT_EQ(2u, kept.size());
  EXPECT_EQ(L"1,2,3", kept[1]->color);
  delete kept[0];
  delete kept[1];
  EXPECT_TRUE(m_Skin.ParseAppearance(m_Skin.Node("<part/>"), wxString(), wxString(), false).empty());
}

// Needs a skin loaded from files, as the settings are looked up under the skin's name in the
// category manager of the host.
class SkinXMLCategoryReferences : public CSkinXMLFolderFixture
{
 protected:
  CCategoryHost m_Host;
};

// The real appearance parser under the category readers.
TEST_F(SkinXMLCategoryReferences, TemplatesReplaceSettingReferencesCategoryNodesKeepThem)
{
  // A file of the scratch folder alone, so the values set below stay out of the user's own
  // settings.
  m_Host.m_Manager.m_Config = std::make_unique<wxFileConfig>(wxEmptyString, wxEmptyString, Path(L"categories.ini"),
                                                             wxEmptyString, wxCONFIG_USE_LOCAL_FILE);
  m_Host.m_Manager.m_CustomCategories[L"Folder"].Add(L"Work");
  // The skin's name must be the one Load gives, "Folder", or the values aren't found. "icon" is
  // left unset so that its declared default is used.
  m_Host.m_Manager.SetCategoryValues(L"Folder", L"Work", {{L"tone", L"1,2,3"}, {L"weight", L"2*3"}});
  // The order of the nodes is part of the test: one "Work" node stands before the template and one
  // after it.
  auto skin = LoadSections(
      L"<elements><solid id='bg'/></elements><categories>"
      L"<category id='Work'><appearance element='bg' color='#tone#'/></category>"
      L"<template><setting name='tone' default='9,9,9'/><setting name='weight'/><setting name='icon' default='bg'/>"
      L"<appearance element='#icon#' color='#tone#' priority='#weight#' layer='#none#'/></template>"
      L"<category id='Work'><appearance element='bg' color='#tone#' window='Month'/></category></categories>");
  skin->ReadElements();
  skin->ReadCategories(false);

  CAppearanceItemArray work = skin->m_Categories.GetAppearances(L"Work");
  // The template's appearance and that of the last node. The first node's is gone: the template,
  // read after it, has taken its place.
  ASSERT_EQ(2u, work.size());
  // The user's value, an expression evaluated after the reference, the
  // declared default, and an unknown setting read as empty (layer 1).
  EXPECT_EQ(L"1,2,3", work[0]->color);
  EXPECT_EQ(6, work[0]->priority);
  EXPECT_EQ(L"bg", work[0]->element);
  EXPECT_EQ(1, work[0]->layer);
  // Outside a template the text is ordinary.
  EXPECT_EQ(L"#tone#", work[1]->color);
  EXPECT_EQ(L"Month", work[1]->window);
}

TEST_F(SkinXMLItemNodes, ImageNodesReadNumbersFlagsAndMargins)
{
  // An image without margins gets zeros silently, but a list of the wrong length, '1,2,3' or an
  // empty one, gives zeros and a warning. For the flags, '2' reads as false and 'x' as true; an
  // empty frame reads as 1, while a missing one is 0.
  const struct
  {
    const char* node;
    int frame;
    bool minSize;
    bool maxSize;
    const wchar_t* margins;
    bool warned;
  } cases[] = {
      {"<image element='e'/>", 0, true, false, L"0,0,0,0", false},
      {"<image element='e' frame='1+1' minsizefromimage='0' maxsizefromimage='1' margins='1,2,3,4'/>", 2, false,
       true, L"1,2,3,4", false},
      {"<image element='e' frame='' minsizefromimage='2' maxsizefromimage='x' margins='1,2,3'/>", 1, false, true,
       L"0,0,0,0", true},
      {"<image element='e' margins=''/>", 0, true, false, L"0,0,0,0", true},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.node);
    // Empties the log, so that the count below belongs to this case alone; two cases warn with the
    // same text.
    testing_seams::Reset();
    const std::string xml = std::string("<skin><window id='W'>") + c.node + "</window></skin>";
    auto window = Build(xml.c_str());
    auto* image = dynamic_cast<CItemImage*>(OnlyItem(*window));
    ASSERT_TRUE(image);
    EXPECT_EQ(c.frame, image->m_Frame);
    EXPECT_EQ(c.minSize, image->m_SizeFromImage);
    EXPECT_EQ(c.maxSize, image->m_NoUpscaling);
    wxArrayInt expected = CUtil::ParseInts(c.margins, L',');
    EXPECT_EQ(expected, image->m_Margins);
    EXPECT_EQ(c.warned ? 1 : 0, CountLog(L"Unable to parse the margins for the item"));
  }
}

TEST_F(SkinXMLItemNodes, TheMisspeltScrollBarAttributeIsTheDefaultOfTheRightOne)
{
  // The misspelt name still works by itself, but where both are given the right one decides: '1'
  // and '0' together give false.
  const struct
  {
    const char* attributes;
    bool always;
  } cases[] = {
      {"", false},
      {"showscrollbaraways='1'", true},
      {"showscrollbaraways='1' showscrollbaralways='0'", false},
      {"showscrollbaralways='1'", true},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.attributes);
    const std::string xml = std::string("<skin><window id='W'><scrollgroup ") + c.attributes + "/></window></skin>";
    auto window = Build(xml.c_str());
    auto* group = dynamic_cast<CItemGroupScroll*>(OnlyItem(*window));
    ASSERT_TRUE(group);
    EXPECT_EQ(c.always, group->m_ShowAlways);
  }
}

TEST_F(SkinXMLItemNodes, ClockZonesAndFormats)
{
  // The name of a zone matches in any case, and a bare number means hours. 'GMT+02:30' is 2 * 3600
  // + 30 * 60 = 9000 seconds; in '-05:45' the minus covers the minutes too, giving -20700. An
  // unknown zone falls back to the local one with a warning. The '#' in a format is dropped, so
  // '%#M' becomes '%M', and the format made of date parts alone gets the longer interval.
  const struct
  {
    const char* attributes;
    // A marker is needed because 0 is a real offset, that of UTC.
    long offset;  // seconds east of UTC; LONG_MIN: the local zone
    bool dst;
    const wchar_t* format;
    int interval;
    bool warned;
  } cases[] = {
      {"", LONG_MIN, true, L"%X", 1000, false},
      {"timezone='cest' dst='0'", 7200, false, L"%X", 1000, false},
      {"timezone='-3' dst='7'", -3 * 3600, true, L"%X", 1000, false},
      {"timezone='GMT+02:30'", 9000, true, L"%X", 1000, false},
      {"timezone='-05:45' format='%H:%#M'", -(5 * 3600 + 45 * 60), true, L"%H:%M", 1000, false},
      {"timezone='Mars' format='%A, %#d %B'", LONG_MIN, true, L"%A, %d %B", 60000, true},
  };
  // Asked of wxWidgets at run time, so the test holds in whatever zone the machine is set to.
  const long local = wxDateTime::TimeZone(wxDateTime::Local).GetOffset();
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.attributes);
    testing_seams::Reset();
    const std::string xml =
        std::string("<skin><window id='W'><time element='e' ") + c.attributes + "/></window></skin>";
    auto window = Build(xml.c_str());
    auto* clock = dynamic_cast<CItemTime*>(OnlyItem(*window));
    ASSERT_TRUE(clock);
    EXPECT_EQ(c.offset == LONG_MIN ? local : c.offset, clock->m_Zone.GetOffset());
    EXPECT_EQ(c.dst, clock->m_Dst);
    EXPECT_EQ(c.format, clock->m_Format);
    EXPECT_EQ(c.interval, clock->m_UpdateInterval);
    EXPECT_EQ(c.warned ? 1 : 0, CountLog(L"Unknown timezone: Mars"));
  }
}

TEST_F(SkinXMLItemNodes, OnlyTheLowestBitOfAbbreviateCounts)
{
  // 2 is binary 10, whose lowest bit is 0, so it counts as off; 3 is binary 11 and counts as on. A
  // letter is off. make_pair turns the literals into plain pointers, which gives the pairs one
  // common type for the list.
  for (const auto& c : {std::make_pair("1", true), std::make_pair("2", false), std::make_pair("3", true),
                        std::make_pair("x", false)})
  {
    SCOPED_TRACE(c.first);
    const std::string xml =
        std::string("<skin><window id='W'><month element='e' abbreviate='") + c.first + "'/></window></skin>";
    auto window = Build(xml.c_str());
    auto* month = dynamic_cast<CItemMonth*>(OnlyItem(*window));
    ASSERT_TRUE(month);
    EXPECT_EQ(c.second, month->m_Abbreviate);
  }
}

TEST_F(SkinXMLItemNodes, ChildItemListsCollectUsableImagesTextsAndClocks)
{
  // The reader is given the first child and goes on through its siblings, so both lists, "days"
  // and "DAYS", add to one result in document order, and "other" is passed over.
  wxXmlNode* first = m_Skin.Node(
      "<cell><days><image element='e' id='one'/><frame element='x'/><text id='mute'/></days>"
      "<other><image element='e'/></other><DAYS><time element='e' id='two'/></DAYS></cell>")
                         ->GetChildren();
  std::vector<std::unique_ptr<CItem>> items = m_Skin.ReadChildItems(nullptr, first, L"days");
  // Of the four nodes in the two lists two are left: "frame" is no kind that such a list takes,
  // and the text is dropped with a warning because it names no element.
  ASSERT_EQ(2u, items.size());
  EXPECT_EQ(L"one", items[0]->m_ID);
  EXPECT_EQ(L"two", items[1]->m_ID);
  EXPECT_EQ(1, CountLog(L"The text with id \"mute\" doesn't have an element."));
  EXPECT_TRUE(m_Skin.ReadChildItems(nullptr, first, L"nights").empty());
}

TEST_F(SkinXMLItemNodes, GroupsNeverPlaceTheListAndAWindowPlacesItOnce)
{
  // The "item" node stands for the list but lies inside a group, where it isn't placed. The
  // "category" node is no item a tooltip knows, so it is logged and left out.
  m_Skin.Use(
      "<skin><tooltip textmargins='10'><group><item/></group><category id='Work'/><background element='b'/>"
      "</tooltip></skin>");
  std::unique_ptr<CWindowTooltip> tooltip = m_Skin.CreateTooltip();
  ASSERT_TRUE(tooltip);
  // Background and group only; the window keeps the list it lays texts out with.
  EXPECT_EQ(2u, tooltip->m_Items.size());
  ASSERT_TRUE(tooltip->m_UnplacedList);
  // Two pointers to one object: m_UnplacedList owns the list, and m_TooltipList is the window's
  // way to it wherever it is placed.
  EXPECT_EQ(static_cast<void*>(tooltip->m_UnplacedList.get()), static_cast<void*>(tooltip->m_TooltipList));
  // A single text margin: the others are 0.
  EXPECT_EQ(CUtil::ParseInts(L"10,0,0,0", L','), tooltip->m_TextMargins);
  EXPECT_EQ(1, CountLog(L"Unknown item \"category\"."));
}

TEST_F(SkinXMLItemNodes, MissingSpecialNodesGiveNoWindow)
{
  m_Skin.Use("<skin/>");
  EXPECT_FALSE(m_Skin.CreateTooltip());
  // The whole log must be empty, so this has to stand before CreateAlarm: a missing tooltip is
  // passed over in silence, a missing alarm is reported.
  EXPECT_EQ(0u, testing_seams::LogLines().size());
  EXPECT_FALSE(m_Skin.CreateAlarm());
  EXPECT_EQ(1, CountLog(L"Unable to create the alarm window. The skin doesn't contain such."));
}

// The status item as the reader sees it.
class CFakeTray : public CTrayIconBinding
{
 public:
  void Initialize(CSkin* skin) override { m_Skin = skin; }
  void SetElement(const wxString& element) override { m_Element = element; }
  CSkin* GetSkin() const override { return m_Skin; }
  wxString GetElement() const override { return m_Element; }
  void Restore(CSkin* skin, const wxString& element) override
  {
    m_Skin = skin;
    m_Element = element;
  }
  CSkin* m_Skin = nullptr;
  wxString m_Element;
};

TEST_F(SkinXMLItemNodes, TheTrayElementIsTheChosenOneElseTheMarkedOneElseTheFirst)
{
  const char* const abc =
      "<skin><trayicon element='a'/><trayicon element='b' defaultforos='MAC'/><trayicon element='c'/></skin>";
  // A chosen element wins if the skin has a node for it. Otherwise the node marked by defaultforos
  // is taken, here 'b', even when an earlier load showed 'a'; without a mark it is the first node.
  // A node without an element counts as one with an empty name, so the empty choice matches it and
  // nothing further is tried. With no node at all a built-in element is shown, whatever was
  // chosen.
  const struct
  {
    const char* what;
    const char* xml;
    const wchar_t* chosen;
    const wchar_t* before;  // what the status item shows from an earlier load
    const wchar_t* shown;
  } cases[] = {
      {"first load, nothing chosen", abc, L"", L"", L"b"},
      {"chosen", abc, L"c", L"", L"c"},
      {"chosen but missing, earlier load", abc, L"z", L"a", L"b"},
      {"no marked node", "<skin><trayicon element='a'/><trayicon element='c'/></skin>", L"", L"", L"a"},
      {"a node without element matches the empty choice", "<skin><trayicon/><trayicon element='b'/></skin>", L"",
       L"", L""},
      {"no node", "<skin/>", L"c", L"", L"default.trayicon.large"},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.what);
    // A skin of its own for each case, so no element of an earlier case is left over. The tray
    // keeps a plain pointer to it and is declared later, so it goes first.
    CSkinXMLFromText skin(L"Tray");
    skin.Use(c.xml);
    // The choice is read from the current configuration and must be set before the call below.
    CConfig::Current()->m_TrayIconElement.m_Value = c.chosen;
    CFakeTray tray;
    tray.m_Element = c.before;
    skin.InitializeTrayIcon(tray);
    EXPECT_EQ(&skin, tray.m_Skin);
    EXPECT_EQ(c.shown, tray.m_Element);
    // The built-in elements stay available to choose from.
    EXPECT_TRUE(skin.GetElement(L"default.trayicon"));
  }
}
}  // namespace
