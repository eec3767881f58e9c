// The XML skin reader's item nodes: the walk that turns the children of a
// window, group or row template into items, and the readers of the kinds
// that live beside the windows (images, buttons, texts, clocks, month and
// year names, edit boxes and the three groups).
#include "windows/skinset/SkinXML.h"

#include <algorithm>
#include <initializer_list>
#include <memory>

#include <wx/intl.h>

#include "skin/SkinCalendarItems.h"
#include "util/Log.h"
#include "util/Util.h"
#include "windows/ItemButton.h"
#include "windows/ItemEdit.h"
#include "windows/ItemGroup.h"
#include "windows/ItemGroupCopy.h"
#include "windows/ItemGroupItem.h"
#include "windows/ItemGroupScroll.h"
#include "windows/ItemImage.h"
#include "windows/ItemMonth.h"
#include "windows/ItemText.h"
#include "windows/ItemTime.h"
#include "windows/ItemYear.h"
#include "windows/WindowContainer.h"

namespace
{
// Turns the child nodes of a window, group or row template into item objects. ParseItems walks a
// sibling chain and asks ReadItem for each element; ReadItem picks the reader by node name, and
// the group readers call ParseItems again for their own children, so nesting is plain recursion.
// Readers build an item, fill it from the node's attributes and hand back ownership, or null when
// the node cannot make one. Calendars and schedules are built through the CSkinCalendarItems
// object, which receives their settings as text and their templates under part numbers. Category
// looks go to the reader's shared m_Categories instead.
bool Is(wxXmlNode* node, const wchar_t* name)
{
  return node->GetName().IsSameAs(name, false);
}

// Children that other readers take from the same parent, and comments.
bool IsIgnoredName(wxXmlNode* node)
{
  // A name listed here only silences the "Unknown item" warning. The node still yields no item,
  // because ParseItems asks this after ReadItem has already turned the name down.
  for (const wchar_t* name :
       {L"appearance", L"separator", L"comment", L"nosubtasks", L"collapsed", L"expanded", L"background"})
    if (Is(node, name))
      return true;
  return false;
}

// Declared ahead because ReadItem calls it while its body and helpers stand further down. It is no
// member, so the reader comes in as a parameter.
std::unique_ptr<CItem> ReadSchedule(CSkinXML& reader, CWindowContainer* window, wxXmlNode* node);

}  // namespace

// Adds the items in document order, to the group if one is given and otherwise to the window.
// `pending` may hold a ready-made list item that waits for its place among the siblings; the
// caller still owns it afterwards if no "item" or "header" node turned up. The result is true
// whatever the nodes held, so it tells nothing about skipped ones.
bool CSkinXML::ParseItems(CWindowContainer* window, CItemGroup* group, wxXmlNode* first,
                          std::unique_ptr<CItem>* pending)
{
  for (wxXmlNode* node = first; node; node = node->GetNext())
  {
    // Text and comment nodes sit between the elements in the same sibling chain.
    if (node->GetType() != wxXML_ELEMENT_NODE)
      continue;
    bool known = true;
    std::unique_ptr<CItem> item = ReadItem(window, node, known);
    // With neither a group nor a window to take it, the item is destroyed at the end of this pass.
    if (item)
    {
      if (group)
        group->AddItem(std::move(item));
      else if (window)
        window->AddItem(std::move(item));
      continue;
    }
    // The kind was recognised but its reader gave no item, for instance a text without an element.
    // Calling it unknown here would be misleading.
    if (known)
      continue;
    // Moving the pointer out leaves `*pending` null, so a second "item" or "header" fails the test
    // below and adds nothing. Without a pending list these nodes are passed over silently.
    if (Is(node, L"item") || Is(node, L"header"))
    {
      // Only the first such node places the list, and always in the window:
      // a group's children are never handed one.
      if (pending && *pending && window)
        window->AddItem(std::move(*pending));
    }
    else if (!IsIgnoredName(node))
    {
      CLog::WarningArgs(L"Unknown item \"%s\".", node->GetName());
    }
  }
  return true;
}

