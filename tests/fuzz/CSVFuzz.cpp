// The CSV calendar kind: import of a file, export of what came in, import
// of that export again (the dates must survive the round trip), and an
// export onto a full disk (the old file stays whole, the failure is
// reported and no temporary file is left).
#include <signal.h>
#include <sys/resource.h>

#include <cstdint>
#include <string>

#include <libical/ical.h>
#include <wx/dir.h>
#include <wx/ffile.h>

#include "FuzzSupport.h"
#include "handlers/CSVFormatHandler.h"
#include "model/TimeConverter.h"

namespace
{
// The libical components of one import; the caller of Import owns them.
class CItems
{
public:
  ~CItems()
  {
    for (icalcomponent* component : m_Array)
      icalcomponent_free(component);
  }
  CIcalComponentArray m_Array;
};

// Year, month and day of the start, or "" for none; the time of day may
// move with the zone the export writes in.
std::string StartDay(icalcomponent* component)
{
  const icaltimetype start = icalcomponent_get_dtstart(component);
  if (icaltime_is_null_time(start))
    return std::string();
  char text[32];
  snprintf(text, sizeof text, "%04d-%02d-%02d", start.year, start.month, start.day);
  return text;
}

bool SameKind(const CIcalComponentArray& items)
{
  for (icalcomponent* component : items)
    if (!component || icalcomponent_isa(component) != icalcomponent_isa(items[0]))
      return false;
  return true;
}

std::string ReadAll(const wxString& path)
{
  std::string bytes;
  wxFFile file(path, L"rb");
  if (file.IsOpened())
  {
    bytes.resize(static_cast<size_t>(file.Length()));
    bytes.resize(file.Read(bytes.data(), bytes.size()));
  }
  return bytes;
}

// Files may not grow beyond `bytes` while it lives: what a full disk does to
// a write, without filling a disk.
class CScopedFileLimit
{
public:
  explicit CScopedFileLimit(rlim_t bytes)
  {
    getrlimit(RLIMIT_FSIZE, &m_Saved);
    m_Handler = signal(SIGXFSZ, SIG_IGN);
    rlimit limit = m_Saved;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~CScopedFileLimit()
  {
    setrlimit(RLIMIT_FSIZE, &m_Saved);
    signal(SIGXFSZ, m_Handler);
  }

private:
  rlimit m_Saved{};
  sighandler_t m_Handler;
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  static const bool zones = [] {
    CTimeConverter::Initialize();
    return true;
  }();
  (void)zones;
  fuzz_support::Start(fuzz_support::CONSOLE);
  const wxString folder = fuzz_support::NewInput();

  CCSVFormatHandler handler(nullptr, L"csv", L"Comma Separated Values");
  CItems first;
  if (!handler.Import(first.m_Array, fuzz_support::WriteFile(L"in.csv", data, size)) || first.m_Array.empty() ||
      !SameKind(first.m_Array))
    return 0;

  const wxString exported = folder + L"out.csv";
  fuzz_support::Check(handler.Export(first.m_Array, exported), "what was imported exports");
  CCSVFormatHandler again(nullptr, L"csv", L"Comma Separated Values");
  CItems second;
  fuzz_support::Check(again.Import(second.m_Array, exported), "an export imports");
  fuzz_support::Check(second.m_Array.size() == first.m_Array.size(), "every item comes back");
  for (size_t i = 0; i < first.m_Array.size(); i++)
    fuzz_support::Check(StartDay(first.m_Array[i]) == StartDay(second.m_Array[i]), "the start day comes back");

  // Half the export fits on the disk.
  const std::string whole = ReadAll(exported);
  const std::string old = "old export\n";
  const wxString target = fuzz_support::WriteFile(L"full/out.csv", old);
  bool written = false;
  {
    CScopedFileLimit full(whole.size() / 2);
    written = handler.Export(first.m_Array, target);
  }
  fuzz_support::Check(!written, "a write onto a full disk fails");
  fuzz_support::Check(ReadAll(target) == old, "a failed export leaves the old file whole");
  wxArrayString left;
  wxDir::GetAllFiles(folder + L"full", &left, wxEmptyString, wxDIR_FILES | wxDIR_HIDDEN);
  fuzz_support::Check(left.size() == 1, "a failed export leaves no temporary file");
  return 0;
}
