// Shows a default skin's "Week" and "Large Calendar" windows over a small
// local calendar on a pinned clock (Wednesday 11 March 2026, 10:40), for a
// look or a screenshot of the event boxes. Run by hand under a display
// after a build has staged the skins:
//   make show_items_schedule
//   xvfb-run -a -s "-screen 0 1280x560x24 -dpi 96" sh -c "./tests/items/show_items_schedule
//     stage/skins Nivelle4 6 & sleep 4; import -window root week.png; wait"   (one line)
// Arguments: the skins folder, the skin, the seconds to stay (default 10)
// and, optionally, a folder where each window's composed image is written
// as it stands after its layout (week.png, month.png).
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/filesys.h>
#include <wx/fs_arc.h>
#include <wx/image.h>
#include <wx/init.h>

#include "config/Config.h"
#include "handlers/HostServices.h"
#include "common/StoreSource.h"
#include "handlers/iCalendarHandler.h"
#include "items/CalendarItemMaker.h"
#include "model/CalendarManager.h"
#include "model/CategoryManager.h"
#include "model/TimeConverter.h"
#include "windows/skinset/SkinXML.h"
#include "util/Clock.h"
#include "windows/SkinItemsSupport.h"
#include "windows/WindowContainer.h"

namespace
{
// Reads a fixed calendar into a store, builds two windows of a skin over it, optionally paints
// them into image files, and handles window events until the time is up. The class is the host
// services for that run: it hands out its own store and category manager and gives fixed answers
// to the rest. main installs settings, clock, services and item maker before it loads the skin,
// because these are process-wide look-ups. It takes the windows down first, then clears the
// look-ups, and only then ends wxWidgets.
class CShowHost : public CHostServices, public testing_seams::StoreSource
{
 public:
  bool Post(eRequest, const wxString&, int, long) override { return true; }
  CCalendarManager* GetCalendarManager() override { return &m_Store; }
  CCategoryManager* GetCategoryManager() override { return &m_Categories; }
  wxString Authenticate(const wxString&, const wxString&, const wxString&) override { return wxString(); }
  wxString ChooseFile(wxWindow*, long, const wchar_t*) override { return wxString(); }
  long long GetStartTime() override { return 0; }
  bool UsesKeyStore() override { return true; }

