// The INI skin reader as a whole: reading the file's sections in order,
// the description pass, and the windows built from the template items.
#include "windows/skinset/SkinIni.h"

#include <algorithm>
#include <cwchar>

#include <wx/ffile.h>
#include <wx/fileconf.h>
#include <wx/intl.h>
#include <wx/sstream.h>

#include "config/Config.h"
#include "model/CategoryManager.h"
#include "skin/SkinInfo.h"
#include "skin/SkinCalendarItems.h"
#include "skin/SkinListItems.h"
#include "skin/TrayIconBinding.h"
#include "util/LocalIni.h"
#include "util/Log.h"
#include "util/Util.h"
#include "windows/Item.h"
#include "windows/ItemImage.h"
#include "windows/ItemMonth.h"
#include "windows/ItemYear.h"
#include "windows/WindowAlarm.h"
#include "windows/WindowContainer.h"
#include "windows/WindowTooltip.h"

namespace
{
const wchar_t* const c_Calendar = L"Calendar";
const wchar_t* const c_EventList = L"Event List";
const wchar_t* const c_TodoList = L"Todo List";
const int c_Threshold = 64;

// The file's sections in file order, repeats kept, and the text the
// toolkit reads them from.
struct SectionTexts
{
  wxArrayString names;
  // One group per section line: the toolkit would join sections of one
  // name (and asserts on the way), where each must be read on its own.
  wxArrayString groups;
  wxString config;
};

// Renames each section line to a number of its own and copies the key lines as they are. Two lines
// "[Button1]" that come third and fifth become "[Section2]" and "[Section4]", so their keys never
// mix, while names still holds "Button1" twice.
SectionTexts SplitSections(const wxString& text)
{
  SectionTexts sections;
  for (const wxString& line : CUtil::ParseStrings(text, L"\n\r"))
  {
    if (line[0] != L'[')
    {
      sections.config << line << L"\n";
      continue;
    }
    // A line of one character holds no name: dropping its first and last
    // character leaves nothing to take.
    if (line.length() < 2)
      continue;
    const wxString group = wxString::Format(L"Section%zu", sections.names.size());
    sections.names.Add(line.Mid(1, line.length() - 2));
    sections.groups.Add(group);
    sections.config << L"[" << group << L"]\n";
  }
  return sections;
}

bool Is(const wxString& name, const wchar_t* section)
{
  return name.IsSameAs(section, false);
}

bool HasPrefix(const wxString& name, const wchar_t* prefix)
{
  return name.Left(wcslen(prefix)).IsSameAs(prefix, false);
}

// A list window's least width: the larger of its W key and the background
// image's unscaled margins.
int DescribedWidth(wxFileConfig& config, const wchar_t* marginsKey, const wchar_t* widthKey)
{
  // ReadMargins gives four numbers whatever the text holds, so indexes 0 (left) and 2 (right)
  // exist. A width of 100 with margins 60, 5, 70, 5 gives 130; with neither key the missing
  // width's -1 loses to 0 and the result is 0.
  const wxArrayInt margins = CSkinIni::ReadMargins(config.Read(marginsKey, wxString()));
  const long width = config.Read(widthKey, -1L);
  return static_cast<int>(std::max<long>(width, margins[0] + margins[2]));
}

// The base-10 number at the start of a variable's value; 0 when there is
// none (a user's value may be any text).
int ReadWidth(const wxString& text)
{
  return static_cast<int>(std::wcstol(text.wc_str(), nullptr, 10));
}

std::unique_ptr<CustomCategorySetting> ColorSetting(const wchar_t* name, const wchar_t* value,
                                                    const wxString& description)
{
  auto setting = std::make_unique<CustomCategorySetting>();
  setting->m_Name = name;
  setting->m_Type = L"color";
  setting->m_Default = value;
  setting->m_Description = description;
  return setting;
}

// All category looks use the event list's font element, also those for the tooltip and the to-do
// list. An empty padding is not copied, so the item keeps the one it was constructed with.
AppearanceItem* CategoryLook(int target, const wxString& color, int align, const wxArrayInt& padding)
{
  auto* item = new AppearanceItem;
  item->target = target;
  item->element = L"ini.eventlist.item.font";
  item->color = color;
  item->align = static_cast<eAlign>(align);
  if (!padding.empty())
    item->padding = padding;
  return item;
}
}  // namespace

CSkinIni::CSkinIni(const wxString& path, const wxString& name, const ViewContext& context)
    : CSkin(name, context), m_SkinFile(path), m_EventListItemAlign(ALIGN_TOP_LEFT)
{
}

