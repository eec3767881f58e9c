/*
 * Keeps one table from kind name to maker function, which Register adds to and Create looks up to
 * build a handler.
 */
#include "handlers/HandlerKinds.h"

#include <map>

#include "handlers/CSVFormatHandler.h"
#include "handlers/CalendarHandler.h"
#include "handlers/iCalMacHandler.h"
#include "handlers/iCalendarHandler.h"

namespace
{
std::map<wxString, CHandlerKinds::Factory>& Factories()
{
  // Built at the first call, so a Register that runs during static initialisation still finds the
  // table ready.
  static std::map<wxString, CHandlerKinds::Factory> factories = {
      {L"iCalendar Format", &CHandlerKinds::Make<CiCalendarHandler>},
      {L"Comma Separated Values", &CHandlerKinds::Make<CCSVFormatHandler>},
      {L"Mac iCal", &CHandlerKinds::Make<CiCalMacHandler>},
  };
  return factories;
}
}  // namespace

void CHandlerKinds::Register(const wxString& kind, Factory factory)
{
  Factories()[kind] = factory;
}

std::unique_ptr<CCalendarHandler> CHandlerKinds::Create(const wxString& kind, wxConfigBase* config,
                                                       const wxString& calendarId)
{
  const auto found = Factories().find(kind);
  // A kind registered with a null maker counts as unknown.
  if (found == Factories().end() || !found->second)
    return nullptr;
  return found->second(config, calendarId, kind);
}
