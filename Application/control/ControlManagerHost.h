// CControlManagerHost: the manager window's way to the rest of the program,
// made by the control window when it opens the manager: redraws go to the
// application, the alarm window is looked up in the loaded skins at each
// call (skins come and go with a refresh), and the editors and the bulk
// change are the program's own. Lives as long as the manager window holds
// it; the hosts it points at live for the whole program. GUI thread only.
#pragma once

#include "manager/ManagerHost.h"

class CConfig;
class CControlHost;
class CWindowHost;
class CWindowAlarm;

class CControlManagerHost : public CManagerHost
{
 public:
  // Any may be null: then that part does nothing (the bulk change goes
  // without settings).
  CControlManagerHost(CControlHost* host, CWindowHost* windows, CConfig* config)
      : m_Host(host), m_Windows(windows), m_Config(config)
  {
  }

  void RedrawAll() override;
  void ResetSnooze(const wxString& uid) override;
  void ExtractAlarms() override;
  void OpenEventEditor(CalendarComponent* component, const wxDateTime& date) override;
  void OpenTodoEditor(CalendarComponent* component) override;
  int ChangeFields(wxWindow* parent, const CComponentArray& components, bool events) override;

 private:
  CWindowAlarm* AlarmWindow() const;

  CControlHost* m_Host;
  CWindowHost* m_Windows;
  CConfig* m_Config;
};