CSkinIni::~CSkinIni()
{
  // Members left to themselves would go in reverse order of declaration, tooltip items first;
  // these calls keep the calendar first and empty every list before the CSkin part goes.
  m_CalendarItems.clear();
  m_TodoItems.clear();
  m_EventListItems.clear();
  m_AlarmItems.clear();
  m_TooltipItems.clear();
}

wxString CSkinIni::DecodeSkinText(const char* bytes, size_t length)
{
  // The three bytes of the UTF-8 byte order mark; left in, they would become a character ahead of
  // the first "[" and hide that section line.
  if (length >= 3 && static_cast<unsigned char>(bytes[0]) == 0xEF &&
      static_cast<unsigned char>(bytes[1]) == 0xBB && static_cast<unsigned char>(bytes[2]) == 0xBF)
  {
    bytes += 3;
    length -= 3;
  }
  if (length == 0)
    return wxString();
  // FromUTF8 gives an empty string for bytes that are not valid UTF-8, and that is the signal to
  // fall back. It is clear only because empty input was answered above. For example 43 61 66 E9 is
  // not UTF-8 and becomes "Café" through Windows-1252.
  wxString text = wxString::FromUTF8(bytes, length);
  if (!text.empty())
    return text;
  text = wxString(bytes, wxCSConv(wxFONTENCODING_CP1252), length);
  // Five bytes have no character in Windows-1252; Latin-1 maps every byte.
  if (text.empty())
    text = wxString(bytes, wxCSConv(wxFONTENCODING_ISO8859_1), length);
  return text;
}

// Reads the file into memory, decodes it, gives the sections unique groups and then walks them in
// file order, either describing or parsing each one. A file that cannot be read still gets the
// three variables, with the list widths as they stand.
bool CSkinIni::LoadSkin(bool describeOnly)
{
  const wxString path = m_SkinFile.GetFullPath();
  wxFFile file;
  wxString text;
  bool opened = false;
  {
    wxLogNull quiet;  // the warning below says it in the program's words
    opened = file.Open(path, L"rb");
  }
  if (opened)
  {
    // Length() is negative when the size cannot be told; the clamp then makes an empty buffer,
    // where the bare cast to size_t would ask for a huge one.
    wxCharBuffer bytes(static_cast<size_t>(std::max<wxFileOffset>(file.Length(), 0)));
    const size_t read = file.Read(bytes.data(), bytes.length());
    opened = !file.Error();
    text = DecodeSkinText(bytes.data(), read);
  }
  const SectionTexts sections = SplitSections(text);

  CreateVariableValue(c_Calendar, L"Visible_month", L"0",
                      _("Defines the month that the calendar shows. Set to +1 for the next month, -1 for the "
                        "previous month or a value from 0 to 11 for a specific month in the current year."),
                      wxString(), wxString(), false);

  bool result = false;
  if (!opened)
  {
    CLog::WarningArgs(L"Unable to open file: %s", path);
  }
  else
  {
    // A hand-made skin may hold a line the toolkit's parser asserts on.
    wxStringInputStream stream(CLocalIni::Checked(sections.config));
    // wxStringInputStream supplies the text as UTF-8 bytes, so the config has to decode them as
    // UTF-8 to get accented letters in names and values back.
    wxFileConfig config(stream, wxConvUTF8);
    // Skin values are taken as written, never as "$NAME" of the environment.
    config.SetExpandEnvVars(false);
    // The parts drawn into the days read the first Days section.
    m_DaysGroup = L"/Days";  // none: every key takes its default
    // Looked up ahead of the main loop because a day part may stand before Days in the file: with
    // Background, Today, Days the group is already "/Section2" when Today is read.
    for (size_t i = 0; i < sections.names.size(); ++i)
    {
      if (sections.names[i].IsSameAs(L"Days", false))
      {
        m_DaysGroup = L"/" + sections.groups[i];
        break;
      }
    }
    // Both flags last for the whole file: mainSeen keeps a second "Plumetra" section out, daysRead
    // keeps a later Days section from being parsed.
    bool mainSeen = false;
    bool daysRead = false;
    for (size_t i = 0; i < sections.names.size(); ++i)
    {
      const wxString& name = sections.names[i];
      m_SectionPath = L"/" + name;
      config.SetPath(L"/" + sections.groups[i]);
      if (describeOnly)
      {
        DescribeSection(config, name, mainSeen, result);
      }
      else
      {
        result = true;
        ReadSection(config, name, mainSeen, daysRead);
      }
      config.SetPath(L"/");
    }
  }

  // The list widths become variable defaults only now, since the sections walked above may have
  // set them.
  CreateVariableValue(c_EventList, L"Eventlist_width", wxString::Format(L"%i", m_EventListWidth),
                      _("Defines the width of the event list."), wxString(), wxString(), false);
  CreateVariableValue(c_TodoList, L"Todolist_width", wxString::Format(L"%i", m_TodoWidth),
                      _("Defines the width of the to do list."), wxString(), wxString(), false);
  return result;
}

