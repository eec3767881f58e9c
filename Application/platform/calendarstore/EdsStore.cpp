/*
 * Serves named calendars and task lists out of Evolution Data Server through one worker thread
 * that runs a private GLib main context. A public call packs its work into a job, posts it to that
 * thread and waits a bounded time for the reply; the job looks up the source by name, reuses or
 * opens its client and fills the reply. Watched calendars have a live view whose signals raise a
 * change count, less the echoes of writes made here. That count sits under its own mutex, so it
 * can be read while the worker is busy. The registry has to be connected before any other call.
 */
#include "platform/calendarstore/EdsStore.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include <libecal/libecal.h>
#include <libical/ical.h>

#include "platform/calendarstore/StoreItems.h"
#include "platform/calendarstore/StoreNames.h"
#include "platform/calendarstore/StoreProtocol.h"

namespace calendar_store
{
namespace
{
using namespace protocol;

// Bounds of the calls, inside the program's own bounds on the helper
// (CalendarStoreEds.cpp), so that a hung store is reported by the helper in
// its own words while the helper stays. The first connection may include
// the bus starting the registry.
const int c_RegistryMs = 5000;
// Counted from the moment a job is posted, so it covers the time spent queued behind another job
// and, for a calendar not used before, opening its client as well as the call itself.
const int c_CallMs = 3000;
// A calendar whose account is offline is not waited for beyond this.
const guint32 c_ConnectedSeconds = 1;
// Views report our own writes back a moment later: a notice about an item we
// wrote within this window is taken as that echo, not as another program's
// change. An outside edit of the same item inside the window is seen only
// with its next change.
const auto c_OwnEchoWindow = std::chrono::seconds(5);

// The deleter takes a gpointer, so this one type serves every GObject class that the file holds.
struct GObjectUnref
{
  void operator()(gpointer object) const
  {
    if (object)
      g_object_unref(object);
  }
};
// Takes over one reference and adds none, so wrap only what a call handed over as owned. A
// borrowed pointer put in here would be released once too often.
template <typename T>
using GObjectPtr = std::unique_ptr<T, GObjectUnref>;

// icalcomponent_free() frees the children too.
struct IcalFree
{
  void operator()(icalcomponent* component) const { icalcomponent_free(component); }
};
using IcalPtr = std::unique_ptr<icalcomponent, IcalFree>;

// Frees the GError that a call filled in.
struct ErrorHolder
{
  // Handed to GLib calls by address. GLib expects it to be null when a call starts, so a holder
  // used for a second call after a failure must be cleared first, as WriteJob does.
  GError* error = nullptr;
  ErrorHolder() = default;
  // A copy would hold the same GError, and both destructors would free it.
  ErrorHolder(const ErrorHolder&) = delete;
  ErrorHolder& operator=(const ErrorHolder&) = delete;
  ~ErrorHolder() { g_clear_error(&error); }
  // A call can fail without filling in an error, hence the fallback text.
  std::string Message() const { return error ? error->message : "no answer"; }
  // False when no error is set. Write and remove rely on this to tell a missing item, which is a
  // normal case for them, from a store that failed.
  bool NotFound() const { return g_error_matches(error, E_CAL_CLIENT_ERROR, E_CAL_CLIENT_ERROR_OBJECT_NOT_FOUND); }
};

// Takes a string that GLib allocated.
std::string TakeString(gchar* text)
{
  // Null becomes an empty string; building a std::string from a null pointer is undefined.
  std::string result = text ? text : "";
  g_free(text);
  return result;
}

// An event or a task, or null.
IcalPtr ParseItem(const std::string& text)
{
  IcalPtr item(icalcomponent_new_from_string(text.c_str()));
  if (!item)
    return nullptr;
  return IsItem(item.get()) ? std::move(item) : nullptr;
}

// A master with its rule, or a detached instance: the series travels whole.
bool PartOfSeries(const std::string& text)
{
  // Any one of the three properties is enough: RRULE or RDATE marks a master, RECURRENCE-ID a
  // detached instance. Text that does not parse counts as no part of a series.
  IcalPtr item(icalcomponent_new_from_string(text.c_str()));
  return item && (icalcomponent_get_first_property(item.get(), ICAL_RRULE_PROPERTY) ||
                  icalcomponent_get_first_property(item.get(), ICAL_RDATE_PROPERTY) ||
                  icalcomponent_get_first_property(item.get(), ICAL_RECURRENCEID_PROPERTY));
}

// `now` moved by whole calendar months, in UTC.
std::string IsoUtcMonthsFrom(time_t now, int months)
{
  struct tm parts;
  gmtime_r(&now, &parts);
  // The month may leave the range 0 to 11 here; timegm() brings it back and carries the year.
  // January less six months is 0 - 6 = -6, which becomes July of the year before. A day that the
  // target month lacks runs over: 31 August less six months is 31 February, which becomes 2 or 3
  // March.
  parts.tm_mon += months;
  const time_t moved = timegm(&parts);
  gmtime_r(&moved, &parts);
  char text[32];
  strftime(text, sizeof(text), "%Y%m%dT%H%M%SZ", &parts);
  return text;
}

// The import limit's window, the same span back and ahead of now.
std::string EventQuery(int limit, time_t now)
{
  static const int months[] = {6, 12, 24};
  // Limits 0, 1 and 2 stand for 6, 12 and 24 months each way, so limit 1 spans two years in all.
  // The clamp keeps the index inside the table: -1 reads as 0 and 7 as 2.
  const int span = months[std::clamp(limit, 0, 2)];
  return "(occur-in-time-range? (make-time \"" + IsoUtcMonthsFrom(now, -span) + "\") (make-time \"" +
         IsoUtcMonthsFrom(now, span) + "\"))";
}

using Source = StoreSource;

using Job = std::function<void(GCancellable*, StoreReply&)>;

// One call in flight, shared by the waiting caller and the store thread. The mutex guards
// `finished` and `reply`; the cancellable is the caller's way to tell the job that nobody waits
// any more.
struct PendingJob
{
  Job job;
  GObjectPtr<GCancellable> cancellable{g_cancellable_new()};
  std::mutex mutex;
  std::condition_variable condition;
  bool finished = false;
  StoreReply reply;
};

// Owns a thread running a private GLib main context: every store object is
// made, used and freed there, and the views' change signals arrive there.
// The helper's main thread hands it jobs and waits a bounded time. The
// change counts are read under their own lock.
class CEdsStoreImpl : public CEdsStore
{
public:
  CEdsStoreImpl();
  ~CEdsStoreImpl() override;

