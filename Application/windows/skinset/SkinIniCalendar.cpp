// The INI skin reader's calendar window sections: the background, the year
// and month names, the days item (a calendar) and the four parts drawn into
// it: today, the weekday names, the event days and the week numbers.
#include "windows/skinset/SkinIni.h"

#include <wx/fileconf.h>

#include "skin/ElementBitmap.h"
#include "skin/ElementSolid.h"
#include "skin/SkinCalendarItems.h"
#include "util/Log.h"
#include "windows/ItemImage.h"
#include "windows/ItemMonth.h"
#include "windows/ItemYear.h"
#include "windows/skinset/SkinIniRead.h"

namespace
{
// Parts of the calendar's appearances, as the calendar item numbers them.
enum
{
  PART_DAYS = 0,
  PART_WEEKENDS = 2,
  PART_TODAY = 4,
  PART_EVENTS = 6,
  PART_WEEKDAYS = 8,
  PART_WEEKNUMBERS = 9
};

// Layouts of the calendar item.
enum
{
  LAYOUT_GRID = 0,
  LAYOUT_HORIZONTAL = 1,
  LAYOUT_VERTICAL = 2
};

using skin_ini::ReadNumber;
using skin_ini::ReadText;

bool IsBitmap(const wxString& rasterizer)
{
  return rasterizer == L"BITMAP";
}

AppearanceItem* PartLook(int priority, int layer, const wxString& element, long align, const wxString& color)
{
  auto* look = new AppearanceItem;
  look->priority = priority;
  look->layer = layer;
  look->element = element;
  look->align = static_cast<eAlign>(CSkinIni::ConvertAlign(align));
  look->color = CSkinIni::ParseColorString(color);
  return look;
}
}  // namespace

struct CSkinIni::DayPart
{
  const wchar_t* prefix;  // of the section's keys
  const wchar_t* element;
  int kind;
  int priority;
  const wchar_t* warning;  // when there is no days item
};

// Makes at most one background item. An image name wins over the solid colour, which counts only
// in mode 3; mode 1, or neither of the two, leaves the calendar without a background.
void CSkinIni::ParseBackground(wxFileConfig& config)
{
  const wxString name = ReadText(config, L"BackgroundBitmapName");
  const long mode = ReadNumber(config, L"BackgroundMode", 0);
  const wxString solid = ReadText(config, L"BackgroundSolidColor");
  if (mode == 1)
    return;

  auto image = std::make_unique<CItemImage>(this, nullptr);
  image->m_ID = L"background";
  CoverWindow(*image);
  // Only mode 0, also the default, tiles; each other mode that gets this far stretches, mode 3
  // with an image included.
  image->m_Scaling = mode == 0 ? SCALING_TILE : SCALING_STRETCH;
  if (!name.empty())
  {
    LoadImage(name, 1, 0, L"ini.background");
  }
  else if (mode == 3)
  {
    const wxColour colour = ParseColor(solid);
    auto* element = new CElementSolid(L"ini.background", m_Context.settings);
    // Added in the order red, green, blue, opacity. The text FF8000 is read as blue FF, green 80,
    // red 00 and so adds 0, 128, 255 and the fixed 255.
    element->m_Color.Add(colour.Red());
    element->m_Color.Add(colour.Green());
    element->m_Color.Add(colour.Blue());
    element->m_Color.Add(255);
    AddElement(element, false);
  }
  else
  {
    return;
  }
  image->m_Element = L"ini.background";
  m_CalendarItems.push_back(std::move(image));
}

