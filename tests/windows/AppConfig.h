// The settings object of the application the window tests run in.
#pragma once

#include "config/Config.h"
#include "shell/Plumetra.h"

namespace window_test
{
inline CConfig& Config()
{
  return *wxGetApp().m_Config;
}
}  // namespace window_test
