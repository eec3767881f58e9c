// PrintToPdf: lays a printout's pages into a PDF file instead of sending
// them to a printer, without any dialog: the paper and orientation of the
// print data, one PDF page per printed page. What tests print through; the
// page geometry matches a printer of 72 dots per inch. GUI thread.
#pragma once

#include <wx/string.h>

class wxPrintData;
class wxPrintout;

// False when the printout has no page or the file could not be written
// (logged with its path); a file that failed may be left incomplete.
bool PrintToPdf(wxPrintout& printout, const wxPrintData& data, const wxString& path);
