// The INI skin reader's list sections: "Todo" (the task list window),
// "EventList" (the event list window), "MessageBox" (the alarm window) and
// "ToolTip" (the tooltip window). Each makes a list item with its row looks
// and row templates, an optional background and the window's buttons.
#include "windows/skinset/SkinIni.h"

#include <algorithm>

#include <wx/fileconf.h>

#include "config/Config.h"
#include "skin/ElementBitmap.h"
#include "skin/SkinListItems.h"
#include "util/AppPaths.h"
#include "util/Util.h"
#include "windows/ItemButton.h"
#include "windows/ItemGroupItem.h"
#include "windows/ItemImage.h"
#include "windows/skinset/SkinIniRead.h"

namespace
{
// Slots of the lists' row kinds.
const unsigned long c_TodoHeader = 1;
// Slot 1 of the task list belongs to its header: SetTodoHeader clears that slot and fills it
// again, so the task rows must keep a slot of their own.
const unsigned long c_TodoItem = 2;
const unsigned long c_EventHeader = 1;
const unsigned long c_EventItem = 2;
const unsigned long c_AlarmItem = 0;
const unsigned long c_TooltipHeader = 0;
const unsigned long c_TooltipItem = 1;

using skin_ini::ReadNumber;
using skin_ini::ReadText;

// The offset of a row image; a negative x indents the rows instead.
struct RowOffset
{
  // Never negative once ReadOffset has run, because a negative x is turned into the indent. y
  // keeps its sign, and RowImage raises a negative one to 0.
  int x = 0;
  int y = 0;
  // Above 0 only when the skin gave a negative x, so x and indent are never both set.
  int indent = 0;
};

// "8,3" gives x 8, y 3 and indent 0, while "-12,3" gives x 0, y 3 and indent 12.
RowOffset ReadOffset(const wxString& text)
{
  wxArrayInt numbers = CUtil::ParseInts(text, L',');
  // A missing key arrives here as an empty text. Filling up to two numbers keeps the reads below
  // in range; numbers after the second are ignored.
  while (numbers.size() < 2)
    numbers.Add(0);
  RowOffset offset;
  offset.x = numbers[0];
  offset.y = numbers[1];
  if (offset.x < 0)
  {
    // Kept as a positive distance, since PlaceList subtracts it from the list's left edge and the
    // row looks add it back as padding.
    offset.indent = -offset.x;
    offset.x = 0;
  }
  return offset;
}

// The caller must pass the new look on to an appearance container. The colour is taken as it
// stands, so it has to come from ParseColorString, not straight from the INI text.
AppearanceItem* RowLook(const wxString& element, const wxString& color)
{
  auto* look = new AppearanceItem;
  look->priority = 0;
  look->element = element;
  look->align = ALIGN_TOP_LEFT;
  look->color = color;
  return look;
}
}  // namespace

