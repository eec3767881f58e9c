#include "ModelTestSupport.h"

#include <cstdlib>
#include <ctime>

#include <libical/ical.h>

IcalComponentPtr ParseComponent(const std::string& kind, const std::vector<std::string>& lines)
{
  std::string text = "BEGIN:" + kind + "\r\n";
  for (const std::string& line : lines) text += line + "\r\n";
  text += "END:" + kind + "\r\n";
  return IcalComponentPtr(icalcomponent_new_from_string(text.c_str()));
}

namespace
{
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