// Hands one section to its parser: whole forms first, then the day parts, then the rest. The
// config must already stand in the section's group; a name that matches nothing is passed over
// without a message.
void CSkinIni::ReadSection(wxFileConfig& config, const wxString& name, bool& mainSeen, bool& daysRead)
{
  if (Is(name, L"Plumetra"))
  {
    // The oldest form: every part's keys in this one section.
    if (mainSeen)
      return;
    mainSeen = true;
    daysRead = true;
    ParseBackground(config);
    ParseYear(config);
    ParseMonth(config);
    // Has to come before the today, weekday, event and week number parsers, which look up the days
    // item made here and give up with a warning without it.
    ParseDays(config);
    ParseToday(config);
    ParseWeekdays(config);
    ParseEvent(config);
    ParseWeekNumbers(config);
    ParseTodo(config);
    ParseTooltip(config);
    ParseMessageBox(config);
    ParseEventList(config);
    return;
  }
  if (Is(name, L"Background"))
  {
    // Set but not tested: a second Background section is parsed again, while a later "Plumetra"
    // section is skipped.
    mainSeen = true;
    ParseBackground(config);
    return;
  }
  if (Is(name, L"Days"))
  {
    if (!daysRead)
    {
      daysRead = true;
      ParseDays(config);
    }
    return;
  }

  using Parser = void (CSkinIni::*)(wxFileConfig&);
  static const struct
  {
    const wchar_t* name;
    Parser parser;
  } c_DayParts[] = {
      {L"Today", &CSkinIni::ParseToday},
      {L"Weekdays", &CSkinIni::ParseWeekdays},
      {L"Event", &CSkinIni::ParseEvent},
      {L"WeekNumbers", &CSkinIni::ParseWeekNumbers},
  };
  for (const auto& part : c_DayParts)
  {
    if (!Is(name, part.name))
      continue;
    // These parts draw into the days item, so the Days section is read
    // first wherever the file has it.
    if (!daysRead)
    {
      // Set before the call so that Days is tried once even if it is missing or disabled. The
      // default group "/Days" does not exist, so DaysEnable then reads 0 and the part logs its own
      // warning.
      daysRead = true;
      // The part's parser reads relative to the current path, so it has to be put back after the
      // detour to the Days group.
      const wxString group = config.GetPath();
      config.SetPath(m_DaysGroup);
      ParseDays(config);
      config.SetPath(group);
    }
    (this->*part.parser)(config);
    return;
  }

  static const struct
  {
    const wchar_t* name;
    Parser parser;
    bool prefix;
  } c_Others[] = {
      {L"Month", &CSkinIni::ParseMonth, false},     {L"Year", &CSkinIni::ParseYear, false},
      {L"ToolTip", &CSkinIni::ParseTooltip, false}, {L"Todo", &CSkinIni::ParseTodo, false},
      {L"MessageBox", &CSkinIni::ParseMessageBox, false}, {L"EventList", &CSkinIni::ParseEventList, false},
      {L"Time", &CSkinIni::ParseTime, true},        {L"Button", &CSkinIni::ParseButton, true},
      {L"Image", &CSkinIni::ParseImage, true},      {L"Profile", &CSkinIni::ParseProfile, true},
  };
  for (const auto& other : c_Others)
  {
    if (other.prefix ? HasPrefix(name, other.name) : Is(name, other.name))
    {
      (this->*other.parser)(config);
      return;
    }
  }
}

