// The manager window's commands on the listed items: new, edit, delete,
// copy and move, change fields, the list's alarm and status resets, the
// selection commands, the search field, and closing by key.
#include <iterator>

#include <libical/ical.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include "config/Config.h"
#include "dialogs/DialogMessage.h"
#include "dialogs/HoverButton.h"
#include "handlers/CalendarHandler.h"
#include "manager/ComponentListBox.h"
#include "manager/DialogNewManager.h"
#include "manager/ManagerIds.h"
#include "manager/ToolButton.h"
#include "model/AlarmManager.h"
#include "model/CalendarComponent.h"
#include "model/CalendarManager.h"
#include "model/ManagerCommandRules.h"
#include "model/ManagerRowBuilder.h"
#include "model/SeriesParts.h"
#include "model/TimeConverter.h"
#include "util/Clock.h"
#include "util/Log.h"
#include "util/MessagePresenter.h"

using namespace manager_ids;

namespace
{
// Above this many selected items, Edit asks before opening an editor each.
const size_t c_EditorsWithoutQuestion = 10;

// Makes a deep copy, so what a caller edits or hands to AddComponent is separate from the
// component the record keeps. The returned pointer owns the copy. The record must not be null.
IcalComponentPtr Clone(CalendarComponent* record)
{
  return IcalComponentPtr(icalcomponent_new_clone(record->m_Component.get()));
}
}  // namespace

// Wires each command id to its handler. The list's own requests arrive as one event type,
// wxEVT_CUSTOM_EVENT, and are told apart by id alone, so a new request needs its own id and its
// own line here.
void CDialogNewManager::BindCommands()
{
  Bind(wxEVT_CHAR_HOOK, &CDialogNewManager::OnCharHook, this);
  Bind(wxEVT_MENU_OPEN, &CDialogNewManager::OnMenuShown, this);
  Bind(wxEVT_MENU_CLOSE, &CDialogNewManager::OnMenuHidden, this);
  Bind(wxEVT_SET_FOCUS, &CDialogNewManager::OnFocus, this);
  // The toolbar button and the menu entry of a command share one id, so each handler is bound once
  // for the button event and once for the menu event.
  for (const wxEventTypeTag<wxCommandEvent>& type : {wxEVT_BUTTON, wxEVT_MENU})
  {
    Bind(type, &CDialogNewManager::OnButtonNew, this, ID_NEW);
    Bind(type, &CDialogNewManager::OnButtonEdit, this, ID_EDIT);
    Bind(type, &CDialogNewManager::OnButtonDelete, this, ID_DELETE);
    Bind(type, &CDialogNewManager::OnButtonCopy, this, ID_COPY);
    Bind(type, &CDialogNewManager::OnButtonMove, this, ID_MOVE);
    Bind(type, &CDialogNewManager::OnButtonChangeFields, this, ID_CHANGE_FIELDS);
  }
  Bind(wxEVT_MENU, &CDialogNewManager::OnMenuClose, this, ID_CLOSE);
  Bind(wxEVT_MENU, &CDialogNewManager::OnMenuSelectAll, this, ID_SELECT_ALL);
  Bind(wxEVT_MENU, &CDialogNewManager::OnMenuSelectNone, this, ID_SELECT_NONE);
  Bind(wxEVT_MENU, &CDialogNewManager::OnMenuSelectToggle, this, ID_SELECT_TOGGLE);
  Bind(wxEVT_MENU, &CDialogNewManager::OnMenuSelectDuplicates, this, ID_SELECT_DUPLICATES);
  Bind(wxEVT_CUSTOM_EVENT, &CDialogNewManager::OnButtonDelete, this, CUSTOM_EVENT_MANAGER_DELETE);
  Bind(wxEVT_CUSTOM_EVENT, &CDialogNewManager::OnButtonEdit, this, CUSTOM_EVENT_MANAGER_EDIT);
  Bind(wxEVT_CUSTOM_EVENT, &CDialogNewManager::OnFilterChanged, this, CUSTOM_EVENT_MANAGER_FILTER);
  Bind(wxEVT_CUSTOM_EVENT, &CDialogNewManager::OnResetAlarm, this, CUSTOM_EVENT_MANAGER_RESET_ALARM);
  Bind(wxEVT_CUSTOM_EVENT, &CDialogNewManager::OnResetStatus, this, CUSTOM_EVENT_MANAGER_RESET_STATUS);
  Bind(wxEVT_TEXT, &CDialogNewManager::OnSearchText, this, ID_SEARCH);
  Bind(wxEVT_BUTTON, &CDialogNewManager::OnClearSearch, this, ID_CLEAR_SEARCH);
  Bind(wxEVT_LISTBOX_DCLICK, &CDialogNewManager::OnComponentDoubleClick, this, ID_LIST);

  Bind(wxEVT_BUTTON, &CDialogNewManager::OnSortMenu, this, ID_SORT);
  Bind(wxEVT_MENU, &CDialogNewManager::OnSortSelected, this, ID_SORT_FIRST, ID_SORT_LAST);
  Bind(wxEVT_MENU, &CDialogNewManager::OnSortReverse, this, ID_SORT_REVERSE);
  // Binds the whole id range from original to upcoming (1014 to 1016) at once, so the three ids
  // must stay consecutive, with these two at the ends. The tab buttons below rely on the same
  // thing.
  Bind(wxEVT_BUTTON, &CDialogNewManager::OnShowToggle, this, MANAGER_SHOW_ORIGINAL, MANAGER_SHOW_UPCOMING);
  Bind(wxEVT_BUTTON, &CDialogNewManager::OnChangeListContent, this, ID_TAB_EVENTS, ID_TAB_TASKS);
  Bind(wxEVT_CONTEXT_MENU, &CDialogNewManager::OnContextMenu, this);
}

