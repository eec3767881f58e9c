#include "windows/WindowImplOSX.h"

#include "windows/NativeEditControl.h"

// TODO: the platform backend defines the system objects of a window.
struct CWindowImplOSX::Native
{
};

CWindowImplOSX::CWindowImplOSX(CWindowBase* owner) : m_Owner(owner) {}

CWindowImplOSX::~CWindowImplOSX() = default;

void CWindowImplOSX::Create(ePosition /*position*/)
{
  // TODO: filled in with the platform window
}

bool CWindowImplOSX::IsShown()
{
  // TODO: filled in with the platform window
  return false;
}

bool CWindowImplOSX::Show(bool /*show*/)
{
  // TODO: filled in with the platform window
  return false;
}

wxPoint CWindowImplOSX::Move(wxPoint point)
{
  // TODO: filled in with the platform window
  return point;
}

wxSize CWindowImplOSX::SetSize(wxSize size)
{
  // TODO: filled in with the platform window
  m_ImageSize = size;
  return m_ImageSize;
}

void CWindowImplOSX::SetZPosition(ePosition /*position*/)
{
  // TODO: filled in with the platform window
}

void CWindowImplOSX::CaptureMouse()
{
  // TODO: filled in with the platform window
}

void CWindowImplOSX::ReleaseMouse()
{
  // TODO: filled in with the platform window
}

bool CWindowImplOSX::HasCapture()
{
  // TODO: filled in with the platform window
  return false;
}

wxPoint CWindowImplOSX::ScreenToClient(wxPoint point)
{
  // TODO: filled in with the platform window
  return point;
}

wxPoint CWindowImplOSX::ClientToScreen(wxPoint point)
{
  // TODO: filled in with the platform window
  return point;
}

void CWindowImplOSX::Refresh(bool /*eraseBackground*/, const wxRect* /*rect*/)
{
  // TODO: filled in with the platform window
}

void CWindowImplOSX::SetImage(const wxImage& /*image*/)
{
  // TODO: filled in with the platform window
}

void CWindowImplOSX::SetShape(const wxRegion& /*region*/)
{
  // TODO: filled in with the platform window
}

void CWindowImplOSX::SetTrueTransparency(bool /*enable*/, int /*alpha*/)
{
  // TODO: filled in with the platform window
}

void CWindowImplOSX::SetClickThrough(bool /*enable*/)
{
  // TODO: filled in with the platform window
}

void CWindowImplOSX::KeepAbove(CWindowImplOSX* /*other*/)
{
  // TODO: filled in with the platform window
}

bool CWindowImplOSX::IsSameWindow(wxWindow* /*window*/)
{
  // TODO: filled in with the platform window
  return false;
}

void CWindowImplOSX::SetTitle(const wxString& /*title*/)
{
  // TODO: filled in with the platform window
}

bool CWindowImplOSX::SetCursor(const wxCursor& /*cursor*/)
{
  // TODO: filled in with the platform window
  return false;
}

void CWindowImplOSX::SetMouseOutside()
{
  // TODO: filled in with the platform window
}

void CWindowImplOSX::SetNoFocus()
{
  // TODO: filled in with the platform window
}

void CWindowImplOSX::SetInAllDesktops()
{
  // TODO: filled in with the platform window
}

CNativeEditControl* CWindowImplOSX::CreateEditControl(const wxRect& /*rect*/, CItemEdit* /*item*/)
{
  // TODO: filled in with the platform window
  return nullptr;
}

int CWindowImplOSX::GetSupportFlags()
{
  // TODO: filled in with the platform window (computed from the desktop at
  // start-up)
  return 0;
}

wxString CWindowImplOSX::GetPluginExtension()
{
  // TODO: filled in with the platform window
  return wxString();
}

const wchar_t* CWindowImplOSX::GetPathSeparator()
{
  return L"/";
}

wxMemoryBuffer CWindowImplOSX::GetMachineID()
{
  // TODO: filled in with the platform window
  return wxMemoryBuffer();
}

bool CWindowImplOSX::DoesDesktopSupportNativeTransparency()
{
  // TODO: filled in with the platform window
  return false;
}
