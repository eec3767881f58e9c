// Stand-ins for the drag and menu tests of the calendar and the schedule: a
// calendar store behind the host services, a window host that records the
// editors it is asked to open and keeps a menu context, and a local
// calendar file read through its handler and read back after each change.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <libical/ical.h>

#include "handlers/HostServices.h"
#include "common/StoreSource.h"
#include "handlers/PluginManager.h"
#include "handlers/iCalendarHandler.h"
#include "model/CalendarManager.h"
#include "util/IcalHandles.h"
#include "windows/MenuContext.h"
#include "windows/SkinItemsSupport.h"

namespace local_calendar_test
{
// The store writes to the calendars whose kind the plug-in manager knows.
class CStoreHost : public CHostServices, public testing_seams::StoreSource
{
 public:
  CStoreHost()
  {
    m_Plugins.RescanPlugins();
    m_Store.SetPluginManager(&m_Plugins);
  }
  bool Post(eRequest, const wxString&, int, long) override { return true; }
  CCalendarManager* GetCalendarManager() override { return &m_Store; }
  CCategoryManager* GetCategoryManager() override { return nullptr; }
  wxString Authenticate(const wxString&, const wxString&, const wxString&) override { return wxString(); }
  wxString ChooseFile(wxWindow*, long, const wchar_t*) override { return wxString(); }
  long long GetStartTime() override { return 0; }
  bool UsesKeyStore() override { return true; }

  CPluginManager m_Plugins;  // outlives the store
  CCalendarManager m_Store;
};

// Records the editors it is asked to open, keeps the menu context and
// hands out a script state when one is given.
class CEditorHost : public skin_items_test::CRecordingHost
{
 public:
  struct Editor
  {
    CalendarComponent* component;
    wxDateTime date;  // invalid: none given
    bool dateOnly;
    wxString windowKey;
    wxDateTime end;
    bool task;
  };

  bool OpenEventEditor(CalendarComponent* component, const wxDateTime* date, bool dateOnly,
                       const wxString& windowKey, const wxDateTime& end) override
  {
    m_Editors.push_back({component, date ? *date : wxDateTime(), dateOnly, windowKey, end, false});
    return true;
  }
  bool OpenTodoEditor(CalendarComponent* component, eTodoListSorting, const wxVariant*, const wxString& windowKey,
                      const wxString&) override
  {
    m_Editors.push_back({component, wxDateTime(), false, windowKey, wxDateTime(), true});
    return true;
  }
  CMenuContext* GetMenuContext() override { return &m_Context; }

  std::vector<Editor> m_Editors;
  CMenuContext m_Context;
};

// A calendar file in /tmp read into the store through its handler; removed
// at the end.
class CLocalCalendar
{
 public:
  CLocalCalendar(CStoreHost& services, const char* text) : CLocalCalendar(services.m_Store, text) {}
  CLocalCalendar(CCalendarManager& store, const char* text)
  {
    char name[] = "/tmp/plumetra-items-XXXXXX.ics";
    const int fd = mkstemps(name, 4);
    EXPECT_GE(fd, 0);
    if (fd >= 0)
      close(fd);
    m_File = name;
    std::ofstream(m_File, std::ios::binary) << text;
    m_Handler = std::make_unique<CiCalendarHandler>(nullptr, L"local", L"iCalendar Format");
    m_Handler->SetStore(&store);
    m_Handler->m_FileName = wxString::FromUTF8(m_File.c_str());
    m_Handler->Read();
    bool allWritten = true;
    store.FlushComponents(allWritten);
  }
  ~CLocalCalendar() { std::remove(m_File.c_str()); }

  std::string Text() const
  {
    std::ifstream in(m_File, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  // The file's events and tasks with that summary, as stored now.
  std::vector<IcalComponentPtr> Items(const std::string& summary) const
  {
    std::vector<IcalComponentPtr> found;
    IcalComponentPtr calendar(icalparser_parse_string(Text().c_str()));
    if (!calendar)
      return found;
    for (icalcomponent* child = icalcomponent_get_first_component(calendar.get(), ICAL_ANY_COMPONENT); child;
         child = icalcomponent_get_next_component(calendar.get(), ICAL_ANY_COMPONENT))
    {
      const char* text = icalcomponent_get_summary(child);
      if (text && summary == text)
        found.emplace_back(icalcomponent_new_clone(child));
    }
    return found;
  }

  std::string m_File;
  std::unique_ptr<CiCalendarHandler> m_Handler;  // outlives the items that point at it
};

// Every property of the kind as a line without its line end.
inline std::vector<std::string> Lines(icalcomponent* component, icalproperty_kind kind)
{
  std::vector<std::string> lines;
  for (icalproperty* property = icalcomponent_get_first_property(component, kind); property;
       property = icalcomponent_get_next_property(component, kind))
  {
    char* text = icalproperty_as_ical_string_r(property);
    std::string line(text);
    icalmemory_free_buffer(text);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
      line.pop_back();
    lines.push_back(line);
  }
  return lines;
}
}  // namespace local_calendar_test