  // Runs `job` on the store's thread and waits at most `ms`. On a time-out
  // the job is cancelled (or skipped while still queued) and the reply
  // says so.
  StoreReply Run(Job job, int ms, const std::string& name, int failureCode);
  bool ConnectRegistry(std::string& message);

  StoreReply Calendars() override;
  StoreReply Read(const std::string& name, int limit, time_t now) override;
  StoreReply Write(const std::string& name, const std::string& item) override;
  StoreReply Remove(const std::string& name, const std::string& item) override;
  StoreReply StartWatching(const std::string& name) override;
  StoreReply StopWatching(const std::string& name) override;
  StoreReply Changes(const std::string& name, bool acknowledge) override;

private:
  struct Watch
  {
    // Calls to StartWatching not yet matched by StopWatching; the entry goes when this falls to
    // zero.
    int users = 0;
    // Counts notices, not items: one signal that names three foreign items adds one.
    int pending = 0;
    std::map<std::string, std::chrono::steady_clock::time_point> ownUntil;  // by UID
  };
  // What a view's signal handlers reach; lives as long as the view.
  struct ViewTarget
  {
    // Not owned. The store's destructor clears the views before the store goes, so the pointer
    // holds as long as a handler can run.
    CEdsStoreImpl* store;
    std::string name;
  };
  struct View
  {
    GObjectPtr<ECalClientView> view;
    std::unique_ptr<ViewTarget> target;
  };

  void Post(std::function<void()> work);
  static gboolean RunPosted(gpointer data);
  void Execute(const std::shared_ptr<PendingJob>& pending);

