// CSoundPlayer: plays one sound file at a time through GStreamer's playbin,
// once or looping (a loop seeks back to the start at the end of the stream).
// The toolkit's own sound class is silent in this platform's build, so every
// sound of the program goes through here. Held by whoever sounds (the alarm
// window); GUI thread only: the end of a stream is noticed on the GLib main
// context the toolkit runs.
#pragma once

#include <memory>

#include <wx/string.h>

class CSoundPlayer
{
public:
  CSoundPlayer();
  // Stops the sound.
  ~CSoundPlayer();

  CSoundPlayer(const CSoundPlayer&) = delete;
  CSoundPlayer& operator=(const CSoundPlayer&) = delete;

  // Stops what plays, then starts the file (a local path). False, with
  // `error` saying why, when the file is missing or holds no sound that
  // GStreamer can play; nothing plays then. The caller logs.
  bool Play(const wxString& path, bool loop, wxString& error);
  void Stop();
  // True from a successful Play until Stop, an error, or the end of a sound
  // that does not loop.
  bool IsPlaying() const;
  // The file last started, while it plays; "" otherwise.
  wxString GetPlaying() const;

  // Loads GStreamer and the elements that play a file like `path`, without
  // a sound: GStreamer's first start reads its plug-in registry and its
  // first file loads the decoders, which together take from a tenth of a
  // second to more, too long for the GUI thread when an alarm falls due.
  // Does its work once per process; any thread (the alarm window runs it on
  // a worker of its own).
  static void Prepare(const wxString& path);
  // Only GStreamer's own start, the part of Prepare that may fork: without a
  // plug-in registry it runs a scanner in a child process. Once per
  // process; any thread.
  static void StartSystem();

  // The GStreamer element every player made from now on sends its audio to;
  // "" for the desktop's own output. Tests give "fakesink".
  static void SetAudioSink(const wxString& factory);

  struct Pipeline;

private:
  std::unique_ptr<Pipeline> m_Pipeline;  // null while nothing plays
};
