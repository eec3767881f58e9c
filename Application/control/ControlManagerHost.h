// CControlManagerHost: the manager window's way to the rest of the program,
// made by the control window when it opens the manager: the alarm window is
// looked up in the loaded skins at each call (skins come and go with a
// refresh), and the editors and the bulk change are the program's own.
// Lives as long as the manager window holds it; the host and the services it
// points at live for the whole program. GUI thread only.
#pragma once

#include "manager/ManagerHost.h"
#include "windows/ProgramContext.h"

class CControlHost;
class CWindowAlarm;

class CControlManagerHost : public CManagerHost
{
 public:
  CControlManagerHost(CControlHost& host, const ProgramContext& program) : m_Host(host), m_Program(program) {}

  void ResetSnooze(const wxString& uid) override;
  void ExtractAlarms() override;
  void OpenEventEditor(CalendarComponent* component, const wxDateTime& date) override;
  void OpenTodoEditor(CalendarComponent* component) override;
  int ChangeFields(wxWindow* parent, const CComponentArray& components, bool events) override;

 private:
  CWindowAlarm* AlarmWindow() const;

  CControlHost& m_Host;
  ProgramContext m_Program;
};
