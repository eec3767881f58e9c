// What the next start shows of local calendar files: a fresh store reads
// each file through a local calendar of its own, as the program does at a
// start, and lists the occurrences of the days asked for.
#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <libical/ical.h>
#include <wx/datetime.h>
#include <wx/string.h>

#include "handlers/iCalendarHandler.h"
#include "model/CalendarComponent.h"
#include "model/CalendarManager.h"

namespace testing_restart
{
// Every occurrence on the `days` local days from `first`, as
// "SUMMARY at YYYY-MM-DD HH:MM", sorted; what a fresh store shows after
// reading `files`.
inline std::vector<std::string> OccurrencesAfterRestart(const std::vector<wxString>& files, const wxDateTime& first,
                                                        int days)
{
  CCalendarManager store;
  for (size_t i = 0; i < files.size(); ++i)
  {
    auto handler = std::make_unique<CiCalendarHandler>(nullptr, wxString::Format(L"Calendar%d", static_cast<int>(i)),
                                                       L"iCalendar Format");
    handler->m_FileName = files[i];
    store.AdoptHandler(std::move(handler))->Read();
  }
  bool allWritten = true;
  store.FlushComponents(allWritten);
  std::vector<std::string> shown;
  for (int day = 0; day < days; ++day)
  {
    const wxDateTime date = first.GetDateOnly() + wxDateSpan::Days(day);
    CComponentArray records;
    std::vector<ComponentOccurrence> occurrences;
    store.GetComponent(records, date, CCalendarManager::KIND_EVENTS, nullptr, &occurrences);
    for (size_t k = 0; k < records.size(); ++k)
    {
      const char* summary = icalcomponent_get_summary(records[k]->m_Component.get());
      const wxDateTime start = k < occurrences.size() ? occurrences[k].m_Start : wxDateTime();
      // An event lasting past midnight is listed on its second day too.
      if (!start.IsValid() || start.GetDateOnly() != date)
        continue;
      shown.push_back(std::string(summary ? summary : "") + " at " +
                      start.Format(L"%Y-%m-%d %H:%M").ToStdString());
    }
  }
  std::sort(shown.begin(), shown.end());
  store.Clear(wxEmptyString, true);
  return shown;
}
}  // namespace testing_restart
