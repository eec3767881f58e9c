// Alarms a received calendar may carry to run a program when they fire: the
// table every path that takes items in from outside is tested against.
#pragma once

#include <string>
#include <vector>

namespace testing_alarms
{
struct HostileAlarm
{
  const char* name;
  std::vector<std::string> lines;  // inside BEGIN/END:VALARM, without the TRIGGER
};

inline const std::vector<HostileAlarm>& HostileAlarms()
{
  static const std::vector<HostileAlarm> rows = {
      {"shell command", {"ACTION:AUDIO", "ATTACH:/bin/sh -c \"touch /tmp/plumetra-owned\""}},
      {"forged editor mark", {"ACTION:AUDIO", "ATTACH;X-PLUMETRA-PROGRAM=1:/bin/sh -c \"touch /tmp/plumetra-owned\""}},
      {"forged mark in lower case", {"ACTION:AUDIO", "ATTACH;x-plumetra-program=1:touch /tmp/plumetra-owned"}},
      {"forged mark with a value libical quotes",
       {"ACTION:AUDIO", "ATTACH;X-PLUMETRA-PROGRAM=\"1\";FMTTYPE=audio/basic:xterm -e sh"}},
      {"program after a sound file",
       {"ACTION:AUDIO", "ATTACH:/usr/share/sounds/bell.wav", "ATTACH;X-PLUMETRA-PROGRAM=1:xterm -e sh"}},
      {"program alone as a relative name", {"ACTION:AUDIO", "ATTACH;X-PLUMETRA-PROGRAM=1:run-me"}},
      {"procedure alarm", {"ACTION:PROCEDURE", "ATTACH;X-PLUMETRA-PROGRAM=1:/usr/bin/xterm"}},
      {"no action at all", {"ATTACH;X-PLUMETRA-PROGRAM=1:/usr/bin/xterm"}},
  };
  return rows;
}
}  // namespace testing_alarms
