#include "windows/WindowAlarm.h"

#include <algorithm>
#include <unordered_set>

#include <libical/ical.h>
#include <wx/filename.h>

#include "config/Config.h"
#include "model/AlarmManager.h"
#include "model/CalendarComponent.h"
#include "model/CalendarManager.h"
#include "model/PendingAlarms.h"
#include "model/TimeConverter.h"
#include "platform/Launcher.h"
#include "platform/SoundPlayer.h"
#include "util/AlarmProgramRecords.h"
#include "util/AppPaths.h"
#include "util/Clock.h"
#include "util/Log.h"
#include "util/MessagePresenter.h"
#include "util/Util.h"
#include "windows/AlarmSound.h"
#include "windows/EdgeLayout.h"
#include "windows/TickTiming.h"
#include "windows/WindowHost.h"
#include "windows/WindowManager.h"

namespace
{
// The debug log names this many of the pending alarms of an extraction; a
// calendar of thousands would otherwise log a line per alarm at each change.
const size_t c_LoggedAlarms = 5;
}  // namespace

CWindowAlarm::CWindowAlarm(CSkin* skin, const ViewContext& context)
    : CWindowContainer("Alarm", skin, context), m_Sound(std::make_unique<CSoundPlayer>())
{
  // An alarm must be seen and clicked, whatever the skin's windows do.
  m_AlphaNormal = 255;
  m_AlphaMouseOver = 255;
  m_ClickThrough = false;
  m_AlarmTimer.SetOwner(this, ALARM_TIMER_ID);
  Bind(wxEVT_TIMER, &CWindowAlarm::OnTimer, this, ALARM_TIMER_ID);
  // Just after each whole second, with the skin windows' ticks: a program
  // of hundreds of megabytes pays for every wake.
  m_AlarmTimer.StartOnce(CTickTiming::WaitForNextSecond());
}

void CWindowAlarm::StopTicking()
{
  m_Ticking = false;
  m_AlarmTimer.Stop();
}

CWindowAlarm::~CWindowAlarm()
{
  m_AlarmTimer.Stop();
  Unbind(wxEVT_TIMER, &CWindowAlarm::OnTimer, this, ALARM_TIMER_ID);
  if (m_SoundPrepared.valid())
    m_SoundPrepared.wait();
  m_Alarms.clear();
  StopSound();
}

void CWindowAlarm::Create()
{
  m_ZPosition = m_Context.settings.m_KeepAlarmOnTop.m_Value ? POSITION_ON_TOP : POSITION_NORMAL;
  CWindowContainer::Create();
  // GStreamer's own start comes before the calendars are read: without a
  // plug-in registry it forks a scanner, and a fork of a process that
  // already holds a large calendar copied its page tables and left every
  // page to fault once more on its next write (at 100,000 items that cost
  // the start about 1.5 s).
  if (!m_SoundPrepared.valid())
    m_SoundPrepared = std::async(std::launch::async, [] { CSoundPlayer::StartSystem(); });
}

void CWindowAlarm::PrepareSound()
{
  if (!m_DefaultSound.empty())
    return;
  wxFileName file(m_Context.settings.m_DefaultAlarmFile.m_Value);
  file.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_TILDE | wxPATH_NORM_ABSOLUTE, CAppPaths::Get(PATH_PROGRAM));
  m_DefaultSound = file.GetFullPath();
  // The first alarm would otherwise wait on the GUI thread while the
  // decoders and the output load. No alarm falls due before the items are
  // in, and this first extraction comes after the load: beside it, the
  // loading threads took the cores the parse runs on.
  m_SoundPrepared = std::async(std::launch::async, [started = std::move(m_SoundPrepared), path = m_DefaultSound] {
    if (started.valid())
      started.wait();
    CSoundPlayer::Prepare(path);
  });
}

bool CWindowAlarm::Initialize(bool reload)
{
  const unsigned long long generation = m_ShownGeneration;
  const bool made = CWindowContainer::Initialize(reload);
  m_LaidOutGeneration = made ? generation : 0;
  return made;
}

bool CWindowAlarm::IsAlarmLayoutCurrent()
{
  return m_LaidOutGeneration == m_ShownGeneration && IsLayoutCurrent();
}

CCalendarManager& CWindowAlarm::Calendars()
{
  return m_Context.store;
}

CAlarmManager& CWindowAlarm::AlarmStore()
{
  return m_Context.alarms;
}