// Null has two meanings, and `known` separates them: true means the name is one of the kinds below
// but no item could be made, false means no branch matched the name. Names are compared without
// regard to case, so "Image" and "image" are the same kind.
std::unique_ptr<CItem> CSkinXML::ReadItem(CWindowContainer* window, wxXmlNode* node, bool& known)
{
  known = true;
  if (Is(node, L"image"))
  {
    auto image = std::make_unique<CItemImage>(this, window);
    // When the parser refuses, the half-filled item is freed with the local pointer and the caller
    // sees null.
    return ParseImage(window, node, image.get()) ? std::move(image) : nullptr;
  }
  if (Is(node, L"month"))
    return ReadMonth(window, node);
  if (Is(node, L"year"))
    return ReadYear(window, node);
  if (Is(node, L"calendar"))
    return ReadCalendar(window, node);
  if (Is(node, L"list") || Is(node, L"eventlist") || Is(node, L"todolist") || Is(node, L"calendarlist"))
    return ReadList(window, node);
  if (Is(node, L"schedule"))
    return ReadSchedule(*this, window, node);
  if (Is(node, L"button"))
    return ReadButton(window, node);
  if (Is(node, L"group"))
  {
    // The children are made with the same window but stored in the group. The null last argument
    // means an "item" or "header" node inside a group cannot place the window's pending list.
    auto plain = std::make_unique<CItemGroup>(this, window);
    ParseCommonProperties(node, plain.get());
    ParseItems(window, plain.get(), node->GetChildren(), nullptr);
    return plain;
  }
  if (Is(node, L"scrollgroup"))
    return ReadScrollGroup(window, node);
  if (Is(node, L"copygroup"))
    return ReadCopyGroup(window, node);
  if (Is(node, L"time"))
  {
    auto time = std::make_unique<CItemTime>(this, window);
    return ParseTime(window, node, time.get()) ? std::move(time) : nullptr;
  }
  if (Is(node, L"text"))
  {
    auto text = std::make_unique<CItemText>(this, window);
    return ParseText(window, node, text.get()) ? std::move(text) : nullptr;
  }
  if (Is(node, L"edit"))
    return ReadEdit(window, node);
  known = false;
  return nullptr;
}

// A button is an image with actions, so ParseImage reads the shared part. That call accepts a
// CItemButton even without an element, so a purely clickable area survives.
std::unique_ptr<CItem> CSkinXML::ReadButton(CWindowContainer* window, wxXmlNode* node)
{
  auto button = std::make_unique<CItemButton>(this, window);
  if (!ParseImage(window, node, button.get()))
    return nullptr;
  using Setter = Action* (CItemButton::*)(Action*);
  // "action" and its kin are the older names of the left button's actions;
  // the newer ones, read later, win when they are written.
  static const struct
  {
    // The order of the rows matters, since they are applied from top to bottom and several share a
    // setter. With action="A" and leftaction="B", SetLeftAction runs for A and then for B, so B
    // stays. Moving the older names below the newer ones would reverse that.
    const wchar_t* attribute;
    Setter setter;
  } c_Actions[] = {
      {L"action", &CItemButton::SetLeftAction},
      {L"dblcklaction", &CItemButton::SetLeftDblClkAction},
      {L"holdaction", &CItemButton::SetLeftHoldAction},
      {L"leftaction", &CItemButton::SetLeftAction},
      {L"leftdblcklaction", &CItemButton::SetLeftDblClkAction},
      {L"leftholdaction", &CItemButton::SetLeftHoldAction},
      {L"rightaction", &CItemButton::SetRightAction},
      {L"rightdblcklaction", &CItemButton::SetRightDblClkAction},
      {L"rightholdaction", &CItemButton::SetRightHoldAction},
      {L"middleaction", &CItemButton::SetMiddleAction},
      {L"middledblcklaction", &CItemButton::SetMiddleDblClkAction},
      {L"middleholdaction", &CItemButton::SetMiddleHoldAction},
  };
  for (const auto& entry : c_Actions)
  {
    // Absent and empty attributes both give an empty text here and leave the button's action as it
    // is.
    const wxString text = GetPropertyValue(node, entry.attribute, wxString(), false);
    // A text that does not parse still replaces the earlier action: the
    // skin asked for this one.
    if (!text.empty())
      (button.get()->*entry.setter)(CUtil::ParseAction(text));
  }
  return button;
}

// Reads the common properties and the children first, like a plain group, then the settings of the
// scroll bar and its thumb. Wrong margins cost only that one setting; the group itself is returned
// in any case.
std::unique_ptr<CItem> CSkinXML::ReadScrollGroup(CWindowContainer* window, wxXmlNode* node)
{
  auto group = std::make_unique<CItemGroupScroll>(this, window);
  ParseCommonProperties(node, group.get());
  ParseItems(window, group.get(), node->GetChildren(), nullptr);

  // The misspelt name came first and stays the default of the right one.
  const wxString always = GetPropertyValue(node, L"showscrollbaraways", L"0", true);
  // The value of the misspelt attribute is passed as the default text. With showscrollbaraways="1"
  // alone the result is 1; with showscrollbaralways="0" written as well, the right spelling wins
  // and the result is 0.
  const int showAlways = GetNumber(node, L"showscrollbaralways", always, true);
  const int shrink = GetNumber(node, L"shrinktofit", L"0", true);
  const wxString barElement = GetPropertyValue(node, L"barelement", wxString(), false);
  const wxString barScaling = GetPropertyValue(node, L"barscaling", L"STRETCH", false);
  const wxString barMargins = GetPropertyValue(node, L"barmargins", L"0,0,0,0", false);
  const wxString thumbElement = GetPropertyValue(node, L"thumbelement", wxString(), false);
  const wxString thumbScaling = GetPropertyValue(node, L"thumbscaling", L"STRETCH", false);
  const wxString thumbMargins = GetPropertyValue(node, L"thumbmargins", L"0,0,0,0", false);

  group->m_ShowAlways = showAlways != 0;
  group->m_ShrinkToFit = shrink != 0;
  group->m_BarElement = barElement;
  group->m_BarScaling = CUtil::ParseScaling(barScaling);
  // Exactly four numbers are required, with no padding. "5,5" is logged and m_BarMargins keeps the
  // value it had from construction, whereas an absent attribute reads as four zeros.
  const wxArrayInt bar = CUtil::ParseInts(barMargins, L',');
  if (bar.size() == 4)
    group->m_BarMargins = bar;
  else
    CLog::WarningArgs(L"Unable to parse the margins for the bar \"%s\".", group->m_ID);
  group->m_ThumbElement = thumbElement;
  group->m_ThumbScaling = CUtil::ParseScaling(thumbScaling);
  // The thumb follows the same rule as the bar, checked separately, so one bad list does not
  // discard the other.
  const wxArrayInt thumb = CUtil::ParseInts(thumbMargins, L',');
  if (thumb.size() == 4)
    group->m_ThumbMargins = thumb;
  else
    CLog::WarningArgs(L"Unable to parse the margins for the thumb \"%s\".", group->m_ID);
  return group;
}

