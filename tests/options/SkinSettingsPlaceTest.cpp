// The skin settings dialog under a window manager (openbox on a display of
// the test's own): it opens where its placing puts it, at its kept place or
// in the middle of the screen. Without a window manager every window stands
// where it was moved, so only such a display shows the fault.
#include "options/OptionsConfigFixture.h"

#include <cstdio>
#include <string>

#include "common/FramePlace.h"
#include "common/TestSeams.h"
#include "options/DialogOptions.h"
#include "options/DialogSkinSettings.h"
#include "options/TreeData.h"

namespace
{
using desktop_test::PrivateDesktop;

class SkinSettingsPlace : public COptionsConfigFixture
{
 protected:
  void SetUp() override
  {
    if (const char* program = frame_place::MissingProgram())
      GTEST_SKIP() << program << " is not installed";
    CConfigFixture::SetUp();
    Config().Clear();
  }

  // Opens the settings of a window whose record shows the lower grid on a
  // private desktop under openbox, 800x600, and says where its frame went:
  // 0 at `expected`, 1 elsewhere, 2 when it did not show, 3 without the
  // desktop. Ends that desktop; for a process of its own, since the toolkit
  // keeps what it made for a display's screen after the display closes.
  int OpenOnPrivateDesktop(const wxPoint& expected)
  {
    PrivateDesktop desktop;
    std::string why;
    if (!desktop.Start(true, false, why))
    {
      std::fprintf(stderr, "no private desktop: %s\n", why.c_str());
      desktop.Stop();
      return 3;
    }
    int result = 2;
    {
      frame_place::OnPrivateDisplay onDesktop;
      CTreeData data;
      data.m_SkinName = L"Nivelle4";
      data.m_WindowName = L"Clock";
      CDialogSkinSettings* dialog = CDialogOptions::ShowSkinSettings(
          nullptr, L"Clock", &data, CVariableArray(),
          CDialogSkinSettings::SECTION_SCALE | CDialogSkinSettings::SECTION_FILTERS, false,
          testing_seams::OptionsOf(m_Program));
      const std::string title = dialog ? dialog->GetTitle().ToStdString() : std::string();
      if (dialog && desktop_test::PumpUntil([&] { return desktop.Mapped(title); }))
      {
        // The window manager's last moves.
        desktop_test::Pump(500);
        const wxPoint frame = frame_place::FrameOf(desktop, title);
        std::fprintf(stderr, "frame at %d,%d\n", frame.x, frame.y);
        result = frame == expected ? 0 : 1;
      }
      if (dialog)
        dialog->Destroy();
      testing_seams::PumpUntil(100, [] { return false; });
    }
    desktop.Stop();
    return result;
  }
};

// Fault pinned: under openbox the dialog stood at the screen's top-left
// corner at its first opening in a run, and closing it kept that place.
TEST_F(SkinSettingsPlace, OpensAtItsKeptPlaceOrInTheMiddleOfTheScreen)
{
  const struct
  {
    const char* name;
    bool kept;
    wxPoint frame;
  } rows[] = {
      {"never kept: the middle of the screen", false, wxPoint((800 - 400) / 2, (600 - 400) / 2)},
      {"kept", true, wxPoint(120, 90)},
  };
  // Each in a process of its own: only the first window of its kind that a
  // process shows met the fault, and the private display's leftovers stay
  // out of the later tests.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (const auto& row : rows)
  {
    SCOPED_TRACE(row.name);
    if (row.kept)
    {
      Config().SetDialogPosition(CConfig::c_DialogSection, CDialogSkinSettings::c_WindowName, row.frame);
      Config().SetDialogSize(CConfig::c_DialogSection, CDialogSkinSettings::c_WindowName, wxSize(400, 400));
    }
    EXPECT_EXIT(std::_Exit(OpenOnPrivateDesktop(row.frame)), testing::ExitedWithCode(0), "");
  }
}
}  // namespace
