// A test's installed host services that own a store and categories say so
// through this, so views made by the test find them; the program's own host
// services hand no store out.
#pragma once

class CCalendarManager;
class CCategoryManager;

namespace testing_seams
{
class StoreSource
{
 public:
  virtual ~StoreSource() = default;
  virtual CCalendarManager* GetCalendarManager() = 0;
  virtual CCategoryManager* GetCategoryManager() = 0;
};
}  // namespace testing_seams
