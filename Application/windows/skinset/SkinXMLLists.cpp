// The XML skin reader's list nodes: the script-filled, event, task and
// calendar lists with their row templates by slot, their appearances, the
// separator, the progress bar and the category blocks.
#include "windows/skinset/SkinXML.h"

#include <memory>

#include <wx/intl.h>
#include <wx/variant.h>

#include "skin/SkinListItems.h"
#include "util/Log.h"
#include "util/Util.h"
#include "windows/ItemGroupItem.h"
#include "windows/ItemImage.h"
#include "windows/WindowContainer.h"

namespace
{
// Turns a list node of the skin into a list item with its row templates. ReadList picks the list
// kind from the node's name, creates the list through the shared CSkinListItems and then walks the
// child elements. The tables below translate a child's name into a slot number, and
// ReadListTemplate stores both a row and its appearance under that number. Task rows go through
// CreateTaskItemGroup, which adds the subtask variants. Category children are kept in the reader's
// own m_Categories instead of the list.
struct Slot
{
  const wchar_t* name;
  unsigned long slot;
};

// Slot 2 stays free here for the "empty" row; the event and task tables start at 1 because their
// empty row takes slot 0.
const Slot c_GeneralSlots[] = {{L"header", 0}, {L"item", 1}};
const Slot c_EventSlots[] = {{L"header", 1},     {L"item", 2},        {L"pastheader", 3},
                             {L"pastitem", 4},   {L"todayheader", 5}, {L"todayitem", 6}};
const Slot c_TodoSlots[] = {{L"header", 1}};
const Slot c_CalendarSlots[] = {{L"active", 0}, {L"inactive", 1}};
// Each task kind takes four slots from its base: the kind itself, then
// "nosubtasks", "collapsed" and "expanded".
const Slot c_TaskKinds[] = {{L"item", 2},           {L"duetodayitem", 6},       {L"overdueitem", 10},
                            {L"completeditem", 14}, {L"cancelleditem", 18},     {L"lowpriorityitem", 22},
                            {L"mediumpriorityitem", 26}, {L"highpriorityitem", 30}};
const Slot c_TaskVariants[] = {{L"nosubtasks", 1}, {L"collapsed", 2}, {L"expanded", 3}};

bool IsElement(wxXmlNode* node, const wchar_t* name)
{
  // The false makes the comparison ignore case, so "TodayItem" matches "todayitem".
  return node->GetName().IsSameAs(name, false);
}

// The result points into one of the constant tables, so it stays valid; null means the name is not
// in that table.
template <size_t N>
const Slot* Find(const Slot (&table)[N], wxXmlNode* node)
{
  for (const Slot& entry : table)
    if (IsElement(node, entry.name))
      return &entry;
  return nullptr;
}
}  // namespace

// Uses the CSkinListItems instance unchecked, so it may run only after ReadList has found one
// installed.
void CSkinXML::ReadListTemplate(CWindowContainer* window, wxXmlNode* node, CItem& list, unsigned long slot,
                                bool dateValue)
{
  CSkinListItems* lists = CSkinListItems::Get();
  std::unique_ptr<CItemGroupItem> row = ParseItemGroupItem(window, node, slot);
  // A double-click on the empty row of an event list asks for a new event;
  // an invalid date there means "now" to the editor.
  if (dateValue)
    row->m_Value = wxVariant(wxDateTime());
  lists->SetGroupItem(list, slot, std::move(row));
  CAppearanceItemArray items = ParseAppearance(node, wxString(), wxString(), false);
  lists->GetAppearances(list).AddAppearanceItems(slot, items);
}

void CSkinXML::CreateTaskItemGroup(CWindowContainer* window, wxXmlNode* node, CItem& list, unsigned long base)
{
  // The kind's own node fills the base slot first; a variant slot is filled only when the skin
  // writes that child.
  ReadListTemplate(window, node, list, base, false);
  for (wxXmlNode* child = node->GetChildren(); child; child = child->GetNext())
  {
    if (child->GetType() != wxXML_ELEMENT_NODE)
      continue;
    if (const Slot* variant = Find(c_TaskVariants, child))
      ReadListTemplate(window, child, list, base + variant->slot, false);
  }
}

