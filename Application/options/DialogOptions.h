// CDialogOptions: the modeless options dialog with its four pages (General,
// Calendars, Skins, Advanced). The dialog keeps the frame, the page switch,
// OK, Cancel, help and the reset; the General, Calendars, Skins, Advanced
// and hotkey pages are objects of their own (Options*Page) that own their
// controls' state and the dialogs they open. Nothing a page edits reaches the settings before OK,
// which writes every page, saves and asks the control window for the full
// refresh. At most one exists; it destroys itself when closed. Its static
// skin window helpers serve the control window's window-settings commands
// as well. GUI thread only.
#pragma once

#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include <wx/arrstr.h>
#include <wx/dialog.h>
#include <wx/dynarray.h>
#include <wx/string.h>
#include <wx/treebase.h>
#include <wx/weakref.h>

#include "config/ConfigTypes.h"
#include "options/DialogCategories.h"
#include "skin/SkinInfo.h"
#include "skin/Variable.h"
#include "util/Collections.h"
#include "windows/ProgramContext.h"
#include "windows/WindowTypes.h"

class wxBitmapButton;
class wxIdleEvent;
class wxListEvent;
class wxSizer;
class CBitmapPanel;
class COptionsAdvancedPage;
class COptionsCalendarsPage;
class COptionsGeneralPage;
class COptionsHotkeysPage;
class COptionsSkinsPage;
class CSkinManager;
class CDialogSkinSettings;
class CTreeData;
struct SkinData;

class CCalendarHandler;
class CCalendarManager;
class CConfig;
class CPluginManager;

// What the dialog asks of whoever opened it (the control window). GUI
// thread only.
class COptionsHost
{
 public:
  virtual ~COptionsHost() = default;
  // Queues the full settings refresh; it runs after the caller returns.
  virtual void RequestRefresh() = 0;
  // The help book at `page` ("user/options.html#general"), above `over`,
  // the dialog that asks.
  virtual void ShowHelp(const wxString& page, wxTopLevelWindow& over) = 0;
  // The application menu bar's menus are off while the dialog is active.
  virtual void EnableMenuBar(bool enable) = 0;
};

// What the dialog is handed when it is made: the program's services and
// what only the options dialogs need besides.
struct OptionsContext
{
  OptionsContext(const ProgramContext& program, COptionsHost& host) : program(program), host(host) {}

  ProgramContext program;
  COptionsHost& host;
  wxString applicationTitle;
  // The window layer's feature bits (CDesktopWindow::GetSupportFlags).
  int windowSupportFlags = 0;
  // The toolkit language id the settings choose (wxLANGUAGE_DEFAULT for
  // the system's), preselected in the language list.
  int currentLanguage = 0;
  // The script's "Hotkey_" functions, sorted; only the hotkey page reads
  // them, and this platform's dialog does not build that page.
  wxArrayString hotkeyFunctions;
  // The skins as loaded now: their languages for the advanced grid and
  // their windows' items. Null while the program has no skin loaded (at
  // start-up before the first load, or a test with no skins), which the
  // readers take as "no skin languages, no items".
  const SkinData* loadedSkins = nullptr;
};

// Skin name -> its description, owned; null when none could be had.
using CSkinInfoMap = std::unordered_map<wxString, std::unique_ptr<SkinInfo>, wxStringHash, wxStringEqual>;
// Skin name -> its category values (category -> setting -> value).
using CStringMapMapMap = std::unordered_map<wxString, CStringMapMap, wxStringHash, wxStringEqual>;
// Skin name -> its removed categories.
using CStringSetMap = std::unordered_map<wxString, CStringSet, wxStringHash, wxStringEqual>;

class CDialogOptions : public wxDialog
{
 public:
  // The window name; the control window finds the open dialog by it.
  static constexpr const wchar_t* c_WindowName = L"Options";

  // Builds the frame and the General page; the caller shows it. The other
  // pages are built when first shown, or one per idle moment before that.
  explicit CDialogOptions(const OptionsContext& context);
  ~CDialogOptions() override;

  // Page button ids; 113 names no page on this platform.
  enum
  {
    ID_PAGE_GENERAL = 109,
    ID_PAGE_CALENDARS = 111,
    ID_PAGE_SKINS = 112,
    ID_PAGE_HOTKEYS = 113,
    ID_PAGE_ADVANCED = 114,
    ID_HELP = 116,
    ID_RESET_OFFLINE = 128,
    ID_AUTHENTICATE = 129,
    ID_RESET_SETTINGS = 1500,
    ID_SEARCH_TEXT = 1501,
    ID_CLEAR_SEARCH = 1502
  };

  // Builds every page not built yet; what reads or writes all pages (OK,
  // the reset) comes after this, so an unbuilt page never writes its empty
  // state over the settings.
  void EnsureAllPages();

