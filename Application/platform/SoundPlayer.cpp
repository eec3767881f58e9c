#include "platform/SoundPlayer.h"

#include <mutex>

#include <gst/gst.h>
#include <wx/filename.h>

#include "util/Log.h"

namespace
{
// playbin's "flags": audio only, so a file with pictures opens no video
// output and counts as having no sound when it has no audio stream.
const int c_PlayFlagAudio = 0x2;
// Prerolling a local file takes milliseconds; a file that has not prerolled
// by then is treated as unplayable rather than left to block the GUI.
const GstClockTime c_PrerollTimeout = 5 * GST_SECOND;

wxString c_AudioSink;

bool InitializeGStreamer(wxString& error)
{
  static std::once_flag once;
  static bool ready = false;
  static wxString failure;
  std::call_once(once, [] {
    GError* raw = nullptr;
    ready = gst_init_check(nullptr, nullptr, &raw);
    if (!ready)
      failure = raw ? wxString::FromUTF8(raw->message) : wxString(L"GStreamer did not start");
    if (raw)
      g_error_free(raw);
  });
  if (!ready)
    error = failure;
  return ready;
}

struct GErrorDeleter
{
  void operator()(GError* error) const { g_error_free(error); }
};
using GErrorPtr = std::unique_ptr<GError, GErrorDeleter>;

// The first error the pipeline posted, or `fallback`.
wxString TakeBusError(GstElement* pipeline, const wxString& fallback)
{
  GstBus* bus = gst_element_get_bus(pipeline);
  GstMessage* message = gst_bus_pop_filtered(bus, GST_MESSAGE_ERROR);
  gst_object_unref(bus);
  if (!message)
    return fallback;
  GError* raw = nullptr;
  gst_message_parse_error(message, &raw, nullptr);
  GErrorPtr error(raw);
  gst_message_unref(message);
  return error ? wxString::FromUTF8(error->message) : fallback;
}
}  // namespace

// One playbin with its bus watch. The element is set to NULL before it is
// released, as GStreamer requires of a running pipeline.
struct CSoundPlayer::Pipeline
{
  ~Pipeline()
  {
    if (!element)
      return;
    gst_element_set_state(element, GST_STATE_NULL);
    if (watching)
    {
      GstBus* bus = gst_element_get_bus(element);
      gst_bus_remove_watch(bus);
      gst_object_unref(bus);
    }
    gst_object_unref(element);
  }

  GstElement* element = nullptr;  // owned (the floating reference sunk)
  bool watching = false;
  bool loop = false;
  bool playing = false;
  wxString path;
};

namespace
{
gboolean OnBusMessage(GstBus* /*bus*/, GstMessage* message, gpointer data)
{
  auto* pipeline = static_cast<CSoundPlayer::Pipeline*>(data);
  switch (GST_MESSAGE_TYPE(message))
  {
    case GST_MESSAGE_EOS:
      if (pipeline->loop &&
          gst_element_seek_simple(pipeline->element, GST_FORMAT_TIME,
                                  static_cast<GstSeekFlags>(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_KEY_UNIT), 0))
        break;
      pipeline->playing = false;
      gst_element_set_state(pipeline->element, GST_STATE_READY);
      break;
    case GST_MESSAGE_ERROR:
    {
      GError* raw = nullptr;
      gst_message_parse_error(message, &raw, nullptr);
      GErrorPtr error(raw);
      CLog::ErrorArgs(L"CSoundPlayer::OnBusMessage(): Playing %s failed: %s", pipeline->path,
                      error ? wxString::FromUTF8(error->message) : wxString());
      pipeline->playing = false;
      gst_element_set_state(pipeline->element, GST_STATE_READY);
      break;
    }
    default:
      break;
  }
  return TRUE;
}
}  // namespace

CSoundPlayer::CSoundPlayer() = default;

CSoundPlayer::~CSoundPlayer()
{
  Stop();
}

