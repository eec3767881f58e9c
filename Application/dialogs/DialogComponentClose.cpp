// CDialogComponent: the ways out of an editor (the close question, Cancel,
// Escape, deleting the item) and the commands on the whole item (printing,
// the context menu of the menu bar's menus).
#include <memory>

#include <wx/combo.h>
#include <wx/dialog.h>
#include <wx/menu.h>
#include <wx/textctrl.h>

#include <libical/ical.h>

#include "config/Config.h"
#include "config/DialogPlaces.h"
#include "dialogs/DialogAlarm.h"
#include "dialogs/DialogComponent.h"
#include "dialogs/DialogComponentStores.h"
#include "dialogs/DialogMessage.h"
#include "dialogs/DialogPrint.h"
#include "dialogs/DropDownEscape.h"
#include "model/CalendarComponent.h"
#include "model/CalendarManager.h"
#include "util/Log.h"
#include "util/Util.h"
#include "windows/ContextMenu.h"
#include "windows/CustomEvent.h"
#include "windows/WindowHost.h"
#include "windows/WindowNames.h"

void CDialogComponent::OnCancel(wxCommandEvent& /*event*/)
{
  wxCloseEvent close(wxEVT_CLOSE_WINDOW, GetId());
  close.SetEventObject(this);
  close.SetCanVeto(true);
  OnClose(close);
}

void CDialogComponent::OnCharHook(wxKeyEvent& event)
{
  // The key reaches the frame before an open calendar popup sees it:
  // Escape there closes only that.
  if (event.GetKeyCode() != WXK_ESCAPE || DropDownOpen())
  {
    event.Skip();
    return;
  }
  wxCommandEvent cancel;
  OnCancel(cancel);
}

bool CDialogComponent::DropDownOpen()
{
  // The date pickers' calendars are popups of combo controls inside them.
  return ShownDropDown(this) != nullptr;
}

void CDialogComponent::OnClose(wxCloseEvent& event)
{
  if (IsBeingDeleted())
    return;
  const int answer = SaveChanges();
  if (ClosedDuringModal())
    return;
  if (answer == 5101 && event.CanVeto())
  {
    event.Veto();
    return;
  }
  if (answer == 5103)
  {
    // Saved without waiting for the writes; but an item that reached no
    // calendar keeps the editor open with its changes.
    m_SaveFiled = false;
    wxCommandEvent save;
    OnSave(save);
    if (ClosedDuringModal())
      return;
    if (!m_SaveFiled && event.CanVeto())
    {
      event.Veto();
      return;
    }
  }
  if (m_textCtrlSummary)
    m_textCtrlSummary->SetFocus();
  EndChooserAndStorePlace();
  m_Timer.Stop();
  if (!IsBeingDeleted())
    Destroy();
}

void CDialogComponent::EndChooserAndStorePlace()
{
  // The chooser's modal loop runs under this editor's handler: it is ended
  // here and the handler destroys it when the loop has returned.
  if (auto* chooser = wxDynamicCast(wxWindow::FindWindowByName(CDialogAlarm::c_WindowName), wxDialog))
    if (chooser->IsModal())
      chooser->EndModal(0);
  KeepDialogPlace(this, m_Stores.Context().settings, m_DialogName);
}

void CDialogComponent::OnDelete(wxCommandEvent& /*event*/)
{
  CConfig& config = m_Stores.Context().settings;
  if (config.m_ShowDeleteConfirmations.m_Value)
  {
    const int answer = RunModal([this] {
      return CDialogMessage::Question(this, _("Are you sure you want to delete this item?"), wxString());
    });
    if (ClosedDuringModal() || answer != 5103)
      return;
  }
  CCalendarManager& store = m_Stores.Calendars();
  if (m_IsTodo)
    for (const wxString& uid : store.GetSubTaskGuids(m_UID, true))
      store.DeleteComponent(uid, nullptr, true, false);
  store.DeleteComponent(m_UID, nullptr, true, false);
  if (wxWindow* manager = wxWindow::FindWindowByName(WINDOW_NAME_NEW_MANAGER))
  {
    wxCommandEvent refresh(wxEVT_CUSTOM_EVENT, CUSTOM_EVENT_REFRESH_MANAGER);
    wxPostEvent(manager, refresh);
  }
  EndChooserAndStorePlace();
  if (config.m_KeepEditorOpenDuringUpdate.m_Value)
  {
    m_Changes = 0;
    WaitForWrite();
  }
  else if (!IsBeingDeleted())
    Destroy();
}

void CDialogComponent::OnPrint(wxCommandEvent& /*event*/)
{
  IcalComponentPtr component(
      CreateComponent(m_IsTodo ? ICAL_VTODO_COMPONENT : ICAL_VEVENT_COMPONENT, FindCalendarTimezone()));
  if (!component)
    return;
  CalendarComponent record;
  record.m_Component = std::move(component);
  RunModal([&] {
    CDialogPrint::PrintComponent(&record, this, m_Stores.Calendars(), m_Stores.Context().settings);
    return 0;
  });
  ClosedDuringModal();
}

namespace
{
// A copy of a menu bar's menu: a GTK menu cannot hang in the menu bar and a
// pop-up at once, and the copy's commands carry the same ids to the editor.
wxMenu* CopyMenu(const wxMenu* source)
{
  auto* copy = new wxMenu();
  for (const wxMenuItem* item : source->GetMenuItems())
  {
    if (item->IsSeparator())
      copy->AppendSeparator();
    else if (item->IsSubMenu())
      copy->AppendSubMenu(CopyMenu(item->GetSubMenu()), item->GetItemLabel());
    else
    {
      wxMenuItem* added = copy->Append(item->GetId(), item->GetItemLabel(), wxString(), item->GetKind());
      if (item->IsCheckable())
        added->Check(item->IsChecked());
      added->Enable(item->IsEnabled());
    }
  }
  return copy;
}
}  // namespace

void CDialogComponent::OnContextMenu(wxContextMenuEvent& event)
{
  wxMenuBar* bar = GetMenuBar();
  if (!bar)
    return;
  CContextMenu popup;
  for (size_t i = 0; i < bar->GetMenuCount(); ++i)
    popup.wxMenu::AppendSubMenu(CopyMenu(bar->GetMenu(i)), bar->GetMenuLabelText(i));
  const wxPoint at = event.GetPosition() == wxDefaultPosition ? wxDefaultPosition : ScreenToClient(event.GetPosition());
  PopupMenu(&popup, at);
}

wxString CDialogComponent::UnshownNote()
{
  wxString note;
  if (!m_UnshownRule.empty() && !(m_Changes & CHANGED_RECURRENCE))
    note = wxString::Format(_("The repeat rule %s cannot be shown in full here; it is kept as it is unless the "
                              "repeat settings are changed."),
                            m_UnshownRule);
  if (m_UnshownAlarms && !(m_Changes & CHANGED_ALARMS))
  {
    if (!note.empty())
      note += L"\n";
    note += _("Some alarms of this item cannot be shown here; they are kept as they are unless the alarms are "
              "changed.");
  }
  return note;
}
