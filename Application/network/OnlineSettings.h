// Settings the online kinds (Google, Outlook.com, Remember The Milk) handle
// alike: the poll row, the choice a row shows and the account the wizard
// suggests. Used only by those handlers' .cpp files; GUI thread.
#pragma once

#include <wx/string.h>

#include "handlers/CalendarHandler.h"

class wxConfigBase;

namespace online_settings
{
// The chosen entry when the row's index is valid, else its text.
wxString ChosenText(const CalendarHandlerSetting& row);

// "Poll frequency (mins)": "Never", 15, 30, 60 and 120; any other stored
// value stays selectable as a sixth choice. Hidden in the wizard.
void PollRow(CalendarHandlerSetting& row, int minutes);

// The minutes the poll row shows; 0 for text that is no whole number in
// the range a setting holds.
int ChosenMinutes(const CalendarHandlerSetting& row);

// Shows `choices` in the wizard's row `index` as a `type` row in place of
// what it offered before, with the first one chosen; the rows the wizard
// refreshes, as RunSettingsAction returns them.
wxArrayInt OfferChoices(CalendarHandlerSetting& row, int index, int type, const wxArrayString& choices);

// The "Email" of the first calendar of `kind` that has one, for the
// wizard's new calendar; empty when none has.
wxString FirstEmail(wxConfigBase& config, const wxString& kind);
}  // namespace online_settings