// The children are read once, as a single set belonging to the group; the counts are only stored
// here and no copies are made.
std::unique_ptr<CItem> CSkinXML::ReadCopyGroup(CWindowContainer* window, wxXmlNode* node)
{
  auto group = std::make_unique<CItemGroupCopy>(this, window);
  ParseCommonProperties(node, group.get());
  ParseItems(window, group.get(), node->GetChildren(), nullptr);
  // These are the counts as they evaluate at reading time, one in each direction when nothing is
  // written.
  group->m_XCount = GetNumber(node, L"xcount", L"1", true);
  group->m_YCount = GetNumber(node, L"ycount", L"1", true);
  // As written: the group evaluates them again at each build, so counts
  // follow later changes of the variables they name.
  group->m_XCountText = node->GetAttribute(L"xcount", L"1");
  // GetAttribute bypasses GetPropertyValue on purpose: the latter would hand back a text already
  // worked on, and the later evaluation needs the raw expression.
  group->m_YCountText = node->GetAttribute(L"ycount", L"1");
  return group;
}

// Unlike the month, year, time and text readers, this one does not insist on an element, so an
// edit box without one is still returned.
std::unique_ptr<CItem> CSkinXML::ReadEdit(CWindowContainer* window, wxXmlNode* node)
{
  auto edit = std::make_unique<CItemEdit>(this, window);
  ParseCommonProperties(node, edit.get());
  edit->m_Text = GetPropertyValue(node, L"text", wxString(), false);
  edit->m_InfoText = GetPropertyValue(node, L"infotext", wxString(), false);
  edit->m_Element = GetPropertyValue(node, L"element", wxString(), false);
  // The edit box owns both parsed actions. ParseAction is called even for an absent attribute,
  // then with an empty text, so its result for that decides what the box holds.
  edit->m_Action.reset(CUtil::ParseAction(GetPropertyValue(node, L"action", wxString(), false)));
  edit->m_UpdateAction.reset(CUtil::ParseAction(GetPropertyValue(node, L"changeaction", wxString(), false)));
  edit->m_TextColor = GetPropertyValue(node, L"textcolor", L"0,0,0", false);
  edit->m_InfoColor = GetPropertyValue(node, L"infocolor", L"0,0,0", false);
  edit->m_BgColor = GetPropertyValue(node, L"bgcolor", L"255,255,255", false);
  return edit;
}

// Fills the whole item before checking the element, then returns null if there is none, and
// ParseItems leaves the node out.
std::unique_ptr<CItem> CSkinXML::ReadMonth(CWindowContainer* window, wxXmlNode* node)
{
  auto month = std::make_unique<CItemMonth>(this, window);
  ParseCommonProperties(node, month.get());
  const wxString element = GetPropertyValue(node, L"element", wxString(), false);
  const wxString color = GetPropertyValue(node, L"color", L"255,255,255,255", false);
  const wxString showMonth = GetPropertyValue(node, L"showmonth", L"0", false);
  const wxString align = GetPropertyValue(node, L"align", L"BOTTOM-RIGHT", false);
  // Only the lowest bit: 2 leaves the name whole.
  const int abbreviate = GetNumber(node, L"abbreviate", L"0", true, 0);

  // Taking the lowest bit makes 1 and 3 abbreviate while 0 and 2 do not, which differs from the
  // "not zero" tests used for most other switches here.
  month->m_Abbreviate = (abbreviate & 1) != 0;
  month->m_Appearance.element = element;
  month->m_ShowMonth = showMonth;
  month->m_Appearance.align = CUtil::ParseAlign(align);
  month->m_Appearance.color = color;
  // The empty category turns off the "#" lookup, so a value written between two "#" is taken
  // literally for this item.
  ParseFontEffect(node, &month->m_Appearance, wxString());
  if (element.empty())
  {
    CLog::WarningArgs(L"The month with id \"%s\" doesn't have an element.", month->m_ID);
    return nullptr;
  }
  return month;
}

