/*
 * Binds libicalss at run time and defines its functions under their own names. Each of these
 * forwards to the table from Process(), which is filled on the first call. A table method calls
 * through its pointer or, when the library could not be used, returns null or ICAL_INTERNAL_ERROR,
 * or does nothing.
 */
#include "platform/IcalSetLibrary.h"

#include "platform/SharedLibrary.h"
#include "util/Log.h"

const char* const CIcalSetLibrary::c_FileName = "libicalss.so.3";

CIcalSetLibrary::CIcalSetLibrary(const char* fileName)
{
  // Goes out of scope with the constructor while the pointers live on, so the file must stay
  // loaded after it.
  CSharedLibrary library(fileName);
  bool complete = library.LookUp("icalset_free", m_Free);
  complete &= library.LookUp("icalfileset_get_first_component", m_FirstComponent);
  complete &= library.LookUp("icalfileset_get_next_component", m_NextComponent);
  complete &= library.LookUp("icalfileset_add_component", m_AddComponent);
  complete &= library.LookUp("icalfileset_remove_component", m_RemoveComponent);
  complete &= library.LookUp("icalfileset_mark", m_Mark);
  complete &= library.LookUp("icalfileset_commit", m_Commit);
  // By here each name has been tried, whatever failed before; a single failure discards the
  // pointers that were found.
  complete &= library.LookUp("icalset_new", m_New);
  // A library that lacks one function counts as none: every call fails alike.
  if (!complete)
    *this = CIcalSetLibrary(nullptr, library.Error());
}

CIcalSetLibrary::CIcalSetLibrary(std::nullptr_t, const std::string& error) : m_Error(error) {}

const CIcalSetLibrary& CIcalSetLibrary::Process()
{
  // Never destroyed: a set may still be released after the statics are gone.
  static const CIcalSetLibrary& library = *[] {
    // Runs once, inside the static's initialiser, so a missing library is logged a single time and
    // not at each call.
    auto* loaded = new CIcalSetLibrary(c_FileName);
    if (!loaded->IsLoaded())
      CLog::ErrorArgs(L"CIcalSetLibrary::Process(): No calendar files can be imported or exported: %s",
                      wxString::FromUTF8(loaded->Error()));
    return loaded;
  }();
  return library;
}

icalset* CIcalSetLibrary::New(icalset_kind kind, const char* dsn, void* options) const
{
  // Without the library no set ever comes into being, so the methods below then have none to work
  // on.
  return m_New ? m_New(kind, dsn, options) : nullptr;
}

void CIcalSetLibrary::Free(icalset* set) const
{
  if (m_Free)
    m_Free(set);
}

icalcomponent* CIcalSetLibrary::FirstComponent(icalset* set) const
{
  // Null also means a set with no components, so a loop over them runs zero times.
  return m_FirstComponent ? m_FirstComponent(set) : nullptr;
}

icalcomponent* CIcalSetLibrary::NextComponent(icalset* set) const
{
  return m_NextComponent ? m_NextComponent(set) : nullptr;
}

icalerrorenum CIcalSetLibrary::AddComponent(icalset* set, icalcomponent* child) const
{
  // An error and not ICAL_NO_ERROR, so the caller can tell that nothing took the child and it is
  // still the caller's to free.
  return m_AddComponent ? m_AddComponent(set, child) : ICAL_INTERNAL_ERROR;
}

icalerrorenum CIcalSetLibrary::RemoveComponent(icalset* set, icalcomponent* child) const
{
  return m_RemoveComponent ? m_RemoveComponent(set, child) : ICAL_INTERNAL_ERROR;
}

void CIcalSetLibrary::Mark(icalset* set) const
{
  if (m_Mark)
    m_Mark(set);
}

icalerrorenum CIcalSetLibrary::Commit(icalset* set) const
{
  // Reports the failure, so an export without the library does not pass for a written file.
  return m_Commit ? m_Commit(set) : ICAL_INTERNAL_ERROR;
}

// The libicalss functions the calendar handler calls.
extern "C"
{
// Must keep the signature the libical header declares, and the lookup must reach the library's
// function rather than this one, or it would call itself.
icalset* icalset_new(icalset_kind kind, const char* dsn, void* options)
{
  return CIcalSetLibrary::Process().New(kind, dsn, options);
}

void icalset_free(icalset* set)
{
  CIcalSetLibrary::Process().Free(set);
}

icalcomponent* icalfileset_get_first_component(icalset* set)
{
  return CIcalSetLibrary::Process().FirstComponent(set);
}

icalcomponent* icalfileset_get_next_component(icalset* set)
{
  return CIcalSetLibrary::Process().NextComponent(set);
}

icalerrorenum icalfileset_add_component(icalset* set, icalcomponent* child)
{
  return CIcalSetLibrary::Process().AddComponent(set, child);
}

icalerrorenum icalfileset_remove_component(icalset* set, icalcomponent* child)
{
  return CIcalSetLibrary::Process().RemoveComponent(set, child);
}

void icalfileset_mark(icalset* set)
{
  CIcalSetLibrary::Process().Mark(set);
}

icalerrorenum icalfileset_commit(icalset* set)
{
  return CIcalSetLibrary::Process().Commit(set);
}
}