void CSkinIni::ParseYear(wxFileConfig& config)
{
  if (ReadNumber(config, L"YearEnable", 0) != 1)
    return;
  const wxString bitmap = ReadText(config, L"YearBitmapName");
  const wxString x = ReadText(config, L"YearX");
  const wxString y = ReadText(config, L"YearY");
  const long align = ReadNumber(config, L"YearAlign", 0);
  const wxString rasterizer = ReadText(config, L"YearRasterizer");
  const wxString font = ReadText(config, L"YearFont");
  const wxString color = ReadText(config, L"YearFontColor");
  const long separation = ReadNumber(config, L"YearSeparation", 0);

  auto year = std::make_unique<CItemYear>(this, nullptr);
  year->m_ID = L"year";
  SetCoordinate(*year, CItem::COORD_X1, x);
  SetCoordinate(*year, CItem::COORD_Y1, y);
  // Both branches use the same element id, so the look below is set up alike for either. The 10
  // asks LoadImage for a font of the ten digits, from which any year can be put together.
  if (IsBitmap(rasterizer))
    LoadImage(bitmap, 10, separation, L"ini.year");
  else
    LoadFont(font, L"ini.year");
  year->m_Appearance.element = L"ini.year";
  year->m_Appearance.color = ParseColorString(color);
  year->m_Appearance.align = static_cast<eAlign>(ConvertAlign(align));
  m_CalendarItems.push_back(std::move(year));
}

void CSkinIni::ParseMonth(wxFileConfig& config)
{
  if (ReadNumber(config, L"MonthEnable", 0) != 1)
    return;
  const wxString bitmap = ReadText(config, L"MonthBitmapName");
  const wxString x = ReadText(config, L"MonthX");
  const wxString y = ReadText(config, L"MonthY");
  const long align = ReadNumber(config, L"MonthAlign", 0);
  const wxString rasterizer = ReadText(config, L"MonthRasterizer");
  const wxString font = ReadText(config, L"MonthFont");
  const wxString color = ReadText(config, L"MonthFontColor");

  auto month = std::make_unique<CItemMonth>(this, nullptr);
  month->m_ID = L"month";
  SetCoordinate(*month, CItem::COORD_X1, x);
  SetCoordinate(*month, CItem::COORD_Y1, y);
  if (IsBitmap(rasterizer))
  {
    // Twelve frames, one for each month; unlike the year, this is a row of pictures and not a
    // font.
    LoadImage(bitmap, 12, 0, L"ini.month");
    // Unaligned month pictures take the size of one month's frame, counted
    // from the window's top-left corner.
    if (align == 0)
    {
      // The cast or the frame may come back null; the item then keeps X1 and Y1 only. Frames of 80
      // by 20 pixels set X2 to 80 and Y2 to 20.
      auto* element = dynamic_cast<CElementBitmap*>(GetElement(L"ini.month"));
      if (wxImage* frame = element ? element->GetImage(1) : nullptr)
      {
        SetCoordinate(*month, CItem::COORD_X2, static_cast<long>(frame->GetWidth()));
        SetCoordinate(*month, CItem::COORD_Y2, static_cast<long>(frame->GetHeight()));
      }
    }
  }
  else
  {
    LoadFont(font, L"ini.month");
  }
  month->m_Appearance.element = L"ini.month";
  month->m_Appearance.color = ParseColorString(color);
  month->m_Appearance.align = static_cast<eAlign>(ConvertAlign(align));
  m_CalendarItems.push_back(std::move(month));
}

