#include "lists/ItemListTodo.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cwctype>
#include <algorithm>
#include <string>
#include <typeinfo>
#include <unordered_map>

#include <wx/translation.h>

#include "config/Config.h"
#include "handlers/CalendarHandler.h"
#include "handlers/PluginManager.h"
#include "model/CalendarComponent.h"
#include "model/CalendarManager.h"
#include "model/ComponentFilter.h"
#include "model/TaskManager.h"
#include "model/TimeConverter.h"
#include "skin/ElementBitmap.h"
#include "skin/Skin.h"
#include "util/Clock.h"
#include "util/Log.h"
#include "util/Util.h"
#include "windows/ContextMenu.h"
#include "windows/MenuContext.h"
#include "windows/WindowContainer.h"
#include "handlers/HostServices.h"
#include "windows/WindowHost.h"
#include "windows/WindowTooltip.h"

namespace
{
// TODO: the static helpers below still find the store by look-up; they
// become members handed the list's store when the task list is split.
CCalendarManager* StaticCalendars()
{
  if (CHostServices* services = CHostServices::Get())
    if (CCalendarManager* manager = services->GetCalendarManager())
      return manager;
  CWindowHost* host = CWindowHost::Current();
  return host ? host->GetCalendarManager() : nullptr;
}

const wchar_t* const c_PositionProperty = L"X-PLUMETRA-TASK-POSITION";
const wchar_t* const c_PreviousProperty = L"X-PLUMETRA-TASK-PREVIOUS";

// The appearance prefixes of the row kinds, in the order they are tested.
struct KindPrefix
{
  const wchar_t* prefix;
  unsigned long kind;
};
const KindPrefix c_Prefixes[] = {
    {L"header.", CItemListTodo::ROW_HEADER},
    {L"item.", CItemListTodo::ROW_ITEM},
    {L"empty.", CItemListTodo::ROW_EMPTY},
    {L"duetodayitem.", CItemListTodo::ROW_DUE_TODAY},
    {L"overdueitem.", CItemListTodo::ROW_OVERDUE},
    {L"completeditem.", CItemListTodo::ROW_COMPLETED},
    {L"cancelleditem.", CItemListTodo::ROW_CANCELLED},
    {L"lowpriorityitem.", CItemListTodo::ROW_LOW_PRIORITY},
    {L"mediumpriorityitem.", CItemListTodo::ROW_MEDIUM_PRIORITY},
    {L"highpriorityitem.", CItemListTodo::ROW_HIGH_PRIORITY},
};

bool SplitKindKey(const wxString& key, unsigned long& kind, wxString& rest)
{
  for (const KindPrefix& entry : c_Prefixes)
  {
    const size_t length = wxStrlen(entry.prefix);
    if (key.Left(length).IsSameAs(entry.prefix, false))
    {
      kind = entry.kind;
      rest = key.Mid(length);
      return true;
    }
  }
  return false;
}

bool StartsWithNoCase(const wxString& key, const wchar_t* prefix, wxString& rest)
{
  const size_t length = wxStrlen(prefix);
  if (!key.Left(length).IsSameAs(prefix, false))
    return false;
  rest = key.Mid(length);
  return true;
}

wxDateTime Midnight(wxDateTime value)
{
  if (value.IsValid())
    CUtil::ResetTime(value);
  return value;
}

bool SameDay(const wxDateTime& a, const wxDateTime& b)
{
  return a.IsValid() && b.IsValid() && a.GetYear() == b.GetYear() && a.GetMonth() == b.GetMonth() &&
         a.GetDay() == b.GetDay();
}

wxDateTime DueTime(CCalendarManager* calendars, CalendarComponent* task)
{
  if (!calendars || !task || !task->m_Component)
    return wxDateTime();
  return calendars->GetDueTime(task);
}

wxDateTime StartTime(CCalendarManager* calendars, CalendarComponent* task)
{
  if (!calendars || !task)
    return wxDateTime();
  return calendars->CalculateTaskStartTime(task, CClock::Now());
}

// A re-used row whose text stays keeps its fitted lines: measuring text is
// the dearest part of a rebuild.
void SetRowText(CItemGroupItem& row, const wxString& text)
{
  if (row.m_Text != text || row.m_ItemWidth == 0)
    row.SetText(text);
}

CAppearanceItemArray Borrow(const COwnedAppearanceItems& items)
{
  CAppearanceItemArray result;
  for (const auto& item : items)
    result.Add(item.get());
  return result;
}

wxRect Unite(const wxRect& total, const wxRect& part)
{
  if (part.IsEmpty())
    return total;
  return total.IsEmpty() ? part : total.Union(part);
}

// The leading base-10 integer of a text as strtol reads its UTF-8 form; 0
// when there is none or it does not fit 32 bits.
long LeadingInteger(const wxString& text)
{
  // Read in place: a text UTF-8 cannot hold (a lone surrogate) goes the long
  // way, where it reads as empty.
  const wchar_t* c = text.wx_str();
  const wchar_t* const end = c + text.length();
  for (const wchar_t* p = c; p != end; ++p)
    if ((*p >= 0xD800 && *p <= 0xDFFF) || static_cast<unsigned long>(*p) > 0x10FFFF)
    {
      const wxScopedCharBuffer bytes = text.utf8_str();
      errno = 0;
      char* stop = nullptr;
      const long value = std::strtol(bytes.data(), &stop, 10);
      if (errno == ERANGE || value > INT_MAX || value < INT_MIN)
        return 0;
      return value;
    }
  while (c != end && (*c == L' ' || (*c >= L'\t' && *c <= L'\r')))
    ++c;
  bool negative = false;
  if (c != end && (*c == L'+' || *c == L'-'))
    negative = *c++ == L'-';
  long long magnitude = 0;
  for (; c != end && *c >= L'0' && *c <= L'9'; ++c)
  {
    magnitude = magnitude * 10 + (*c - L'0');
    if (magnitude > static_cast<long long>(INT_MAX) + 1)
      return 0;
  }
  if (!negative && magnitude > INT_MAX)
    return 0;
  return static_cast<long>(negative ? -magnitude : magnitude);
}

wxLongLong_t ReadInt64(const wxString& text)
{
  wxLongLong_t value = 0;
  if (!text.ToLongLong(&value))
    return 0;
  return value;
}

// The kind of a variant's data, told without making its type name.
enum eValueKind
{
  VALUE_NULL,
  VALUE_LIST,
  VALUE_LONG,
  VALUE_DATE,
  VALUE_OTHER
};

eValueKind KindOf(const wxVariant& value)
{
  const wxVariantData* data = value.GetData();
  if (!data)
    return VALUE_NULL;
  static const std::type_info& list = typeid(*wxVariant(wxArrayString()).GetData());
  static const std::type_info& number = typeid(*wxVariant(0L).GetData());
  static const std::type_info& date = typeid(*wxVariant(wxDateTime::Now()).GetData());
  const std::type_info& type = typeid(*data);
  if (type == list)
    return VALUE_LIST;
  if (type == number)
    return VALUE_LONG;
  if (type == date)
    return VALUE_DATE;
  return VALUE_OTHER;
}

bool IsList(const wxVariant& value)
{
  return KindOf(value) == VALUE_LIST;
}

wxString AsText(const wxVariant& value)
{
  if (value.IsNull())
    return wxString();
  if (IsList(value))
  {
    const wxArrayString list = value.GetArrayString();
    return list.empty() ? wxString() : list[0];
  }
  return value.GetString();
}

long AsLong(const wxVariant& value)
{
  const eValueKind kind = KindOf(value);
  if (kind == VALUE_NULL)
    return 0;
  if (kind == VALUE_LONG)
    return value.GetLong();
  long result = 0;
  value.GetString().ToLong(&result);
  return result;
}

wxDateTime AsDate(const wxVariant& value)
{
  if (KindOf(value) == VALUE_DATE)
    return value.GetDateTime();
  return wxDateTime();
}

// Checked arithmetic of positions: an overflow gives 0, which means "no
// position" to the caller.
wxLongLong_t CheckedAdd(wxLongLong_t a, wxLongLong_t b)
{
  wxLongLong_t sum = 0;
  return __builtin_add_overflow(a, b, &sum) ? 0 : sum;
}

wxLongLong_t CheckedSubtract(wxLongLong_t a, wxLongLong_t b)
{
  wxLongLong_t difference = 0;
  return __builtin_sub_overflow(a, b, &difference) ? 0 : difference;
}

wxLongLong_t Root(wxLongLong_t value)
{
  return static_cast<wxLongLong_t>(std::sqrt(static_cast<double>(value)));
}

wxLongLong_t Middle(wxLongLong_t a, wxLongLong_t b)
{
  wxLongLong_t sum = 0;
  if (__builtin_add_overflow(a, b, &sum))
    return 0;
  return sum / 2;
}

wxLongLong_t ShiftLeft(wxLongLong_t value, int bits)
{
  if (value <= 0)
    return 0;
  if (bits >= 63 || value > (LLONG_MAX >> bits))
    return 0;
  return value << bits;
}

CPluginManager* Plugins()
{
  CCalendarManager* calendars = StaticCalendars();
  return calendars ? calendars->GetPluginManager() : nullptr;
}

// Whether the task's first calendar keeps sub-tasks.
bool FirstCalendarHasSubtasks(CalendarComponent* task)
{
  if (!task || task->m_Handlers.IsEmpty() || !task->m_Handlers[0])
    return false;
  CPluginManager* plugins = Plugins();
  return plugins && (plugins->GetHandlerTaskFlags(task->m_Handlers[0]) & CCalendarHandler::SUPPORT_SUBTASKS) != 0;
}
}  // namespace

// ---- Sorting ----

