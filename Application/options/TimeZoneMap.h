// CTimeZoneMap: the clickable world map of the time-zone selector. Every
// zone of libical's table is a city at its place on the map; a left press
// picks the nearest city and zooms in around the press, dragging pans the
// zoomed view, a right press zooms out, the region under the pointer lights
// up. Picks and double clicks are posted to the control itself as
// wxEVT_CUSTOM_EVENT command events (CUSTOM_EVENT_TIMEZONE_PICKED,
// CUSTOM_EVENT_TIMEZONE_DOUBLE_CLICK), which travel up to the selector.
// Owned by its parent window; GUI thread only.
//
// The three pictures are shared by all maps and read once per run from the
// resource archive: "worldmap.png" (W × H, in CTimeZoneGeometry's
// projection), "timezones.png" (bands of W/3 × H/3 stacked top to bottom,
// each opaque over one region) and "target.png" (the marker).
#pragma once

#include <vector>

#include <wx/control.h>
#include <wx/image.h>

#include "options/TimeZoneGeometry.h"

struct TimeZoneCity
{
  wxString name;  // libical's location name
  TimeZoneMapPoint position;  // on the full-resolution map
  icaltimezone* zone = nullptr;  // borrowed from libical's table
};

class CTimeZoneMap : public wxControl
{
  wxDECLARE_DYNAMIC_CLASS(CTimeZoneMap);

 public:
  // For the class registry only: no window, no cities.
  CTimeZoneMap();
  CTimeZoneMap(wxWindow* parent, int id);
  ~CTimeZoneMap() override;

  // Selects the first city of exactly this name (case-sensitive) and zooms
  // to it; no such city (or an empty name) clears the selection and shows
  // the whole map. Posts no event.
  void SelectCity(const wxString& name);
  // Recomposes the view from the current state; the next repaint shows it.
  void UpdateTargetMap();

  // −1 when none.
  int GetSelectedCity() const { return m_SelectedCity; }
  int GetHoveredBand() const { return m_HoveredBand; }
  bool IsZoomed() const { return m_Zoomed; }
  // The map pixel at the control's top-left corner while zoomed.
  TimeZoneMapPoint GetZoomOffset() const { return m_ZoomOffset; }
  const std::vector<TimeZoneCity>& GetCities() const { return m_Cities; }

  // Drops the shared pictures so that the next map reads them again (tests
  // that change the archive).
  static void UnloadImages();

  static wxImage c_WorldMap;
  static wxImage c_TimeZones;
  static wxImage c_City;

 protected:
  wxSize DoGetBestSize() const override;

 private:
  void OnEraseBackground(wxEraseEvent& event);
  void OnPaint(wxPaintEvent& event);
  void OnMouseLeftDown(wxMouseEvent& event);
  void OnMouseLeftDClick(wxMouseEvent& event);
  void OnMouseLeftUp(wxMouseEvent& event);
  void OnMouseRightDown(wxMouseEvent& event);
  void OnMouseLeave(wxMouseEvent& event);
  void OnMouseMove(wxMouseEvent& event);
  void OnCaptureLost(wxMouseCaptureLostEvent& event);

  void PickAt(TimeZoneMapPoint control);
  void PostEvent(int id, const wxString& text, int number);

  wxImage m_View;
  std::vector<TimeZoneCity> m_Cities;
  std::vector<TimeZoneMapPoint> m_Positions;  // m_Cities' positions, for the nearest-city search
  int m_HoveredBand = -1;
  int m_SelectedCity = -1;
  bool m_Zoomed = false;
  TimeZoneMapPoint m_ZoomOffset;
  bool m_Dragging = false;
  TimeZoneMapPoint m_DragPointer;
  TimeZoneMapPoint m_DragOffset;
};