void CSkinIni::DescribeSection(wxFileConfig& config, const wxString& name, bool& mainSeen, bool& result)
{
  if (Is(name, L"Plumetra"))
  {
    if (mainSeen)
      return;
    // In the oldest form both lists share this section, so the keys themselves tell which windows
    // exist; a section of its own is proof enough below.
    m_EventListWidth = DescribedWidth(config, L"EventListBitmapMargins", L"EventListW");
    m_TodoWidth = DescribedWidth(config, L"TodoBitmapMargins", L"TodoW");
    // Only ever set: a later section may add a window, never take one away.
    if (config.HasEntry(L"MessageBoxFont") || config.HasEntry(L"MessageBoxBitmapName"))
      m_HasMessageBox = true;
    if (config.HasEntry(L"EventListW") || config.HasEntry(L"EventListBitmapName"))
      m_HasEventList = true;
    if (config.HasEntry(L"TodoW") || config.HasEntry(L"TodoBitmapName"))
      m_HasTodoList = true;
    mainSeen = true;
    result = true;
  }
  else if (Is(name, L"Background"))
  {
    mainSeen = true;
    result = true;
  }
  else if (Is(name, L"MessageBox"))
  {
    m_HasMessageBox = true;
  }
  else if (Is(name, L"EventList"))
  {
    m_EventListWidth = DescribedWidth(config, L"EventListBitmapMargins", L"EventListW");
    m_HasEventList = true;
  }
  else if (Is(name, L"Todo"))
  {
    m_TodoWidth = DescribedWidth(config, L"TodoBitmapMargins", L"TodoW");
    m_HasTodoList = true;
  }
}

bool CSkinIni::ReadElements()
{
  // The element's name is kept for InitializeTrayIcon, which therefore needs this to have run.
  m_TrayIconElement = CreateDefaultTray();
  return CSkin::ReadElements();
}

void CSkinIni::ReadCategories(bool templatesOnly)
{
  CCategoryManager& manager = m_Context.categories;
  manager.ClearCategorySettings(m_Name);
  manager.AddCategorySetting(m_Name, ColorSetting(L"Text_color", L"255,255,255",
                                                   _("The color of the text in calendar and in the lists.")));
  manager.AddCategorySetting(m_Name,
                              ColorSetting(L"Tooltip_color", L"0,0,0", _("The color of the text in the tooltip.")));
  if (templatesOnly)
    return;

  // A copy: the manager may reload its list while looks are made.
  const wxArrayString categories = manager.GetCustomCategories(m_Name);
  for (const wxString& category : categories)
  {
    const wxString tooltipColor = manager.GetValue(m_Name, category, L"Tooltip_color", nullptr);
    const wxString textColor = manager.GetValue(m_Name, category, L"Text_color", nullptr);
    CAppearanceItemArray items;
    items.Add(CategoryLook(AppearanceItem::TARGET_TOOLTIP, tooltipColor, ALIGN_TOP_LEFT, wxArrayInt()));
    items.Add(CategoryLook(AppearanceItem::TARGET_EVENT_LIST, textColor, m_EventListItemAlign,
                           m_EventListItemPadding));
    // The to-do list has a padding of its own but shares the event list's text colour and
    // alignment.
    items.Add(CategoryLook(AppearanceItem::TARGET_TODO_LIST, textColor, m_EventListItemAlign, m_TodoItemPadding));
    m_Categories.OverwriteAppearanceItems(category, items);
  }
}

std::unique_ptr<CWindowContainer> CSkinIni::CreateWindow(const wxString& id)
{
  wxString base;
  CUtil::SplitWindowID(id, base, nullptr);
  if (base == c_EventList)
    return CreateListWindow(id, L"Eventlist_width", m_EventListItems);
  if (base == c_TodoList)
    return CreateListWindow(id, L"Todolist_width", m_TodoItems);
  if (base != c_Calendar)
  {
    CLog::WarningArgs(L"Unable to create window \"%s\".", id);
    return nullptr;
  }

  auto window = std::make_unique<CWindowContainer>(id, this, m_Context);
  window->Create();
  window->m_SkinSize = wxSize(m_CalendarWidth, m_CalendarHeight);
  window->m_MaskThreshold = c_Threshold;
  // Each instance of the calendar shows its own month.
  const wxString showMonth = GetVariableValue(id, L"Visible_month");
  CSkinCalendarItems* calendars = CSkinCalendarItems::Get();
  for (const auto& item : m_CalendarItems)
  {
    // The template stays with the skin and the window owns a copy, so setting a month here does
    // not touch other calendars.
    std::unique_ptr<CItem> copy = item->Duplicate();
    // The calendar interface is asked first; only when it is absent or turns the item down are the
    // month and year casts tried. Items of other kinds, such as the background, pass through
    // without a month.
    const bool calendar = calendars && calendars->SetShowMonth(*copy, showMonth);
    if (auto* month = calendar ? nullptr : dynamic_cast<CItemMonth*>(copy.get()))
      month->m_ShowMonth = showMonth;
    else if (auto* year = calendar ? nullptr : dynamic_cast<CItemYear*>(copy.get()))
      year->m_ShowMonth = showMonth;
    copy->SetWindow(window.get());
    window->AddItem(std::move(copy));
  }
  return window;
}

