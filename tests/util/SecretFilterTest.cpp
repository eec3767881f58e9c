#include <gtest/gtest.h>
#include <wx/string.h>

#include "util/SecretFilter.h"

namespace
{
wxString Hidden(const char* text)
{
  wxString hidden = wxString::FromUTF8(text);
  CSecretFilter::Hide(hidden);
  return hidden;
}

wxString Removed(const char* before, const char* after = "")
{
  return wxString::FromUTF8(before) + L"<REMOVED FROM LOG>" + wxString::FromUTF8(after);
}
}  // namespace

TEST(SecretFilter, TraceTextLosesEveryCredentialAndNothingElse)
{
  const struct
  {
    const char* name;
    const char* text;
    wxString expected;
  } rows[] = {
      {"api key header", "X-Api-Key: abc123", Removed("X-Api-Key:")},
      {"token header keeps the next line", "x-auth-token: t0k\r\nAccept: */*",
       Removed("x-auth-token:", "\r\nAccept: */*")},
      {"header after the trace's prefix", "CURLINFO_HEADER_OUT: Authorization: Bearer ya29.a",
       Removed("CURLINFO_HEADER_OUT: Authorization:")},
      {"carriage return stays", "Proxy-Authorization: Basic cHJveHk=\r", Removed("Proxy-Authorization:", "\r")},
      {"ordinary headers", "Content-Type: text/xml\r\nDepth: 1\r\nDate: Tue, 17 Feb 2026 09:30:05 GMT",
       "Content-Type: text/xml\r\nDepth: 1\r\nDate: Tue, 17 Feb 2026 09:30:05 GMT"},
      {"password element", "<password>hunter2</password>", Removed("<password>", "</password>")},
      {"element with a namespace prefix", "<d:password>hunter2</d:password><d:user>bob</d:user>",
       Removed("<d:password>", "</d:password><d:user>bob</d:user>")},
      {"element with attributes", "<D:Token type=\"bearer\">abc</D:Token>",
       Removed("<D:Token type=\"bearer\">", "</D:Token>")},
      {"empty and other elements", "<password/><password></password><d:displayname>Work</d:displayname>",
       "<password/><password></password><d:displayname>Work</d:displayname>"},
      {"URL credentials", "GET https://bob:pa55@127.0.0.1:8080/cal.ics",
       Removed("GET https://", "@127.0.0.1:8080/cal.ics")},
      {"query parameter", "a=1&password=p&b=2", Removed("a=1&password=", "&b=2")},
      // Regression: a quoted value ended the value before it began.
      {"quoted attribute", "<form password=\"p w\" user=\"u\">", Removed("<form password=\"", "\" user=\"u\">")},
      {"JSON string member", "{\"refresh_token\": \"r\\\"1\", \"expires_in\": 3599}",
       Removed("{\"refresh_token\": \"", "\", \"expires_in\": 3599}")},
      {"custom token headers", "X-Auth-Token: a1\nPrivate-Token: p2\nX-API-Key: k3",
       Removed("X-Auth-Token:", "\nPrivate-Token:<REMOVED FROM LOG>\nX-API-Key:<REMOVED FROM LOG>")},
      {"token element", "<token>abc</token>", Removed("<token>", "</token>")},
      {"proxy URL", "Uses proxy http://bob:pa55@127.0.0.1:3128", Removed("Uses proxy http://", "@127.0.0.1:3128")},
      {"session and key members", "{\"ApiKey\": \"k\", \"SessionId\": 42}",
       Removed("{\"ApiKey\": \"", "\", \"SessionId\": <REMOVED FROM LOG>}")},
      {"plain text", "Summary of the meeting at 10:30 in room <b>4</b>",
       "Summary of the meeting at 10:30 in room <b>4</b>"},
  };
  for (const auto& row : rows)
  {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(row.expected, Hidden(row.text));
  }
}

TEST(SecretFilter, SettingsLinesKeepTheirKeys)
{
  const struct
  {
    const wchar_t* line;
    wxString logged;
  } rows[] = {
      {L"ProxyPassword=hunter2", L"ProxyPassword=<REMOVED FROM LOG>"},
      {L"ApiKey=abc", L"ApiKey=<REMOVED FROM LOG>"},
      {L"auth_code=abc=def", L"auth_code=<REMOVED FROM LOG>"},
      {L"Pwd=hunter2", L"Pwd=<REMOVED FROM LOG>"},
      {L"SessionId=abc", L"SessionId=<REMOVED FROM LOG>"},
      // Regression: credentials in the value of an ordinary key were dumped.
      {L"ProxyServer=http://bob:pa55@127.0.0.1:3128", L"ProxyServer=http://<REMOVED FROM LOG>@127.0.0.1:3128"},
      {L"ProxyServer=bob:pa55@127.0.0.1:3128", L"ProxyServer=<REMOVED FROM LOG>@127.0.0.1:3128"},
      {L"URL=https://127.0.0.1/cal.ics?private_token=t&view=week",
       L"URL=https://127.0.0.1/cal.ics?private_token=<REMOVED FROM LOG>&view=week"},
      {L"Email=bob@example.org", L"Email=bob@example.org"},
      {L"TimeFormat=%H:%M", L"TimeFormat=%H:%M"},
      {L"Name=Password", L"Name=Password"},
      {L"[Calendar_Password]", L"[Calendar_Password]"},
      {L"Password", L"Password"},
  };
  for (const auto& row : rows)
    EXPECT_EQ(row.logged, CSecretFilter::SettingsLine(row.line)) << row.line;
}
