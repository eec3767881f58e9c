/*
 * Shows today's day or week number as a status item, marks it while calendars synchronize or are
 * offline, and turns its mouse events into skin actions or the main context menu. UpdateIcon
 * stores the number and composes picture and tooltip; SetStatus merges the calendars' states and
 * runs the timer whose ticks redraw the stored number with the next animation frame. Clicks look
 * up an action in the skin's variables and queue it for the command window, with a fallback where
 * none is set. Until Initialize has supplied a skin, no icon is drawn and no click leads to an
 * action.
 */
#include "control/TrayIcon.h"

#include <algorithm>
#include <memory>
#include <vector>

#include <wx/bmpbndl.h>
#include <wx/dcmemory.h>
#include <wx/filesys.h>
#include <wx/intl.h>
#include <wx/menu.h>
#include <wx/utils.h>

#include "config/Config.h"
#include "skin/ElementBitmap.h"
#include "skin/Skin.h"
#include "windows/skinset/SkinData.h"
#include "windows/skinset/SkinSession.h"
#include "util/BuildNumber.h"
#include "util/Clock.h"
#include "util/Log.h"
#include "util/Util.h"
#include "windows/CustomEvent.h"
#include "windows/MenuContext.h"
#include "windows/WindowContainer.h"
#include "windows/WindowHost.h"
#include "windows/WindowTooltip.h"

namespace
{
// Four frames of 200 ms make one turn of the animation last 0.8 seconds.
const int c_AnimationMs = 200;
const int c_SyncFrames = 4;
// Where the program's own pictures of a number start when the skin has none.
const int c_DrawnSize = 22;
// The same range as SCRIPT_MENU_FIRST_ID to SCRIPT_MENU_LAST_ID of the control window; the two
// must change together.
const int c_FirstScriptItem = 10000;
const int c_LastScriptItem = 19999;

// Gives an invalid image when the resource is missing or is no PNG; CreateTrayImage checks for
// that and leaves the mark out.
wxImage LoadOverlay(const wxString& name)
{
  wxImage image;
  std::unique_ptr<wxFSFile> file(CUtil::OpenResource(name));
  if (file && file->GetStream())
    image.LoadFile(*file->GetStream(), wxBITMAP_TYPE_PNG);
  return image;
}

// Alpha-blends `overlay` (its rows from `top`, `height` of them) onto the
// image with its top-left corner at (x, y); clipped to the image.
void Blend(wxImage& image, const wxImage& overlay, int top, int height, int x, int y)
{
  // The loop reads and writes the alpha channel, so the image must have one.
  if (!image.HasAlpha())
    image.InitAlpha();
  for (int row = 0; row < height; ++row)
  {
    const int ty = y + row, sy = top + row;
    // Rows are checked against both pictures, so a strip shorter than expected is cut off instead
    // of read past its end.
    if (ty < 0 || ty >= image.GetHeight() || sy < 0 || sy >= overlay.GetHeight())
      continue;
    for (int column = 0; column < overlay.GetWidth(); ++column)
    {
      const int tx = x + column;
      if (tx < 0 || tx >= image.GetWidth())
        continue;
      const int a = overlay.HasAlpha() ? overlay.GetAlpha(column, sy) : 255;
      if (a == 0)
        continue;
      // Integer mix by the overlay's alpha: over 200, under 100 and a 128 give (25600 + 12700) /
      // 255 = 150.
      const auto mix = [a](int over, int under) { return static_cast<unsigned char>((over * a + under * (255 - a)) / 255); };
      image.SetRGB(tx, ty, mix(overlay.GetRed(column, sy), image.GetRed(tx, ty)),
                   mix(overlay.GetGreen(column, sy), image.GetGreen(tx, ty)),
                   mix(overlay.GetBlue(column, sy), image.GetBlue(tx, ty)));
      // Coverage adds up: a 128 over a transparent pixel gives 128, over an opaque one 128 + 127 =
      // 255.
      image.SetAlpha(tx, ty, static_cast<unsigned char>(a + image.GetAlpha(tx, ty) * (255 - a) / 255));
    }
  }
}

// A sheet with the number, for numbers the skin's strip has no frame for
// (its 31 frames stop short of the weeks 32 to 53).
wxImage DrawNumber(int number, wxSize size)
{
  if (size.x <= 0 || size.y <= 0)
    size = wxSize(c_DrawnSize, c_DrawnSize);
  wxBitmap bitmap(size, 24);
  {
    // The inner block ends the DC's life, and with it the selection of the bitmap, before the
    // bitmap is converted.
    wxMemoryDC dc(bitmap);
    // Black serves as the key colour for transparency below, so nothing that should stay visible
    // may be drawn in pure black.
    dc.SetBackground(*wxBLACK_BRUSH);
    dc.Clear();
    dc.SetBrush(*wxWHITE_BRUSH);
    dc.SetPen(wxPen(wxColour(90, 90, 90)));
    dc.DrawRoundedRectangle(0, 0, size.x, size.y, std::max(1, size.x / 8));
    dc.SetBrush(wxBrush(wxColour(200, 40, 40)));
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.DrawRectangle(1, 1, size.x - 2, std::max(2, size.y / 4));
    // For a height of 22 the letters are 13 pixels high and the band takes 5, which leaves 17 rows
    // in which the number is centred.
    wxFont font(wxFontInfo(wxSize(0, std::max(6, size.y * 3 / 5))).Family(wxFONTFAMILY_SWISS).Bold());
    dc.SetFont(font);
    dc.SetTextForeground(wxColour(30, 30, 30));
    const wxString text = wxString::Format(L"%i", number);
    const wxSize extent = dc.GetTextExtent(text);
    const int band = std::max(2, size.y / 4);
    dc.DrawText(text, (size.x - extent.x) / 2, band + (size.y - band - extent.y) / 2);
  }
  wxImage image = bitmap.ConvertToImage();
  // The black around the rounded corners becomes transparent.
  image.InitAlpha();
  for (int y = 0; y < image.GetHeight(); ++y)
    for (int x = 0; x < image.GetWidth(); ++x)
      if (image.GetRed(x, y) == 0 && image.GetGreen(x, y) == 0 && image.GetBlue(x, y) == 0)
        image.SetAlpha(x, y, 0);
  return image;
}
}  // namespace

