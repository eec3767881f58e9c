/*
 * Shows the world map as a picture composed in memory and turns mouse input into a selected city.
 * The constructor loads the shared pictures and projects the cities. Afterwards the handlers
 * change the zoom, offset, hovered band or selection, call UpdateTargetMap to rebuild m_View, and
 * call Refresh so that OnPaint draws it. A state change stays invisible until both calls have been
 * made. CTimeZoneGeometry does the coordinate arithmetic, always with the size of the loaded world
 * map.
 */
#include "options/TimeZoneMap.h"

#include <wx/dcclient.h>
#include <wx/stopwatch.h>
#include <wx/utils.h>

#include "util/ImageTools.h"
#include "util/Log.h"
#include "windows/CustomEvent.h"

wxIMPLEMENT_DYNAMIC_CLASS(CTimeZoneMap, wxControl);

wxImage CTimeZoneMap::c_WorldMap;
wxImage CTimeZoneMap::c_TimeZones;
wxImage CTimeZoneMap::c_City;

namespace
{
// Without a picture the size is 0, which makes Project return (0, 0) and UpdateTargetMap leave the
// view empty.
int MapWidth()
{
  return CTimeZoneMap::c_WorldMap.IsOk() ? CTimeZoneMap::c_WorldMap.GetWidth() : 0;
}

int MapHeight()
{
  return CTimeZoneMap::c_WorldMap.IsOk() ? CTimeZoneMap::c_WorldMap.GetHeight() : 0;
}
}  // namespace

CTimeZoneMap::CTimeZoneMap() = default;

CTimeZoneMap::CTimeZoneMap(wxWindow* parent, int id)
{
  Create(parent, id, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE);
  wxStopWatch watch;

  // The world map stands for all three pictures: once it is loaded, later controls read none of
  // them again.
  if (!c_WorldMap.IsOk())
  {
    wxBusyCursor busy;
    c_WorldMap = CImageTools::LoadImageFromResources(L"worldmap.png");
    c_TimeZones = CImageTools::LoadImageFromResources(L"timezones.png");
    c_City = CImageTools::LoadImageFromResources(L"target.png");
  }

  // The size must be read after loading, since a size of 0 would put every city at (0, 0).
  const int width = MapWidth(), height = MapHeight();
  for (TimeZonePlace& place : CTimeZoneGeometry::BuiltinPlaces())
  {
    TimeZoneCity city;
    city.name = wxString::FromUTF8(place.name.c_str());
    city.position = CTimeZoneGeometry::Project(place.latitude, place.longitude, width, height);
    city.zone = place.zone;
    // Both lists grow in step, because PickAt uses an index found in m_Positions as an index into
    // m_Cities.
    m_Positions.push_back(city.position);
    m_Cities.push_back(std::move(city));
  }

  Bind(wxEVT_ERASE_BACKGROUND, &CTimeZoneMap::OnEraseBackground, this);
  Bind(wxEVT_PAINT, &CTimeZoneMap::OnPaint, this);
  Bind(wxEVT_LEFT_DOWN, &CTimeZoneMap::OnMouseLeftDown, this);
  Bind(wxEVT_LEFT_DCLICK, &CTimeZoneMap::OnMouseLeftDClick, this);
  Bind(wxEVT_LEFT_UP, &CTimeZoneMap::OnMouseLeftUp, this);
  Bind(wxEVT_RIGHT_DOWN, &CTimeZoneMap::OnMouseRightDown, this);
  Bind(wxEVT_LEAVE_WINDOW, &CTimeZoneMap::OnMouseLeave, this);
  Bind(wxEVT_MOTION, &CTimeZoneMap::OnMouseMove, this);
  Bind(wxEVT_MOUSE_CAPTURE_LOST, &CTimeZoneMap::OnCaptureLost, this);

  UpdateTargetMap();
  // Takes its size from DoGetBestSize, so the world map has to be loaded by now.
  SetInitialSize();
  CLog::DebugArgs(L"Created timezone control in %i ms", static_cast<int>(watch.TimeInMicro().GetValue() / 1000));
}

CTimeZoneMap::~CTimeZoneMap()
{
  // wxWidgets expects a window to give up the mouse capture before it is destroyed.
  if (HasCapture())
    ReleaseMouse();
}

// An open map keeps its finished view until its next UpdateTargetMap, which finds size 0 and
// empties it unless the pictures have been loaded again.
void CTimeZoneMap::UnloadImages()
{
  c_WorldMap = wxImage();
  c_TimeZones = wxImage();
  c_City = wxImage();
}

