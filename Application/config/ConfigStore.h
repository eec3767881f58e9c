// Typed access to the settings store (the toolkit's global configuration
// object) shared by the setting objects and the settings object, and the one
// rule by which a name becomes a group of the settings file. GUI thread.
#pragma once

#include <wx/string.h>

class wxConfigBase;

namespace config_store
{
// The toolkit's global store; the toolkit makes one on first use when none
// is installed.
wxConfigBase* Store();

// False when the entry is missing or cannot be read as the type; `value`
// is then left as it was. Integers outside the signed 32-bit range count
// as unreadable; a truth value is any integer, non-zero meaning true.
bool ReadValue(wxConfigBase* store, const wxString& key, int& value);
bool ReadValue(wxConfigBase* store, const wxString& key, bool& value);
// Expands environment-variable references when the store is set to.
bool ReadValue(wxConfigBase* store, const wxString& key, wxString& value);

void WriteValue(wxConfigBase* store, const wxString& key, int value);
void WriteValue(wxConfigBase* store, const wxString& key, bool value);
void WriteValue(wxConfigBase* store, const wxString& key, const wxString& value);

// The group name under which `name` is stored: "/" escaped as "_#FS#_".
// False for a name that could address another group or break the file's
// lines: empty, "." or "..", or holding a control character.
bool EncodeGroupName(const wxString& name, wxString& group);

// The leading decimal integer of a text, as strtol reads it (white space
// and a sign may precede it); 0 when there is none or it is outside int.
int LeadingInt(const wxString& text);
}  // namespace config_store
