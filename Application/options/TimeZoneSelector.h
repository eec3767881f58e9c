// CDialogTimeZoneSelector: the pop-up that edits a wxTimeZoneProperty: the
// world map above a list of every zone ("Local" first), kept in step. There
// is no OK or Cancel: leaving the window (deactivating it or double-clicking
// the map) writes the chosen entry into the property, posts the grid a
// wxEVT_PG_CHANGED event of id 115 and destroys the window. Owns itself;
// the property belongs to the grid, its parent. GUI thread only.
#pragma once

#include <wx/dialog.h>
#include <wx/weakref.h>

class CTimeZoneMap;
class wxChoice;
class wxPGProperty;
class wxPropertyGrid;

class CDialogTimeZoneSelector : public wxDialog
{
 public:
  // The id of the options dialog's calendar grid, which its change handler
  // listens to; the selector posts it whatever grid it sits on.
  static const int c_GridEventId = 115;

  // `parent` is the property grid; `property` may be null (nothing is ever
  // written then).
  CDialogTimeZoneSelector(wxWindow* parent, wxPGProperty* property);
  ~CDialogTimeZoneSelector() override;

  // Selects the list entry equal to the zone ignoring case and the map city
  // of exactly that name; anything else shows "Local" and the whole map.
  void SetTimeZone(const wxString& zone);
  // The selected entry's text; empty when none is selected.
  wxString GetTimeZone() const;
  // Writes the selection into the property and posts the grid's change
  // event. Does nothing without a property, or when the grid is gone or no
  // longer holds the property.
  void SelectTimeZone();

  CTimeZoneMap* GetMap() const { return m_Map; }
  wxChoice* GetChoice() const { return m_Choice; }

 private:
  void OnTimezoneSelected(wxCommandEvent& event);
  void OnTimezoneClose(wxCommandEvent& event);
  void OnChoiceChanged(wxCommandEvent& event);
  void OnActivate(wxActivateEvent& event);
  // Applies the choice and destroys the window, the first time only.
  void Leave();

  CTimeZoneMap* m_Map = nullptr;
  wxChoice* m_Choice = nullptr;
  wxPGProperty* m_Property = nullptr;
  // The property lives only as long as its grid, which may go first.
  wxWeakRef<wxPropertyGrid> m_Grid;
  bool m_Left = false;  // Leave() ran
};
