// CDialogComponent: saving an edited item into its calendars, waiting for
// their write reports, the save question and the export to a file.
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/filedlg.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <libical/ical.h>

#include "config/Config.h"
#include "dialogs/DialogComponent.h"
#include "dialogs/DialogComponentStores.h"
#include "dialogs/DialogMessage.h"
#include "handlers/CalendarHandler.h"
#include "handlers/PluginManager.h"
#include "model/CalendarComponent.h"
#include "model/CalendarManager.h"
#include "model/ModelTypes.h"
#include "util/Clock.h"
#include "util/Log.h"
#include "util/Util.h"

// Saves the edited item, follows the write to its end and exports items to files. OnOK calls
// OnSave, AddComponent files the result with the selected calendars and sets m_SaveFiled, and the
// editor then either closes or enters WaitForWrite. While waiting, m_PendingWrites holds the
// calendars still to answer; SetEventWritten removes them one by one and closes the editor only if
// none failed. Raw components passed to AddComponent and SaveToFile become theirs to free.
// c_ExportChooser, when set, supplies the export path in place of the file dialog.
std::function<wxString(wxWindow*, const wxString&)> CDialogComponent::c_ExportChooser;

namespace
{
// Leaves exactly one property of this kind, however many there were, holding `now` in UTC to the
// second.
void SetUtcTime(icalcomponent* component, icalproperty_kind kind, const wxDateTime& now)
{
  icaltimetype time = icaltime_from_timet_with_zone(now.GetTicks(), 0, icaltimezone_get_utc_timezone());
  while (icalproperty* old = icalcomponent_get_first_property(component, kind))
  {
    icalcomponent_remove_property(component, old);
    icalproperty_free(old);
  }
  icalproperty* property = icalproperty_new(kind);
  icalproperty_set_value(property, icalvalue_new_datetime(time));
  icalcomponent_add_property(component, property);
}
}  // namespace

// Returns a component that the caller must free or pass on. `kind` matters only for a new item,
// since a stored one keeps its own. Start, end and repeat rule are not written here.
icalcomponent* CDialogComponent::CreateComponent(int kind, icaltimezone* zone)
{
  IcalComponentPtr component;
  CCalendarManager& store = m_Stores.Calendars();
  // Working on a clone preserves properties the editor has no control for and leaves the stored
  // item untouched until the save is filed.
  if (!m_UID.empty())
    if (CalendarComponent* stored = store.GetComponent(m_UID); stored && stored->m_Component)
      component.reset(icalcomponent_new_clone(stored->m_Component.get()));
  m_BuiltFromStored = component != nullptr;
  if (!component)
  {
    // A UID that is already set is kept even when the store has no such item.
    if (m_UID.empty())
      m_UID = CUtil::CreateGUID();
    component.reset(icalcomponent_new(static_cast<icalcomponent_kind>(kind)));
  }
  icalcomponent* item = component.get();

  CUtil::SetProperty(item, ICAL_UID_PROPERTY, m_UID);
  CUtil::SetProperty(item, ICAL_SUMMARY_PROPERTY, m_textCtrlSummary ? m_textCtrlSummary->GetValue() : wxString());
  CUtil::SetProperty(item, ICAL_LOCATION_PROPERTY,
                     m_comboBoxLocation ? m_comboBoxLocation->GetValue() : wxString());
  CUtil::SetProperty(item, ICAL_URL_PROPERTY, m_textCtrlUrl ? m_textCtrlUrl->GetValue() : wxString());
  CUtil::SetProperty(item, ICAL_DESCRIPTION_PROPERTY,
                     m_textCtrlDescription ? m_textCtrlDescription->GetValue() : wxString());
  int sequence = 0;
  // Only an existing number is raised, 2 to 3 for example; an item without SEQUENCE does not get
  // one.
  if (CUtil::GetProperty(item, ICAL_SEQUENCE_PROPERTY, sequence))
  {
    ++sequence;
    CUtil::SetProperty(item, ICAL_SEQUENCE_PROPERTY, &sequence);
  }

  CConfig& config = m_Stores.Context().settings;
  wxArrayString categories = CUtil::ParseStrings(GetSelectedCategories(), L";");
  // Swaps each shown name for the one m_AllCategories maps it to. Names typed by the user, or
  // mapped to nothing, are stored as they stand.
  if (config.m_StoreEnglishCategories.m_Value)
    for (wxString& category : categories)
    {
      const auto found = m_AllCategories.find(category);
      if (found != m_AllCategories.end() && !found->second.empty())
        category = found->second;
    }
  CUtil::SetProperty(item, ICAL_CATEGORIES_PROPERTY, categories);

  // An undetermined box means the user made no choice, so the item keeps the CLASS it came with.
  if (m_checkBoxPrivate &&
      !(m_checkBoxPrivate->Is3State() && m_checkBoxPrivate->Get3StateValue() == wxCHK_UNDETERMINED))
  {
    while (icalproperty* old = icalcomponent_get_first_property(item, ICAL_CLASS_PROPERTY))
    {
      icalcomponent_remove_property(item, old);
      icalproperty_free(old);
    }
    icalcomponent_add_property(
        item, icalproperty_new_class(m_checkBoxPrivate->GetValue() ? ICAL_CLASS_PRIVATE : ICAL_CLASS_PUBLIC));
  }

  // A stored item keeps its VALARMs as they were until the alarm rows change.
  if (!m_BuiltFromStored || (m_Changes & CHANGED_ALARMS))
    CreateAlarm(item, zone);

  const wxDateTime now = CClock::Now();
  // DTSTAMP is set only on a new item, while LAST-MODIFIED moves with every save.
  if (!m_BuiltFromStored)
    SetUtcTime(item, ICAL_DTSTAMP_PROPERTY, now);
  SetUtcTime(item, ICAL_LASTMODIFIED_PROPERTY, now);
  return component.release();
}

