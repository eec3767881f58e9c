// Reads: the full download merged with the offline copy, and the incremental
// read that follows the collection tag and the entity tags.
#include <vector>

#include <libical/ical.h>
#include <wx/intl.h>

#include "handlers/DownloadFiling.h"
#include "handlers/HostFunctions.h"
#include "handlers/Offline.h"
#include "handlers/PluginHandler.h"
#include "model/CalendarManager.h"
#include "network/CalDAVThread.h"

#include <cstring>
#include "network/CalDAVTransfer.h"
#include "network/CalDAVXml.h"
#include "util/Clock.h"

using namespace caldav_transfer;

namespace
{
const wchar_t c_EtagsBody[] =
    L"<D:propfind xmlns:D=\"DAV:\" xmlns:C=\"urn:ietf:params:xml:ns:caldav\"><D:prop><D:getetag/></D:prop>"
    L"</D:propfind>";
// Asks for tags and contents in one request. Some servers answer with the tags alone, which
// DownloadData detects and makes up for with calendar-multiget.
const wchar_t c_ListingBody[] =
    L"<D:propfind xmlns:D=\"DAV:\" xmlns:C=\"urn:ietf:params:xml:ns:caldav\"><D:prop><D:getetag/>"
    L"<C:calendar-data/></D:prop></D:propfind>";
// Opens a request that is complete only after at least one HrefElement and c_MultiGetEnd have been
// appended.
const wchar_t c_MultiGetStart[] =
    L"<C:calendar-multiget xmlns:D=\"DAV:\" xmlns:C=\"urn:ietf:params:xml:ns:caldav\"><D:prop><D:getetag/>"
    L"<C:calendar-data/></D:prop>";
const wchar_t c_MultiGetEnd[] = L"</C:calendar-multiget>";

wxString CTagBody()
{
  return L"<D:propfind xmlns:D=\"DAV:\" xmlns:CS=\"" + wxString::FromUTF8(CCalDAVThread::c_CalendarServerNamespace) +
         L"\"><D:prop><CS:getctag/></D:prop></D:propfind>";
}

// The kind goes into the filter unescaped, so it must be a plain component name such as VEVENT or
// VTODO.
wxString QueryBody(const wchar_t* kind)
{
  return wxString(L"<C:calendar-query xmlns:C=\"urn:ietf:params:xml:ns:caldav\" xmlns:D=\"DAV:\"><D:prop>"
                  L"<C:calendar-data/></D:prop><C:filter><C:comp-filter name=\"VCALENDAR\"><C:comp-filter name=\"") +
         kind + L"\"></C:comp-filter></C:comp-filter></C:filter></C:calendar-query>";
}

// Hrefs come from the server and may hold characters such as "&" that would break the request's
// XML unless escaped.
wxString HrefElement(const wxString& href)
{
  return L"<D:href>" + CXMLTools::Escape(href) + L"</D:href>";
}

// The map holds raw pointers, so erasing entries alone would leak them. It is left empty, which
// makes a second call harmless.
void FreeAll(CIcalComponentMap& components)
{
  for (auto& entry : components) icalcomponent_free(entry.second);
  components.clear();
}
}  // namespace

// Chooses between the two ways to read. A valid lastRead leads to the incremental read, which
// compares with m_Etags and m_CTag; a null or invalid one leads to the full download, which fills
// m_Etags and m_Resources afresh.
unsigned int CCalDAVThread::ReadItems(COffline* offline, const icaltimetype& lastRead)
{
  if (m_CalendarUrl.empty())
  {
    // Not a success: the next read after discovery must be a full one.
    m_Handler->Log(CLog::LOG_WARNING, L"The calendar was not found on the server yet, so nothing was read.");
    return SYNC_FAILED;
  }
  if (!icaltime_is_null_time(lastRead) && icaltime_is_valid_time(lastRead))
    return DownloadChanges(offline);
  CIcalComponentMap components;
  const unsigned int result = DownloadData(components);
  if (result != SYNC_DONE)
  {
    // A failed download may already have added components, which belong to this function until
    // they go to UpdateOffline.
    FreeAll(components);
    return result;
  }
  return UpdateOffline(offline, components);
}