void CWindowAlarm::ExtractAlarmsFromComponents()
{
  CCalendarManager& calendars = Calendars();
  const CPendingAlarms pending(&AlarmStore());
  // The first time every item is read; afterwards only the items whose
  // alarms changed since, as the alarm bookkeeping noted them.
  const PendingAlarmsChange change =
      pending.Update(m_Alarms, calendars.m_Components, !m_Extracted, calendars.ItemsWithAlarms());
  m_Extracted = true;
  if (change.whole || change.items > 0)
    m_Due.Invalidate();
  // The rows read the items' texts: an edit of a shown item shows anew.
  bool shownChanged = change.whole;
  if (!shownChanged && !change.uids.empty() && !m_VisibleAlarms.IsEmpty())
  {
    // A sync may bring thousands of changed items while hundreds show.
    const std::unordered_set<wxString> shown(m_VisibleAlarms.begin(), m_VisibleAlarms.end());
    for (size_t i = 0; i < change.uids.size() && !shownChanged; ++i)
      shownChanged = shown.count(change.uids[i]) != 0;
  }
  if (shownChanged)
    ShownAlarmsMoved();

  if ((CLog::c_Mask & CLog::LOG_DEBUG) && change.whole)
  {
    CLog::DebugArgs(L"%i pending alarms, %i of them snoozed; the earliest %i:", static_cast<int>(m_Alarms.size()),
                    static_cast<int>(change.snoozed), static_cast<int>(std::min(m_Alarms.size(), c_LoggedAlarms)));
    for (size_t i = 0; i < m_Alarms.size() && i < c_LoggedAlarms; ++i)
      CLog::DebugArgs(L"Alarm for %s on %s", m_Alarms[i]->guid, m_Alarms[i]->time.FormatISOCombined(L' '));
  }
  else if ((CLog::c_Mask & CLog::LOG_DEBUG) && change.items > 0)
  {
    CLog::DebugArgs(L"%i pending alarms after the alarms of %i items changed", static_cast<int>(m_Alarms.size()),
                    static_cast<int>(change.items));
  }

  PrepareSound();
}

wxArrayString& CWindowAlarm::GetVisibleAlarmGUIDs()
{
  return m_VisibleAlarms;
}

void CWindowAlarm::OnTimer(wxTimerEvent& /*event*/)
{
  if (m_Ticking)
    m_AlarmTimer.StartOnce(CTickTiming::WaitForNextSecond());
  const wxDateTime now = CClock::Now();
  // Only the alarms that fell due since the last tick are read; the shown
  // list is rebuilt when the due ones changed or someone took UIDs off it
  // (a dismissal or snooze between ticks, which the rebuild puts back when
  // the entry is still due).
  const bool dueChanged = m_Due.Update(m_Alarms, now);
  bool newAlarm = false;
  if (dueChanged || m_VisibleAlarms.size() != m_Due.Uids().size())
  {
    const std::unordered_set<wxString> previous(m_VisibleAlarms.begin(), m_VisibleAlarms.end());
    if (!(m_VisibleAlarms == m_Due.Uids()))
      ShownAlarmsMoved();
    m_VisibleAlarms = m_Due.Uids();
    // Only the earliest due alarm of an item counts, for the list and the
    // sound alike.
    for (const wxString& guid : m_VisibleAlarms) newAlarm = newAlarm || previous.count(guid) == 0;
  }

  CConfig& config = m_Context.settings;
  if (ShowWindowIfNecessary(m_RedisplayRequested || newAlarm))
  {
    if (newAlarm)
      SoundAlarms(m_Due.Sounding(), now);
    m_NextRefreshTime = NextDueTextChange(now);
    return;
  }

  // Once a minute the shown window is laid out again when what it shows
  // moved: the due texts, the day, the settings.
  if (m_Impl.IsShown() && (!m_NextRefreshTime.IsValid() || m_NextRefreshTime < now))
  {
    m_NextRefreshTime = NextDueTextChange(now);
    if (!IsAlarmLayoutCurrent())
    {
      Initialize(false);
      if (config.m_KeepAlarmOnTop.m_Value)
        m_Impl.SetZPosition(static_cast<ePosition>(m_ZPosition));
      RedrawWindow(true, false);
    }
  }
  if (config.m_LoopAlarmTime.m_Value != 0 && m_SoundStopTime.IsValid() && m_SoundStopTime < now)
  {
    CLog::DebugArgs(L"Now: %s", now.FormatISOCombined(L' '));
    StopSound();
    m_SoundStopTime = wxDateTime();
  }
}

