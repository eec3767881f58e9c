// eds_outside: another program on the desktop's calendar store, as the
// store tests need one: plain client-library calls, made from a process of
// its own because the library cannot share the test binary's process (it
// brings libsoup 3, the test binary the web view's libsoup 2.4).
//   eds_outside add-source <uid> <name> calendar|tasks 0|1
//   eds_outside create <source uid> <item>
//   eds_outside modify <source uid> <item>        (this instance only)
//   eds_outside items <source uid> <item uid>     (one line, StoreProtocol.h fields)
//   eds_outside factory-pids                      (the calendar factory's processes)
// Exit status 0 on success; the store's message on stderr otherwise.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <libecal/libecal.h>

#include "platform/calendarstore/StoreProtocol.h"

namespace
{
// Takes over the error and frees it, so the caller's own pointer must not be read afterwards. A
// null error is fine and prints "failed". The result is always 1, which lets a caller return it
// directly as the exit status.
int Fail(GError* error, const char* what)
{
  fprintf(stderr, "eds_outside: %s: %s\n", what, error ? error->message : "failed");
  g_clear_error(&error);
  return 1;
}

// Returns a client the caller must unref, or null. An unknown uid gives null with the error left
// unset, so main then reports just "failed" for it.
ECalClient* Connect(ESourceRegistry* registry, const char* sourceUid, GError** error)
{
  ESource* source = e_source_registry_ref_source(registry, sourceUid);
  if (!source)
    return nullptr;
  // The extension decides the kind: a source with a task list part is opened for tasks, whatever
  // else it has, and the rest are opened for events. AddSource writes the same extension.
  const ECalClientSourceType type = e_source_has_extension(source, E_SOURCE_EXTENSION_TASK_LIST)
                                        ? E_CAL_CLIENT_SOURCE_TYPE_TASKS
                                        : E_CAL_CLIENT_SOURCE_TYPE_EVENTS;
  EClient* client = e_cal_client_connect_sync(source, type, 5, nullptr, error);
  g_object_unref(source);
  return client ? E_CAL_CLIENT(client) : nullptr;
}

// Expects the arguments already shifted past the verb: uid, name, kind and the enabled flag. It
// reads four of them unchecked, so main's count check has to come first.
int AddSource(ESourceRegistry* registry, char** argv)
{
  GError* error = nullptr;
  ESource* source = e_source_new_with_uid(argv[0], nullptr, &error);
  if (!source)
    return Fail(error, "new source");
  // A kind other than "tasks" quietly becomes a calendar.
  const char* extension = strcmp(argv[2], "tasks") == 0 ? E_SOURCE_EXTENSION_TASK_LIST : E_SOURCE_EXTENSION_CALENDAR;
  e_source_set_parent(source, "local-stub");
  e_source_set_display_name(source, argv[1]);
  e_source_set_enabled(source, strcmp(argv[3], "1") == 0);
  // Getting the extension creates it when it is absent, and that is what makes the new source a
  // calendar or a task list. Without it Connect would open a task list for events.
  e_source_backend_set_backend_name(E_SOURCE_BACKEND(e_source_get_extension(source, extension)), "local");
  // Up to here the source exists in this process alone; the commit hands it to the registry, so
  // every property has to be set before it.
  const bool committed = e_source_registry_commit_source_sync(registry, source, nullptr, &error);
  g_object_unref(source);
  return committed ? 0 : Fail(error, "commit source");
}

// A verb other than "create" is treated as a modification; main lets through just these two. The
// verb also labels the error.
int Change(ECalClient* client, const char* verb, const char* text)
{
  ICalComponent* component = i_cal_component_new_from_string(text);
  if (!component)
    return Fail(nullptr, "not iCalendar text");
  GError* error = nullptr;
  const bool done =
      strcmp(verb, "create") == 0
          ? e_cal_client_create_object_sync(client, component, E_CAL_OPERATION_FLAG_NONE, nullptr, nullptr, &error)
          : e_cal_client_modify_object_sync(client, component, E_CAL_OBJ_MOD_THIS, E_CAL_OPERATION_FLAG_NONE, nullptr,
                                            &error);
  g_object_unref(component);
  return done ? 0 : Fail(error, verb);
}

// Prints what the store holds under one uid, which can be several components when single instances
// of a series were changed.
int Items(ECalClient* client, const char* uid)
{
  std::vector<std::string> items;
  GSList* list = nullptr;
  GError* error = nullptr;
  if (e_cal_client_get_objects_for_uid_sync(client, uid, &list, nullptr, &error))
  {
    for (GSList* item = list; item; item = item->next)
    {
      // The component is borrowed from the list entry, but its text is a new allocation: the
      // vector copies it and the original is freed.
      gchar* text = i_cal_component_as_ical_string(e_cal_component_get_icalcomponent(E_CAL_COMPONENT(item->data)));
      items.push_back(text);
      g_free(text);
    }
    g_slist_free_full(list, g_object_unref);
  }
  else if (!g_error_matches(error, E_CAL_CLIENT_ERROR, E_CAL_CLIENT_ERROR_OBJECT_NOT_FOUND))
    return Fail(error, "items");
  // Reached after success and after "not found" alike. An item the store does not have is
  // therefore an answer, an empty list with exit status 0, and not a failure.
  g_clear_error(&error);
  printf("%s\n", calendar_store::protocol::Join(items).c_str());
  return 0;
}

// The processes that own the calendar factory's names on the session bus.
int FactoryPids()
{
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  if (!bus)
    return Fail(nullptr, "no session bus");
  GVariant* names = g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                "org.freedesktop.DBus", "ListNames", nullptr, nullptr,
                                                G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
  GVariantIter* iter = nullptr;
  // The name is borrowed from the reply ("&s"), so the reply has to stay alive until the loop is
  // done.
  const gchar* name = nullptr;
  g_variant_get(names, "(as)", &iter);
  while (g_variant_iter_next(iter, "&s", &name))
  {
    const std::string text = name;
    // Matches by substring, so both the factory itself and its backend subprocesses are found,
    // whatever follows in the name.
    if (text.find("dataserver.Calendar") == std::string::npos &&
        text.find("dataserver.Subprocess.Backend.Calendar") == std::string::npos)
      continue;
    GVariant* pid = g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                "org.freedesktop.DBus", "GetConnectionUnixProcessID",
                                                g_variant_new("(s)", name), nullptr, G_DBUS_CALL_FLAGS_NONE, -1,
                                                nullptr, nullptr);
    // A name can lose its owner between the listing and this question; such a name is skipped. A
    // process that owns two matching names is printed twice.
    if (!pid)
      continue;
    guint32 value = 0;
    g_variant_get(pid, "(u)", &value);
    g_variant_unref(pid);
    printf("%u\n", value);
  }
  g_variant_iter_free(iter);
  g_variant_unref(names);
  g_object_unref(bus);
  return 0;
}
}  // namespace

int main(int argc, char** argv)
{
  const std::string verb = argc > 1 ? argv[1] : "";
  // Answered before the registry is opened, since it needs the session bus alone.
  if (verb == "factory-pids")
    return FactoryPids();
  GError* error = nullptr;
  ESourceRegistry* registry = e_source_registry_new_sync(nullptr, &error);
  if (!registry)
    return Fail(error, "registry");
  // Stays 2 for an unknown verb or a wrong number of arguments, which tells a bad call from a
  // failed operation (1).
  int status = 2;
  // The count includes the program and the verb: add-source has four arguments of its own, so 6.
  if (verb == "add-source" && argc == 6)
    status = AddSource(registry, argv + 2);
  else if ((verb == "create" || verb == "modify" || verb == "items") && argc == 4)
  {
    ECalClient* client = Connect(registry, argv[2], &error);
    if (!client)
      status = Fail(error, argv[2]);
    else
    {
      status = verb == "items" ? Items(client, argv[3]) : Change(client, argv[1], argv[3]);
      g_object_unref(client);
    }
  }
  else
    fprintf(stderr, "eds_outside: unknown command\n");
  g_object_unref(registry);
  return status;
}
