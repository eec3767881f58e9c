#include "lists/ItemListCalendar.h"

#include "config/Config.h"
#include "handlers/CalendarHandler.h"
#include "model/CalendarManager.h"
#include "util/Util.h"
#include "windows/WindowContainer.h"

namespace
{
// "inactive." is tested apart: its first characters are not "active.".
bool SplitKindKey(const wxString& key, unsigned long& kind, wxString& rest)
{
  static const wxString active = L"active.", inactive = L"inactive.";
  if (key.Left(active.length()).IsSameAs(active, false))
  {
    kind = CItemListCalendar::ROW_ACTIVE;
    rest = key.Mid(active.length());
    return true;
  }
  if (key.Left(inactive.length()).IsSameAs(inactive, false))
  {
    kind = CItemListCalendar::ROW_INACTIVE;
    rest = key.Mid(inactive.length());
    return true;
  }
  return false;
}
}  // namespace

CItemListCalendar::CItemListCalendar(CSkin* skin, CWindowContainer* window) : CItemList(skin, window)
{
  m_GroupItems.resize(ROW_KIND_COUNT);
}

CItemListCalendar::CItemListCalendar(const CItemListCalendar* other) : CItemList(other) {}

CItemListCalendar::~CItemListCalendar() = default;

std::unique_ptr<CItem> CItemListCalendar::Duplicate()
{
  return std::make_unique<CItemListCalendar>(this);
}

void CItemListCalendar::Create(bool reload)
{
  ResetGroups();
  m_Components.Clear();
  const CConfig* config = Context().config;
  CCalendarManager* calendars = GetCalendars();
  if (config && calendars)
  {
    const wxString skin = m_Window ? m_Window->GetSkinName() : wxString();
    const wxString window = m_Window ? m_Window->m_Name : wxString();
    const wxArrayString included = CUtil::ParseStrings(Settings().IncludedCalendars(), L";");
    const wxArrayString excluded = CUtil::ParseStrings(Settings().ExcludedCalendars(), L";");
    for (const wxString& name : config->m_Calendars)
    {
      if (!included.empty() && !CUtil::FindFromList(name, included))
        continue;
      if (!excluded.empty() && CUtil::FindFromList(name, excluded))
        continue;
      CCalendarHandler* handler = calendars->FindHandler(name);
      if (!handler)
        continue;
      const unsigned long kind = handler->m_Enabled ? ROW_ACTIVE : ROW_INACTIVE;
      auto row = CreateGroupItem(kind, wxString());
      if (!row)
        continue;
      CAppearanceItemArray own = m_Appearances.GetAppearances(kind);
      row->SetAppearance(CAppearanceContainer::CombineAppearances(&own, nullptr, -1));
      row->m_Multiline = false;
      row->SetText(name);
      AddGroupItem(std::move(row));
      m_Components.Add(nullptr);
    }
  }
  CItemList::Create(reload);
}

void CItemListCalendar::Set(const wxString& key, const wxString& value)
{
  unsigned long kind = 0;
  wxString rest;
  if (SplitKindKey(key, kind, rest))
  {
    m_Appearances.Set(kind, rest, value);
    return;
  }
  CItemList::Set(key, value);
}

wxString CItemListCalendar::Get(const wxString& key)
{
  unsigned long kind = 0;
  wxString rest;
  if (SplitKindKey(key, kind, rest))
    return m_Appearances.Get(kind, rest);
  return CItemList::Get(key);
}