namespace
{
// Integers split at commas, padded with zeros or cut to exactly `count`.
wxArrayInt FixedInts(const wxString& text, size_t count)
{
  // With a count of 4, "1,2" becomes 1,2,0,0 and "1,2,3,4,5" becomes 1,2,3,4. Callers can
  // therefore index up to the count without checking, and a malformed list raises no warning.
  wxArrayInt values = CUtil::ParseInts(text, ',');
  while (values.GetCount() < count)
    values.Add(0);
  while (values.GetCount() > count)
    values.RemoveAt(values.GetCount() - 1);
  return values;
}

// The property read as a number; `fallback` when the text holds none.
int Number(CSkinXML& reader, wxXmlNode* node, const wchar_t* attribute, const wchar_t* defaultValue, int fallback)
{
  // The default text and the fallback serve different cases: an absent attribute is read from
  // `defaultValue`, while `fallback` survives only if ReadNumber finds no number in the text.
  int value = fallback;
  CSkinXML::ReadNumber(reader.GetPropertyValue(node, attribute, defaultValue, true), value);
  return value;
}

// Item settings passed through Set are texts, so numbers go in as plain decimals.
wxString Text(int value)
{
  return wxString::Format(L"%i", value);
}

// Pairs the name of a child node with the part number under which the schedule files its items.
// The numbers 0 to 16 are each used for one list in ReadSchedule, so a new list needs a number of
// its own that the calendar side knows as well.
struct ScheduleList
{
  const wchar_t* name;
  int part;
};

// Looks for each list among the children of the area node. A list the skin leaves out is still
// handed over, as an empty vector. The order of the entries is free, since each one carries its
// part number.
void ReadScheduleLists(CSkinXML& reader, CSkinCalendarItems& maker, CItem& schedule, CWindowContainer* window,
                       wxXmlNode* area, std::initializer_list<ScheduleList> lists)
{
  for (const ScheduleList& list : lists)
    maker.SetScheduleItems(schedule, list.part, reader.ReadChildItems(window, area->GetChildren(), list.name));
}

// Creates the schedule, sets its own properties, then walks the child areas once. Areas may come
// in any order, and a name that matches none of the branches is passed over without a warning. A
// null result means only that there is no calendar items object to create it.
std::unique_ptr<CItem> ReadSchedule(CSkinXML& reader, CWindowContainer* window, wxXmlNode* node)
{
  CSkinCalendarItems* maker = CSkinCalendarItems::Get();
  if (!maker)
    return nullptr;
  std::unique_ptr<CItem> schedule = maker->CreateSchedule(&reader, window);
  reader.ParseCommonProperties(node, schedule.get());
  // Same rule as for the scroll group: the misspelt attribute supplies the default of the right
  // one. The string must stay alive as a local, because the next line passes a pointer into it.
  const wxString alwaysOld = reader.GetPropertyValue(node, L"showscrollbaraways", L"0", true);
  const int always = Number(reader, node, L"showscrollbaralways", alwaysOld.wc_str(), 0);
  const int autoScroll = Number(reader, node, L"autoscroll", L"1", 1);
  const wxString barElement = reader.GetPropertyValue(node, L"barelement", wxString(), false);
  const wxString barScaling = reader.GetPropertyValue(node, L"barscaling", L"STRETCH", false);
  const wxString barMargins = reader.GetPropertyValue(node, L"barmargins", L"0,0,0,0", false);
  const wxString thumbElement = reader.GetPropertyValue(node, L"thumbelement", wxString(), false);
  const wxString thumbScaling = reader.GetPropertyValue(node, L"thumbscaling", L"STRETCH", false);
  const wxString thumbMargins = reader.GetPropertyValue(node, L"thumbmargins", L"0,0,0,0", false);

  schedule->Set(L"barelement", barElement);
  schedule->Set(L"thumbelement", thumbElement);
  // Reduced to "1" or "0", so a skin that writes 2 also switches it on.
  schedule->Set(L"showscrollbaralways", always != 0 ? L"1" : L"0");
  schedule->Set(L"autoscroll", autoScroll != 0 ? L"1" : L"0");
  schedule->Set(L"barscaling", barScaling);
  // The count is only a check; the text itself is passed on as written. With other than four
  // numbers Set is not called at all and the schedule keeps what it had.
  if (CUtil::ParseInts(barMargins, L',').GetCount() == 4)
    schedule->Set(L"barmargins", barMargins);
  else
    CLog::WarningArgs(L"Unable to parse the margins for the bar \"%s\".", schedule->m_ID);
  schedule->Set(L"thumbscaling", thumbScaling);
  if (CUtil::ParseInts(thumbMargins, L',').GetCount() == 4)
    schedule->Set(L"thumbmargins", thumbMargins);
  else
    CLog::WarningArgs(L"Unable to parse the margins for the thumb \"%s\".", schedule->m_ID);
  // At least one day: an absent attribute reads as 0 and is raised to 1, and so is a negative
  // number.
  schedule->Set(L"daycount", Text(std::max(1, Number(reader, node, L"daycount", L"0", 0))));
  schedule->Set(L"todayposition", Text(Number(reader, node, L"todayposition", L"0", 0)));

  // Used below as the default window of category looks; empty when the schedule is read without a
  // window.
  const wxString windowName = window ? window->m_Name : wxString();
  for (wxXmlNode* child = node->GetChildren(); child; child = child->GetNext())
  {
    if (child->GetType() != wxXML_ELEMENT_NODE)
      continue;
    if (Is(child, L"weekdayarea"))
    {
      schedule->Set(L"weekdayarea.h", Text(Number(reader, child, L"h", L"30", 0)));
      ReadScheduleLists(reader, *maker, *schedule, window, child,
                        {{L"normalitems", 0}, {L"todayitems", 1}, {L"weekenditems", 2}});
    }
    else if (Is(child, L"alldayarea"))
    {
      // Each height serves as the fallback of the next, but only where that attribute's text holds
      // no number. Absent attributes use their own defaults, so an area without any of them gets
      // 10, 10, 50 and 20. The reading order must stay as it is for the chain to work.
      const int minHeight = Number(reader, child, L"eventminheight", L"10", 0);
      const int maxHeight = Number(reader, child, L"eventmaxheight", L"10", minHeight);
      const int areaMax = Number(reader, child, L"maxheight", L"50", maxHeight);
      const int preferred = Number(reader, child, L"preferredheight", L"20", areaMax);
      schedule->Set(L"alldayarea.eventminheight", Text(minHeight));
      schedule->Set(L"alldayarea.eventmaxheight", Text(maxHeight));
      schedule->Set(L"alldayarea.maxheight", Text(areaMax));
      schedule->Set(L"alldayarea.preferredheight", Text(preferred));
      ReadScheduleLists(reader, *maker, *schedule, window, child,
                        {{L"titleitems", 5}, {L"normalitems", 6}, {L"weekenditems", 8}, {L"todayitems", 7}});
    }
    else if (Is(child, L"timearea"))
    {
      // Height, width and duration never go below 1: zero, negative and unreadable values all end
      // as 1.
      schedule->Set(L"timearea.h", Text(std::max(1, Number(reader, child, L"h", L"30", 0))));
      schedule->Set(L"timearea.w", Text(std::max(1, Number(reader, child, L"w", L"30", 0))));
      schedule->Set(L"timearea.duration", Text(std::max(1, Number(reader, child, L"duration", L"60", 0))));
      const int top = Number(reader, child, L"topmargin", L"0", 0);
      const int bottom = Number(reader, child, L"bottommargin", L"0", 0);
      // The margins go through a call of their own instead of Set, and always as a pair, so
      // leaving one out sends 0 for it.
      maker->SetScheduleTimeMargins(*schedule, top, bottom);
      ReadScheduleLists(reader, *maker, *schedule, window, child, {{L"normalitems", 3}, {L"nowitems", 4}});
    }
    else if (Is(child, L"currenttime"))
    {
      // This node and every later one of the same name.
      maker->SetScheduleItems(*schedule, 15, reader.ReadChildItems(window, child, L"currenttime"));
    }
    else if (Is(child, L"gridarea"))
    {
      // Parts 9 to 11 are the odd lists and 12 to 14 the even ones, each in the order ordinary,
      // today, weekend.
      ReadScheduleLists(reader, *maker, *schedule, window, child,
                        {{L"odditems", 9},
                         {L"evenitems", 12},
                         {L"oddtodayitems", 10},
                         {L"eventodayitems", 13},
                         {L"oddweekenditems", 11},
                         {L"evenweekenditems", 14}});
    }
    else if (Is(child, L"eventarea"))
    {
      std::unique_ptr<CItemImage> box = maker->CreateEventBox(&reader, window);
      // The result is ignored on purpose of keeping the box: it is false without an element, yet
      // the box is still wanted as the template for events.
      reader.ParseImage(window, child, box.get());
      const wxArrayInt textMargins =
          FixedInts(reader.GetPropertyValue(child, L"textmargins", L"0,0,0,0", false), 4);
      schedule->Set(L"eventarea.textmargins", CUtil::CreateInts(textMargins));
      schedule->Set(L"eventarea.eventminheight", Text(Number(reader, child, L"eventminheight", L"10", 0)));
      std::vector<std::unique_ptr<CItem>> templates;
      // The maker takes a list even for this single template. `box` is empty after the move, so
      // anything that needs it must come before.
      templates.push_back(std::move(box));
      maker->SetScheduleItems(*schedule, 16, std::move(templates));
      // Looks without an element are dropped with a warning, and those that name no window get an
      // empty window name.
      CAppearanceItemArray items = reader.ParseAppearance(child, wxString(), wxString(), false);
      maker->GetScheduleAppearances(*schedule).AddAppearanceItems(0, items);
    }
    else if (Is(child, L"category"))
    {
      const wxString id = reader.GetPropertyValue(child, L"id", wxString(), false);
      // Here a look that names no window gets this schedule's window as its default. The looks are
      // stored in the reader's m_Categories under the id, not in the schedule, so calendars and
      // schedules of the skin add to the same collection.
      CAppearanceItemArray items = reader.ParseAppearance(child, wxString(), windowName, false);
      reader.m_Categories.AddAppearanceItems(id, items);
    }
  }
  return schedule;
}
}  // namespace