namespace
{
SortableTodoItem::SortKey MakeSortKey(eTodoListSorting key, const wxVariant& value)
{
  SortableTodoItem::SortKey made;
  switch (key)
  {
    case TODO_SORT_CUSTOM:
      made.number = ReadInt64(AsText(value));
      break;
    case TODO_SORT_STATUS:
    case TODO_SORT_PRIORITY:
      made.number = AsLong(value);
      break;
    case TODO_SORT_DUE_DATE:
    case TODO_SORT_START_DATE:
    {
      const wxDateTime date = AsDate(value);
      made.empty = !date.IsValid();
      made.number = made.empty ? 0 : date.GetValue().GetValue();
      break;
    }
    default:
    {
      const wxString text = AsText(value);
      made.number = LeadingInteger(text);
      made.empty = text.empty();
      made.folded.resize(text.length());
      const wchar_t* from = text.wx_str();
      for (size_t i = 0; i < made.folded.size(); ++i)
        made.folded[i] = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(from[i])));
      break;
    }
  }
  return made;
}

int Sign(wxLongLong_t p, wxLongLong_t q)
{
  return p < q ? -1 : (p > q ? 1 : 0);
}

int CompareSortKeys(eTodoListSorting key, const SortableTodoItem::SortKey& a, const SortableTodoItem::SortKey& b,
                    bool emptyAtTop)
{
  switch (key)
  {
    case TODO_SORT_CUSTOM:
    case TODO_SORT_STATUS:
    case TODO_SORT_PRIORITY:
      return Sign(a.number, b.number);
    case TODO_SORT_DUE_DATE:
    case TODO_SORT_START_DATE:
      if (!a.empty && !b.empty)
        return Sign(a.number, b.number);
      if (!b.empty)
        return emptyAtTop ? -1 : 1;
      if (!a.empty)
        return emptyAtTop ? 1 : -1;
      return 0;
    default:
      break;
  }
  if (a.number != b.number)
    return a.number < b.number ? -1 : 1;
  if (a.empty && b.empty)
    return 0;
  if (a.empty)
    return emptyAtTop ? -1 : 1;
  if (b.empty)
    return emptyAtTop ? 1 : -1;
  // Folded once: the order of CmpNoCase without a towlower per character.
  const int order = a.folded.compare(b.folded);
  return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

int CompareRecords(const SortableTodoItem* a, const SortableTodoItem* b)
{
  int result = CompareSortKeys(a->m_PrimaryKey, a->m_PrimarySort, b->m_PrimarySort, a->m_EmptyAtTop);
  if (a->m_ReversePrimary)
    result = -result;
  if (result != 0)
    return result;
  result = CompareSortKeys(a->m_SecondaryKey, a->m_SecondarySort, b->m_SecondarySort, a->m_EmptyAtTop);
  return a->m_ReverseSecondary ? -result : result;
}

void MakeSortKeys(CSortableTodoItemArray& records)
{
  for (SortableTodoItem* record : records)
  {
    record->m_PrimarySort = MakeSortKey(record->m_PrimaryKey, record->m_Primary);
    record->m_SecondarySort = MakeSortKey(record->m_SecondaryKey, record->m_Secondary);
    MakeSortKeys(record->m_Children);
  }
}

void SortWithKeys(CSortableTodoItemArray& records)
{
  std::stable_sort(records.begin(), records.end(),
                   [](const SortableTodoItem* a, const SortableTodoItem* b) { return CompareRecords(a, b) < 0; });
  for (SortableTodoItem* record : records)
    SortWithKeys(record->m_Children);
}
}  // namespace

int SortVariant(eTodoListSorting key, const wxVariant& a, const wxVariant& b, bool emptyAtTop)
{
  return CompareSortKeys(key, MakeSortKey(key, a), MakeSortKey(key, b), emptyAtTop);
}

int SortSortableTodoItem(const SortableTodoItem* a, const SortableTodoItem* b)
{
  SortableTodoItem p = *a, q = *b;
  p.m_PrimarySort = MakeSortKey(a->m_PrimaryKey, a->m_Primary);
  p.m_SecondarySort = MakeSortKey(a->m_SecondaryKey, a->m_Secondary);
  q.m_PrimarySort = MakeSortKey(a->m_PrimaryKey, b->m_Primary);
  q.m_SecondarySort = MakeSortKey(a->m_SecondaryKey, b->m_Secondary);
  return CompareRecords(&p, &q);
}

// ---- Construction ----

CItemListTodo::CItemListTodo(CSkin* skin, CWindowContainer* window) : CItemList(skin, window)
{
  m_GroupItems.resize(ROW_KIND_COUNT);
  // Headers have no GUID: kept, they keep their fitted text between builds.
  m_KeepSpareRows = true;
}

CItemListTodo::CItemListTodo(const CItemListTodo* other) : CItemList(other)
{
  if (other->m_ProgressImage)
    m_ProgressImage = std::make_unique<CItemImage>(other->m_ProgressImage.get());
}

CItemListTodo::~CItemListTodo()
{
  // The rows go with the list base; the drag must not reach for them.
  EndDrag();
  m_Records.clear();
  m_AllRecords.clear();
}

std::unique_ptr<CItem> CItemListTodo::Duplicate()
{
  return std::make_unique<CItemListTodo>(this);
}

wxString CItemListTodo::SkinName() const
{
  return m_Window ? m_Window->GetSkinName() : wxString();
}

wxString CItemListTodo::WindowName() const
{
  return m_Window ? m_Window->m_Name : wxString();
}

wxString CItemListTodo::GetWindowKey() const
{
  return (m_Skin ? m_Skin->GetSkinName() : SkinName()) + L"::" + WindowName();
}

eTodoListSorting CItemListTodo::PrimaryKey() const
{
  CConfig* config = CConfig::Current();
  return config ? config->GetTodoListSorting(SkinName(), WindowName(), true) : TODO_SORT_ALPHABETICAL;
}

CTaskManager* CItemListTodo::GetTaskManager()
{
  CWindowHost* host = CWindowHost::Current();
  return host ? host->GetTaskManager() : nullptr;
}

void CItemListTodo::SetProgressImage(std::unique_ptr<CItemImage> image)
{
  m_ProgressImage = std::move(image);
}

void CItemListTodo::ShowTodayOnly()
{
  CConfig* config = CConfig::Current();
  if (!config || !m_Window)
    return;
  const wxString skin = m_Window->GetSkinName(), window = m_Window->m_Name;
  // What the user chose for the window stands.
  for (CConfigSetting<bool>* setting :
       {&config->m_TodoListHideComing, &config->m_TodoListHideCanceled, &config->m_TodoListHideCompleted})
    if (!setting->HasValue(skin, window))
      setting->Set(skin, window, true);
}

wxString CItemListTodo::GetPriorityText(int priority)
{
  if (priority == 0)
    return _("None");
  if (priority == 5)
    return _("Medium");
  if (priority > 5)
    return _("Low");
  return _("High");
}

wxString CItemListTodo::GetStatusText(int status)
{
  switch (status)
  {
    case ICAL_STATUS_COMPLETED:
      return _("Completed");
    case ICAL_STATUS_NEEDSACTION:
      return _("Needs Action");
    case ICAL_STATUS_CANCELLED:
      return _("Cancelled");
    case ICAL_STATUS_INPROCESS:
      return _("In Progress");
    default:
      return wxString();
  }
}

// ---- Keys ----

void CItemListTodo::Set(const wxString& key, const wxString& value)
{
  if (key.IsSameAs(L"empty.text", false))
  {
    m_EmptyText = value;
    return;
  }
  unsigned long kind = 0;
  wxString rest;
  if (SplitKindKey(key, kind, rest))
  {
    m_Appearances.Set(kind, rest, value);
    return;
  }
  if (m_ProgressImage && StartsWithNoCase(key, L"progressbar.", rest))
  {
    m_ProgressImage->Set(rest, value);
    return;
  }
  if (key.IsSameAs(L"subtaskindent", false))
  {
    long indent = 0;
    m_Indent = value.ToLong(&indent) && indent >= INT_MIN && indent <= INT_MAX ? static_cast<int>(indent) : 0;
    if (m_Layer)
      m_Layer->dirty = true;
    return;
  }
  CItemList::Set(key, value);
}

wxString CItemListTodo::Get(const wxString& key)
{
  if (key.IsSameAs(L"count", false))
    return wxString::Format(L"%i", static_cast<int>(m_Records.size()));
  if (key.IsSameAs(L"empty.text", false))
    return m_EmptyText;
  unsigned long kind = 0;
  wxString rest;
  if (SplitKindKey(key, kind, rest))
    return m_Appearances.Get(kind, rest);
  if (m_ProgressImage && StartsWithNoCase(key, L"progressbar.", rest))
    return m_ProgressImage->Get(rest);
  if (key.IsSameAs(L"subtaskindent", false))
    return wxString::Format(L"%i", m_Indent);
  return CItemList::Get(key);
}

// ---- Building ----

