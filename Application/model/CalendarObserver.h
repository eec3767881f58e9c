// CCalendarObserver: what the layers above the calendar store hear of its
// changes, so that the windows showing items and alarms follow them.
// Implemented above the model and registered with
// CCalendarManager::AddObserver; the CCalendarObserverRegistration it gets
// back keeps it registered for as long as it lives. Called on the GUI thread.
#pragma once

#include <memory>
#include <vector>

#include <wx/string.h>

class CCalendarObserver
{
public:
  virtual ~CCalendarObserver() = default;

  // After a flush that had pending changes (whether or not the live store
  // changed) and after a clear; a flush with nothing pending says nothing.
  virtual void OnCalendarsChanged() = 0;
  // An item left the store; its alarms go with it.
  virtual void OnComponentRemoved(const wxString& uid) = 0;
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