void CDialogComponent::AddComponent(icalcomponent* component)
{
  // Held from the start, so that the component is freed on the early return too; otherwise
  // ownership moves on to the store.
  IcalComponentPtr owned(component);
  CCalendarManager& store = m_Stores.Calendars();
  CHandlerArray handlers;
  for (const wxString& id : CUtil::ParseStrings(GetSelectedCalendars(), L";"))
    if (CCalendarHandler* handler = store.FindHandler(id))
      handlers.Add(handler);
  // One calendar with a handler is enough; selected ids without one are passed over. OnOK reads
  // this flag to decide whether the editor may close.
  m_SaveFiled = !handlers.IsEmpty();
  if (!m_SaveFiled)
  {
    RunModal([this] {
      CDialogMessage::Warning(this, L"Plumetra",
                              _("Unable to find any calendar handlers for the event. The event was not saved."));
      return 0;
    });
    return;
  }
  store.AddComponent(std::move(owned), handlers, CCalendarManager::MODE_SAVE);
  bool allWritten = true;
  store.FlushComponents(allWritten);
}

void CDialogComponent::OnOK(wxCommandEvent& /*event*/)
{
  if (!GetSelectedCalendars().empty())
  {
    wxCommandEvent save;
    // Cleared first, so that a save which ends before AddComponent counts as not filed.
    m_SaveFiled = false;
    OnSave(save);
    // Must be asked before m_SaveFiled is read, as a message shown during the save may have
    // outlived the editor.
    if (ClosedDuringModal())
      return;
    // Nothing reached a calendar: the editor stays open with its changes.
    if (!m_SaveFiled)
      return;
    CConfig& config = m_Stores.Context().settings;
    if (config.m_KeepEditorOpenDuringUpdate.m_Value)
      WaitForWrite();
    else
    {
      wxCommandEvent cancel;
      OnCancel(cancel);
    }
    return;
  }
  // Tells two cases apart: calendars exist but none is selected, or none can take this item at
  // all.
  const bool anyCalendar = !GetEnabledCalendars().IsEmpty();
  const wxString text =
      anyCalendar ? _("There is no calendar selected for the item. Please choose the calendar where you want to "
                      "store the item.")
                  : _("There are no valid calendars where the item can be saved. You need to go to the options "
                      "and create a new calendar for the item. Note that some calendars do not support both events "
                      "and tasks.");
  RunModal([this, &text] {
    CDialogMessage::Warning(this, _("Unable to save the item."), text);
    return 0;
  });
  ClosedDuringModal();
}

// Answers with a button id: 5103 for save, 5104 for discard, 5101 for cancel. Without changes it
// returns 5104 unasked, so the caller can go on as if the user had discarded them.
int CDialogComponent::SaveChanges()
{
  if (m_Changes == 0)
    return 5104;
  const ViewContext& views = m_Stores.Context();
  CDialogMessage box({&views.settings, views.windows}, this, wxID_ANY, wxString(), wxDefaultPosition,
                     wxDefaultSize, wxDEFAULT_DIALOG_STYLE);
  // Saving is offered only when there is a calendar to save to and the item is not read-only.
  box.AddButton(5103, _("&Save"), !GetSelectedCalendars().empty() && !m_ReadOnly);
  box.AddButton(5104, _("&Discard"));
  box.AddButton(5101, _("&Cancel"));
  box.AddMessage(1024, _("Do you want to save the changes?"), _("You have made some changes to the fields."));
  return RunModal([&box] { return box.ShowModal(); });
}

