#include "platform/DesktopNotices.h"

#include <algorithm>
#include <vector>

namespace
{
std::vector<CDesktopNotices*> c_Receivers;

// A receiver may register or unregister while it is being told, so every
// notice goes to the receivers registered when it arrived that still are.
template <typename Tell>
void TellAll(Tell tell)
{
  const std::vector<CDesktopNotices*> receivers = c_Receivers;
  for (CDesktopNotices* receiver : receivers)
    if (std::find(c_Receivers.begin(), c_Receivers.end(), receiver) != c_Receivers.end())
      tell(*receiver);
}
}  // namespace

CDesktopNotices::CRegistration::CRegistration(CDesktopNotices* receiver) : m_Receiver(receiver)
{
  if (m_Receiver)
    c_Receivers.push_back(m_Receiver);
}

CDesktopNotices::CRegistration::~CRegistration()
{
  const auto found = std::find(c_Receivers.begin(), c_Receivers.end(), m_Receiver);
  if (found != c_Receivers.end())
    c_Receivers.erase(found);
}

void CDesktopNotices::ComputerWoke()
{
  TellAll([](CDesktopNotices& receiver) { receiver.OnComputerWoke(); });
}

void CDesktopNotices::ScreensChanged()
{
  TellAll([](CDesktopNotices& receiver) { receiver.OnScreensChanged(); });
}

void CDesktopNotices::ApplicationActivated()
{
  TellAll([](CDesktopNotices& receiver) { receiver.OnApplicationActivated(); });
}

void CDesktopNotices::FileDropped(const wxString& path)
{
  TellAll([&path](CDesktopNotices& receiver) { receiver.OnFileDropped(path); });
}
