// What every fuzz driver shares: the toolkit started once per process, a
// private scratch folder that serves as home and configuration directory,
// toolkit assertions turned into crashes, and a fresh start for each input.
// Drivers call Start() from their first input and NewInput() at the start
// of every input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include <wx/string.h>

namespace fuzz_support
{
enum eToolkit
{
  CONSOLE,  // the toolkit's base and image code, no display
  DISPLAY   // the GUI toolkit; DISPLAY must name a running X server
};

// Once per process; later calls do nothing.
void Start(eToolkit toolkit);

// Back to the start state: the clock pinned to a fixed winter Tuesday,
// default settings, an empty scratch folder. Returns the scratch folder,
// ending with a separator; everything a driver writes goes below it.
const wxString& NewInput();

// Writes the bytes to `name` (relative to the scratch folder, parent
// folders created) and returns the full path.
wxString WriteFile(const wxString& name, const uint8_t* data, size_t size);
wxString WriteFile(const wxString& name, const std::string& text);

// The bytes as text: UTF-8 when they are valid UTF-8, else Latin-1, so
// that every input reaches the parser with some text.
wxString Text(const uint8_t* data, size_t size);

// Ends the process with a message when `condition` is false: a broken
// property of the code under test is a finding like a crash.
void Check(bool condition, const char* what);
}  // namespace fuzz_support
