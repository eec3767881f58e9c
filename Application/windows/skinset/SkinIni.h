// CSkinIni: the reader that converts the older INI skins into the skin
// model: it reads the INI file's sections into elements ("ini.*"),
// appearances and template items, and builds the calendar, list, alarm and
// tooltip windows from copies of those templates. Created by the skin
// manager; GUI thread only.
//
// The file holds either one section "Plumetra" with every key (the oldest
// form) or one section per part ("Background", "Days", "Todo", ...), plus
// numbered "Time", "Button", "Image" and "Profile" sections.
#pragma once

#include <memory>
#include <vector>

#include <wx/colour.h>
#include <wx/dynarray.h>
#include <wx/filename.h>
#include <wx/string.h>

#include "skin/Skin.h"

class wxFileConfig;
class CItem;
class CItemGroupItem;
struct Action;
struct AppearanceItem;

using CIniItems = std::vector<std::unique_ptr<CItem>>;

class CSkinIni : public CSkin
{
 public:
  CSkinIni(const wxString& path, const wxString& name, const ViewContext& context);
  // Deletes the template items (calendar, task list, event list, alarm,
  // tooltip, in that order), then the skin part.
  ~CSkinIni() override;

  // describeOnly reads only what the description needs (window widths and
  // which windows exist). False when the file cannot be read; a full load
  // also fails for a file without any section, a description for one
  // without a main section.
  bool LoadSkin(bool describeOnly) override;
  // Registers the default tray elements, then the built-in ones.
  bool ReadElements() override;
  void ReadCategories(bool templatesOnly) override;
  // "Calendar", "Event List" or "Todo List", each with an optional instance
  // number; null (one warning) for any other id.
  std::unique_ptr<CWindowContainer> CreateWindow(const wxString& id) override;
  // Null unless the skin's ToolTip section made exactly its two templates.
  std::unique_ptr<CWindowTooltip> CreateTooltip() override;
  // Always shows the default tray icon; the user's choice is not asked.
  void InitializeTrayIcon(CTrayIconBinding& icon) override;
  // Made even when the skin has no MessageBox section.
  std::unique_ptr<CWindowAlarm> CreateAlarm() override;
  std::unique_ptr<SkinInfo> GetSkinInfo() override;
  // INI skins have no scripts.
  void LoadScripts(lua_State* state) override;

  // ---- Old value forms ----
  // Old alignment number (low digit 0 left, 1 right, 2 centre; 16 middle,
  // 32 bottom) to an eAlign value; unknown numbers give TOP-LEFT.
  static int ConvertAlign(long number);
  // Old colour text, one hexadecimal 0xBBGGRR (a fourth byte is dropped);
  // always opaque, black when the text holds no number.
  static wxColour ParseColor(const wxString& value);
  // The same as the skin's colour text "r,g,b,255".
  static wxString ParseColorString(const wxString& value);
  // An image file of the skin folder (trailing blanks dropped) as an
  // element of the id: count 10 a bitmap font of the digits with that
  // separation between glyphs, 32 a strip whose first cell is skipped, any
  // other count that many frames. False, and nothing made, for an empty
  // name; a refused id (already registered) still answers true.
  bool LoadImage(wxString name, long count, long separation, const wxString& id);
  // Old font definition "height/width/escapement/orientation/weight/italic/
  // underline/strikeout/charset/out/clip/quality/pitch/face" as a font
  // element of the id; a negative height is pixels at 96 per inch. False,
  // and nothing made, without any "/".
  bool LoadFont(const wxString& definition, const wxString& id);
  // The speech bubble behind INI tooltips, 50 x 40 pixels, as four frames
  // with the tail at each corner (1 lower left, 2 lower right, 3 upper left,
  // 4 upper right).
  void CreateTooltipBackground(const wxString& id, const wxColour& colour);
  // Gives a task list the event list's header look and header row in place
  // of any it had; nothing while no EventList section has been read.
  void SetTodoHeader(CItem& todoList);
  // An old bang command ("!PlumetraShowNext 2") as a call of a global
  // script function. Null (one warning) for an unknown command; an empty
  // command gives an Action with no name. The caller owns it.
  static Action* CreateAction(const wxString& command);

  // The bytes of an INI skin as text: UTF-8 when they are UTF-8 (a byte
  // order mark dropped), else Windows-1252, the encoding of the platform
  // these skins come from.
  static wxString DecodeSkinText(const char* bytes, size_t length);
  // Four numbers, left, top, right, bottom: missing ones 0, further ones
  // dropped.
  static wxArrayInt ReadMargins(const wxString& text);