wxSize CTimeZoneMap::DoGetBestSize() const
{
  // 0.333 rather than a third: the control may come out a pixel smaller
  // than the view, whose last row and column are then simply not shown.
  return wxSize(static_cast<int>(MapWidth() * 0.333f), static_cast<int>(MapHeight() * 0.333f));
}

void CTimeZoneMap::SelectCity(const wxString& name)
{
  m_SelectedCity = -1;
  // The test for an empty name keeps it from matching a zone that has no location and therefore an
  // empty name too.
  for (size_t i = 0; i < m_Cities.size() && !name.empty(); i++)
  {
    if (m_Cities[i].name == name)
    {
      m_SelectedCity = static_cast<int>(i);
      break;
    }
  }
  m_Zoomed = m_SelectedCity >= 0;
  if (m_Zoomed)
    m_ZoomOffset = CTimeZoneGeometry::ZoomOffset(m_Cities[m_SelectedCity].position, MapWidth(), MapHeight());
  UpdateTargetMap();
  Refresh(false);
}

// Layers are drawn from back to front: the world map, the hovered region, then the city marker.
void CTimeZoneMap::UpdateTargetMap()
{
  const int width = MapWidth(), height = MapHeight();
  const int viewWidth = width / 3, viewHeight = height / 3;
  if (viewWidth < 1 || viewHeight < 1)
  {
    m_View = wxImage();
    return;
  }
  m_View = CImageTools::CreateImage(viewWidth, viewHeight, 0);
  const wxRect view(0, 0, viewWidth, viewHeight);

  if (m_Zoomed)
    CImageTools::AlphaBlit(c_WorldMap, wxRect(m_ZoomOffset.x, m_ZoomOffset.y, viewWidth, viewHeight), m_View, view);
  else
    CImageTools::AlphaBlit(c_WorldMap, wxRect(0, 0, width, height), m_View, view);

  if (m_HoveredBand >= 0 && c_TimeZones.IsOk())
  {
    // The band picture has a third of the map's scale, so offset and extent shrink with it. With
    // width 900 and offset 350, the zoomed view takes 100 columns from column 116 and shows them
    // across 300.
    const int top = m_HoveredBand * height / 3;
    if (m_Zoomed)
      CImageTools::AlphaBlit(c_TimeZones,
                             wxRect(m_ZoomOffset.x / 3, top + m_ZoomOffset.y / 3, width / 9, height / 9), m_View,
                             view);
    else
      CImageTools::AlphaBlit(c_TimeZones, wxRect(0, top, viewWidth, viewHeight), m_View, view);
  }

  if (m_SelectedCity >= 0 && c_City.IsOk())
  {
    const TimeZoneMapPoint city = m_Cities[m_SelectedCity].position;
    const int cw = c_City.GetWidth(), ch = c_City.GetHeight();
    // Half the marker's size is subtracted to centre it on the city. For city x = 500, offset 350
    // and a marker 20 wide, the corner is at 140 zoomed and 156 in the overview. After panning the
    // corner can lie outside the view.
    const wxPoint corner = m_Zoomed ? wxPoint(city.x - cw / 2 - m_ZoomOffset.x, city.y - ch / 2 - m_ZoomOffset.y)
                                    : wxPoint(city.x / 3 - cw / 2, city.y / 3 - ch / 2);
    CImageTools::AlphaBlit(c_City, wxRect(0, 0, cw, ch), m_View, wxRect(corner, wxSize(cw, ch)));
  }
}

void CTimeZoneMap::OnEraseBackground(wxEraseEvent& /*event*/)
{
  // Everything is painted from the view image; erasing would only flicker.
}

void CTimeZoneMap::OnPaint(wxPaintEvent& /*event*/)
{
  // A paint handler must create its wxPaintDC even when there is nothing to draw.
  wxPaintDC dc(this);
  if (m_View.IsOk())
    dc.DrawBitmap(wxBitmap(m_View), 0, 0, false);
}

void CTimeZoneMap::OnMouseLeftDown(wxMouseEvent& event)
{
  const TimeZoneMapPoint control{event.GetX(), event.GetY()};
  m_Dragging = true;
  if (!HasCapture())
    CaptureMouse();
  // PickAt may zoom in and set a new offset, so the drag's starting offset is saved only
  // afterwards.
  PickAt(control);
  m_DragPointer = control;
  m_DragOffset = m_ZoomOffset;
  m_HoveredBand = -1;
  UpdateTargetMap();
  Refresh(false);
  PostEvent(CUSTOM_EVENT_TIMEZONE_PICKED, m_SelectedCity >= 0 ? m_Cities[m_SelectedCity].name : wxString(), 0);
}