void CWindowAlarm::SoundAlarms(const std::vector<const AlarmComponent*>& alarms, const wxDateTime& now)
{
  CCalendarManager& calendars = Calendars();
  // At a start hundreds of alarms may be due at once: starting a player for
  // each only to stop it again kept the program busy for seconds.
  wxString lastFile;
  wxArrayString refused;
  for (const AlarmComponent* alarm : alarms)
  {
    const wxString sound = alarm->sound.empty() ? m_DefaultSound : alarm->sound;
    const CalendarComponent* record = calendars.GetComponent(alarm->guid);
    // The settings file can come from a backup like any calendar: its default
    // sound is only ever played.
    const AlarmSoundChoice choice = CAlarmSound::Choose(sound, record, !alarm->sound.empty() && alarm->soundMarked);
    if (!choice.warning.empty())
      CLog::WarningArgs(L"CWindowAlarm::SoundAlarms(): %s Playing the default sound.", choice.warning);
    // An alarm sounds again at every new alarm and after each snooze: the
    // user hears of its program once a run.
    if (choice.notRecorded && CAlarmProgramRecords::FirstRefusal(alarm->guid, sound))
      refused.Add(sound);
    switch (choice.kind)
    {
      case AlarmSoundChoice::PLAY_FILE:
        lastFile = choice.file;
        break;
      case AlarmSoundChoice::RUN_PROGRAM:
        // The program's outcome is its own business; the alarm shows anyway.
        CLauncher::RunProgram(choice.arguments);
        break;
      case AlarmSoundChoice::PLAY_DEFAULT:
        lastFile = m_DefaultSound;
        break;
    }
  }
  if (!lastFile.empty())
    PlayFile(lastFile, now);
  if (!refused.IsEmpty())
    CMessagePresenter::Warning(nullptr, _("An alarm's program was not run"),
                               wxString::Format(_("This program was not set in Plumetra's alarm editor, so the alarm "
                                                  "played a sound instead of running it:\n\n%s\n\nTo run it, "
                                                  "choose it again in the item's alarm settings."),
                                                wxJoin(refused, L'\n', L'\0')));
}

void CWindowAlarm::PlayFile(const wxString& file, const wxDateTime& now)
{
  StopSound();
  const int loopSeconds = m_Context.settings.m_LoopAlarmTime.m_Value;
  wxString error;
  if (!m_Sound->Play(file, loopSeconds != 0, error))
  {
    if (file != m_DefaultSound)
    {
      CLog::WarningArgs(L"CWindowAlarm::PlayFile(): Cannot play \"%s\" (%s); playing the default sound.", file, error);
      if (!m_Sound->Play(m_DefaultSound, loopSeconds != 0, error))
        CLog::ErrorArgs(L"CWindowAlarm::PlayFile(): Cannot play the default sound \"%s\" (%s).", m_DefaultSound, error);
    }
    else
    {
      CLog::ErrorArgs(L"CWindowAlarm::PlayFile(): Cannot play the default sound \"%s\" (%s).", file, error);
    }
  }
  m_SoundStopTime = now + wxTimeSpan::Seconds(loopSeconds);
  CLog::DebugArgs(L"Now: %s", now.FormatISOCombined(L' '));
  CLog::DebugArgs(L"PlayStopTime: %s", m_SoundStopTime.FormatISOCombined(L' '));
}

void CWindowAlarm::StopSound()
{
  if (m_Sound)
    m_Sound->Stop();
}

bool CWindowAlarm::ShowWindowIfNecessary(bool force)
{
  if (m_VisibleAlarms.IsEmpty())
  {
    if (m_Impl.IsShown())
    {
      StopSound();
      HideWindow(false);
    }
    return false;
  }
  if (m_Impl.IsShown() && !force)
    return false;

  // A redraw of all windows asks for a window laid out for these alarms
  // already: it is only placed and drawn again.
  if (!IsAlarmLayoutCurrent())
    Initialize(false);
  CWindowManager* manager = WindowManager();
  const wxString skinName = GetSkinName();
  if (manager && manager->HasValue(skinName, L"Alarm"))
  {
    const wxRect stored(manager->GetPosition(skinName, L"Alarm"), m_Size);
    Move(CUtil::MapRectangleToScreen(stored, m_Size.x, m_Size.y, true), false);
  }
  else
  {
    // Centred, but not over the desktop windows where the screen has room:
    // a reminder that hides the list it reminds of is read with neither.
    Centre(wxBOTH);
    if (manager)
      Move(manager->FreePosition(LoadedSkins(), this, m_Position, CEdgeLayout::c_Gap), false);
  }
  m_Impl.SetZPosition(static_cast<ePosition>(m_ZPosition));
  RedrawWindow(true, true);
  if (Settings().TransparencyType() != TRANSPARENCY_COPY)
    ShowWindow(false);
  m_RedisplayRequested = false;
  return true;
}

