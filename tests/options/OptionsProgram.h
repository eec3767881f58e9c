// The context the options dialogs are handed, built over a test program's
// real, empty services, with an opener that asks for nothing.
#pragma once

#include <wx/string.h>

#include "common/TestProgram.h"
#include "config/Config.h"
#include "options/DialogOptions.h"

namespace testing_seams
{
// Takes the dialog's requests and does nothing with them.
class CQuietOptionsHost : public COptionsHost
{
 public:
  void RequestRefresh() override {}
  void ShowHelp(const wxString&, wxTopLevelWindow&) override {}
  void EnableMenuBar(bool) override {}
};

inline COptionsHost& QuietOptionsHost()
{
  static CQuietOptionsHost host;
  return host;
}

inline OptionsContext OptionsOf(const TestProgram& program, COptionsHost& host = QuietOptionsHost())
{
  OptionsContext context(program.Context(), host);
  context.applicationTitle = L"Plumetra";
  return context;
}
}  // namespace testing_seams
