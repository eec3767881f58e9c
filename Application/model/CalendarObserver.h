// CCalendarObserver: what the layers above the calendar store hear of its
// changes, so that the windows showing items and alarms follow them.
// Implemented above the model and registered with
// CCalendarManager::AddObserver; the CCalendarObserverRegistration it gets
// back keeps it registered for as long as it lives. Called on the GUI thread.
#pragma once

#include <climits>
#include <memory>
#include <utility>
#include <vector>

#include <wx/string.h>

// What one notice of the store touched, so that a view showing none of it
// keeps what it built: the local days (CCalendarManager::LocalDayNumber)
// each changed event was or is under way on, as inclusive ranges, and
// whether tasks changed. A change too broad or too large to name (a load,
// a clear, a calendar going) is `everything`.
struct CStoreChange
{
  // Past this many items a change is taken as everything: naming each
  // would cost a load's flush, and the views would rebuild anyway.
  static constexpr int c_MostNamedItems = 32;

  bool everything = false;
  // First and last day of each; the last is INT_MAX
  // (CEventSpanIndex::c_Open) for an event without end.
  std::vector<std::pair<int, int>> days;
  bool tasks = false;          // a task changed
  // The UID of every task changed, while not everything; a task may be
  // named more than once.
  std::vector<wxString> taskUids;
  bool calendarTasks = false;  // a changed task is one that days show too
  int items = 0;               // items named so far

  static CStoreChange Everything()
  {
    CStoreChange change;
    change.everything = true;
    return change;
  }
  bool IsEmpty() const { return !everything && !tasks && days.empty(); }
  // Whether it may touch one of the days [first, last].
  bool TouchesDays(int first, int last) const
  {
    if (everything)
      return true;
    for (const std::pair<int, int>& range : days)
      if (range.first <= last && first <= range.second)
        return true;
    return false;
  }
  void AddDays(int first, int last) { days.emplace_back(first, last); }
  void Add(const CStoreChange& other)
  {
    everything = everything || other.everything;
    days.insert(days.end(), other.days.begin(), other.days.end());
    tasks = tasks || other.tasks;
    taskUids.insert(taskUids.end(), other.taskUids.begin(), other.taskUids.end());
    calendarTasks = calendarTasks || other.calendarTasks;
    items += other.items;
  }
};

class CCalendarObserver
{
public:
  virtual ~CCalendarObserver() = default;

  // After a flush that had pending changes (whether or not the live store
  // changed) and after a clear; a flush with nothing pending says nothing.
  // `change`: what the flush changed in the live store (empty when nothing).
  virtual void OnCalendarsChanged(const CStoreChange& change) = 0;
  // An item left the store; its alarms go with it. `change`: the days or
  // tasks it was shown under.
  virtual void OnComponentRemoved(const wxString& uid, const CStoreChange& change) = 0;
};

// The store's observers; shared so that a registration may safely end after
// the store is gone.
using CCalendarObserverList = std::vector<CCalendarObserver*>;

// One observer's registration: ends when this object does (or is assigned
// over). Movable, not copyable. GUI thread.
class CCalendarObserverRegistration
{
public:
  CCalendarObserverRegistration() = default;
  CCalendarObserverRegistration(std::weak_ptr<CCalendarObserverList> list, CCalendarObserver* observer)
      : m_List(std::move(list)), m_Observer(observer)
  {
  }
  ~CCalendarObserverRegistration() { End(); }

  CCalendarObserverRegistration(CCalendarObserverRegistration&& other) noexcept { *this = std::move(other); }
  CCalendarObserverRegistration& operator=(CCalendarObserverRegistration&& other) noexcept
  {
    if (this != &other)
    {
      End();
      m_List = std::move(other.m_List);
      m_Observer = other.m_Observer;
      other.m_Observer = nullptr;
    }
    return *this;
  }
  CCalendarObserverRegistration(const CCalendarObserverRegistration&) = delete;
  CCalendarObserverRegistration& operator=(const CCalendarObserverRegistration&) = delete;

  void End()
  {
    if (std::shared_ptr<CCalendarObserverList> list = m_List.lock())
    {
      for (auto it = list->begin(); it != list->end(); ++it)
      {
        if (*it == m_Observer)
        {
          list->erase(it);
          break;
        }
      }
    }
    m_List.reset();
    m_Observer = nullptr;
  }

private:
  std::weak_ptr<CCalendarObserverList> m_List;
  CCalendarObserver* m_Observer = nullptr;
};
