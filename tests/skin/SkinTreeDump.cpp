/*
 * Writes a loaded skin window as indented text and compares that text with a stored file, so that
 * a change in how a skin is read shows up as a difference between lines. The window's dump prints
 * its own values and passes its items to Children, which calls the item dump. For groups that dump
 * calls Children again, one level deeper, and lists print their separator and slots the same way.
 * The functions hand their text back by value and share no state. Field order, blanks and line
 * ends are all part of the stored format, so changing any of them makes the existing files differ.
 */
#include "SkinTreeDump.h"

#include <gtest/gtest.h>
#include <wx/ffile.h>
#include <wx/utils.h>

#include "lists/ItemList.h"
#include "lists/ItemListAlarm.h"
#include "lists/ItemListTooltip.h"
#include "skin/AppearanceItem.h"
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
#include "windows/WindowTooltip.h"

namespace skin_tree
{
namespace
{
// Puts commas between the numbers only, so an empty array gives an empty text.
wxString Ints(const wxArrayInt& numbers)
{
  wxString text;
  for (size_t i = 0; i < numbers.size(); ++i)
    text << (i ? L"," : L"") << numbers[i];
  return text;
}

// The quotes make empty texts and outer blanks visible in the dump. Quotes inside the text are
// left as they are.
wxString Quoted(const wxString& text)
{
  return L"\"" + text + L"\"";
}

// A missing action gives "-", while one with an empty name gives "()", so the two stay distinct.
// Arguments are parted by a bar, as in Name(a|b).
wxString ActionText(const Action* action)
{
  if (!action)
    return L"-";
  wxString text = action->name + L"(";
  for (size_t i = 0; i < action->arguments.size(); ++i)
    text << (i ? L"|" : L"") << action->arguments[i];
  return text + L")";
}

wxString Indent(int depth)
{
  return wxString(L' ', depth * 2);
}

// The part shared by all item kinds. It starts with a blank and has no line end, because the
// caller has already written the kind and goes on with its own fields.
wxString Common(const CItem& item)
{
  // Must have one name for each coordinate slot of CItem, in the same order. The loop runs to
  // COORD_COUNT and would read past the array if a slot were added there alone.
  static const wchar_t* const c_Slots[] = {L"x1", L"y1", L"x2", L"y2", L"w", L"h"};
  wxString text = L" id=" + Quoted(item.m_ID);
  for (int slot = 0; slot < CItem::COORD_COUNT; ++slot)
  {
    // A slot is left out only if both forms are empty. If just the raw text is set, the line shows
    // an empty value followed by the raw one.
    if (item.m_Coordinates[slot].empty() && item.m_RawCoordinates[slot].empty())
      continue;
    text << L" " << c_Slots[slot] << L"=" << Quoted(item.m_Coordinates[slot]);
    // The raw text appears only where it differs, which keeps plain coordinates short: x1="10" and
    // nothing more.
    if (item.m_RawCoordinates[slot] != item.m_Coordinates[slot])
      text << L"[raw " << Quoted(item.m_RawCoordinates[slot]) << L"]";
  }
  text << L" origin=" << CUtil::CreateAlign(item.m_Origin1) << L"/" << CUtil::CreateAlign(item.m_Origin2);
  if (!item.m_Visible)
    text << L" hidden";
  if (item.m_ZOrder)
    text << L" z=" << item.m_ZOrder;
  // Compared as text, so only exactly four zeros are left out. An array of another length is
  // printed, even an empty one.
  if (Ints(item.m_ExtraArea) != L"0,0,0,0")
    text << L" extra=" << Ints(item.m_ExtraArea);
  text << L" interval=" << item.m_UpdateInterval;
  return text;
}

// Used for images and for buttons, whose image part is the same. The tooltip is the one field left
// out when empty.
wxString Image(const CItemImage& image)
{
  wxString text;
  text << L" element=" << Quoted(image.m_Element) << L" scaling=" << CUtil::CreateScaling(image.m_Scaling)
       << L" frame=" << image.m_Frame << L" margins=" << Ints(image.m_Margins) << L" align="
       << CUtil::CreateAlign(image.m_Align) << L" minsize=" << image.m_SizeFromImage << L" maxsize="
       << image.m_NoUpscaling;
  if (!image.m_Tooltip.empty())
    text << L" tooltip=" << Quoted(image.m_Tooltip);
  return text;
}

wxString Appearance(const AppearanceItem& item, int depth)
{
  return Indent(depth) + L"appearance" + Dump(item) + L"\n";
}

// Keeps the order of the vector, so a changed order of items changes the dump. Each entry is
// dereferenced and must not be null.
wxString Children(const std::vector<std::unique_ptr<CItem>>& children, int depth)
{
  wxString text;
  for (const auto& child : children)
    text << Dump(*child, depth);
  return text;
}

// Continues the line its caller began and ends it after the padding. Everything after that stands
// on lines of its own, one or two levels deeper.
wxString List(const CItemList& list, int depth)
{
  wxString text;
  text << L" maxwidth=" << list.m_MaxWidth << L" separatorpadding=" << Ints(list.m_SeparatorPadding) << L"\n";
  if (list.m_Separator)
    text << Indent(depth + 1) << L"separator:\n" << Dump(*list.m_Separator, depth + 2);
  // The list is const here, and the cast drops that for the GetAppearances call below.
  auto& appearances = const_cast<CAppearanceContainer&>(list.m_Appearances);
  // An empty slot is still printed, as "none", so the numbers match the positions in the array.
  // Its appearances are listed even when it has no group item.
  for (size_t slot = 0; slot < list.m_GroupItems.size(); ++slot)
  {
    text << Indent(depth + 1) << L"slot " << slot << L":";
    text << (list.m_GroupItems[slot] ? L"\n" + Dump(*list.m_GroupItems[slot], depth + 2) : L" none\n");
    for (AppearanceItem* item : appearances.GetAppearances(slot))
      text << Appearance(*item, depth + 2);
  }
  return text;
}
}  // namespace

// Prints every field, defaults included, as part of one line. Indentation and line end come from
// Appearance.
wxString Dump(const AppearanceItem& item)
{
  wxString text;
  text << L" target=" << item.target << L" window=" << Quoted(item.window) << L" layer=" << item.layer
       << L" priority=" << item.priority << L" visible=" << item.visible << L" showalways=" << item.showAlways
       << L" ignoredefault=" << item.ignoreDefault << L" align=" << CUtil::CreateAlign(item.align)
       << L" element=" << Quoted(item.element) << L" color=" << Quoted(item.color) << L" linkcolor="
       << Quoted(item.linkColor) << L" effect=" << CUtil::CreateEffect(item.effect) << L" effectcolor="
       << Quoted(item.effectColor) << L" blur=" << item.effectBlur << L" effectoffset=" << item.effectOffsetX
       << L"," << item.effectOffsetY << L" padding=" << Ints(item.padding) << L" offset=" << Ints(item.offset)
       << L" indent=" << item.indent << L" scaling=" << CUtil::CreateScaling(item.scaling) << L" margins="
       << Ints(item.margins);
  return text;
}

// The first cast that succeeds decides the kind, so a derived class must be tested before its
// base. A button is also an image: tested after it, the button would be printed as an image and
// lose its actions.
wxString Dump(const CItem& item, int depth)
{
  wxString text = Indent(depth);
  if (auto* button = dynamic_cast<const CItemButton*>(&item))
  {
    text << L"button" << Common(item) << Image(*button) << L"\n";
    // Borrows the pointers for this call only, and the button keeps its actions. All nine are
    // printed in this order, with "-" for those not set.
    const struct
    {
      const wchar_t* name;
      const Action* action;
    } actions[] = {
        {L"left", button->m_LeftAction.get()},     {L"leftdblclk", button->m_LeftDblClkAction.get()},
        {L"lefthold", button->m_LeftHoldAction.get()}, {L"right", button->m_RightAction.get()},
        {L"rightdblclk", button->m_RightDblClkAction.get()}, {L"righthold", button->m_RightHoldAction.get()},
        {L"middle", button->m_MiddleAction.get()}, {L"middledblclk", button->m_MiddleDblClkAction.get()},
        {L"middlehold", button->m_MiddleHoldAction.get()},
    };
    text << Indent(depth + 1) << L"actions";
    for (const auto& entry : actions)
      text << L" " << entry.name << L"=" << ActionText(entry.action);
    return text + L"\n";
  }
  if (auto* image = dynamic_cast<const CItemImage*>(&item))
    return text + L"image" + Common(item) + Image(*image) + L"\n";
  if (auto* label = dynamic_cast<const CItemText*>(&item))
  {
    text << L"text" << Common(item) << L" text=" << Quoted(label->m_Text) << L" lines=" << label->m_Lines << L"\n";
    return text + Appearance(label->m_Appearance, depth + 1);
  }
  if (auto* clock = dynamic_cast<const CItemTime*>(&item))
  {
    // Prints the zone as written in the skin and also the offset it was resolved to, so a wrong
    // conversion shows even if the text was kept.
    text << L"time" << Common(item) << L" format=" << Quoted(clock->m_Format) << L" zone="
         << Quoted(clock->m_ZoneText) << L"(" << clock->m_Zone.GetOffset() << L"s) dst=" << clock->m_Dst
         << L" remainder=" << clock->m_Remainder << L" pivot=" << clock->m_PivotX << L"," << clock->m_PivotY
         << L" antialias=" << clock->m_Antialias << L" showmonth=" << Quoted(clock->m_ShowMonth) << L"\n";
    return text + Appearance(clock->m_Appearance, depth + 1);
  }
  if (auto* month = dynamic_cast<const CItemMonth*>(&item))
  {
    text << L"month" << Common(item) << L" showmonth=" << Quoted(month->m_ShowMonth) << L" abbreviate="
         << month->m_Abbreviate << L"\n";
    return text + Appearance(month->m_Appearance, depth + 1);
  }
  if (auto* year = dynamic_cast<const CItemYear*>(&item))
  {
    text << L"year" << Common(item) << L" showmonth=" << Quoted(year->m_ShowMonth) << L"\n";
    return text + Appearance(year->m_Appearance, depth + 1);
  }
  if (auto* edit = dynamic_cast<const CItemEdit*>(&item))
  {
    return text + L"edit" + Common(item) + L" text=" + Quoted(edit->m_Text) + L" infotext=" +
           Quoted(edit->m_InfoText) + L" element=" + Quoted(edit->m_Element) + L" action=" +
           ActionText(edit->m_Action.get()) + L" updateaction=" + ActionText(edit->m_UpdateAction.get()) +
           L" colors=" + Quoted(edit->m_TextColor) + L"/" + Quoted(edit->m_InfoColor) + L"/" +
           Quoted(edit->m_BgColor) + L"\n";
  }
  if (auto* copy = dynamic_cast<const CItemGroupCopy*>(&item))
  {
    // Lists the templates once instead of the copies made from them. The counts are given as
    // numbers and as the texts they come from.
    text << L"copygroup" << Common(item) << L" count=" << copy->m_XCount << L"x" << copy->m_YCount
         << L" counttexts=" << Quoted(copy->m_XCountText) << L"," << Quoted(copy->m_YCountText) << L"\n";
    return text + Children(copy->m_Templates, depth + 1);
  }
  if (auto* scroll = dynamic_cast<const CItemGroupScroll*>(&item))
  {
    text << L"scrollgroup" << Common(item) << L" showalways=" << scroll->m_ShowAlways << L" shrink="
         << scroll->m_ShrinkToFit << L" bar=" << Quoted(scroll->m_BarElement) << L"/"
         << CUtil::CreateScaling(scroll->m_BarScaling) << L"/" << Ints(scroll->m_BarMargins) << L" thumb="
         << Quoted(scroll->m_ThumbElement) << L"/" << CUtil::CreateScaling(scroll->m_ThumbScaling) << L"/"
         << Ints(scroll->m_ThumbMargins) << L"\n";
    return text + Children(scroll->m_Children, depth + 1);
  }
  // The format needs an unsigned long, so a change to the type of m_Kind has to be followed here.
  if (auto* row = dynamic_cast<const CItemGroupItem*>(&item))
    return text + wxString::Format(L"row kind=%lu", row->m_Kind) + Common(item) + L"\n" +
           Children(row->m_Children, depth + 1);
  if (auto* group = dynamic_cast<const CItemGroup*>(&item))
    return text + L"group" + Common(item) + L"\n" + Children(group->m_Children, depth + 1);
  // The cast has just proved the item to be a list, which makes the static cast to CItemList
  // valid.
  if (dynamic_cast<const CItemListTooltip*>(&item))
    return text + L"tooltiplist" + Common(item) + List(static_cast<const CItemList&>(item), depth);
  if (dynamic_cast<const CItemListAlarm*>(&item))
    return text + L"alarmlist" + Common(item) + List(static_cast<const CItemList&>(item), depth);
  // An item of a kind not handled above still leaves a line, so it can't vanish from the dump
  // unnoticed. A new item class needs a branch of its own before this.
  return text + L"unknown kind" + Common(item) + L"\n";
}

wxString Dump(CWindowContainer& window)
{
  wxString text;
  text << L"window " << Quoted(window.m_Name) << L" size=" << window.m_SkinSize.x << L"x" << window.m_SkinSize.y
       << L" min=" << window.m_MinSize.x << L"x" << window.m_MinSize.y << L" max=" << window.m_MaxSize.x << L"x"
       << window.m_MaxSize.y << L" step=" << window.m_ResizeStep.x << L"x" << window.m_ResizeStep.y
       << L" threshold=" << window.m_MaskThreshold << L" resize=" << window.m_ResizeMode << L" margin="
       << window.m_ResizeMargin << L" updaterate=" << window.m_UpdateRate << L" oncreate="
       << ActionText(window.m_CreateAction.get()) << L" oninit=" << ActionText(window.m_InitAction.get())
       << L"\n";
  // Only tooltip windows get these extra lines, which stand between the window's line and its
  // items.
  if (auto* tooltip = dynamic_cast<CWindowTooltip*>(&window))
  {
    text << L"tooltip offset=" << tooltip->m_Offset.x << L"," << tooltip->m_Offset.y << L" textmargins="
         << Ints(tooltip->m_TextMargins) << L" backgroundmargins=" << Ints(tooltip->m_BackgroundMargins)
         << L" background=" << (tooltip->m_Background ? L"first item" : L"none") << L"\n";
    // This list is held apart from the window's items, so the loop over those would miss it.
    if (tooltip->m_UnplacedList)
      text << L"unplaced list:\n" << Dump(*tooltip->m_UnplacedList, 1);
  }
  text << L"items:\n" << Children(window.m_Items, 1);
  return text;
}

// With the environment variable set, whatever its value, the file is overwritten with the current
// dump and nothing is compared, so such a run can't find a difference. Without it a missing file
// is a failure. The fatal checks leave only this function, and the calling test goes on.
void ExpectGolden(const wxString& file, const wxString& dump)
{
  if (wxGetEnv(L"PLUMETRA_UPDATE_GOLDEN", nullptr))
  {
    wxFFile out(file, L"w");
    ASSERT_TRUE(out.IsOpened()) << file;
    out.Write(dump, wxConvUTF8);
    return;
  }
  wxFFile in(file, L"r");
  ASSERT_TRUE(in.IsOpened()) << "missing golden file " << file;
  wxString expected;
  // Read with the conversion used for writing. Otherwise texts beyond ASCII would differ from the
  // dump.
  ASSERT_TRUE(in.ReadAll(&expected, wxConvUTF8));
  EXPECT_EQ(expected, dump) << "golden file " << file;
}
}  // namespace skin_tree
