#include "config/ConfigBase.h"

namespace
{
std::uint64_t g_Generation = 0;  // GUI thread, like the settings it counts
}  // namespace

std::uint64_t CConfigBase::Generation()
{
  return g_Generation;
}

void CConfigBase::Touch()
{
  ++g_Generation;
}

void CConfigBase::Read() {}

void CConfigBase::Read(const wxString&, const wxString&) {}