// Works like ReadSchedule: creates the item, passes on its own settings, then walks the children.
// Each child is a category, the event text or one of ten named parts; other names are skipped
// without a warning.
std::unique_ptr<CItem> CSkinXML::ReadCalendar(CWindowContainer* window, wxXmlNode* node)
{
  CSkinCalendarItems* maker = CSkinCalendarItems::Get();
  if (!maker)
    return nullptr;
  std::unique_ptr<CItem> calendar = maker->CreateCalendar(this, window);
  ParseCommonProperties(node, calendar.get());
  const wxString layout = GetPropertyValue(node, L"layout", L"GRID", false);
  // Brought to exactly 62 numbers whatever the skin wrote, so a short list ends in zeros and extra
  // numbers are lost.
  const wxArrayInt coords = FixedInts(GetPropertyValue(node, L"coords", wxString(), false), 62);
  const wxString showMonth = GetPropertyValue(node, L"showmonth", L"0", false);
  const int keepToday = GetNumber(node, L"keeptodayinplace", L"0", true, 0);
  const int postCount = GetNumber(node, L"postshowcount", L"0", true, 0);
  const int preCount = GetNumber(node, L"preshowcount", L"0", true, 0);
  auto number = [](int value) { return wxString::Format("%i", value); };
  calendar->Set(L"showmonth", showMonth);
  // Only an exact 1 switches this on; 2 counts as off.
  calendar->Set(L"keeptodayinplace", keepToday == 1 ? L"1" : L"0");
  calendar->Set(L"postshowcount", number(postCount));
  calendar->Set(L"preshowcount", number(preCount));
  calendar->Set(L"layout", layout);
  calendar->Set(L"coords", CUtil::CreateInts(coords));

  // A name's position is its part number, used by the switch below and by the maker. "days" is 0,
  // "events" is 6 and "weeknums" is 9. Reordering the table would file looks and items under the
  // wrong part, and 10 is already taken by the event text.
  static const wchar_t* const c_Parts[] = {L"days",        L"exdays", L"weekends", L"exweekends",
                                           L"today",       L"todayevents", L"events", L"exevents",
                                           L"weekdays",    L"weeknums"};
  const wxString windowName = window ? window->m_Name : wxString();
  for (wxXmlNode* child = node->GetChildren(); child; child = child->GetNext())
  {
    if (child->GetType() != wxXML_ELEMENT_NODE)
      continue;
    if (Is(child, L"category"))
    {
      const wxString id = GetPropertyValue(child, L"id", wxString(), false);
      CAppearanceItemArray items = ParseAppearance(child, wxString(), windowName, false);
      m_Categories.AddAppearanceItems(id, items);
      continue;
    }
    // Handled before the table lookup because it is set up differently: the node itself describes
    // one image box, where the other parts hold lists of items.
    if (Is(child, L"eventtext"))
    {
      std::unique_ptr<CItemImage> box = maker->CreateEventBox(this, window);
      ParseImage(window, child, box.get());
      const wxArrayInt textMargins = FixedInts(GetPropertyValue(child, L"textmargins", L"0,0,0,0", false), 4);
      const wxArrayInt areaMargins = FixedInts(GetPropertyValue(child, L"areamargins", L"0,0,0,0", false), 4);
      // An absent or unreadable height is passed on as -1.
      const int maxHeight = GetNumber(child, L"maxheight", L"-1", true, -1);
      maker->SetEventText(*calendar, textMargins, areaMargins, maxHeight);
      std::vector<std::unique_ptr<CItem>> templates;
      templates.push_back(std::move(box));
      maker->SetItems(*calendar, 10, std::move(templates));
      CAppearanceItemArray items = ParseAppearance(child, wxString(), wxString(), false);
      maker->GetAppearances(*calendar).AddAppearanceItems(10, items);
      continue;
    }
    int part = -1;
    // The names differ from one another, so at most one entry matches and running on after a match
    // changes nothing.
    for (int i = 0; i < 10; ++i)
    {
      if (Is(child, c_Parts[i]))
        part = i;
    }
    if (part < 0)
      continue;
    switch (part)
    {
      case 0:
        calendar->Set(L"days.w", number(GetNumber(child, L"w", L"0", true, 0)));
        calendar->Set(L"days.h", number(GetNumber(child, L"h", L"0", true, 0)));
        break;
      case 1:
      {
        const int before = GetNumber(child, L"showpreexdays", L"1", true, 1);
        // The value for the days before is the fallback for the days after, used only when the
        // latter's text holds no number. An absent showpostexdays still reads as 1, even with
        // showpreexdays="0".
        const int after = GetNumber(child, L"showpostexdays", L"1", true, before);
        calendar->Set(L"exdays.showpreexdays", number(before));
        calendar->Set(L"exdays.showpostexdays", number(after));
        break;
      }
      case 6:
        calendar->Set(L"events.separate", number(GetNumber(child, L"separate", L"0", true, 0)));
        // Read from the "events" node but stored under a key without the "events." prefix, so it
        // must be looked up by that bare name.
        calendar->Set(L"ignorecategories", number(GetNumber(child, L"ignorecategories", L"0", true, 0)));
        calendar->Set(L"events.margins",
                      CUtil::CreateInts(FixedInts(GetPropertyValue(child, L"margins", L"0,0,0,0", false), 4)));
        break;
      case 8:
        calendar->Set(L"weekdays.abbreviate", number(GetNumber(child, L"abbreviate", L"1", true, 0)));
        calendar->Set(L"weekdays.height", number(GetNumber(child, L"height", L"0", true, 0)));
        calendar->Set(L"weekdays.width", number(GetNumber(child, L"width", L"0", true, 0)));
        calendar->Set(L"weekdays.coords",
                      CUtil::CreateInts(FixedInts(GetPropertyValue(child, L"coords", wxString(), false), 62)));
        break;
      case 9:
        calendar->Set(L"weeknums.firstdayonly", number(GetNumber(child, L"firstdayonly", L"1", true, 0)));
        // Both flags go in one call, each reduced to true or false, and an absent attribute counts
        // as false.
        maker->SetWeekNumberEnds(*calendar, GetNumber(child, L"ignorefirstday", L"0", true, 0) != 0,
                                 GetNumber(child, L"ignorelastday", L"0", true, 0) != 0);
        calendar->Set(L"weeknums.width", number(GetNumber(child, L"width", L"0", true, 0)));
        break;
      default:
        break;
    }
    CAppearanceItemArray items = ParseAppearance(child, wxString(), wxString(), false);
    maker->GetAppearances(*calendar).AddAppearanceItems(part, items);
    // Starts at the child itself, not at its children, because ReadChildItems expects the holder
    // nodes as siblings. Passing the children would search for a "days" node inside "days". Later
    // siblings of the same name are collected too.
    maker->SetItems(*calendar, part, ReadChildItems(window, child, child->GetName()));
  }
  return calendar;
}