void CItemListTodo::Create(bool reload)
{
  // The rows the drag points at go now.
  EndDrag();
  // Its keys view the records' UIDs.
  m_Listings.clear();
  m_Records.clear();
  m_AllRecords.clear();
  // A task listed under several groups has a row per listing: each is kept
  // under its own key, or only the first would be re-used.
  NumberFurtherListings();
  ResetGroups();
  m_Components.Clear();

  CConfig* config = CConfig::Current();
  const wxString skin = SkinName(), window = WindowName();
  const auto flag = [&](const CConfigSetting<bool> CConfig::*member, bool fallback) {
    return config ? (config->*member).Get(skin, window) : fallback;
  };

  ComponentFilter filter;
  if (config)
  {
    filter.m_IncludedCalendars = CUtil::ParseStrings(config->m_IncludedCalendars.Get(skin, window), L";");
    filter.m_ExcludedCalendars = CUtil::ParseStrings(config->m_ExcludedCalendars.Get(skin, window), L";");
    filter.m_IncludedCategories = CUtil::ParseStrings(config->m_IncludedCategories.Get(skin, window), L";");
    filter.m_ExcludedCategories = CUtil::ParseStrings(config->m_ExcludedCategories.Get(skin, window), L";");
  }

  CCalendarManager* calendars = GetCalendars();
  CComponentArray tasks;
  if (calendars)
    calendars->GetComponent(tasks, wxDateTime(), CCalendarManager::KIND_TASKS, &filter);
  // Which tasks of the model have sub-tasks, found once: asked task by task
  // the model walks every task each time.
  m_Parents.clear();
  if (calendars)
  {
    for (CalendarComponent* task : calendars->m_Tasks)
    {
      if (!task || !task->m_Component)
        continue;
      const wxString& parent = CCalendarManager::GetFields(task).m_RelatedTo;
      if (!parent.empty())
        m_Parents.insert(parent);
    }
  }
  m_BuildWindowName = WindowName();
  // The skin's looks may have changed since the last build.
  m_BuildLooks.clear();
  m_BuildMultiline = config ? config->m_ShowFullTodoSummary.Get(skin, window) : true;

  const wxDateTime today = Midnight(CClock::Now());
  const int coming = config ? config->m_TodoListShowComingTasks.Get(skin, window) : 0;
  if (coming > 0)
  {
    const wxDateTime limit = today + wxDateSpan::Days(coming);
    CComponentArray kept;
    for (size_t i = 0; i < tasks.GetCount(); ++i)
    {
      const wxDateTime start = StartTime(calendars, tasks[i]);
      if (start.IsValid())
      {
        if (start < limit)
          kept.Add(tasks[i]);
        continue;
      }
      const wxDateTime due = DueTime(calendars, tasks[i]);
      if (!due.IsValid() || due < limit)
        kept.Add(tasks[i]);
    }
    tasks = kept;
  }

  const eTodoListSorting primary =
      config ? config->GetTodoListSorting(skin, window, true) : TODO_SORT_ALPHABETICAL;
  eTodoListSorting secondary =
      config ? config->GetTodoListSorting(skin, window, false) : TODO_SORT_ALPHABETICAL;
  if (secondary == primary)
    secondary = TODO_SORT_ALPHABETICAL;
  const bool reversePrimary = flag(&CConfig::m_TodoListReversePrimarySorting, false);
  const bool reverseSecondary = flag(&CConfig::m_TodoListReverseSecondarySorting, false);
  const bool emptyAtTop = flag(&CConfig::m_TodoListEmptyAtTop, false);
  const bool hideCompleted = flag(&CConfig::m_TodoListHideCompleted, false);
  const bool hideCanceled = flag(&CConfig::m_TodoListHideCanceled, false);
  const bool hideComing = flag(&CConfig::m_TodoListHideComing, false);

  TextSettings textSettings = ReadTextSettings();
  CSortableTodoItemArray records;
  for (size_t i = 0; i < tasks.GetCount(); ++i)
  {
    CalendarComponent* task = tasks[i];
    if (!task || !task->m_Component)
      continue;
    const int status = calendars->GetComponentStatus(task);
    if ((status == ICAL_STATUS_COMPLETED && hideCompleted) || (status == ICAL_STATUS_CANCELLED && hideCanceled))
      continue;
    if (hideComing)
    {
      const wxDateTime start = StartTime(calendars, task);
      if (start.IsValid() && Midnight(start) > today)
        continue;
    }
    auto owned = std::make_unique<SortableTodoItem>();
    SortableTodoItem* record = owned.get();
    record->m_Text = CreateTodoString(task, DueTime(calendars, task), textSettings);
    record->m_Component = task;
    record->m_Uid = calendars->GetTimes(task).m_Uid;
    record->m_PrimaryKey = primary;
    record->m_SecondaryKey = secondary;
    record->m_Primary = GetSortValue(primary, record);
    record->m_Secondary = GetSortValue(secondary, record);
    record->m_ReversePrimary = reversePrimary;
    record->m_ReverseSecondary = reverseSecondary;
    record->m_EmptyAtTop = emptyAtTop;

    if (IsList(record->m_Secondary))
    {
      const wxArrayString list = record->m_Secondary.GetArrayString();
      record->m_Secondary = list.empty() ? wxString() : wxGetTranslation(list[0]);
    }
    wxArrayString groups;
    if (IsList(record->m_Primary))
      groups = record->m_Primary.GetArrayString();
    const auto listAs = [primary](SortableTodoItem* listing, const wxString& group) {
      listing->m_GroupValue = group;
      listing->m_Primary = primary == TODO_SORT_CATEGORY ? wxString(wxGetTranslation(group)) : group;
    };
    record->m_Shared = groups.size() > 1;
    m_AllRecords.push_back(std::move(owned));
    records.push_back(record);
    for (size_t g = 1; g < groups.size(); ++g)
    {
      auto copy = std::make_unique<SortableTodoItem>(*record);
      listAs(copy.get(), groups[g]);
      records.push_back(copy.get());
      m_AllRecords.push_back(std::move(copy));
    }
    if (!groups.empty())
      listAs(record, groups[0]);
  }

  OrganizeTaskHierarchy(records);
  CreateHeaderLabels(primary, records);
  SortArray(records);
  m_Records = records;

  wxString label;
  bool anyTask = false;
  for (SortableTodoItem* record : m_Records)
  {
    if (record->m_Text.empty())
      continue;
    if (!record->m_HeaderLabel.IsSameAs(label, false))
    {
      label = record->m_HeaderLabel;
      if (!m_Groups.empty())
      {
        if (auto separator = CreateGroupSeparator())
        {
          AddGroupItem(std::move(separator));
          m_Components.Add(nullptr);
        }
      }
      if (auto header = CreateGroupItem(ROW_HEADER, wxString()))
      {
        SetRowText(*header, label);
        header->m_Value = record->m_GroupValue;
        header->m_Depth = 0;
        AddGroupItem(std::move(header));
        m_Components.Add(nullptr);
      }
    }
    if (AddGroupItems(record, 0))
      anyTask = true;
  }

  if (anyTask)
  {
    m_SmartHideStatus = m_Visible ? SMART_HIDE_SOMETHING_TO_SHOW : SMART_HIDE_NOTHING_TO_SHOW;
  }
  else
  {
    m_SmartHideStatus = SMART_HIDE_NOTHING_TO_SHOW;
    if (flag(&CConfig::m_ShowEmptyListText, true) && !m_EmptyText.empty())
    {
      if (auto row = CreateGroupItem(ROW_EMPTY, wxString()))
      {
        SetRowText(*row, wxGetTranslation(m_EmptyText));
        AddGroupItem(std::move(row));
        m_Components.Add(nullptr);
      }
    }
  }
  CItemList::Create(reload);
}

wxString CItemListTodo::CreateTodoString(CalendarComponent* task)
{
  return CreateTodoString(task, DueTime(GetCalendars(), task));
}

wxString CItemListTodo::CreateTodoString(CalendarComponent* task, const wxDateTime& due)
{
  TextSettings settings = ReadTextSettings();
  return CreateTodoString(task, due, settings);
}

CItemListTodo::TextSettings CItemListTodo::ReadTextSettings()
{
  TextSettings settings;
  settings.primary = PrimaryKey();
  settings.duePattern = _("[Due %x]");
  CConfig* config = CConfig::Current();
  if (!config)
    return settings;
  const wxString skin = SkinName(), window = WindowName();
  settings.showTime = config->m_TodoListShowTime.Get(skin, window);
  settings.showLocation = config->m_TodoListShowLocation.Get(skin, window);
  settings.showCalendar = config->m_TodoListShowCalendar.Get(skin, window);
  settings.showDue = config->m_TodoListShowDueTime.Get(skin, window);
  settings.timeFormat = config->m_TimeFormat.m_Value;
  settings.dateFormat = config->m_DateFormat.m_Value;
  return settings;
}

wxString CItemListTodo::CreateTodoString(CalendarComponent* task, const wxDateTime& due, TextSettings& settings)
{
  wxString text;
  if (settings.showTime)
  {
    wxDateTime start, end;
    bool allDay = false;
    CTimeConverter::GetStartAndEndTimes(task, start, end, allDay, false);
    const eTodoListSorting key = settings.primary;
    const wxDateTime time =
        key == TODO_SORT_DUE_DATE ? end : (key == TODO_SORT_START_DATE ? start : wxDateTime());
    if (time.IsValid() && !allDay)
      text = CUtil::FormatTime(time, settings.timeFormat) + L" ";
  }
  const ComponentFields& fields = CCalendarManager::GetFields(task);
  text += fields.m_Brief;
  CUtil::ReplaceKeywords(text, due);
  if (settings.showLocation && !fields.m_Location.empty())
    text += L" (" + fields.m_Location + L")";
  if (settings.showCalendar)
  {
    wxString names;
    for (size_t i = 0; i < task->m_Handlers.GetCount(); ++i)
    {
      if (!task->m_Handlers[i])
        continue;
      if (!names.empty())
        names += L", ";
      names += task->m_Handlers[i]->m_CalendarId;
    }
    text += L" [" + names + L"]";
  }
  if (settings.showDue && due.IsValid())
  {
    auto made = settings.dueTexts.try_emplace(due.GetValue().GetValue());
    if (made.second)
    {
      wxString part = settings.duePattern;
      part.Replace(L"%x", CUtil::FormatDate(due, settings.dateFormat));
      made.first->second = L" " + part;
    }
    text += made.first->second;
  }
  return text;
}

