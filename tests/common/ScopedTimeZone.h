// Sets TZ (and calls tzset) for the scope, restoring the previous value, or
// its absence, after.
#pragma once

#include <cstdlib>
#include <ctime>
#include <string>

class ScopedTimeZone
{
public:
  explicit ScopedTimeZone(const char* tz)
  {
    if (const char* old = getenv("TZ"))
    {
      m_Old = old;
      m_HadOld = true;
    }
    setenv("TZ", tz, 1);
    tzset();
  }
  ~ScopedTimeZone()
  {
    if (m_HadOld)
      setenv("TZ", m_Old.c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }
  ScopedTimeZone(const ScopedTimeZone&) = delete;
  ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

private:
  std::string m_Old;
  bool m_HadOld = false;
};