// Makes the calendar item that the four day parts later draw into, and keeps its place and its two
// ignore flags for them. With DaysEnable other than 1 nothing is made, and each enabled part then
// logs that the days cannot be found.
void CSkinIni::ParseDays(wxFileConfig& config)
{
  if (ReadNumber(config, L"DaysEnable", 0) != 1)
    return;
  const wxString bitmap = ReadText(config, L"DaysBitmapName");
  const wxString weekendBitmap = ReadText(config, L"DaysWeekendBitmapName");
  const long x = ReadNumber(config, L"DaysX", 0);
  const long y = ReadNumber(config, L"DaysY", 0);
  const long w = ReadNumber(config, L"DaysW", 0);
  const long h = ReadNumber(config, L"DaysH", 0);
  const long align = ReadNumber(config, L"DaysAlign", 0);
  const long frames = ReadNumber(config, L"DaysNumOfComponents", 1);
  const wxString rasterizer = ReadText(config, L"DaysRasterizer");
  const wxString font = ReadText(config, L"DaysFont");
  const wxString color = ReadText(config, L"DaysFontColor");
  const wxString weekendColor = ReadText(config, L"DaysWeekendFontColor");
  m_DaysIgnoreToday = ReadNumber(config, L"DaysIgnoreToday", 0);
  m_DaysIgnoreEvent = ReadNumber(config, L"DaysIgnoreEvent", 0);
  const long separation = ReadNumber(config, L"DaysSeparation", 0);
  const long layout = ReadNumber(config, L"DaysLayout", 0);

  CSkinCalendarItems* calendars = CSkinCalendarItems::Get();
  if (!calendars)
  {
    CLog::Error(L"CSkinIni::ParseDays(): No calendar items are installed; the days are left out.");
    return;
  }
  std::unique_ptr<CItem> days = calendars->CreateCalendar(this, nullptr);
  days->m_ID = L"days";
  SetCoordinate(*days, CItem::COORD_X1, x);
  SetCoordinate(*days, CItem::COORD_Y1, y);
  SetCoordinate(*days, CItem::COORD_W, w);
  SetCoordinate(*days, CItem::COORD_H, h);
  // Both corners count from the top-left, so a negative x or y does not switch to the right or
  // bottom edge as PlaceAt does.
  days->m_Origin1 = ALIGN_TOP_LEFT;
  days->m_Origin2 = ALIGN_TOP_LEFT;
  // The numbers as read stay here untouched; the weekday and week number parts work from them and
  // not from the item's moved coordinates, so reading such a section twice does not shift the days
  // twice.
  m_DaysX = x;
  m_DaysY = y;
  m_DaysW = w;
  m_DaysH = h;

  bool weekends = false;
  wxString weekendElement = L"ini.days";
  if (IsBitmap(rasterizer))
  {
    LoadImage(bitmap, frames, separation, L"ini.days");
    weekends = LoadImage(weekendBitmap, frames, separation, L"ini.weekends");
    weekendElement = L"ini.weekends";
  }
  else
  {
    LoadFont(font, L"ini.days");
    // With a font the weekends share the element of the days and differ by colour alone, so a look
    // of their own is needed only when a weekend colour is given.
    weekends = !weekendColor.empty();
  }
  CAppearanceContainer& looks = calendars->GetAppearances(*days);
  looks.AddAppearanceItem(PART_DAYS, PartLook(-1, 0, L"ini.days", align, color));
  if (weekends)
    looks.AddAppearanceItem(PART_WEEKENDS, PartLook(-1, 0, weekendElement, align, weekendColor));
  const bool known = layout == LAYOUT_HORIZONTAL || layout == LAYOUT_VERTICAL;
  calendars->SetLayout(*days, known ? static_cast<int>(layout) : static_cast<int>(LAYOUT_GRID));
  m_CalendarItems.push_back(std::move(days));
}

void CSkinIni::ParseToday(wxFileConfig& config)
{
  static const DayPart c_Today = {L"Today", L"ini.today", PART_TODAY, 0,
                                  L"Unable to create today because the days cannot be found."};
  ParseDayPart(config, c_Today);
}

void CSkinIni::ParseWeekdays(wxFileConfig& config)
{
  static const DayPart c_Weekdays = {L"Weekdays", L"ini.weekdays", PART_WEEKDAYS, 0,
                                     L"Unable to create weekdays because the days cannot be found."};
  ParseDayPart(config, c_Weekdays);
}

void CSkinIni::ParseEvent(wxFileConfig& config)
{
  // Events have priority 1 where the other three parts have 0, which tells the two apart when
  // today and events share layer 0.
  static const DayPart c_Event = {L"Event", L"ini.event", PART_EVENTS, 1,
                                  L"Unable to create Event because the days cannot be found."};
  ParseDayPart(config, c_Event);
}

void CSkinIni::ParseWeekNumbers(wxFileConfig& config)
{
  static const DayPart c_WeekNumbers = {L"WeekNumbers", L"ini.weeknumbers", PART_WEEKNUMBERS, 0,
                                        L"Unable to create week numbers because the days cannot be found."};
  ParseDayPart(config, c_WeekNumbers);
}