wxVariant CItemListTodo::GetSortValue(eTodoListSorting key, SortableTodoItem* record)
{
  CalendarComponent* task = record->m_Component;
  icalcomponent* ical = task ? task->m_Component.get() : nullptr;
  if (!ical)
    return wxVariant();
  CCalendarManager* calendars = GetCalendars();
  switch (key)
  {
    case TODO_SORT_ALPHABETICAL:
      return wxVariant(record->m_Text);
    case TODO_SORT_CATEGORY:
      return wxVariant(CCalendarManager::GetFields(task).m_Categories);
    case TODO_SORT_DUE_DATE:
      record->m_GroupValue = wxVariant(calendars ? calendars->GetDueDay(task) : wxDateTime());
      return wxVariant(DueTime(calendars, task));
    case TODO_SORT_START_DATE:
    {
      const wxDateTime time = StartTime(calendars, task);
      record->m_GroupValue = wxVariant(Midnight(time));
      return wxVariant(time);
    }
    case TODO_SORT_STATUS:
    {
      const int status = calendars ? calendars->GetComponentStatus(task) : 0;
      long rank = 0;
      if (status == ICAL_STATUS_COMPLETED)
        rank = 2;
      else if (status == ICAL_STATUS_INPROCESS)
        rank = 1;
      else if (status == ICAL_STATUS_CANCELLED)
        rank = 3;
      record->m_GroupValue = wxVariant(rank);
      return wxVariant(rank);
    }
    case TODO_SORT_PRIORITY:
    {
      const int priority = CCalendarManager::GetFields(task).m_Priority;
      long rank = 0;
      if (priority == 0)
        rank = 3;
      else if (priority == 5)
        rank = 1;
      else if (priority > 5)
        rank = 2;
      record->m_GroupValue = wxVariant(rank);
      return wxVariant(rank);
    }
    case TODO_SORT_LOCATION:
    {
      const wxString& location = CCalendarManager::GetFields(task).m_Location;
      record->m_GroupValue = wxVariant(location);
      return wxVariant(location);
    }
    case TODO_SORT_CALENDAR:
    {
      wxArrayString names;
      for (size_t i = 0; i < task->m_Handlers.GetCount(); ++i)
        if (task->m_Handlers[i])
          names.Add(task->m_Handlers[i]->m_CalendarId);
      return wxVariant(names);
    }
    case TODO_SORT_CUSTOM:
      return wxVariant(wxString::Format(L"%llu", static_cast<unsigned long long>(GetItemPosition(record->m_Uid))));
    default:
      return wxVariant();
  }
}

void CItemListTodo::OrganizeTaskHierarchy(CSortableTodoItemArray& records)
{
  CTaskManager* states = GetTaskManager();
  // The positions in the log lines cost a lookup each.
  const bool debug = (CLog::c_Mask & CLog::LOG_DEBUG) != 0;
  // The places of each UID's listings, in order, chained from the first: a
  // parent is looked up for every sub-task. The keys view the records' UIDs.
  const size_t none = records.size();
  std::unordered_map<std::wstring_view, std::pair<size_t, size_t>> places;  // first, last
  places.reserve(records.size());
  std::vector<size_t> nextPlace(records.size(), none);
  for (size_t i = 0; i < records.size(); ++i)
    if (records[i])
    {
      const wxString& uid = records[i]->m_Uid;
      auto made = places.try_emplace(std::wstring_view(uid.wx_str(), uid.length()), i, i);
      if (!made.second)
      {
        nextPlace[made.first->second.second] = i;
        made.first->second.second = i;
      }
    }
  for (size_t i = 0; i < records.size(); ++i)
  {
    SortableTodoItem* record = records[i];
    if (!record)
      continue;
    const wxString& uid = record->m_Uid;
    const wxString& parent = CCalendarManager::GetFields(record->m_Component).m_RelatedTo;
    if (parent.empty())
    {
      if (debug)
        CLog::DebugArgs(L"Task: %s (%i - %llu) \"%s\" has no parent.", uid, static_cast<int>(i),
                        static_cast<unsigned long long>(GetItemPosition(uid)), record->m_Text);
      continue;
    }
    if (states && states->AreSubtasksCollapsed(parent))
    {
      CLog::DebugArgs(L"Task: %s \"%s\" has collapsed parent %s.", uid, record->m_Text, parent);
      records[i] = nullptr;
      continue;
    }
    if (debug)
      CLog::DebugArgs(L"Task: %s (%i - %llu) \"%s\" has parent %s.", uid, static_cast<int>(i),
                      static_cast<unsigned long long>(GetItemPosition(uid)), record->m_Text, parent);
    size_t found = none;
    const auto listed = places.find(std::wstring_view(parent.wx_str(), parent.length()));
    if (listed != places.end())
      for (size_t k = listed->second.first; k != none; k = nextPlace[k])
        if (k != i && records[k])
        {
          found = k;
          break;
        }
    if (found == none)
    {
      CLog::DebugArgs(L"The parent for task at %i was not found. It is probably collapsed.", static_cast<int>(i));
      records[i] = nullptr;
      continue;
    }
    CLog::DebugArgs(L"Task at %i was moved to child of item %i", static_cast<int>(i), static_cast<int>(found));
    records[found]->m_Children.push_back(record);
    record->m_ParentRecord = records[found];
  }
  // Sub-tasks of a dropped record go with it: no top-level record reaches
  // them. The list owns every record all the same.
  records.erase(std::remove_if(records.begin(), records.end(),
                               [](SortableTodoItem* record) { return !record || record->m_ParentRecord; }),
                records.end());
}

void CItemListTodo::CreateHeaderLabels(eTodoListSorting key, CSortableTodoItemArray& records)
{
  CConfig* config = CConfig::Current();
  const wxString format = config ? config->m_TodoListHeaderFormat.Get(SkinName(), WindowName()) : wxString();
  std::unordered_map<wxLongLong_t, wxString> dateLabels;
  for (SortableTodoItem* record : records)
  {
    wxString label;
    switch (key)
    {
      case TODO_SORT_CATEGORY:
        label = AsText(record->m_Primary);
        if (label.empty())
          label = _("No category");
        break;
      case TODO_SORT_DUE_DATE:
      case TODO_SORT_START_DATE:
      {
        const wxDateTime date = AsDate(record->m_Primary);
        if (date.IsValid())
        {
          // Many tasks share a day: each label is made once per call.
          auto made = dateLabels.try_emplace(date.GetValue().GetValue());
          if (made.second)
            made.first->second = CreateStringFromDate(date, m_Window, format);
          label = made.first->second;
        }
        else
          label = key == TODO_SORT_DUE_DATE ? _("No due date") : _("No start date");
        break;
      }
      case TODO_SORT_STATUS:
      {
        const long rank = AsLong(record->m_Primary);
        label = rank == 3 ? _("Cancelled") : rank == 2 ? _("Completed") : rank == 1 ? _("In Progress")
                                                                                      : _("Needs Action");
        break;
      }
      case TODO_SORT_PRIORITY:
      {
        const long rank = AsLong(record->m_Primary);
        label = rank == 2 ? _("Low Priority") : rank == 1 ? _("Medium Priority") : rank == 0 ? _("High Priority")
                                                                                              : _("No Priority");
        break;
      }
      case TODO_SORT_LOCATION:
        label = AsText(record->m_Primary);
        if (label.empty())
          label = _("No location");
        break;
      case TODO_SORT_CALENDAR:
        label = AsText(record->m_Primary);
        break;
      default:
        break;
    }
    record->m_HeaderLabel = label;
  }
}

void CItemListTodo::SortArray(CSortableTodoItemArray& records)
{
  // Each value is read once, not once per comparison.
  MakeSortKeys(records);
  SortWithKeys(records);
}

wxLongLong_t CItemListTodo::GetItemPosition(const wxString& uid)
{
  CCalendarManager* calendars = StaticCalendars();
  CalendarComponent* task = calendars ? calendars->GetComponent(uid) : nullptr;
  if (!task || !task->m_Component)
    return 0;
  wxLongLong_t position = ReadInt64(CUtil::GetXProperty(task->m_Component.get(), c_PositionProperty));
  if (position == 0)
  {
    CConfig* config = CConfig::Current();
    position = config ? config->GetCustomTodoPosition(uid) : -1;
  }
  if (position == 0 || position == -1)
  {
    wxLongLong_t sum = 0;
    for (wxUniChar c : uid)
      sum += static_cast<wxLongLong_t>(static_cast<wxUint32>(c.GetValue()) % 256);
    position = sum << 16;
  }
  return position;
}

bool CItemListTodo::AddGroupItems(SortableTodoItem* record, int level)
{
  std::unique_ptr<CItemGroupItem> row = FillGroupItemData(record);
  if (!row)
    return false;
  row->m_Depth = level;
  AddGroupItem(std::move(row));
  m_Components.Add(record->m_Component);
  for (SortableTodoItem* child : record->m_Children)
    AddGroupItems(child, level + 1);
  return true;
}

std::unique_ptr<CItemGroupItem> CItemListTodo::ChooseRow(SortableTodoItem* record, const wxDateTime& due)
{
  CCalendarManager* calendars = GetCalendars();
  CTaskManager* states = GetTaskManager();
  CalendarComponent* task = record->m_Component;
  int variant = VARIANT_NO_SUBTASKS;
  if (m_Parents.count(record->m_Uid))
    variant = states && states->AreSubtasksCollapsed(record->m_Uid) ? VARIANT_COLLAPSED : VARIANT_EXPANDED;
  // Only a task listed more than once has further listings to count.
  const int ordinal =
      record->m_Shared ? m_Listings[std::wstring_view(record->m_Uid.wx_str(), record->m_Uid.length())]++ : 0;
  const wxString key = ordinal ? ListingKey(record->m_Uid, ordinal) : record->m_Uid;
  const auto attempt = [&](unsigned long kind) {
    std::unique_ptr<CItemGroupItem> row;
    // Dressed by FillGroupItemData, which replaces the kind's looks anyway.
    if (m_GroupItems[kind + variant])
      row = CreateGroupItem(kind + variant, key, false);
    if (!row)
      row = CreateGroupItem(kind, key, false);
    return row;
  };

  std::unique_ptr<CItemGroupItem> row;
  const int status = calendars ? calendars->GetComponentStatus(task) : 0;
  if (status == ICAL_STATUS_CANCELLED || status == ICAL_STATUS_COMPLETED)
  {
    row = attempt(status == ICAL_STATUS_CANCELLED ? ROW_CANCELLED : ROW_COMPLETED);
    record->m_DueWatch = wxDateTime();
  }
  else if (due.IsValid() && due < CClock::Now())
  {
    row = attempt(ROW_OVERDUE);
    record->m_Overdue = true;
  }
  if (!row)
  {
    const int priority = CCalendarManager::GetFields(task).m_Priority;
    if (priority >= 1 && priority <= 4)
      row = attempt(ROW_HIGH_PRIORITY);
    else if (priority == 5)
      row = attempt(ROW_MEDIUM_PRIORITY);
    else if (priority >= 6)
      row = attempt(ROW_LOW_PRIORITY);
  }
  if (!row && m_Appearances.HasAppearance(ROW_DUE_TODAY) && SameDay(due, CClock::Now()))
    row = attempt(ROW_DUE_TODAY);
  if (!row)
    row = attempt(ROW_ITEM);
  return row;
}

