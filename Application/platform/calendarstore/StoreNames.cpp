#include "platform/calendarstore/StoreNames.h"

#include <functional>
#include <map>

namespace calendar_store
{
void MakeNamesUnique(std::vector<StoreSource>& sources)
{
  const std::function<std::string(const StoreSource&)> forms[] = {
      [](const StoreSource& s) { return s.display + " (" + s.parent + ")"; },
      [](const StoreSource& s) { return s.display + " (" + s.parent + (s.tasks ? ", Tasks)" : ", Calendar)"); },
      [](const StoreSource& s) { return s.display + " (" + s.uid + ")"; }};
  for (const auto& form : forms)
  {
    std::map<std::string, int> uses;
    for (const StoreSource& source : sources)
      uses[source.name]++;
    for (StoreSource& source : sources)
      if (uses[source.name] > 1)
        source.name = form(source);
  }
}

int FindSource(const std::vector<StoreSource>& sources, const std::string& name)
{
  for (size_t i = 0; i < sources.size(); ++i)
    if (sources[i].name == name)
      return static_cast<int>(i);
  // The desktop shows a calendar and a task list of one account under the
  // same name ("Personal"); the calendar is what such a name means.
  for (const bool tasks : {false, true})
  {
    int found = -1;
    int matches = 0;
    for (size_t i = 0; i < sources.size(); ++i)
      if (sources[i].tasks == tasks && sources[i].display == name && matches++ == 0)
        found = static_cast<int>(i);
    if (matches == 1)
      return found;
    if (matches > 1)
      return -1;
  }
  return -1;
}
}  // namespace calendar_store
