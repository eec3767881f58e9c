// Collections that calendar kinds hand to the store and get back from it.
// All of them are non-owning views.
#pragma once

#include <wx/dynarray.h>
#include <wx/hashmap.h>
#include <wx/string.h>

#include "util/IcalHandles.h"

class CCalendarHandler;

// The calendars that hold one component, in the order they were added; not owned.
WX_DEFINE_ARRAY_PTR(CCalendarHandler*, CHandlerArray);

// libical components handed to a handler's Write, Remove, Import and Export.
// Not owned: whoever fills the array frees the components.
WX_DEFINE_ARRAY_PTR(icalcomponent*, CIcalComponentArray);

// Full id (UID, or UID "-" RECURRENCE-ID) -> libical component; not owned.
WX_DECLARE_STRING_HASH_MAP(icalcomponent*, CIcalComponentMap);