void CCalDAVThread::RemoveLocally(const wxString& uid, COffline* offline)
{
  // Every component of the UID: a resource holds a series with all its
  // overrides, and none of them may outlive it.
  icalcomponent* gone = icalcomponent_new(ICAL_VEVENT_COMPONENT);
  icalcomponent_set_uid(gone, uid.utf8_str());
  Plumetra_AddComponent(gone, m_Handler, CCalendarManager::MODE_DELETE | CCalendarManager::MODE_FROM_HANDLER);
  if (!offline)
    return;
  // The ids are collected first because removing entries while walking m_Items could invalidate
  // the loop's iterator.
  std::vector<wxString> ids;
  for (const auto& item : offline->m_Items)
  {
    const char* itemUid = item.second ? icalcomponent_get_uid(item.second.get()) : nullptr;
    if (itemUid && wxString::FromUTF8(itemUid) == uid)
      ids.push_back(item.first);
  }
  for (const wxString& id : ids) offline->RemoveComponent(id);
}

// Reads only what differs from the last known state, in widening steps: the collection tag, then
// all entity tags, then the contents of new and changed resources. An unchanged tag ends the read
// after one small request. The new collection tag is stored last, so an earlier exit leaves the
// old one and the comparison is repeated at the next poll.
unsigned int CCalDAVThread::DownloadChanges(COffline* offline)
{
  wxMemoryBuffer reply;
  unsigned int result = MakeRequest(m_CalendarUrl, L"PROPFIND", "DEPTH:0", CTagBody(), reply);
  if (result != SYNC_DONE)
  {
    m_Handler->Log(CLog::LOG_ERROR, L"Failed to read the ctag from the server.");
    ShowReadError(result);
    return result;
  }
  const wxString tag = CXMLTools::GetContentFromXML(L"multistatus/response/propstat/prop/getctag", reply);
  // Several servers report no collection tag at all; an empty one says
  // nothing about changes, so the entity tags are compared at every poll.
  if (tag.empty())
    m_Handler->LogArgs(CLog::LOG_DEBUG, L"The calendar \"%s\" reports no CTag -> Check the events.", m_CalendarUrl);
  else if (tag == m_CTag)
  {
    m_Handler->LogArgs(CLog::LOG_DEBUG,
                       L"The CTag \"%s\" for the calendar \"%s\" has not changed -> Do nothing.", tag,
                       m_CalendarUrl);
    return SYNC_DONE;
  }
  else
    m_Handler->LogArgs(CLog::LOG_DEBUG, L"The CTag has changed \"%s\" vs. \"%s\" -> Check changed events.",
                       m_CTag, tag);

  wxMemoryBuffer listing;
  result = MakeRequest(m_CalendarUrl, L"PROPFIND", "DEPTH:1", c_EtagsBody, listing);
  if (result != SYNC_DONE)
    return result;
  CStringMap serverTags, scratch;
  // Passing no component map asks for the tags alone; the listing carries no calendar data anyway.
  if (!CXMLTools::GetCalendarComponents(listing, nullptr, serverTags, scratch, m_Handler))
  {
    m_Handler->Log(CLog::LOG_ERROR, L"Failed to read the etags for changed events.");
    ShowError(wxString::Format(_("Error downloading the data from the url:\n%s"), m_CalendarUrl));
    return SYNC_DONE;
  }

  std::vector<wxString> removed, fetch;
  // Sorts resources by comparing the two tag maps. Each known href found on the server is erased
  // from serverTags, so what remains there is new. With a=1, b=1, c=1 known and a=1, b=2, d=1
  // listed, c is removed and b and d are fetched. Tags are compared only for equality, as they
  // have no order.
  for (const auto& known : m_Etags)
  {
    const CStringMap::iterator listed = serverTags.find(known.first);
    if (listed == serverTags.end())
    {
      m_Handler->LogArgs(CLog::LOG_DEBUG, L"The event \"%s\" was deleted since the last check.", known.first);
      removed.push_back(known.first);
      continue;
    }
    if (listed->second != known.second)
    {
      m_Handler->LogArgs(CLog::LOG_DEBUG, L"The event \"%s\" was changed since the last check.", known.first);
      fetch.push_back(known.first);
    }
    serverTags.erase(listed);
  }
  for (const auto& created : serverTags)
  {
    m_Handler->LogArgs(CLog::LOG_DEBUG, L"The event \"%s\" was created since the last check.", created.first);
    fetch.push_back(created.first);
  }

  // The new tag is kept only once everything behind it arrived, so that a
  // failed fetch is tried again at the next poll.
  bool complete = true;
  if (!fetch.empty())
  {
    wxString body = c_MultiGetStart;
    for (const wxString& href : fetch) body += HrefElement(href);
    body += c_MultiGetEnd;
    wxMemoryBuffer items;
    CIcalComponentMap components;
    CStringMap tags, keys;
    result = MakeRequest(m_CalendarUrl, L"REPORT", "DEPTH:0", body, items);
    if (result != SYNC_DONE)
    {
      m_Handler->Log(CLog::LOG_ERROR, L"Failed to read the changed/new events from the server.");
      complete = false;
    }
    else if (!CXMLTools::GetCalendarComponents(items, &components, tags, keys, m_Handler))
    {
      m_Handler->Log(CLog::LOG_ERROR, L"Failed to parse the changed events.");
      complete = false;
    }
    else
    {
      for (auto& entry : components)
      {
        // The offline copy is written first because the next call hands the component over, after
        // which it must not be used here.
        if (offline)
          offline->WriteComponent(entry.second);
        Plumetra_AddComponent(entry.second, m_Handler,
                              CCalendarManager::MODE_OVERWRITE | CCalendarManager::MODE_FROM_HANDLER);
      }
      // Drops the pointers without freeing them, since they have been handed over. Otherwise
      // FreeAll below would free components that are in use elsewhere.
      components.clear();
      // The known tags change only after a successful fetch. After a failure they stay old, so the
      // same resources show up as new or changed again.
      for (const auto& entry : tags) m_Etags[entry.first] = entry.second;
      for (const auto& entry : keys) m_Resources[entry.first] = entry.second;
    }
    FreeAll(components);
  }

  // Runs after the fetch because it depends on the m_Resources entries added there. If an item
  // moved from a.ics to b.ics, b.ics already maps to the same UID, and dropping a.ics leaves the
  // item in place.
  for (const wxString& href : removed)
  {
    const CStringMap::iterator key = m_Resources.find(href);
    if (key == m_Resources.end())
    {
      m_Handler->Log(CLog::LOG_ERROR, L"Failed to locate the uid of the deleted event.");
      continue;
    }
    // Copied because erasing the entry destroys the string the iterator refers to.
    const wxString uid = key->second;
    m_Resources.erase(key);
    m_Etags.erase(href);
    // An item that moved to another resource of the collection stays.
    bool stillListed = false;
    for (const auto& entry : m_Resources) stillListed = stillListed || entry.second == uid;
    if (!stillListed)
      RemoveLocally(uid, offline);
  }

  if (!complete)
  {
    ShowReadError(result);
    return result;
  }
  m_CTag = tag;
  return SYNC_DONE;
}