// Works in two passes. The first writes the items to the target and, where the plan asks for it,
// waits until they are saved there. The second takes moved items out of their old calendars, and
// only those that ExitsAfterCopy names after the first pass's outcome. A failed write to the
// target must not cost the user the original.
void CDialogNewManager::CopyOrMove(bool move)
{
  if (!m_ListBox)
    return;
  CCalendarManager& store = m_Context.program.store;
  // UIDs, not record pointers, are carried across the dialogs below, because events keep running
  // while those are open and the store may change. The records are looked up only after the last
  // question.
  const wxArrayString uids = m_ListBox->GetSelectedItemGuids();
  const wxArrayString choices =
      CManagerCommandRules::CopyTargets(store, m_Context.program.settings.m_Calendars, m_ShowTodos);
  if (choices.empty())
  {
    CDialogMessage::Warning(this, _("Operation failed!"),
                            _("There are no calendars available that are able to store the items."));
    return;
  }
  // The result is an index into `choices`, and the chosen string is then the key for FindHandler,
  // so the list must not be reordered or translated in between.
  const int chosen = CMessagePresenter::Choose(this, _("Calendar"),
                                               move ? _("Select the calendar where the items should be moved to:")
                                                    : _("Select the calendar where the items should be copied to:"),
                                               choices);
  if (chosen == wxNOT_FOUND)
    return;
  CCalendarHandler* target = store.FindHandler(choices[chosen]);
  if (!target)
  {
    CDialogMessage::Warning(this, _("Operation failed!"), _("You need to select at least one calendar for the events."));
    return;
  }
  const bool online = CManagerCommandRules::IsOnlineKind(target->m_KindName);
  // Asked only for a move, since a copy leaves the originals where they are.
  if (move && online &&
      CDialogMessage::Question(
          this, _("Are you sure you want to do this?"),
          _("Moving items to an online calendar is not safe. If the destination calendar doesn't accept the items "
            "because of network problems or for some other reason you will lose all the moved events.\n\nSo, click "
            "\"Yes\" only if you are completely sure you know what you are doing.")) != wxID_YES)
    return;

  CComponentArray records;
  for (const wxString& uid : uids)
  {
    // An item that left the store while the dialogs were open is passed over silently.
    CalendarComponent* record = store.GetComponent(uid);
    if (record && record->m_Component)
      records.Add(record);
  }
  // A series and its moved occurrences go as one, as one CalDAV resource
  // holds them: a lone occurrence is dropped at the target's next read, and
  // a series without its occurrences shows them at their old times.
  records = series_parts::WithWholeSeries(store, records);
  const TransferPlan plan = CManagerCommandRules::PlanTransfer(records, *target, move);
  CHandlerArray targets;
  targets.Add(target);
  // Looks the record up again on every call, because the second pass runs after a flush and a
  // wait, when an earlier pointer may no longer hold. A UID the store has lost is skipped.
  const auto hand = [&](const wxString& uid, int mode) {
    if (CalendarComponent* record = store.GetComponent(uid))
      store.AddComponent(Clone(record), targets, mode);
  };
  // These are only added to the target. For a move, the ones that may leave later come back
  // through `exits` below.
  for (const wxString& uid : plan.copy)
    hand(uid, CCalendarManager::MODE_WRITE);
  // These are written and leave their old calendars in the same flush, without waiting for the
  // target first.
  for (const wxString& uid : plan.moveNow)
    hand(uid, CCalendarManager::MODE_WRITE | CCalendarManager::MODE_MOVE);
  // FlushComponents answers two questions: its return value says whether anything changed, and the
  // reference says whether the writing succeeded. Both are needed below, as a failed write can
  // come with no change.
  bool flushWrote = true;
  bool changed = store.FlushComponents(flushWrote);
  // Waits only when the plan depends on the target's save. Otherwise `targetSaved` is true without
  // a wait, and `allWritten` rests on the flush alone.
  const bool targetSaved = !plan.awaitTarget || store.WaitForWrites(target);
  bool allWritten = flushWrote && targetSaved;
  // Must be worked out before the second pass, which overwrites `allWritten`. A failure in that
  // pass may come after some items have moved, so it must not lead to the "No item was moved"
  // line.
  const bool moveSkipped = move && plan.awaitTarget && !allWritten;
  // Only what the target holds now leaves its old calendars.
  const std::vector<CalendarExit> exits = CManagerCommandRules::ExitsAfterCopy(plan, flushWrote, targetSaved);
  if (!exits.empty())
  {
    for (const CalendarExit& exit : exits)
      hand(exit.uid, CCalendarManager::MODE_WRITE | CCalendarManager::MODE_MOVE);
    bool moved = true;
    // Uses |= so that a second pass without changes does not hide those of the first.
    changed |= store.FlushComponents(moved);
    // The wait stands left of && so that it runs even when the flush has already failed.
    allWritten = store.WaitForWrites(target) && moved;
  }
  // Nothing changed and nothing failed: no message and no rebuild. A failure without a change goes
  // on to the warning.
  if (!changed && allWritten)
    return;

  wxString report = wxString::Format(move ? _("Moved %i items to these calendars:\n")
                                          : _("Copied %i items to these calendars:\n"),
                                     static_cast<int>(plan.Count())) +
                    target->m_CalendarId + L"\n";
  if (online)
    report += _("\nImportant! Copying items to an online calendar takes some time so they won't be available until "
                "after a while.");
  if (!plan.keptReadOnly.empty())
    report += L"\n" + _("Some items were set as read-only and were copied instead moved.");
  if (allWritten)
    CDialogMessage::Information(this, _("Operation finished!"), report);
  else
  {
    CLog::Error(L"CDialogNewManager::CopyOrMove(): Writing to " + target->m_CalendarId + L" failed");
    wxString text = wxString::Format(_("The calendar %s could not store the items."), target->m_CalendarId);
    if (moveSkipped)
      text += L"\n" + _("No item was moved.");
    CDialogMessage::Warning(this, _("Operation failed!"), text);
  }
  // Also after a failure, since part of the items may have reached the store.
  RefreshList(true);
}