// Besides the window's items this leaves state for other sections: the width, the row padding that
// ParseProfile copies, and m_TodoList, through which a later EventList section delivers the
// header.
void CSkinIni::ParseTodo(wxFileConfig& config)
{
  const wxString background = ReadText(config, L"TodoBitmapName");
  if (LoadImage(background, 1, 0, L"ini.todo.background"))
  {
    AddListBackground(m_TodoItems, L"ini.todo.background", ReadText(config, L"TodoBitmapMargins"), m_TodoWidth);
  }
  m_TodoWidth = static_cast<int>(std::max<long>(m_TodoWidth, ReadNumber(config, L"TodoW", -1)));
  const RowOffset offset = ReadOffset(ReadText(config, L"TodoItemOffset"));
  const wxArrayInt margins = ReadMargins(ReadText(config, L"TodoTextMargins"));

  std::unique_ptr<CItem> list = CreateList(CSkinListItems::LIST_TODO);
  const wxString font = ReadText(config, L"TodoFont");
  const wxString color = ReadText(config, L"TodoFontColor");
  const long separation = ReadNumber(config, L"TodoSeparation", -1);
  LoadFont(font, L"ini.todo.item.font");
  const long align = ReadNumber(config, L"TodoItemAlign", 0);
  const wxString rowImage = ReadText(config, L"TodoItemBitmapName");
  // True says only that a name was given, not that the file can be read.
  const bool hasRowImage = LoadImage(rowImage, 1, 0, L"ini.todo.image");
  if (list)
  {
    // CreateList returns null when no list items are installed, so having a list means that Get()
    // has an object to give.
    CSkinListItems* lists = CSkinListItems::Get();
    PlaceList(*list, margins, offset.indent);
    AppearanceItem* look = RowLook(L"ini.todo.item.font", ParseColorString(color));
    // PlaceList has moved the list's left edge out by the indent, and this moves the text back.
    // With a left margin of 20 and an indent of 12 the list starts at 8 and its text at 20, which
    // leaves the 12 between them to the row image.
    look->padding[0] = offset.indent;
    look->padding[3] = static_cast<int>(separation);
    // Kept so that ParseProfile can give a category's coloured rows the same padding as the plain
    // ones.
    m_TodoItemPadding = look->padding;
    lists->GetAppearances(*list).AddAppearanceItem(c_TodoItem, look);

    auto row = std::make_unique<CItemGroupItem>(this, nullptr, c_TodoItem);
    if (hasRowImage)
      row->AddItem(RowImage(L"item.image", L"ini.todo.image", offset.x, offset.y, align));
    lists->SetGroupItem(*list, c_TodoItem, std::move(row));
    // The header row is the event list's, whichever section came first.
    if (m_EventListHeaderAppearance)
      SetTodoHeader(*list);
    // Must be taken before the move below empties the pointer. m_TodoItems owns the list; this
    // only refers to the latest one made.
    m_TodoList = list.get();
    m_TodoItems.push_back(std::move(list));
  }
  // Added even when there is no list. The height is the top text margin, so the button ends where
  // the list begins.
  m_TodoItems.push_back(TopButton(margins[1], L"Global_ShowTodoDialog"));
}