CTrayIcon::CTrayIcon(const ProgramContext& program, std::function<CSkinSession*()> session)
    : m_AnimationTimer(this, ANIMATION_TIMER_ID), m_Program(program), m_Session(std::move(session))
{
  Bind(wxEVT_TASKBAR_MOVE, &CTrayIcon::OnMouseMove, this);
  Bind(wxEVT_TASKBAR_LEFT_DOWN, &CTrayIcon::OnLeftDown, this);
  Bind(wxEVT_TASKBAR_RIGHT_DOWN, &CTrayIcon::OnRightDown, this);
  Bind(wxEVT_TASKBAR_LEFT_DCLICK, &CTrayIcon::OnLeftDblClick, this);
  Bind(wxEVT_TASKBAR_RIGHT_DCLICK, &CTrayIcon::OnRightDblClick, this);
  // The toolkit's own right click would pop up a menu it deletes itself;
  // the main context menu must go back through the control window.
  Bind(wxEVT_TASKBAR_CLICK, &CTrayIcon::OnMenuRequest, this);
  // The menu pops up on this object, so its commands arrive here first and OnCommand has to pass
  // them on.
  Bind(wxEVT_MENU, &CTrayIcon::OnCommand, this, 100, 999);
  Bind(wxEVT_MENU, &CTrayIcon::OnCommand, this, 4999, 5999);
  Bind(wxEVT_MENU, &CTrayIcon::OnCommand, this, c_FirstScriptItem, c_LastScriptItem);
  Bind(wxEVT_TIMER, &CTrayIcon::OnTimer, this, ANIMATION_TIMER_ID);
}

CTrayIcon::~CTrayIcon()
{
  // Stopped first, because a tick calls UpdateIcon, which would install the icon again.
  m_AnimationTimer.Stop();
  RemoveIcon();
}

bool CTrayIcon::RemoveIcon()
{
  // Asking first makes repeated calls harmless; false also means that there was nothing to remove.
  return IsIconInstalled() && wxTaskBarIcon::RemoveIcon();
}

void CTrayIcon::Initialize(CSkin* skin)
{
  m_Skin = skin;
  // A vertical strip of c_SyncFrames frames, whereas offline.png is used whole.
  m_SyncImage = LoadOverlay(L"sync.png");
  m_OfflineImage = LoadOverlay(L"offline.png");
}

