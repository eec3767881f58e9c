/*
 * Drives real windows on GTK and X11 for the dialog tests. Keys and pointer moves go to the X
 * server through XTest, and the event loop is then pumped so that their effects can arrive before
 * the helper returns. A modal window blocks the code that opens it, so RunModal runs the test's
 * actions from timers inside the modal loop. A global test environment writes the image archive
 * before the first test, and CRealBoxes exchanges the message-box seams for its lifetime.
 */
#include "dialogs/DialogTestSupport.h"

#include <chrono>
#include <thread>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/evtloop.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/mstream.h>
#include <wx/stdpaths.h>
#include <wx/timer.h>
#include <wx/utils.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>


#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include "common/DialogLayoutCheck.h"
#include "common/TestSeams.h"
#include "config/Config.h"
#include "dialogs/DialogMessage.h"
#include "util/AppPaths.h"
#include "windows/WindowHost.h"

namespace dialog_test
{
MessageBoxContext Boxes()
{
  return MessageBoxContext{CConfig::Current(), *CWindowHost::Current()};
}

CRealBoxes::CRealBoxes(const MessageBoxContext& context)
{
  CMessagePresenter::SetHandler(nullptr);
  CDialogMessage::InstallPresenter(context);
}

CRealBoxes::~CRealBoxes()
{
  // The earlier presenter is not remembered, so these objects must not be nested: the end of an
  // inner one would also take the real boxes from the outer one.
  CMessagePresenter::SetPresenter(nullptr);
  // Back to the prepared answers (and a fresh start of the other seams).
  testing_seams::Install();
}

// `done` is looked at after each round of events, so at least one round runs first. With `ms` at 0
// nothing is handled. Inside a running modal loop the guarantor keeps that loop.
void Pump(int ms, const std::function<bool()>& done)
{
  // Outside a running loop (a test's own code) the toolkit dispatches
  // nothing without one.
  wxEventLoopGuarantor loop;
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < end)
  {
    wxTheApp->ProcessPendingEvents();
    while (wxTheApp->Pending()) wxTheApp->Dispatch();
    // The idle pass also deletes windows whose Destroy() only scheduled them; callers that wait
    // for a weak reference to become null depend on it.
    wxTheApp->ProcessIdle();
    if (done && done())
      return;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

namespace
{
bool AnyModal()
{
  for (wxWindow* window : wxTopLevelWindows)
    if (auto* dialog = wxDynamicCast(window, wxDialog); dialog && dialog->IsModal())
      return true;
  return false;
}
}  // namespace

// Both timers are started before `show`, which blocks until the window ends. They are locals, so
// returning stops them and the rescue cannot hit a later test's window.
int RunModal(const std::function<int()>& show, const std::function<void()>& whileShown)
{
  wxTimer act, rescue;
  act.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    if (!AnyModal())
    {
      // No modal window yet: look again in 20 ms. One-shot timers keep `whileShown` from being
      // entered twice while it pumps events itself.
      act.StartOnce(20);
      return;
    }
    Pump(150);
    whileShown();
  });
  rescue.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    for (wxWindow* window : wxTopLevelWindows)
      if (auto* dialog = wxDynamicCast(window, wxDialog); dialog && dialog->IsModal())
      {
        ADD_FAILURE() << "a modal window did not end: " << dialog->GetName().utf8_str();
        dialog->EndModal(wxID_CANCEL);
      }
  });
  act.StartOnce(20);
  rescue.StartOnce(10000);
  return show();
}

namespace
{
// GTK's own connection: after XSync the toolkit has the events waiting.
Display* XDisplay()
{
  return GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
}

// Gives the symbol of the bare key: 'B' becomes XK_a + 1, which is XK_b. Shift is left to the
// caller.
KeySym ToKeySym(int key)
{
  switch (key)
  {
  case WXK_BACK: return XK_BackSpace;
  case WXK_TAB: return XK_Tab;
  case WXK_ESCAPE: return XK_Escape;
  case WXK_RETURN: return XK_Return;
  case ' ': return XK_space;
  case ';': return XK_semicolon;
  default: break;
  }
  // Letter keys by their unshifted symbol.
  if (key >= 'A' && key <= 'Z')
    return XK_a + (key - 'A');
  // Digits and other plain ASCII characters have the same number as their X symbol.
  return KeySym(key);
}
}  // namespace