void CDialogNewManager::OpenEditor(const wxString& uid)
{
  CManagerHost& host = *m_Context.host;
  // A null record asks the host for a new item. A new event is also given the current time, while
  // an existing one gets the invalid wxDefaultDateTime.
  if (uid.empty())
  {
    if (m_ShowTodos)
      host.OpenTodoEditor(nullptr);
    else
      host.OpenEventEditor(nullptr, CClock::Now());
    return;
  }
  CalendarComponent* record = m_Context.program.store.GetComponent(uid);
  if (!record || !record->m_Component)
    return;
  // The component itself decides which editor opens, not the active tab. Whatever is not a VEVENT
  // goes to the task editor.
  if (icalcomponent_isa(record->m_Component.get()) == ICAL_VEVENT_COMPONENT)
    host.OpenEventEditor(record, wxDefaultDateTime);
  else
    host.OpenTodoEditor(record);
}

void CDialogNewManager::OnButtonNew(wxCommandEvent& /*event*/)
{
  OpenEditor(wxString());
}

wxArrayString CDialogNewManager::SelectedItemGuids() const
{
  wxArrayString held;
  if (!m_ListBox)
    return held;
  CCalendarManager& store = m_Context.program.store;
  for (const wxString& uid : m_ListBox->GetSelectedItemGuids())
    if (store.GetComponent(uid))
      held.Add(uid);
  return held;
}