void CSkinIni::ParseEventList(wxFileConfig& config)
{
  const wxString background = ReadText(config, L"EventListBitmapName");
  if (LoadImage(background, 1, 0, L"ini.eventlist.background"))
  {
    AddListBackground(m_EventListItems, L"ini.eventlist.background", ReadText(config, L"EventListBitmapMargins"),
                      m_EventListWidth);
  }
  m_EventListWidth = static_cast<int>(std::max<long>(m_EventListWidth, ReadNumber(config, L"EventListW", -1)));
  // One offset serves both row kinds: x and y place the header's image, while the indent pads the
  // header and the event rows alike.
  const RowOffset offset = ReadOffset(ReadText(config, L"EventListHeaderItemOffset"));
  const wxArrayInt margins = ReadMargins(ReadText(config, L"EventListTextMargins"));

  std::unique_ptr<CItem> list = CreateList(CSkinListItems::LIST_EVENT);
  // The text itself is kept as well as the font made from it, because ParseProfile looks for an
  // element that has this text as its id.
  m_EventListFont = ReadText(config, L"EventListFont");
  const wxString color = ReadText(config, L"EventListFontColor");
  const long separation = ReadNumber(config, L"EventListSeparation", -1);
  LoadFont(m_EventListFont, L"ini.eventlist.item.font");
  m_EventListItemAlign = ALIGN_TOP_LEFT;
  const wxString headerFont = ReadText(config, L"EventListHeaderFont");
  const wxString headerColor = ReadText(config, L"EventListHeaderFontColor");
  const long headerSeparation = ReadNumber(config, L"EventListHeaderSeparation", -1);
  LoadFont(headerFont, L"ini.eventlist.header.font");
  const long headerAlign = ReadNumber(config, L"EventListHeaderItemAlign", 0);
  const wxString headerImage = ReadText(config, L"EventListHeaderItemBitmapName");
  const bool hasHeaderImage = LoadImage(headerImage, 1, 0, L"ini.eventlist.header.image");
  if (list)
  {
    CSkinListItems* lists = CSkinListItems::Get();
    PlaceList(*list, margins, offset.indent);
    CAppearanceContainer& looks = lists->GetAppearances(*list);
    AppearanceItem* look = RowLook(L"ini.eventlist.item.font", ParseColorString(color));
    look->padding[0] = offset.indent;
    look->padding[3] = static_cast<int>(separation);
    m_EventListItemPadding = look->padding;
    looks.AddAppearanceItem(c_EventItem, look);
    lists->SetGroupItem(*list, c_EventItem, std::make_unique<CItemGroupItem>(this, nullptr, c_EventItem));

    AppearanceItem* header = RowLook(L"ini.eventlist.header.font", ParseColorString(headerColor));
    header->padding[0] = offset.indent;
    // The header keeps its separation in padding[1], where the event rows have theirs in
    // padding[3].
    header->padding[1] = static_cast<int>(headerSeparation);
    looks.AddAppearanceItem(c_EventHeader, header);
    auto row = std::make_unique<CItemGroupItem>(this, nullptr, c_EventHeader);
    if (hasHeaderImage)
      row->AddItem(RowImage(L"header.image", L"ini.eventlist.header.image", offset.x, offset.y, headerAlign));

    // The latest EventList section gives the header to task lists read
    // before or after it.
    m_EventListHeaderAppearance = header;
    // Taken while the local pointer still holds the template, since SetGroupItem below receives it
    // by move. SetTodoHeader builds the task list's header row from this pointer.
    m_EventListHeaderRow = row.get();
    if (m_TodoList)
      SetTodoHeader(*m_TodoList);
    lists->SetGroupItem(*list, c_EventHeader, std::move(row));
    m_EventListItems.push_back(std::move(list));
  }
  m_EventListItems.push_back(TopButton(margins[1], L"Global_ShowEventDialog"));
}

// The items are stored in the order background, list, dismiss button. The list is left out when
// CreateList gives none, and the window can still be dismissed.
void CSkinIni::ParseMessageBox(wxFileConfig& config)
{
  const wxString background = ReadText(config, L"MessageBoxBitmapName");
  LoadImage(background, 1, 0, L"ini.alarm");
  // Made without an image too: it then draws nothing.
  auto image = std::make_unique<CItemImage>(this, nullptr);
  image->m_ID = L"background";
  CoverWindow(*image);
  image->m_Scaling = SCALING_STRETCH;
  image->m_Element = L"ini.alarm";
  image->m_Margins = ReadMargins(ReadText(config, L"MessageBoxBitmapMargins"));
  m_AlarmItems.push_back(std::move(image));

  const wxString font = ReadText(config, L"MessageBoxFont");
  const wxString color = ReadText(config, L"MessageBoxFontColor");
  LoadFont(font, L"ini.alarm.font");
  std::unique_ptr<CItem> list = CreateList(CSkinListItems::LIST_ALARM);
  const wxArrayInt margins = ReadMargins(ReadText(config, L"MessageBoxTextMargins"));
  const long separation = ReadNumber(config, L"MessageBoxSeparation", 0);
  if (list)
  {
    CSkinListItems* lists = CSkinListItems::Get();
    const CConfig& settings = m_Context.settings;
    // The limit comes from the user's settings, not from the skin.
    lists->SetMaxWidth(*list, settings.m_MaxAlarmWidth.m_Value);
    PlaceList(*list, margins, 0);
    // Slot 0 is the one the XML skins fill from the alarm's "header" node.
    auto* look = new AppearanceItem;
    // This look is not made by RowLook, so its priority and alignment stay at the defaults of
    // AppearanceItem.
    look->element = L"ini.alarm.font";
    look->color = ParseColorString(color);
    look->padding[3] = static_cast<int>(separation);
    lists->GetAppearances(*list).AddAppearanceItem(c_AlarmItem, look);
    lists->SetGroupItem(*list, c_AlarmItem, std::make_unique<CItemGroupItem>(this, nullptr, c_AlarmItem));
    m_AlarmItems.push_back(std::move(list));
  }

  auto* transparent = new CElementBitmap(L"ini.alarm.button", m_Context.settings);
  // Only the archive's path is encoded. The "#zip:" part is added afterwards, because it must stay
  // readable as the separator that names the entry inside the archive.
  transparent->m_FileName = L"file:" + CUtil::EncodePath(CAppPaths::Get(PATH_RESOURCES) + L"resources.zrc") +
                            L"#zip:/res/transparent.png";
  AddElement(transparent, false);

  // A click anywhere on the window dismisses every alarm.
  auto dismiss = std::make_unique<CItemButton>(this, nullptr);
  dismiss->m_ID = L"dismiss";
  CoverWindow(*dismiss);
  dismiss->m_Scaling = SCALING_TILE;
  auto* action = new Action;
  action->name = L"Global_DismissAll";
  dismiss->SetLeftAction(action);
  m_AlarmItems.push_back(std::move(dismiss));
}

