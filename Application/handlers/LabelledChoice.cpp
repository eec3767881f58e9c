/*
 * Parses settings entries by their last separator; display reuses that parse, so both agree on
 * malformed entries.
 */
#include "handlers/LabelledChoice.h"

namespace labelled_choice
{
bool Split(const wxString& entry, wxString& name, wxString& id)
{
  const size_t at = entry.rfind(L"||");
  // "A||" has length 3 and at 1, so 3 >= 3 refuses it.
  if (at == wxString::npos || at == 0 || at + 2 >= entry.length())
    return false;
  name = entry.Left(at);
  id = entry.Mid(at + 2);
  return true;
}

wxString Shown(const wxString& entry)
{
  wxString name;
  wxString id;
  return Split(entry, name, id) ? name : entry;
}
}  // namespace labelled_choice
