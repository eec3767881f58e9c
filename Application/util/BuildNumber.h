// The program's build number, beside the version CMake defines
// (PLUMETRA_VERSION_*): the about box, the tray tooltip, the calendar
// kinds' versions, the scripts and the update check all read this one.
#pragma once

constexpr int c_BuildNumber = 147;
