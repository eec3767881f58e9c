// The program's services around the benchmark harness's store, for the
// window benchmarks that open a dialog as the program does: the harness's
// store and settings among the empty services of a test program, which
// lives for the run as the harness's host does. Made once, outside the
// timed loops: the harness's host is found through a call that writes the
// benchmark calendar's text each time.
#pragma once

#include "common/BenchHarness.h"
#include "common/TestProgram.h"
#include "windows/ProgramContext.h"

namespace bench_harness
{
inline const ProgramContext& Program()
{
  static const ProgramContext* context = [] {
    static const testing_seams::TestProgram* program = new testing_seams::TestProgram;
    const ProgramContext& empty = program->Context();
    const ViewContext views{Loaded().m_Store, empty.alarms, empty.tasks, empty.categories, *CConfig::Current(),
                            empty.windows};
    return new ProgramContext{views, empty.kinds, empty.skins};
  }();
  return *context;
}
}  // namespace bench_harness
