// Shared pieces of the to-do service tests: its stand-in
// (data/toodledo_server.py) on 127.0.0.1 with the test CA, a pinned time
// zone, and small readers of what the client sends.
#pragma once

#include <string>

#include <libical/ical.h>

#include "TasksTestSupport.h"
#include "common/ScopedTimeZone.h"
#include "util/IcalHandles.h"

extern const wchar_t c_ToodledoKind[];  // "Toodledo"
// The stand-in's account.
extern const char c_ToodledoEmail[];
extern const char c_ToodledoPassword[];

class ToodledoTest : public TasksTest
{
protected:
  void SetUp() override;
  // Starts the stand-in and points the service address at it.
  bool StartToodledo();

  ScopedTimeZone m_Zone{"Europe/Berlin"};
};

// "%XX" escapes decoded once, as the service reads a parameter.
std::string PercentDecoded(const std::string& text);
// The value of `name` in a logged call's query ("a=1;b=2"), decoded.
std::string QueryValue(const std::string& line, const std::string& name);
IcalComponentPtr MakeTodo(const std::string& lines);
std::string IcalText(icalcomponent* component);
