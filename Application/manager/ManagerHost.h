// CManagerHost: what the manager window needs from the program around it
// beyond the store: the alarm window, the item editors and the bulk change
// dialog. The desktop windows follow the manager's changes through the
// store's change notice. The opener of the window implements
// it and hands it over in ManagerContext; tests hand their own to watch the
// calls. GUI thread only.
#pragma once

#include <wx/datetime.h>
#include <wx/string.h>

#include "model/ModelTypes.h"

class wxWindow;
class CalendarComponent;

class CManagerHost
{
 public:
  virtual ~CManagerHost() = default;

  // The alarm window, when there is one, forgets the UID's snooze.
  virtual void ResetSnooze(const wxString& uid) = 0;
  // The alarm window, when there is one, collects its alarms from the store again.
  virtual void ExtractAlarms() = 0;
  // An editor window of its own for the event, or for a new event on the
  // day of `date` (local time, time of day unused) when `component` is null.
  virtual void OpenEventEditor(CalendarComponent* component, const wxDateTime& date) = 0;
  // An editor window of its own for the task, or for a new task.
  virtual void OpenTodoEditor(CalendarComponent* component) = 0;
  // The modal bulk change over the components (the array is the dialog's
  // to copy); it queues its changes with the store. Returns the id that
  // closed it: 5100 for OK.
  virtual int ChangeFields(wxWindow* parent, const CComponentArray& components, bool events) = 0;
};
