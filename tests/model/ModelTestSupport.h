// Helpers shared by the model tests: inline iCalendar text, a scoped time
// zone, and a handler that records what the store sends it.
#pragma once

#include <string>
#include <vector>

#include "common/ScopedTimeZone.h"
#include "handlers/CalendarHandler.h"
#include "util/IcalHandles.h"

// Wraps body lines (CRLF added) into one component of the given kind.
IcalComponentPtr ParseComponent(const std::string& kind, const std::vector<std::string>& lines);

// Puts "Plumetra Test Harbour" into the zone table, as the calendar readers
// register a file's zones: a zone only a calendar file defines, nine hours
// east of UTC all year (02:00 there is 18:00 of the day before in Berlin,
// winter).
void RegisterHarbourZone();

// Keeps the text of every component it is asked to write or remove.
class CRecordingHandler : public CCalendarHandler
{
public:
  explicit CRecordingHandler(const wxString& id, bool writeResult = true);

  bool Write(CIcalComponentArray& components) override;
  bool Remove(CIcalComponentArray& components) override;

  std::vector<std::vector<std::string>> m_Writes;  // one entry per Write call
  std::vector<std::string> m_Removes;              // one entry per removed component
  bool m_WriteResult;
};
