// What the stores ask of an item, alike in the program's folder store, the
// desktop store's client and its helper process (which links nothing of the
// program, so this file stands on libical alone).
#pragma once

#include <string>

typedef struct icalcomponent_impl icalcomponent;

namespace calendar_store
{
// An event or a task.
bool IsItem(icalcomponent* component);
// Empty when it has none.
std::string UidOf(icalcomponent* component);
// Empty for the master of a repeating item, or a single one.
std::string RecurrenceIdOf(icalcomponent* component);
}  // namespace calendar_store
