// The platform window: what the skin window asks of it goes to the desktop
// window of the platform, and what the desktop reports comes back to the
// owner as toolkit events.
#include "windows/WindowImplOSX.h"

#include <wx/window.h>

#include "handlers/HostFunctions.h"
#include "util/Log.h"
#include "windows/NativeEditControl.h"
#include "windows/WindowBase.h"

CWindowImplOSX::CWindowImplOSX(CWindowBase* owner) : m_Owner(owner), m_Desktop(*this) {}

CWindowImplOSX::~CWindowImplOSX() = default;

void CWindowImplOSX::OnDesktopEvent(wxEvent& event)
{
  if (m_Owner)
    m_Owner->ProcessEvent(event);
}

wxString CWindowImplOSX::GetDesktopName() const
{
  return m_Owner ? m_Owner->m_Name : wxString();
}

CDesktopWindowOwner::eBand CWindowImplOSX::GetDesktopBand() const
{
  const wxString name = GetDesktopName();
  if (name == L"Tooltip")
    return BAND_TOOLTIP;
  if (name == L"Alarm")
    return BAND_ALARM;
  return BAND_NONE;
}

void CWindowImplOSX::Create(ePosition /*position*/)
{
  m_Desktop.Create();
}

bool CWindowImplOSX::IsShown()
{
  return m_Desktop.IsShown();
}

bool CWindowImplOSX::Show(bool show)
{
  CLog::DebugArgs(show ? L"CWindowImplOSX::Show(): Show %s" : L"CWindowImplOSX::Show(): Hide %s", GetDesktopName());
  return m_Desktop.Show(show);
}

wxPoint CWindowImplOSX::Move(wxPoint point)
{
  return m_Desktop.Move(point);
}

wxSize CWindowImplOSX::SetSize(wxSize size)
{
  CLog::DebugArgs(L"CWindowImplOSX::SetSize(): %s (%i, %i)", GetDesktopName(), size.x, size.y);
  m_Desktop.SetSize(size);
  return size;
}

void CWindowImplOSX::SetZPosition(ePosition position)
{
  m_Desktop.SetZPosition(position);
}

void CWindowImplOSX::CaptureMouse()
{
  m_Desktop.CaptureMouse();
}

void CWindowImplOSX::ReleaseMouse()
{
  m_Desktop.ReleaseMouse();
}

bool CWindowImplOSX::HasCapture()
{
  return m_Desktop.HasCapture();
}

wxPoint CWindowImplOSX::ScreenToClient(wxPoint point)
{
  return m_Desktop.ScreenToClient(point);
}

wxPoint CWindowImplOSX::ClientToScreen(wxPoint point)
{
  return m_Desktop.ClientToScreen(point);
}

void CWindowImplOSX::Refresh(bool /*eraseBackground*/, const wxRect* /*rect*/)
{
  CLog::DebugArgs(L"CWindowImplOSX::Refresh(): %s", GetDesktopName());
  m_Desktop.Refresh();
}

void CWindowImplOSX::SetImage(const wxImage& image)
{
  m_Desktop.SetImage(image);
}

void CWindowImplOSX::SetShape(const wxRegion& region)
{
  m_Desktop.SetShape(region);
}

void CWindowImplOSX::SetTrueTransparency(bool /*enable*/, int alpha)
{
  m_Desktop.SetOpacity(alpha);
}

void CWindowImplOSX::SetClickThrough(bool enable)
{
  m_Desktop.SetClickThrough(enable);
}

void CWindowImplOSX::KeepAbove(CWindowImplOSX* /*other*/)
{
  m_Desktop.Raise();
}

bool CWindowImplOSX::IsSameWindow(wxWindow* window)
{
  if (!window || !m_Owner)
    return false;
  return window->GetScreenPosition() == m_Owner->m_Position && window->GetSize() == m_Owner->m_Size;
}

void CWindowImplOSX::SetTitle(const wxString& title)
{
  m_Desktop.SetTitle(title);
}

bool CWindowImplOSX::SetCursor(const wxCursor& cursor)
{
  m_Desktop.SetCursor(cursor);
  return true;
}

void CWindowImplOSX::SetMouseOutside() {}

void CWindowImplOSX::SetNoFocus() {}

void CWindowImplOSX::SetInAllDesktops()
{
  m_Desktop.SetInAllDesktops();
}

std::unique_ptr<CNativeEditControl> CWindowImplOSX::CreateEditControl(const wxRect& /*rect*/, CItemEdit* /*item*/)
{
  // TODO: the edit box's native field joins the window once the edit box
  // item is built.
  return nullptr;
}

bool CWindowImplOSX::PopupMenu(wxMenu* menu, wxPoint screen, wxWindow* invoker)
{
  return m_Desktop.PopupMenu(menu, screen, invoker);
}

int CWindowImplOSX::GetSupportFlags()
{
  return CDesktopWindow::GetSupportFlags();
}

bool CWindowImplOSX::DoesDesktopSupportNativeTransparency()
{
  return CDesktopWindow::IsComposited();
}

wxString CWindowImplOSX::GetPluginExtension()
{
  return L".so";
}

const wchar_t* CWindowImplOSX::GetPathSeparator()
{
  return L"/";
}

wxMemoryBuffer CWindowImplOSX::GetMachineID()
{
  // One identifier for the whole program: the credential store reads the
  // same bytes through the host functions, and stored secrets depend on them
  // staying the same from run to run.
  // A copy of its own, so that no caller can change the shared bytes.
  const wxMemoryBuffer& id = Plumetra_GetMachineID();
  wxMemoryBuffer copy;
  copy.AppendData(id.GetData(), id.GetDataLen());
  return copy;
}
