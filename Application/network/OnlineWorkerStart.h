// The members of COnlineHandler (and COAuthCalendarHandler) that make,
// start and stop the kind's worker, so they need its complete type. Included
// only by a kind's .cpp, which then instantiates the bases for its kind:
//   template class COnlineHandler<CKindHandler, KindSettings, CKindThread>;
#pragma once

#include "network/OAuthCalendar.h"
#include "network/OnlineHandler.h"
#include "network/WorkerThread.h"

template <class Derived, class Settings, class Worker>
COnlineHandler<Derived, Settings, Worker>::~COnlineHandler()
{
  StopThread();
}

template <class Derived, class Settings, class Worker>
void COnlineHandler<Derived, Settings, Worker>::Initialize(void*)
{
  // The wizard's calendar is only being set up: a worker would sync it into
  // an offline copy under its provisional id that no calendar owns.
  if (m_Thread || IsWizardCalendar())
    return;
  // Also for a calendar switched off: what it takes is kept all the same.
  if (!m_CalendarId.empty())
    SetUnsentFile(UnsentFile());
  if (!m_Enabled || !PrepareWorker())
    return;
  m_Thread = std::make_unique<Worker>(static_cast<Derived*>(this), DuplicateSettings());
  worker_thread::Start(m_Thread, *this, m_Kind.m_WorkerName);
}

template <class Derived, class Settings, class Worker>
void COnlineHandler<Derived, Settings, Worker>::SetEnabled(bool enabled)
{
  m_Enabled = enabled;
  if (enabled)
    return;
  StopThread();
  Plumetra_SetTrayStatus(0, m_CalendarId);
}

template <class Derived, class Settings, class Worker>
void COnlineHandler<Derived, Settings, Worker>::StopThread()
{
  worker_thread::Stop(m_Thread);
}

template <class Derived, class Settings, class Worker>
wxArrayInt COAuthCalendarHandler<Derived, Settings, Worker>::RunSettingsAction(wxString& error)
{
  Worker worker(static_cast<Derived*>(this), this->WizardSettings(), true);
  const auto calendars = worker.GetCalendars(error, false);
  if (!error.empty())
    return wxArrayInt();
  return oauth_calendar::OfferCalendars(this->m_Settings, calendars);
}
