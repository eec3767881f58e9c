// Settings files: the program's own settings file as it is loaded and saved
// at start-up, and the side files (alarms, categories, task states) read
// through the local INI reader.
#include <cstdint>
#include <memory>

#include <wx/fileconf.h>

#include "FuzzSupport.h"
#include "config/Config.h"
#include "util/LocalIni.h"

namespace
{
// Reads every value of every group below the current one.
void Walk(wxConfigBase& ini, int depth)
{
  // Nested groups come from the file's "[a/b/c]" names; a depth limit keeps
  // the walk linear in the input.
  if (depth > 64)
    return;
  wxString name;
  long cookie = 0;
  for (bool more = ini.GetFirstEntry(name, cookie); more; more = ini.GetNextEntry(name, cookie))
  {
    wxString value;
    ini.Read(name, &value);
    long number = 0;
    ini.Read(name, &number);
  }
  wxArrayString groups;
  cookie = 0;
  for (bool more = ini.GetFirstGroup(name, cookie); more; more = ini.GetNextGroup(name, cookie))
    groups.Add(name);
  for (const wxString& group : groups)
  {
    const wxString here = ini.GetPath();
    ini.SetPath(group);
    Walk(ini, depth + 1);
    ini.SetPath(here.empty() ? wxString(L"/") : here);
  }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  fuzz_support::Start(fuzz_support::CONSOLE);
  fuzz_support::NewInput();

  const wxString side = fuzz_support::WriteFile(L"config/alarms.ini", data, size);
  {
    std::unique_ptr<wxFileConfig> ini = CLocalIni::Open(side, CLocalIni::EXPAND_ENVIRONMENT);
    Walk(*ini, 0);
    ini->Write(L"/Fuzz/Touched", 1L);
    ini->Flush();
  }

  const wxString settings = fuzz_support::WriteFile(L"config/plumetra2.ini", data, size);
  std::unique_ptr<wxFileConfig> store = CConfig::CreateStore(settings);
  wxConfigBase::Set(store.get());
  CConfig* config = CConfig::Current();
  config->Load();
  config->Save(true);
  wxConfigBase::Set(nullptr);
  return 0;
}
