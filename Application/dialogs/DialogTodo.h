// CDialogTodo: the editor window of one task (VTODO): optional start and due
// dates, status, priority, percent complete, the show-in-calendar flag, the
// parent task and the presetting of a new task from the task list's group,
// on the shared editor base. The creator shows it; it lives on by itself.
// GUI thread only.
#pragma once

#include <wx/variant.h>

#include "dialogs/DialogComponent.h"
#include "config/TodoSorting.h"

class CDialogTodo : public CDialogComponent
{
 public:
  // An existing task, or a new one whose field of the sort key is preset
  // from the value (null: none); parentUid makes the new task a sub-task.
  CDialogTodo(const ViewContext& context, CalendarComponent* component, eTodoListSorting sorting,
              const wxVariant* value, const wxString& windowKey, const wxString& parentUid);
  ~CDialogTodo() override;

  void OnSave(wxCommandEvent& event) override;
  void InitializeControls() override;
  void UpdateControls() override;
  icalcomponent* CreateComponent(int kind, icaltimezone* zone) override;
  void SetFromTemplate(ComponentTemplate* preset) override;
  ComponentTemplate* CreateTemplate(const wxString& name) override;
  // Only with a due date; otherwise tells the user why not.
  void CreateNewAlarm(int value, int unit, eAlarmType method, const wxString& sound, bool noSound) override;
  using CDialogComponent::CreateNewAlarm;

  void InitializeFromTodo(CalendarComponent* component);
  void InitializeFromData(eTodoListSorting sorting, const wxVariant* value);
  void OnDueChanged(wxCommandEvent& event);

  // The priority choice (0 none, 1 low, 2 medium, 3 high) of a PRIORITY
  // value, and the value written for a choice.
  static int PriorityChoice(int priority);
  static int PriorityValue(int choice);
  // The leading decimal number of a percent text such as "40 %"; 0 for none.
  static int LeadingNumber(const wxString& text);

  wxCheckBox* m_checkBoxStart = nullptr;           // 1042
  wxCheckBox* m_checkBoxDue = nullptr;             // 1043
  wxComboBox* m_comboBoxStatus = nullptr;          // 1045
  wxComboBox* m_comboBoxPriority = nullptr;        // 1046
  wxStaticText* m_labelPercent = nullptr;          // 1047
  wxComboBox* m_comboBoxPercent = nullptr;         // 1048
  wxCheckBox* m_checkBoxShowInCalendar = nullptr;  // 1049
  wxString m_ParentUID;                            // written as RELATED-TO when not empty

  static int c_Instances;  // task editors that exist
};
