// CDropTarget::Import: a calendar file's items into one of the user's calendars.
#include <libical/ical.h>
#include <wx/intl.h>
#include <wx/weakref.h>
#include <wx/window.h>

#include "config/Config.h"
#include "dialogs/DropTarget.h"
#include "handlers/CalendarHandler.h"
#include "handlers/PluginManager.h"
#include "model/CalendarManager.h"
#include "util/AlarmProgram.h"
#include "util/IcalHandles.h"
#include "util/Log.h"
#include "util/MessagePresenter.h"

namespace
{
// Support flag of a calendar kind that stores items.
const int c_SupportWrite = 2;

void Release(CIcalComponentArray& components)
{
  for (icalcomponent* component : components) icalcomponent_free(component);
  components.Clear();
}

// The calendars that can take the items, in the order given.
wxArrayString Candidates(CCalendarManager& manager, const wxArrayString& calendarIds)
{
  wxArrayString names;
  CPluginManager* plugins = manager.GetPluginManager();
  if (!plugins)
    return names;
  for (const wxString& id : calendarIds)
  {
    CCalendarHandler* handler = manager.FindHandler(id);
    if (handler && handler->m_Enabled &&
        ((plugins->GetHandlerEventFlags(handler) | plugins->GetHandlerTaskFlags(handler)) & c_SupportWrite))
      names.Add(id);
  }
  return names;
}
}  // namespace

bool CDropTarget::Import(CCalendarHandler* handler, const wxString& path, const ProgramContext& program,
                         wxWindow* parent, bool quiet)
{
  return Import(handler, path, &program.store, program.settings.m_Calendars, parent, quiet);
}

bool CDropTarget::Import(CCalendarHandler* handler, const wxString& path, CCalendarManager* manager,
                         const wxArrayString& calendarIds, wxWindow* parent, bool quiet)
{
  CIcalComponentArray components;
  if (!handler || !handler->Import(components, path))
  {
    Release(components);
    return false;
  }
  const wxArrayString names = manager ? Candidates(*manager, calendarIds) : wxArrayString();
  if (names.empty())
  {
    CMessagePresenter::Warning(parent, L"Import failed.",
                               _("There are no calendars available that are able to store the item."));
    Release(components);
    return true;
  }
  CCalendarHandler* target = nullptr;
  if (names.size() == 1)
  {
    target = manager->FindHandler(names[0]);
  }
  else
  {
    PresentedMessage choice;
    choice.headline = _("Calendar");
    choice.text = _("Select the calendar for the imported items:");
    choice.choices = names;
    choice.parent = parent;
    const int chosen = CMessagePresenter::Present(choice);
    if (chosen >= 0 && chosen < static_cast<int>(names.size()))
      target = manager->FindHandler(names[chosen]);
  }
  if (!target)
  {
    CMessagePresenter::Warning(parent, L"Plumetra", _("You need to select at least one calendar for the imported events"));
    Release(components);
    return true;
  }

  CHandlerArray handlers;
  handlers.Add(target);
  int count = 0;
  for (icalcomponent* component : components)
  {
    // Whatever kind read the file, its alarms are the sender's: none of
    // them may run a program.
    CAlarmProgram::StripForeign(component);
    // An item of the same UID may stand in other calendars too (a
    // subscription, say): it stays there, and only the chosen calendar is
    // written.
    if (manager->AddComponent(IcalComponentPtr(component), handlers, CCalendarManager::MODE_SAVE_INTO))
      ++count;
  }
  components.Clear();
  bool allWritten = true;
  manager->FlushComponents(allWritten);
  // The count is told once the calendar holds the items: a save left to
  // the background may still fail.
  const wxWeakRef<wxWindow> owner(parent);
  const wxString calendarId = target->m_CalendarId;
  manager->AfterSaves(target, [=](bool saved) {
    if (!allWritten || !saved)
    {
      // The items are in the model, but the calendar did not keep them all.
      CLog::WarningArgs(L"CDropTarget::Import(): Not every item of \"%s\" was written to %s", path, calendarId);
      CMessagePresenter::Warning(owner.get(), L"Plumetra",
                                 wxString::Format(_("Some of the imported items could not be written to the calendar "
                                                    "\"%s\"."),
                                                  calendarId));
    }
    else if (!quiet)
    {
      CMessagePresenter::Information(owner.get(), L"Plumetra",
                                     wxString::Format(_("Imported %i items successfully."), count));
    }
  });
  return true;
}