  CCalendarManager m_Store;
  CCategoryManager m_Categories;
};

// The times carry no zone, so they are local. "review" and "call" overlap from 14:00 to 15:00 on
// the 10th, which makes their boxes share a column. "night" crosses midnight into the 13th. "trip"
// ends before its DTEND day, so it covers the 12th to the 14th. The 40 weekday stand-ups run from
// 2 March to 24 April. At the pinned 10:40 "dentist" is over and "lunch" still ahead.
const char c_Calendar[] =
    "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Elsewhere//Show//EN\r\n"
    "BEGIN:VEVENT\r\nUID:standup\r\nDTSTAMP:20260101T000000Z\r\nSUMMARY:Stand-up\r\n"
    "DTSTART:20260302T091500\r\nDTEND:20260302T093000\r\nRRULE:FREQ=DAILY;COUNT=40;BYDAY=MO,TU,WE,TH,FR\r\n"
    "CATEGORIES:Work\r\nEND:VEVENT\r\n"
    "BEGIN:VEVENT\r\nUID:dentist\r\nDTSTAMP:20260101T000000Z\r\nSUMMARY:Dentist\r\n"
    "DTSTART:20260311T093000\r\nDTEND:20260311T101500\r\nLOCATION:Main street\r\nEND:VEVENT\r\n"
    "BEGIN:VEVENT\r\nUID:review\r\nDTSTAMP:20260101T000000Z\r\nSUMMARY:Design review\r\n"
    "DTSTART:20260310T130000\r\nDTEND:20260310T150000\r\nCATEGORIES:Work\r\nEND:VEVENT\r\n"
    "BEGIN:VEVENT\r\nUID:call\r\nDTSTAMP:20260101T000000Z\r\nSUMMARY:Call with Ana\r\n"
    "DTSTART:20260310T140000\r\nDTEND:20260310T160000\r\nCATEGORIES:Personal\r\nEND:VEVENT\r\n"
    "BEGIN:VEVENT\r\nUID:lunch\r\nDTSTAMP:20260101T000000Z\r\nSUMMARY:Lunch\r\n"
    "DTSTART:20260311T120000\r\nDTEND:20260311T130000\r\nEND:VEVENT\r\n"
    "BEGIN:VEVENT\r\nUID:trip\r\nDTSTAMP:20260101T000000Z\r\nSUMMARY:Trip to the coast\r\n"
    "DTSTART;VALUE=DATE:20260312\r\nDTEND;VALUE=DATE:20260315\r\nCATEGORIES:Holiday\r\nEND:VEVENT\r\n"
    "BEGIN:VEVENT\r\nUID:birthday\r\nDTSTAMP:20260101T000000Z\r\nSUMMARY:Mia's birthday\r\n"
    "DTSTART;VALUE=DATE:20260320\r\nDTEND;VALUE=DATE:20260321\r\nCATEGORIES:Birthday\r\n"
    "RRULE:FREQ=YEARLY\r\nEND:VEVENT\r\n"
    "BEGIN:VEVENT\r\nUID:night\r\nDTSTAMP:20260101T000000Z\r\nSUMMARY:Night train\r\n"
    "DTSTART:20260312T220000\r\nDTEND:20260313T020000\r\nEND:VEVENT\r\n"
    "END:VCALENDAR\r\n";

// Stands in for the application's main loop, which is never entered. Zero or a negative time
// returns at once.
void Pump(int milliseconds)
{
  // Pending and Dispatch work on the active event loop; this makes one when none is active and
  // takes it away at the end.
  wxEventLoopGuarantor loop;
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  while (std::chrono::steady_clock::now() < end)
  {
    wxTheApp->ProcessPendingEvents();
    while (wxTheApp->Pending()) wxTheApp->Dispatch();
    // Keeps the wait from using a whole processor core; an event waits about 10 ms at most before
    // the next round.
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}
}  // namespace

int main(int argc, char** argv)
{
  if (argc < 3)
  {
    std::fprintf(stderr, "usage: %s SKINS_FOLDER SKIN [SECONDS]\n", argv[0]);
    return 2;
  }
  const std::string folder = std::string(argv[1]) + "/" + argv[2] + "/";
  // Text that is not a number gives 0, so the windows close right after they are drawn.
  const int seconds = argc > 3 ? std::atoi(argv[3]) : 10;
  // Set before wxEntryStart, which takes the instance it finds. wxEntryCleanup deletes it.
  wxApp::SetInstance(new wxApp);
  if (!wxEntryStart(argc, argv))
    return 1;
  wxInitAllImageHandlers();
  // The built-in images are read from the image archive.
  wxFileSystem::AddHandler(new wxArchiveFSHandler);
  // A writable array, because mkdtemp puts the folder's final name into it. If that fails, HOME
  // stays as it was.
  char home[] = "/tmp/plumetra-show-home-XXXXXX";
  if (mkdtemp(home))
    setenv("HOME", home, 1);
  {
    // The block makes the objects below go before wxEntryCleanup runs. The settings are declared
    // first and so are destroyed last.
    auto config = std::make_unique<CConfig>(false);
    CConfig::SetCurrent(config.get());
    CClock::Set(wxDateTime(11, wxDateTime::Mar, 2026, 10, 40, 0));
    CTimeConverter::Initialize();
    CShowHost services;
    CHostServices::Install(&services);
    skin_items_test::CRecordingHost host;
    host.m_Month = wxDateTime(1, wxDateTime::Mar, 2026);
    CCalendarItemMaker maker;
    CSkinCalendarItems::Install(&maker);

    char name[] = "/tmp/plumetra-show-XXXXXX.ics";
    // The 4 is the length of ".ics", which mkstemps leaves in place behind the part it fills in.
    // Only the unique name is wanted, so the descriptor is closed and the stream opens the file by
    // name.
    const int fd = mkstemps(name, 4);
    if (fd >= 0)
      close(fd);
    std::ofstream(name, std::ios::binary) << c_Calendar;
    CiCalendarHandler handler(nullptr, L"show", L"iCalendar Format");
    handler.SetStore(&services.m_Store);
    handler.m_FileName = wxString::FromUTF8(name);
    handler.Read();
    bool allWritten = true;
    services.m_Store.FlushComponents(allWritten);
    // The components have been read and flushed to the store by now, so the file is no longer
    // needed.
    std::remove(name);

    CSkinXML skin(wxString::FromUTF8(folder.c_str()), wxString::FromUTF8(argv[2]), false, testing_seams::Views());
    if (!skin.LoadSkin(false))
    {
      std::fprintf(stderr, "the skin %s does not load\n", folder.c_str());
      return 1;
    }
    // Elements, colours and categories are read before the windows are made, since the items in a
    // window refer to them by name.
    skin.ReadElements();
    skin.ReadColors();
    skin.ReadCategories(false);
    std::unique_ptr<CWindowContainer> week = skin.CreateWindow(L"Week");
    std::unique_ptr<CWindowContainer> month = skin.CreateWindow(L"Large Calendar");
    // The month window starts at x 670, which leaves the week window 660 pixels from its own left
    // edge at 10.
    const struct
    {
      CWindowContainer* window;
      wxPoint place;
    } shown[] = {{week.get(), {10, 10}}, {month.get(), {670, 10}}};
    for (const auto& show : shown)
    {
      // A window that could not be made is passed over, and the other one is still shown.
      if (!show.window)
        continue;
      show.window->Create();
      show.window->Initialize(false);
      show.window->Move(show.place, false);
      show.window->ShowWindow(false);
      show.window->RedrawWindow(true, false);
    }
    if (argc > 4)
    {
      const struct
      {
        CWindowContainer* window;
        const char* file;
      } saved[] = {{week.get(), "week.png"}, {month.get(), "month.png"}};
      for (const auto& save : saved)
      {
        if (!save.window)
          continue;
        wxImage image(save.window->m_Size);
        // With no mask set, this makes the image fully opaque, so the backdrop below is solid.
        image.InitAlpha();
        for (int y = 0; y < image.GetHeight(); ++y)
          for (int x = 0; x < image.GetWidth(); ++x)
            image.SetRGB(x, y, 90, 110, 130);  // a plain desktop behind
        // Layers and their items are painted in stored order, later ones over earlier ones,
        // straight into the image and not taken from the screen.
        for (const auto& layer : save.window->m_Layers)
          for (CItem* item : layer->items)
            if (item->m_Visible)
              item->Draw(image, true);
        // The folder has to exist already; nothing here creates it.
        image.SaveFile(wxString::FromUTF8((std::string(argv[4]) + "/" + save.file).c_str()), wxBITMAP_TYPE_PNG);
      }
    }
    // The product has to fit an int, which allows up to 2147483 seconds.
    Pump(seconds * 1000);
    // The windows go while the skin, maker, services and settings they were built with are still
    // alive. The three process-wide pointers are then cleared before the objects behind them leave
    // scope.
    week.reset();
    month.reset();
    CSkinCalendarItems::Install(nullptr);
    CHostServices::Install(nullptr);
    CConfig::SetCurrent(nullptr);
  }
  wxEntryCleanup();
  return 0;
}
