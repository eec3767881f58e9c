/*
 * Keeps two maps from item UID to time, one for dismissals and one for snoozes, and mirrors them
 * in the alarms file. ReloadAlarms opens the file and fills the maps; after that a setter changes
 * the map first and the file entry second, flushed at once or when the outermost CWriteBatch ends.
 * A dismissal is also written into the component itself, and reading one takes the later of both
 * places. Apart from this, changed UIDs, or a flag standing for everything, collect until
 * TakeAlarmChanges hands them over.
 */
#include "model/AlarmManager.h"

#include <cstdlib>

#include <libical/ical.h>
#include <wx/fileconf.h>
#include <wx/filename.h>

#include "config/Config.h"
#include "model/CalendarComponent.h"
#include "model/TimeConverter.h"
#include "util/AppPaths.h"
#include "util/LocalIni.h"
#include "util/Log.h"
#include "util/Clock.h"
#include "util/SettingsGroup.h"
#include "util/Util.h"

namespace
{
const wchar_t* const c_SnoozeSection = L"AlarmSnoozeTimes";
const wchar_t* const c_DismissSection = L"AlarmDismissTimes";
const wchar_t* const c_AckProperty = L"X-PLUMETRA-LASTALARMACK";
const wchar_t* const c_MozAckProperty = L"X-MOZ-LASTACK";

bool MozillaAlarms(const CConfig* settings)
{
  return settings && settings->m_AlarmSupportMozillaAlarms.Get(wxEmptyString, wxEmptyString);
}

// The leading decimal number of a stored value, as strtol reads it; 0 or
// less is no time. Seconds are 64-bit, so times after 2038 come back whole.
wxDateTime TimeFromStored(const wxString& text)
{
  const long long seconds = std::strtoll(text.utf8_str(), nullptr, 10);
  if (seconds <= 0)
    return wxDefaultDateTime;
  // wxDateTime counts milliseconds and the file whole seconds, hence the factor.
  return wxDateTime(wxLongLong(seconds) * 1000);
}

// A time before 1970 is stored as -1 (which reads back as no time).
long long StoredFromTime(const wxDateTime& time)
{
  // The division drops the fraction: 1999 ms is stored as 1 and reads back as 1000 ms. The time
  // must be valid, which SetAlarmTime checks before it calls this.
  const wxLongLong_t milliseconds = time.GetValue().GetValue();
  return milliseconds < 0 ? -1 : milliseconds / 1000;
}

// The iCalendar DATE-TIME carried by an acknowledgement property.
icaltimetype AckTime(icalcomponent* component, const wxString& name)
{
  icalproperty* property = CUtil::GetFirstXProperty(component, name);
  if (!property)
    return icaltime_null_time();
  // The property's text is tried first; the typed value serves only when the text is empty. A
  // property that yields neither counts as no acknowledgement.
  const wxString text = CUtil::GetXProperty(component, name);
  if (!text.empty())
    return icaltime_from_string(text.utf8_str());
  icalvalue* value = icalproperty_get_value(property);
  if (value && icalvalue_isa(value) == ICAL_DATETIME_VALUE)
    return icalvalue_get_datetime(value);
  return icaltime_null_time();
}

void ReadSection(wxFileConfig& config, const wxString& section, CDateTimeMap& map)
{
  // Going into a missing section would create it.
  if (!config.HasGroup(section))
    return;
  // The guard moves the configuration's current path into the section while it is listed and read,
  // and back at the end. Keys are stored encoded and are decoded here, so the map holds plain
  // UIDs.
  const CSettingsGroup group(config, section);
  wxString key;
  long cookie = 0;
  for (bool more = config.GetFirstEntry(key, cookie); more; more = config.GetNextEntry(key, cookie))
    map[CUtil::DecodeForIni(key)] = TimeFromStored(config.Read(key, wxEmptyString));
}
}  // namespace

CAlarmManager::CAlarmManager() = default;

CAlarmManager::~CAlarmManager()
{
  Clear();
}