  // Store thread only.
  std::vector<Source> ListSources();
  // The client returned is borrowed from m_Clients and is valid until Forget() drops it. Null with
  // `error` set means that connecting failed; null without it means that no such source was found.
  // The callers choose their reply code by that difference.
  ECalClient* ClientFor(const std::string& name, GCancellable* cancellable, ErrorHolder& error, Source& found);
  // Called after a failed store call, so that the next use of this calendar connects afresh
  // instead of reusing a client that may have gone dead. Pointers got from ClientFor() for this
  // source must not be used afterwards.
  void Forget(const std::string& uid) { m_Clients.erase(uid); }
  void ReadJob(const std::string& name, const std::string& eventQuery, GCancellable* cancellable, StoreReply& out);
  void WriteJob(const std::string& name, icalcomponent* item, GCancellable* cancellable, StoreReply& out);
  void OpenView(const std::string& name, GCancellable* cancellable, StoreReply& out);
  void CloseView(const std::string& name);
  static void OnObjectsChanged(ECalClientView*, const GSList* components, gpointer data);
  static void OnObjectsRemoved(ECalClientView*, const GSList* ids, gpointer data);

  // Any thread.
  void MarkOwn(const std::string& name, const std::string& uid);
  void NoteChange(const std::string& name, const std::vector<std::string>& uids);

  GMainContext* m_Context;
  GMainLoop* m_Loop;
  std::thread m_Thread;
  std::mutex m_CurrentMutex;
  // Weak, so that it does not keep a job alive.
  std::weak_ptr<PendingJob> m_Current;  // the job running now, for shutting down

  // Store thread only.
  GObjectPtr<ESourceRegistry> m_Registry;
  std::map<std::string, GObjectPtr<ECalClient>> m_Clients;  // by source UID
  std::map<std::string, View> m_Views;                      // by calendar name