bool CWindowAlarm::Dismiss(const wxString& guid, bool record)
{
  StopSound();
  CCalendarManager& calendars = Calendars();
  CAlarmManager& store = AlarmStore();
  bool found = false;
  // However many alarms go, "alarms.ini" is written once and the calendars
  // are flushed once, at the end: hundreds of alarms are due after days
  // away, and each write rewrites a whole file.
  CAlarmManager::CWriteBatch batch(&store);
  for (size_t i = 0; i < m_VisibleAlarms.size(); ++i)
  {
    const wxString visible = m_VisibleAlarms[i];
    if (!guid.empty() && visible != guid)
      continue;
    CalendarComponent* item = calendars.GetComponent(visible);
    if (record && item && item->m_Component)
    {
      store.SetAlarmDismissTime(CClock::Now(), item->m_Component.get(), CTimeConverter::FindTimeZone(item));
      // Written back so that the dismissal travels with the item.
      calendars.AddComponent(IcalComponentPtr(icalcomponent_new_clone(item->m_Component.get())), item->m_Handlers,
                              CCalendarManager::MODE_WRITE | CCalendarManager::MODE_OVERWRITE);
    }
    m_RedisplayRequested = true;
    ShownAlarmsMoved();
    store.SetAlarmSnoozeTime(wxDateTime(), visible);
    found = true;
    if (!guid.empty())
    {
      m_VisibleAlarms.RemoveAt(i);
      break;
    }
  }
  if (guid.empty())
    m_VisibleAlarms.Clear();
  if (record && found)
  {
    // The flush brings the dismissed items' entries past the dismissal.
    bool allWritten = true;
    calendars.FlushComponents(allWritten);
  }
  if (m_VisibleAlarms.IsEmpty())
  {
    HideWindow(false);
    m_RedisplayRequested = false;
  }
  return found;
}

void CWindowAlarm::Snooze(const wxString& guid, wxTimeSpan span, bool beforeStart)
{
  StopSound();
  CalendarComponent* item = Calendars().GetComponent(guid);
  if (item)
  {
    const wxDateTime now = CClock::Now();
    // The occurrence of the item's row, not the one the last day query
    // left on the record: for a recurring item that is any other day's. An
    // item with no start to count back from is snoozed from now instead of
    // to an invalid time.
    const wxDateTime target = beforeStart ? AlarmOccurrence(item) : wxDateTime();
    const wxDateTime snooze = target.IsValid() ? target - span : now + span;
    for (const auto& computed : item->m_Alarms)
    {
      if (computed && computed->m_Time.IsValid() && computed->m_Time < snooze)
        computed->m_Time = snooze;
    }
    for (const auto& alarm : m_Alarms)
    {
      if (alarm->guid == guid && alarm->time < snooze)
        alarm->time = snooze;
    }
    // Raising times may have broken the order the tick relies on.
    ResortAlarms();
    AlarmStore().SetAlarmSnoozeTime(snooze, guid);
    CLog::DebugArgs(L"Snoozed until: %s", snooze.FormatISOCombined(L' '));
  }
  const int index = m_VisibleAlarms.Index(guid);
  if (index != wxNOT_FOUND)
  {
    m_VisibleAlarms.RemoveAt(static_cast<size_t>(index));
    m_RedisplayRequested = true;
    ShownAlarmsMoved();
  }
  if (m_VisibleAlarms.IsEmpty())
  {
    HideWindow(false);
    m_RedisplayRequested = false;
  }
}

void CWindowAlarm::ResetSnooze(const wxString& guid)
{
  CAlarmManager& store = AlarmStore();
  CalendarComponent* item = Calendars().GetComponent(guid);
  if (!item)
    return;
  const wxDateTime snoozed = store.GetAlarmSnoozeTime(guid);
  if (!snoozed.IsValid())
    return;
  const wxDateTime now = CClock::Now();
  for (const auto& computed : item->m_Alarms)
  {
    if (computed && computed->m_Time.IsValid() && computed->m_Time == snoozed)
      computed->m_Time = now;
  }
  for (const auto& alarm : m_Alarms)
  {
    if (alarm->guid == guid && alarm->time == snoozed)
      alarm->time = now;
  }
  ResortAlarms();
}

void CWindowAlarm::ResortAlarms()
{
  std::stable_sort(m_Alarms.begin(), m_Alarms.end(), EarlierAlarm);
  m_Due.Invalidate();
}

void CWindowAlarm::RemoveAlarm(const wxString& guid)
{
  // The item's rows point at a record that is going.
  for (const wxString& shown : m_VisibleAlarms)
    if (shown.IsSameAs(guid, false))
      ShownAlarmsMoved();
  m_Alarms.erase(std::remove_if(m_Alarms.begin(), m_Alarms.end(),
                                [&guid](const std::unique_ptr<AlarmComponent>& alarm) {
                                  return alarm->guid.IsSameAs(guid, false);
                                }),
                 m_Alarms.end());
  m_Due.Invalidate();
}
