// Where the program's helper files (a helper program, a module it loads on
// demand) are found: beside the program's own executable (the build tree
// and a self-contained folder), else in the install's libexec folder. An
// environment variable may name the file instead, for tests and unusual
// installs.
#pragma once

#include <string>

namespace helper_files
{
// The path of helper `name`, or empty when none is found. `variable`, when
// set and not empty, names the file and wins; `mode` is access()'s (X_OK for
// a program, R_OK for a module).
std::string Find(const char* name, const char* variable, int mode);
}  // namespace helper_files
