// Requests a second start forwards to the running instance. The first byte
// picks the data format the peer claims (UTF-8, UTF-16, UTF-32 or another);
// the rest is the request as received.
#include <cstdint>
#include <cstring>
#include <vector>

#include <wx/sckipc.h>

#include "FuzzSupport.h"
#include "shell/IPCServer.h"
#include "shell/Plumetra.h"
#include "util/Util.h"
#include "windows/CustomEvent.h"

// The request decoder lives beside the application object it posts to.
wxIMPLEMENT_APP_NO_MAIN(CPlumetra);

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  fuzz_support::Start(fuzz_support::CONSOLE);
  fuzz_support::NewInput();
  if (size == 0)
    return 0;
  static const wxIPCFormat c_Formats[] = {wxIPC_UTF8TEXT, wxIPC_UTF16TEXT, wxIPC_UTF32TEXT, wxIPC_TEXT};
  const wxIPCFormat format = c_Formats[data[0] % 4];

  // The toolkit hands the request over in a buffer of its own, allocated
  // and so aligned for any code unit.
  std::vector<uint32_t> buffer((size - 1 + 3) / 4 + 1);
  memcpy(buffer.data(), data + 1, size - 1);

  bool ok = true;
  std::unique_ptr<wxCommandEvent> event = CIPCConnection::DecodeRequest(buffer.data(), size - 1, format, ok);
  fuzz_support::Check(ok || !event, "an unknown format gives no request");
  if (event && event->GetId() == CUSTOM_EVENT_EXECUTE_ACTION)
  {
    // The event carries the action to its handler, which deletes it.
    Action* action = static_cast<Action*>(event->GetClientData());
    fuzz_support::Check(action != nullptr, "an action request carries its action");
    CUtil::ActionToString(action);
    delete action;
  }
  return 0;
}
