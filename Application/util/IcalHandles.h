// Owning handles for libical objects, so that no component or zone is ever
// freed by hand. libical itself stays out of our headers: these are the
// forward declarations every other header uses.
//
// libical's ownership quirks: a component added to a parent belongs to the
// parent (release() the handle first); icalcomponent_free() frees the children
// too; a zone built on a VTIMEZONE component takes that component over.
#pragma once

#include <memory>

typedef struct icalcomponent_impl icalcomponent;
typedef struct icalproperty_impl icalproperty;
typedef struct _icaltimezone icaltimezone;
struct icaltimetype;
struct icalrecurrencetype;

struct IcalComponentDeleter
{
  void operator()(icalcomponent* component) const;
};
using IcalComponentPtr = std::unique_ptr<icalcomponent, IcalComponentDeleter>;

// Frees the zone and its structure (icaltimezone_free with the free flag set).
struct IcalTimeZoneDeleter
{
  void operator()(icaltimezone* zone) const;
};
using IcalTimeZonePtr = std::unique_ptr<icaltimezone, IcalTimeZoneDeleter>;