  std::mutex m_WatchMutex;
  std::map<std::string, Watch> m_Watches;  // by calendar name
};

CEdsStoreImpl::CEdsStoreImpl() : m_Context(g_main_context_new()), m_Loop(g_main_loop_new(m_Context, FALSE))
{
  // Started in the body and not in the initializer list, because members declared after m_Thread
  // would not exist yet at that point.
  m_Thread = std::thread([this] {
    // Objects made on this thread signal on its default context.
    g_main_context_push_thread_default(m_Context);
    g_main_loop_run(m_Loop);
    g_main_context_pop_thread_default(m_Context);
  });
}

// Blocks until the thread has ended. The order matters: cancel the running job, let the thread
// free its own objects, join it, and only then release the loop and the context that it was using.
CEdsStoreImpl::~CEdsStoreImpl()
{
  {
    // Without the cancel, the join below would have to wait for the running call to end by itself.
    // The lock keeps Execute() from changing m_Current meanwhile.
    std::lock_guard<std::mutex> lock(m_CurrentMutex);
    if (auto current = m_Current.lock())
      g_cancellable_cancel(current->cancellable.get());
  }
  // Freed on the thread that made them, then the loop ends.
  Post([this] {
    for (auto& view : m_Views)
      e_cal_client_view_stop(view.second.view.get(), nullptr);
    m_Views.clear();
    m_Clients.clear();
    m_Registry.reset();
    // Quitting from inside a posted job means that the loop is certainly running by then; a quit
    // made directly from this thread could come before g_main_loop_run() and be lost.
    g_main_loop_quit(m_Loop);
  });
  m_Thread.join();
  g_main_loop_unref(m_Loop);
  g_main_context_unref(m_Context);
}

// Creates the registry on the store thread, as the other jobs use it there. A time-out and a
// refusal both come back as false, with the reason in `message`.
bool CEdsStoreImpl::ConnectRegistry(std::string& message)
{
  const StoreReply reply = Run(
      [this](GCancellable* cancellable, StoreReply& out) {
        ErrorHolder error;
        m_Registry.reset(e_source_registry_new_sync(cancellable, &error.error));
        if (!m_Registry)
          out = Failure(CODE_UNREADABLE, "No source registry: " + error.Message());
      },
      c_RegistryMs, "the source registry", CODE_UNREADABLE);
  message = reply.message;
  return reply.code == CODE_OK;
}

// May be called from any thread, as attaching a source to a context is thread-safe. The function
// is moved to the heap and GLib deletes it through the destroy notify once the source is removed,
// whether or not it ran.
void CEdsStoreImpl::Post(std::function<void()> work)
{
  GSource* source = g_idle_source_new();
  g_source_set_callback(source, &CEdsStoreImpl::RunPosted, new std::function<void()>(std::move(work)),
                        [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
  g_source_attach(source, m_Context);
  // The context holds its own reference after the attach; this drops ours.
  g_source_unref(source);
}

gboolean CEdsStoreImpl::RunPosted(gpointer data)
{
  (*static_cast<std::function<void()>*>(data))();
  // Removes the source, so each posted function runs once.
  return G_SOURCE_REMOVE;
}

// Runs on the store thread. The reply is built in a local and published under the job's mutex
// together with `finished`, so the waiting caller cannot see one without the other.
void CEdsStoreImpl::Execute(const std::shared_ptr<PendingJob>& pending)
{
  StoreReply reply;
  // A job whose caller stopped waiting is not started late: the caller has
  // already reported it as failed.
  if (!g_cancellable_is_cancelled(pending->cancellable.get()))
  {
    {
      std::lock_guard<std::mutex> lock(m_CurrentMutex);
      m_Current = pending;
    }
    // No lock is held while the job runs: the caller must be able to time out, and the destructor
    // to cancel, during a slow call.
    pending->job(pending->cancellable.get(), reply);
    std::lock_guard<std::mutex> lock(m_CurrentMutex);
    m_Current.reset();
  }
  std::lock_guard<std::mutex> lock(pending->mutex);
  pending->reply = std::move(reply);
  pending->finished = true;
  pending->condition.notify_all();
}

// Must not be called from the store thread: the job would sit in the queue of a loop that is
// blocked in this very wait, until the time-out.
StoreReply CEdsStoreImpl::Run(Job job, int ms, const std::string& name, int failureCode)
{
  // Shared with the posted function, because a job that timed out goes on using its cancellable
  // and writes its reply after this call has returned.
  auto pending = std::make_shared<PendingJob>();
  pending->job = std::move(job);
  Post([this, pending] { Execute(pending); });
  std::unique_lock<std::mutex> lock(pending->mutex);
  // The predicate covers a job that finished before the wait began as well as a spurious wake-up.
  if (pending->condition.wait_for(lock, std::chrono::milliseconds(ms), [&] { return pending->finished; }))
    return std::move(pending->reply);
  // Cancelling runs the cancellable's handlers on this thread, so the mutex is released first.
  lock.unlock();
  g_cancellable_cancel(pending->cancellable.get());
  return Failure(failureCode, "No answer about \"" + name + "\" within " + std::to_string(ms) + " ms.");
}

// Asks the registry anew at each call, so sources added, renamed or disabled since are taken into
// account. Event calendars and task lists go into one list, sorted by name.
std::vector<Source> CEdsStoreImpl::ListSources()
{
  std::vector<Source> sources;
  const std::pair<const char*, ECalClientSourceType> kinds[] = {
      {E_SOURCE_EXTENSION_CALENDAR, E_CAL_CLIENT_SOURCE_TYPE_EVENTS},
      {E_SOURCE_EXTENSION_TASK_LIST, E_CAL_CLIENT_SOURCE_TYPE_TASKS}};
  for (const auto& [extension, type] : kinds)
  {
    GList* list = e_source_registry_list_enabled(m_Registry.get(), extension);
    for (GList* item = list; item; item = item->next)
    {
      ESource* source = E_SOURCE(item->data);
      Source entry;
      entry.uid = e_source_get_uid(source);
      const gchar* display = e_source_get_display_name(source);
      // A source without a display name is listed under its UID, so no entry starts out nameless.
      entry.display = display && display[0] ? display : entry.uid;
      entry.tasks = type == E_CAL_CLIENT_SOURCE_TYPE_TASKS;
      if (const gchar* parentUid = e_source_get_parent(source))
      {
        GObjectPtr<ESource> parent(e_source_registry_ref_source(m_Registry.get(), parentUid));
        if (parent)
          entry.parent = e_source_get_display_name(parent.get());
      }
      entry.name = entry.display;
      sources.push_back(entry);
    }
    // The list comes with a reference to each source, so both the nodes and the sources are
    // released.
    g_list_free_full(list, g_object_unref);
  }
  // Runs over both kinds at once, since callers name a calendar or a task list by this one string
  // without saying which kind they mean.
  MakeNamesUnique(sources);
  std::sort(sources.begin(), sources.end(), [](const Source& a, const Source& b) { return a.name < b.name; });
  return sources;
}

ECalClient* CEdsStoreImpl::ClientFor(const std::string& name, GCancellable* cancellable, ErrorHolder& error,
                                     Source& found)
{
  const std::vector<Source> sources = ListSources();
  const int match = FindSource(sources, name);
  if (match < 0)
    return nullptr;
  found = sources[match];
  // Keyed by UID and not by name, so a client survives the renaming of its calendar.
  auto cached = m_Clients.find(found.uid);
  if (cached != m_Clients.end())
    return cached->second.get();
  GObjectPtr<ESource> source(e_source_registry_ref_source(m_Registry.get(), found.uid.c_str()));
  if (!source)
    return nullptr;
  const ECalClientSourceType type = found.tasks ? E_CAL_CLIENT_SOURCE_TYPE_TASKS : E_CAL_CLIENT_SOURCE_TYPE_EVENTS;
  EClient* client = e_cal_client_connect_sync(source.get(), type, c_ConnectedSeconds, cancellable, &error.error);
  if (!client)
    return nullptr;
  return (m_Clients[found.uid] = GObjectPtr<ECalClient>(E_CAL_CLIENT(client))).get();
}

StoreReply CEdsStoreImpl::Calendars()
{
  return Run(
      [this](GCancellable*, StoreReply& out) {
        for (const Source& source : ListSources())
          out.fields.push_back(source.name);
      },
      c_CallMs, "calendars", CODE_UNREADABLE);
}

StoreReply CEdsStoreImpl::Read(const std::string& name, int limit, time_t now)
{
  // The window is worked out before posting, from the caller's `now`, so time spent in the queue
  // does not shift it.
  const std::string eventQuery = EventQuery(limit, now);
  return Run([this, name, eventQuery](GCancellable* cancellable,
                                      StoreReply& out) { ReadJob(name, eventQuery, cancellable, out); },
             c_CallMs, name, CODE_UNREADABLE);
}

// Works in two passes. The query's single items go straight to the reply, while members of a
// series only leave their UID; then each series is fetched whole. If the query returns B and two
// parts of series A, the reply holds B first and then all parts of A, once.
void CEdsStoreImpl::ReadJob(const std::string& name, const std::string& eventQuery, GCancellable* cancellable,
                            StoreReply& out)
{
  ErrorHolder error;
  Source source;
  ECalClient* client = ClientFor(name, cancellable, error, source);
  if (!client)
  {
    out = Failure(error.error ? CODE_UNREADABLE : CODE_NO_CALENDAR, error.error ? error.Message() : "no such calendar");
    return;
  }
  // Tasks are read whatever their dates, as the limit never left any out.
  const std::string query = source.tasks ? "#t" : eventQuery;
  GSList* list = nullptr;
  if (!e_cal_client_get_object_list_sync(client, query.c_str(), &list, cancellable, &error.error))
  {
    out = Failure(CODE_UNREADABLE, error.Message());
    Forget(source.uid);
    return;
  }
  // A series in the window comes whole: its master and every detached
  // instance, also those moved out of the window.
  std::set<std::string> series;
  for (GSList* item = list; item; item = item->next)
  {
    ICalComponent* component = I_CAL_COMPONENT(item->data);
    std::string text = TakeString(i_cal_component_as_ical_string(component));
    if (PartOfSeries(text))
    {
      const gchar* uid = i_cal_component_get_uid(component);
      // A set, so a series met through several of its parts is fetched and listed once.
      series.insert(uid ? uid : "");
    }
    else
      out.fields.push_back(std::move(text));
  }
  g_slist_free_full(list, g_object_unref);
  for (const std::string& uid : series)
  {
    GSList* parts = nullptr;
    if (!e_cal_client_get_objects_for_uid_sync(client, uid.c_str(), &parts, cancellable, &error.error))
    {
      // Replaces the whole reply, including the items gathered so far, so a partial calendar is
      // not passed off as a complete one.
      out = Failure(CODE_UNREADABLE, error.Message());
      return;
    }
    for (GSList* part = parts; part; part = part->next)
      out.fields.push_back(
          TakeString(i_cal_component_as_ical_string(e_cal_component_get_icalcomponent(E_CAL_COMPONENT(part->data)))));
    g_slist_free_full(parts, g_object_unref);
  }
}

StoreReply CEdsStoreImpl::Write(const std::string& name, const std::string& item)
{
  // Shared and not unique, because std::function needs a callable that can be copied, and because
  // the job may still use the component after a time-out has ended this call.
  std::shared_ptr<icalcomponent> component(ParseItem(item).release(), IcalFree());
  if (!component || UidOf(component.get()).empty())
    return Failure(CODE_BAD_ARGUMENT, "not an event or a task with a UID");
  return Run([this, name, component](GCancellable* cancellable,
                                     StoreReply& out) { WriteJob(name, component.get(), cancellable, out); },
             c_CallMs, name, CODE_WRITE_FAILED);
}

// Looks the UID up first, since the store has separate calls for changing an item and for creating
// one. On success the reply's one field is the UID under which the item is stored.
void CEdsStoreImpl::WriteJob(const std::string& name, icalcomponent* item, GCancellable* cancellable,
                             StoreReply& out)
{
  const std::string uid = UidOf(item);
  ErrorHolder error;
  Source source;
  ECalClient* client = ClientFor(name, cancellable, error, source);
  if (!client)
  {
    out = Failure(error.error ? CODE_WRITE_FAILED : CODE_NO_CALENDAR, error.error ? error.Message() : "no such calendar");
    return;
  }
  // The client library takes its own ICalComponent wrapper, so the item goes over as text. The _r
  // variant returns memory that the caller frees.
  char* text = icalcomponent_as_ical_string_r(item);
  GObjectPtr<ICalComponent> component(i_cal_component_new_from_string(text));
  free(text);
  if (!component)
  {
    out = Failure(CODE_BAD_ARGUMENT, "not an event or a task");
    return;
  }
  ICalComponent* existing = nullptr;
  const bool exists = e_cal_client_get_object_sync(client, uid.c_str(), nullptr, &existing, cancellable, &error.error);
  if (existing)
    g_object_unref(existing);
  // Only a clear "not found" leads on to creating the item. After any other error it is unknown
  // whether the item exists, so nothing is written.
  if (!exists && !error.NotFound())
  {
    out = Failure(CODE_WRITE_FAILED, error.Message());
    Forget(source.uid);
    return;
  }
  // When the item is new, the lookup has left its "not found" error here, and the next call needs
  // an empty one.
  g_clear_error(&error.error);
  MarkOwn(name, uid);
  bool written;
  std::string stored = uid;
  // "This" on a master replaces the master alone; a wider mode would drop
  // the series' detached instances that the store holds.
  if (exists)
    written = e_cal_client_modify_object_sync(client, component.get(), E_CAL_OBJ_MOD_THIS, E_CAL_OPERATION_FLAG_NONE,
                                              cancellable, &error.error);
  else
  {
    gchar* assigned = nullptr;
    written = e_cal_client_create_object_sync(client, component.get(), E_CAL_OPERATION_FLAG_NONE, &assigned,
                                              cancellable, &error.error);
    // The store may choose a UID other than the one in the item; the caller then gets the store's.
    if (assigned && assigned[0])
      stored = assigned;
    g_free(assigned);
  }
  // Starts the echo window again from the end of the call: after a write that took 2 seconds, the
  // first mark alone would leave 3 of the 5. The stored UID is marked too, as that is the one a
  // view reports.
  MarkOwn(name, uid);
  MarkOwn(name, stored);
  if (!written)
    out = Failure(CODE_WRITE_FAILED, error.Message());
  else
    out.fields = {stored};
}

StoreReply CEdsStoreImpl::Remove(const std::string& name, const std::string& item)
{
  IcalPtr component = ParseItem(item);
  const std::string uid = component ? UidOf(component.get()) : "";
  // Also catches text that did not parse, so the component is not null below.
  if (uid.empty())
    return Failure(CODE_BAD_ARGUMENT, "not an event or a task with a UID");
  const std::string recurrenceId = RecurrenceIdOf(component.get());
  return Run(
      [this, name, uid, recurrenceId](GCancellable* cancellable, StoreReply& out) {
        ErrorHolder error;
        Source source;
        ECalClient* client = ClientFor(name, cancellable, error, source);
        if (!client)
        {
          out = Failure(error.error ? CODE_WRITE_FAILED : CODE_NO_CALENDAR,
                        error.error ? error.Message() : "no such calendar");
          return;
        }
        MarkOwn(name, uid);
        // One detached instance goes alone and the series stays.
        const bool instance = !recurrenceId.empty();
        const bool removed = e_cal_client_remove_object_sync(
            client, uid.c_str(), instance ? recurrenceId.c_str() : nullptr,
            instance ? E_CAL_OBJ_MOD_THIS : E_CAL_OBJ_MOD_ALL, E_CAL_OPERATION_FLAG_NONE, cancellable, &error.error);
        // Starts the echo window again, now that the call is over, as in WriteJob().
        MarkOwn(name, uid);
        // An item that is not there counts as removed.
        if (!removed && !error.NotFound())
          out = Failure(CODE_WRITE_FAILED, error.Message());
      },
      c_CallMs, name, CODE_WRITE_FAILED);
}

// Does nothing if the calendar already has a view. The entry is stored in m_Views only once the
// view has started; on any earlier return the local entry releases it.
void CEdsStoreImpl::OpenView(const std::string& name, GCancellable* cancellable, StoreReply& out)
{
  if (m_Views.count(name))
    return;
  ErrorHolder error;
  Source source;
  ECalClient* client = ClientFor(name, cancellable, error, source);
  ECalClientView* view = nullptr;
  if (!client || !e_cal_client_get_view_sync(client, "#t", &view, cancellable, &error.error))
  {
    out = Failure(CODE_NO_CALENDAR, error.error ? error.Message() : "no such calendar");
    return;
  }
  View entry;
  entry.view.reset(view);
  // On the heap, so that its address stays the same when the entry moves into the map; the signal
  // handlers keep that address.
  entry.target = std::make_unique<ViewTarget>(ViewTarget{this, name});
  // Without this the view would first report every item as added.
  e_cal_client_view_set_flags(view, E_CAL_CLIENT_VIEW_FLAGS_NONE, nullptr);
  g_signal_connect(view, "objects-added", G_CALLBACK(&CEdsStoreImpl::OnObjectsChanged), entry.target.get());
  g_signal_connect(view, "objects-modified", G_CALLBACK(&CEdsStoreImpl::OnObjectsChanged), entry.target.get());
  g_signal_connect(view, "objects-removed", G_CALLBACK(&CEdsStoreImpl::OnObjectsRemoved), entry.target.get());
  e_cal_client_view_start(view, &error.error);
  if (error.error)
  {
    // The target is freed on return, so no handler may be left pointing at it, even if something
    // else still holds the view.
    g_signal_handlers_disconnect_by_data(view, entry.target.get());
    out = Failure(CODE_NO_CALENDAR, error.Message());
    return;
  }
  m_Views[name] = std::move(entry);
}

void CEdsStoreImpl::CloseView(const std::string& name)
{
  auto found = m_Views.find(name);
  if (found == m_Views.end())
    return;
  ECalClientView* view = found->second.view.get();
  // Before the entry is erased, since the handlers' target is freed with it.
  g_signal_handlers_disconnect_by_data(view, found->second.target.get());
  e_cal_client_view_stop(view, nullptr);
  m_Views.erase(found);
}

// Serves both added and modified items. Runs on the store thread, from the view's signal.
void CEdsStoreImpl::OnObjectsChanged(ECalClientView*, const GSList* components, gpointer data)
{
  std::vector<std::string> uids;
  for (const GSList* item = components; item; item = item->next)
  {
    const gchar* uid = i_cal_component_get_uid(I_CAL_COMPONENT(item->data));
    uids.push_back(uid ? uid : "");
  }
  auto* target = static_cast<ViewTarget*>(data);
  target->store->NoteChange(target->name, uids);
}

void CEdsStoreImpl::OnObjectsRemoved(ECalClientView*, const GSList* ids, gpointer data)
{
  std::vector<std::string> uids;
  for (const GSList* item = ids; item; item = item->next)
  {
    const gchar* uid = e_cal_component_id_get_uid(static_cast<ECalComponentId*>(item->data));
    uids.push_back(uid ? uid : "");
  }
  auto* target = static_cast<ViewTarget*>(data);
  target->store->NoteChange(target->name, uids);
}

// Does nothing for a calendar that is not watched, so marks do not pile up where no notice would
// ever clear them.
void CEdsStoreImpl::MarkOwn(const std::string& name, const std::string& uid)
{
  std::lock_guard<std::mutex> lock(m_WatchMutex);
  auto watch = m_Watches.find(name);
  if (watch != m_Watches.end())
    watch->second.ownUntil[uid] = std::chrono::steady_clock::now() + c_OwnEchoWindow;
}

// Drops expired marks, then counts the notice if at least one UID is not marked. With A written at
// second 0, a notice about A at second 3 is ignored, one about A and B counts once, and one about
// A at second 6 counts again. A mark is not used up by a match, so several echoes of one write are
// all absorbed.
void CEdsStoreImpl::NoteChange(const std::string& name, const std::vector<std::string>& uids)
{
  std::lock_guard<std::mutex> lock(m_WatchMutex);
  auto found = m_Watches.find(name);
  if (found == m_Watches.end())
    return;
  Watch& watch = found->second;
  const auto now = std::chrono::steady_clock::now();
  for (auto own = watch.ownUntil.begin(); own != watch.ownUntil.end();)
    own = own->second < now ? watch.ownUntil.erase(own) : std::next(own);
  if (std::any_of(uids.begin(), uids.end(), [&](const std::string& uid) { return !watch.ownUntil.count(uid); }))
    watch.pending++;
}

StoreReply CEdsStoreImpl::StartWatching(const std::string& name)
{
  {
    // The lock ends before Run(): jobs take this mutex in MarkOwn(), and holding it through the
    // wait would stall them. The entry is made before the view opens, so the view's first notice
    // already finds it.
    std::lock_guard<std::mutex> lock(m_WatchMutex);
    if (m_Watches[name].users++ > 0)
      return {};
  }
  return Run([this, name](GCancellable* cancellable, StoreReply& out) { OpenView(name, cancellable, out); }, c_CallMs,
             name, CODE_NO_CALENDAR);
}

// Only the last user closes the view; a name that is not watched is answered as a success. The
// entry goes first, so a notice that arrives before the view is closed finds no watch and is
// dropped.
StoreReply CEdsStoreImpl::StopWatching(const std::string& name)
{
  {
    std::lock_guard<std::mutex> lock(m_WatchMutex);
    auto watch = m_Watches.find(name);
    if (watch == m_Watches.end() || --watch->second.users > 0)
      return {};
    m_Watches.erase(watch);
  }
  return Run([this, name](GCancellable*, StoreReply&) { CloseView(name); }, c_CallMs, name, CODE_NO_CALENDAR);
}

// Answers on the caller's thread without a job, so a slow store call does not delay it. A calendar
// that is not watched reports 0.
StoreReply CEdsStoreImpl::Changes(const std::string& name, bool acknowledge)
{
  std::lock_guard<std::mutex> lock(m_WatchMutex);
  StoreReply reply;
  auto watch = m_Watches.find(name);
  if (watch != m_Watches.end() && acknowledge)
    watch->second.pending = 0;
  reply.fields = {std::to_string(watch == m_Watches.end() ? 0 : watch->second.pending)};
  return reply;
}
}  // namespace

// Returns null with the reason in `message` when the registry cannot be reached; dropping the
// store then also ends its thread, so a failed attempt leaves nothing running.
std::unique_ptr<CEdsStore> CEdsStore::Connect(std::string& message)
{
  auto store = std::make_unique<CEdsStoreImpl>();
  if (!store->ConnectRegistry(message))
    return nullptr;
  return store;
}
}  // namespace calendar_store