void CSoundPlayer::Prepare(const wxString& path)
{
  static std::once_flag once;
  std::call_once(once, [&path] {
    wxString error;
    if (path.empty() || !wxFileName::FileExists(path) || !InitializeGStreamer(error))
      return;
    GstElement* element = gst_element_factory_make("playbin", nullptr);
    if (!element)
      return;
    gst_object_ref_sink(element);
    if (gchar* uri = gst_filename_to_uri(path.utf8_str(), nullptr))
    {
      g_object_set(element, "uri", uri, "flags", c_PlayFlagAudio, nullptr);
      g_free(uri);
      if (!c_AudioSink.empty())
        if (GstElement* sink = gst_element_factory_make(c_AudioSink.utf8_str(), nullptr))
          g_object_set(element, "audio-sink", sink, nullptr);
      // Prerolled and never played: the decoders and the output are loaded.
      if (gst_element_set_state(element, GST_STATE_PAUSED) != GST_STATE_CHANGE_FAILURE)
        gst_element_get_state(element, nullptr, nullptr, c_PrerollTimeout);
      gst_element_set_state(element, GST_STATE_NULL);
    }
    gst_object_unref(element);
  });
}

void CSoundPlayer::StartSystem()
{
  wxString error;
  if (!InitializeGStreamer(error))
    CLog::DebugArgs(L"CSoundPlayer::StartSystem(): No sound: %s", error);
}

void CSoundPlayer::SetAudioSink(const wxString& factory)
{
  c_AudioSink = factory;
}

bool CSoundPlayer::Play(const wxString& path, bool loop, wxString& error)
{
  Stop();
  if (path.empty() || !wxFileName::FileExists(path))
  {
    error = L"the file does not exist";
    return false;
  }
  if (!InitializeGStreamer(error))
    return false;

  auto pipeline = std::make_unique<Pipeline>();
  pipeline->element = gst_element_factory_make("playbin", nullptr);
  if (!pipeline->element)
  {
    error = L"GStreamer has no playbin element";
    return false;
  }
  gst_object_ref_sink(pipeline->element);
  pipeline->loop = loop;
  pipeline->path = path;

  GError* rawError = nullptr;
  gchar* uri = gst_filename_to_uri(path.utf8_str(), &rawError);
  GErrorPtr uriError(rawError);
  if (!uri)
  {
    error = uriError ? wxString::FromUTF8(uriError->message) : wxString(L"no address for the file");
    return false;
  }
  g_object_set(pipeline->element, "uri", uri, "flags", c_PlayFlagAudio, nullptr);
  g_free(uri);
  if (!c_AudioSink.empty())
  {
    GstElement* sink = gst_element_factory_make(c_AudioSink.utf8_str(), nullptr);
    if (!sink)
    {
      error = wxString::Format(L"GStreamer has no element \"%s\"", c_AudioSink);
      return false;
    }
    // A test sink plays in real time, so a sound lasts as long as it would.
    if (g_object_class_find_property(G_OBJECT_GET_CLASS(sink), "sync"))
      g_object_set(sink, "sync", TRUE, nullptr);
    g_object_set(pipeline->element, "audio-sink", sink, nullptr);
  }

  // Prerolling decides whether the file is a sound at all, so the caller
  // learns it now and can fall back to another sound.
  GstStateChangeReturn change = gst_element_set_state(pipeline->element, GST_STATE_PAUSED);
  if (change != GST_STATE_CHANGE_FAILURE)
    change = gst_element_get_state(pipeline->element, nullptr, nullptr, c_PrerollTimeout);
  if (change == GST_STATE_CHANGE_FAILURE)
  {
    error = TakeBusError(pipeline->element, L"GStreamer cannot play the file");
    return false;
  }
  if (change == GST_STATE_CHANGE_ASYNC)
  {
    error = L"the file did not open in time";
    return false;
  }
  gint audioStreams = 0;
  g_object_get(pipeline->element, "n-audio", &audioStreams, nullptr);
  if (audioStreams < 1)
  {
    error = L"the file holds no sound";
    return false;
  }

  GstBus* bus = gst_element_get_bus(pipeline->element);
  gst_bus_add_watch(bus, &OnBusMessage, pipeline.get());
  gst_object_unref(bus);
  pipeline->watching = true;
  if (gst_element_set_state(pipeline->element, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE)
  {
    error = TakeBusError(pipeline->element, L"GStreamer cannot play the file");
    return false;
  }
  pipeline->playing = true;
  m_Pipeline = std::move(pipeline);
  return true;
}

void CSoundPlayer::Stop()
{
  m_Pipeline.reset();
}

bool CSoundPlayer::IsPlaying() const
{
  return m_Pipeline && m_Pipeline->playing;
}

wxString CSoundPlayer::GetPlaying() const
{
  return IsPlaying() ? m_Pipeline->path : wxString();
}
