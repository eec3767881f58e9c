// Walking a component's children and properties of one kind.
//
// libical keeps one cursor per component for its get_first/get_next calls,
// shared by every caller and by every kind: a loop on that cursor whose body
// reads the same component again (its start, its first alarm, one property)
// finds the cursor moved back and starts over, for ever when the body always
// moves it. These lists are taken before the caller looks at any entry, so
// the body may read or even remove the entry it stands on.
#pragma once

#include <cstddef>
#include <type_traits>
#include <vector>

#include "util/IcalHandles.h"

namespace ical_walk
{
// `kind` is an icalcomponent_kind (ICAL_ANY_COMPONENT for all); none for null.
std::vector<icalcomponent*> Children(icalcomponent* parent, int kind);
// `kind` is an icalproperty_kind (ICAL_ANY_PROPERTY for all); none for null.
std::vector<icalproperty*> Properties(icalcomponent* component, int kind);
// found[i] becomes the first property of kinds[i] (icalproperty_kind
// values), or null, in one walk and without a list: for readers that meet
// every item of a large calendar, whose items lie outside the caches after
// the parse. It walks on libical's cursor, so the caller must not be inside
// a get_first/get_next loop over the same component. Null component: none.
void FirstOfEach(icalcomponent* component, const int* kinds, icalproperty** found, size_t count);
// `visit` for each property of `kind` in order, without a list: for
// readers of every item of a large calendar, as FirstOfEach. A `visit` that
// returns bool ends the walk by returning false. It walks on libical's
// cursor, so `visit` must not read the component itself (reading the
// property's value is fine). Null component: none.
// Components whose lists WarmProperties walks in step, at most.
constexpr size_t c_WarmBatch = 16;
// Walks the property lists of `components` (up to c_WarmBatch; nulls
// skipped) side by side, a step of each in turn, until each reaches a
// property of kind `until` (an icalproperty_kind; ICAL_NO_PROPERTY: the
// end): for the cache only. After a large calendar's load its items lie
// outside the caches, and a list walked alone waits for each of its nodes in
// turn; walked in step, the lists' misses overlap, and the reads that follow
// find the nodes in the cache. It walks on libical's cursor, as
// EachProperty does.
void WarmProperties(icalcomponent* const* components, size_t count, int until);
// libical's cursor calls, kept out of this header.
icalproperty* CursorFirst(icalcomponent* component, int kind);
icalproperty* CursorNext(icalcomponent* component, int kind);
template <typename Visit>
void EachProperty(icalcomponent* component, int kind, Visit visit)
{
  if (!component)
    return;
  for (icalproperty* property = CursorFirst(component, kind); property; property = CursorNext(component, kind))
  {
    if constexpr (std::is_same_v<decltype(visit(property)), bool>)
    {
      if (!visit(property))
        return;
    }
    else
      visit(property);
  }
}
}  // namespace ical_walk