// Same course as ReadMonth without the abbreviation: the item is filled first, and a missing
// element is logged and gives null.
std::unique_ptr<CItem> CSkinXML::ReadYear(CWindowContainer* window, wxXmlNode* node)
{
  auto year = std::make_unique<CItemYear>(this, window);
  ParseCommonProperties(node, year.get());
  const wxString element = GetPropertyValue(node, L"element", wxString(), false);
  const wxString color = GetPropertyValue(node, L"color", L"255,255,255,255", false);
  const wxString showMonth = GetPropertyValue(node, L"showmonth", L"0", false);
  const wxString align = GetPropertyValue(node, L"align", L"BOTTOM-RIGHT", false);

  year->m_Appearance.element = element;
  year->m_ShowMonth = showMonth;
  year->m_Appearance.align = CUtil::ParseAlign(align);
  year->m_Appearance.color = color;
  ParseFontEffect(node, &year->m_Appearance, wxString());
  if (element.empty())
  {
    CLog::WarningArgs(L"The year with id \"%s\" doesn't have an element.", year->m_ID);
    return nullptr;
  }
  return year;
}

// Shared by images, buttons and the event boxes of calendars and schedules. It fills the item
// completely before deciding, so callers that ignore a false result still hold a usable
// description. A missing element is not logged here, unlike in ParseText and ParseTime.
bool CSkinXML::ParseImage(CWindowContainer* /*window*/, wxXmlNode* node, CItemImage* item)
{
  if (!node || !item)
    return false;
  ParseCommonProperties(node, item);
  const wxString element = GetPropertyValue(node, L"element", wxString(), false);
  const wxString scaling = GetPropertyValue(node, L"scaling", L"STRETCH", false);
  const int frame = GetNumber(node, L"frame", L"0", true, 1);
  const wxString margins = GetPropertyValue(node, L"margins", L"0,0,0,0", false);
  const wxString tooltip = GetPropertyValue(node, L"tooltip", wxString(), false);
  const int minSize = GetNumber(node, L"minsizefromimage", L"1", true, 1);
  const int maxSize = GetNumber(node, L"maxsizefromimage", L"0", true, 1);
  const wxString align = GetPropertyValue(node, L"align", L"TOP-LEFT", false);

  item->m_Element = element;
  item->m_Scaling = CUtil::ParseScaling(scaling);
  item->m_Frame = frame;
  const wxArrayInt numbers = CUtil::ParseInts(margins, L',');
  // "4,4" is logged and leaves m_Margins as they were; nothing is padded.
  if (numbers.size() == 4)
    item->m_Margins = numbers;
  else
    CLog::WarningArgs(L"Unable to parse the margins for the item \"%s\".", item->m_ID);
  item->m_Tooltip = tooltip;
  // Exactly 1, unlike the item's own setter: skins have relied on 2 being off.
  item->m_SizeFromImage = minSize == 1;
  item->m_NoUpscaling = maxSize == 1;
  item->m_Align = CUtil::ParseAlign(align);
  // A button draws its states even without an element.
  return !element.empty() || dynamic_cast<CItemButton*>(item);
}