int CTrayIcon::NumberForToday(const CConfig& settings)
{
  // An invalid program clock falls back to the system's time.
  wxDateTime today = CClock::Now();
  if (!today.IsValid())
    today = wxDateTime::Now();
  if (settings.m_TrayContent.m_Value != 1)
    return today.GetDay();
  const int first = settings.m_FirstWeekday.m_Value;
  const int weekday = today.GetWeekDay();
  // Goes back to the first day of the current week. With first 1 and weekday 3 the inner term is
  // 5, so 2 days; with weekday 0 it is 1, so 6 days. Equal days would give 7 and land a week
  // early, hence the condition.
  if (weekday != first)
    today -= wxDateSpan::Days(7 - ((7 - weekday + first) % 7));
  // The shift moves the date and not the number, so it carries over the end of the year correctly:
  // one week after the last week is week 1.
  today += wxDateSpan::Weeks(settings.m_WeekNumberDelta.m_Value);
  return today.GetWeekOfYear(wxDateTime::Monday_First);
}

void CTrayIcon::UpdateIcon(bool rebuild)
{
  UpdateIcon(NumberForToday(m_Program.settings), rebuild);
}

void CTrayIcon::UpdateIcon(int number, bool rebuild)
{
  if (!m_Skin)
    return;
  // Kept even while the icon is hidden, since SetStatus and the animation redraw this number
  // without working it out again.
  m_Number = number;
  const bool shown = m_Program.settings.m_ShowTrayIcon.m_Value;
  // There is no Dock here: the status item is the one surface.
  if (!shown || m_Element.empty())
  {
    // A hidden icon is a normal setting; only a wanted icon without an element name is worth a log
    // line.
    if (shown)
      CLog::MessageArgs(L"CTrayIcon::UpdateIcon(): Unable to find the image \"%s\"", m_Element);
    RemoveIcon();
    return;
  }
  const wxString tooltip = GetIconText();
  const wxImage image = CreateTrayImage();
  if (!image.IsOk())
  {
    // Without a usable picture the item goes away instead of showing an outdated number.
    RemoveIcon();
    return;
  }
  // SetIcon alone updates an installed item in place; a rebuild takes it out first so that it is
  // installed anew.
  if (rebuild)
    RemoveIcon();
  SetIcon(wxBitmapBundle(wxBitmap(image)), tooltip);
}

void CTrayIcon::SetStatus(int status, wxString calendarId)
{
  if (!m_Program.settings.m_ShowTrayStatusIcons.m_Value)
  {
    m_Offline = m_Syncing = false;
    return;
  }
  m_Status[calendarId] = status;
  // The states are bit flags, joined over the calendars: one synchronizing and another offline set
  // both members, and CreateTrayImage then lets synchronizing win.
  int all = 0;
  for (const auto& entry : m_Status) all |= entry.second;
  m_Offline = (all & STATUS_OFFLINE) != 0;
  m_Syncing = (all & STATUS_SYNC) != 0;
  // A running timer is left alone, because starting it again would restart its interval and
  // frequent status changes could hold up the animation.
  if (!m_Syncing)
    m_AnimationTimer.Stop();
  else if (!m_AnimationTimer.IsRunning())
    m_AnimationTimer.Start(c_AnimationMs);
  UpdateIcon(m_Number, false);
}

wxPoint CTrayIcon::GetIconPos()
{
  // (-1, -1) stands for an unknown position: the icon is switched off, has no element or skin, or
  // is not installed.
  if (!m_Program.settings.m_ShowTrayIcon.m_Value || m_Element.empty() || !m_Skin || !IsIconInstalled())
    return wxPoint(-1, -1);
  // The toolkit does not tell where the tray put the item: the pointer was
  // on it at its last event.
  return m_LastPointer;
}

