// How the desktop store's calendars and task lists are named for the
// settings, and which one a stored name means. Free of the store's own
// library, so the naming rules are tested without a store; the helper
// process calls them.
#pragma once

#include <string>
#include <vector>

namespace calendar_store
{
struct StoreSource
{
  std::string name;     // unique among the store's sources once named
  std::string display;  // as the desktop shows it
  std::string parent;   // the account's display name; may be empty
  std::string uid;
  bool tasks = false;   // a task list, else a calendar of events
};

// Gives every source whose name another shares the next, more specific
// name, until the names are unique: "<display> (<account>)", then
// "<display> (<account>, Calendar|Tasks)", then "<display> (<uid>)".
// Stable, as each form depends only on the source's own data.
void MakeNamesUnique(std::vector<StoreSource>& sources);

// The index of the source `name` means, or -1: the source of that unique
// name, else the one calendar of events whose display name it is, else the
// one task list whose display name it is. A display name that two
// calendars (or, without any calendar of that name, two task lists) share
// means none: such a source is reached only by its unique name.
int FindSource(const std::vector<StoreSource>& sources, const std::string& name);
}  // namespace calendar_store
