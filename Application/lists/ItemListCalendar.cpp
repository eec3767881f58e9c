/*
 * Lists the configured calendars by name, in the order of the settings, with the row kind telling
 * whether the calendar's handler is enabled. Create resets the rows, adds one for each calendar
 * that passes the filters and has a handler, and then hands over to the base's Create.
 */
#include "lists/ItemListCalendar.h"

#include "config/Config.h"
#include "handlers/CalendarHandler.h"
#include "model/CalendarManager.h"
#include "util/Util.h"
#include "windows/WindowContainer.h"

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
  const CConfig& config = Context().settings;
  CCalendarManager& calendars = GetCalendars();
  const wxString skin = m_Window ? m_Window->GetSkinName() : wxString();
  const wxString window = m_Window ? m_Window->m_Name : wxString();
  const wxArrayString included = CUtil::ParseStrings(Settings().IncludedCalendars(), L";");
  const wxArrayString excluded = CUtil::ParseStrings(Settings().ExcludedCalendars(), L";");
  for (const wxString& name : config.m_Calendars)
  {
    // An empty list filters nothing, and exclusion wins: with A;B included and B excluded, only A
    // can get a row.
    if (!included.empty() && !CUtil::FindFromList(name, included))
      continue;
    if (!excluded.empty() && CUtil::FindFromList(name, excluded))
      continue;
    CCalendarHandler* handler = calendars.FindHandler(name);
    if (!handler)
      continue;
    const unsigned long kind = handler->m_Enabled ? ROW_ACTIVE : ROW_INACTIVE;
    // The GUID is empty, so a reused row may have shown another calendar; its looks, text and
    // multiline flag are therefore set each time.
    auto row = CreateGroupItem(kind, wxString());
    if (!row)
      continue;
    CAppearanceItemArray own = m_Appearances.GetAppearances(kind);
    row->SetAppearance(CAppearanceContainer::CombineAppearances(&own, nullptr, -1));
    row->m_Multiline = false;
    row->SetText(name);
    AddGroupItem(std::move(row));
    // Keeps m_Components in step with the rows; a calendar row has no component.
    m_Components.Add(nullptr);
  }
  CItemList::Create(reload);
}

const std::vector<CItemList::KindPrefix>& CItemListCalendar::KindPrefixes() const
{
  // "inactive." keys never start with "active.": the order does not matter.
  static const std::vector<KindPrefix> prefixes = {
      {L"active.", ROW_ACTIVE},
      {L"inactive.", ROW_INACTIVE},
  };
  return prefixes;
}