// Reads the whole collection into components and rebuilds m_Etags and m_Resources to match. On any
// result but SYNC_DONE the map may be partly filled; it must not be merged, and the caller has to
// free it.
unsigned int CCalDAVThread::DownloadData(CIcalComponentMap& components)
{
  wxMemoryBuffer reply;
  unsigned int result;
  // This service is asked with a calendar-query, which names a single component kind: bit 2 of the
  // support mask selects VTODO, otherwise VEVENT is asked for.
  if (m_CalendarUrl.Contains(wxString::FromUTF8(c_HostedServiceDomain)))
    result = MakeRequest(m_CalendarUrl, L"REPORT", "DEPTH:1",
                         QueryBody((m_Handler->m_EffectiveSupport & 2) ? L"VTODO" : L"VEVENT"), reply);
  else
    result = MakeRequest(m_CalendarUrl, L"PROPFIND", "DEPTH:1", c_ListingBody, reply);

  bool failed = result != SYNC_DONE;
  if (!failed)
  {
    // Cleared only once a reply has arrived, so a failed request leaves the known tags as they
    // were.
    m_Etags.clear();
    m_Resources.clear();
    failed = !CXMLTools::GetCalendarComponents(reply, &components, m_Etags, m_Resources, m_Handler);
  }
  // Tags without a single component mean that the server left out the contents, while an empty
  // calendar normally has neither and is accepted as it is.
  if (!failed && !m_Etags.empty() && components.empty())
  {
    m_Handler->Log(CLog::LOG_WARNING,
                   L"Found some events but the server didn't send any content for them. Let's try with "
                   L"calendar-multiget instead.");
    std::vector<wxString> batches;
    wxString batch;
    size_t count = 0;
    for (const auto& entry : m_Etags)
    {
      // The listing can include collections, such as the calendar itself, and these hold no item
      // to fetch.
      if (entry.first.EndsWith(L"/"))
      {
        m_Handler->LogArgs(CLog::LOG_DEBUG, L"Ignored %s because it is a folder.", entry.first);
        continue;
      }
      batch += HrefElement(entry.first);
      // Keeps each request to a bounded number of hrefs. If the limit were 3, seven hrefs would go
      // out as 3, 3 and 1, the last batch being added after the loop.
      if (++count == c_MultiGetBatch)
      {
        batches.push_back(batch);
        batch.clear();
        count = 0;
      }
    }
    if (count > 0)
      batches.push_back(batch);
    // The batches hold their own copies of the hrefs, so the maps can be emptied here and filled
    // again from the replies, leaving no entry for a folder or for a resource the server no longer
    // returns.
    m_Etags.clear();
    m_Resources.clear();
    // A failed batch does not stop the others, but a single failure makes the whole download count
    // as incomplete.
    for (const wxString& hrefs : batches)
      if (MultiGetDownload(hrefs, components))
        failed = true;
  }
  if (!failed)
  {
    m_Handler->LogArgs(CLog::LOG_MESSAGE, L"Read %i items from url \"%s\"",
                       static_cast<int>(components.size()), m_CalendarUrl);
    return SYNC_DONE;
  }
  // No message is shown when the read is about to be repeated without the proxy. The first request
  // may have succeeded and a later step failed, which is why SYNC_DONE is turned into SYNC_FAILED
  // below.
  if (!(result == SYNC_UNREACHABLE && m_RetryWithoutProxy && !m_NoProxy))
    ShowReadError(result);
  // An incomplete download never reaches the merge, which would drop what
  // it lacks from the offline copy; the next read is a full one again.
  return result != SYNC_DONE ? result : SYNC_FAILED;
}

