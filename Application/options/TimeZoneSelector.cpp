#include "options/TimeZoneSelector.h"

#include <algorithm>

#include <wx/app.h>
#include <wx/choice.h>
#include <wx/intl.h>
#include <wx/propgrid/propgrid.h>
#include <wx/sizer.h>
#include <wx/utils.h>

#include "options/TimeZoneGeometry.h"
#include "options/TimeZoneMap.h"
#include "windows/CustomEvent.h"

namespace
{
wxArrayString ZoneEntries()
{
  std::vector<wxString> names;
  for (const TimeZonePlace& place : CTimeZoneGeometry::BuiltinPlaces())
    names.push_back(wxString::FromUTF8(place.name.c_str()));
  // Plain character-code order, duplicates kept.
  std::sort(names.begin(), names.end());
  wxArrayString entries;
  entries.Add(_("Local"));
  for (const wxString& name : names) entries.Add(name);
  return entries;
}

// A closed window lives on until the next idle time, and a window manager
// deactivates this one in between.
bool IsClosing(wxWindow* window)
{
  wxWindow* top = wxGetTopLevelParent(window);
  return window->IsBeingDeleted() || (top && (top->IsBeingDeleted() || wxPendingDelete.Member(top)));
}

bool GridHolds(wxPropertyGrid* grid, wxPGProperty* property)
{
  for (wxPropertyGridIterator it = grid->GetIterator(wxPG_ITERATE_ALL); !it.AtEnd(); ++it)
  {
    if (*it == property)
      return true;
  }
  return false;
}
}  // namespace

CDialogTimeZoneSelector::CDialogTimeZoneSelector(wxWindow* parent, wxPGProperty* property)
    : wxDialog(parent, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, 0),
      m_Property(property),
      m_Grid(wxDynamicCast(parent, wxPropertyGrid))
{
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  m_Map = new CTimeZoneMap(this, wxID_ANY);
  sizer->Add(m_Map, 0, wxALL, 5);
  m_Choice = new wxChoice(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, ZoneEntries(), 0);
  m_Choice->SetSelection(0);
  sizer->Add(m_Choice, 0, wxALL | wxEXPAND, 5);
  SetSizer(sizer);
  Layout();
  sizer->Fit(this);
  CentreOnScreen(wxBOTH);

  Bind(wxEVT_CUSTOM_EVENT, &CDialogTimeZoneSelector::OnTimezoneSelected, this, CUSTOM_EVENT_TIMEZONE_PICKED);
  Bind(wxEVT_CUSTOM_EVENT, &CDialogTimeZoneSelector::OnTimezoneClose, this, CUSTOM_EVENT_TIMEZONE_DOUBLE_CLICK);
  Bind(wxEVT_CHOICE, &CDialogTimeZoneSelector::OnChoiceChanged, this);
  Bind(wxEVT_ACTIVATE, &CDialogTimeZoneSelector::OnActivate, this);
}

CDialogTimeZoneSelector::~CDialogTimeZoneSelector() = default;

void CDialogTimeZoneSelector::SetTimeZone(const wxString& zone)
{
  const int entry = zone.empty() ? wxNOT_FOUND : m_Choice->FindString(zone, false);
  if (entry == wxNOT_FOUND)
  {
    m_Choice->SetSelection(0);
    m_Map->SelectCity(wxString());
    return;
  }
  m_Choice->SetSelection(entry);
  m_Map->SelectCity(zone);
}

wxString CDialogTimeZoneSelector::GetTimeZone() const
{
  return m_Choice->GetStringSelection();
}

void CDialogTimeZoneSelector::SelectTimeZone()
{
  // The grid may be gone or going (its window closed while this one waited
  // for its deactivation) or rebuilt without the property: writing would
  // reach a deleted property.
  if (!m_Property || !m_Grid || IsClosing(m_Grid) || !GridHolds(m_Grid, m_Property))
    return;
  m_Property->SetValue(wxVariant(GetTimeZone(), wxString()), nullptr, wxPG_SETVAL_REFRESH_EDITOR);

  wxPropertyGridEvent event(wxEVT_PG_CHANGED, c_GridEventId);
  event.SetPropertyGrid(m_Property->GetGrid());
  event.SetEventObject(m_Property->GetGrid());
  event.SetProperty(m_Property);
  event.SetPropertyValue(m_Property->GetValue());
  m_Grid->GetEventHandler()->AddPendingEvent(event);
}

void CDialogTimeZoneSelector::OnTimezoneSelected(wxCommandEvent& event)
{
  if (!event.GetString().empty())
    m_Choice->SetStringSelection(event.GetString());
}

void CDialogTimeZoneSelector::Leave()
{
  // Hiding the window on its way out moves the focus, and a window manager
  // then sends one more deactivation: the choice is applied once.
  if (m_Left)
    return;
  m_Left = true;
  SelectTimeZone();
  Destroy();
}

void CDialogTimeZoneSelector::OnTimezoneClose(wxCommandEvent& /*event*/)
{
  Leave();
}

void CDialogTimeZoneSelector::OnChoiceChanged(wxCommandEvent& /*event*/)
{
  m_Map->SelectCity(m_Choice->GetStringSelection());
}

void CDialogTimeZoneSelector::OnActivate(wxActivateEvent& event)
{
  // The list's drop-down is a window of its own that takes the focus while
  // the pointer is still over the selector; only a click elsewhere leaves.
  if (!event.GetActive() && !GetScreenRect().Contains(wxGetMousePosition()))
    Leave();
  event.Skip();
}
