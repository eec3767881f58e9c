// The schedule item's structure: its defaults, copies, parts and skin keys.
// The layout is in ItemScheduleLayout.cpp, drawing and input in
// ItemScheduleDrawing.cpp, the drags in ItemScheduleDrag.cpp.
#include "items/ItemSchedule.h"

#include <algorithm>
#include <cwchar>

#include "util/Util.h"
#include "windows/WindowContainer.h"
#include "windows/LeadingInt.h"

namespace
{
// The scroll group draws its bar from exactly four margins; a short list
// from a script counts the missing ones as 0.
wxArrayInt FourMargins(const wxArrayInt& margins)
{
  wxArrayInt four;
  // Extra margins are dropped as well: {5, 3} becomes {5, 3, 0, 0}, and the fifth of five values
  // is ignored.
  for (size_t i = 0; i < 4; ++i)
    four.Add(i < margins.GetCount() ? margins[i] : 0);
  return four;
}

// Tells Set and Get which type to cast a row's untyped member pointer back to.
enum eKeyKind
{
  KEY_INT,
  KEY_FLAG,
  KEY_TEXT,
  KEY_SCALING,
  KEY_INTS
};

// One row of the table that Set and Get both search. The name must be lower case, because both
// compare it with the lowered key.
struct Key
{
  const wchar_t* name;
  eKeyKind kind;
  void* (*member)(CItemSchedule&);
};

// The member is a template argument, so each instantiation is a plain function of one signature
// and members of different types fit in one constant table. The type is lost in the void pointer;
// the row's kind has to restore it.
template <typename T, T CItemSchedule::*Member>
void* MemberOf(CItemSchedule& schedule)
{
  return &(schedule.*Member);
}

// The compiler checks that the type is the member's own, but not that the kind agrees with it.
// KEY_INT on a bool member would build, and Set would then write an int over the bool and the
// bytes after it.
#define SCHEDULE_KEY(name, kind, type, member) {name, kind, &MemberOf<type, &CItemSchedule::member>}
// A key listed here is both written by Set and read by Get. Since the table is searched first,
// "eventarea.textmargins" reaches its own field and not the appearances that take the other
// "eventarea." keys. Both spellings of the scroll bar key share one field.
const Key c_Keys[] = {
    SCHEDULE_KEY(L"weekdayarea.h", KEY_INT, int, m_WeekdayHeight),
    SCHEDULE_KEY(L"timearea.w", KEY_INT, int, m_TimeWidth),
    SCHEDULE_KEY(L"timearea.h", KEY_INT, int, m_RowHeight),
    SCHEDULE_KEY(L"timearea.duration", KEY_INT, int, m_RowDuration),
    SCHEDULE_KEY(L"daycount", KEY_INT, int, m_DayCount),
    SCHEDULE_KEY(L"todayposition", KEY_INT, int, m_TodayPosition),
    SCHEDULE_KEY(L"alldayarea.eventminheight", KEY_INT, int, m_AllDayMinHeight),
    SCHEDULE_KEY(L"alldayarea.eventmaxheight", KEY_INT, int, m_AllDayMaxHeight),
    SCHEDULE_KEY(L"alldayarea.maxheight", KEY_INT, int, m_AllDayAreaMaxHeight),
    SCHEDULE_KEY(L"alldayarea.preferredheight", KEY_INT, int, m_AllDayAreaPreferredHeight),
    SCHEDULE_KEY(L"autoscroll", KEY_FLAG, bool, m_AutoScroll),
    SCHEDULE_KEY(L"showscrollbaraways", KEY_FLAG, bool, m_ShowScrollBarAlways),
    SCHEDULE_KEY(L"showscrollbaralways", KEY_FLAG, bool, m_ShowScrollBarAlways),
    SCHEDULE_KEY(L"barelement", KEY_TEXT, wxString, m_BarElement),
    SCHEDULE_KEY(L"barscaling", KEY_SCALING, eScaling, m_BarScaling),
    SCHEDULE_KEY(L"barmargins", KEY_INTS, wxArrayInt, m_BarMargins),
    SCHEDULE_KEY(L"thumbelement", KEY_TEXT, wxString, m_ThumbElement),
    SCHEDULE_KEY(L"thumbscaling", KEY_SCALING, eScaling, m_ThumbScaling),
    SCHEDULE_KEY(L"thumbmargins", KEY_INTS, wxArrayInt, m_ThumbMargins),
    SCHEDULE_KEY(L"eventarea.textmargins", KEY_INTS, wxArrayInt, m_EventTextMargins),
};
#undef SCHEDULE_KEY

const wchar_t c_EventAreaPrefix[] = L"eventarea.";
}  // namespace

