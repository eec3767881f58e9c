// Small pieces of talking to a local peer in tests: the time spent waiting
// for it, and a curl write callback that collects its reply.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>

namespace testing_peers
{
using SteadyClock = std::chrono::steady_clock;

// Milliseconds on the steady clock since `start`, for the deadlines of loops
// that wait on a peer.
inline long long MillisSince(SteadyClock::time_point start)
{
  return std::chrono::duration_cast<std::chrono::milliseconds>(SteadyClock::now() - start).count();
}

// CURLOPT_WRITEFUNCTION that appends the received bytes to the std::string
// given as CURLOPT_WRITEDATA.
inline size_t AppendTo(char* data, size_t size, size_t count, void* out)
{
  static_cast<std::string*>(out)->append(data, size * count);
  return size * count;
}
}  // namespace testing_peers
