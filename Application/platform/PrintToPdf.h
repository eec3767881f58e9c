// PrintToPdf: prints a printout into a PDF file without any dialog, through
// the toolkit's own printer surface (the one a printer or GTK's "Print to
// File" gets), on the paper and in the orientation of the print data, one
// PDF page per printed page. GTK finds no virtual printer without its
// dialog, so its export operation stands in for the chosen printer. What
// tests print through. GUI thread.
#pragma once

#include <wx/string.h>

class wxPrintData;
class wxPrintout;

// False when the printout has no page or the file could not be written
// (logged with its path); a file that failed may be left incomplete.
bool PrintToPdf(wxPrintout& printout, const wxPrintData& data, const wxString& path);