void CAlarmManager::Clear()
{
  m_DismissTimes.clear();
  m_SnoozeTimes.clear();
  // Closing the file leaves m_Batches alone: a batch that lives across a reload goes on holding
  // back flushes, and flushes whichever file is open when it ends.
  m_Config.reset();
  NoteAllAlarmsChanged();
}

void CAlarmManager::ReloadAlarms()
{
  // The old file is closed before it is opened again, so changes still held in memory are on disk
  // when the sections are read.
  Clear();
  const wxString path =
      wxFileName(CAppPaths::Get(PATH_CONFIG), L"alarms", L"ini").GetFullPath();
  CLog::MessageArgs(L"Alarms file: %s", path);
  m_Config = CLocalIni::Open(path, CLocalIni::EXPAND_ENVIRONMENT);
  ReadSection(*m_Config, c_SnoozeSection, m_SnoozeTimes);
  ReadSection(*m_Config, c_DismissSection, m_DismissTimes);
}

// Looks for the acknowledgement in the component first: the program's own property, then, if the
// setting allows, the Mozilla one on the component, then the one on its first VALARM. The result
// is compared with the time kept in m_DismissTimes.
wxDateTime CAlarmManager::GetAlarmDismissTime(CalendarComponent* record)
{
  if (!record || !record->m_Component)
    return wxDefaultDateTime;
  icalcomponent* component = record->m_Component.get();
  icaltimetype carried = AckTime(component, c_AckProperty);
  if (icaltime_is_null_time(carried) && MozillaAlarms(m_Settings))
  {
    carried = AckTime(component, c_MozAckProperty);
    if (icaltime_is_null_time(carried))
      if (icalcomponent* alarm = icalcomponent_get_first_component(component, ICAL_VALARM_COMPONENT))
        carried = AckTime(alarm, c_MozAckProperty);
  }
  const wxDateTime ack = icaltime_is_null_time(carried)
                             ? wxDefaultDateTime
                             : CTimeConverter::DateTimeFromIcalTime(carried, CTimeConverter::FindTimeZone(record));
  // A store's flush asks for every item with an alarm: the UID is read only
  // when some dismissal is kept at all.
  const wxDateTime stored = m_DismissTimes.empty()
                                ? wxDefaultDateTime
                                : GetAlarmTime(CUtil::GetGUID(component).Strip(wxString::trailing), m_DismissTimes);
  // Validity is tested before comparing, as wxDateTime cannot order invalid times. With 10:00 in
  // the component and 10:05 in the map the result is 10:05; with neither it is invalid.
  if (!ack.IsValid() || (stored.IsValid() && ack < stored))
    return stored;
  return ack;
}

void CAlarmManager::SetAlarmDismissTime(const wxDateTime& time, icalcomponent* component, icaltimezone* zone)
{
  if (!component)
    return;
  if (time.IsValid())
  {
    // The _r form gives the buffer to the caller, so it is freed here once wxString has copied the
    // text.
    char* text = icaltime_as_ical_string_r(CTimeConverter::IcalTimeFromDateTime(time, false, zone));
    const wxString ack = wxString::FromUTF8(text ? text : "");
    icalmemory_free_buffer(text);
    CUtil::SetXProperty(component, c_AckProperty, ack);
    if (MozillaAlarms(m_Settings))
      CUtil::SetXProperty(component, c_MozAckProperty, ack);
  }
  else
  {
    // Both go, whatever the setting: a stale Mozilla mark would bring the
    // dismissal back.
    if (icalproperty* ack = CUtil::GetFirstXProperty(component, c_AckProperty))
    {
      // Removing only detaches the property from the component; it must then be freed separately.
      icalcomponent_remove_property(component, ack);
      icalproperty_free(ack);
    }
    if (icalproperty* ack = CUtil::GetFirstXProperty(component, c_MozAckProperty))
    {
      icalcomponent_remove_property(component, ack);
      icalproperty_free(ack);
    }
  }
  const wxDateTime now = CClock::Now();
  CTimeConverter::SetProperty(component, ICAL_LASTMODIFIED_PROPERTY, &now, false, nullptr);
  // The UID is stripped exactly as in GetAlarmDismissTime, or the entry would not be found again.
  // Unlike a snooze, a dismissal notes no changed item here.
  SetAlarmTime(time, CUtil::GetGUID(component).Strip(wxString::trailing), m_DismissTimes, c_DismissSection);
}