// The background is drawn from one colour instead of loaded from a file. The font made here is
// also the one ParseProfile falls back to for a category's tooltip rows.
void CSkinIni::ParseTooltip(wxFileConfig& config)
{
  const wxString font = ReadText(config, L"ToolTipFont");
  const wxString color = ParseColorString(ReadText(config, L"ToolTipFontColor"));
  const wxString bubble = ReadText(config, L"ToolTipBGColor");
  CreateTooltipBackground(L"ini.tooltip", ParseColor(bubble));

  auto image = std::make_unique<CItemImage>(this, nullptr);
  image->m_ID = L"background";
  CoverWindow(*image);
  image->m_Scaling = SCALING_STRETCH;
  // These borders fit the 50 by 40 bubble of CreateTooltipBackground: 25 + 10 across and 10 + 20
  // down leave a middle of 15 by 10 to stretch. The tail, at x 10 to 20 and y 29 to 39, lies
  // inside the left and bottom borders and keeps its shape.
  image->m_Margins = ReadMargins(L"25,10,10,20");
  image->m_Element = L"ini.tooltip";
  m_TooltipItems.push_back(std::move(image));

  LoadFont(font, L"ini.tooltip.font");
  std::unique_ptr<CItem> list = CreateList(CSkinListItems::LIST_TOOLTIP);
  // The background is already stored, so the tooltip then has its bubble but no rows.
  if (!list)
    return;
  CSkinListItems* lists = CSkinListItems::Get();
  list->m_ID = L"list";
  SetCoordinate(*list, CItem::COORD_X1, L"5");
  SetCoordinate(*list, CItem::COORD_Y1, L"5");
  SetCoordinate(*list, CItem::COORD_X2, L"-5");
  // The bubble's body ends 10 above the bottom of its picture, where the tail hangs; 15 therefore
  // leaves the same gap of 5 as on the other sides.
  SetCoordinate(*list, CItem::COORD_Y2, L"-15");
  list->m_Origin1 = ALIGN_TOP_LEFT;
  list->m_Origin2 = ALIGN_BOTTOM_RIGHT;

  CAppearanceContainer& looks = lists->GetAppearances(*list);
  auto* item = new AppearanceItem;
  item->element = L"ini.tooltip.font";
  item->color = color;
  item->padding[3] = 5;
  looks.AddAppearanceItem(c_TooltipItem, item);
  lists->SetGroupItem(*list, c_TooltipItem, std::make_unique<CItemGroupItem>(this, nullptr, c_TooltipItem));
  auto* header = new AppearanceItem;
  header->element = L"ini.tooltip.font";
  header->color = color;
  looks.AddAppearanceItem(c_TooltipHeader, header);
  lists->SetGroupItem(*list, c_TooltipHeader, std::make_unique<CItemGroupItem>(this, nullptr, c_TooltipHeader));
  m_TooltipItems.push_back(std::move(list));
}

