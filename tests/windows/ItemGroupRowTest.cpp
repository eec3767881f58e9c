// A list row: measured from its image layers and its fitted text, laid out
// with its text layer's padding and the room of its link button, its links
// pressed and opened, and copies that stand on their own.
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "ItemTestSupport.h"
#include "common/TestSeams.h"
#include "config/Config.h"
#include "shell/Plumetra.h"
#include "skin/Element.h"
#include "skin/ElementBitmap.h"
#include "skin/ElementTextable.h"
#include "util/ImageTools.h"
#include "windows/ItemButton.h"
#include "windows/ItemGroup.h"
#include "windows/ItemGroupItem.h"
#include "windows/ItemTime.h"
#include "windows/WindowContainer.h"
#include "common/TestViews.h"

namespace
{
using item_test::CBareSkin;

// Every character 10 pixels wide, every line 12 high; draws nothing.
class CFixedFont : public CElement, public IElementTextable
{
 public:
  explicit CFixedFont(const wxString& id) : CElement(id) {}
  wxSize CalculateTextSize(const wxString& text, AppearanceItem*) override
  {
    return wxSize(static_cast<int>(text.length()) * 10, 12);
  }
  int GetHeight() override { return 12; }
  wxRect DrawText(CSkin*, wxString text, wxImage&, const wxRect& rect, AppearanceItem*, eLinkState, bool) override
  {
    // Starts at the corner it was given, so the result of drawing a row shows where its text was
    // placed.
    return wxRect(rect.x, rect.y, static_cast<int>(text.length()) * 10, 12);
  }
};

// The padding is given as left, top, right and bottom. It is cleared first, so that exactly these
// four values remain whatever a new appearance starts with.
std::unique_ptr<AppearanceItem> Layer(const wxString& element, int left = 0, int top = 0, int right = 0,
                                      int bottom = 0)
{
  auto item = std::make_unique<AppearanceItem>();
  item->element = element;
  item->padding.Clear();
  for (int value : {left, top, right, bottom}) item->padding.Add(value);
  return item;
}

class ItemGroupRowTest : public testing::Test
{
 protected:
  // The window is built with a pointer to the skin, so `m_Skin` must stay declared before
  // `m_Window`: members are built in that order and destroyed in reverse.
  ItemGroupRowTest() : m_Skin(L"Test"), m_Window(L"List", &m_Skin, testing_seams::Views())
  {
    m_Skin.AddElement(new CFixedFont(L"font"), true);
    auto* icon = new CElementBitmap(L"icon", *CConfig::Current());
    auto* image = new wxImage(16, 16);
    image->InitAlpha();
    // The icon is 16 x 16, the unit behind the row sizes expected below.
    icon->SetImage(image, 0);
    m_Skin.AddElement(icon, true);
  }

  // A row with the given layers, text, laid out in a list `width` wide at
  // the list's top-left corner.
  std::unique_ptr<CItemGroupItem> Row(COwnedAppearanceItems layers, const wxString& text)
  {
    auto row = std::make_unique<CItemGroupItem>(&m_Skin, &m_Window, 0);
    row->m_Coordinates[CItem::COORD_X1] = row->m_RawCoordinates[CItem::COORD_X1] = L"0";
    row->m_Coordinates[CItem::COORD_Y1] = row->m_RawCoordinates[CItem::COORD_Y1] = L"0";
    row->SetAppearance(std::move(layers));
    row->SetText(text);
    return row;
  }

  // spanned: the list gives the row its right edge as well.
  static void LayOut(CItemGroupItem& row, int width, bool spanned = false)
  {
    // Without a right edge the row takes its width from its content, with one it spans the list.
    if (spanned)
      row.m_Coordinates[CItem::COORD_X2] = row.m_RawCoordinates[CItem::COORD_X2] = wxString::Format(L"%i", width);
    // The steps build on each other: text wraps to the width, so the width has to be known before
    // the height.
    row.Create(false);
    row.CalculateWidth();
    row.CalculateHeight();
    row.CalculateX(width, nullptr);
    row.CalculateY(-1, nullptr);
    row.Initialize(wxSize(width, 500));
  }

