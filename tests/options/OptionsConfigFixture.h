// The settings fixture of the options tests: a temporary settings file
// under a test program whose settings the dialogs are handed.
#pragma once

#include "config/ConfigFixture.h"
#include "options/OptionsProgram.h"

// The process-wide settings object is left alone: Config() is the
// program's.
class COptionsConfigFixture : public CConfigFixture
{
 protected:
  CConfig& Config() { return m_Program.settings; }

  // The program's settings read afresh from the file, as after a restart.
  CConfig& Restart()
  {
    OpenStore();
    m_Program.settings.Load();
    return m_Program.settings;
  }

  testing_seams::TestProgram m_Program;
};
