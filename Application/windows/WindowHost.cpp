/*
 * Keeps the list of live hosts from which the current one is taken, and supplies the default menu
 * deletion and a read that runs to its end before the call returns.
 */
#include "windows/WindowHost.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include <wx/menu.h>

#include "handlers/CalendarRead.h"

namespace
{
// Oldest first; the last one is current.
std::vector<CWindowHost*> c_Hosts;
}  // namespace

CWindowHost::CWindowHost()
{
  c_Hosts.push_back(this);
}

CWindowHost::~CWindowHost()
{
  c_Hosts.erase(std::remove(c_Hosts.begin(), c_Hosts.end(), this), c_Hosts.end());
}

CWindowHost* CWindowHost::Current()
{
  return c_Hosts.empty() ? nullptr : c_Hosts.back();
}

bool CWindowHost::Exists(const CWindowHost* host)
{
  return host && std::find(c_Hosts.begin(), c_Hosts.end(), host) != c_Hosts.end();
}

void CWindowHost::DeleteContextMenu(wxMenu* menu)
{
  delete menu;
}

void CWindowHost::RunRead(std::unique_ptr<CCalendarRead> read, std::function<void(bool allWritten)> done)
{
  read->Parse();
  while (!read->Deliver(SIZE_MAX))
  {
  }
  // The read is destroyed before `done` runs, so the callback must not use anything the read
  // owned.
  read.reset();
  if (done)
    done(true);
}
