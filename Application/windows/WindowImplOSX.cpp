// The platform window: what the skin window asks of it goes to the desktop
// window of the platform, and what the desktop reports comes back to the
// owner as toolkit events.
#include "windows/WindowImplOSX.h"

#include <wx/window.h>

#include "handlers/HostFunctions.h"
#include "platform/DesktopEditField.h"
#include "util/Log.h"
#include "windows/ItemEdit.h"
#include "windows/NativeEditControl.h"
#include "windows/WindowBase.h"

namespace
{
// The edit box's field on this platform: an entry of the desktop window,
// plus the info text it shows in its own colour, centred, while it is empty
// and has no focus. The info text lives in the entry itself, so every read
// of the text knows whether it is showing.
class COSXEditControl : public CNativeEditControl, private CDesktopEditFieldOwner
{
 public:
  explicit COSXEditControl(CItemEdit* item) : m_Item(item), m_Field(*this) {}

  // Null when the window cannot hold an entry.
  static std::unique_ptr<CNativeEditControl> CreateControl(const wxRect& rect, CItemEdit* item,
                                                           CDesktopWindow& window)
  {
    auto control = std::make_unique<COSXEditControl>(item);
    if (!control->m_Field.Create(window, rect))
      return nullptr;
    control->m_Rect = rect;
    control->SetTextFormat(control->m_TextColour, false);
    return control;
  }

  void Show(bool show) override { m_Field.Show(show); }
  void SetFocus(bool focus) override { m_Field.SetFocus(focus); }
  bool HasFocus() override { return m_Field.HasFocus(); }
  void SetRect(wxRect rect) override
  {
    m_Rect = rect;
    m_Field.SetRect(rect);
  }
  void SetText(wxString text) override
  {
    m_Field.SetText(text);
    // A script's text is the user's text from now on: the next focus must
    // not take it for the info text and erase it.
    if (!text.empty() && m_ShowingInfo)
    {
      m_ShowingInfo = false;
      SetTextFormat(m_TextColour, false);
    }
    else if (text.empty())
      FocusOut(false);
  }
  void SetInfoText(wxString text) override
  {
    m_InfoText = text;
    if (m_ShowingInfo)
      m_Field.SetText(m_InfoText);
    FocusOut(false);
  }
  // The info text is no text of the user's: "" while it shows.
  wxString GetText() override { return m_ShowingInfo ? wxString() : m_Field.GetText(); }
  wxString GetInfoText() override { return m_InfoText; }
  void SetColors(wxColour text, wxColour infoText, wxColour background) override
  {
    m_TextColour = text;
    m_InfoColour = infoText;
    m_Background = background;
    if (m_ShowingInfo)
      SetTextFormat(m_InfoColour, true);
    else
      SetTextFormat(m_TextColour, false);
  }
  void SetFont(wxFont* font) override
  {
    if (font)
      m_Field.SetFont(*font);
  }

 private:
  void OnEditKey(bool enter) override
  {
    if (!m_Item)
      return;
    if (enter)
      m_Item->onEditEnter();
    else
      m_Item->onEditUpdate();
  }
  void OnEditFocus(bool focused) override
  {
    if (focused)
      FocusIn();
    else
      FocusOut(true);
  }

  void FocusIn()
  {
    if (!m_ShowingInfo)
      return;
    m_ShowingInfo = false;
    m_Field.SetText(wxString());
    SetTextFormat(m_TextColour, false);
  }
  // leaving: the focus is just going. Typing into a focused field must
  // never start from the info text.
  void FocusOut(bool leaving)
  {
    if (m_ShowingInfo || (!leaving && m_Field.HasFocus()) || !m_Field.GetText().empty())
      return;
    m_ShowingInfo = true;
    m_Field.SetText(m_InfoText);
    SetTextFormat(m_InfoColour, true);
  }
  void SetTextFormat(const wxColour& colour, bool centred) { m_Field.SetTextFormat(colour, centred, m_Background); }

  CItemEdit* m_Item;  // not owned
  CDesktopEditField m_Field;
  wxString m_InfoText;
  wxRect m_Rect;  // window coordinates
  wxColour m_TextColour = *wxBLACK;
  wxColour m_InfoColour = *wxBLACK;
  wxColour m_Background = *wxWHITE;
  bool m_ShowingInfo = false;
};
}  // namespace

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

void CWindowImplOSX::Refresh(bool /*eraseBackground*/, const wxRect* rect)
{
  // A part is what a tick changed: a clock's would log every second.
  if (rect)
  {
    m_Desktop.Refresh(*rect);
    return;
  }
  CLog::DebugArgs(L"CWindowImplOSX::Refresh(): %s", GetDesktopName());
  m_Desktop.Refresh();
}

void CWindowImplOSX::SetImage(const wxImage& image)
{
  m_Desktop.SetImage(image);
}

void CWindowImplOSX::SetImagePart(const wxImage& image, const wxRect& rect)
{
  m_Desktop.SetImagePart(image, rect);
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

void CWindowImplOSX::SetNoFocus() {}

void CWindowImplOSX::SetInAllDesktops()
{
  m_Desktop.SetInAllDesktops();
}

std::unique_ptr<CNativeEditControl> CWindowImplOSX::CreateEditControl(const wxRect& rect, CItemEdit* item)
{
  return COSXEditControl::CreateControl(rect, item, m_Desktop);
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
