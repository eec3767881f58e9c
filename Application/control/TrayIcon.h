// CTrayIcon: the status item that shows today's day of the month (or the
// week number) from a skin element, with the calendars' transfer state as a
// small overlay and in its tooltip, and a copy of the main context menu.
// It is the toolkit's task-bar icon itself; there is no Dock icon here.
// Created at start-up and deleted at shutdown by the application object;
// bound to a skin by the skin loading; reaches the control window through
// the program's window host, and the loaded skins' windows through the
// session accessor it is handed. GUI thread only.
#pragma once

#include <functional>

#include <wx/gdicmn.h>
#include <wx/icon.h>
#include <wx/image.h>
#include <wx/string.h>
#include <wx/taskbar.h>
#include <wx/timer.h>

#include "skin/TrayIconBinding.h"
#include "util/Collections.h"
#include "windows/ProgramContext.h"

class CConfig;
class CSkin;
class CSkinSession;
struct SkinData;

class CTrayIcon : public wxTaskBarIcon, public CTrayIconBinding
{
 public:
  enum
  {
    ANIMATION_TIMER_ID = 307
  };

  // Calendar status values of SetStatus.
  enum
  {
    STATUS_IDLE = 0,
    STATUS_OFFLINE = 1,  // an error, or offline
    STATUS_SYNC = 2      // a transfer is running
  };

  // Shows nothing until a skin is bound and UpdateIcon runs. The program's
  // services must outlive the item. `session` answers the session of
  // loaded skins at the time of each call, null while there is none; an
  // empty one never has any.
  explicit CTrayIcon(const ProgramContext& program, std::function<CSkinSession*()> session = {});
  // Stops the animation and hides the status item.
  ~CTrayIcon() override;

  // Hides the status item; true when it was shown.
  bool RemoveIcon() override;

  // Binds the object to a skin and loads the overlays; the element name is
  // kept.
  void Initialize(CSkin* skin) override;
  void SetElement(const wxString& element) override { m_Element = element; }
  CSkin* GetSkin() const override { return m_Skin; }
  wxString GetElement() const override { return m_Element; }
  void Restore(CSkin* skin, const wxString& element) override
  {
    m_Skin = skin;
    m_Element = element;
  }
  // Today's day of the month, or with "TrayContent" 1 its week number.
  static int NumberForToday(const CConfig& settings);
  // Redraws for today; rebuild removes and adds the item again.
  void UpdateIcon(bool rebuild);
  void UpdateIcon(int number, bool rebuild);
  void SetStatus(int status, wxString calendarId);
  // Screen position of the status item, (-1, -1) when unknown: the
  // pointer's at the last event on the item.
  wxPoint GetIconPos();
  wxString GetIconText();
  // The element's frame for the number (a number without a frame is drawn
  // here) with the overlay; invalid without the element.
  wxImage CreateTrayImage();

  void OnMouseMove(wxTaskBarIconEvent& event);
  void OnLeftDown(wxTaskBarIconEvent& event);
  void OnRightDown(wxTaskBarIconEvent& event);
  void OnLeftDblClick(wxTaskBarIconEvent& event);
  void OnRightDblClick(wxTaskBarIconEvent& event);
  // Pops up the main context menu after a right click that asked for it.
  void OnMenuRequest(wxTaskBarIconEvent& event);
  // Hands menu commands on to the control window.
  void OnCommand(wxCommandEvent& event);
  void OnTimer(wxTimerEvent& event);

  CSkin* m_Skin = nullptr;  // not owned
  wxString m_Element;       // the element shown; set by the skin loading
  wxIcon m_Icon;
  int m_Number = 0;    // day of the month or week number
  CIndexMap m_Status;  // calendar id -> last status
  bool m_Offline = false;
  bool m_Syncing = false;
  wxImage m_OfflineImage;
  wxImage m_SyncImage;
  wxTimer m_AnimationTimer;
  int m_AnimationStep = 0;  // 0 to 3
  wxPoint m_LastPointer{-1, -1};

 protected:
  // None: OnMenuRequest pops up the main context menu, which goes back to
  // the control window afterwards.
  wxMenu* CreatePopupMenu() override;

 private:
  // The session's skin set, or null.
  SkinData* LoadedSkins() const;

  const ProgramContext m_Program;
  std::function<CSkinSession*()> m_Session;

  // Queues the skin's action to the control window; false when empty.
  bool PostAction(const wxString& name);
  // The bound skin's variable for the window "TrayIcon".
  wxString ReadAction(const wchar_t* name);
  // No date, sorting or group from an earlier menu reaches this one's commands.
  void ResetMenuContext();
};
