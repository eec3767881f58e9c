// The fixture of the store's own tests, shared by their files.
#pragma once

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "StoreFixture.h"
#include "model/CalendarComponent.h"
#include "model/CalendarManager.h"
#include "util/Util.h"

// The store's own tests use the shared set-up with their own way of adding.
class CalendarManagerTest : public StoreFixture
{
protected:
  static CHandlerArray Handlers(std::initializer_list<CCalendarHandler*> list)
  {
    CHandlerArray array;
    for (CCalendarHandler* handler : list) array.Add(handler);
    return array;
  }

  bool Add(std::vector<std::string> lines, std::initializer_list<CCalendarHandler*> handlers, int mode,
           const char* kind = "VEVENT")
  {
    return m_Store->AddComponent(ParseComponent(kind, lines), Handlers(handlers), mode);
  }

  bool Flush()
  {
    bool allWritten = false;
    return m_Store->FlushComponents(allWritten);
  }

  wxString Summary(const wxString& uid)
  {
    CalendarComponent* record = m_Store->GetComponent(uid);
    wxString text;
    if (record)
      CUtil::GetProperty(record->m_Component.get(), ICAL_SUMMARY_PROPERTY, text);
    return text;
  }

  // An empty store given the one event `lines` (and `uid`) describe.
  CalendarComponent* LoadAlone(std::vector<std::string> lines, const wchar_t* uid)
  {
    lines.push_back("UID:" + wxString(uid).ToStdString());
    m_Store->Clear(wxEmptyString, false);
    Add(lines, {}, 0);
    Flush();
    return m_Store->GetComponent(uid);
  }

  // The days the record is filed under in the day index; none: {0, -1}.
  std::pair<int, int> Span(CalendarComponent* record)
  {
    int first = 0, last = -1;
    if (!m_Store->m_EventsBySpan.GetSpan(record, first, last))
      return {0, -1};
    return {first, last};
  }

  static int Day(int year, int month, int day)
  {
    return CCalendarManager::LocalDayNumber(wxDateTime(day, static_cast<wxDateTime::Month>(month - 1), year, 12));
  }

};

