/*
 * Binds GStreamer at run time instead of at link time. The extern "C" functions at the end carry
 * GStreamer's own names and pass their arguments to the table from Process(), which loads the
 * library on the first such call. Each table method calls through its pointer when that is set,
 * and otherwise returns a failure value a caller of GStreamer already has to handle. The pointers
 * are all set or all null, so the methods agree on whether the library is there.
 */
#include "platform/GStreamerLibrary.h"

#include "platform/SharedLibrary.h"

const char* const CGStreamerLibrary::c_FileName = "libgstreamer-1.0.so.0";

CGStreamerLibrary::CGStreamerLibrary(const char* fileName)
{
  // This object is local, but the pointers taken from it are used until the program ends, so its
  // destructor must leave the file loaded.
  CSharedLibrary library(fileName);
  // Joined with &= rather than &&, so a failed lookup does not skip the ones after it.
  bool complete = library.LookUp("gst_element_factory_make", m_ElementFactoryMake);
  complete &= library.LookUp("gst_element_set_state", m_ElementSetState);
  complete &= library.LookUp("gst_element_get_state", m_ElementGetState);
  complete &= library.LookUp("gst_element_get_bus", m_ElementGetBus);
  complete &= library.LookUp("gst_element_seek_simple", m_ElementSeekSimple);
  complete &= library.LookUp("gst_filename_to_uri", m_FilenameToUri);
  complete &= library.LookUp("gst_bus_add_watch", m_BusAddWatch);
  complete &= library.LookUp("gst_bus_remove_watch", m_BusRemoveWatch);
  complete &= library.LookUp("gst_bus_pop_filtered", m_BusPopFiltered);
  complete &= library.LookUp("gst_message_parse_error", m_MessageParseError);
  complete &= library.LookUp("gst_mini_object_unref", m_MiniObjectUnref);
  complete &= library.LookUp("gst_object_ref_sink", m_ObjectRefSink);
  complete &= library.LookUp("gst_object_unref", m_ObjectUnref);
  // IsLoaded() tests this pointer alone. That is enough because an incomplete table is replaced
  // below by one without functions, which also clears the pointers already found.
  complete &= library.LookUp("gst_init_check", m_InitCheck);
  // A library that lacks one function counts as none: every call fails alike.
  if (!complete)
    *this = CGStreamerLibrary(nullptr, library.Error());
}

// Sets only the error; the pointers keep the null initialisers of their declarations. The
// nullptr_t parameter tells this constructor from the one that takes a file name.
CGStreamerLibrary::CGStreamerLibrary(std::nullptr_t, const std::string& error) : m_Error(error) {}

const CGStreamerLibrary& CGStreamerLibrary::Process()
{
  // Never destroyed: a player may still stop after the statics are gone.
  static const CGStreamerLibrary& library = *new CGStreamerLibrary(c_FileName);
  // A failed load is kept like a good one: it is not tried again, and later calls fail with the
  // same error.
  return library;
}

gboolean CGStreamerLibrary::InitCheck(int* argc, char*** argv, GError** error) const
{
  if (m_InitCheck)
    return m_InitCheck(argc, argv, error);
  // Comes from GLib, so it works without GStreamer. It copies the message and does nothing when
  // error is null; argc and argv stay untouched.
  g_set_error_literal(error, g_quark_from_static_string("plumetra-library"), 0, m_Error.c_str());
  return FALSE;
}

GstElement* CGStreamerLibrary::ElementFactoryMake(const gchar* factory, const gchar* name) const
{
  return m_ElementFactoryMake ? m_ElementFactoryMake(factory, name) : nullptr;
}

GstStateChangeReturn CGStreamerLibrary::ElementSetState(GstElement* element, GstState state) const
{
  return m_ElementSetState ? m_ElementSetState(element, state) : GST_STATE_CHANGE_FAILURE;
}

GstStateChangeReturn CGStreamerLibrary::ElementGetState(GstElement* element, GstState* state, GstState* pending,
                                                        GstClockTime timeout) const
{
  // Without the library, state and pending are not written, so a caller must look at the result
  // before reading them.
  return m_ElementGetState ? m_ElementGetState(element, state, pending, timeout) : GST_STATE_CHANGE_FAILURE;
}

GstBus* CGStreamerLibrary::ElementGetBus(GstElement* element) const
{
  return m_ElementGetBus ? m_ElementGetBus(element) : nullptr;
}

gboolean CGStreamerLibrary::ElementSeekSimple(GstElement* element, GstFormat format, GstSeekFlags flags,
                                              gint64 position) const
{
  return m_ElementSeekSimple ? m_ElementSeekSimple(element, format, flags, position) : FALSE;
}

