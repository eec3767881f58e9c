#include "lists/ItemListAlarm.h"

#include <algorithm>
#include <vector>

#include "config/Config.h"
#include "model/CalendarComponent.h"
#include "model/CalendarManager.h"
#include "util/Util.h"
#include "windows/WindowAlarm.h"
#include "windows/WindowHost.h"

namespace
{
const unsigned long c_HeaderSlot = 0;
const unsigned long c_ItemSlot = 1;

// The earliest alarm time the item still has; invalid for none.
wxDateTime NextAlarm(const CalendarComponent* record)
{
  wxDateTime next;
  for (const auto& alarm : record->m_Alarms)
  {
    if (alarm && alarm->m_Time.IsValid() && (!next.IsValid() || alarm->m_Time < next))
      next = alarm->m_Time;
  }
  return next;
}
}  // namespace

CItemListAlarm::CItemListAlarm(CSkin* skin, CWindowContainer* window) : CItemList(skin, window)
{
  m_GroupItems.resize(ROW_KIND_COUNT);
}

CItemListAlarm::CItemListAlarm(const CItemListAlarm* other) : CItemList(other) {}

CItemListAlarm::~CItemListAlarm() = default;

std::unique_ptr<CItem> CItemListAlarm::Duplicate()
{
  return std::make_unique<CItemListAlarm>(this);
}

void CItemListAlarm::Create(bool reload)
{
  CItemList::Create(reload);
  m_Rows.Clear();
  auto* window = dynamic_cast<CWindowAlarm*>(m_Window);
  CWindowHost* host = CWindowHost::Current();
  CCalendarManager* calendars = host ? host->GetCalendarManager() : nullptr;
  if (!window || !calendars)
    return;
  std::vector<std::pair<wxDateTime, CalendarComponent*>> shown;
  for (const wxString& guid : window->GetVisibleAlarmGUIDs())
  {
    CalendarComponent* record = calendars->GetComponent(guid);
    if (record && record->m_Component)
      shown.emplace_back(NextAlarm(record), record);
  }
  // Items without a further alarm (dismissed meanwhile) go last.
  std::stable_sort(shown.begin(), shown.end(), [](const auto& a, const auto& b) {
    if (a.first.IsValid() != b.first.IsValid())
      return a.first.IsValid();
    return a.first.IsValid() && a.first < b.first;
  });
  const CConfig& config = *CConfig::Current();
  for (const auto& entry : shown)
  {
    const wxDateTime base = entry.second->m_AlarmBaseTime;
    if (base.IsValid())
      m_Rows.Add(CUtil::FormatDate(base, config.m_DateFormat.m_Value) + L" " +
                     CUtil::FormatTime(base, config.m_TimeFormat.m_Value),
                 m_Appearances, c_HeaderSlot);
    m_Rows.Add(CUtil::GetBriefText(entry.second->m_Component.get(), false, true), m_Appearances, c_ItemSlot);
  }
}

void CItemListAlarm::Initialize(const wxSize& windowSize)
{
  CItemList::Initialize(windowSize);
  const int width = m_MaxWidth > 0 ? std::min(m_MaxWidth, m_Rect.width) : m_Rect.width;
  m_Rows.Fit(m_Skin, width);
}

wxRect CItemListAlarm::Draw(wxImage& target, bool /*all*/)
{
  return m_Rows.Draw(m_Skin, target, m_Rect);
}

wxMenu* CItemListAlarm::GetContextMenu(const wxPoint& /*point*/, wxString& /*title*/)
{
  // TODO: filled in with the alarm list
  return nullptr;
}

eEventResult CItemListAlarm::OnLeftDoubleClick(wxMouseEvent& /*event*/)
{
  // TODO: filled in with the alarm list
  return EVENT_NOT_HANDLED;
}

void CItemListAlarm::Set(const wxString& key, const wxString& value)
{
  // TODO: filled in with the alarm list
  CItemList::Set(key, value);
}

wxString CItemListAlarm::Get(const wxString& key)
{
  // TODO: filled in with the alarm list
  return CItemList::Get(key);
}
