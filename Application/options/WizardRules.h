// The window-free rules of the new-calendar wizard: which kinds it offers
// and how it labels them, which control a settings row gets, how a typed
// value is checked and completed, and the name it proposes. The wizard's
// pages keep the windows and call these. GUI thread (they touch no window,
// but the rows they read are the GUI thread's).
#pragma once

#include <vector>

#include <wx/arrstr.h>
#include <wx/string.h>

#include "config/ConfigTypes.h"

struct CalendarHandlerSetting;

namespace wizard_rules
{
// A registered kind as the kind page sees it.
struct RegisteredKind
{
  wxString name;
  unsigned int eventFlags = 0;
  unsigned int taskFlags = 0;
};
// One entry of the kind page: the kind's name and its translated label.
struct OfferedKind
{
  wxString name;
  wxString label;
};
// The kinds flagged for the wizard in their event or task words, in
// registration order, except that the local file kind always comes first;
// "(local)" and "(deprecated)" are added to the labels as they apply.
std::vector<OfferedKind> OfferedKinds(const std::vector<RegisteredKind>& registered);

// The control the settings page makes for a row, by its type code; rows of
// any other code get none.
enum class ControlKind
{
  None,
  Text,      // plain text, e-mail, web and CalDAV addresses
  File,      // text with a browse button, starting empty
  Password,  // text, masked
  Choice     // read-only combo box; the number is the chosen index
};
ControlKind ControlOf(int type);
// The id of a combo box made after `controlsBefore` other controls; the page
// routes every id from c_FirstComboId on to its choice handler.
constexpr int c_FirstComboId = 6000;
constexpr int c_LastComboId = 6999;
int ComboId(size_t controlsBefore);
// A combo box shows the entries calendar_rows::ShownChoices gives.

// Why a typed value is refused.
enum class TextProblem
{
  None,
  NoAt,            // e-mail without "@"
  FileIsUrl,       // a local file name holding "://"
  FileIsUnc,       // a local file name starting with two backslashes
  FileEmpty,
  FileIsFolder,    // ends in a folder separator
  UrlEmpty,
  UrlNoProtocol
};
// Checks the text of a row of `type` (types without checks pass).
TextProblem CheckText(int type, const wxString& text);
// The translated headline and text the user is shown for a problem.
struct Message
{
  wxString headline;
  wxString text;
};
Message MessageFor(TextProblem problem);
// Whether a calendar file's address (type 4) names a folder, which the
// user is asked to confirm.
bool AddressNamesFolder(int type, const wxString& text);
// Adds ".ics" to a local file name without an extension (the whole path
// then comes back as the text) and to a calendar file's address without a
// "." anywhere; true when it did.
bool AddExtension(int type, wxString& text);

// The name the name page proposes for a kind's suggestion: the first
// letter in upper case, "/", "\" and ";" made "_", then a number from 2 on
// appended while an existing calendar has that name (case ignored). Empty
// for an empty suggestion.
wxString ProposedName(const wxString& suggestion, const CCalendarArray& calendars);
}  // namespace wizard_rules