std::unique_ptr<CWindowContainer> CSkinIni::CreateListWindow(const wxString& id, const wxString& variable,
                                                             const CIniItems& items)
{
  auto window = std::make_unique<CWindowContainer>(id, this, m_Context);
  window->Create();
  // The width is the user's value for this id: "200" gives 200 and "wide" gives 0. The height of
  // -1 fixes none here.
  window->m_SkinSize = wxSize(ReadWidth(GetVariableValue(id, variable)), -1);
  window->m_MaskThreshold = c_Threshold;
  for (const auto& item : items)
  {
    std::unique_ptr<CItem> copy = item->Duplicate();
    copy->SetWindow(window.get());
    window->AddItem(std::move(copy));
  }
  return window;
}

std::unique_ptr<CWindowTooltip> CSkinIni::CreateTooltip()
{
  // Two ToolTip sections make four templates: the skin then has no tooltip.
  if (m_TooltipItems.size() != 2)
    return nullptr;
  CSkinListItems* lists = CSkinListItems::Get();
  // The order of the templates matters: the first must be the background image and the second the
  // list. With another type in front the cast fails and no tooltip is made.
  auto* background = dynamic_cast<CItemImage*>(m_TooltipItems[0].get());
  if (!lists || !background)
    return nullptr;

  auto window = std::make_unique<CWindowTooltip>(this, m_Context);
  window->Create();
  window->m_SkinSize = wxSize(m_CalendarWidth, m_CalendarHeight);
  window->m_MaskThreshold = c_Threshold;
  window->SetOffset(wxPoint(10, 0));
  window->m_TextMargins.clear();
  // The second argument of Add is a count, so the margins end up as 0, 0, 0, 10.
  window->m_TextMargins.Add(0, 3);
  window->m_TextMargins.Add(10);

  auto image = std::make_unique<CItemImage>(background);
  image->SetWindow(window.get());
  window->SetTooltipBackground(std::move(image));

  std::unique_ptr<CItem> list = m_TooltipItems[1]->Duplicate();
  list->SetWindow(window.get());
  const CConfig& config = m_Context.settings;
  lists->SetMaxWidth(*list, config.m_MaxTooltipWidth.m_Value);
  // Must come before the move below, which leaves `list` null.
  lists->SetTooltipList(*window, *list);
  window->AddItem(std::move(list));
  return window;
}

void CSkinIni::InitializeTrayIcon(CTrayIconBinding& icon)
{
  icon.Initialize(this);
  icon.SetElement(m_TrayIconElement);
}

// Unlike the tooltip, no set number of templates is required; with none, the window is made and
// gets no items here.
std::unique_ptr<CWindowAlarm> CSkinIni::CreateAlarm()
{
  auto window = std::make_unique<CWindowAlarm>(this, m_Context);
  window->Create();
  window->m_SkinSize = wxSize(-1, -1);
  window->m_MaskThreshold = c_Threshold;
  for (const auto& item : m_AlarmItems)
  {
    std::unique_ptr<CItem> copy = item->Duplicate();
    copy->SetWindow(window.get());
    window->AddItem(std::move(copy));
  }
  return window;
}

// The flags come from a description pass, so LoadSkin(true) has to run first; after a full load
// alone only the calendar is listed and alarm support is not reported.
std::unique_ptr<SkinInfo> CSkinIni::GetSkinInfo()
{
  auto info = std::make_unique<SkinInfo>();
  info->support = SkinInfo::SUPPORT_INI | SkinInfo::SUPPORT_TOOLTIP | SkinInfo::SUPPORT_TRAY_ICON;
  if (m_HasMessageBox)
    info->support |= SkinInfo::SUPPORT_ALARM;
  info->windows.Add(c_Calendar);
  if (m_HasTodoList)
    info->windows.Add(c_TodoList);
  if (m_HasEventList)
    info->windows.Add(c_EventList);
  info->defaultWindows = info->windows;
  CopyVariableMap(m_Variables, info->variables);
  return info;
}

void CSkinIni::LoadScripts(lua_State* /*state*/) {}
