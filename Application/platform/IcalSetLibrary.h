// Private to platform/IcalSetLibrary.cpp and its test; not to be included by
// any header.
//
// The file-set functions of libical's libicalss, looked up in the library
// when the first import or export asks for one. libicalss brings Berkeley
// DB, and both were loaded and relocated at every start, while only an
// import or an export reads or writes a file through a file set (the
// calendar's own file is read and rewritten without one).
// IcalSetLibrary.cpp defines the functions the calendar handler calls,
// forwarding to the process's table, so the handler calls libicalss as it
// always did.
//
// Thread: any. The process's table is made once, by whichever thread calls
// first, under the guard of a function-local static.
#pragma once

#include <cstddef>
#include <string>

#include <libical/ical.h>
#include <libical/icalss.h>

class CIcalSetLibrary
{
public:
  // The library's ABI name, as the system loader looks it up.
  static const char* const c_FileName;

  // Loads fileName for good and looks up every function the handler calls.
  // When the file or one function is missing, no function is set and
  // Error() holds the system loader's words; every call then fails as
  // libicalss fails one on a file it cannot open: no set, no component,
  // ICAL_INTERNAL_ERROR.
  explicit CIcalSetLibrary(const char* fileName);

  // The process's table, loaded on the first call; a load that fails is
  // logged once.
  static const CIcalSetLibrary& Process();

  bool IsLoaded() const { return m_New != nullptr; }
  const std::string& Error() const { return m_Error; }

  icalset* New(icalset_kind kind, const char* dsn, void* options) const;
  void Free(icalset* set) const;
  icalcomponent* FirstComponent(icalset* set) const;
  icalcomponent* NextComponent(icalset* set) const;
  icalerrorenum AddComponent(icalset* set, icalcomponent* child) const;
  icalerrorenum RemoveComponent(icalset* set, icalcomponent* child) const;
  void Mark(icalset* set) const;
  icalerrorenum Commit(icalset* set) const;

private:
  // A table with no function, failing with `error`.
  CIcalSetLibrary(std::nullptr_t, const std::string& error);

  std::string m_Error;
  icalset* (*m_New)(icalset_kind, const char*, void*) = nullptr;
  void (*m_Free)(icalset*) = nullptr;
  icalcomponent* (*m_FirstComponent)(icalset*) = nullptr;
  icalcomponent* (*m_NextComponent)(icalset*) = nullptr;
  icalerrorenum (*m_AddComponent)(icalset*, icalcomponent*) = nullptr;
  icalerrorenum (*m_RemoveComponent)(icalset*, icalcomponent*) = nullptr;
  void (*m_Mark)(icalset*) = nullptr;
  icalerrorenum (*m_Commit)(icalset*) = nullptr;
};
