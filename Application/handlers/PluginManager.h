// CPluginManager: the registry of the ten built-in calendar kinds. It answers
// questions about a kind by its name (compared with case) and makes the
// handler of a calendar through the makers CHandlerKinds holds. Owned by the
// application object; the full refresh registers the kinds again. GUI thread
// only.
#pragma once

#include <memory>
#include <vector>

#include <wx/filename.h>
#include <wx/string.h>

class CCalendarHandler;

// One registered calendar kind.
struct PluginDescription
{
  wxFileName m_File;  // library file; empty for every built-in kind
  wxString m_Name;    // the kind name, key of every lookup
  wxString m_Author;
  wxString m_Description;  // empty for every kind; read nowhere
  // Major in bits 28-31, minor in bits 16-23, build in bits 0-15.
  unsigned int m_Version = 0;
  unsigned int m_EventFlags = 0;  // support flags (CCalendarHandler::SUPPORT_...)
  unsigned int m_TaskFlags = 0;
};

class CPluginManager
{
public:
  CPluginManager();
  virtual ~CPluginManager();

  CPluginManager(const CPluginManager&) = delete;
  CPluginManager& operator=(const CPluginManager&) = delete;

  void Clear();
  // Registers the built-in kinds again, in their fixed order.
  bool RescanPlugins();
  // Null for an unknown name.
  PluginDescription* FindPlugin(const wxString& kind);
  // 0 for an unknown name.
  int GetPluginEventSupportFlags(const wxString& kind);
  int GetPluginTaskSupportFlags(const wxString& kind);
  // A new handler of the kind for the calendar, on the global settings
  // object; null for a kind without a registered maker. The handler reads
  // its settings at once.
  std::unique_ptr<CCalendarHandler> CreateCalendarHandler(const wxString& kind, const wxString& calendarId);
  // The registered kinds in registration order.
  const std::vector<std::unique_ptr<PluginDescription>>& GetPlugins() const { return m_Plugins; }
  // The support flags of the handler's kind for events or tasks, without
  // SUPPORT_WRITE for a read-only calendar; 0 for no handler or an unknown kind.
  int GetHandlerFlags(const CCalendarHandler* handler, bool task);
  int GetHandlerEventFlags(const CCalendarHandler* handler);
  int GetHandlerTaskFlags(const CCalendarHandler* handler);

private:
  std::vector<std::unique_ptr<PluginDescription>> m_Plugins;
};