std::unique_ptr<CItemGroupItem> CItemListTodo::FillGroupItemData(SortableTodoItem* record)
{
  CalendarComponent* task = record->m_Component;
  if (!task || !task->m_Component)
    return nullptr;
  const wxDateTime due = DueTime(GetCalendars(), task);
  record->m_DueWatch = due;
  record->m_Overdue = false;
  std::unique_ptr<CItemGroupItem> row = ChooseRow(record, due);
  if (!row)
    return nullptr;

  COwnedAppearanceItems category;
  if (m_Skin)
    category = m_Skin->m_Categories.CreateCategoryAppearance(task, 4, m_BuildWindowName);
  const ComponentFields& fields = CCalendarManager::GetFields(task);
  const int priority = fields.m_Priority;
  unsigned long priorityKind = 0;
  if (priority >= 1 && priority <= 4)
    priorityKind = ROW_HIGH_PRIORITY;
  else if (priority == 5)
    priorityKind = ROW_MEDIUM_PRIORITY;
  else if (priority >= 6)
    priorityKind = ROW_LOW_PRIORITY;
  const auto dress = [&]() {
    CAppearanceItemArray borrowed = Borrow(category);
    COwnedAppearanceItems extra;
    if (priorityKind)
    {
      CAppearanceItemArray looks = m_Appearances.GetAppearances(priorityKind);
      extra = CAppearanceContainer::CombineAppearances(&borrowed, &looks, -1);
    }
    else
    {
      extra = CAppearanceContainer::CombineAppearances(&borrowed, nullptr, -1);
    }
    // The kind's own looks, not the row's: a re-used row still wears the
    // looks of its last build.
    CAppearanceItemArray own = m_Appearances.GetAppearances(row->m_Kind);
    CAppearanceItemArray added = Borrow(extra);
    return CAppearanceContainer::CombineAppearances(&own, &added, -1);
  };
  if (!category.empty())
  {
    row->SetAppearance(dress());
  }
  else
  {
    // Without category looks a row's looks follow its kind and priority
    // alone: made once per build, and a kept row already wearing them keeps
    // its own.
    auto made = m_BuildLooks.try_emplace(row->m_Kind * 64 + priorityKind);
    if (made.second)
      made.first->second = dress();
    const COwnedAppearanceItems& looks = made.first->second;
    const bool same = std::equal(row->m_Appearance.begin(), row->m_Appearance.end(), looks.begin(), looks.end(),
                                 [](const auto& a, const auto& b) { return *a == *b; });
    if (!same)
    {
      COwnedAppearanceItems copy;
      copy.reserve(looks.size());
      for (const auto& item : looks)
        copy.push_back(std::make_unique<AppearanceItem>(*item));
      row->SetAppearance(std::move(copy));
    }
  }

  const int linkRoom = row->m_LinkRoom;
  const bool multiline = row->m_Multiline;
  row->AddLinkButton(fields.m_Url, false);
  row->m_Multiline = m_BuildMultiline;
  // The text is fitted again when the room for it or its wrapping changed.
  if (row->m_LinkRoom != linkRoom || row->m_Multiline != multiline)
    row->SetText(record->m_Text);
  SetRowText(*row, record->m_Text);
  row->m_GUID = record->m_Uid;
  row->m_Value = record->m_GroupValue;
  row->SetDate(due);
  return row;
}

void CItemListTodo::NumberFurtherListings()
{
  bool paired = m_Components.GetCount() == m_Groups.size();
  for (size_t i = 0; paired && i < m_Groups.size(); ++i)
    paired = m_Groups[i]->m_GUID.empty() || m_Components[i];
  if (paired)
  {
    // The rows of one task share its record's pointer (only compared, it may
    // be gone): sorted by it, a task's rows lie together in row order.
    std::vector<std::pair<const CalendarComponent*, size_t>> rows;
    rows.reserve(m_Groups.size());
    for (size_t i = 0; i < m_Groups.size(); ++i)
      if (!m_Groups[i]->m_GUID.empty())
        rows.emplace_back(m_Components[i], i);
    std::sort(rows.begin(), rows.end());
    for (size_t k = 1, ordinal = 0; k < rows.size(); ++k)
    {
      ordinal = rows[k].first == rows[k - 1].first ? ordinal + 1 : 0;
      if (ordinal)
      {
        wxString& guid = m_Groups[rows[k].second]->m_GUID;
        guid = ListingKey(guid, static_cast<int>(ordinal));
      }
    }
    return;
  }
  std::unordered_map<wxString, int, CTextHash, wxStringEqual> listings;
  for (auto& row : m_Groups)
    if (!row->m_GUID.empty())
      if (const int ordinal = listings[row->m_GUID]++)
        row->m_GUID = ListingKey(row->m_GUID, ordinal);
}

wxString CItemListTodo::ListingKey(const wxString& uid, int ordinal)
{
  // No UID holds a line break. Built by hand: a shared task's listings ask
  // for one each per build.
  wxString key;
  key.reserve(uid.length() + 4);
  key += uid;
  key += L'\n';
  key += std::to_wstring(ordinal);
  return key;
}

// ---- Drawing ----

wxRect CItemListTodo::Draw(wxImage& target, bool all)
{
  m_DropRow = nullptr;
  m_ParentCandidate = nullptr;
  m_DropDepth = 0;
  wxRect drawn;
  const wxRect image(target.GetSize());
  // The dragged row is known before the rows above it place the drop, even
  // on the first frame of a drag upwards.
  if (m_Dragging)
    for (const auto& row : m_Groups)
      if (row->m_Rect.Contains(m_PressPoint))
      {
        m_DragRow = row.get();
        break;
      }
  for (size_t i = 0; i < m_Groups.size(); ++i)
  {
    CItemGroupItem& row = *m_Groups[i];
    // Rows below the window are skipped; while dragging every row decides
    // where the drop goes.
    if (row.m_Rect.Intersects(image))
    {
      drawn = Unite(drawn, row.Draw(target, all));
      DrawProgress(row, target);
      drawn = Unite(drawn, row.DrawItemText(target));
    }
    if (m_Dragging)
      DrawDragFeedback(i, target);
  }
  return drawn;
}

void CItemListTodo::DrawProgress(CItemGroupItem& row, wxImage& target)
{
  if (!m_ProgressImage || row.m_GUID.empty())
    return;
  CCalendarManager* calendars = GetCalendars();
  CalendarComponent* task = calendars ? calendars->GetComponent(row.m_GUID) : nullptr;
  if (!task || !task->m_Component)
    return;
  double fraction = 0;
  const int status = calendars->GetComponentStatus(task);
  if (status == ICAL_STATUS_COMPLETED)
  {
    fraction = 1;
  }
  else if (status == ICAL_STATUS_INPROCESS)
  {
    int percent = 0;
    if (!CUtil::GetProperty(task->m_Component.get(), ICAL_PERCENTCOMPLETE_PROPERTY, percent))
      return;
    fraction = std::min(1.0, std::max(0.0, percent / 100.0));
  }
  if (fraction <= 0)
    return;
  CItemImage& bar = *m_ProgressImage;
  bar.m_Window = m_Window;
  bar.m_Parent = nullptr;
  bar.Create(false);
  bar.CalculateWidth();
  bar.CalculateHeight();
  bar.CalculateX(row.m_Rect.width, nullptr);
  bar.CalculateY(row.m_Rect.height, nullptr);
  bar.Initialize(wxSize(row.m_Rect.width, row.m_Rect.height));
  bar.m_Rect.x += row.m_Rect.x;
  bar.m_Rect.y += row.m_Rect.y;
  bar.m_Rect.width = static_cast<int>(bar.m_Rect.width * fraction);
  bar.Draw(target, true);
}

