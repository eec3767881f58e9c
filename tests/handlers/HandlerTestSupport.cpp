#include "HandlerTestSupport.h"

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>

#include <gtest/gtest.h>
#include <wx/event.h>
#include <wx/filename.h>

#include "control/ControlWindow.h"
#include "control/CustomEvent.h"
#include "shell/Plumetra.h"

ScopedFolder::ScopedFolder()
{
  char pattern[] = "/tmp/plumetra-handlers-XXXXXX";
  if (!mkdtemp(pattern))
    ADD_FAILURE() << "no scratch folder";
  m_Path = wxString(pattern) + L"/";
}

ScopedFolder::~ScopedFolder()
{
  // Folders a test made read-only must be writable again to be removed.
  system(("chmod -R u+w '" + std::string(m_Path.fn_str()) + "'").c_str());
  wxFileName::Rmdir(m_Path, wxPATH_RMDIR_RECURSIVE);
}

namespace
{
// Takes each event as it is posted, from whichever thread posts it.
class CCatcher : public wxEvtHandler
{
public:
  CCatcher(std::vector<PostedRequest>& requests, std::mutex& mutex) : m_Requests(requests), m_Mutex(mutex) {}

  void QueueEvent(wxEvent* event) override
  {
    std::unique_ptr<wxEvent> owned(event);
    auto* command = dynamic_cast<wxCommandEvent*>(event);
    if (!command || command->GetEventType() != wxEVT_CUSTOM_EVENT)
      return;
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Requests.push_back({command->GetId(), command->GetString(), command->GetInt(), command->GetExtraLong()});
  }

private:
  std::vector<PostedRequest>& m_Requests;
  std::mutex& m_Mutex;
};
}  // namespace

CapturedRequests::CapturedRequests() : m_Catcher(new CCatcher(m_Requests, m_Mutex))
{
  if (!wxGetApp().m_ControlWindow)
  {
    wxGetApp().m_ControlWindow = new CControlWindow();
    m_OwnWindow = true;
  }
  wxGetApp().m_ControlWindow->PushEventHandler(m_Catcher);
}

CapturedRequests::~CapturedRequests()
{
  CControlWindow* window = wxGetApp().m_ControlWindow;
  window->PopEventHandler(true);
  if (m_OwnWindow)
  {
    wxGetApp().m_ControlWindow = nullptr;
    window->Destroy();
  }
}

std::vector<PostedRequest> CapturedRequests::Of(int id)
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  std::vector<PostedRequest> found;
  for (const PostedRequest& request : m_Requests)
  {
    if (request.id == id)
      found.push_back(request);
  }
  return found;
}

void CapturedRequests::Clear()
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  m_Requests.clear();
}

namespace
{
const unsigned c_OverrideBits =
    (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER);

bool Capabilities(__user_cap_data_struct (&data)[2], bool set)
{
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  return syscall(set ? SYS_capset : SYS_capget, &header, data) == 0;
}
}  // namespace

ScopedFileModesApply::ScopedFileModesApply()
{
  __user_cap_data_struct data[2] = {};
  if (!Capabilities(data, false) || (data[0].effective & c_OverrideBits) == 0)
    return;
  m_Saved = data[0].effective;
  data[0].effective &= ~c_OverrideBits;
  m_Dropped = Capabilities(data, true);
}

ScopedFileModesApply::~ScopedFileModesApply()
{
  if (!m_Dropped)
    return;
  __user_cap_data_struct data[2] = {};
  Capabilities(data, false);
  data[0].effective = m_Saved;
  Capabilities(data, true);
}

std::string ReadText(const wxString& path)
{
  std::ifstream in(path.fn_str(), std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteText(const wxString& path, const std::string& text)
{
  std::ofstream out(path.fn_str(), std::ios::binary | std::ios::trunc);
  out << text;
}

std::string IcsLines(const std::vector<std::string>& lines)
{
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}
