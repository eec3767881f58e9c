// The session of loaded skins: every window of the set is handed it when it
// takes the set, and while it goes its windows find no skin set left but
// the script state their handlers are references into still open.
#include <memory>

#include <gtest/gtest.h>

#include "ItemTestSupport.h"
#include "common/TestViews.h"
#include "config/Config.h"
#include "windows/WindowAlarm.h"
#include "windows/WindowContainer.h"
#include "windows/WindowManager.h"
#include "windows/WindowTooltip.h"
#include "windows/skinset/SkinData.h"
#include "windows/skinset/SkinSession.h"

namespace
{
// What a window's item finds of the session as the window goes.
struct SeenAtTheEnd
{
  bool asked = false;
  bool skins = true;
  bool tooltip = true;
  bool state = false;
};

class CWitnessItem : public item_test::CFillItem
{
 public:
  CWitnessItem(CSkin* skin, CWindowContainer* window, SeenAtTheEnd& seen) : CFillItem(skin, window), m_Seen(seen) {}
  ~CWitnessItem() override
  {
    m_Seen.asked = true;
    m_Seen.skins = m_Window->LoadedSkins() != nullptr;
    m_Seen.tooltip = m_Window->TooltipWindow() != nullptr;
    m_Seen.state = m_Window->ScriptState() != nullptr;
  }

 private:
  SeenAtTheEnd& m_Seen;
};
}  // namespace

TEST(SkinSession, ItsWindowsReachItAndFindNoSkinsLeftWhileItGoes)
{
  item_test::CBareSkin skin(L"Test");
  CWindowManager places(*CConfig::Current());
  auto skins = std::make_unique<SkinData>();
  skins->tooltipWindow = std::make_unique<CWindowTooltip>(&skin, testing_seams::Views());
  skins->alarmWindow = std::make_unique<CWindowAlarm>(&skin, testing_seams::Views());
  skins->todayWindow = std::make_unique<CWindowContainer>(L"Today", &skin, testing_seams::Views());
  skins->windows.push_back(nullptr);  // a window that failed to load
  skins->windows.push_back(std::make_unique<CWindowContainer>(L"Month", &skin, testing_seams::Views()));
  CWindowContainer* month = skins->windows[1].get();
  const CWindowContainer* const set[] = {skins->tooltipWindow.get(), skins->alarmWindow.get(),
                                         skins->todayWindow.get(), month};
  SeenAtTheEnd seen;
  month->AddItem(std::make_unique<CWitnessItem>(&skin, month, seen));

  auto session = std::make_unique<CSkinSession>(std::move(skins), &places);
  for (const CWindowContainer* window : set)
    EXPECT_EQ(session.get(), window->Session()) << window->m_Name;
  EXPECT_EQ(session->Tooltip(), month->TooltipWindow());
  EXPECT_EQ(&places, month->WindowManager());
  ASSERT_NE(nullptr, session->ScriptState());
  EXPECT_EQ(session->ScriptState(), month->ScriptState());

  session.reset();
  ASSERT_TRUE(seen.asked);
  EXPECT_FALSE(seen.skins) << "the set being taken down is no set to snap to or link with";
  EXPECT_FALSE(seen.tooltip) << "the tooltip window goes with the set";
  EXPECT_TRUE(seen.state) << "handlers are given back before the state closes";
}
