// A local iCalendar calendar: reading the file into the store, saving a
// change into it, removing an item from it, and importing and exporting it.
#include <cstdint>
#include <memory>

#include <libical/ical.h>

#include "FuzzSupport.h"
#include "handlers/HostServices.h"
#include "handlers/iCalendarHandler.h"
#include "model/CalendarManager.h"
#include "model/TimeConverter.h"

namespace
{
// The program above the handlers: it takes no request (the handler files
// into its own store).
class CFuzzHost : public CHostServices
{
public:
  bool Post(eRequest, const wxString&, int, long) override { return true; }
  wxString Authenticate(const wxString&, const wxString&, const wxString&) override { return wxString(); }
  wxString ChooseFile(wxWindow*, long, const wchar_t*) override { return wxString(); }
  long long GetStartTime() override { return 0; }
  bool UsesKeyStore() override { return true; }
};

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

const char* const c_Change =
    "BEGIN:VEVENT\r\nUID:fuzz-change\r\nDTSTAMP:20260101T080000Z\r\nDTSTART:20260217T090000Z\r\n"
    "SUMMARY:Changed\r\nEND:VEVENT\r\n";
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  static CFuzzHost host;
  static const bool installed = [] {
    CHostServices::Install(&host);
    return true;
  }();
  (void)installed;
  fuzz_support::Start(fuzz_support::CONSOLE);
  const wxString folder = fuzz_support::NewInput();
  // Zones a file brings go into the program-wide table.
  CTimeConverter::Clear();
  CTimeConverter::Initialize();

  const wxString path = fuzz_support::WriteFile(L"home.ics", data, size);
  auto handler = std::make_unique<CiCalendarHandler>(nullptr, L"Home", L"iCalendar Format");
  handler->m_FileName = path;
  {
    auto store = std::make_unique<CCalendarManager>();
    handler->SetStore(store.get());
    handler->Read();
    bool allWritten = false;
    store->FlushComponents(allWritten);
    handler->SetStore(nullptr);
  }

  CItems change;
  change.m_Array.Add(icalcomponent_new_from_string(c_Change));
  handler->Write(change.m_Array);
  handler->Remove(change.m_Array);
  fuzz_support::WriteFile(L"home.ics", data, size);

  CItems imported;
  handler->Import(imported.m_Array, path);
  if (!imported.m_Array.empty())
    handler->Export(imported.m_Array, folder + L"export.ics");
  return 0;
}
