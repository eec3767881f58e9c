// CDialogOptions: the modeless options dialog with its four pages (General,
// Calendars, Skins, Advanced). Nothing a page edits reaches the settings
// before OK, which writes every page, saves and asks the control window for
// the full refresh. At most one exists; it destroys itself when closed. Its
// static helpers serve the control window's window-settings commands as
// well. GUI thread only.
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
class wxButton;
class wxCheckBox;
class wxChoice;
class wxHtmlLinkEvent;
class wxIdleEvent;
class wxListBox;
class wxListCtrl;
class wxListEvent;
class wxPanel;
class wxRadioBox;
class wxSlider;
class wxStaticText;
class wxPropertyGrid;
class wxPropertyGridEvent;
class wxSizer;
class wxTextCtrl;
class wxTreeCtrl;
class wxTreeEvent;
class CAdvancedSettings;
class CBitmapPanel;
class CHtmlWindow;
class CSkinManager;
class CDialogSkinSettings;
class CHotkeyControl;
class CTreeData;
class CWizardCalendar;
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
  // The help book at `page` ("user/options.html#general").
  virtual void ShowHelp(const wxString& page) = 0;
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

  wxWindow* CreateGeneralPanel();
  wxWindow* CreateCalendarsPanel();
  wxWindow* CreateSkinsPanel();
  // The advanced grid filled from the settings, with its search bar.
  wxWindow* CreateAdvancedPanel();
  wxWindow* CreateSearch(wxPanel* parent);
  // The hotkey page from its resource; the dialog itself does not build it
  // on this platform.
  wxWindow* CreateHotkeysPanel();
  void UpdateControls();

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
  // The dialog keeps ownership of these.
  CVariableArray GetVariables(const wxString& skin, const wxString& window, bool defaults);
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
  // Destroys the settings dialogs this one opened; they point at m_Variables,
  // so this comes before those are freed.
  void DestroySkinSettings();
  // ---- end of skin settings dialogs ----

  // ---- Event handlers ----
  void OnChangePanel(wxCommandEvent& event);
  void OnOK(wxCommandEvent& event);
  void OnCancel(wxCommandEvent& event);
  void OnClose(wxCloseEvent& event);
  void OnActivate(wxActivateEvent& event);
  void OnHelp(wxCommandEvent& event);
  void OnResetSettings(wxCommandEvent& event);
  void OnGeneralCategories(wxCommandEvent& event);
  void OnGeneralAddYears(wxCommandEvent& event);
  void UpdateControlsScrollHandler(wxScrollEvent& event);
  void UpdateControlsHandler(wxCommandEvent& event);
  void UpdateControlsListHandler(wxListEvent& event);
  void UpdateCalendarControlsHandler(wxCommandEvent& event);
  void OnCalendarsAdd(wxCommandEvent& event);
  void OnCalendarsRemove(wxCommandEvent& event);
  void OnCalendarsDuplicate(wxCommandEvent& event);
  void OnCalendarsUp(wxCommandEvent& event);
  void OnCalendarsDown(wxCommandEvent& event);
  void OnCalendarsResetOffline(wxCommandEvent& event);
  void OnCalendarsAuthenticate(wxCommandEvent& event);
  // A changed row is written into the selected calendar's item or rows.
  void OnCalendarsChangeProperty(wxPropertyGridEvent& event);
  void OnSkinsAdvanced(wxCommandEvent& event);
  void OnSkinsSettings(wxCommandEvent& event);
  void OnSkinsCategories(wxCommandEvent& event);
  void OnSkinsRight(wxCommandEvent& event);
  void OnSkinsLeft(wxCommandEvent& event);
  void OnSkinsSelectionChanged(wxTreeEvent& event);
  void OnSkinsActiveDoubleClick(wxTreeEvent& event);
  void OnSkinsAvailableDoubleClick(wxTreeEvent& event);
  void OnSkinsAvailableContextMenu(wxTreeEvent& event);
  void OnSkinLinkClicked(wxHtmlLinkEvent& event);
  void OnDeleteSkin(wxCommandEvent& event);
  void OnOpenContainingFolder(wxCommandEvent& event);
  void OnHotkeysSet(wxCommandEvent& event);
  void OnHotkeysAdd(wxCommandEvent& event);
  void OnHotkeysRemove(wxCommandEvent& event);
  // Filters the advanced grid on every change of the search text.
  void OnSearchText(wxCommandEvent& event);
  void OnClearSearch(wxCommandEvent& event);

  // ---- Fields (each page's Part adds its own) ----
  // ---- Calendars page ----
  // Rebuilds the grid, the buttons' states and 128/129 for the selected
  // calendar; a single calendar is selected first.
  void UpdateCalendarControls();
  // The item for a handler the new-calendar wizard made and named (its id
  // is the name): the page owns it from now on, selects it and rebuilds.
  void AddCalendarFromWizard(std::unique_ptr<CCalendarHandler> handler);
  // Deletes the handlers the page made and empties the list; once is
  // enough, a second call finds nothing.
  void ReleaseCalendars();
  // Asks for a calendar's name; tests answer in place of the toolkit's
  // prompt. Empty: the user cancelled.
  static std::function<wxString(wxWindow* parent, const wxString& proposed)> c_CalendarNamePrompt;

  CCalendarArray m_Calendars;                 // the page's list; handlers per m_OwnsHandler
  // Calendars whose offline copy "Reset offline copy" asked to reset: done
  // at OK (ResetOfflineCopies), forgotten at Cancel.
  wxArrayString m_OfflineResets;
  CStringMap m_AllCategories;                 // translated name -> stored name
  wxPropertyGrid* m_CalendarsGrid = nullptr;  // id 115
  wxListBox* m_CalendarList = nullptr;        // id 1201
  wxBitmapButton* m_CalendarUp = nullptr;     // id 1206
  wxBitmapButton* m_CalendarDown = nullptr;   // id 1207
  // The new-calendar wizard while Add runs it modally, else null.
  CWizardCalendar* m_Wizard = nullptr;
  // Set when the dialog was told to go while the wizard ran: Add destroys
  // it once the wizard's loop has returned.
  bool m_DestroyAfterWizard = false;
  // ---- end of the Calendars page ----
 private:
  // Up (-1) or down (1) one place, list and array alike; then rebuilds.
  void MoveCalendar(int step);

 public:
  // ---- Skins page ----
  // Activates one window item of the available tree.
  void AddTreeItem(wxTreeItemId item);
  // The pane shows the skin of the available tree's selection.
  void UpdateSkinDetails();
  // A settings dialog this page opened was confirmed (event 2013).
  void OnUpdateSkinSettings(wxCommandEvent& event);
  // Skins of the active windows, in tree order, each once.
  wxArrayString GetActiveSkinNames();
  // The skin the category dialog opens for; "" when none.
  wxString GetSelectedSkinName();

  wxBitmapButton* m_SkinsRight = nullptr;  // id 1401
  wxBitmapButton* m_SkinsLeft = nullptr;   // id 1402
  wxWindow* m_SkinsSettings = nullptr;     // id 1407
  wxWindow* m_SkinsView = nullptr;         // id 1405
  CHtmlWindow* m_SkinDetails = nullptr;    // id 1404
  wxTreeItemId m_SkinGroups[5];            // the active tree's groups, Alarm ... Windows
  wxTreeItemId m_MenuSkinItem;             // where the context menu was opened last
  CStringMapMapMap m_CategoryValues;       // per skin, once its category dialog opened
  CStringSetMap m_RemovedCategories;
  // Settings and category dialogs the page opened; see CloseSkinDialogs.
  std::vector<wxWeakRef<wxWindow>> m_SkinDialogs;
  // ---- end of the Skins page ----
 private:
  // Binds the page's controls, trees and menu commands.
  void BindSkinEvents();
  void FillActiveTree();
  // Rebuilds the available tree for the current view.
  void RebuildAvailableTree();
  // The arrows and 1407 follow the two trees' selections.
  void UpdateSkinButtons();
  // The active windows and their settings, written on OK.
  void SaveSkinsPage();
  // Settings and category dialogs hold the page's variables and caches:
  // they go before those are freed.
  void CloseSkinDialogs();

  // The arrow picture from the image archive, with a disabled look
  // lightened halfway to white; the button keeps its resource bitmap when
  // the archive has none.
  static void SetArrowBitmaps(wxBitmapButton* button, const wxString& name);

 public:
  wxArrayInt m_LanguageIds;                   // parallel to the language choice
  wxTreeCtrl* m_AvailableTree = nullptr;      // id 1400
  wxTreeCtrl* m_ActiveTree = nullptr;         // id 1403
  bool m_AdvancedView = false;
  CSkinInfoMap m_SkinInfos;
  CVariableArray m_Variables;  // owned
  CHotkeyArray m_Hotkeys;
  wxPropertyGrid* m_AdvancedGrid = nullptr;
  wxTextCtrl* m_SearchText = nullptr;       // id 1501
  wxWindow* m_ClearSearchButton = nullptr;  // id 1502

  OptionsContext m_Context;

  // ---- Frame ----
  CBitmapPanel* m_ButtonBar = nullptr;
  // Null until built (EnsurePage).
  wxWindow* m_GeneralPanel = nullptr;
  wxWindow* m_CalendarsPanel = nullptr;
  wxWindow* m_SkinsPanel = nullptr;
  wxWindow* m_AdvancedPanel = nullptr;

  // ---- General page ----
  wxChoice* m_FirstWeekday = nullptr;           // 1001
  wxCheckBox* m_SmartWindows = nullptr;         // 1003
  wxCheckBox* m_ClickThrough = nullptr;         // 1004
  wxCheckBox* m_LockWindows = nullptr;          // 1005
  wxChoice* m_Language = nullptr;               // 1007
  wxRadioBox* m_WindowPosition = nullptr;       // 1008
  wxCheckBox* m_EventsInTray = nullptr;         // 1009
  wxCheckBox* m_AddYears = nullptr;             // 1010
  wxWindow* m_AddYearsCategories = nullptr;     // 1011
  wxSlider* m_TransparencyNormal = nullptr;     // 1101
  wxStaticText* m_NormalPercent = nullptr;      // 1102
  wxSlider* m_TransparencyMouseOver = nullptr;  // 1103
  wxStaticText* m_MouseOverPercent = nullptr;   // 1104
  wxString m_AddYearsCategoryList;              // pending, ";"-separated

  // ---- Advanced page ----
  std::unique_ptr<CAdvancedSettings> m_Advanced;

  // ---- Category settings (DialogOptionsCategories.cpp) ----
  // Opens the category settings dialog for `skin` (at `skinPath`, as the
  // skin manager records it), or raises the one open. False, with nothing
  // opened, when the skin declares no category setting.
  bool ShowCategories(const wxString& skin, const wxString& skinPath);
  // Stores the categories of every skin whose dialog was opened (OK of this
  // dialog); the category dialog's Cancel leaves them as stored.
  void SaveCategories();
  // Destroys an open category dialog: it writes into m_CategoryValues and
  // m_RemovedCategories.
  void CloseCategories();
  wxWeakRef<CDialogCategories> m_CategoriesDialog;

  // ---- Hotkey page ----
  wxListCtrl* m_HotkeysList = nullptr;     // 1300
  wxChoice* m_HotkeysFunction = nullptr;   // 1301
  CHotkeyControl* m_HotkeyEdit = nullptr;  // 1302
  wxArrayString m_HotkeyFunctions;         // behind the choice's entries

 private:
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
  // The language choice and m_LanguageIds from the catalogue folders.
  void FillLanguages();
  void WriteGeneralPage();
  void SaveCalendarsPage();
  // For each calendar in m_OfflineResets: stops its worker, deletes its
  // offline copy and, when it is on, starts a worker that reads it afresh.
  void ResetOfflineCopies();
  void SavePlace();
  void RequestRefresh();
  // Says that OK could not keep the settings and the dialog stays open.
  void TellSettingsNotWritten();
  // The "Hotkey_" function chosen in 1301, or "".
  wxString ChosenHotkeyFunction() const;
  // The first selected row of 1300, or -1.
  long SelectedHotkeyRow() const;
};