std::unique_ptr<CItem> CSkinXML::ReadList(CWindowContainer* window, wxXmlNode* node)
{
  CSkinListItems* lists = CSkinListItems::Get();
  if (!lists)
  {
    CLog::DebugArgs(L"CSkinXML::ReadList(): No list items are installed; the list \"%s\" is left out.",
                    node->GetName());
    return nullptr;
  }
  // A node with none of these three names is treated as a calendar.
  const bool general = IsElement(node, L"list"), events = IsElement(node, L"eventlist"), tasks = IsElement(node, L"todolist");
  const CSkinListItems::eKind kind = general  ? CSkinListItems::LIST_GENERAL
                                     : events ? CSkinListItems::LIST_EVENT
                                     : tasks  ? CSkinListItems::LIST_TODO
                                              : CSkinListItems::LIST_CALENDAR;
  std::unique_ptr<CItem> list = lists->CreateList(kind, this, window);
  ParseCommonProperties(node, list.get());

  if (general)
    lists->SetMultiline(*list, GetNumber(node, L"multiline", L"0", true, 0) != 0);
  // Only the exact text "1" switches this on, whereas multiline above accepts any nonzero number.
  if (events && GetPropertyValue(node, L"todayonly", L"0", false) == L"1")
    lists->SetTodayOnly(*list);
  if (tasks)
  {
    lists->SetSubtaskIndent(*list, GetNumber(node, L"subtaskindent", L"10", false, 10));
    if (GetPropertyValue(node, L"todayonly", L"0", false) == L"1")
      lists->ShowTodoTodayOnly(*list);
  }

  for (wxXmlNode* child = node->GetChildren(); child; child = child->GetNext())
  {
    if (child->GetType() != wxXML_ELEMENT_NODE)
      continue;
    // A calendar knows only its two day slots; the continue keeps "empty", "separator",
    // "progressbar" and "category" children from being read for it.
    if (!general && !events && !tasks)
    {
      if (const Slot* slot = Find(c_CalendarSlots, child))
        ReadListTemplate(window, child, *list, slot->slot, false);
      continue;
    }
    // The table must follow the list kind, since the same name has different slots: "header" is 0
    // in a general list but 1 in the others.
    const Slot* slot = general ? Find(c_GeneralSlots, child) : events ? Find(c_EventSlots, child)
                                                                      : Find(c_TodoSlots, child);
    const Slot* taskKind = tasks ? Find(c_TaskKinds, child) : nullptr;
    if (slot)
    {
      ReadListTemplate(window, child, *list, slot->slot, false);
    }
    else if (taskKind)
    {
      CreateTaskItemGroup(window, child, *list, taskKind->slot);
    }
    else if (IsElement(child, L"empty"))
    {
      const wxString fallback = general ? _("No items") : events ? _("No events") : _("No tasks");
      lists->SetEmptyText(*list, GetPropertyValue(child, L"text", fallback, false));
      // The number avoids the slots of the tables: 0 and 1 are taken in a general list, so 2 is
      // used. Only event lists pass true and get the date value.
      ReadListTemplate(window, child, *list, general ? 2 : 0, events);
    }
    else if (IsElement(child, L"separator"))
    {
      const wxArrayInt padding = CUtil::ParseInts(GetPropertyValue(child, L"padding", L"0,0,0,0", false), L',');
      // Taken even without an element: the separator rows keep their padding.
      auto image = std::make_unique<CItemImage>(this, window);
      ParseImage(window, child, image.get());
      lists->SetSeparator(*list, std::move(image), padding);
    }
    else if (IsElement(child, L"progressbar") && !events)
    {
      auto image = std::make_unique<CItemImage>(this, window);
      // Unlike the separator, the bar is handed over only if an image was read; otherwise it is
      // destroyed here and the list is left as it was.
      if (ParseImage(window, child, image.get()))
        lists->SetProgressImage(*list, std::move(image));
    }
    else if (IsElement(child, L"category") && !general)
    {
      const wxString id = GetPropertyValue(child, L"id", wxString(), false);
      // The window's name goes along with the appearance; without a window it is empty.
      CAppearanceItemArray items = ParseAppearance(child, wxString(), window ? window->m_Name : wxString(), false);
      m_Categories.AddAppearanceItems(id, items);
    }
  }
  return list;
}
