// Collections of the calendar model that cross subsystem boundaries (those
// the calendar kinds share with the store are in handlers/HandlerTypes.h).
// Arrays are non-owning views; the two maps of the component store own
// their records and handlers.
#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include <wx/dynarray.h>
#include <wx/hashmap.h>
#include <wx/string.h>

#include "handlers/HandlerTypes.h"
#include "util/IcalHandles.h"
#include "model/UidKey.h"

class CalendarComponent;
class CCalendarHandler;

// Records of the component store, e.g. the result of a day query; not owned.
WX_DEFINE_ARRAY_PTR(CalendarComponent*, CComponentArray);

// UID -> record, owned by the component store (live and pending stores).
using CComponentMap = std::unordered_map<CUidKey, std::unique_ptr<CalendarComponent>, UidKeyHash>;
// Some of a CComponentMap's entries, each once; they live in the map.
using CComponentEntries = std::vector<const CComponentMap::value_type*>;

// Calendar id -> handler, owned by the component store.
using CHandlerMap =
    std::unordered_map<wxString, std::unique_ptr<CCalendarHandler>, wxStringHash, wxStringEqual>;