// Keeps the editor open until the calendars have answered. OnOK calls it only after the item has
// been filed.
void CDialogComponent::WaitForWrite()
{
  CCalendarManager& store = m_Stores.Calendars();
  for (const wxString& id : CUtil::ParseStrings(GetSelectedCalendars(), L";"))
  {
    // Only kinds that report every write are awaited; the rest would keep
    // the editor waiting for ever.
    CCalendarHandler* handler = store.FindHandler(id);
    if (!CDialogStores::ReportsWrites(handler))
      continue;
    m_PendingWrites.insert(id);
    CLog::DebugArgs(L"Added calendar %s to the pending queue", id);
  }
  // A failure from an earlier attempt must not count against this one.
  m_WriteFailed = false;
  if (m_PendingWrites.empty())
  {
    // Nothing to wait for: done as a successful write is.
    wxCloseEvent close(wxEVT_CLOSE_WINDOW, GetId());
    close.SetEventObject(this);
    close.SetCanVeto(true);
    OnClose(close);
    return;
  }
  // The timer only moves the dots behind the label; the waiting itself ends in SetEventWritten.
  m_Timer.Start(300);
  if (m_labelUpdating)
    m_labelUpdating->SetLabel(_("Updating"));
  // Neither a second save nor a delete may start while writes are still open.
  if (m_buttonOK)
    m_buttonOK->Disable();
  if (m_buttonDelete)
    m_buttonDelete->Disable();
}

void CDialogComponent::SetEventWritten(bool success, const wxString& calendarId, const wxArrayString& uids)
{
  CLog::DebugArgs(L"Event was written to calendar %s (status %i).", calendarId, success ? 1 : 0);
  const auto found = m_PendingWrites.find(calendarId);
  // Every open editor hears every report; this one tells of another save
  // (another editor's, an entry's, an import's), whose outcome is not this
  // item's.
  if (found == m_PendingWrites.end() || (!uids.IsEmpty() && uids.Index(m_UID) == wxNOT_FOUND))
  {
    CLog::DebugArgs(L"This editor does not await this write to calendar %s.", calendarId);
    return;
  }
  m_PendingWrites.erase(found);
  // Any failure counts, not only the last one: the user must see that a
  // calendar does not hold the item.
  if (!success)
    m_WriteFailed = true;
  // The outcome is judged only after the last answer: if the first of two calendars fails and the
  // second succeeds, the editor still stays open.
  if (!m_PendingWrites.empty())
    return;
  m_Timer.Stop();
  if (m_labelUpdating)
    m_labelUpdating->SetLabel(wxString());
  EnableMenuItems();
  if (m_WriteFailed)
  {
    // Marks the item as changed again, so that SaveChanges asks before the unsaved edit is dropped
    // instead of returning discard.
    m_Changes |= CHANGED_FIELD;
    return;
  }
  wxCloseEvent close(wxEVT_CLOSE_WINDOW, GetId());
  close.SetEventObject(this);
  close.SetCanVeto(true);
  OnClose(close);
}

void CDialogComponent::OnTimer(wxTimerEvent& /*event*/)
{
  if (!m_labelUpdating)
    return;
  wxString text = m_labelUpdating->GetLabel();
  // The label runs through "Updating", "Updating.", "Updating.." and "Updating...", then starts
  // over, a round of four ticks or 1.2 seconds.
  if (text.EndsWith(L"..."))
    text.RemoveLast(3);
  else
    text += L".";
  m_labelUpdating->SetLabel(text);
}

// Turns an item's text into a file name without extension. Path separators and control characters
// become underscores, so "Lunch 12/5" gives "Lunch 12_5" and cannot point into another folder.
// Text that is blank after trimming becomes the word for an event.
wxString CDialogComponent::ProposedFileName(const wxString& briefText)
{
  wxString name;
  for (wxUniChar c : briefText)
  {
    const wxUint32 code = c.GetValue();
    name += (c == L'/' || c == L'\\' || code < 0x20 || code == 0x7f) ? wxUniChar(L'_') : c;
  }
  name.Trim(true).Trim(false);
  // Names of the folder itself and its parent are no file names.
  if (name.empty() || name == L"." || name == L"..")
    name = _("Event");
  return name;
}

void CDialogComponent::SaveToFile(icalcomponent* component)
{
  // Frees the component on every way out, including a cancelled dialog. The array below passes the
  // same pointer to Export, so `owned` has to live until that call returns.
  IcalComponentPtr owned(component);
  const wxString name = ProposedFileName(CUtil::GetBriefText(component, false, true)) + L".ics";
  wxString path;
  if (c_ExportChooser)
    path = c_ExportChooser(this, name);
  else
  {
    wxFileDialog dialog(this, _("Choose a file"), wxString(), name, _("iCalendar files (*.ics)|*.ics"),
                        wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    const int answer = RunModal([&dialog] { return dialog.ShowModal(); });
    if (ClosedDuringModal() || answer != wxID_OK)
      return;
    path = dialog.GetPath();
  }
  // An empty path, as a chooser may return, ends the export without writing anything.
  if (path.empty())
    return;
  CCalendarManager& store = m_Stores.Calendars();
  CPluginManager* plugins = store.GetPluginManager();
  if (!plugins || !plugins->FindPlugin(L"iCalendar Format"))
    return;
  // A handler made just for this export; it is destroyed at the end of the method.
  std::unique_ptr<CCalendarHandler> handler = plugins->CreateCalendarHandler(L"iCalendar Format", wxString());
  if (!handler)
    return;
  CIcalComponentArray components;
  components.Add(component);
  handler->Export(components, path);
}