void CDialogNewManager::OnComponentRemoved(const wxString& uid, const CStoreChange& /*change*/)
{
  // Gathered and taken out once: a delete of many items tells of each,
  // and the store is still in the middle of its change here.
  if (m_RemovedUids.empty())
    CallAfter([this] { RemoveDeletedRows(); });
  // The set doubles as the sign that a call is pending, so the insert must follow the test above.
  // Three removals in a row queue one call, which then finds three UIDs.
  m_RemovedUids.insert(uid);
}

// Runs from the queued call and directly from OnButtonDelete. After a direct run the queued call
// finds the set empty and returns.
void CDialogNewManager::RemoveDeletedRows()
{
  if (m_RemovedUids.empty() || !m_ListBox)
    return;
  // The set is emptied before the list is touched, so a removal reported from here on queues a new
  // call. The clear() is needed because a moved-from container is not guaranteed to be empty.
  std::unordered_set<wxString> removed = std::move(m_RemovedUids);
  m_RemovedUids.clear();
  // An item taken out and put back under its UID meanwhile stays.
  CCalendarManager& store = m_Context.program.store;
  // erase() returns the next valid iterator; advancing an erased one would be undefined.
  for (auto it = removed.begin(); it != removed.end();)
    it = store.GetComponent(*it) ? removed.erase(it) : std::next(it);
  m_ListBox->RemoveRows(removed);
  UpdateToolbuttonStatus();
}

void CDialogNewManager::OnButtonEdit(wxCommandEvent& /*event*/)
{
  const wxArrayString uids = SelectedItemGuids();
  // Ten items open at once, the eleventh brings the question.
  if (uids.size() > c_EditorsWithoutQuestion &&
      CDialogMessage::Question(
          this, L"Plumetra",
          _("Opening a lot of items for editing can take a long time. Are you sure you want to do this?")) !=
          wxID_YES)
    return;
  // OpenEditor looks each UID up again, so an item that went away during the question is skipped.
  for (const wxString& uid : uids)
    OpenEditor(uid);
}

void CDialogNewManager::OnButtonDelete(wxCommandEvent& /*event*/)
{
  // Rows of items deleted already are not asked about again.
  const wxArrayString selected = SelectedItemGuids();
  if (selected.empty())
    return;
  const wxString question = selected.size() == 1
                                ? _("Do you want to delete the selected item?")
                                : wxString::Format(_("Do you want to delete the selected %i items?"),
                                                   static_cast<int>(selected.size()));
  // With confirmations switched off in the settings, the first operand is false and the items are
  // deleted without a question.
  if (m_Context.program.settings.m_ShowDeleteConfirmations.m_Value &&
      CDialogMessage::Question(this, L"Plumetra", question) != wxID_YES)
    return;
  CCalendarManager& store = m_Context.program.store;
  wxArrayString remaining = CManagerCommandRules::DeletionSet(store, selected);
  // The array goes both ways: it hands over the UIDs to delete and comes back holding those that
  // could not be deleted, which the message below counts.
  store.DeleteComponents(remaining);
  // The deleted rows go now: a large store's rows built anew come a
  // second or more later.
  RemoveDeletedRows();
  RefreshList(true);
  if (remaining.empty())
    return;
  CDialogMessage::Information(this, _("Unable to delete some items."),
                              remaining.size() == 1
                                  ? _("The selected item is read only and cannot be deleted.")
                                  : wxString::Format(_("There were %i read only items which were not deleted."),
                                                     static_cast<int>(remaining.size())));
}

void CDialogNewManager::OnButtonCopy(wxCommandEvent& /*event*/)
{
  CopyOrMove(false);
}

void CDialogNewManager::OnButtonMove(wxCommandEvent& /*event*/)
{
  CopyOrMove(true);
}