void CItemListTodo::DrawDragFeedback(size_t index, wxImage& target)
{
  CItemGroupItem* row = m_Groups[index].get();
  // Rows, the list and the pointer share one space, as in the list's hit
  // tests.
  const wxRect rect = row->m_Rect;
  const wxRect listRect = m_Rect;
  const auto bitmap = [this](const wchar_t* id) -> wxImage* {
    auto* element = m_Skin ? dynamic_cast<CElementBitmap*>(m_Skin->GetElement(id)) : nullptr;
    return element ? element->GetImage(0) : nullptr;
  };
  if (rect.Contains(m_PressPoint))
  {
    m_DragRow = row;
    if (wxImage* start = bitmap(L"internal.todo.drag.start"))
    {
      wxArrayInt margins;
      for (int margin : {5, 5, 5, 5})
        margins.Add(margin);
      CItem::DrawImage(start, ALIGN_TOP_LEFT, SCALING_TILE, margins, target, rect.Inflate(1, 1));
    }
  }
  const wxRect band(listRect.x, rect.y, listRect.width, rect.height);
  if (!band.Contains(m_PointerPoint))
    return;
  const int top = band.y, h = band.height;
  const int mid = top + h - 1 - h / 2;
  const bool taskRow = !row->m_GUID.empty();
  const size_t count = m_Groups.size();
  int marker = 0;
  if (m_PointerPoint.y < mid)
  {
    if (taskRow)
    {
      m_DropRow = row;
      m_DropAfter = false;
      if (index > 0 && !m_Groups[index - 1]->m_GUID.empty())
        m_ParentCandidate = m_Groups[index - 1].get();
    }
    else if (index == 0)
    {
      m_DropRow = nullptr;
      return;
    }
    else
    {
      m_DropRow = m_Groups[index - 1].get();
      m_DropAfter = true;
      m_ParentCandidate = m_Groups[index - 1].get();
    }
    marker = top - 1;
  }
  else
  {
    if (taskRow)
    {
      m_DropRow = row;
      m_DropAfter = true;
      m_ParentCandidate = row;
    }
    else if (index + 1 < count)
    {
      m_DropRow = m_Groups[index + 1].get();
      m_DropAfter = false;
    }
    marker = top + h - 1;
  }
  if (!m_DragRow)
    return;
  const int wanted = m_DragRow->m_Depth + (m_PointerPoint.x - m_PressPoint.x) / c_LevelWidth;
  const int limit = m_ParentCandidate ? m_ParentCandidate->m_Depth + 1 : 0;
  m_DropDepth = wanted < 0 ? 0 : std::min(wanted, limit);
  CCalendarManager* calendars = GetCalendars();
  CalendarComponent* dragged = calendars ? calendars->GetComponent(m_DragRow->m_GUID) : nullptr;
  if (dragged && !dragged->m_Handlers.IsEmpty() && !FirstCalendarHasSubtasks(dragged))
    m_DropDepth = 0;
  if (wxImage* image = bitmap(L"internal.todo.drag.target"))
  {
    wxArrayInt margins;
    for (int margin : {12, 0, 2, 0})
      margins.Add(margin);
    CItem::DrawImage(image, ALIGN_TOP_LEFT, SCALING_TILE, margins, target,
                     wxRect(listRect.x + m_Indent * m_DropDepth, marker - 5, listRect.width, 10));
  }
}

// ---- Double-click and menu ----

eEventResult CItemListTodo::OnLeftDoubleClick(wxMouseEvent& event)
{
  CWindowHost* host = CWindowHost::Current();
  if (!host)
    return EVENT_NOT_HANDLED;
  const wxString key = SkinName() + L"::" + WindowName();
  const wxPoint point(event.m_x, event.m_y);
  CCalendarManager* calendars = GetCalendars();
  const eTodoListSorting primary = PrimaryKey();
  for (const auto& row : m_Groups)
  {
    if (!row->GetTextRect().Contains(point))
      continue;
    CalendarComponent* task = calendars && !row->m_GUID.empty() ? calendars->GetComponent(row->m_GUID) : nullptr;
    if (task)
    {
      host->OpenTodoEditor(task, TODO_SORT_ALPHABETICAL, nullptr, wxString(), wxString());
    }
    else
    {
      const wxVariant value = row->m_Value;
      host->OpenTodoEditor(nullptr, primary, &value, key, wxString());
    }
    return EVENT_NOT_HANDLED;
  }
  host->OpenTodoEditor(nullptr, primary, nullptr, key, wxString());
  return EVENT_NOT_HANDLED;
}

void CItemListTodo::AddTaskStatusMenu(wxMenu* menu, CalendarComponent* task)
{
  if (!menu || !task || !task->m_Component)
    return;
  CCalendarManager* calendars = StaticCalendars();
  const int status = calendars ? calendars->GetComponentStatus(task) : 0;
  int percent = 0;
  if (status == ICAL_STATUS_INPROCESS && !CUtil::GetProperty(task->m_Component.get(), ICAL_PERCENTCOMPLETE_PROPERTY, percent))
    percent = 0;
  wxMenuItem* needsAction = menu->AppendCheckItem(ID_STATUS_NEEDS_ACTION, _("Needs Action"));

  bool noPercent = false;
  if (!task->m_Handlers.IsEmpty())
  {
    int flags = -1;
    CPluginManager* plugins = Plugins();
    for (size_t i = 0; i < task->m_Handlers.GetCount(); ++i)
      flags &= plugins ? plugins->GetHandlerFlags(task->m_Handlers[i], true) : 0;
    noPercent = (flags & CCalendarHandler::SUPPORT_NO_PERCENT) != 0;
  }
  if (noPercent)
  {
    menu->AppendCheckItem(ID_STATUS_IN_PROGRESS, _("In Progress"))->Check(status == ICAL_STATUS_INPROCESS);
  }
  else
  {
    auto* percentages = new wxMenu();
    for (int n = 0; n <= 10; ++n)
    {
      wxMenuItem* item = percentages->AppendCheckItem(ID_STATUS_IN_PROGRESS + n, wxString::Format(L"%i%%", n * 10));
      item->Check(status == ICAL_STATUS_INPROCESS && percent / 10 == n);
    }
    CContextMenu::AppendSubMenu(menu, _("In Progress"), wxString(), percentages);
  }
  wxMenuItem* completed = menu->AppendCheckItem(ID_STATUS_COMPLETED, _("Completed"));
  if (icalcomponent_get_first_property(task->m_Component.get(), ICAL_RRULE_PROPERTY))
  {
    const wxDateTime due = DueTime(calendars, task);
    if (!due.IsValid() || !(due > CClock::Now()))
      menu->AppendCheckItem(ID_STATUS_COMPLETED_TO_NOW, _("Completed to now"));
  }
  wxMenuItem* cancelled = menu->AppendCheckItem(ID_STATUS_CANCELLED, _("Cancelled"));
  completed->Check(status == ICAL_STATUS_COMPLETED);
  cancelled->Check(status == ICAL_STATUS_CANCELLED);
  needsAction->Check(status == ICAL_STATUS_NEEDSACTION);
}

eTodoListSorting CItemListTodo::AddSortMenus(wxMenu* menu)
{
  CConfig* config = CConfig::Current();
  const wxString skin = SkinName(), window = WindowName();
  const eTodoListSorting primary =
      config ? config->GetTodoListSorting(skin, window, true) : TODO_SORT_ALPHABETICAL;
  const eTodoListSorting secondary =
      config ? config->GetTodoListSorting(skin, window, false) : TODO_SORT_ALPHABETICAL;
  const auto flag = [&](const CConfigSetting<bool> CConfig::*member) {
    return config && (config->*member).Get(skin, window);
  };
  const wxString labels[] = {_("Alphabetically"), _("By Category"), _("By Due Date"),
                             _("By Start Date"),  _("By Status"),   _("By Priority"),
                             _("By Location"),    _("By Calendar"), _("Custom")};
  auto* first = new wxMenu();
  auto* second = new wxMenu();
  for (int key = 0; key <= TODO_SORT_CUSTOM; ++key)
  {
    first->AppendCheckItem(ID_SORT_PRIMARY + key, labels[key]);
    second->AppendCheckItem(ID_SORT_SECONDARY + key, labels[key]);
  }
  first->AppendSeparator();
  first->AppendCheckItem(ID_REVERSE_PRIMARY, _("Reverse sorting"))->Check(flag(&CConfig::m_TodoListReversePrimarySorting));
  first->AppendCheckItem(ID_EMPTY_AT_TOP, _("Empty at top"))->Check(flag(&CConfig::m_TodoListEmptyAtTop));
  second->AppendSeparator();
  second->AppendCheckItem(ID_REVERSE_SECONDARY, _("Reverse sorting"))
      ->Check(flag(&CConfig::m_TodoListReverseSecondarySorting));
  if (primary == TODO_SORT_ALPHABETICAL || primary == TODO_SORT_CUSTOM)
  {
    for (int key = 0; key <= TODO_SORT_CUSTOM; ++key)
      second->Enable(ID_SORT_SECONDARY + key, false);
  }
  else
  {
    const int shown = secondary == primary ? TODO_SORT_ALPHABETICAL : secondary;
    if (shown >= 0 && shown <= TODO_SORT_CUSTOM)
      second->Check(ID_SORT_SECONDARY + shown, true);
    second->Enable(ID_SORT_SECONDARY + primary, false);
  }
  if (primary >= 0 && primary <= TODO_SORT_CUSTOM)
    first->Check(ID_SORT_PRIMARY + primary, true);
  CContextMenu::AppendSubMenu(menu, _("Primary sort order"), L"arrange.png", first);
  CContextMenu::AppendSubMenu(menu, _("Secondary sort order"), L"arrange.png", second);
  return primary;
}

