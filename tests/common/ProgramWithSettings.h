// A test program's context with other settings in place of its own: for
// what a test makes (the status item) that must read the settings object
// the test sets. Tests of the window layers and above only.
#pragma once

#include "common/TestProgram.h"

namespace testing_seams
{
inline ProgramContext ProgramWithSettings(const TestProgram& program, CConfig& settings)
{
  const ProgramContext& own = program.Context();
  return ProgramContext{ViewContext{own.store, own.alarms, own.tasks, own.categories, settings, own.windows},
                        own.kinds, own.skins};
}
}  // namespace testing_seams
