// The date tests' local times: a time zone switched for one test, and a
// wall-clock time in whatever zone is current.
#pragma once

#include <cstdlib>
#include <ctime>
#include <string>

#include <wx/datetime.h>

namespace util_test
{
// Switches the local time zone for one test and puts the previous one back.
class CZone
{
public:
  explicit CZone(const char* name)
  {
    const char* previous = getenv("TZ");
    m_Had = previous != nullptr;
    if (m_Had)
      m_Previous = previous;
    setenv("TZ", name, 1);
    tzset();
  }
  ~CZone()
  {
    if (m_Had)
      setenv("TZ", m_Previous.c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }

private:
  bool m_Had = false;
  std::string m_Previous;
};

// `month` counts from 1.
inline wxDateTime Local(int year, int month, int day, int hour = 0, int minute = 0)
{
  return wxDateTime(static_cast<wxDateTime::wxDateTime_t>(day), static_cast<wxDateTime::Month>(month - 1), year,
                    static_cast<wxDateTime::wxDateTime_t>(hour), static_cast<wxDateTime::wxDateTime_t>(minute));
}
}  // namespace util_test