void CDialogNewManager::OnButtonChangeFields(wxCommandEvent& /*event*/)
{
  if (!m_ListBox)
    return;
  CCalendarManager& store = m_Context.program.store;
  CComponentArray components;
  for (const wxString& uid : m_ListBox->GetSelectedItemGuids())
    if (CalendarComponent* record = store.GetComponent(uid))
      components.Add(record);
  // The last argument is true for events and false for tasks. Any answer but OK leaves the store
  // unflushed and the list as it is.
  if (m_Context.host->ChangeFields(this, components, !m_ShowTodos) != wxID_OK)
    return;
  bool allWritten = true;
  if (!store.FlushComponents(allWritten))
    return;
  RefreshList(true);
}

// The selection commands change the selection without the list's own
// notice, so the commands that need a selection follow here.
void CDialogNewManager::ChangeSelection(void (*change)(CComponentListBox& list))
{
  if (!m_ListBox)
    return;
  // `change` is a plain function pointer, so the lambdas passed in must not capture anything.
  change(*m_ListBox);
  UpdateToolbuttonStatus();
}

void CDialogNewManager::OnMenuSelectAll(wxCommandEvent& /*event*/)
{
  ChangeSelection([](CComponentListBox& list) { list.SelectAll(); });
}

void CDialogNewManager::OnMenuSelectNone(wxCommandEvent& /*event*/)
{
  ChangeSelection([](CComponentListBox& list) { list.DeselectAll(); });
}

void CDialogNewManager::OnMenuSelectToggle(wxCommandEvent& /*event*/)
{
  ChangeSelection([](CComponentListBox& list) { list.ToggleSelection(); });
}

void CDialogNewManager::OnMenuSelectDuplicates(wxCommandEvent& /*event*/)
{
  ChangeSelection([](CComponentListBox& list) { list.SelectDuplicates(); });
}

void CDialogNewManager::OnFilterChanged(wxCommandEvent& event)
{
  // The text change that follows runs the search.
  if (m_SearchText)
    m_SearchText->SetValue(event.GetString());
}

// The one place where a search takes effect. Typing, a search text sent by the list and the clear
// button all change the field's text and arrive here through wxEVT_TEXT.
void CDialogNewManager::OnSearchText(wxCommandEvent& /*event*/)
{
  if (!m_SearchText || !m_ListBox)
    return;
  const wxString text = m_SearchText->GetValue();
  if (m_ClearSearchButton)
  {
    m_ClearSearchButton->Show(!text.empty());
    // Showing or hiding a control does not move its neighbours. The sizer has to lay out again to
    // make room for the button or take the room back.
    if (wxSizer* sizer = m_ClearSearchButton->GetContainingSizer())
      sizer->Layout();
  }
  m_ListBox->SetFilter(text);
  UpdateToolbuttonStatus();
}

void CDialogNewManager::OnClearSearch(wxCommandEvent& /*event*/)
{
  // SetValue sends wxEVT_TEXT, so OnSearchText drops the filter and hides the button. ChangeValue
  // would send nothing and leave the rows filtered.
  if (m_SearchText)
    m_SearchText->SetValue(wxString());
}

void CDialogNewManager::OnComponentDoubleClick(wxCommandEvent& event)
{
  // The index is checked before the cast, as -1 would turn into a huge unsigned row number.
  if (m_ListBox && event.GetInt() >= 0)
    OpenEditor(m_ListBox->GetItemGuid(static_cast<unsigned long>(event.GetInt())));
}

void CDialogNewManager::OnResetAlarm(wxCommandEvent& event)
{
  const wxString uid = event.GetString();
  switch (event.GetInt())
  {
    case COMMAND_RESET_SNOOZE:
      // The snooze lives only in the alarm bookkeeping, never in the calendars.
      m_Context.host->ResetSnooze(uid);
      // The invalid wxDefaultDateTime stands for no snooze.
      m_Context.program.alarms.SetAlarmSnoozeTime(wxDefaultDateTime, uid);
      RefreshList(true);
      break;
    case COMMAND_RESET_DISMISS: DismissAlarm(uid, false); break;
    case COMMAND_DISMISS_NEXT: DismissAlarm(uid, true); break;
    default: break;
  }
}

