// The editors' tests share this: local calendar files as the targets in a
// store of their own, editors opened on a day or on a stored item, and
// readers of what landed in the calendar files.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <libical/ical.h>
#include <wx/datetime.h>

#include "HandlerTestSupport.h"
#include "config/Config.h"
#include "config/TodoSorting.h"
#include "handlers/PluginManager.h"
#include "handlers/iCalendarHandler.h"
#include "model/CalendarManager.h"
#include "util/IcalHandles.h"
#include "windows/skinset/SkinManager.h"

class wxComboBox;
class wxDatePickerCtrl;
class wxVariant;
class wxWindow;
class CDialogEvent;
class CDialogTodo;
class CalendarComponent;

namespace dialog_test
{
// The calendar file's components of the kind, parsed back by libical.
std::vector<IcalComponentPtr> ReadBack(const wxString& path, icalcomponent_kind kind);
// The first property of the kind as its iCalendar line, "" for none.
std::string Line(icalcomponent* component, icalproperty_kind kind);
// "<zone location> <value>" of a date-time property, "<value>" without zone.
std::string Zoned(icalcomponent* component, icalproperty_kind kind);
int Count(icalcomponent* component, icalproperty_kind kind);
// A button press as the toolkit sends it.
void Click(wxWindow* window, int id);
// Picks list entry `index` as the user does.
void ChooseTime(wxComboBox* list, int index);
void ChangeDate(wxDatePickerCtrl* picker, const wxDateTime& date);
// A check box or radio button changed as the user does.
void Tick(wxWindow* window, int id, bool value);
// The text of the editor's upper information panel, "" while it is hidden.
wxString UpperInfo(wxWindow* editor);
// Lets the kind take events and writes, with `flags` besides.
void SetEventFlags(CPluginManager& plugins, const wxString& kind, int flags);
wxDateTime At(int day, wxDateTime::Month month, int hour, int minute, int year = 2026);

class EditorTest : public testing::Test
{
 protected:
  static void SetUpTestSuite();
  void SetUp() override;
  void TearDown() override;

  CConfig& Config() { return *CConfig::Current(); }
  CiCalendarHandler* AddCalendar(const wxString& id, const wxString& kind = L"iCalendar Format");
  // A new event editor for the day, as a double click on it opens one.
  CDialogEvent* NewEditor(const wxDateTime& day, bool noTimeOfDay = true, const wxString& windowKey = wxString());
  // A new task editor, as a task list or the control window opens one.
  CDialogTodo* NewTask(eTodoListSorting sorting = TODO_SORT_ALPHABETICAL, const wxVariant* value = nullptr,
                       const wxString& parentUid = wxString());
  // Writes the components (iCalendar text) as the "home" calendar's file and
  // reads them into the store; the record of the UID.
  CalendarComponent* Stored(const std::string& body, const wxString& uid = L"stored-1");
  // An editor on a stored item read from the calendar file text.
  CDialogEvent* StoredEditor(const std::string& body);
  CDialogTodo* StoredTask(const std::string& body, const wxString& uid = L"stored-1");
  // The "home" calendar file's components of the kind, once the store's
  // saves are done.
  std::vector<IcalComponentPtr> Saved(icalcomponent_kind kind);

  ScopedFolder m_Folder;
  CPluginManager m_Plugins;
  CCalendarManager m_Store;
  CTestHost m_Host;
  // The installed skins of the program the editors are handed.
  std::unique_ptr<CSkinManager> m_Skins;
};
}  // namespace dialog_test