CItemSchedule::CItemSchedule(CSkin* skin, CWindowContainer* window)
    : CItem(skin, window),
      m_GridGroup(std::make_unique<CItemGroupScroll>(skin, window)),
      m_AllDayGroup(std::make_unique<CItemGroupScroll>(skin, window))
{
  m_UpdateInterval = 60000;
  // The second argument is a repeat count: this adds four zeros, not a 0 and a 4.
  m_BarMargins.Add(0, 4);
  m_ThumbMargins.Add(0, 4);
  m_EventTextMargins.Add(0, 4);
  m_GridGroup->m_ID = "Grid";
  m_AllDayGroup->m_ID = "AllDay";
}

// Copies the skin's settings and templates. Layout results, the scroll place and the drag state
// start from their defaults, since their pointers and rectangles belong to the other item's
// groups. A new skin field has to be added to this list, or copies silently fall back to its
// default.
CItemSchedule::CItemSchedule(const CItemSchedule* other)
    : CItem(other),
      m_WeekdayHeight(other->m_WeekdayHeight),
      m_TimeWidth(other->m_TimeWidth),
      m_RowHeight(other->m_RowHeight),
      m_RowDuration(other->m_RowDuration),
      m_TimeTopMargin(other->m_TimeTopMargin),
      m_TimeBottomMargin(other->m_TimeBottomMargin),
      m_DayCount(other->m_DayCount),
      m_TodayPosition(other->m_TodayPosition),
      m_AllDayMinHeight(other->m_AllDayMinHeight),
      m_AllDayMaxHeight(other->m_AllDayMaxHeight),
      m_AllDayAreaMaxHeight(other->m_AllDayAreaMaxHeight),
      m_AllDayAreaPreferredHeight(other->m_AllDayAreaPreferredHeight),
      m_EventMinLength(other->m_EventMinLength),
      m_BarElement(other->m_BarElement),
      m_BarMargins(other->m_BarMargins),
      m_BarScaling(other->m_BarScaling),
      m_ThumbElement(other->m_ThumbElement),
      m_ThumbMargins(other->m_ThumbMargins),
      m_ThumbScaling(other->m_ThumbScaling),
      m_ShowScrollBarAlways(other->m_ShowScrollBarAlways),
      m_AutoScroll(other->m_AutoScroll),
      m_EventTextMargins(other->m_EventTextMargins),
      m_GridGroup(std::make_unique<CItemGroupScroll>(other->m_Skin, other->m_Window)),
      m_AllDayGroup(std::make_unique<CItemGroupScroll>(other->m_Skin, other->m_Window))
{
  m_GridGroup->m_ID = "Grid";
  m_AllDayGroup->m_ID = "AllDay";
  m_Appearances = other->m_Appearances;
  // The map owns its items through unique pointers, so each template is duplicated and the new
  // list moved in.
  for (const auto& part : other->m_Items)
  {
    std::vector<std::unique_ptr<CItem>> copies;
    for (const auto& item : part.second)
      copies.push_back(item->Duplicate());
    SetItems(part.first, std::move(copies));
  }
}

// Members are destroyed in reverse order of declaration, so without the explicit clear the groups
// would go before the templates.
CItemSchedule::~CItemSchedule()
{
  // The groups are members declared after the items: they go after them.
  m_Items.clear();
}

std::unique_ptr<CItem> CItemSchedule::Duplicate()
{
  return std::make_unique<CItemSchedule>(this);
}

// Set stores the bar and thumb keys in this item only; this is where they are handed on to both
// groups.
void CItemSchedule::Create(bool reload)
{
  CItem::Create(reload);
  for (CItemGroupScroll* group : {m_GridGroup.get(), m_AllDayGroup.get()})
  {
    group->m_BarElement = m_BarElement;
    group->m_BarMargins = FourMargins(m_BarMargins);
    group->m_BarScaling = m_BarScaling;
    group->m_ThumbElement = m_ThumbElement;
    group->m_ThumbMargins = FourMargins(m_ThumbMargins);
    group->m_ThumbScaling = m_ThumbScaling;
    group->m_ShowAlways = m_ShowScrollBarAlways;
    group->Create(false);
  }
  if (m_Window)
    m_Window->m_ScheduleStep = DayCount();
}

// Layout and drag code divide by this, so they call it instead of reading the field, which is
// public and can be written without passing through Set.
int CItemSchedule::RowHeight() const
{
  return std::max(1, m_RowHeight);
}

// With the defaults of 30 pixels and 60 minutes a row, a rectangle 90 pixels high spans 90 * 60 /
// 30 = 180 minutes.
int CItemSchedule::RowDuration() const
{
  return std::max(1, m_RowDuration);
}

// A count of 0 or -3 gives 1, and 40 gives 31.
int CItemSchedule::DayCount() const
{
  return std::min(c_MaxDays, std::max(1, m_DayCount));
}