  // Appearances have a single owner and cannot be copied out of a braced list, so tests fill a
  // vector and this moves each entry on. The caller's vector is spent afterwards.
  static COwnedAppearanceItems Layers(std::vector<std::unique_ptr<AppearanceItem>> items)
  {
    COwnedAppearanceItems layers;
    for (auto& item : items) layers.push_back(std::move(item));
    return layers;
  }

  // Made by hand and passed straight to the row's handlers, so no real window or pointer is
  // involved.
  static wxMouseEvent Mouse(wxEventType type, int x, int y)
  {
    wxMouseEvent event(type);
    event.m_x = x;
    event.m_y = y;
    return event;
  }

  CBareSkin m_Skin;
  CWindowContainer m_Window;
};

TEST_F(ItemGroupRowTest, MeasuredFromImagesTextPaddingAndLinkRoom)
{
  std::vector<std::unique_ptr<AppearanceItem>> items;
  items.push_back(Layer(L"icon"));
  items.push_back(Layer(L"icon"));
  items.push_back(Layer(L"font", 2, 1, 2, 1));
  auto icons = Row(Layers(std::move(items)), L"");
  // Two icons side by side make 32 x 16. The empty text adds no width, and the padding is not yet
  // part of this size.
  EXPECT_EQ(wxSize(32, 16), icons->CalculateItemSize(200));
  LayOut(*icons, 200);
  EXPECT_EQ(wxSize(36, 18), icons->m_Rect.GetSize()) << "padding counts, the images sit in front";

  // A list that spans its rows over its width: 19 characters fit into 200
  // less 4 of padding, but not into 16 pixels less for the link button.
  std::vector<std::unique_ptr<AppearanceItem>> textItems;
  textItems.push_back(Layer(L"font", 2, 1, 2, 1));
  auto row = Row(Layers(std::move(textItems)), L"aaaaaaaaaaaaaaaaaaa");
  LayOut(*row, 200, true);
  EXPECT_EQ(12, row->m_ItemHeight);
  // The text area starts at the left and top padding and is 200 - 2 - 2 = 196 wide, enough for 19
  // characters at 10 pixels.
  EXPECT_EQ(wxRect(2, 1, 196, 12), row->GetTextRect());
  row->AddLinkButton(L"http://a.example", false);
  // The room for the button counts only in a new fit, so the text is set again and the row laid
  // out once more before its height is read.
  row->SetText(row->m_Text);
  LayOut(*row, 200, true);
  EXPECT_EQ(16, row->m_LinkRoom);
  EXPECT_EQ(24, row->m_ItemHeight) << "cut inside the word at 18 characters";
  // 196 less the 16 of the button leaves 180. The 19th character moves to a second line, which
  // makes the height 24.
  EXPECT_EQ(wxRect(2, 1, 180, 24), row->GetTextRect());
  EXPECT_EQ(wxRect(185, 2, 16, 16), row->FindID(L"linkbutton")->m_Rect) << "15 pixels left of the right edge";

  std::vector<std::unique_ptr<AppearanceItem>> one;
  one.push_back(Layer(L"font"));
  auto single = Row(Layers(std::move(one)), L"aaaa bbbb cccc dddd eeee ffff");
  // Set before the layout, which is where the text is fitted. The 29 characters need 290 pixels
  // and would otherwise wrap at 100.
  single->m_Multiline = false;
  LayOut(*single, 100);
  EXPECT_EQ(12, single->m_ItemHeight);
  EXPECT_EQ(nullptr, single->m_FittedText->next.get()) << "one line, cut with an ellipsis";
}

TEST_F(ItemGroupRowTest, ImagesGoInFrontOfTheTextAndNeedATextLayer)
{
  // Replaces the fixture's icon, which has no colour of its own, so that the pixels below show
  // where the image went.
  auto* red = new wxImage(16, 16);
  red->SetRGB(wxRect(0, 0, 16, 16), 255, 0, 0);
  red->InitAlpha();
  static_cast<CElementBitmap*>(m_Skin.GetElement(L"icon"))->SetImage(red, 0);

  std::vector<std::unique_ptr<AppearanceItem>> items;
  items.push_back(Layer(L"icon"));
  items.push_back(Layer(L"font", 2, 1, 2, 1));
  auto row = Row(Layers(std::move(items)), L"ab");
  LayOut(*row, 200);
  // Starts fully transparent, so any alpha above 0 comes from drawing.
  wxImage target = CImageTools::CreateImage(100, 40, 0);
  // From the text corner to the end of "ab", which follows the image.
  EXPECT_EQ(wxRect(2, 1, 36, 12), row->DrawItemText(target));
  EXPECT_EQ(255, target.GetAlpha(2, 1));
  // The image covers columns 2 to 17 and rows 1 to 16, so this is its last pixel. The text follows
  // at column 18 and ends 20 pixels later, which gives the width of 36 above.
  EXPECT_EQ(255, target.GetRed(17, 16));
  EXPECT_EQ(0, target.GetAlpha(1, 1)) << "the image starts at the padding";

  // Without a layer that can draw text the row is measured by its images
  // but draws nothing at all.
  std::vector<std::unique_ptr<AppearanceItem>> icons;
  icons.push_back(Layer(L"icon"));
  // The row does have a text, so it is the missing text layer and not an empty string that keeps
  // it from drawing.
  auto bare = Row(Layers(std::move(icons)), L"ab");
  LayOut(*bare, 200);
  EXPECT_EQ(wxSize(16, 16), bare->m_Rect.GetSize());
  wxImage untouched = CImageTools::CreateImage(100, 40, 0);
  EXPECT_EQ(wxRect(), bare->DrawItemText(untouched));
  EXPECT_EQ(0, untouched.GetAlpha(5, 5));
}

// One call does all three: a link adds the button or updates the one that is there, and an empty
// link removes it and gives its room back to the text. With url icons switched off the call
// changes nothing.
TEST_F(ItemGroupRowTest, LinkButtonIsAddedUpdatedAndRemoved)
{
  std::vector<std::unique_ptr<AppearanceItem>> items;
  items.push_back(Layer(L"font"));
  auto row = Row(Layers(std::move(items)), L"text");

  row->AddLinkButton(L"[[http://a.example][Site]]", false);
  ASSERT_EQ(1u, row->m_Children.size());
  // Borrowed from the row. It stays valid over the next call, which keeps the button, but not over
  // the last one, which removes it.
  auto* button = dynamic_cast<CItemButton*>(row->FindID(L"linkbutton"));
  ASSERT_NE(nullptr, button);
  EXPECT_EQ(L"Site", button->m_Tooltip) << "the label is shown";
  ASSERT_TRUE(button->m_LeftAction);
  EXPECT_EQ(L"Global_LaunchUrl", button->m_LeftAction->name);
  EXPECT_EQ(L"http://a.example", button->m_LeftAction->arguments[0]) << "the target is opened";
  EXPECT_EQ(row.get(), button->m_Parent);

  row->AddLinkButton(L"http://b.example", false);
  ASSERT_EQ(1u, row->m_Children.size()) << "one button, brought up to date";
  EXPECT_EQ(L"http://b.example", button->m_Tooltip);
  EXPECT_EQ(L"http://b.example", button->m_LeftAction->arguments[0]);

  CConfig::Current()->m_ShowUrlIcons.Set(L"", L"", false);
  row->AddLinkButton(L"", false);
  EXPECT_EQ(1u, row->m_Children.size()) << "with url icons off nothing is removed";
  auto other = Row(Layers({}), L"");
  other->AddLinkButton(L"http://c.example", false);
  EXPECT_TRUE(other->m_Children.empty()) << "nor added";
  // Has to be on again here, otherwise the empty link below would remove nothing.
  CConfig::Current()->m_ShowUrlIcons.Set(L"", L"", true);

  row->AddLinkButton(L"", false);
  EXPECT_TRUE(row->m_Children.empty());
  EXPECT_EQ(0, row->m_LinkRoom);
}

// A press only marks the link, and the release opens it if the pointer is still on it. A release
// elsewhere opens nothing and leaves the link pressed until the next mouse move brings its state
// up to date.
TEST_F(ItemGroupRowTest, LinkOpensOnlyWhenPressedAndReleasedOnIt)
{
  std::vector<std::unique_ptr<AppearanceItem>> items;
  items.push_back(Layer(L"font"));
  auto row = Row(Layers(std::move(items)), L"see http://a.example now");
  LayOut(*row, 400);
  ASSERT_EQ(1u, row->m_Links.size());
  // Refers to a record the row owns, so the row must not be fitted again while this is in use.
  LinkItem& link = *row->m_Links[0];
  // The address has 16 characters and covers x from 40 to 200, so 60 lies on it and 5 on the plain
  // text before it.
  const int onLink = 60, beside = 5;  // "see " is 40 pixels

  wxMouseEvent press = Mouse(wxEVT_LEFT_DOWN, onLink, 5);
  EXPECT_EQ(EVENT_REDRAW_CHANGED, row->OnLeftDown(press));
  EXPECT_EQ(LINK_PRESSED, link.state);
  wxMouseEvent release = Mouse(wxEVT_LEFT_UP, onLink, 5);
  row->OnLeftUp(release);
  ASSERT_EQ(1u, testing_seams::Launches().size());
  EXPECT_EQ(L"http://a.example", testing_seams::Launches()[0].arguments.Last());
  // The pointer is still over the link after the release, so it goes back to hover and not to
  // normal.
  EXPECT_EQ(LINK_HOVER, link.state);

  row->OnLeftDown(press);
  wxMouseEvent elsewhere = Mouse(wxEVT_LEFT_UP, beside, 5);
  row->OnLeftUp(elsewhere);
  EXPECT_EQ(1u, testing_seams::Launches().size()) << "released beside the link";
  EXPECT_EQ(LINK_PRESSED, link.state);
  wxMouseEvent away = Mouse(wxEVT_MOTION, beside, 5);
  EXPECT_EQ(EVENT_REDRAW_CHANGED, row->OnMouseMove(away));
  EXPECT_EQ(LINK_NORMAL, link.state);
}

TEST_F(ItemGroupRowTest, CopyOwnsItsLinksAndWaitsForItsDate)
{
  std::vector<std::unique_ptr<AppearanceItem>> items;
  items.push_back(Layer(L"font"));
  auto row = Row(Layers(std::move(items)), L"see http://a.example now");
  auto clock = std::make_unique<CItemTime>(&m_Skin, &m_Window);
  // Ownership moves into the row on the next line, so this pointer is good only until the row is
  // destroyed.
  CItemTime* original = clock.get();
  row->AddItem(std::move(clock));
  row->SetDate(wxDateTime(1, wxDateTime::Mar, 2024));
  // The row hands its date down to the items inside it.
  EXPECT_EQ(wxDateTime(1, wxDateTime::Mar, 2024), original->m_Time);
  LayOut(*row, 400);

  auto copy = std::make_unique<CItemGroupItem>(row.get());
  // The original goes before the copy is used, so a pointer still leading into it would dangle in
  // the checks below.
  row.reset();
  // The date is not copied: the copy has none until it is given its own.
  EXPECT_FALSE(copy->m_Date.IsValid());
  ASSERT_EQ(1u, copy->m_Links.size());
  // Copying a chain alone keeps the old link pointers, so the row's copy has to lead them to its
  // own records.
  for (FittedText* piece = copy->m_FittedText.get(); piece; piece = piece->next.get())
  {
    if (piece->link)
    {
      EXPECT_EQ(copy->m_Links[0].get(), piece->link) << "not the link of the row it was copied from";
    }
  }
  // Goes through the copied pieces to the copied link, which shows that the two still work
  // together.
  wxMouseEvent press = Mouse(wxEVT_LEFT_DOWN, 60, 5);
  copy->OnLeftDown(press);
  wxMouseEvent release = Mouse(wxEVT_LEFT_UP, 60, 5);
  copy->OnLeftUp(release);
  EXPECT_EQ(1u, testing_seams::Launches().size());
}

TEST_F(ItemGroupRowTest, RowsShareTheirListsCoordinates)
{
  auto row = Row(Layers({}), L"");
  EXPECT_EQ(wxPoint(3, 4), row->ConvertToWindow(wxPoint(3, 4))) << "a list placed in the window";
  CItemGroup group(&m_Skin, &m_Window);
  group.m_Rect = wxRect(30, 40, 100, 100);
  // Set directly and not through `AddItem`, which would take ownership of a row that the test
  // already owns.
  row->m_Parent = &group;
  row->m_Rect = wxRect(7, 9, 50, 10);
  // 30 + 3 and 40 + 4: the row's own position of (7, 9) is left out, because points in a row are
  // already given in the list's coordinates.
  EXPECT_EQ(wxPoint(33, 44), row->ConvertToWindow(wxPoint(3, 4))) << "only the list's group moves it";
}
}  // namespace
