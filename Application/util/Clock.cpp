#include "util/Clock.h"

#include <atomic>
#include <mutex>

namespace
{
std::mutex g_Guard;
wxDateTime g_Pinned;  // invalid while the clock runs free
}  // namespace

wxDateTime CClock::Now()
{
  std::lock_guard<std::mutex> lock(g_Guard);
  return g_Pinned.IsValid() ? g_Pinned : wxDateTime::Now();
}

wxDateTime CClock::Today()
{
  return Now().GetDateOnly();
}

void CClock::Set(const wxDateTime& time)
{
  std::lock_guard<std::mutex> lock(g_Guard);
  g_Pinned = time;
}

void CClock::Reset()
{
  Set(wxDefaultDateTime);
}

bool CClock::IsPinned()
{
  std::lock_guard<std::mutex> lock(g_Guard);
  return g_Pinned.IsValid();
}
