#include <string>

#include <gtest/gtest.h>

#include "platform/SecretLibrary.h"

// The key store's calls reach the library loaded on the first call. A value
// needs no Secret Service, so it shows the way through without a bus; the
// key store's round trips against a throw-away service are the config
// tests' (config_keystore).
TEST(SecretLibrary, TheKeyStoresCallsReachTheLoadedLibrary)
{
  const char bytes[] = "s\0cret";
  SecretValue* value = secret_value_new(bytes, 6, "application/octet-stream");
  ASSERT_NE(value, nullptr) << CSecretLibrary::Process().Error();
  EXPECT_TRUE(CSecretLibrary::Process().IsLoaded());
  gsize length = 0;
  const gchar* stored = secret_value_get(value, &length);
  ASSERT_EQ(length, 6u);
  EXPECT_EQ(std::string(stored, length), std::string(bytes, 6));
  secret_value_unref(value);
}

// Without the library (or with a file that lacks one of its functions) the
// key store's calls fail as they fail when no Secret Service answers, with
// the loader's words, so the program falls back to its own stored secrets.
TEST(SecretLibrary, AMissingLibraryFailsEveryCallAndSaysWhy)
{
  const struct
  {
    const char* file;
    const char* named;
  } rows[] = {
      {"libsecret-absent.so.0", "libsecret-absent.so.0: cannot open shared object file"},
      {"libz.so.1", "secret_password_lookupv_binary_sync"},
  };
  for (const auto& row : rows)
  {
    SCOPED_TRACE(row.file);
    const CSecretLibrary missing(row.file);
    EXPECT_FALSE(missing.IsLoaded());
    GError* error = nullptr;
    EXPECT_EQ(missing.ServiceGetSync(SECRET_SERVICE_NONE, nullptr, &error), nullptr);
    ASSERT_NE(error, nullptr);
    EXPECT_NE(std::string(error->message).find(row.named), std::string::npos) << error->message;
    g_clear_error(&error);
    EXPECT_EQ(missing.LookupBinarySync(nullptr, nullptr, nullptr, &error), nullptr);
    EXPECT_NE(error, nullptr);
    g_clear_error(&error);
    EXPECT_FALSE(missing.StoreBinarySync(nullptr, nullptr, nullptr, "label", nullptr, nullptr, &error));
    EXPECT_NE(error, nullptr);
    g_clear_error(&error);
    EXPECT_EQ(missing.ValueNew("x", 1, "text/plain"), nullptr);
    gsize length = 7;
    EXPECT_EQ(missing.ValueGet(nullptr, &length), nullptr);
    EXPECT_EQ(length, 0u);
    missing.ValueUnref(nullptr);
  }
}