wxMenu* CItemListTodo::GetContextMenu(const wxPoint& point, wxString& title)
{
  CWindowHost* host = CWindowHost::Current();
  CMenuContext* context = host ? host->GetMenuContext() : nullptr;
  if (context)
    context->m_MenuWindowKey = GetWindowKey();
  auto* menu = new CContextMenu();
  if (context)
  {
    context->m_MenuSkin = SkinName();
    context->m_MenuWindow = WindowName();
  }
  CCalendarManager* calendars = GetCalendars();
  wxVariant group;
  wxArrayString uids;
  CalendarComponent* task = nullptr;
  if (CItemGroupItem* row = HitTest(point))
  {
    group = row->m_Value;
    task = calendars && !row->m_GUID.empty() ? calendars->GetComponent(row->m_GUID) : nullptr;
    if (task && !task->m_Component)
      task = nullptr;
    if (task)
    {
      uids.Add(CUtil::GetGUID(task->m_Component.get()));
      if (context)
        context->m_MenuComponents = uids;
      if (!calendars->GetSubTasks(task->m_Component.get(), false).IsEmpty())
      {
        CTaskManager* states = GetTaskManager();
        const bool collapsed = states && states->AreSubtasksCollapsed(uids[0]);
        CContextMenu::AppendMenuItem(menu, ID_EXPAND, _("Expand"), L"expand.png", wxString(), false, nullptr)
            ->Enable(collapsed);
        CContextMenu::AppendMenuItem(menu, ID_COLLAPSE, _("Collapse"), L"collapse.png", wxString(), false, nullptr)
            ->Enable(!collapsed);
        menu->AppendSeparator();
      }
      AddTaskStatusMenu(menu, task);
      menu->AppendSeparator();
    }
  }
  const eTodoListSorting primary = AddSortMenus(menu);
  if (context)
  {
    context->m_MenuSorting = primary;
    context->m_MenuGroupValue = group;
  }
  menu->AppendSeparator();
  CContextMenu::AppendMenuItem(menu, ID_NEW_TASK, _("New task"), L"add.png", wxString(), false, nullptr);
  if (task && FirstCalendarHasSubtasks(task))
    CContextMenu::AppendMenuItem(menu, ID_NEW_SUBTASK, _("New subtask"), L"add.png", wxString(), false, nullptr);
  CContextMenu::AppendMenuItem(menu, ID_EDIT_TASK, _("Edit task"), L"pencil.png", wxString(), false, nullptr)
      ->Enable(!uids.empty());
  CContextMenu::AppendMenuItem(menu, ID_DELETE_TASK, _("Delete task"), L"delete.png", wxString(), false, nullptr)
      ->Enable(!uids.empty());
  menu->AppendSeparator();
  CConfig* config = CConfig::Current();
  const wxString skin = SkinName(), window = WindowName();
  const auto check = [&](int id, const wxString& label, const CConfigSetting<bool> CConfig::*member) {
    menu->AppendCheckItem(id, label)->Check(config && (config->*member).Get(skin, window));
  };
  check(ID_HIDE_COMPLETED, _("Hide completed tasks"), &CConfig::m_TodoListHideCompleted);
  check(ID_HIDE_CANCELED, _("Hide canceled tasks"), &CConfig::m_TodoListHideCanceled);
  check(ID_HIDE_COMING, _("Hide upcoming tasks"), &CConfig::m_TodoListHideComing);
  title = _("Todo list");
  return menu;
}

// ---- Drag reordering ----

bool CItemListTodo::IsDragAllowed()
{
  CConfig* config = CConfig::Current();
  if (!config)
    return false;
  const eTodoListSorting primary = config->GetTodoListSorting(SkinName(), WindowName(), true);
  const eTodoListSorting secondary = config->GetTodoListSorting(SkinName(), WindowName(), false);
  return primary == TODO_SORT_CUSTOM || (secondary == TODO_SORT_CUSTOM && primary != TODO_SORT_ALPHABETICAL);
}

void CItemListTodo::EndDrag()
{
  if (m_Window && m_Window->m_Impl.HasCapture())
    m_Window->m_Impl.ReleaseMouse();
  if (m_Armed)
    if (CWindowTooltip* tooltip = CWindowHost::TooltipWindow())
      tooltip->EnableTooltip(true);
  m_Armed = false;
  m_Dragging = false;
  m_DragRow = nullptr;
  m_DropRow = nullptr;
  m_ParentCandidate = nullptr;
  m_DropDepth = 0;
}

eEventResult CItemListTodo::OnLeftDown(wxMouseEvent& event)
{
  const eEventResult base = CItemList::OnLeftDown(event);
  const wxPoint point(event.m_x, event.m_y);
  if (!IsDragAllowed() || !m_Rect.Contains(point))
    return base;
  if (m_Window)
    m_Window->m_Impl.CaptureMouse();
  m_PressPoint = point;
  m_PointerPoint = point;
  m_Armed = true;
  if (CWindowTooltip* tooltip = CWindowHost::TooltipWindow())
    tooltip->DisableTooltip();
  return EVENT_REDRAW_DIRTY;
}

eEventResult CItemListTodo::OnMouseMove(wxMouseEvent& event)
{
  const wxPoint point(event.m_x, event.m_y);
  if (m_Armed && !m_Dragging)
  {
    if (std::abs(point.x - m_PressPoint.x) <= 5 && std::abs(point.y - m_PressPoint.y) <= 5)
      return CItemList::OnMouseMove(event);
    wxDateTime date;
    if (!HitTest(m_PressPoint, date))
      return CItemList::OnMouseMove(event);
    m_Dragging = true;
  }
  if (m_Dragging)
  {
    m_PointerPoint = point;
    if (m_Layer)
      m_Layer->dirty = true;
    return EVENT_REDRAW_CHANGED;
  }
  return CItemList::OnMouseMove(event);
}

eEventResult CItemListTodo::OnLeftUp(wxMouseEvent& event)
{
  if (m_Window && m_Window->m_Impl.HasCapture())
    m_Window->m_Impl.ReleaseMouse();
  if (m_Armed)
  {
    if (CWindowTooltip* tooltip = CWindowHost::TooltipWindow())
      tooltip->EnableTooltip(true);
    m_Armed = false;
  }
  if (!m_Dragging)
    return CItemList::OnLeftUp(event);

  eEventResult result = EVENT_REDRAW_CHANGED;
  CCalendarManager* calendars = GetCalendars();
  if (calendars && m_DragRow && m_DropRow &&
      (m_DragRow != m_DropRow || m_DropDepth != m_DragRow->m_Depth))
  {
    CLog::DebugArgs(L"Drag: %s", m_DragRow->m_GUID);
    CLog::DebugArgs(L"Drop: %s", m_DropRow->m_GUID);
    if (m_ParentCandidate)
      CLog::DebugArgs(L"Parent: %s", m_ParentCandidate->m_GUID);
    CalendarComponent* task = calendars->GetComponent(m_DragRow->m_GUID);
    if (task && task->m_Component)
    {
      for (size_t i = 0; i < m_Groups.size(); ++i)
        CLog::DebugArgs(L"Item %i (%llu): %s", static_cast<int>(i),
                        static_cast<unsigned long long>(GetItemPosition(m_Groups[i]->m_GUID)), m_Groups[i]->m_GUID);
      IcalComponentPtr copy(icalcomponent_new_clone(task->m_Component.get()));

      CItemGroupItem* newParent = nullptr;
      if (m_ParentCandidate && m_DropDepth > 0)
      {
        if (m_DropDepth > m_ParentCandidate->m_Depth)
        {
          newParent = m_ParentCandidate;
        }
        else
        {
          // Guarded against a RELATED-TO loop among the rows.
          CItemGroupItem* walk = m_ParentCandidate;
          for (size_t steps = 0; walk && steps <= m_Groups.size(); ++steps)
          {
            if (walk->m_Depth == m_DropDepth)
            {
              newParent = FindParentItem(walk);
              break;
            }
            if (walk->m_Depth < m_DropDepth)
              break;
            walk = FindParentItem(walk);
          }
        }
        CLog::DebugArgs(L"Dropped as child of item: %s", newParent ? newParent->m_GUID : wxString());
      }
      else
      {
        CUtil::RemoveProperty(copy.get(), ICAL_RELATEDTO_PROPERTY);
        CLog::Debug(L"Dropped on root");
      }

      bool overChild = false;
      CItemGroupItem* walk = m_ParentCandidate;
      for (size_t steps = 0; walk && steps <= m_Groups.size(); ++steps)
      {
        if (walk->m_GUID == m_DragRow->m_GUID)
        {
          overChild = true;
          break;
        }
        walk = FindParentItem(walk);
      }
      if (overChild)
        CLog::Debug(L"Dropped over child item");
      else if (newParent)
        CUtil::SetProperty(copy.get(), ICAL_RELATEDTO_PROPERTY, newParent->m_GUID);

      wxString previous;
      const wxLongLong_t position = CalculateNewPosition(m_DropRow->m_GUID, previous);
      CLog::DebugArgs(L"New position for item: %llu", static_cast<unsigned long long>(position));
      if (position > 0)
        SetItemPosition(copy.get(), position, previous);

      CHandlerArray handlers = task->m_Handlers;
      UpdateItemGroup(copy.get(), task, handlers);
      // The merge compares modification times as instants.
      const wxDateTime now = CClock::Now();
      CTimeConverter::SetProperty(copy.get(), ICAL_LASTMODIFIED_PROPERTY, &now, false,
                                  icaltimezone_get_utc_timezone());
      calendars->AddComponent(std::move(copy), handlers,
                              CCalendarManager::MODE_WRITE | CCalendarManager::MODE_OVERWRITE);
      bool allWritten = true;
      calendars->FlushComponents(allWritten);
      result = EVENT_REDRAW_ALL;
    }
  }
  // The flush may have rebuilt nothing yet, but the rows are not ours to
  // keep pointing at past this drag.
  m_Dragging = false;
  m_DragRow = nullptr;
  m_DropRow = nullptr;
  m_ParentCandidate = nullptr;
  if (m_Layer)
    m_Layer->dirty = true;
  return result;
}

eEventResult CItemListTodo::OnKeyUp(wxKeyEvent& event)
{
  if (event.GetKeyCode() != WXK_ESCAPE)
    return EVENT_NOT_HANDLED;
  EndDrag();
  if (m_Layer)
    m_Layer->dirty = true;
  return EVENT_REDRAW_CHANGED;
}

eEventResult CItemListTodo::OnTimer()
{
  const wxDateTime now = CClock::Now();
  for (SortableTodoItem* record : m_Records)
  {
    if (!record->m_Component || !record->m_Component->m_Component || record->m_Overdue ||
        !record->m_DueWatch.IsValid())
      continue;
    if (!(record->m_DueWatch < now))
      continue;
    CLog::DebugArgs(L"Task %s got overdue and caused redraw for all windows.", record->m_Uid);
    if (m_LastRedraw.IsValid() && !(m_LastRedraw + wxTimeSpan::Minute() < now))
    {
      CLog::DateTime(CLog::LOG_DEBUG, L"Redraw loop detected. Last redraw time is less than minute old.",
                     m_LastRedraw, false);
      return EVENT_NOT_HANDLED;
    }
    m_LastRedraw = now;
    if (m_Layer)
      m_Layer->dirty = true;
    return EVENT_REDRAW_ALL;
  }
  return EVENT_NOT_HANDLED;
}