 protected:
  // ---- Section parsers; each reads the section the config is in ----
  void ParseBackground(wxFileConfig& config);
  void ParseYear(wxFileConfig& config);
  void ParseMonth(wxFileConfig& config);
  void ParseDays(wxFileConfig& config);
  void ParseToday(wxFileConfig& config);
  void ParseWeekdays(wxFileConfig& config);
  void ParseEvent(wxFileConfig& config);
  void ParseWeekNumbers(wxFileConfig& config);
  void ParseTodo(wxFileConfig& config);
  void ParseTooltip(wxFileConfig& config);
  void ParseMessageBox(wxFileConfig& config);
  void ParseEventList(wxFileConfig& config);
  void ParseTime(wxFileConfig& config);
  void ParseButton(wxFileConfig& config);
  void ParseImage(wxFileConfig& config);
  void ParseProfile(wxFileConfig& config);

  // ---- Placement shared by the parsers ----
  // Sets the coordinate text and its raw text alike, so that a reload of
  // the item keeps the place.
  static void SetCoordinate(CItem& item, int slot, const wxString& text);
  static void SetCoordinate(CItem& item, int slot, long value);
  // Corners 0, 0 from the top-left and the bottom-right: the whole window.
  static void CoverWindow(CItem& item);
  // x1, y1 and an origin1 that follows their signs (negative: from the
  // right or bottom edge).
  static void PlaceAt(CItem& item, long x, long y);
  // The list item of the kind, or null (logged) while no maker of list
  // items is installed.
  std::unique_ptr<CItem> CreateList(int kind);
  // A list in the window less the text margins; the indent moves its left
  // edge out so that indented rows start at the margin.
  static void PlaceList(CItem& list, const wxArrayInt& margins, int indent);
  // A list window's stretched background; `width` becomes the least width
  // it asks for.
  void AddListBackground(CIniItems& items, const wxString& element, const wxString& margins, int& width);
  // The image of a list's row template.
  std::unique_ptr<CItem> RowImage(const wxString& id, const wxString& element, int x, int y, long align);
  // The button over the strip above a list; a double click calls the
  // function.
  std::unique_ptr<CItem> TopButton(int height, const wxString& function);
  // Shared by the Today, Weekdays, Event and WeekNumbers parsers.
  struct DayPart;
  void ParseDayPart(wxFileConfig& config, const DayPart& part);

  // The steps of LoadSkin.
  void ReadSection(wxFileConfig& config, const wxString& name, bool& mainSeen, bool& daysRead);
  void DescribeSection(wxFileConfig& config, const wxString& name, bool& mainSeen, bool& result);
  // The four parts drawn into the days item (Today, Weekdays, Event,
  // WeekNumbers); null when there is no days item yet.
  CItem* FindDays();
  // A list window's item list, built as the calendar's.
  std::unique_ptr<CWindowContainer> CreateListWindow(const wxString& id, const wxString& variable,
                                                     const CIniItems& items);
  // The item list a Time, Button or Image section's "Window" number
  // chooses; null for Time's 5 (the item is dropped).
  CIniItems* ItemsForWindow(long window, bool time);

  wxFileName m_SkinFile;
  // While loading: "/" and the name of the section being read, and where
  // the first Days section's keys are.
  wxString m_SectionPath;
  wxString m_DaysGroup;
  // Kept from the Days section for the sections read after it.
  long m_DaysIgnoreToday = 0;
  long m_DaysIgnoreEvent = 0;
  long m_DaysX = 0;
  long m_DaysY = 0;
  long m_DaysW = 0;
  long m_DaysH = 0;
  // Never changed: the calendar and tooltip windows are sized by their items.
  int m_CalendarWidth = -1;
  int m_CalendarHeight = -1;
  // Kept from the Event section for the Profile sections.
  long m_EventFrameCount = 0;
  long m_EventSeparation = 0;
  long m_EventAlign = 0;
  // Kept from the EventList and Todo sections for the category looks.
  wxString m_EventListFont;
  int m_EventListItemAlign;  // eAlign
  int m_EventListWidth = -1;
  wxArrayInt m_EventListItemPadding;
  wxArrayInt m_TodoItemPadding;
  int m_TodoWidth = -1;
  // Borrowed from the item lists below: the last task list read, and the
  // last event list's header look and header row.
  CItem* m_TodoList = nullptr;
  AppearanceItem* m_EventListHeaderAppearance = nullptr;
  CItemGroupItem* m_EventListHeaderRow = nullptr;
  // Template items made for the skin with no window; windows get copies.
  CIniItems m_CalendarItems;
  CIniItems m_TodoItems;
  CIniItems m_EventListItems;
  CIniItems m_AlarmItems;
  CIniItems m_TooltipItems;
  // Each profile's icon goes one layer above the one before.
  int m_IconLayer = 20;
  wxString m_TrayIconElement;
  // Set only by a description pass.
  bool m_HasTodoList = false;
  bool m_HasEventList = false;
  bool m_HasMessageBox = false;
};