// Returns false for a missing element after filling the item; both callers, ReadItem and
// ReadChildItems, then drop it. An unreadable link colour or alignment does not affect the result.
bool CSkinXML::ParseText(CWindowContainer* /*window*/, wxXmlNode* node, CItemText* item)
{
  if (!node || !item)
    return false;
  ParseCommonProperties(node, item);
  const wxString element = GetPropertyValue(node, L"element", wxString(), false);
  const wxString color = GetPropertyValue(node, L"color", L"255,255,255,255", false);
  const wxString linkColor = GetPropertyValue(node, L"linkcolor", L"200,200,200,255", false);
  const wxString align = GetPropertyValue(node, L"align", L"BOTTOM-RIGHT", false);
  const wxString text = GetPropertyValue(node, L"text", wxString(), false);
  const int lines = GetNumber(node, L"lines", L"0", true);

  item->m_Lines = lines;
  item->m_Text = text;
  item->m_Appearance.element = element;
  item->m_Appearance.align = CUtil::ParseAlign(align);
  item->m_Appearance.color = color;
  item->m_Appearance.linkColor = linkColor;
  ParseFontEffect(node, &item->m_Appearance, wxString());
  if (element.empty())
  {
    CLog::WarningArgs(L"The text with id \"%s\" doesn't have an element.", item->m_ID);
    return false;
  }
  return true;
}