// Returns true on failure, unlike the parser it calls. Results are added to components, m_Etags
// and m_Resources without clearing them, so that several batches can build up one download. After
// a failure the caller still owns whatever components holds.
bool CCalDAVThread::MultiGetDownload(const wxString& hrefs, CIcalComponentMap& components)
{
  wxMemoryBuffer reply;
  if (MakeRequest(m_CalendarUrl, L"REPORT", "DEPTH:1", c_MultiGetStart + hrefs + c_MultiGetEnd, reply) != SYNC_DONE)
  {
    Plumetra_Log(CLog::LOG_ERROR, L"MakeRequest failed");
    return true;
  }
  if (!CXMLTools::GetCalendarComponents(reply, &components, m_Etags, m_Resources, m_Handler))
  {
    Plumetra_Log(CLog::LOG_ERROR, L"GetCalendarComponents failed");
    return true;
  }
  return false;
}

// Fetches the resource at href again and keeps the components that share component's UID but are
// other parts of its series, such as the master or other overrides. Those in fetched then belong
// to the caller; the rest are freed here. If the download fails, nothing is added to fetched.
void CCalDAVThread::FetchOtherParts(icalcomponent* component, const wxString& href, CIcalComponentMap& fetched)
{
  CIcalComponentMap all;
  if (MultiGetDownload(HrefElement(href), all))
  {
    FreeAll(all);
    return;
  }
  const wxString id = COffline::GetFullID(component);
  const char* uid = icalcomponent_get_uid(component);
  for (auto& entry : all)
  {
    const char* own = icalcomponent_get_uid(entry.second);
    // The full id tells the parts of one series apart, so the given component is not returned as
    // its own sibling. Items lacking a UID match nothing.
    if (entry.first != id && uid && own && strcmp(own, uid) == 0)
      fetched[entry.first] = entry.second;
    else
      icalcomponent_free(entry.second);
  }
}

// Called only with a complete download, because the merge treats whatever is missing from
// components as gone from the server. The merge comes before the filing, so it sees the whole set
// first; without an offline copy, the items are only filed.
unsigned int CCalDAVThread::UpdateOffline(COffline* offline, CIcalComponentMap& components)
{
  if (offline)
    download_filing::MergeOffline(*m_Handler, *offline, components, CIcalComponentArray(), false,
                                  m_Settings->m_LastSync, m_SkipCompleted);
  download_filing::File(*m_Handler, components);
  return SYNC_DONE;
}
