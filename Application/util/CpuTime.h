// The CPU a process or a thread has spent, for the debug log's figures and
// the benchmarks that set one against another.
#pragma once

#include <sys/resource.h>

namespace cpu_time
{
// What every thread of the process (RUSAGE_SELF) or the calling one
// (RUSAGE_THREAD) has spent, user and system, in milliseconds; 0 when the
// system does not say.
inline long long Ms(int who = RUSAGE_SELF)
{
  rusage usage{};
  if (getrusage(who, &usage) != 0)
    return 0;
  return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000LL +
         (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000;
}
}  // namespace cpu_time
