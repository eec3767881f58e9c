/*
 * Supplies model tests with a fixed +09:00 time zone, components parsed from plain property lines,
 * and a calendar handler that records what it is told to write or remove as iCalendar text instead
 * of storing it.
 */
#include "ModelTestSupport.h"

#include <cstdlib>
#include <ctime>

#include <gtest/gtest.h>
#include <libical/ical.h>

#include "model/TimeConverter.h"

void RegisterHarbourZone()
{
  static const char* const c_HarbourZone =
      "BEGIN:VTIMEZONE\r\nTZID:Plumetra Test Harbour\r\nBEGIN:STANDARD\r\nDTSTART:19700101T000000\r\n"
      "TZOFFSETFROM:+0900\r\nTZOFFSETTO:+0900\r\nTZNAME:PTH\r\nEND:STANDARD\r\nEND:VTIMEZONE\r\n";
  IcalComponentPtr component(icalparser_parse_string(c_HarbourZone));
  ASSERT_NE(nullptr, component);
  IcalTimeZonePtr zone(icaltimezone_new());
  ASSERT_TRUE(icaltimezone_set_component(zone.get(), component.get()));
  // The zone owns the component once it is set, so letting both pointers free it would be a double
  // free.
  component.release();
  CTimeConverter::AddTimeZone(L"Plumetra Test Harbour", zone.get());
}

IcalComponentPtr ParseComponent(const std::string& kind, const std::vector<std::string>& lines)
{
  std::string text = "BEGIN:" + kind + "\r\n";
  for (const std::string& line : lines) text += line + "\r\n";
  text += "END:" + kind + "\r\n";
  return IcalComponentPtr(icalcomponent_new_from_string(text.c_str()));
}

namespace
{
// The `_r` call hands over a buffer the caller must free, so the text is copied first; null
// becomes an empty string.
std::string AsText(icalcomponent* component)
{
  char* text = icalcomponent_as_ical_string_r(component);
  std::string result(text ? text : "");
  icalmemory_free_buffer(text);
  return result;
}
}  // namespace

CRecordingHandler::CRecordingHandler(const wxString& id, bool writeResult)
    : CCalendarHandler(nullptr, id, L"iCalendar Format"), m_WriteResult(writeResult)
{
}

// Each call adds its own entry, even when the result is set to report failure.
bool CRecordingHandler::Write(CIcalComponentArray& components)
{
  m_Writes.emplace_back();
  for (icalcomponent* component : components) m_Writes.back().push_back(AsText(component));
  return m_WriteResult;
}

bool CRecordingHandler::Remove(CIcalComponentArray& components)
{
  for (icalcomponent* component : components) m_Removes.push_back(AsText(component));
  return true;
}
