/*
 * Builds one error text for the task services and sends it either to the user or, stripped of
 * secrets, to the log.
 */
#include "tasks/ServiceError.h"

#include <wx/intl.h>

#include "handlers/HostFunctions.h"
#include "handlers/ThreadHelper.h"
#include "network/CurlTransfer.h"
#include "util/Clock.h"
#include "util/Log.h"
#include "util/SecretFilter.h"

namespace task_service
{
void ShowError(const wxString& heading, const wxString& text, int code, long status, bool suppress)
{
  wxString message = L"[" + CClock::Now().FormatTime() + L"] " + heading;
  if (!text.empty())
    message += L"\n" + text;
  // Callers whose text already explains the failure pass code 0 and status 200, which adds no line
  // here; code 0 with status 503 does add one.
  if (code != 0 || !curl_transfer::IsSuccess(status))
    message += L"\n" + wxString::Format(_("Server returned result: (%i) %i %s."), code, static_cast<int>(status),
                                        CThreadHelper::GetError(code, static_cast<int>(status), PROTOCOL_HTTP));
  if (suppress)
  {
    CSecretFilter::Hide(message);
    Plumetra_Log(CLog::LOG_ERROR, message.wc_str());
  }
  else
    Plumetra_Message(message, 0x104, true);
}
}  // namespace task_service