wxString CTrayIcon::GetIconText()
{
  // The setting is either the program's name alone, which gets the version added, or a date
  // pattern; an empty one adds no text of its own.
  wxString text = m_Program.settings.m_TooltipFormat.m_Value;
  if (text == L"Plumetra")
  {
    text += wxString::Format(L" v%i.%i.%i b%i", PLUMETRA_VERSION_MAJOR, PLUMETRA_VERSION_MINOR, PLUMETRA_VERSION_BUILD,
                             c_BuildNumber);
  }
  else if (!text.empty())
  {
    const wxString formatted = CClock::Now().Format(CUtil::EncodeDateString(text));
    // An empty result counts as a failure, and the tooltip then shows the pattern itself.
    if (formatted.empty())
      CLog::ErrorArgs(L"wxDateTime::Format() crashed. Format: %s", text);
    else
      text = formatted;
  }
  // Sorted, so that the lines keep their places between updates.
  std::vector<std::pair<wxString, int>> statuses(m_Status.begin(), m_Status.end());
  std::sort(statuses.begin(), statuses.end());
  for (const auto& entry : statuses)
  {
    // Each calendar gets at most one line; one with neither flag gets none.
    if (entry.second & STATUS_SYNC)
      text += L"\n" + entry.first + L": " + _("Synchronizing");
    else if (entry.second & STATUS_OFFLINE)
      text += L"\n" + entry.first + L": " + _("Offline");
  }
  return text;
}

wxImage CTrayIcon::CreateTrayImage()
{
  // A missing element or one of another kind gives null, and the invalid image returned then makes
  // UpdateIcon remove the icon.
  auto* element = m_Skin ? dynamic_cast<CElementBitmap*>(m_Skin->GetElement(m_Element)) : nullptr;
  if (!element)
    return wxImage();
  // A strip's frames count from 1, so frame n shows the number n.
  wxImage* frame = element->HasImage(m_Number) ? element->GetImage(m_Number) : nullptr;
  wxImage image;
  if (frame && frame->IsOk())
  {
    // Copied because the marks are blended in below and the skin's own frame must stay as it is.
    image = frame->Copy();
  }
  else
  {
    const wxImage* first = nullptr;
    // Frame 1, or else frame 0, only lends its size to the drawn number, so that the icon does not
    // change size between numbers; without either, DrawNumber uses its default.
    for (int index : {1, 0})
      first = first ? first : element->HasImage(index) ? element->GetImage(index) : nullptr;
    image = DrawNumber(m_Number, first && first->IsOk() ? first->GetSize() : wxSize());
  }
  const int height = image.GetHeight();
  // A strip 64 pixels high gives frames of 16; 0 when it did not load, which rules out the
  // animated mark.
  const int frameHeight = m_SyncImage.IsOk() ? m_SyncImage.GetHeight() / c_SyncFrames : 0;
  // Both marks sit in the lower left corner. With frames of 16 on an icon of 22, step 2 copies the
  // rows from 32 on to y = 6.
  if (m_Syncing && frameHeight > 0)
    Blend(image, m_SyncImage, m_AnimationStep * frameHeight, frameHeight, 0, height - frameHeight);
  else if (m_Offline && m_OfflineImage.IsOk())
    Blend(image, m_OfflineImage, 0, m_OfflineImage.GetHeight(), 0, height - m_OfflineImage.GetHeight());
  return image;
}

// False means that no action is set or there is no skin, and tells the caller to use its fallback.
// A missing command window still gives true: the action is dropped, but the fallback stays out.
bool CTrayIcon::PostAction(const wxString& name)
{
  if (name.empty() || !m_Skin)
    return false;
  wxWindow* control = m_Program.windows.GetCommandWindow();
  if (!control)
    return true;
  // Ownership goes along with the event: the control window's handler for it deletes the action
  // after running it.
  auto* action = new Action;
  action->name = name;
  wxCommandEvent event(wxEVT_CUSTOM_EVENT, CUSTOM_EVENT_EXECUTE_ACTION);
  event.SetClientData(action);
  control->GetEventHandler()->AddPendingEvent(event);
  return true;
}

wxString CTrayIcon::ReadAction(const wchar_t* name)
{
  return m_Skin ? m_Program.settings.ReadVariable(m_Skin->GetSkinName(), L"TrayIcon", name) : wxString();
}

SkinData* CTrayIcon::LoadedSkins() const
{
  // Asked for on each call and not stored, so no pointer to a skin set is kept between events;
  // null while there is no session.
  CSkinSession* session = m_Session ? m_Session() : nullptr;
  return session ? &session->Skins() : nullptr;
}