// The width is overwritten, not raised, so callers apply their own width key afterwards. The
// element must already have been added under this id by LoadImage.
void CSkinIni::AddListBackground(CIniItems& items, const wxString& element, const wxString& marginsText,
                                 int& width)
{
  auto image = std::make_unique<CItemImage>(this, nullptr);
  image->m_ID = L"background";
  CoverWindow(*image);
  image->m_Scaling = SCALING_STRETCH;
  image->m_Element = element;
  image->m_Margins = ReadMargins(marginsText);
  // The window is at least as wide as the unscaled borders, and as the
  // image itself when it can be read.
  width = image->m_Margins[0] + image->m_Margins[2];
  // The cast gives null when there is no such element or it is of another class, and the sum of
  // the borders then stands.
  auto* bitmap = dynamic_cast<CElementBitmap*>(GetElement(element));
  if (wxImage* picture = bitmap ? bitmap->GetImage(0) : nullptr)
    width = std::max(width, picture->GetWidth());
  items.push_back(std::move(image));
}

// The margins must have four entries, as ReadMargins returns them. "20,10,15,5" with an indent of
// 12 gives the corners 8,10 and -15,-5; the last two are negative because they count from the
// bottom right corner.
void CSkinIni::PlaceList(CItem& list, const wxArrayInt& margins, int indent)
{
  list.m_ID = L"list";
  SetCoordinate(list, CItem::COORD_X1, static_cast<long>(margins[0]) - indent);
  SetCoordinate(list, CItem::COORD_Y1, static_cast<long>(margins[1]));
  SetCoordinate(list, CItem::COORD_X2, -static_cast<long>(margins[2]));
  SetCoordinate(list, CItem::COORD_Y2, -static_cast<long>(margins[3]));
  list.m_Origin1 = ALIGN_TOP_LEFT;
  list.m_Origin2 = ALIGN_BOTTOM_RIGHT;
}

// The image's area runs from the offset to the row's bottom right corner. The picture is not
// scaled, so align decides where in that area it sits.
std::unique_ptr<CItem> CSkinIni::RowImage(const wxString& id, const wxString& element, int x, int y, long align)
{
  auto image = std::make_unique<CItemImage>(this, nullptr);
  image->m_ID = id;
  SetCoordinate(*image, CItem::COORD_X1, static_cast<long>(std::max(x, 0)));
  SetCoordinate(*image, CItem::COORD_Y1, static_cast<long>(std::max(y, 0)));
  SetCoordinate(*image, CItem::COORD_X2, L"0");
  SetCoordinate(*image, CItem::COORD_Y2, L"0");
  image->m_Origin1 = ALIGN_TOP_LEFT;
  image->m_Origin2 = ALIGN_BOTTOM_RIGHT;
  image->m_Align = static_cast<eAlign>(ConvertAlign(align));
  image->m_Scaling = SCALING_NONE;
  image->m_Element = element;
  return image;
}

// The action hangs on the double click, so a single click on the strip does not open the dialog.
std::unique_ptr<CItem> CSkinIni::TopButton(int height, const wxString& function)
{
  // The strip above the list, across the whole width.
  auto button = std::make_unique<CItemButton>(this, nullptr);
  button->m_ID = L"top.button";
  SetCoordinate(*button, CItem::COORD_X1, L"0");
  SetCoordinate(*button, CItem::COORD_Y1, L"0");
  SetCoordinate(*button, CItem::COORD_X2, L"0");
  SetCoordinate(*button, CItem::COORD_Y2, static_cast<long>(height));
  button->m_Origin1 = ALIGN_TOP_LEFT;
  // Both corners count from the top edge, so Y2 is the strip's height: 10 covers the top 10
  // pixels, and a top margin of 0 leaves a strip without height.
  button->m_Origin2 = ALIGN_TOP_RIGHT;
  auto* action = new Action;
  action->name = function;
  button->SetLeftDblClkAction(action);
  return button;
}
