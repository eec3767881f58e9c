// Sound files for the sound tests: short PCM wave files written on the spot
// and files that only look like sounds. Every player made after
// UseSilentOutput() plays into GStreamer's fakesink.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>

#include <glib.h>
#include <wx/string.h>
#include <wx/stopwatch.h>

#include "platform/SoundPlayer.h"

namespace sound_test
{
inline void UseSilentOutput()
{
  CSoundPlayer::SetAudioSink(L"fakesink");
}

// Mono 16-bit 8 kHz silence of the given length.
inline void WriteWave(const wxString& path, int milliseconds)
{
  const uint32_t samples = static_cast<uint32_t>(8 * milliseconds);
  const uint32_t data = samples * 2;
  std::ofstream out(path.utf8_string(), std::ios::binary);
  auto put32 = [&out](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  auto put16 = [&out](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  out.write("RIFF", 4);
  put32(36 + data);
  out.write("WAVEfmt ", 8);
  put32(16);
  put16(1);  // PCM
  put16(1);  // mono
  put32(8000);
  put32(16000);
  put16(2);
  put16(16);
  out.write("data", 4);
  put32(data);
  out << std::string(data, '\0');
}

inline void WriteText(const wxString& path, const std::string& text)
{
  std::ofstream(path.utf8_string()) << text;
}

// Runs the GLib main context (where the player hears of the end of a
// stream) for the given time.
inline void Pump(int milliseconds)
{
  wxStopWatch watch;
  while (watch.Time() < milliseconds)
  {
    if (!g_main_context_iteration(nullptr, FALSE))
      g_usleep(5000);
  }
}
}  // namespace sound_test
