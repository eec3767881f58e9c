// Private to the network and Google threads' .cpp files: owning libcurl
// handles and the small helpers every transfer shares. Not to be included by
// any header.
#pragma once

#include <initializer_list>
#include <memory>
#include <string>

#include <curl/curl.h>
#include <wx/string.h>

namespace curl_transfer
{
struct CurlDeleter
{
  void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};
using CurlPtr = std::unique_ptr<CURL, CurlDeleter>;

struct SlistDeleter
{
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using SlistPtr = std::unique_ptr<curl_slist, SlistDeleter>;

inline SlistPtr MakeList(std::initializer_list<std::string> lines)
{
  curl_slist* list = nullptr;
  for (const std::string& line : lines) list = curl_slist_append(list, line.c_str());
  return SlistPtr(list);
}

inline std::string Utf8(const wxString& text)
{
  const wxScopedCharBuffer bytes = text.utf8_str();
  return std::string(bytes.data(), bytes.length());
}

// `text` as UTF-8 with every byte but the unreserved ones of RFC 3986
// (letters, digits, "-", ".", "_", "~") written "%XX" in upper-case hex: a
// form value or an address piece the services read back unchanged.
inline std::string PercentEncoded(const wxString& text)
{
  static const char c_Hex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : Utf8(text))
  {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
        c == '_' || c == '~')
      out += static_cast<char>(c);
    else
    {
      out += '%';
      out += c_Hex[c >> 4];
      out += c_Hex[c & 15];
    }
  }
  return out;
}

inline bool IsSuccess(long status)
{
  return status >= 200 && status <= 299;
}

// No answer at all: the operation waits and is tried again later.
inline bool IsUnreachable(int code)
{
  return code == CURLE_COULDNT_RESOLVE_PROXY || code == CURLE_COULDNT_RESOLVE_HOST ||
         code == CURLE_COULDNT_CONNECT || code == CURLE_RECV_ERROR;
}

inline long StatusOf(CURL* curl)
{
  long status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  return status;
}
}  // namespace curl_transfer
