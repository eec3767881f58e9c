// Private to the .cpp files of the network, online and task-service
// clients: owning libcurl handles and the small helpers every transfer
// shares. Not to be included by any header.
#pragma once

#include <initializer_list>
#include <memory>
#include <string>

#include <curl/curl.h>
#include <wx/buffer.h>
#include <wx/string.h>

#include "handlers/ThreadHelper.h"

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

// A reply's bytes as text: UTF-8 when they are that, else ISO 8859-1, which
// takes every byte, so a reply in a legacy encoding still reads.
inline wxString BodyText(const wxMemoryBuffer& body)
{
  const char* data = static_cast<const char*>(body.GetData());
  const size_t length = body.GetDataLen();
  if (!data || length == 0)
    return wxString();
  wxString text = wxString::FromUTF8(data, length);
  if (text.empty())
    text = wxString(data, wxConvISO8859_1, length);
  return text;
}

// The same reading as UTF-8 bytes, for parsers that take bytes: the reply
// itself when it is UTF-8 already.
inline std::string BodyUtf8(const wxMemoryBuffer& body)
{
  const char* data = static_cast<const char*>(body.GetData());
  const size_t length = body.GetDataLen();
  if (!data || length == 0)
    return std::string();
  if (!wxString::FromUTF8(data, length).empty())
    return std::string(data, length);
  return Utf8(wxString(data, wxConvISO8859_1, length));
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

// No answer at all: the operation waits and is tried again later. So does
// one whose transfer the sync thread's end cut short (the progress callback
// aborts it): it goes to the calendar's next sync thread.
inline bool IsUnreachable(int code)
{
  return code == CURLE_COULDNT_RESOLVE_PROXY || code == CURLE_COULDNT_RESOLVE_HOST ||
         code == CURLE_COULDNT_CONNECT || code == CURLE_RECV_ERROR || code == CURLE_ABORTED_BY_CALLBACK;
}

// The reply's body and header lines appended to `body` and `headers`; a
// null buffer only counts its bytes. Both outlive the transfer.
inline void CaptureReply(CURL* curl, wxMemoryBuffer* body, wxMemoryBuffer* headers)
{
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &CThreadHelper::MemWrite);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, body);
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &CThreadHelper::MemWrite);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, headers);
}

// A request body that libcurl may read again from the start (a redirect or
// an authentication round trip sends it twice). Lives as long as the
// transfer it is attached to; not copyable, libcurl keeps its address.
class CUploadBody
{
public:
  explicit CUploadBody(const std::string& text)
  {
    m_Whole.AppendData(text.data(), text.size());
    m_Reading.AppendData(text.data(), text.size());
  }
  CUploadBody(const CUploadBody&) = delete;
  CUploadBody& operator=(const CUploadBody&) = delete;

  // An upload of the whole text on `curl`.
  void Attach(CURL* curl)
  {
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(curl, CURLOPT_READFUNCTION, &CThreadHelper::MemRead);
    curl_easy_setopt(curl, CURLOPT_READDATA, &m_Reading);
    curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(m_Whole.GetDataLen()));
    curl_easy_setopt(curl, CURLOPT_SEEKFUNCTION, &CThreadHelper::MemSeek);
    curl_easy_setopt(curl, CURLOPT_SEEKDATA, m_Pair);
  }

private:
  wxMemoryBuffer m_Whole, m_Reading;
  wxMemoryBuffer* m_Pair[2] = {&m_Reading, &m_Whole};  // MemSeek's order
};

// The request's header lines, with "Expect:" when `noContinue` (servers
// that never answer "100-continue"); set on `curl`, kept by the caller.
inline SlistPtr SetHeaderLines(CURL* curl, std::initializer_list<std::string> lines, bool noContinue)
{
  SlistPtr list = MakeList(lines);
  if (noContinue)
  {
    curl_slist* grown = curl_slist_append(list.get(), "Expect:");
    if (grown)
    {
      (void)list.release();  // the same list, grown, or a new one when it was empty
      list.reset(grown);
    }
  }
  if (list)
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, list.get());
  return list;
}

inline long StatusOf(CURL* curl)
{
  long status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  return status;
}
}  // namespace curl_transfer