  // Releases the dialog's records (once), then the toolkit's destroy.
  bool Destroy() override;
  // Stores the position, then Destroy.
  void HandleClose();

  // ---- Skin window records ----
  // These read and write the context's settings and look at the windows
  // of its loaded skins.
  // Fills every field but the variables and the tray elements.
  static void FillTreeData(const OptionsContext& context, CTreeData* data, const wxString& skin,
                           const wxString& window);
  // Writes into the settings object; saves nothing to disk.
  static void WriteSkinSettings(const OptionsContext& context, CTreeData* data, const wxString& skin,
                                const wxString& window);
  // New variables the caller owns; their stored values come from `config`
  // unless `defaults`.
  static CVariableArray GetVariables(CConfig& config, SkinInfo* info, const wxString& skin,
                                     const wxString& window, bool defaults);
  // Whether the window as loaded shows an event list (events) or a task
  // list.
  static bool HasItem(const SkinData* skins, const wxString& skin, const wxString& window, bool events);
  static bool HasItemRecursive(CItemArray& items, bool events);
  // Tray icon click actions of the pair.
  static CStringMap GetActions(CConfig& config, const wxString& skin, const wxString& window);

  // ---- Skin settings dialogs ----
  // Null when a window of that name, or the settings dialog this parent
  // already has open for the same (skin, window id), was brought forward
  // instead. The context gives the dialog its settings, category manager,
  // menu bar host, title and support flags.
  static CDialogSkinSettings* ShowSkinSettings(wxWindow* parent, wxString name, CTreeData* data,
                                               CVariableArray globals, int sections, bool owner,
                                               const OptionsContext& context);
  // The open settings dialog of `opener` for the pair, or null.
  static CDialogSkinSettings* FindSkinSettings(wxWindow* opener, const wxString& skin, const wxString& window);
  // ---- end of skin settings dialogs ----

  // ---- Event handlers ----
  void OnChangePanel(wxCommandEvent& event);
  void OnOK(wxCommandEvent& event);
  void OnCancel(wxCommandEvent& event);
  void OnClose(wxCloseEvent& event);
  void OnActivate(wxActivateEvent& event);
  void OnHelp(wxCommandEvent& event);
  void OnResetSettings(wxCommandEvent& event);

  // The pages in objects of their own; they live as long as the dialog.
  COptionsGeneralPage& GeneralPage() { return *m_GeneralPage; }
  COptionsCalendarsPage& CalendarsPage() { return *m_CalendarsPage; }
  COptionsSkinsPage& SkinsPage() { return *m_SkinsPage; }
  COptionsAdvancedPage& AdvancedPage() { return *m_AdvancedPage; }
  // The hotkey page; the dialog itself does not build it on this platform.
  COptionsHotkeysPage& HotkeysPage() { return *m_HotkeysPage; }

  // The arrow picture from the image archive, with a disabled look
  // lightened halfway to white; the button keeps its resource bitmap when
  // the archive has none.
  static void SetArrowBitmaps(wxBitmapButton* button, const wxString& name);

  // ---- Frame ----
  CBitmapPanel* m_ButtonBar = nullptr;
  // Null until built (EnsurePage).
  wxWindow* m_GeneralPanel = nullptr;
  wxWindow* m_CalendarsPanel = nullptr;
  wxWindow* m_SkinsPanel = nullptr;
  wxWindow* m_AdvancedPanel = nullptr;

 private:
  OptionsContext m_Context;
  // Made with the dialog, each page's controls only when the page is built.
  std::unique_ptr<COptionsGeneralPage> m_GeneralPage;
  std::unique_ptr<COptionsCalendarsPage> m_CalendarsPage;
  std::unique_ptr<COptionsSkinsPage> m_SkinsPage;
  std::unique_ptr<COptionsAdvancedPage> m_AdvancedPage;
  std::unique_ptr<COptionsHotkeysPage> m_HotkeysPage;

  // The hotkey page's edit and list once refreshed the General page's
  // controls; they still do.
  void UpdateControlsHandler(wxCommandEvent& event);
  void UpdateControlsListHandler(wxListEvent& event);
  void BindEvents();
  void BuildButtonBar();
  void LayoutDialog();
  void PlaceDialog();
  void ShowPage(wxWindow* page);
  // The page of a page button id (ID_PAGE_GENERAL ... ID_PAGE_ADVANCED),
  // built and put in its place on the first call; null for other ids.
  wxWindow* EnsurePage(int id);
  // The member that holds that page (null while unbuilt); null for ids of
  // no page.
  wxWindow** PageSlot(int id);
  // Builds one unbuilt page per idle event until none is left.
  void OnIdleBuildPage(wxIdleEvent& event);
  // The pages' column, once laid out; pages built later join it.
  wxSizer* m_PageSizer = nullptr;
  void SavePlace();
  void RequestRefresh();
  // Says that OK could not keep the settings and the dialog stays open.
  void TellSettingsNotWritten();
};