wxDateTime CAlarmManager::GetAlarmSnoozeTime(const wxString& uid)
{
  return GetAlarmTime(uid, m_SnoozeTimes);
}

void CAlarmManager::SetAlarmSnoozeTime(const wxDateTime& time, const wxString& uid)
{
  SetAlarmTime(time, uid, m_SnoozeTimes, c_SnoozeSection);
  // A snooze raises the item's pending alarms.
  NoteAlarmsChanged(uid);
}

wxDateTime CAlarmManager::GetAlarmTime(const wxString& uid, CDateTimeMap& map)
{
  // Uses find rather than the index operator, so that asking for an unknown UID adds no entry.
  auto found = map.find(uid);
  return found == map.end() ? wxDefaultDateTime : found->second;
}

void CAlarmManager::SetAlarmTime(const wxDateTime& time, const wxString& uid, CDateTimeMap& map,
                                 const wxString& section)
{
  // Clearing leaves an invalid time in the map instead of erasing the entry. Readers see no time
  // either way, but m_DismissTimes then no longer counts as empty in GetAlarmDismissTime. Without
  // an open file the change still holds in memory until Clear.
  map[uid] = time;
  if (!m_Config)
  {
    CLog::Warning(L"CAlarmManager::SetAlarmTime(): the alarms file is not open.");
    return;
  }
  {
    // Deleting the last entry takes the section with it and moves the path;
    // the guard still leads back to where it was.
    const CSettingsGroup group(*m_Config, section);
    const wxString key = CUtil::EncodeForIni(uid);
    if (time.IsValid())
      m_Config->Write(key, wxString::Format(L"%lld", StoredFromTime(time)));
    else
      m_Config->DeleteEntry(key, true);
  }
  // Inside a batch the change stays in the configuration object, and the batch's destructor
  // flushes it.
  if (m_Batches == 0)
    m_Config->Flush();
}

CAlarmManager::CWriteBatch::CWriteBatch(CAlarmManager* alarms) : m_Alarms(alarms)
{
  if (m_Alarms)
    ++m_Alarms->m_Batches;
}

CAlarmManager::CWriteBatch::~CWriteBatch()
{
  // The count goes down within the condition, so the order of the tests matters. With two nested
  // batches the inner one takes it from 2 to 1 and returns; the outer one reaches 0 and flushes.
  // The manager must outlive the batch.
  if (!m_Alarms || --m_Alarms->m_Batches > 0 || !m_Alarms->m_Config)
    return;
  // Nothing is written when no setter changed anything.
  m_Alarms->m_Config->Flush();
}

void CAlarmManager::NoteAlarmsChanged(const wxString& uid)
{
  if (m_AllChanged)
    return;
  // The size is tested before the insert, so with 1000 UIDs noted the next call switches to
  // everything, even for a UID already in the set.
  if (m_Changed.size() >= c_MostNotedItems)
  {
    NoteAllAlarmsChanged();
    return;
  }
  m_Changed.insert(uid);
}

void CAlarmManager::NoteAlarmsChanged(CalendarComponent* record)
{
  if (!m_AllChanged && record && record->m_Component)
    NoteAlarmsChanged(CUtil::GetGUID(record->m_Component.get()));
}

void CAlarmManager::NoteAllAlarmsChanged()
{
  m_AllChanged = true;
  // The flag covers every item, so the set stays empty for as long as the flag is set.
  m_Changed.clear();
}

// Replaces whatever the caller's vector held. The flag starts out true, so the first call reports
// everything and returns an empty list.
bool CAlarmManager::TakeAlarmChanges(std::vector<wxString>& uids)
{
  uids.assign(m_Changed.begin(), m_Changed.end());
  m_Changed.clear();
  const bool all = m_AllChanged;
  m_AllChanged = false;
  if (all)
    uids.clear();
  return all;
}
