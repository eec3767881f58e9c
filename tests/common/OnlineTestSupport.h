// What the tests of the online kinds share: the seams pinned around each
// test (short sync timings, every service address on a closed local port),
// a stand-in peer started over HTTPS with the test CA trusted, waiting on
// the GUI thread's queue, and the settings requests a worker posts.
#pragma once

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include <wx/fileconf.h>
#include <wx/string.h>

#include "HandlerTestSupport.h"
#include "common/LoopbackServer.h"
#include "config/ServiceAddresses.h"

namespace online_test
{
// Short sync timings, `host`'s start an hour back, and every service
// address on a closed local port: nothing may leave the machine, whatever a
// test forgets to start.
void PinSeams(CTestHost& host);
// Undoes PinSeams and the trusted CA, then runs the GUI thread's queue.
void UnpinSeams();

// Makes the test certificates in `folder`, trusts their CA and starts the
// stand-in script with `arguments` and "--cert <cert> <key>" on `port` (0:
// any free one), then points `services` at it. Null, with a test failure
// naming `what`, when it does not start.
std::unique_ptr<CLoopbackServer> StartStandIn(const std::string& folder, const char* script,
                                              std::vector<std::string> arguments, int port,
                                              std::initializer_list<CServiceAddresses::eService> services,
                                              const char* what, std::unique_ptr<CTestCertificates>& certificates);

// Runs the GUI thread's queued events until `done` holds, at most `ms`.
bool WaitFor(const std::function<bool()>& done, int ms);
// The settings requests posted to `host` so far, as "section;key;value".
std::vector<wxString> SettingWrites(CTestHost& host);
// Writes what the settings requests ask for into `file`, as the GUI thread
// would, and forgets every request of `host`.
void ApplySettingWrites(CTestHost& host, wxFileConfig& file);
}  // namespace online_test
