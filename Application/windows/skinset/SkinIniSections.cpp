// The INI skin reader's free sections: "Time…" clocks, "Button…" buttons
// and "Image…" pictures placed in one of the skin's windows, and
// "Profile…" looks for the events of a category.
#include "windows/skinset/SkinIni.h"

#include <memory>
#include <vector>

#include <wx/fileconf.h>

#include "skin/ElementBitmap.h"
#include "windows/ItemButton.h"
#include "windows/ItemImage.h"
#include "windows/ItemTime.h"
#include "windows/skinset/SkinIniRead.h"

namespace
{
// Clock elements are numbered over the whole run, so a reloaded skin never
// meets an id of the skin it replaces. GUI thread only.
long c_NextClock = 0;

using skin_ini::ReadNumber;
using skin_ini::ReadText;
}  // namespace

CIniItems* CSkinIni::ItemsForWindow(long window, bool time)
{
  switch (window)
  {
    case 1:
      return &m_TodoItems;
    case 2:
      return &m_AlarmItems;
    case 3:
      return &m_EventListItems;
    case 5:
      return time ? nullptr : &m_CalendarItems;
    default:
      return &m_CalendarItems;
  }
}

void CSkinIni::ParseTime(wxFileConfig& config)
{
  if (ReadNumber(config, L"Enable", 1) != 1)
    return;
  const long window = ReadNumber(config, L"Window", 0);
  const long x = ReadNumber(config, L"X", 0);
  const long y = ReadNumber(config, L"Y", 0);
  const wxString rasterizer = ReadText(config, L"Rasterizer");
  const wxString bitmap = ReadText(config, L"BitmapName");
  const long align = ReadNumber(config, L"Align", 0);
  const long frames = ReadNumber(config, L"NumOfComponents", 10);
  const wxString font = ReadText(config, L"Font");
  const wxString color = ReadText(config, L"FontColor");
  const wxString format = ReadText(config, L"Format");

  auto clock = std::make_unique<CItemTime>(this, nullptr);
  clock->m_ID = m_SectionPath;
  PlaceAt(*clock, x, y);
  const wxString element = wxString::Format(L"ini.time.%li", c_NextClock++);
  if (rasterizer == L"BITMAP")
    LoadImage(bitmap, frames, 0, element);
  else
    LoadFont(font, element);
  clock->m_Appearance.element = element;
  clock->m_Appearance.color = ParseColorString(color);
  clock->m_Appearance.align = static_cast<eAlign>(ConvertAlign(align));
  clock->SetFormat(format);
  if (CIniItems* items = ItemsForWindow(window, true))
    items->push_back(std::move(clock));
}

void CSkinIni::ParseButton(wxFileConfig& config)
{
  if (ReadNumber(config, L"Enable", 1) != 1)
    return;
  const long window = ReadNumber(config, L"Window", 0);
  const long x = ReadNumber(config, L"X", 0);
  const long y = ReadNumber(config, L"Y", 0);
  const wxString bitmap = ReadText(config, L"BitmapName");
  const wxString command = ReadText(config, L"Command");

  auto button = std::make_unique<CItemButton>(this, nullptr);
  button->m_ID = m_SectionPath;
  // An unknown command leaves the button without a click action.
  button->SetLeftAction(CreateAction(command));
  PlaceAt(*button, x, y);
  // Three frames: normal, pressed, hovered.
  LoadImage(bitmap, 3, 0, button->m_ID);
  button->m_Element = button->m_ID;
  ItemsForWindow(window, false)->push_back(std::move(button));
}

void CSkinIni::ParseImage(wxFileConfig& config)
{
  if (ReadNumber(config, L"Enable", 1) != 1)
    return;
  const long window = ReadNumber(config, L"Window", 0);
  long x = ReadNumber(config, L"X", 0);
  long y = ReadNumber(config, L"Y", 0);
  const wxString bitmap = ReadText(config, L"BitmapName");

  auto image = std::make_unique<CItemImage>(this, nullptr);
  LoadImage(bitmap, 1, 0, bitmap);
  image->m_Element = bitmap;
  // X and Y name the image's centre whenever the image can be read.
  auto* element = dynamic_cast<CElementBitmap*>(GetElement(bitmap));
  if (wxImage* picture = element ? element->GetImage(0) : nullptr)
  {
    x -= picture->GetWidth() / 2;
    y -= picture->GetHeight() / 2;
  }
  PlaceAt(*image, x, y);
  ItemsForWindow(window, false)->push_back(std::move(image));
}

void CSkinIni::ParseProfile(wxFileConfig& config)
{
  const wxString name = ReadText(config, L"Name");
  const wxString tooltipColor = ReadText(config, L"ToolTipFontColor");
  const wxString eventBitmap = ReadText(config, L"EventBitmapName");
  const wxString icon = ReadText(config, L"EventIconName");
  const long drawAlways = ReadNumber(config, L"EventDrawAlways", 0);
  const wxString listColor = ReadText(config, L"EventListFontColor");
  const int priority = static_cast<int>(ReadNumber(config, L"Priority", 0));

  LoadImage(eventBitmap, m_EventFrameCount, m_EventSeparation, eventBitmap);
  LoadImage(icon, 1, 0, icon);

  // Filled first, stored at the end in the order made.
  std::vector<std::unique_ptr<AppearanceItem>> made;
  const auto add = [&](int target) {
    made.push_back(std::make_unique<AppearanceItem>());
    made.back()->target = target;
    made.back()->priority = priority;
    return made.back().get();
  };
  if (!icon.empty())
  {
    AppearanceItem* item = add(AppearanceItem::TARGET_ALL);
    item->showAlways = 1;
    item->element = icon;
    item->layer = m_IconLayer++;
  }
  if (!tooltipColor.empty())
  {
    AppearanceItem* item = add(AppearanceItem::TARGET_TOOLTIP);
    // The event list's font text, when some element carries that id;
    // otherwise the tooltip's own font, so the rows are drawn at all.
    const bool named = !m_EventListFont.empty() && m_Elements.count(m_EventListFont) > 0;
    item->element = named ? m_EventListFont : wxString(L"ini.tooltip.font");
    item->color = ParseColorString(tooltipColor);
    item->align = ALIGN_TOP_LEFT;
  }
  if (!eventBitmap.empty())
  {
    AppearanceItem* item = add(AppearanceItem::TARGET_CALENDAR_DAY);
    item->element = eventBitmap;
    item->align = static_cast<eAlign>(ConvertAlign(m_EventAlign));
    if (drawAlways != 0)
      item->layer = 6;
    else
      item->layer = m_DaysIgnoreEvent != 0 ? 0 : 5;
  }
  if (!listColor.empty())
  {
    // Before the list sections are read there is no padding to copy; the
    // look then keeps its own four zeros.
    const struct
    {
      int target;
      const wxArrayInt& padding;
    } c_Lists[] = {
        {AppearanceItem::TARGET_EVENT_LIST, m_EventListItemPadding},
        {AppearanceItem::TARGET_TODO_LIST, m_TodoItemPadding},
    };
    for (const auto& list : c_Lists)
    {
      AppearanceItem* item = add(list.target);
      item->element = L"ini.eventlist.item.font";
      item->color = ParseColorString(listColor);
      item->align = ALIGN_TOP_LEFT;
      if (!list.padding.empty())
        item->padding = list.padding;
    }
  }
  for (auto& item : made)
    m_Categories.AddAppearanceItem(name, item.release());
}
