/*
 * Gives the editor tests a working program around them: a fixture with its own store, plugins and
 * calendar files, plus helpers that play the user and read the results. SetUp wires the global
 * application context to the fixture and registers one calendar, so editors can then be opened
 * empty or on a stored item. The input helpers set a control's value and send the matching event
 * themselves, because the wx setters send none. Results are checked by parsing the written
 * calendar file, after the store's background worker has finished.
 */
#include "dialogs/EditorTestSupport.h"

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>

#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/datectrl.h>
#include <wx/dateevt.h>
#include <wx/filesys.h>
#include <wx/fs_arc.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/xrc/xmlres.h>

#include "common/TestViews.h"
#include "shell/Plumetra.h"
#include "dialogs/DialogEvent.h"
#include "dialogs/DialogTestSupport.h"
#include "dialogs/DialogTodo.h"
#include "handlers/CalendarHandler.h"
#include "model/CalendarComponent.h"
#include "model/TimeConverter.h"

namespace dialog_test
{
namespace
{
void LoadEditorResources()
{
  // The wx handlers and resources are global to the process, so one load serves all tests of the
  // run.
  static bool loaded = false;
  if (loaded)
    return;
  loaded = true;
  // An .xrs file is a zip archive, and wx can open the XRC inside it only once this handler is
  // registered. wxFileSystem takes ownership of the handler.
  wxFileSystem::AddHandler(new wxArchiveFSHandler);
  wxXmlResource::Get()->InitAllHandlers();
  for (const wchar_t* file : {L"event.xrs", L"todo.xrs", L"alarm.xrs"})
    ASSERT_TRUE(wxXmlResource::Get()->Load(wxString(PLUMETRA_STAGE_DIR) + L"/resources/" + file));
}
}  // namespace

std::vector<IcalComponentPtr> ReadBack(const wxString& path, icalcomponent_kind kind)
{
  std::ifstream file(path.fn_str(), std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  std::vector<IcalComponentPtr> found;
  IcalComponentPtr calendar(icalparser_parse_string(text.str().c_str()));
  if (!calendar)
    return found;
  // Visits direct children of the calendar only. Each is cloned because the parsed calendar owns
  // its children and frees them when this function returns.
  for (icalcomponent* child = icalcomponent_get_first_component(calendar.get(), kind); child;
       child = icalcomponent_get_next_component(calendar.get(), kind))
    found.emplace_back(icalcomponent_new_clone(child));
  return found;
}

// Looks at the first property of that kind; a null component or an absent property gives "". Only
// trailing line ends are cut, so "SUMMARY:Lunch\r\n" becomes "SUMMARY:Lunch", while a long folded
// line keeps its inner breaks.
std::string Line(icalcomponent* component, icalproperty_kind kind)
{
  icalproperty* property = component ? icalcomponent_get_first_property(component, kind) : nullptr;
  if (!property)
    return "";
  std::string line = icalproperty_as_ical_string(property);
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  return line;
}

// Puts the zone's location before the value: DTSTART;TZID=Europe/Berlin:20261216T100000 gives
// "Europe/Berlin 20261216T100000". Without a TZID the bare value comes back, and a TZID that
// libical doesn't know is used as it stands.
std::string Zoned(icalcomponent* component, icalproperty_kind kind)
{
  icalproperty* property = component ? icalcomponent_get_first_property(component, kind) : nullptr;
  if (!property)
    return "";
  const std::string value = icalvalue_as_ical_string(icalproperty_get_value(property));
  const char* tzid = icalproperty_get_parameter_as_string(property, "TZID");
  if (!tzid)
    return value;
  icaltimezone* zone = icaltimezone_get_builtin_timezone_from_tzid(tzid);
  if (!zone)
    zone = icaltimezone_get_builtin_timezone(tzid);
  return std::string(zone ? icaltimezone_get_location(zone) : tzid) + " " + value;
}

int Count(icalcomponent* component, icalproperty_kind kind)
{
  return component ? icalcomponent_count_properties(component, kind) : 0;
}

// The event goes straight to the given window, not to the button, and its handlers have run when
// this returns. An id without a window still sends the event, with a null event object.
void Click(wxWindow* window, int id)
{
  wxCommandEvent click(wxEVT_BUTTON, id);
  click.SetEventObject(window->FindWindow(id));
  window->ProcessWindowEvent(click);
}

void ChooseTime(wxComboBox* list, int index)
{
  list->SetSelection(index);
  wxCommandEvent chosen(wxEVT_COMBOBOX, list->GetId());
  chosen.SetEventObject(list);
  chosen.SetInt(index);
  list->ProcessWindowEvent(chosen);
}

void ChangeDate(wxDatePickerCtrl* picker, const wxDateTime& date)
{
  // The value is set first, so a handler that reads the picker instead of the event sees the new
  // date too.
  picker->SetValue(date);
  wxDateEvent changed(picker, date, wxEVT_DATE_CHANGED);
  picker->ProcessWindowEvent(changed);
}

void Tick(wxWindow* window, int id, bool value)
{
  wxWindow* control = window->FindWindow(id);
  ASSERT_NE(nullptr, control);
  if (auto* box = wxDynamicCast(control, wxCheckBox))
  {
    box->SetValue(value);
    wxCommandEvent changed(wxEVT_CHECKBOX, id);
    changed.SetEventObject(box);
    changed.SetInt(value ? 1 : 0);
    box->ProcessWindowEvent(changed);
  }
  else if (auto* radio = wxDynamicCast(control, wxRadioButton))
  {
    radio->SetValue(value);
    wxCommandEvent changed(wxEVT_RADIOBUTTON, id);
    changed.SetEventObject(radio);
    // Always 1, even when value is false, unlike the check box event above, which carries the new
    // state.
    changed.SetInt(1);
    radio->ProcessWindowEvent(changed);
  }
}

wxDateTime At(int day, wxDateTime::Month month, int hour, int minute, int year)
{
  return wxDateTime(static_cast<wxDateTime::wxDateTime_t>(day), month, year,
                    static_cast<wxDateTime::wxDateTime_t>(hour), static_cast<wxDateTime::wxDateTime_t>(minute));
}

void EditorTest::SetUpTestSuite()
{
  CTimeConverter::Initialize();
}

void EditorTest::SetUp()
{
  // Times of day and the file's TZID depend on the zone.
  setenv("TZ", "Europe/Berlin", 1);
  tzset();
  LoadEditorResources();
  m_Plugins.RescanPlugins();
  m_Store.SetPluginManager(&m_Plugins);
  // As the program runs it: the editor's saves go to the store's worker.
  m_Store.SaveInBackground(true);
  m_Host.m_Store = &m_Store;
  // Editors the program opens are handed the application's context, which
  // here names this test's store.
  const ViewContext views = testing_seams::Views();
  m_Skins = std::make_unique<CSkinManager>(views);
  wxGetApp().m_Program = std::make_unique<ProgramContext>(ProgramContext{views, m_Plugins, *m_Skins});
  Config().m_Calendars.Clear();
  AddCalendar(L"home");
}

void EditorTest::TearDown()
{
  // Destroy only queues a top-level window for deletion, so the list can be walked meanwhile. Pump
  // then lets the queued editors go while the store and the program context still exist.
  for (wxWindow* window : wxTopLevelWindows)
    if (window->GetName() == L"EventDialog" || window->GetName() == L"TodoDialog")
      window->Destroy();
  Pump(50);
  m_Host.m_Store = nullptr;
  wxGetApp().m_Program.reset();
  m_Skins.reset();
}

// Returns null when the created handler is of another class; the calendar is registered all the
// same, but gets no file name here.
CiCalendarHandler* EditorTest::AddCalendar(const wxString& id, const wxString& kind)
{
  CCalendarHandler* handler = m_Store.CreateHandler(id, kind);
  handler->m_TimeZone = L"Europe/Berlin";
  Config().m_Calendars.Add(id);
  auto* local = dynamic_cast<CiCalendarHandler*>(handler);
  if (local)
    local->m_FileName = m_Folder.File(id + L".ics");
  return local;
}

CDialogEvent* EditorTest::NewEditor(const wxDateTime& day, bool noTimeOfDay, const wxString& windowKey)
{
  auto* editor = new CDialogEvent(testing_seams::Views(), nullptr, &day, noTimeOfDay, windowKey);
  editor->Show();
  return editor;
}

CDialogTodo* EditorTest::NewTask(eTodoListSorting sorting, const wxVariant* value, const wxString& parentUid)
{
  auto* editor = new CDialogTodo(testing_seams::Views(), nullptr, sorting, value, wxString(), parentUid);
  editor->Show();
  return editor;
}

// The body must hold whole components ending in a line break, since END:VCALENDAR follows it
// directly. An unknown uid fails the test but still returns null to the caller.
CalendarComponent* EditorTest::Stored(const std::string& body, const wxString& uid)
{
  const wxString path = m_Folder.File(L"home.ics");
  WriteText(path, "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Test//EN\r\n" + body + "END:VCALENDAR\r\n");
  EXPECT_TRUE(m_Store.FindHandler(L"home")->Read());
  bool written = true;
  m_Store.FlushComponents(written);
  CalendarComponent* record = m_Store.GetComponent(uid);
  EXPECT_NE(nullptr, record);
  return record;
}

CDialogEvent* EditorTest::StoredEditor(const std::string& body)
{
  auto* editor = new CDialogEvent(testing_seams::Views(), Stored(body), nullptr, true, wxString());
  editor->Show();
  return editor;
}

CDialogTodo* EditorTest::StoredTask(const std::string& body, const wxString& uid)
{
  auto* editor = new CDialogTodo(testing_seams::Views(), Stored(body, uid), TODO_SORT_ALPHABETICAL, nullptr, wxString(), wxString());
  editor->Show();
  return editor;
}

std::vector<IcalComponentPtr> EditorTest::Saved(icalcomponent_kind kind)
{
  // SetUp moved saves to a worker, so without this wait the file could be read before the save
  // reached it.
  m_Store.WaitForWrites(nullptr);
  return ReadBack(m_Folder.File(L"home.ics"), kind);
}

wxString UpperInfo(wxWindow* editor)
{
  wxWindow* panel = editor->FindWindow(1068);
  auto* label = wxDynamicCast(editor->FindWindow(1069), wxStaticText);
  return panel && label && panel->IsShown() ? label->GetLabel() : wxString();
}

// Replaces the event flags instead of adding to them: writing and events stay supported, and
// whatever else isn't in flags is switched off. Task flags are left alone.
void SetEventFlags(CPluginManager& plugins, const wxString& kind, int flags)
{
  for (const auto& plugin : plugins.GetPlugins())
    if (plugin->m_Name == kind)
      plugin->m_EventFlags = CCalendarHandler::SUPPORT_WRITE | CCalendarHandler::SUPPORT_EVENTS | flags;
}
}  // namespace dialog_test
