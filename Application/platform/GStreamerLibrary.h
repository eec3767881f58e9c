// Private to platform/GStreamerLibrary.cpp and its test; not to be included
// by any header.
//
// GStreamer's functions, looked up in the library when the first sound asks
// for one: GStreamer and the libraries it brings (unwinding, ELF reading,
// compression) cost every start part of its time in the system loader, and
// the program plays sounds only from its windows, after the start.
// GStreamerLibrary.cpp defines the GStreamer functions the sound player
// calls, forwarding to the process's table, so the player calls GStreamer
// as it always did.
//
// Thread: any. The process's table is made once, by whichever thread calls
// first, under the guard of a function-local static.
#pragma once

#include <cstddef>
#include <string>

#include <gst/gst.h>

class CGStreamerLibrary
{
public:
  // The library's ABI name, as the system loader looks it up.
  static const char* const c_FileName;

  // Loads fileName for good and looks up every function the player calls.
  // When the file or one function is missing, no function is set and
  // Error() holds the system loader's words: InitCheck then fails with
  // them, as gst_init_check fails, and every other call gives nothing.
  explicit CGStreamerLibrary(const char* fileName);

  static const CGStreamerLibrary& Process();

  bool IsLoaded() const { return m_InitCheck != nullptr; }
  const std::string& Error() const { return m_Error; }

  gboolean InitCheck(int* argc, char*** argv, GError** error) const;
  GstElement* ElementFactoryMake(const gchar* factory, const gchar* name) const;
  GstStateChangeReturn ElementSetState(GstElement* element, GstState state) const;
  GstStateChangeReturn ElementGetState(GstElement* element, GstState* state, GstState* pending,
                                       GstClockTime timeout) const;
  GstBus* ElementGetBus(GstElement* element) const;
  gboolean ElementSeekSimple(GstElement* element, GstFormat format, GstSeekFlags flags, gint64 position) const;
  gchar* FilenameToUri(const gchar* filename, GError** error) const;
  guint BusAddWatch(GstBus* bus, GstBusFunc func, gpointer data) const;
  gboolean BusRemoveWatch(GstBus* bus) const;
  GstMessage* BusPopFiltered(GstBus* bus, GstMessageType types) const;
  void MessageParseError(GstMessage* message, GError** error, gchar** debug) const;
  void MiniObjectUnref(GstMiniObject* object) const;
  gpointer ObjectRefSink(gpointer object) const;
  void ObjectUnref(gpointer object) const;

private:
  // A table with no function, failing with `error`.
  CGStreamerLibrary(std::nullptr_t, const std::string& error);

  std::string m_Error;
  gboolean (*m_InitCheck)(int*, char***, GError**) = nullptr;
  GstElement* (*m_ElementFactoryMake)(const gchar*, const gchar*) = nullptr;
  GstStateChangeReturn (*m_ElementSetState)(GstElement*, GstState) = nullptr;
  GstStateChangeReturn (*m_ElementGetState)(GstElement*, GstState*, GstState*, GstClockTime) = nullptr;
  GstBus* (*m_ElementGetBus)(GstElement*) = nullptr;
  gboolean (*m_ElementSeekSimple)(GstElement*, GstFormat, GstSeekFlags, gint64) = nullptr;
  gchar* (*m_FilenameToUri)(const gchar*, GError**) = nullptr;
  guint (*m_BusAddWatch)(GstBus*, GstBusFunc, gpointer) = nullptr;
  gboolean (*m_BusRemoveWatch)(GstBus*) = nullptr;
  GstMessage* (*m_BusPopFiltered)(GstBus*, GstMessageType) = nullptr;
  void (*m_MessageParseError)(GstMessage*, GError**, gchar**) = nullptr;
  void (*m_MiniObjectUnref)(GstMiniObject*) = nullptr;
  gpointer (*m_ObjectRefSink)(gpointer) = nullptr;
  void (*m_ObjectUnref)(gpointer) = nullptr;
};
