#include "config/ConfigStore.h"

#include <cerrno>
#include <climits>
#include <cwchar>

#include <wx/config.h>

#include "util/Log.h"

#include "util/Util.h"

namespace config_store
{
wxConfigBase* Store()
{
  return wxConfigBase::Get();
}

bool ReadValue(wxConfigBase* store, const wxString& key, int& value)
{
  // Read as long and range-checked here: the toolkit's own int read asserts
  // on an out-of-range number instead of reporting it as unreadable.
  long number = 0;
  if (!store->Read(key, &number) || number < INT_MIN || number > INT_MAX)
    return false;
  value = static_cast<int>(number);
  return true;
}

bool ReadValue(wxConfigBase* store, const wxString& key, bool& value)
{
  long number = 0;
  if (!store->Read(key, &number))
    return false;
  value = number != 0;
  return true;
}

bool ReadValue(wxConfigBase* store, const wxString& key, wxString& value)
{
  wxString text;
  if (!store->Read(key, &text))
    return false;
  value = text;
  return true;
}

void WriteValue(wxConfigBase* store, const wxString& key, int value)
{
  store->Write(key, static_cast<long>(value));
}

void WriteValue(wxConfigBase* store, const wxString& key, bool value)
{
  store->Write(key, value);
}

void WriteValue(wxConfigBase* store, const wxString& key, const wxString& value)
{
  store->Write(key, value);
}

bool EncodeGroupName(const wxString& name, wxString& group)
{
  // "/" would be taken as a path, "." and ".." as steps up or nowhere, and a
  // line break would end the group's header line so that the entries after
  // it land in the group before.
  if (name.empty() || name == L"." || name == L"..")
    return false;
  for (wxUniChar c : name)
  {
    if (c.GetValue() < 0x20 || c.GetValue() == 0x7f)
      return false;
  }
  group = CUtil::EncodeForIni(name);
  return true;
}

int LeadingInt(const wxString& text)
{
  errno = 0;
  const long value = wcstol(text.wc_str(), nullptr, 10);
  if (errno == ERANGE || value < INT_MIN || value > INT_MAX)
    return 0;
  return static_cast<int>(value);
}
}  // namespace config_store