void CItemSchedule::SetLayer(DrawLayer* layer)
{
  CItem::SetLayer(layer);
  m_AllDayGroup->SetLayer(layer);
  m_GridGroup->SetLayer(layer);
}

void CItemSchedule::AddTooltips()
{
  m_AllDayGroup->AddTooltips();
  m_GridGroup->AddTooltips();
}

void CItemSchedule::ClearTooltips()
{
  m_AllDayGroup->ClearTooltips();
  m_GridGroup->ClearTooltips();
}

// Uses the groups' exact rectangles, without the 5 extra pixels that presses get from Widened.
TooltipClient* CItemSchedule::GetToolTip(const wxPoint& point)
{
  if (m_AllDayGroup->m_Rect.Contains(point))
    return m_AllDayGroup->GetToolTip(point);
  if (m_GridGroup->m_Rect.Contains(point))
    return m_GridGroup->GetToolTip(point);
  return nullptr;
}

// Tries the table, then the minimum event length, then the "eventarea." prefix, and last the base
// class. Matching ignores case, but the last two receive the key in its original case.
void CItemSchedule::Set(const wxString& key, const wxString& value)
{
  const wxString lower = key.Lower();
  bool handled = false;
  for (const Key& entry : c_Keys)
  {
    if (lower != entry.name)
      continue;
    handled = true;
    void* member = entry.member(*this);
    switch (entry.kind)
    {
      case KEY_INT:
        *static_cast<int*>(member) = LeadingInt(value);
        break;
      case KEY_FLAG:
        *static_cast<bool*>(member) = LeadingInt(value) != 0;
        break;
      case KEY_TEXT:
        *static_cast<wxString*>(member) = value;
        break;
      case KEY_SCALING:
        *static_cast<eScaling*>(member) = CUtil::ParseScaling(value);
        break;
      case KEY_INTS:
        *static_cast<wxArrayInt*>(member) = CUtil::ParseInts(value, L',');
        break;
    }
    break;
  }
  // Kept out of the table because Get would then return this field. It must be tested before the
  // prefix below, which would also match it.
  if (!handled && lower == L"eventarea.eventminheight")
  {
    m_EventMinLength = LeadingInt(value);
    handled = true;
  }
  if (!handled && lower.StartsWith(c_EventAreaPrefix))
  {
    m_Appearances.Set(0, key.Mid(wcslen(c_EventAreaPrefix)), value);
    return;
  }
  if (!handled)
  {
    CItem::Set(key, value);
    return;
  }
  // A script may write anything: the divisors stay at least 1 and the day
  // count within a month's days, so no layout divides by zero or makes
  // millions of cells.
  m_RowHeight = RowHeight();
  // Runs after any key handled here, so a duration of 0 is stored as 1 and Get returns 1.
  m_RowDuration = RowDuration();
  m_DayCount = DayCount();
  if (m_Layer)
    m_Layer->dirty = true;
}

// Values are rebuilt from the fields, not kept as written: a flag set to 5 reads back as 1.
wxString CItemSchedule::Get(const wxString& key)
{
  const wxString lower = key.Lower();
  for (const Key& entry : c_Keys)
  {
    if (lower != entry.name)
      continue;
    void* member = entry.member(*this);
    switch (entry.kind)
    {
      case KEY_INT:
        return wxString::Format(L"%i", *static_cast<int*>(member));
      case KEY_FLAG:
        return wxString::Format(L"%i", *static_cast<bool*>(member) ? 1 : 0);
      case KEY_TEXT:
        return *static_cast<wxString*>(member);
      case KEY_SCALING:
        return CUtil::CreateScaling(*static_cast<eScaling*>(member));
      case KEY_INTS:
        return CUtil::CreateInts(*static_cast<wxArrayInt*>(member));
    }
  }
  // The minimum event length has no reading of its own: like every
  // "eventarea." key it reads the event-area appearance.
  if (lower.StartsWith(c_EventAreaPrefix))
    return m_Appearances.Get(0, key.Mid(wcslen(c_EventAreaPrefix)));
  return CItem::Get(key);
}

// Takes ownership. Replacing a part's list destroys its former items, so pointers to them must not
// be kept across this call.
void CItemSchedule::SetItems(eSchedule part, std::vector<std::unique_ptr<CItem>> items)
{
  if (!items.empty())
    m_Items[part] = std::move(items);
}

// Looks up with find, because indexing the map would add an empty list for a part the skin never
// gave.
std::vector<std::unique_ptr<CItem>>* CItemSchedule::GetItems(eSchedule part)
{
  auto found = m_Items.find(part);
  return found == m_Items.end() ? nullptr : &found->second;
}
