/*
 * Gives the program's own command event type its one definition.
 */
#include "windows/CustomEvent.h"

wxDEFINE_EVENT(wxEVT_CUSTOM_EVENT, wxCommandEvent);
