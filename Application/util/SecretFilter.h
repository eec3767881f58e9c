// CSecretFilter: keeps credentials out of log text. One list of name parts
// decides what names a secret, for settings keys, HTTP headers, URL and form
// parameters, JSON members and XML elements alike; the name stays visible
// and its value becomes c_Removed. Stateless; any thread.
#pragma once

#include <wx/string.h>

class CSecretFilter
{
public:
  CSecretFilter() = delete;

  static const wchar_t c_Removed[];  // "<REMOVED FROM LOG>"

  // Whether a key, header, parameter or element name carries a credential:
  // a password, token, secret, key, code (authorisation codes), frob,
  // signature, session or cookie, in any case and anywhere in the name.
  static bool IsSecretName(const wxString& name);

  // One line of a settings file: "key=value" with a secret key keeps the
  // key; any other value is passed through Hide(), and a leading
  // "user:password@" (a proxy address without a scheme) goes too. Lines
  // without "=" (group headers) come back as they are.
  static wxString SettingsLine(const wxString& line);

  // Hides every credential in traced transfer text: the values of secret
  // headers up to their line's end (also after a prefix on the same line),
  // user-info in URLs, secret name=value parameters (quoted values whole),
  // "name": value members of JSON and the text of secret XML elements.
  static void Hide(wxString& text);
  // A copy of `text` with its secrets hidden, for a log line.
  static wxString Hidden(wxString text)
  {
    Hide(text);
    return text;
  }
};