void CTimeZoneMap::PickAt(TimeZoneMapPoint control)
{
  // Converted with the zoom state the user pressed in, before it changes below. A press in the
  // zoomed view leaves the offset alone, so the map does not jump. On a 900 × 600 map, an overview
  // press at (100, 50) means map pixel (300, 150) and offset (150, 50).
  const TimeZoneMapPoint mapPoint = CTimeZoneGeometry::MapPoint(control, m_Zoomed, m_ZoomOffset);
  m_SelectedCity = CTimeZoneGeometry::NearestCity(m_Positions, mapPoint);
  if (!m_Zoomed)
  {
    m_Zoomed = true;
    m_ZoomOffset = CTimeZoneGeometry::ZoomOffset(mapPoint, MapWidth(), MapHeight());
    CLog::DebugArgs(L"ZoomOffset: %i,%i  Pos: %i,%i", m_ZoomOffset.x, m_ZoomOffset.y, mapPoint.x, mapPoint.y);
  }
}

// The first press of the double click has already picked the city. Capture and drag end before the
// event is posted, because the selector closes on it.
void CTimeZoneMap::OnMouseLeftDClick(wxMouseEvent& /*event*/)
{
  if (HasCapture())
    ReleaseMouse();
  m_Dragging = false;
  PostEvent(CUSTOM_EVENT_TIMEZONE_DOUBLE_CLICK, wxString(), m_SelectedCity);
}

void CTimeZoneMap::OnMouseLeftUp(wxMouseEvent& /*event*/)
{
  m_Dragging = false;
  // After a double click the capture is already released when this second button-up arrives.
  if (HasCapture())
    ReleaseMouse();
}

// wxWidgets requires a window that captures the mouse to handle this event. The capture is already
// gone, so ReleaseMouse is not called.
void CTimeZoneMap::OnCaptureLost(wxMouseCaptureLostEvent& /*event*/)
{
  // Another window took the pointer (a menu, the window manager): the press
  // that started the drag will never be released here.
  m_Dragging = false;
}

// The selection stays, and its marker is redrawn at overview scale.
void CTimeZoneMap::OnMouseRightDown(wxMouseEvent& /*event*/)
{
  m_Zoomed = false;
  m_HoveredBand = -1;
  UpdateTargetMap();
  Refresh(false);
}

void CTimeZoneMap::OnMouseLeave(wxMouseEvent& /*event*/)
{
  m_HoveredBand = -1;
  UpdateTargetMap();
  Refresh(false);
}

void CTimeZoneMap::OnMouseMove(wxMouseEvent& event)
{
  const TimeZoneMapPoint control{event.GetX(), event.GetY()};
  if (m_Dragging)
  {
    // Measured from the press rather than from the last move, so clamping adds up no error. Offset
    // 150, pressed at 100 and moved to 80, gives 170: map pixel 250 stays under the pointer.
    m_ZoomOffset = CTimeZoneGeometry::ClampOffset(
        {m_DragOffset.x + m_DragPointer.x - control.x, m_DragOffset.y + m_DragPointer.y - control.y}, MapWidth(),
        MapHeight());
    CLog::DebugArgs(L"ZoomOffset: %i,%i  Pos: %i,%i", m_ZoomOffset.x, m_ZoomOffset.y, control.x, control.y);
    UpdateTargetMap();
  }
  else
  {
    const TimeZoneMapPoint band = CTimeZoneGeometry::BandPoint(control, m_Zoomed, m_ZoomOffset);
    // A picture without an alpha plane yields a null pointer, which FindBand answers with −1.
    const int hit = c_TimeZones.IsOk()
                        ? CTimeZoneGeometry::FindBand(c_TimeZones.GetAlpha(), c_TimeZones.GetWidth(),
                                                      c_TimeZones.GetHeight(), MapHeight() / 3, band)
                        : -1;
    // While the pointer stays within one region, the view is not composed again.
    if (hit < 0 || hit != m_HoveredBand)
    {
      m_HoveredBand = hit;
      UpdateTargetMap();
    }
  }
  Refresh(false);
}

void CTimeZoneMap::PostEvent(int id, const wxString& text, int number)
{
  wxCommandEvent event(wxEVT_CUSTOM_EVENT, id);
  event.SetEventObject(this);
  event.SetString(text);
  event.SetInt(number);
  // The event is queued, so its receiver runs after the mouse handler has returned and may then
  // destroy this window.
  GetEventHandler()->AddPendingEvent(event);
}
