/*
 * Hands out the system time or a pinned one, held with its step under one mutex. Today() goes
 * through Now(), so it moves a stepping clock too.
 */
#include "util/Clock.h"

#include <atomic>
#include <mutex>

namespace
{
std::mutex g_Guard;
wxDateTime g_Pinned;  // invalid while the clock runs free
wxTimeSpan g_Step;    // added to g_Pinned after each read
}  // namespace

wxDateTime CClock::Now()
{
  std::lock_guard<std::mutex> lock(g_Guard);
  if (!g_Pinned.IsValid())
    return wxDateTime::Now();
  const wxDateTime read = g_Pinned;
  // Pinned at 10:00 with a five-minute step, successive reads give 10:00, 10:05 and 10:10.
  g_Pinned += g_Step;
  return read;
}

wxDateTime CClock::Today()
{
  return Now().GetDateOnly();
}

void CClock::Set(const wxDateTime& time)
{
  std::lock_guard<std::mutex> lock(g_Guard);
  g_Pinned = time;
  g_Step = wxTimeSpan();
}

void CClock::StepEachRead(const wxTimeSpan& each)
{
  std::lock_guard<std::mutex> lock(g_Guard);
  g_Step = each;
}

void CClock::Reset()
{
  // Set() takes the lock, which is not recursive, so none is taken here.
  Set(wxDefaultDateTime);
}

bool CClock::IsPinned()
{
  std::lock_guard<std::mutex> lock(g_Guard);
  return g_Pinned.IsValid();
}