// With `next` false, `time` stays invalid and the dismissal is cleared. With `next` true it
// becomes the time of the record's first alarm, and an item without alarms is left untouched.
void CDialogNewManager::DismissAlarm(const wxString& uid, bool next)
{
  CCalendarManager& store = m_Context.program.store;
  CalendarComponent* record = store.GetComponent(uid);
  if (!record || !record->m_Component)
    return;
  wxDateTime time;
  if (next)
  {
    if (record->m_Alarms.empty() || !record->m_Alarms.front())
      return;
    time = record->m_Alarms.front()->m_Time;
  }
  m_Context.program.alarms.SetAlarmDismissTime(time, record->m_Component.get(), nullptr);
  store.UpdateAlarm(record);
  m_Context.host->ExtractAlarms();
  // The copy is taken only now, after the dismiss time was set on the stored component, so that it
  // carries the change. It goes back to the calendars the record already belongs to.
  store.AddComponent(Clone(record), record->m_Handlers, CCalendarManager::MODE_SAVE);
  bool allWritten = true;
  store.FlushComponents(allWritten);
  RefreshList(true);
}

// Despite its name this resets only the COMPLETED time; STATUS and PERCENT-COMPLETE are not set
// here. Any other command number is ignored.
void CDialogNewManager::OnResetStatus(wxCommandEvent& event)
{
  CCalendarManager& store = m_Context.program.store;
  CalendarComponent* record = store.GetComponent(event.GetString());
  if (event.GetInt() != COMMAND_RESET_COMPLETED || !record || !record->m_Component)
    return;
  IcalComponentPtr clone = Clone(record);
  // A null time pointer means no value, unlike the call below, which passes the address of `now`.
  CTimeConverter::SetProperty(clone.get(), ICAL_COMPLETED_PROPERTY, nullptr, false, nullptr);
  const wxDateTime now = CClock::Now();
  CTimeConverter::SetProperty(clone.get(), ICAL_LASTMODIFIED_PROPERTY, &now, false, nullptr);
  // `clone` is empty after the move, so every edit has to come before this line.
  store.AddComponent(std::move(clone), record->m_Handlers, CCalendarManager::MODE_SAVE);
  bool allWritten = true;
  store.FlushComponents(allWritten);
  RefreshList(true);
}

void CDialogNewManager::OnMenuClose(wxCommandEvent& /*event*/)
{
  // Close() sends the close event, so the window's close handling still runs; Destroy() would
  // bypass it.
  Close();
}

void CDialogNewManager::OnCharHook(wxKeyEvent& event)
{
  // A menu bar opened with F10 leaves the keys to the window, which sees
  // them before the menu: its Escape is the menu's.
  if (event.GetKeyCode() == WXK_ESCAPE && !m_Busy && m_OpenMenus == 0)
  {
    // Returns without Skip(), so the Escape ends here and does not also reach the focused control.
    Close();
    return;
  }
  // The hook sees each key before the focused control does. Without Skip() the list and the search
  // field would get no keys.
  event.Skip();
}

void CDialogNewManager::OnMenuShown(wxMenuEvent& event)
{
  // A count rather than a flag: with two menus open, closing one leaves 1, and Escape still
  // belongs to the menu.
  ++m_OpenMenus;
  event.Skip();
}

void CDialogNewManager::OnMenuHidden(wxMenuEvent& event)
{
  // A close without a counted open must not take the count below zero: OnCharHook tests for
  // exactly 0, and Escape would stop closing the window.
  if (m_OpenMenus > 0)
    --m_OpenMenus;
  event.Skip();
}

void CDialogNewManager::OnFocus(wxFocusEvent& /*event*/)
{
  if (!m_ToolPanel)
    return;
  // The width is a fixed 300 plus the width of each button that exists. Ten buttons 60 wide give
  // 900.
  int width = 300;
  for (CToolButton* button : {m_ShowOriginalButton, m_ShowCurrentButton, m_ShowUpcomingButton, m_SortButton,
                              m_NewButton, m_EditButton, m_DeleteButton, m_CopyButton, m_MoveButton,
                              m_ChangeFieldsButton})
    if (button)
      width += button->GetSize().x;
  SetMinSize(wxSize(width, 500));
  // Only ever widens the window. With flags of 0, the -1 for x and y keeps the current position,
  // and the height is passed back unchanged.
  if (GetSize().x < width)
    SetSize(-1, -1, width, GetSize().y, 0);
}
