// The shared test program's context with other settings in place of its
// own: for what a test makes outside a program of its own (the status item)
// that must read the settings object the test sets. Tests of the window
// layers and above only.
#pragma once

#include "common/TestProgram.h"

namespace testing_seams
{
inline ProgramContext ProgramWithSettings(CConfig& settings)
{
  const ProgramContext& shared = SharedProgram().Context();
  return ProgramContext{ViewContext{shared.store, shared.alarms, shared.tasks, shared.categories, settings, shared.windows},
                        shared.kinds, shared.skins};
}
}  // namespace testing_seams
