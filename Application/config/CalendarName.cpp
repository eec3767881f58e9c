#include "config/CalendarName.h"

#include <wx/intl.h>
#include <wx/uri.h>

#include "config/ConfigStore.h"
#include "util/Md5.h"

namespace calendar_name
{
namespace
{
// A character the user cannot see, by its name.
wxString Described(wxUniChar c)
{
  switch (c.GetValue())
  {
    case L'\t':
      return _("tab");
    case L'\n':
      return _("line feed");
    case L'\r':
      return _("carriage return");
    case 0x7f:
      return _("DEL");
    default:
      return c.GetValue() < 0x20 || c.GetValue() == 0x7f ? wxString::Format(L"U+%04X", c.GetValue())
                                                          : wxString::Format(L"'%s'", wxString(c));
  }
}

Verdict Refused(Problem problem, const wxString& detail = wxString())
{
  Verdict verdict;
  verdict.problem = problem;
  verdict.detail = detail;
  return verdict;
}
}  // namespace

wxString Verdict::Headline() const
{
  switch (problem)
  {
    case Problem::Empty:
      return _("The calendar name is empty!");
    case Problem::InUse:
    case Problem::SharesOfflineCopy:
      return _("The calendar already exists!");
    case Problem::Reserved:
    case Problem::ControlCharacter:
    case Problem::Separator:
      return _("Illegal character!");
    case Problem::None:
      break;
  }
  return wxString();
}

wxString Verdict::Message() const
{
  switch (problem)
  {
    case Problem::Empty:
      return _("You must give a name for the calendar.");
    case Problem::Reserved:
      return wxString::Format(_("A calendar cannot be called \"%s\"."), detail);
    case Problem::ControlCharacter:
      return wxString::Format(_("It's not allowed to use the %s character in the name."), detail);
    case Problem::Separator:
      return _("It's not allowed to use the '/' or ';' characters in the name.");
    case Problem::InUse:
      return wxString::Format(_("A calendar called \"%s\" already exists."), detail);
    case Problem::SharesOfflineCopy:
      return wxString::Format(_("The name is too close to the calendar \"%s\": both would keep their offline copy in "
                                "one file (\\ : * ? \" < > | are all stored as _). Please choose some other name."),
                              detail);
    case Problem::None:
      break;
  }
  return wxString();
}

wxString OfflineName(const wxString& kind, const wxString& calendarId)
{
  return kind + L"-" + calendarId + L"-Offline";
}

wxString OfflineNameWithFile(const wxString& kind, const wxString& calendarId, const wxString& file)
{
  // Every plain name shows "-offline-" (in any case: a folder may ignore
  // case) where its id ends. Two plain names can only be one file when one
  // of them shows it there and once more before, inside its id: such an id
  // takes the digest. The prefix is tested as the file name folds it, so no
  // folded character or escape can hide an occurrence.
  const wxString prefix = OfflineName(kind, calendarId) + L"-";
  const wxString folded = OfflineFileName(prefix).Lower();
  int seen = 0;
  for (size_t at = folded.find(L"-offline-"); at != wxString::npos; at = folded.find(L"-offline-", at + 1))
    ++seen;
  if (seen < 2)
    return prefix + file;
  const wxScopedCharBuffer bytes = (calendarId + L"\n" + file).utf8_str();
  MD5Context context;
  MD5Init(&context);
  MD5Update(&context, reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<unsigned int>(bytes.length()));
  unsigned char digest[16];
  MD5Final(digest, &context);
  wxString hex;
  for (unsigned char byte : digest)
    hex << wxString::Format(L"%02x", byte);
  // No "-offline-" at all, so no plain name can be this one.
  return OfflineName(kind, hex);
}

wxString OfflineFileName(const wxString& name)
{
  // The extension is appended, never swapped in: ids that differ only
  // after a dot ("team.a", "team.b", e-mail addresses) must not share one
  // copy.
  wxString safe = name;
  if (safe.Lower().EndsWith(L".ics"))
    safe.RemoveLast(4);
  safe += L".ics";
  for (const wchar_t* c = L"\\/:*?\"<>|"; *c; ++c) safe.Replace(wxString(*c), L"_");
  // A name that parses as a fragment or query would lose its tail: escape
  // what a URI path cannot hold (blanks and non-ASCII become %-escapes of
  // their UTF-8 bytes), then give blanks back.
  safe.Replace(L"#", L"%23");
  wxString escaped = wxURI(safe).BuildURI();
  escaped.Replace(L"%20", L" ");
  return escaped;
}

Verdict CheckStorable(const wxString& name)
{
  wxString group;
  if (config_store::EncodeGroupName(name, group))
    return Verdict();
  if (name.empty())
    return Refused(Problem::Empty);
  for (wxUniChar c : name)
    if (c.GetValue() < 0x20 || c.GetValue() == 0x7f)
      return Refused(Problem::ControlCharacter, Described(c));
  return Refused(Problem::Reserved, name);
}

Verdict Check(const wxString& name, const wxArrayString& taken)
{
  Verdict verdict = CheckStorable(name);
  if (!verdict.Accepted())
    return verdict;
  for (wxUniChar c : name)
    if (c == L'/' || c == L';')
      return Refused(Problem::Separator, Described(c));
  for (const wxString& other : taken)
    if (other.IsSameAs(name, false))
      return Refused(Problem::InUse, name);
  // Calendars of one kind differ in their ids alone; without case too: a
  // portable folder may sit on a file system that ignores it.
  const auto copyOf = [](const wxString& id) { return OfflineFileName(OfflineName(wxString(), id)).Lower(); };
  const wxString file = copyOf(name);
  for (const wxString& other : taken)
    if (copyOf(other) == file)
      return Refused(Problem::SharesOfflineCopy, other);
  return verdict;
}
}  // namespace calendar_name
