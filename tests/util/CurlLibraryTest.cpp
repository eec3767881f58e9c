#include <cstdio>
#include <string>

#include <gtest/gtest.h>
#include <wx/filename.h>

#include "platform/CurlLibrary.h"

namespace
{
size_t Collect(char* data, size_t size, size_t count, void* body)
{
  static_cast<std::string*>(body)->append(data, size * count);
  return size * count;
}

// A file of ten bytes and its file:// address: a transfer that needs no
// network.
struct LocalFile
{
  LocalFile() : path(wxFileName::CreateTempFileName(L"curl-library"))
  {
    FILE* file = fopen(path.utf8_str(), "wb");
    fputs("0123456789", file);
    fclose(file);
  }
  ~LocalFile() { wxRemoveFile(path); }
  std::string Address() const { return "file://" + std::string(path.utf8_str()); }
  wxString path;
};
}  // namespace

// Every kind of option value (long, pointer, function, curl_off_t) and of
// information passes through to the library loaded on the first call.
TEST(CurlLibrary, TheProgramsCurlCallsReachTheLoadedLibrary)
{
  const LocalFile file;
  struct Row
  {
    const char* name;
    long offset;
    curl_off_t largeOffset;
    std::string body;
  };
  const Row rows[] = {
      {"from the start", 0, 0, "0123456789"},
      {"long offset", 4, 0, "456789"},
      {"curl_off_t offset", 0, 7, "789"},
  };
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.name);
    CURL* curl = curl_easy_init();
    ASSERT_NE(curl, nullptr);
    std::string body;
    EXPECT_EQ(curl_easy_setopt(curl, CURLOPT_URL, file.Address().c_str()), CURLE_OK);
    EXPECT_EQ(curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Collect), CURLE_OK);
    EXPECT_EQ(curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body), CURLE_OK);
    if (row.offset)
    {
      EXPECT_EQ(curl_easy_setopt(curl, CURLOPT_RESUME_FROM, row.offset), CURLE_OK);
    }
    if (row.largeOffset)
    {
      EXPECT_EQ(curl_easy_setopt(curl, CURLOPT_RESUME_FROM_LARGE, row.largeOffset), CURLE_OK);
    }
    EXPECT_EQ(curl_easy_perform(curl), CURLE_OK);
    EXPECT_EQ(body, row.body);
    curl_off_t size = -1;
    EXPECT_EQ(curl_easy_getinfo(curl, CURLINFO_SIZE_DOWNLOAD_T, &size), CURLE_OK);
    EXPECT_EQ(size, static_cast<curl_off_t>(row.body.size()));
    curl_easy_cleanup(curl);
  }
}

TEST(CurlLibrary, TextHelpersAndListsReachTheLoadedLibrary)
{
  CURL* curl = curl_easy_init();
  ASSERT_NE(curl, nullptr);
  char* escaped = curl_easy_escape(curl, "a b/ä", 0);
  ASSERT_NE(escaped, nullptr);
  EXPECT_STREQ(escaped, "a%20b%2F%C3%A4");
  int length = 0;
  char* back = curl_easy_unescape(curl, escaped, 0, &length);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(std::string(back, length), "a b/ä");
  curl_free(back);
  curl_free(escaped);
  curl_easy_reset(curl);
  curl_easy_cleanup(curl);

  curl_slist* list = curl_slist_append(nullptr, "Accept: text/calendar");
  list = curl_slist_append(list, "Depth: 1");
  ASSERT_NE(list, nullptr);
  ASSERT_NE(list->next, nullptr);
  EXPECT_STREQ(list->next->data, "Depth: 1");
  curl_slist_free_all(list);
}

// Without the library (or with a file that lacks one of its functions) the
// program still runs: every call fails as libcurl fails a handle it could
// not make, and the error names what is missing in the loader's words.
TEST(CurlLibrary, AMissingLibraryFailsEveryCallAndSaysWhy)
{
  const struct
  {
    const char* file;
    const char* named;
  } rows[] = {
      {"libcurl-absent.so.4", "libcurl-absent.so.4: cannot open shared object file"},
      {"libz.so.1", "curl_global_init"},
  };
  for (const auto& row : rows)
  {
    SCOPED_TRACE(row.file);
    const CCurlLibrary missing(row.file);
    EXPECT_FALSE(missing.IsLoaded());
    EXPECT_NE(missing.Error().find(row.named), std::string::npos) << missing.Error();
    EXPECT_EQ(missing.GlobalInit(CURL_GLOBAL_ALL), CURLE_FAILED_INIT);
    EXPECT_EQ(missing.EasyInit(), nullptr);
    EXPECT_EQ(missing.EasyPerform(nullptr), CURLE_FAILED_INIT);
    EXPECT_EQ(missing.EasyGetinfo(nullptr, CURLINFO_RESPONSE_CODE, nullptr), CURLE_FAILED_INIT);
    EXPECT_EQ(missing.EasyEscape(nullptr, "a b", 0), nullptr);
    EXPECT_EQ(missing.SlistAppend(nullptr, "Depth: 1"), nullptr);
    // Calls that give nothing back do nothing.
    missing.EasyCleanup(nullptr);
    missing.SlistFreeAll(nullptr);
    missing.GlobalCleanup();
  }
}

TEST(CurlLibrary, TheProcessLoadsTheLibraryItWasBuiltFor)
{
  const CCurlLibrary& library = CCurlLibrary::Process();
  EXPECT_TRUE(library.IsLoaded()) << library.Error();
  EXPECT_TRUE(CCurlLibrary::ProcessLoaded());
}
