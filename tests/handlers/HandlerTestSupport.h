// Helpers of the handler tests: a scratch folder, the requests that host
// functions post to the control window, and file modes that bite for root.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include <wx/string.h>

class wxEvtHandler;

// A fresh folder, removed with everything in it when the scope ends.
class ScopedFolder
{
public:
  ScopedFolder();
  ~ScopedFolder();

  // Ends with a separator.
  const wxString& Path() const { return m_Path; }
  wxString File(const wxString& name) const { return m_Path + name; }

private:
  wxString m_Path;
};

// One custom command event as it was posted.
struct PostedRequest
{
  int id = 0;
  wxString text;
  int number = 0;
  long extra = 0;
};

// While it lives the control window exists, and every custom event posted
// to it (from any thread) is kept here instead of being acted on.
class CapturedRequests
{
public:
  CapturedRequests();
  ~CapturedRequests();

  // Every request of that id posted so far, in order.
  std::vector<PostedRequest> Of(int id);
  void Clear();

private:
  std::vector<PostedRequest> m_Requests;
  std::mutex m_Mutex;  // monitor threads post too
  wxEvtHandler* m_Catcher;
  bool m_OwnWindow = false;
};

// Root ignores file modes; for the scope this thread does not (the
// effective override capabilities are dropped and restored afterwards).
class ScopedFileModesApply
{
public:
  ScopedFileModesApply();
  ~ScopedFileModesApply();

private:
  unsigned m_Saved = 0;  // the effective set before
  bool m_Dropped = false;
};

std::string ReadText(const wxString& path);
void WriteText(const wxString& path, const std::string& text);
// CRLF-ended lines joined.
std::string IcsLines(const std::vector<std::string>& lines);
