/*
 * Looks up calendar handler kinds by name and checks what hangs off that name: support flags,
 * version word and the maker that builds a handler. The manager tests rescan first, because they
 * ask for the program's own kinds. The registry of makers is reached through static calls and not
 * through a manager, so the last test registers a name of its own and sees it from a manager that
 * existed before.
 */
#include <gtest/gtest.h>

#include "handlers/CalendarHandler.h"
#include "handlers/HandlerKinds.h"
#include "handlers/PluginManager.h"

TEST(PluginManager, KindsAreFoundByTheirExactName)
{
  CPluginManager plugins;
  plugins.RescanPlugins();
  // Scanning twice must still leave ten kinds, so a rescan replaces the list and does not add to
  // it.
  plugins.RescanPlugins();
  ASSERT_EQ(10u, plugins.GetPlugins().size());
  EXPECT_EQ(0x100042f, plugins.GetPluginEventSupportFlags(L"iCalendar Format"));
  // Differs from the event flags in three bits: 0x20 is set for events only, 0x40 and 0x2000 for
  // tasks only.
  EXPECT_EQ(0x100244f, plugins.GetPluginTaskSupportFlags(L"iCalendar Format"));
  std::unique_ptr<CCalendarHandler> handler = plugins.CreateCalendarHandler(L"iCalendar Format", L"Home");
  ASSERT_NE(nullptr, handler);
  EXPECT_EQ(L"Home", handler->m_CalendarId);
  EXPECT_EQ(L"iCalendar Format", handler->m_KindName);
  // Wrong case, an unknown name and an empty one all give null or 0, with no fallback kind.
  for (const wchar_t* unknown : {L"icalendar format", L"Nothing", L""})
  {
    SCOPED_TRACE(unknown);
    EXPECT_EQ(nullptr, plugins.CreateCalendarHandler(unknown, L"Home"));
    EXPECT_EQ(nullptr, plugins.FindPlugin(unknown));
    EXPECT_EQ(0, plugins.GetPluginEventSupportFlags(unknown));
    EXPECT_EQ(0, plugins.GetPluginTaskSupportFlags(unknown));
  }
}

TEST(PluginManager, HandlerFlagsDropWritesForReadOnlyCalendars)
{
  CPluginManager plugins;
  plugins.RescanPlugins();
  EXPECT_EQ(0, plugins.GetHandlerEventFlags(nullptr));
  std::unique_ptr<CCalendarHandler> handler = plugins.CreateCalendarHandler(L"iCalendar Format", L"cal-1");
  ASSERT_NE(nullptr, handler);
  // Taken while the calendar is still writable, so the read-only result can be compared with
  // exactly this value less one bit.
  const int events = plugins.GetHandlerEventFlags(handler.get());
  EXPECT_TRUE(events & CCalendarHandler::SUPPORT_WRITE);
  EXPECT_TRUE(events & 0x20);
  EXPECT_TRUE(plugins.GetHandlerFlags(handler.get(), true) & 0x40);
  handler->m_ReadOnly = true;
  EXPECT_EQ(events & ~CCalendarHandler::SUPPORT_WRITE, plugins.GetHandlerEventFlags(handler.get()));

  // The flags follow the kind name the handler holds at the time of the call.
  handler->m_KindName = L"No Such Kind";
  EXPECT_EQ(0, plugins.GetHandlerTaskFlags(handler.get()));
}

TEST(PluginManager, VersionWordsReadAsMajorMinorBuild)
{
  CPluginManager plugins;
  plugins.RescanPlugins();
  struct Row
  {
    const wchar_t* kind;
    unsigned int word;
  } rows[] = {{L"Outlook.com", 0x10000093}, {L"iCalendar Format", 0x100d0093}, {L"CalDAV Calendar", 0x10040093}};
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.kind);
    // Stops the test before the next line would dereference null.
    ASSERT_NE(nullptr, plugins.FindPlugin(row.kind));
    EXPECT_EQ(row.word, plugins.FindPlugin(row.kind)->m_Version);
  }
}

namespace
{
// Ignores the kind name it is given, so "renamed" in a handler proves that this maker ran.
std::unique_ptr<CCalendarHandler> MakeRenamed(wxConfigBase* config, const wxString& calendarId, const wxString&)
{
  return std::make_unique<CCalendarHandler>(config, calendarId, L"renamed");
}
}  // namespace

TEST(HandlerKinds, AKindIsMadeOnceRegisteredByItsLatestMaker)
{
  CPluginManager plugins;
  EXPECT_EQ(nullptr, plugins.CreateCalendarHandler(L"Registry Test Kind", L"Cal"));
  CHandlerKinds::Register(L"Registry Test Kind", &CHandlerKinds::Make<CCalendarHandler>);
  std::unique_ptr<CCalendarHandler> made = plugins.CreateCalendarHandler(L"Registry Test Kind", L"Cal");
  ASSERT_NE(nullptr, made);
  EXPECT_EQ(L"Cal", made->m_CalendarId);
  EXPECT_EQ(L"Registry Test Kind", made->m_KindName);

  // The same name again: the later maker takes the earlier one's place.
  CHandlerKinds::Register(L"Registry Test Kind", &MakeRenamed);
  made = CHandlerKinds::Create(L"Registry Test Kind", nullptr, L"Cal");
  ASSERT_NE(nullptr, made);
  EXPECT_EQ(L"renamed", made->m_KindName);
  EXPECT_EQ(nullptr, CHandlerKinds::Create(L"registry test kind", nullptr, L"Cal"));
}
