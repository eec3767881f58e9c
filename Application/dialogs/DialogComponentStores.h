// CDialogStores: what the item editors and the bulk change read from the
// view context they were opened with: the calendar store, the category
// manager, the calendar kinds' support flags and the settings they read in
// several places. Each dialog keeps its own; GUI thread only.
#pragma once

#include <wx/string.h>

#include "skin/ViewContext.h"

class CCalendarHandler;

class CDialogStores
{
public:
  explicit CDialogStores(const ViewContext& context) : m_Context(context) {}

  const ViewContext& Context() const { return m_Context; }
  CCalendarManager& Calendars() const { return m_Context.store; }
  CCategoryManager& Categories() const { return m_Context.categories; }
  // The kind's support flags for tasks or events, without the write bit for a
  // read-only calendar; 0 without a plug-in manager.
  int HandlerFlags(const CCalendarHandler* handler, bool task) const;
  // Whether the calendar's kind reports every finished write (success and
  // failure) back to the waiting editors; only those are awaited.
  static bool ReportsWrites(const CCalendarHandler* handler);

  // "TimeSpanInEditor" limited to 1..60 minutes.
  int TimeStep() const;
  // The user's "TimeFormat".
  wxString TimeFormat() const;
  bool MultipleCalendars() const;
  bool MultipleCategories() const;

private:
  ViewContext m_Context;
};
