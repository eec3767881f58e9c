/*
 * Turns registered kinds, row types and typed text into the answers the wizard's pages act on, in
 * functions that keep no state between calls. Kinds are filtered and labelled by their flag bits,
 * while a row's control, check and completion all depend on its CalendarHandlerSetting type code.
 * A typed value belongs in CheckText first, whose problem code MessageFor turns into wording.
 * AddressNamesFolder and AddExtension are meant for text that passed, and the folder question has
 * to come before the extension, which can hide a trailing "/".
 */
#include "options/WizardRules.h"

#include <wx/filename.h>
#include <wx/intl.h>

#include "handlers/CalendarHandler.h"

namespace wizard_rules
{
namespace
{
// Compared with the registered name before translation, so it must stay untranslated and match
// that name exactly.
const wchar_t* const c_LocalFileKind = L"iCalendar Format";

bool HasBit(const RegisteredKind& kind, unsigned int bit)
{
  // The two words are merged, so a kind that sets the bit for tasks alone counts as well.
  return ((kind.eventFlags | kind.taskFlags) & bit) != 0;
}

wxString WithNote(const wxString& label, const wxString& note)
{
  return label + L" (" + note + L")";
}

bool SameNameExists(const wxString& name, const CCalendarArray& calendars)
{
  for (const CalendarItem& item : calendars)
    if (item.m_Name.IsSameAs(name, false))
      return true;
  return false;
}
}  // namespace

std::vector<OfferedKind> OfferedKinds(const std::vector<RegisteredKind>& registered)
{
  std::vector<OfferedKind> offered;
  for (const RegisteredKind& kind : registered)
  {
    if (!HasBit(kind, CCalendarHandler::SUPPORT_WIZARD))
      continue;
    const wxString label = wxGetTranslation(kind.name);
    if (kind.name == c_LocalFileKind)
    {
      // Goes to the front wherever it was registered; this branch also skips the deprecated check,
      // so the entry only ever gets the "local" note.
      offered.insert(offered.begin(), {kind.name, WithNote(label, _("local"))});
      continue;
    }
    offered.push_back(
        {kind.name, HasBit(kind, CCalendarHandler::SUPPORT_DEPRECATED) ? WithNote(label, _("deprecated")) : label});
  }
  return offered;
}

ControlKind ControlOf(int type)
{
  switch (type)
  {
    case CalendarHandlerSetting::TYPE_TEXT:
    case CalendarHandlerSetting::TYPE_EMAIL:
    // The address of a calendar file is typed like any other address; only TYPE_FILE gets the
    // browse button.
    case CalendarHandlerSetting::TYPE_FILE_URL:
    case CalendarHandlerSetting::TYPE_URL:
      return ControlKind::Text;
    case CalendarHandlerSetting::TYPE_FILE:
      return ControlKind::File;
    case CalendarHandlerSetting::TYPE_PASSWORD:
      return ControlKind::Password;
    case CalendarHandlerSetting::TYPE_CHOICE:
    case CalendarHandlerSetting::TYPE_LABELLED_CHOICE:
      return ControlKind::Choice;
    default:
      return ControlKind::None;
  }
}

// With 3 controls before it a combo box gets 6003. The count is not checked here: 999 is the last
// one that stays within c_LastComboId.
int ComboId(size_t controlsBefore)
{
  return c_FirstComboId + static_cast<int>(controlsBefore);
}

TextProblem CheckText(int type, const wxString& text)
{
  switch (type)
  {
    case CalendarHandlerSetting::TYPE_EMAIL:
      return text.Contains(L"@") ? TextProblem::None : TextProblem::NoAt;
    case CalendarHandlerSetting::TYPE_FILE:
      if (text.Contains(L"://"))
        return TextProblem::FileIsUrl;
      if (text.StartsWith(L"\\\\"))
        return TextProblem::FileIsUnc;
      if (text.empty())
        return TextProblem::FileEmpty;
      if (text.EndsWith(L"/") || text.EndsWith(L"\\"))
        return TextProblem::FileIsFolder;
      return TextProblem::None;
    case CalendarHandlerSetting::TYPE_FILE_URL:
    case CalendarHandlerSetting::TYPE_URL:
      if (text.empty())
        return TextProblem::UrlEmpty;
      // The separator may stand anywhere and the protocol itself is not looked at.
      return text.Contains(L"://") ? TextProblem::None : TextProblem::UrlNoProtocol;
    default:
      return TextProblem::None;
  }
}

Message MessageFor(TextProblem problem)
{
  switch (problem)
  {
    case TextProblem::NoAt:
      return {_("Incorrect email!"), _("You need to enter a full email address.")};
    case TextProblem::FileIsUrl:
      return {_("No urls allowed!"), _("Only local files can be defined as the file name.")};
    case TextProblem::FileIsUnc:
      return {_("No UNC paths allowed!"),
              _("It's not possible to use UNC paths as the file name. You need to map the network drive to be able "
                "to access the files on a server.")};
    case TextProblem::FileEmpty:
      return {_("No filename defined!"),
              _("You cannot leave the filename field empty. You need to define a file where the events and tasks "
                "will be stored.")};
    case TextProblem::FileIsFolder:
      return {_("The file name is missing."),
              _("If you are creating a new calendar you can enter anything as the name. Otherwise select an "
                "existing iCalendar (*.ics) file.")};
    case TextProblem::UrlEmpty:
      return {_("The url is empty!"),
              _("You cannot leave the url field empty. You need to define a file where the events and tasks will "
                "be stored.")};
    case TextProblem::UrlNoProtocol:
      return {_("The protocol is missing!"), _("Please give also the protocol for the url (e.g. \"http://\").")};
    // Named rather than left to a default, so a compiler that checks enum switches can point out a
    // new problem without a message.
    case TextProblem::None:
      break;
  }
  return {};
}

bool AddressNamesFolder(int type, const wxString& text)
{
  return type == CalendarHandlerSetting::TYPE_FILE_URL && text.EndsWith(L"/");
}

// An empty address has no dot and would become ".ics", hence the check for empty text beforehand.
bool AddExtension(int type, wxString& text)
{
  if (type == CalendarHandlerSetting::TYPE_FILE)
  {
    // wxFileName looks for the extension in the last path part only: "/data/v1.2/plan" still
    // becomes "/data/v1.2/plan.ics".
    wxFileName name(text);
    if (name.HasExt())
      return false;
    name.SetExt(L"ics");
    text = name.GetFullPath();
    return true;
  }
  // Any dot counts, the host's too: an address with a host name but no
  // file extension is taken as the server names it.
  if (type == CalendarHandlerSetting::TYPE_FILE_URL && !text.Contains(L"."))
  {
    text += L".ics";
    return true;
  }
  return false;
}

wxString ProposedName(const wxString& suggestion, const CCalendarArray& calendars)
{
  // The first letter is accessed below, which needs at least one character.
  if (suggestion.empty())
    return wxString();
  wxString base = suggestion;
  base[0] = wxString(base[0]).Upper()[0];
  // Done before the comparison, so that the name tested is the one returned.
  for (const wchar_t* character : {L"/", L"\\", L";"}) base.Replace(character, L"_");
  wxString candidate = base;
  // Each number is tried against every calendar again; the count of
  // calendars bounds the numbers that can be taken.
  for (int counter = 2; SameNameExists(candidate, calendars); ++counter)
    candidate = base + wxString::Format(L"%i", counter);
  // With "Work" and "work2" taken, "work" gives "Work3": the number always follows the base, never
  // an earlier number.
  return candidate;
}
}  // namespace wizard_rules
