// CConflictFile: keeps the local version of an item that a server refused
// because its own copy changed meanwhile. The server's version wins in the
// calendar; the local one is written beside the backups so that the user can
// still find it (the refusal's message names the file). Any thread; touches
// only the file it writes.
#pragma once

#include <string>

#include <wx/string.h>

class CConflictFile
{
public:
  // Writes `text` (iCalendar) whole to "<folder>/<yyyymmdd-hhmmss>-<stem>-
  // <uid>-conflict.ics", readable by the user only, never replacing an
  // earlier conflict file (a number is added). `stem` names the calendar,
  // `uid` the item; characters a file name should not carry become "_".
  // The folder is made (0700) when missing. The path, or empty on failure.
  static wxString Keep(const wxString& folder, const wxString& stem, const wxString& uid, const std::string& text);
  // `text` as one safe file-name part of at most `length` characters.
  static wxString SafeName(const wxString& text, size_t length = 64);
};