// Reads one day part and adds its look to the days item, so ParseDays must have run. The kind
// switches on the extras: weekday names add a row, week numbers a column, and events leave their
// frame values for the Profile sections.
void CSkinIni::ParseDayPart(wxFileConfig& config, const DayPart& part)
{
  const wxString prefix = part.prefix;
  if (ReadNumber(config, prefix + L"Enable", 0) != 1)
    return;
  const bool weekdays = part.kind == PART_WEEKDAYS;
  const bool event = part.kind == PART_EVENTS;
  const wxString bitmap = ReadText(config, prefix + L"BitmapName");
  const wxString names = weekdays ? ReadText(config, L"WeekdayNames") : wxString();
  const long align = ReadNumber(config, prefix + L"Align", 0);
  const wxString rasterizer = ReadText(config, prefix + L"Rasterizer");
  const wxString font = ReadText(config, prefix + L"Font");
  const wxString color = ReadText(config, prefix + L"FontColor");
  // The weekday names are always a strip of seven.
  const long frames = weekdays ? 7 : ReadNumber(config, prefix + L"NumOfComponents", 1);
  const long separation = weekdays ? 0 : ReadNumber(config, prefix + L"Separation", 0);
  if (event)
  {
    // Kept for the Profile sections even when the days are missing.
    m_EventFrameCount = frames;
    m_EventSeparation = separation;
    m_EventAlign = align;
  }

  CItem* days = FindDays();
  CSkinCalendarItems* calendars = CSkinCalendarItems::Get();
  // Null when the Days section made no item, no calendar maker is installed, or the item has no
  // appearances to add to; each ends in the part's own warning before a picture or font is loaded.
  CAppearanceContainer* looks = days && calendars ? calendars->FindAppearances(*days) : nullptr;
  if (!looks)
  {
    CLog::Warning(part.warning);
    return;
  }
  if (IsBitmap(rasterizer))
    LoadImage(bitmap, frames, separation, part.element);
  else
    LoadFont(font, part.element);

  // A part in layer 0 replaces the day's look; in its own layer it is drawn
  // over it.
  int layer = 0;
  // With both ignore flags at 0, today gets layer 10 and events layer 5. A flag that is set leaves
  // its part in layer 0, where weekday names and week numbers are.
  if (part.kind == PART_TODAY && m_DaysIgnoreToday == 0)
    layer = 10;
  else if (event && m_DaysIgnoreEvent == 0)
    layer = 5;
  looks->AddAppearanceItem(part.kind, PartLook(part.priority, layer, part.element, align, color));

  if (weekdays)
  {
    // One more row above the days, a seventh of their height.
    SetCoordinate(*days, CItem::COORD_Y1, m_DaysY - m_DaysH / 7);
    // The height grows by what the top moved up, so the bottom edge stays: Y 40 and H 140 become
    // 20 and 160, still ending at 180.
    SetCoordinate(*days, CItem::COORD_H, m_DaysH + m_DaysH / 7);
    // Only the length of the names counts: short names fit in 27
    // characters, first letters in 13.
    if (!names.empty())
    {
      const size_t length = names.length();
      // "Mon Tue Wed Thu Fri Sat Sun" has 27 characters and gives 1, "M T W T F S S" has 13 and
      // gives 1 + 2 = 3, and names of 28 characters or more give 0.
      calendars->SetWeekdayAbbreviation(*days, (length < 28 ? 1 : 0) + (length == 13 ? 2 : 0));
    }
  }
  else if (part.kind == PART_WEEKNUMBERS)
  {
    // One more column left of the days, a seventh of their width.
    SetCoordinate(*days, CItem::COORD_X1, m_DaysX - m_DaysW / 7);
    // The right edge stays in place: X 60 and W 210 become 30 and 240, still ending at 270. The
    // row and the column change different axes, so both parts can apply in any order.
    SetCoordinate(*days, CItem::COORD_W, m_DaysW + m_DaysW / 7);
  }
}

// Finds the item by the id ParseDays gives it. The pointer is borrowed from m_CalendarItems; if
// several items match, the last one made is returned.
CItem* CSkinIni::FindDays()
{
  CItem* days = nullptr;
  for (const auto& item : m_CalendarItems)
    if (item->m_ID == L"days")
      days = item.get();
  return days;
}
