#include <string>

#include <gtest/gtest.h>

#include "platform/GStreamerLibrary.h"

// The player's calls reach the library loaded on the first call: GStreamer
// starts and makes, runs and releases an element.
TEST(GStreamerLibrary, ThePlayersCallsReachTheLoadedLibrary)
{
  GError* error = nullptr;
  ASSERT_TRUE(gst_init_check(nullptr, nullptr, &error)) << (error ? error->message : "");
  EXPECT_TRUE(CGStreamerLibrary::Process().IsLoaded()) << CGStreamerLibrary::Process().Error();
  GstElement* pipeline = gst_element_factory_make("pipeline", nullptr);
  ASSERT_NE(pipeline, nullptr);
  gst_object_ref_sink(pipeline);
  EXPECT_NE(gst_element_set_state(pipeline, GST_STATE_PAUSED), GST_STATE_CHANGE_FAILURE);
  GstBus* bus = gst_element_get_bus(pipeline);
  EXPECT_NE(bus, nullptr);
  gst_object_unref(bus);
  EXPECT_EQ(gst_element_set_state(pipeline, GST_STATE_NULL), GST_STATE_CHANGE_SUCCESS);
  gst_object_unref(pipeline);
  gchar* uri = gst_filename_to_uri("/tmp/a b.wav", nullptr);
  ASSERT_NE(uri, nullptr);
  EXPECT_STREQ(uri, "file:///tmp/a%20b.wav");
  g_free(uri);
}

// Without the library (or with a file that lacks one of its functions) the
// program still runs: GStreamer fails to start with the loader's words, as
// a failed start of GStreamer reads, and every other call gives nothing.
TEST(GStreamerLibrary, AMissingLibraryFailsToStartAndSaysWhy)
{
  const struct
  {
    const char* file;
    const char* named;
  } rows[] = {
      {"libgstreamer-absent.so.0", "libgstreamer-absent.so.0: cannot open shared object file"},
      {"libz.so.1", "gst_element_factory_make"},
  };
  for (const auto& row : rows)
  {
    SCOPED_TRACE(row.file);
    const CGStreamerLibrary missing(row.file);
    EXPECT_FALSE(missing.IsLoaded());
    GError* error = nullptr;
    EXPECT_FALSE(missing.InitCheck(nullptr, nullptr, &error));
    ASSERT_NE(error, nullptr);
    EXPECT_NE(std::string(error->message).find(row.named), std::string::npos) << error->message;
    g_error_free(error);
    EXPECT_EQ(missing.ElementFactoryMake("fakesink", nullptr), nullptr);
    EXPECT_EQ(missing.ElementSetState(nullptr, GST_STATE_PLAYING), GST_STATE_CHANGE_FAILURE);
    EXPECT_EQ(missing.ElementGetBus(nullptr), nullptr);
    EXPECT_EQ(missing.BusPopFiltered(nullptr, GST_MESSAGE_ERROR), nullptr);
    EXPECT_EQ(missing.FilenameToUri("/tmp/a.wav", nullptr), nullptr);
    int object = 0;
    EXPECT_EQ(missing.ObjectRefSink(&object), &object);
    missing.ObjectUnref(&object);
  }
}
