/*
 * Holds a fixed table of calendar kinds, copies it into a list of descriptions, and answers which
 * features a kind or a handler supports. RescanPlugins must run before the flag queries, which
 * find nothing in an empty list. Creating a handler does not use the list; it goes straight to
 * CHandlerKinds.
 */
#include "handlers/PluginManager.h"

#include <initializer_list>

#include <wx/config.h>

#include "handlers/CalendarHandler.h"
#include "handlers/HandlerKinds.h"
#include "util/BuildNumber.h"

namespace
{
// Turns bit positions into a mask: {0, 1, 5} gives 1 + 2 + 32 = 35. Positions must lie between 0
// and 31.
unsigned int Bits(std::initializer_list<int> bits)
{
  unsigned int word = 0;
  for (int bit : bits) word |= 1u << bit;
  return word;
}

// Packs major into the top 4 bits, minor into the next 12 and the build number into the low 16, so
// Version(1, 13) is 0x100D0000 plus the build. A larger part would spill into its neighbour.
unsigned int Version(unsigned int major, unsigned int minor)
{
  return (major << 28) | (minor << 16) | static_cast<unsigned int>(c_BuildNumber);
}

struct BuiltInKind
{
  const wchar_t* name;
  unsigned int version;
  unsigned int eventFlags;
  unsigned int taskFlags;
};

// The kinds in registration order; CHandlerKinds holds the makers of the same names.
const BuiltInKind* BuiltInKinds(size_t& count)
{
  // The name is the lookup key and must match a handler's m_KindName exactly, or its flags come
  // out as 0.
  static const BuiltInKind kinds[] = {
      {L"iCalendar Format", Version(1, 13), Bits({0, 1, 2, 3, 5, 10, 24}), Bits({0, 1, 2, 3, 6, 10, 13, 24})},
      {L"Google Tasks", Version(1, 2), 0,
       Bits({0, 1, 6, 8, 11, 12, 13, 14, 15, 16, 17, 20, 21, 22, 23, 25, 26})},
      {L"Google Calendar (v3)", Version(1, 1), Bits({0, 1, 5, 9, 10, 24, 26}), 0},
      {L"Network Shared Calendar", Version(1, 13), Bits({0, 1, 5, 10, 24}), Bits({0, 1, 6, 10, 13, 24})},
      {L"Remember The Milk", Version(1, 7), 0, Bits({0, 1, 6, 9, 17, 19, 21, 22})},
      {L"Comma Separated Values", Version(1, 3), Bits({2, 3, 7}), Bits({2, 3, 7})},
      {L"Mac iCal", Version(1, 1), Bits({0, 1, 5, 9, 11, 12, 17, 22}),
       Bits({0, 1, 6, 8, 9, 11, 12, 14, 15, 16, 17, 21, 22})},
      {L"Toodledo", Version(1, 3), 0, Bits({0, 1, 6, 9, 13, 14, 15, 17, 19, 21, 22, 23})},
      {L"CalDAV Calendar", Version(1, 4), Bits({0, 1, 5, 10, 24}), Bits({0, 1, 6, 10, 13, 24})},
      {L"Outlook.com", Version(1, 0), Bits({0, 1, 5, 8, 9, 12, 15, 26}), 0},
  };
  count = sizeof(kinds) / sizeof(kinds[0]);
  return kinds;
}
}  // namespace

CPluginManager::CPluginManager() = default;

CPluginManager::~CPluginManager() = default;

void CPluginManager::Clear()
{
  m_Plugins.clear();
}

// Frees the old descriptions first, so pointers obtained from FindPlugin are invalid after a
// rescan.
bool CPluginManager::RescanPlugins()
{
  Clear();
  size_t count = 0;
  const BuiltInKind* kinds = BuiltInKinds(count);
  for (size_t i = 0; i < count; ++i)
  {
    auto plugin = std::make_unique<PluginDescription>();
    plugin->m_Name = kinds[i].name;
    plugin->m_Author = L"Plumetra";
    plugin->m_Version = kinds[i].version;
    plugin->m_EventFlags = kinds[i].eventFlags;
    plugin->m_TaskFlags = kinds[i].taskFlags;
    m_Plugins.push_back(std::move(plugin));
  }
  return true;
}

// The list keeps ownership of the description returned.
PluginDescription* CPluginManager::FindPlugin(const wxString& kind)
{
  for (const auto& plugin : m_Plugins)
  {
    if (plugin->m_Name == kind)
      return plugin.get();
  }
  return nullptr;
}

int CPluginManager::GetPluginEventSupportFlags(const wxString& kind)
{
  const PluginDescription* plugin = FindPlugin(kind);
  // An unknown kind gives 0, the same answer as a kind without event support.
  return plugin ? static_cast<int>(plugin->m_EventFlags) : 0;
}

int CPluginManager::GetPluginTaskSupportFlags(const wxString& kind)
{
  const PluginDescription* plugin = FindPlugin(kind);
  return plugin ? static_cast<int>(plugin->m_TaskFlags) : 0;
}

int CPluginManager::GetHandlerFlags(const CCalendarHandler* handler, bool task)
{
  if (!handler)
    return 0;
  int flags =
      task ? GetPluginTaskSupportFlags(handler->m_KindName) : GetPluginEventSupportFlags(handler->m_KindName);
  // A read-only calendar loses just the write flag; its other features stay as the kind declares
  // them.
  if (handler->m_ReadOnly)
    flags &= ~CCalendarHandler::SUPPORT_WRITE;
  return flags;
}

int CPluginManager::GetHandlerEventFlags(const CCalendarHandler* handler)
{
  return GetHandlerFlags(handler, false);
}

int CPluginManager::GetHandlerTaskFlags(const CCalendarHandler* handler)
{
  return GetHandlerFlags(handler, true);
}

std::unique_ptr<CCalendarHandler> CPluginManager::CreateCalendarHandler(const wxString& kind,
                                                                         const wxString& calendarId)
{
  return CHandlerKinds::Create(kind, wxConfigBase::Get(), calendarId);
}
