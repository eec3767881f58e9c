// A component store for query, recurrence and alarm tests: items are added
// from inline iCalendar lines and flushed at once, and a few helpers build
// and print local times.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <libical/ical.h>

#include "ModelTestSupport.h"
#include "common/TestSeams.h"
#include "config/Config.h"
#include "handlers/PluginManager.h"
#include "model/CalendarComponent.h"
#include "model/CalendarManager.h"
#include "model/TimeConverter.h"
#include "util/Util.h"

class StoreFixture : public testing::Test
{
protected:
  static void SetUpTestSuite() { CTimeConverter::Initialize(); }

  void SetUp() override
  {
    // Whether a calendar takes writes is the plug-in manager's answer.
    m_Plugins.RescanPlugins();
    m_Store = std::make_unique<CCalendarManager>();
    m_Store->SetPluginManager(&m_Plugins);
    // The fresh default settings the test main makes for every test.
    m_Store->SetSettings(CConfig::Current());
  }

  void TearDown() override { m_Store.reset(); }

  // Adds and flushes one item; the live record, or null when it was dropped.
  CalendarComponent* Add(const std::vector<std::string>& lines, std::vector<CCalendarHandler*> handlers = {},
                         const char* kind = "VEVENT")
  {
    IcalComponentPtr component = ParseComponent(kind, lines);
    const wxString uid = CUtil::GetGUID(component.get());
    CHandlerArray array;
    for (CCalendarHandler* handler : handlers) array.Add(handler);
    if (!m_Store->AddComponent(std::move(component), array, 0))
      return nullptr;
    bool allWritten = false;
    m_Store->FlushComponents(allWritten);
    return m_Store->GetComponent(uid);
  }

  CalendarComponent* AddTask(const std::vector<std::string>& lines, std::vector<CCalendarHandler*> handlers = {})
  {
    return Add(lines, handlers, "VTODO");
  }

  // Summaries of a day query, in result order.
  std::vector<std::string> Day(const wxDateTime& date, int kinds, ComponentFilter* filter = nullptr)
  {
    CComponentArray out;
    m_Store->GetComponent(out, date, kinds, filter);
    std::vector<std::string> summaries;
    for (CalendarComponent* record : out)
      summaries.push_back(CUtil::GetBriefText(record->m_Component.get(), false, true).utf8_string());
    return summaries;
  }

  static wxDateTime Local(int year, int month, int day, int hour = 0, int minute = 0)
  {
    return wxDateTime(static_cast<wxDateTime::wxDateTime_t>(day), static_cast<wxDateTime::Month>(month - 1), year,
                      static_cast<wxDateTime::wxDateTime_t>(hour), static_cast<wxDateTime::wxDateTime_t>(minute));
  }

  // "2026-03-29 10:00", or "-" for no time.
  static std::string Text(const wxDateTime& time)
  {
    return time.IsValid() ? time.Format(L"%Y-%m-%d %H:%M").utf8_string() : std::string("-");
  }

  static icalrecurrencetype Rule(const char* text) { return icalrecurrencetype_from_string(text); }

  CPluginManager m_Plugins;
  std::unique_ptr<CCalendarManager> m_Store;
};