// Follows ParseText: all properties first, then false and a warning if the element is missing.
bool CSkinXML::ParseTime(CWindowContainer* /*window*/, wxXmlNode* node, CItemTime* item)
{
  if (!node || !item)
    return false;
  ParseCommonProperties(node, item);
  const wxString element = GetPropertyValue(node, L"element", wxString(), false);
  const wxString color = GetPropertyValue(node, L"color", L"255,255,255,255", false);
  const wxString align = GetPropertyValue(node, L"align", L"BOTTOM-RIGHT", false);
  const wxString format = GetPropertyValue(node, L"format", L"%X", false);
  // The default is a translated word, so for an absent attribute the name given to SetTimeZone
  // follows the program's language.
  const wxString zone = GetPropertyValue(node, L"timezone", _("Local"), false);
  const int dst = GetNumber(node, L"dst", L"1", true);
  const int remainder = GetNumber(node, L"remainder", L"60", true);
  const int pivotX = GetNumber(node, L"cx", L"0", true);
  const int pivotY = GetNumber(node, L"cy", L"0", true);
  const int antialias = GetNumber(node, L"antialias", L"1", true);
  const wxString showMonth = GetPropertyValue(node, L"showmonth", wxString(), false);

  item->m_Appearance.element = element;
  item->m_Appearance.align = CUtil::ParseAlign(align);
  item->SetFormat(format);
  // Zone and daylight saving switch are set together; the switch is on unless the skin writes 0.
  item->SetTimeZone(zone, dst != 0);
  item->m_Remainder = remainder;
  item->m_PivotX = pivotX;
  item->m_PivotY = pivotY;
  item->m_Antialias = antialias != 0;
  item->m_Appearance.color = color;
  item->m_ShowMonth = showMonth;
  ParseFontEffect(node, &item->m_Appearance, wxString());
  if (element.empty())
  {
    CLog::WarningArgs(L"The time with id \"%s\" doesn't have an element.", item->m_ID);
    return false;
  }
  return true;
}

// Collects templates for the parts of calendars and schedules. Searches `first` and its later
// siblings for holders of the given name and reads their children in document order, so two
// holders of one name give one joined list. The items are added to no window or group; the caller
// owns them. A null `first` gives an empty list.
std::vector<std::unique_ptr<CItem>> CSkinXML::ReadChildItems(CWindowContainer* window, wxXmlNode* first,
                                                             const wxString& name)
{
  std::vector<std::unique_ptr<CItem>> items;
  for (wxXmlNode* holder = first; holder; holder = holder->GetNext())
  {
    if (holder->GetType() != wxXML_ELEMENT_NODE || !holder->GetName().IsSameAs(name, false))
      continue;
    for (wxXmlNode* node = holder->GetChildren(); node; node = node->GetNext())
    {
      if (node->GetType() != wxXML_ELEMENT_NODE)
        continue;
      // Templates can only be images, times and texts. Other elements, such as buttons or groups,
      // are skipped without a warning, as are items whose parser returns false.
      if (Is(node, L"image"))
      {
        auto image = std::make_unique<CItemImage>(this, window);
        if (ParseImage(window, node, image.get()))
          items.push_back(std::move(image));
      }
      else if (Is(node, L"time"))
      {
        auto time = std::make_unique<CItemTime>(this, window);
        if (ParseTime(window, node, time.get()))
          items.push_back(std::move(time));
      }
      else if (Is(node, L"text"))
      {
        auto text = std::make_unique<CItemText>(this, window);
        if (ParseText(window, node, text.get()))
          items.push_back(std::move(text));
      }
    }
  }
  return items;
}

// Builds one row from its template node, which must not be null. Only the id is read from the node
// itself, not the common properties; the children become items of the row through ParseItems, so a
// row may hold any kind that ReadItem knows, groups included.
std::unique_ptr<CItemGroupItem> CSkinXML::ParseItemGroupItem(CWindowContainer* window, wxXmlNode* node,
                                                             unsigned long slot)
{
  auto row = std::make_unique<CItemGroupItem>(this, window, slot);
  row->m_ID = GetPropertyValue(node, L"id", wxString(), false);
  ParseItems(window, row.get(), node->GetChildren(), nullptr);
  return row;
}
