#include "dialogs/WebPageView.h"

#include <dlfcn.h>
#include <unistd.h>

#include "platform/HelperFiles.h"
#include "util/Log.h"

namespace
{
const char c_ModuleName[] = "plumetra-web-page.so";
// Names the module to load, in place of the search (tests, unusual installs).
const char c_ModuleVariable[] = "PLUMETRA_WEB_PAGE_MODULE";

// Loaded once and never unloaded: the engine keeps threads and handlers of
// its own that outlive any one view.
PlumetraMakeWebPageViewFunction MakeFunction()
{
  static PlumetraMakeWebPageViewFunction function = []() -> PlumetraMakeWebPageViewFunction {
    const std::string path = helper_files::Find(c_ModuleName, c_ModuleVariable, R_OK);
    if (path.empty())
    {
      CLog::ErrorArgs(L"CWebPageView::Make(): no module \"%s\" found.", wxString(c_ModuleName));
      return nullptr;
    }
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (!module)
    {
      CLog::ErrorArgs(L"CWebPageView::Make(): the module cannot be loaded: %s", wxString::FromUTF8(dlerror()));
      return nullptr;
    }
    auto* found = reinterpret_cast<PlumetraMakeWebPageViewFunction>(dlsym(module, c_MakeWebPageViewName));
    if (!found)
      CLog::ErrorArgs(L"CWebPageView::Make(): %s has no entry point.", wxString::FromUTF8(path));
    return found;
  }();
  return function;
}
}  // namespace

std::unique_ptr<CWebPageView> CWebPageView::Make(wxWindow* parent, Options options)
{
  const PlumetraMakeWebPageViewFunction make = MakeFunction();
  return std::unique_ptr<CWebPageView>(make ? make(parent, options) : nullptr);
}