int CItemListTodo::RowIndex(const CItemGroupItem* row) const
{
  for (size_t i = 0; i < m_Groups.size(); ++i)
    if (m_Groups[i].get() == row)
      return static_cast<int>(i);
  return -1;
}

CItemGroupItem* CItemListTodo::RowByGuid(const wxString& guid) const
{
  if (guid.empty())
    return nullptr;
  for (const auto& row : m_Groups)
    if (row->m_GUID == guid)
      return row.get();
  return nullptr;
}

CItemGroupItem* CItemListTodo::FindParentItem(CItemGroupItem* row)
{
  CCalendarManager* calendars = GetCalendars();
  CalendarComponent* task = row && calendars && !row->m_GUID.empty() ? calendars->GetComponent(row->m_GUID) : nullptr;
  if (!task || !task->m_Component)
    return nullptr;
  wxString parent;
  CUtil::GetProperty(task->m_Component.get(), ICAL_RELATEDTO_PROPERTY, parent);
  return RowByGuid(parent);
}

CItemGroupItem* CItemListTodo::FindPreviousSibling(CItemGroupItem* row)
{
  const int index = RowIndex(row);
  if (index < 0)
    return nullptr;
  for (int i = index - 1; i >= 0; --i)
    if (m_Groups[i]->m_Depth == row->m_Depth)
      return m_Groups[i].get();
  return nullptr;
}

CItemGroupItem* CItemListTodo::FindNextSibling(CItemGroupItem* row)
{
  const int index = RowIndex(row);
  if (index < 0)
    return nullptr;
  for (size_t i = index + 1; i < m_Groups.size(); ++i)
    if (m_Groups[i]->m_Depth == row->m_Depth)
      return m_Groups[i].get();
  return nullptr;
}

wxLongLong_t CItemListTodo::CalculateNewPosition(const wxString& dropGuid, wxString& previous)
{
  wxString above, below;
  int aboveIndex = -1;
  int level = 0;
  bool found = false;
  for (size_t i = 0; i < m_Groups.size(); ++i)
  {
    CItemGroupItem& row = *m_Groups[i];
    if (row.m_GUID == dropGuid)
    {
      level = row.m_Depth;
      if (m_DropAfter)
      {
        above = row.m_GUID;
        aboveIndex = static_cast<int>(i);
        if (i + 1 < m_Groups.size())
          below = m_Groups[i + 1]->m_GUID;
      }
      else
      {
        below = row.m_GUID;
      }
      found = true;
      break;
    }
    above = row.m_GUID;
    aboveIndex = static_cast<int>(i);
  }
  if (!found)
  {
    level = 0;
    above = m_Groups.empty() ? wxString() : m_Groups.back()->m_GUID;
    aboveIndex = static_cast<int>(m_Groups.size()) - 1;
    below.clear();
  }
  CItemGroupItem* aboveRow = !above.empty() && aboveIndex >= 0 ? m_Groups[aboveIndex].get() : nullptr;
  const int delta = level - m_DropDepth;

  if (below.empty())
  {
    const wxLongLong_t p = GetItemPosition(dropGuid);
    if (delta > 0)
    {
      if (aboveRow)
      {
        CItemGroupItem* top = aboveRow;
        for (size_t steps = 0; steps <= m_Groups.size(); ++steps)
        {
          CItemGroupItem* parent = FindParentItem(top);
          if (!parent)
            break;
          top = parent;
        }
        if (top != aboveRow)
          previous = top->m_GUID;
      }
      return ShiftLeft(p, delta);
    }
    if (delta < 0)
    {
      if (aboveRow)
        if (CItemGroupItem* sibling = FindPreviousSibling(aboveRow))
          previous = sibling->m_GUID;
      return p / 2;
    }
    previous = above;
    return p > 0 ? CheckedAdd(p, Root(p)) : 0;
  }
  if (above.empty())
  {
    const wxLongLong_t q = GetItemPosition(below);
    return q != 0 ? CheckedSubtract(q, Root(std::max<wxLongLong_t>(q, 0))) : 0;
  }
  const wxLongLong_t pa = GetItemPosition(below), pb = GetItemPosition(above);
  if (delta > 0)
  {
    CItemGroupItem* ancestor = aboveRow;
    for (int up = 0; up < delta && ancestor; ++up)
      ancestor = FindParentItem(ancestor);
    previous = above;
    if (!ancestor)
      return 0;
    const wxLongLong_t x = GetItemPosition(ancestor->m_GUID);
    if (CItemGroupItem* next = FindNextSibling(ancestor))
      return Middle(x, GetItemPosition(next->m_GUID));
    return pb > 0 ? CheckedSubtract(pb, Root(pb)) : 0;
  }
  if (delta == 0)
  {
    if (m_DropAfter)
      previous = above;
    else if (CItemGroupItem* sibling = FindPreviousSibling(RowByGuid(dropGuid)))
      previous = sibling->m_GUID;
    return Middle(pa, pb);
  }
  return pa > 0 ? CheckedSubtract(pa, Root(pa)) : 0;
}

void CItemListTodo::SetItemPosition(icalcomponent* component, wxLongLong_t position, wxString previous)
{
  if (!component)
    return;
  CUtil::SetXProperty(component, c_PositionProperty,
                      wxString::Format(L"%llu", static_cast<unsigned long long>(position)));
  if (!previous.empty())
    CUtil::SetXProperty(component, c_PreviousProperty, previous);
  else
    CUtil::RemoveXProperty(component, c_PreviousProperty);
}

void CItemListTodo::UpdateItemGroup(icalcomponent* copy, CalendarComponent* task, CHandlerArray& handlers)
{
  if (!m_DragRow || !m_DropRow || !copy || !task)
    return;
  const eTodoListSorting key = PrimaryKey();
  const wxVariant g = m_DragRow->m_Value, n = m_DropRow->m_Value;
  switch (key)
  {
    case TODO_SORT_CATEGORY:
    {
      const wxString from = AsText(g), to = AsText(n);
      if (from.IsSameAs(to, false))
        return;
      wxArrayString categories;
      if (from.empty())
      {
        categories.Add(to);
      }
      else
      {
        for (icalproperty* property = icalcomponent_get_first_property(copy, ICAL_CATEGORIES_PROPERTY); property;
             property = icalcomponent_get_next_property(copy, ICAL_CATEGORIES_PROPERTY))
        {
          const char* value = icalproperty_get_categories(property);
          const wxString text = value ? wxString::FromUTF8(value) : wxString();
          if (!text.empty() && text != from)
            categories.Add(text);
        }
        if (!to.empty() && categories.Index(to, true) == wxNOT_FOUND)
          categories.Add(to);
      }
      CUtil::RemoveProperty(copy, ICAL_CATEGORIES_PROPERTY);
      for (const wxString& category : categories)
        icalcomponent_add_property(copy, icalproperty_new_categories(category.utf8_str()));
      return;
    }
    case TODO_SORT_DUE_DATE:
    case TODO_SORT_START_DATE:
    {
      const wxDateTime from = AsDate(g);
      wxDateTime to = AsDate(n);
      if (from.IsValid() && to.IsValid() && from == to)
        return;
      const int kind = key == TODO_SORT_DUE_DATE ? ICAL_DUE_PROPERTY : ICAL_DTSTART_PROPERTY;
      icaltimezone* zone = CTimeConverter::FindTimeZone(task);
      if (!to.IsValid())
      {
        CTimeConverter::SetProperty(copy, kind, nullptr, false, zone);
        return;
      }
      wxDateTime current;
      if (CTimeConverter::GetProperty(copy, kind, current, zone))
        to.SetHour(current.GetHour()).SetMinute(current.GetMinute()).SetSecond(current.GetSecond());
      CTimeConverter::SetProperty(copy, kind, &to, false, zone);
      return;
    }
    case TODO_SORT_STATUS:
    {
      const long to = AsLong(n);
      if (AsLong(g) == to)
        return;
      int status = ICAL_STATUS_NEEDSACTION;
      if (to == 1)
        status = ICAL_STATUS_INPROCESS;
      else if (to == 2)
        status = ICAL_STATUS_COMPLETED;
      else if (to == 3)
        status = ICAL_STATUS_CANCELLED;
      if (CCalendarManager* calendars = GetCalendars())
        calendars->SetComponentStatus(copy, status, 0, wxDateTime(), CTimeConverter::FindTimeZone(task));
      return;
    }
    case TODO_SORT_PRIORITY:
    {
      const long to = AsLong(n);
      if (AsLong(g) == to)
        return;
      const int priority = to == 0 ? 1 : to == 1 ? 5 : to == 2 ? 9 : 0;
      CUtil::SetProperty(copy, ICAL_PRIORITY_PROPERTY, &priority);
      return;
    }
    case TODO_SORT_LOCATION:
    {
      const wxString from = AsText(g), to = AsText(n);
      if (from.IsSameAs(to, false))
        return;
      CUtil::SetProperty(copy, ICAL_LOCATION_PROPERTY, to);
      return;
    }
    case TODO_SORT_CALENDAR:
    {
      const wxString from = AsText(g), to = AsText(n);
      if (from.IsSameAs(to, false))
        return;
      for (size_t i = 0; i < handlers.GetCount(); ++i)
        if (handlers[i] && handlers[i]->m_CalendarId.IsSameAs(from, false))
        {
          handlers.RemoveAt(i);
          break;
        }
      for (size_t i = 0; i < handlers.GetCount(); ++i)
        if (handlers[i] && handlers[i]->m_CalendarId.IsSameAs(to, false))
          return;
      if (CCalendarManager* calendars = GetCalendars())
        if (CCalendarHandler* handler = calendars->FindHandler(to))
          handlers.Add(handler);
      return;
    }
    default:
      return;
  }
}
