// The drivers one replay binary holds, by the name its first argument gives
// (the driver's lower-case name); the table ends with a null entry.
#pragma once

#include <cstddef>
#include <cstdint>

struct ReplayDriver
{
  const char* name;
  int (*run)(const uint8_t* data, size_t size);
};

extern const ReplayDriver g_ReplayDrivers[];
