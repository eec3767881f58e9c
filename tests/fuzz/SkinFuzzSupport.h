// What the two skin drivers share: a skin is read as the program reads it,
// with the skin's variables kept in a settings file of the scratch folder.
#pragma once

#include <functional>
#include <memory>

#include <wx/fileconf.h>

#include "config/Config.h"
#include "../common/TestProgram.h"
#include "skin/ViewContext.h"

namespace fuzz_support
{
// Opens the settings file below `folder` (NewInput()'s answer), runs `read`
// with a view context on those settings and closes the file unwritten.
inline void ReadWithSkinSettings(const wxString& folder, const std::function<void(const ViewContext&)>& read)
{
  // Real, empty services for each input, so that no input sees what an
  // earlier one left in them.
  testing_seams::TestProgram program;
  std::unique_ptr<wxFileConfig> store = CConfig::CreateStore(folder + L"config/plumetra2.ini");
  wxConfigBase::Set(store.get());
  {
    read(ViewContext{program.store, program.alarms, program.tasks, program.categories, *CConfig::Current(),
                     program.Context().windows});
  }
  wxConfigBase::Set(nullptr);
  store->DisableAutoSave();
}
}  // namespace fuzz_support
