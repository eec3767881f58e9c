// CDropTarget::Import: a calendar file's items into one of the user's calendars.
#include <memory>

#include <libical/ical.h>
#include <wx/app.h>
#include <wx/filefn.h>
#include <wx/intl.h>
#include <wx/weakref.h>
#include <wx/window.h>

#include "config/Config.h"
#include "dialogs/DropTarget.h"
#include "handlers/CalendarHandler.h"
#include "handlers/CalendarRead.h"
#include "handlers/PluginManager.h"
#include "model/CalendarManager.h"
#include "util/AlarmProgram.h"
#include "util/IcalHandles.h"
#include "util/Log.h"
#include "util/MessagePresenter.h"
#include "windows/WindowHost.h"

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

// The calendar the user takes the items into; null when none can or the
// user chose none, after saying so.
CCalendarHandler* ChooseTarget(CCalendarManager& manager, const wxArrayString& calendarIds, wxWindow* parent)
{
  const wxArrayString names = Candidates(manager, calendarIds);
  if (names.empty())
  {
    CMessagePresenter::Warning(parent, L"Import failed.",
                               _("There are no calendars available that are able to store the item."));
    return nullptr;
  }
  CCalendarHandler* target = nullptr;
  if (names.size() == 1)
  {
    target = manager.FindHandler(names[0]);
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
      target = manager.FindHandler(names[chosen]);
  }
  if (!target)
    CMessagePresenter::Warning(parent, L"Plumetra", _("You need to select at least one calendar for the imported events"));
  return target;
}

// One import from its items' filing to its report. The callbacks of its
// read and its load hold it; it holds the kind's handler that reads the
// file, which the read uses to its end. GUI thread only.
class CImportRun
{
public:
  CImportRun(CCalendarManager& manager, const wxString& path, wxWindow* parent, bool quiet)
      : m_Manager(manager), m_Path(path), m_Parent(parent), m_Quiet(quiet)
  {
  }

  void SetTarget(CCalendarHandler& target)
  {
    m_Target = &target;
    m_TargetId = target.m_CalendarId;
  }

  // Into the store, to be written to the target at the next flush (an item
  // of the same UID there is replaced); nothing once the target is gone.
  void File(IcalComponentPtr item)
  {
    if (!IsTargetCurrent())
      return;
    // Whatever kind read the file, its alarms are the sender's: none of
    // them may run a program.
    CAlarmProgram::StripForeign(item.get());
    // An item of the same UID may stand in other calendars too (a
    // subscription, say): it stays there, and only the chosen calendar is
    // written.
    CHandlerArray handlers;
    handlers.Add(m_Target);
    if (m_Manager.AddComponent(std::move(item), handlers, CCalendarManager::MODE_SAVE_INTO))
      ++m_Count;
  }

  void ReadFailed() { m_Read = false; }

  // Every item is filed; `allWritten` is false when a flush found the
  // target's Write failed. `self` keeps the run while its save is waited for.
  void Filed(bool allWritten, const std::shared_ptr<CImportRun>& self)
  {
    // What a host that read at once left in the store.
    bool flushed = true;
    m_Manager.FlushComponents(flushed);
    m_AllWritten = allWritten && flushed;
    m_Self = self;
    WhenSaved();
  }

  std::unique_ptr<CCalendarHandler> m_Reader;  // the kind's own, for the background read

private:
  bool IsTargetCurrent() { return m_Target && m_Manager.FindHandler(m_TargetId) == m_Target && m_Target->m_Enabled; }

  void WhenSaved()
  {
    if (!m_Read || !IsTargetCurrent())
    {
      End();
      return;
    }
    // The calendar holds the items only once its saves, left to the
    // store's worker, are done; a failed one is kept for a retry, and the
    // import did not reach the file.
    m_Manager.AfterSaves(m_Target, [self = m_Self](bool saved) {
      self->m_AllWritten = saved && self->m_AllWritten;
      self->End();
    });
  }

  void End()
  {
    Report();
    // Ended on a later turn: this may run inside a callback that holds it.
    std::shared_ptr<CImportRun> self = std::move(m_Self);
    if (self && wxTheApp)
      wxTheApp->CallAfter([self] {});
  }

  // What the person is told once the import's save is done.
  void Report()
  {
    wxWindow* parent = m_Parent.get();
    if (!m_Read)
    {
      CMessagePresenter::Error(parent, L"Plumetra", _("Import failed!"));
      return;
    }
    if (!m_AllWritten)
    {
      // The items are in the model, but the calendar did not keep them all.
      CLog::WarningArgs(L"CDropTarget::Import(): Not every item of \"%s\" was written to %s", m_Path, m_TargetId);
      CMessagePresenter::Warning(parent, L"Plumetra",
                                 wxString::Format(_("Some of the imported items could not be written to the calendar "
                                                    "\"%s\"."),
                                                  m_TargetId));
    }
    else if (!m_Quiet)
    {
      CMessagePresenter::Information(parent, L"Plumetra",
                                     wxString::Format(_("Imported %i items successfully."), m_Count));
    }
  }

  CCalendarManager& m_Manager;
  CCalendarHandler* m_Target = nullptr;  // checked by id before each use: a refresh may replace it
  wxString m_TargetId;
  const wxString m_Path;
  wxWeakRef<wxWindow> m_Parent;  // the manager may close before the end
  const bool m_Quiet;
  int m_Count = 0;
  bool m_Read = true;
  bool m_AllWritten = true;
  std::shared_ptr<CImportRun> m_Self;
};

// Whether the file can be opened now; its read comes later, off the GUI
// thread.
bool CanRead(const wxString& path)
{
  return wxFileExists(path) && wxIsReadable(path);
}
}  // namespace

bool CDropTarget::Import(CCalendarHandler* handler, const wxString& path, const ProgramContext& program,
                         wxWindow* parent, bool quiet)
{
  if (!handler)
    return false;
  CCalendarManager& manager = program.store;
  auto run = std::make_shared<CImportRun>(manager, path, parent, quiet);
  // A kind that reads in two halves reads with a handler of its own, which
  // outlives the caller's.
  std::unique_ptr<CCalendarHandler> reader = program.kinds.CreateCalendarHandler(handler->m_KindName, wxString());
  ImportFiling filing;
  filing.file = [run](IcalComponentPtr item) { run->File(std::move(item)); };
  filing.failed = [run] { run->ReadFailed(); };
  std::unique_ptr<CCalendarRead> read = reader ? reader->BeginImport(path, filing) : nullptr;
  CIcalComponentArray components;
  if (read ? !CanRead(path) : !handler->Import(components, path))
  {
    if (read)
      CLog::ErrorArgs(L"CDropTarget::Import(): Unable to open file \"%s\" for reading.", path);
    Release(components);
    return false;
  }
  CCalendarHandler* target = ChooseTarget(manager, program.settings.m_Calendars, parent);
  if (!target)
  {
    Release(components);
    return true;
  }
  run->SetTarget(*target);
  auto filed = [run](bool allWritten) { run->Filed(allWritten, run); };
  if (!read)
  {
    for (icalcomponent* component : components) run->File(IcalComponentPtr(component));
    components.Clear();
    filed(true);
    return true;
  }
  run->m_Reader = std::move(reader);
  program.windows.RunRead(std::move(read), filed);
  return true;
}