void CTrayIcon::OnMouseMove(wxTaskBarIconEvent& /*event*/)
{
  m_LastPointer = wxGetMousePosition();
  SkinData* skins = LoadedSkins();
  if (!m_Skin || !skins || !skins->tooltipWindow)
    return;
  // The tooltip window expects a mouse event, so one is made up that carries the pointer's screen
  // position.
  wxMouseEvent move(wxEVT_MOTION);
  move.SetPosition(m_LastPointer);
  skins->tooltipWindow->OnMouseMove(move);
}

void CTrayIcon::OnLeftDown(wxTaskBarIconEvent& /*event*/)
{
  m_LastPointer = wxGetMousePosition();
  if (m_Skin && !PostAction(ReadAction(L"LeftClickAction")))
  {
    CWindowContainer::BringAllWindowsOnTop(LoadedSkins());
  }
}

void CTrayIcon::OnRightDown(wxTaskBarIconEvent& event)
{
  m_LastPointer = wxGetMousePosition();
  if (!m_Skin || PostAction(ReadAction(L"RightClickAction")))
    return;
  ResetMenuContext();
  // Lets the toolkit go on with the click, which may lead to OnMenuRequest; after a posted action
  // the event ends here.
  event.Skip();
}

void CTrayIcon::ResetMenuContext()
{
  // The context still holds what the last context menu was opened on. Commands chosen from the
  // status item must not act on that date or group, so both are emptied.
  if (CMenuContext* context = m_Program.windows.GetMenuContext())
  {
    context->m_MenuDate = wxDefaultDateTime;
    context->m_MenuSorting = 9;
    context->m_MenuGroupValue = wxVariant(wxDefaultDateTime, wxString());
  }
}

void CTrayIcon::OnLeftDblClick(wxTaskBarIconEvent& /*event*/)
{
  m_LastPointer = wxGetMousePosition();
  // The second name is tried only when the first has no action, so one double click posts at most
  // one.
  if (m_Skin && !PostAction(ReadAction(L"DoubleClickAction")))
    PostAction(ReadAction(L"DoubleLeftClickAction"));
}

void CTrayIcon::OnRightDblClick(wxTaskBarIconEvent& /*event*/)
{
  m_LastPointer = wxGetMousePosition();
  if (m_Skin)
    PostAction(ReadAction(L"DoubleRightClickAction"));
}

void CTrayIcon::OnMenuRequest(wxTaskBarIconEvent& /*event*/)
{
  // The toolkit may report the right click only as this request: the menu
  // comes when the skin's actions leave the right button to it.
  if (!m_Skin || !ReadAction(L"RightClickAction").empty() || !ReadAction(L"DoubleRightClickAction").empty())
    return;
  m_LastPointer = wxGetMousePosition();
  ResetMenuContext();
  CWindowHost& host = m_Program.windows;
  // The null window stands for the status item, which has no window of its own.
  wxMenu* menu = host.CreateContextMenu(nullptr, wxPoint(0, 0));
  if (!menu)
    return;
  // Returns only after the menu has closed. The menu then goes back through the host, because
  // script items lent to it must return to their own menus before it is deleted.
  PopupMenu(menu);
  host.DeleteContextMenu(menu);
}

void CTrayIcon::OnCommand(wxCommandEvent& event)
{
  CWindowHost& host = m_Program.windows;
  // A script item is found through its menu, which lives only until the
  // pop-up ends: it runs now. Every other command waits in the queue.
  if (event.GetId() >= c_FirstScriptItem && event.GetId() <= c_LastScriptItem)
  {
    host.RunCommand(event);
    return;
  }
  // The queue takes its own copy, so the command runs after the pop-up has ended and its menu is
  // gone.
  if (wxWindow* control = host.GetCommandWindow())
    control->GetEventHandler()->AddPendingEvent(event);
}

void CTrayIcon::OnTimer(wxTimerEvent& /*event*/)
{
  // Steps run 0, 1, 2, 3 and back to 0, matching the frames of the strip.
  m_AnimationStep = (m_AnimationStep + 1) % c_SyncFrames;
  UpdateIcon(m_Number, false);
}

wxMenu* CTrayIcon::CreatePopupMenu()
{
  // Null keeps the toolkit from showing a menu of its own; OnMenuRequest opens the real one.
  return nullptr;
}