void PointAt(wxWindow* window)
{
  // Without a window manager nobody gives the window the keyboard: it
  // takes it itself, so the toolkit sees it active.
  wxWindow* top = wxGetTopLevelParent(window);
  GdkWindow* native = gtk_widget_get_window(static_cast<GtkWidget*>(top->GetHandle()));
  if (native)
    XSetInputFocus(XDisplay(), GDK_WINDOW_XID(native), RevertToPointerRoot, CurrentTime);
  // A window at (100, 50) of 80 x 20 gives the point (140, 60).
  const wxPoint centre = window->GetScreenRect().GetPosition() + window->GetSize() / 2;
  XTestFakeMotionEvent(XDisplay(), -1, centre.x, centre.y, CurrentTime);
  XSync(XDisplay(), False);
  Pump(100);
}

void PressKey(int key, int modifiers)
{
  Display* display = XDisplay();
  const KeyCode shift = XKeysymToKeycode(display, XK_Shift_L);
  const KeyCode code = XKeysymToKeycode(display, ToKeySym(key));
  ASSERT_NE(0, code) << key;
  if (modifiers & wxMOD_SHIFT)
    XTestFakeKeyEvent(display, shift, True, CurrentTime);
  // The key goes down and up while Shift is held; a Shift left down would change the keys that
  // follow.
  XTestFakeKeyEvent(display, code, True, CurrentTime);
  XTestFakeKeyEvent(display, code, False, CurrentTime);
  if (modifiers & wxMOD_SHIFT)
    XTestFakeKeyEvent(display, shift, False, CurrentTime);
  XSync(display, False);
  Pump(100);
}

void TypeText(const char* text)
{
  // No modifier is passed, so "Ab" arrives as "ab".
  for (const char* c = text; *c; c++) PressKey(*c);
}

void Screenshot(const wxString& name)
{
  layout_check::Screenshot(name);
}

namespace
{
void AddImage(wxZipOutputStream& zip, const wxString& name, const wxImage& image)
{
  wxMemoryOutputStream png;
  ASSERT_TRUE(image.SaveFile(png, wxBITMAP_TYPE_PNG));
  zip.PutNextEntry(L"res/" + name);
  wxMemoryInputStream in(png);
  zip.Write(in);
}

wxImage Solid(int width, int height, unsigned char r, unsigned char g, unsigned char b)
{
  wxImage image(width, height);
  image.SetRGB(wxRect(0, 0, width, height), r, g, b);
  return image;
}
}  // namespace

void WriteResourceArchive()
{
  const wxString folder = CAppPaths::Get(PATH_RESOURCES);
  ASSERT_TRUE(wxFileName::Mkdir(folder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
  wxFFileOutputStream file(folder + L"resources.zrc");
  wxZipOutputStream zip(file);
  AddImage(zip, L"test-bg-normal.png", Solid(100, 80, 0, 0, 255));
  AddImage(zip, L"test-bg-top.png", Solid(100, 80, 0, 160, 0));
  AddImage(zip, L"test-icon-normal.png", Solid(20, 20, 255, 0, 255));
  AddImage(zip, L"test-icon-hover.png", Solid(20, 20, 255, 128, 0));
  // The four message-box icons by name: the manager list's status and
  // priority pictures are drawn beside them under "icon-" too.
  wxArrayString icons;
  for (const wchar_t* name : {L"icon-error.png", L"icon-warning.png", L"icon-question.png", L"icon-information.png"})
  {
    const wxString path = wxString(PLUMETRA_DRAWN_ICON_DIR) + L"/" + name;
    ASSERT_TRUE(wxFileName::FileExists(path)) << path;
    icons.Add(path);
  }
  // The editors' alarm row and add-alarm images, drawn beside the icons.
  for (const wchar_t* name : {L"speaker.png", L"remove.png", L"add-alarm.png"})
    icons.Add(wxString(PLUMETRA_DRAWN_ICON_DIR) + L"/" + name);
  for (const wxString& icon : icons)
  {
    wxImage image(icon, wxBITMAP_TYPE_PNG);
    ASSERT_TRUE(image.IsOk()) << icon;
    AddImage(zip, wxFileName(icon).GetFullName(), image);
  }
  // The zip stream writes its directory on closing, so it has to be closed before the file beneath
  // it.
  ASSERT_TRUE(zip.Close() && file.Close());
}

namespace
{
// Once per run, before the first test: the archive the tests read.
class CArchiveEnvironment : public testing::Environment
{
  void SetUp() override { WriteResourceArchive(); }
};
// googletest takes ownership of the environment, so nothing here deletes it.
const testing::Environment* const c_Archive = testing::AddGlobalTestEnvironment(new CArchiveEnvironment);
}  // namespace
}  // namespace dialog_test