gchar* CGStreamerLibrary::FilenameToUri(const gchar* filename, GError** error) const
{
  if (m_FilenameToUri)
    return m_FilenameToUri(filename, error);
  // Uses the same error domain and code as InitCheck, so only the message tells the cause.
  g_set_error_literal(error, g_quark_from_static_string("plumetra-library"), 0, m_Error.c_str());
  return nullptr;
}

guint CGStreamerLibrary::BusAddWatch(GstBus* bus, GstBusFunc func, gpointer data) const
{
  // GLib's source ids are above 0, so 0 means that no watch was added and func will not be called.
  return m_BusAddWatch ? m_BusAddWatch(bus, func, data) : 0;
}

gboolean CGStreamerLibrary::BusRemoveWatch(GstBus* bus) const
{
  return m_BusRemoveWatch ? m_BusRemoveWatch(bus) : FALSE;
}

GstMessage* CGStreamerLibrary::BusPopFiltered(GstBus* bus, GstMessageType types) const
{
  // Null is also the answer when no message of these types is waiting, so a loop that empties the
  // bus simply ends.
  return m_BusPopFiltered ? m_BusPopFiltered(bus, types) : nullptr;
}

void CGStreamerLibrary::MessageParseError(GstMessage* message, GError** error, gchar** debug) const
{
  // Without the library, error and debug keep what the caller put there; set to null beforehand,
  // they can be tested and freed as usual.
  if (m_MessageParseError)
    m_MessageParseError(message, error, debug);
}

void CGStreamerLibrary::MiniObjectUnref(GstMiniObject* object) const
{
  if (m_MiniObjectUnref)
    m_MiniObjectUnref(object);
}

gpointer CGStreamerLibrary::ObjectRefSink(gpointer object) const
{
  // Hands the object back, so a caller that goes on with the result keeps its pointer. No
  // reference is taken then, which matches ObjectUnref releasing none.
  return m_ObjectRefSink ? m_ObjectRefSink(object) : object;
}

void CGStreamerLibrary::ObjectUnref(gpointer object) const
{
  if (m_ObjectUnref)
    m_ObjectUnref(object);
}

// The GStreamer functions the sound player calls.
extern "C"
{
// The lookup has to find the library's function and not this one of the same name, or the call
// would come back here without end.
gboolean gst_init_check(int* argc, char*** argv, GError** error)
{
  return CGStreamerLibrary::Process().InitCheck(argc, argv, error);
}

GstElement* gst_element_factory_make(const gchar* factory, const gchar* name)
{
  return CGStreamerLibrary::Process().ElementFactoryMake(factory, name);
}

GstStateChangeReturn gst_element_set_state(GstElement* element, GstState state)
{
  return CGStreamerLibrary::Process().ElementSetState(element, state);
}

GstStateChangeReturn gst_element_get_state(GstElement* element, GstState* state, GstState* pending,
                                           GstClockTime timeout)
{
  return CGStreamerLibrary::Process().ElementGetState(element, state, pending, timeout);
}

GstBus* gst_element_get_bus(GstElement* element)
{
  return CGStreamerLibrary::Process().ElementGetBus(element);
}

gboolean gst_element_seek_simple(GstElement* element, GstFormat format, GstSeekFlags flags, gint64 position)
{
  return CGStreamerLibrary::Process().ElementSeekSimple(element, format, flags, position);
}

gchar* gst_filename_to_uri(const gchar* filename, GError** error)
{
  return CGStreamerLibrary::Process().FilenameToUri(filename, error);
}

guint gst_bus_add_watch(GstBus* bus, GstBusFunc func, gpointer data)
{
  return CGStreamerLibrary::Process().BusAddWatch(bus, func, data);
}

gboolean gst_bus_remove_watch(GstBus* bus)
{
  return CGStreamerLibrary::Process().BusRemoveWatch(bus);
}

GstMessage* gst_bus_pop_filtered(GstBus* bus, GstMessageType types)
{
  return CGStreamerLibrary::Process().BusPopFiltered(bus, types);
}

void gst_message_parse_error(GstMessage* message, GError** error, gchar** debug)
{
  CGStreamerLibrary::Process().MessageParseError(message, error, debug);
}

// Needed even where no code names it: the inline gst_message_unref in GStreamer's headers calls
// it.
void gst_mini_object_unref(GstMiniObject* object)
{
  CGStreamerLibrary::Process().MiniObjectUnref(object);
}

gpointer gst_object_ref_sink(gpointer object)
{
  return CGStreamerLibrary::Process().ObjectRefSink(object);
}

void gst_object_unref(gpointer object)
{
  CGStreamerLibrary::Process().ObjectUnref(object);
}
}
