// How an event or task gets its look from the skin's category appearances:
// its own categories against its calendars' visual categories, the window
// and place filter, translated names and the priority bonus.
#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <libical/ical.h>
#include <wx/translation.h>

#include "AppearanceTestSupport.h"
#include "SkinFixture.h"
#include "TestSkin.h"
#include "config/Config.h"
#include "handlers/CalendarHandler.h"
#include "model/CalendarComponent.h"
#include "model/CalendarManager.h"
#include "model/CategoryManager.h"
#include "shell/Plumetra.h"
#include "skin/CategoryLooksCache.h"
#include "windows/skinset/LoadedSkinCategories.h"
#include "windows/skinset/SkinData.h"
#include "windows/skinset/SkinSession.h"

namespace
{
// Each test declares skin items under category names, builds a component from iCalendar text,
// hands it calendars and compares the element names of the look that comes back, or their
// priorities where names alone would not tell. The shared fixture holds the skin container and the
// calendars, while the category mode sits in the application's config, so a test sets it before
// asking for a look. The first tests follow a look from merging through filtering to the bonus;
// later ones cover finding names with a catalogue and offering them through the category manager.
// The last group checks the looks cache, which must follow a skin before it can return anything.
const int c_Day = AppearanceItem::TARGET_CALENDAR_DAY;

// The member m_Skin takes the application's config while the fixture is constructed, before SetUp
// runs, so the config has to exist by then. Tests that need an untouched skin for every row build
// a container of their own instead.
class CategoryAppearance : public CSkinFixture
{
 protected:
  void TearDown() override
  {
    // The session goes first, while everything the base fixture set up is still in place.
    wxGetApp().m_Session.reset();
    CSkinFixture::TearDown();
  }

  // The fields of a row are element, layer, priority, show-always, target places, visible and
  // window; those left out take their defaults. A target of -1 has every bit set and so fits every
  // place. For example {"remote", 0, 0, 0, -1, 1, "Tasks"} is an ordinary visible item on layer 0,
  // good for all places but only in the Tasks window.
  void Declare(const wxString& category, std::initializer_list<ItemFields> rows)
  {
    for (const ItemFields& fields : rows) m_Skin.AddAppearanceItem(category, MakeItem(fields));
  }

  // A calendar with the given visual category (empty: none).
  CCalendarHandler* Calendar(const wxString& visualCategory)
  {
    // The fixture owns the handler and the caller gets a plain pointer. It stays valid when
    // further calendars are added, since a growing vector moves the unique_ptrs and not the
    // handlers they point to.
    m_Calendars.push_back(std::make_unique<CCalendarHandler>(nullptr, L"cal", L"ical"));
    m_Calendars.back()->m_VisualCategory = visualCategory;
    return m_Calendars.back().get();
  }

  // A component of the kind ("VEVENT", "VTODO") from its property lines,
  // held by the given calendars.
  static std::unique_ptr<CalendarComponent> Component(const std::vector<std::string>& lines,
                                                      const std::vector<CCalendarHandler*>& calendars = {},
                                                      const std::string& kind = "VEVENT")
  {
    // Lines end in CRLF, as the iCalendar format asks. The kind is written into both BEGIN and
    // END, which have to match for the text to parse as one component.
    std::string text = "BEGIN:" + kind + "\r\n";
    for (const std::string& line : lines) text += line + "\r\n";
    text += "END:" + kind + "\r\n";
    auto component = std::make_unique<CalendarComponent>(IcalComponentPtr(icalcomponent_new_from_string(text.c_str())));
    // The component refers to calendars that the fixture owns. Components are locals of a test, so
    // they are gone before the calendars are.
    for (CCalendarHandler* calendar : calendars) component->m_Handlers.Add(calendar);
    return component;
  }

  // Writes into the config that the skin containers were given, so the mode takes effect at the
  // next look without rebuilding anything. It stays set until changed again, which is why loops
  // set it for each row or put it back to 0.
  static void SetMode(int mode) { wxGetApp().m_Config->m_VisualCategoryMode.m_Value = mode; }

  // Gives the elements in list order, joined by spaces, or an empty string when nothing is left.
  // The look is a set of copies that OwnedList holds, so it is released on return and only the
  // text leaves.
  std::string Look(CalendarComponent* component, int place = c_Day, const wxString& window = L"Calendar")
  {
    OwnedList result(m_Skin.CreateCategoryAppearance(component, place, window));
    return Elements(result.items);
  }

  CAppearanceContainer m_Skin{wxGetApp().m_Config.get()};
  std::vector<std::unique_ptr<CCalendarHandler>> m_Calendars;
};

// Loads the test catalogue that translates "Holiday" and "Birthday" into
// German, for the life of the object.
class CGermanCatalogue
{
 public:
  CGermanCatalogue()
  {
    // The destructor sets the translations to null instead of restoring earlier ones, so none may
    // be installed beforehand.
    EXPECT_EQ(nullptr, wxTranslations::Get());
    wxFileTranslationsLoader::AddCatalogLookupPathPrefix(PLUMETRA_TEST_DATA_DIR "/appearance");
    auto translations = std::make_unique<wxTranslations>();
    translations->SetLanguage(L"de");
    // A constructor has no result to return, so the outcome is kept for the test to assert.
    // Without that check a missing catalogue would show up as a string of confusing mismatches in
    // the translated names.
    m_Loaded = translations->AddCatalog(L"plumetra-appearance");
    // wxWidgets takes ownership of the object here, hence the release. Setting null in the
    // destructor deletes it again, and names are then shown as written.
    wxTranslations::Set(translations.release());
  }
  ~CGermanCatalogue() { wxTranslations::Set(nullptr); }
  // Copying is ruled out because the object stands for one process-wide setting: a copy's
  // destructor would remove the catalogue while the first object still counts on it.
  CGermanCatalogue(const CGermanCatalogue&) = delete;
  CGermanCatalogue& operator=(const CGermanCatalogue&) = delete;

  bool m_Loaded = false;
};
}  // namespace

// Three inputs have nothing to offer: a component without categories in a calendar without a
// visual one, a component built without any text, and a null pointer. The skin does declare
// categories, so an empty result can't come from an empty skin. Mode 9 stands for values beyond
// the three known ones.
TEST_F(CategoryAppearance, NothingToGoByGivesAnEmptyLookInEveryMode)
{
  Declare(L"Work", {{"work"}});
  Declare(L"Away", {{"away"}});
  auto plain = Component({"SUMMARY:Plain"}, {Calendar(L"")});
  auto empty = std::make_unique<CalendarComponent>();
  for (int mode : {0, 1, 2, 9})
  {
    SCOPED_TRACE(mode);
    SetMode(mode);
    EXPECT_EQ("", Look(plain.get()));
    EXPECT_EQ("", Look(empty.get()));
    EXPECT_EQ("", Look(nullptr));
  }
}

// The three ways of weighing a component's own categories against its
// calendar's visual category.
TEST_F(CategoryAppearance, ModeDecidesBetweenOwnAndVisualCategories)
{
  // Work and Holiday keep their icons on layers 1 and 2, so the order of icons in a merged look is
  // fixed: work-icon, then holiday-icon. Mode 1 walks that list from its end when it appends own
  // icons to the visual look, which gives "away holiday-icon work-icon".
  Declare(L"Work", {{"work", 0, 5}, {"work-icon", 1, 0, 1}});
  Declare(L"Holiday", {{"holiday", 0, 1}, {"holiday-icon", 2, 0, 1}});
  Declare(L"Away", {{"away", 0, 0}, {"away-icon", 1, 0, 1}});
  // Looks are asked for the Calendar window here, so this item is always filtered out. The
  // category is still found, and in mode 0 that alone keeps the visual category from stepping in,
  // leaving an empty look.
  Declare(L"Remote", {{"remote", 0, 0, 0, -1, 1, "Tasks"}});
  const struct
  {
    const char* name;
    int mode;
    std::vector<std::string> lines;
    // An empty name means that the calendar has no visual category. "Undefined" is different: the
    // calendar names one, but the skin has no items for it, and in mode 2 that still shuts out the
    // component's own categories.
    const wchar_t* visual;
    const char* expected;
  } rows[] = {
      {"0: own categories first", 0, {"CATEGORIES:Work"}, L"Away", "work work-icon"},
      {"0: a category for another window still counts as found", 0, {"CATEGORIES:Remote"}, L"Away", ""},
      {"0: visual category when the skin lacks the own ones", 0, {"CATEGORIES:Unknown"}, L"Away",
       "away away-icon"},
      {"0: visual category without own categories", 0, {}, L"Away", "away away-icon"},
      {"other values act as 0", 7, {"CATEGORIES:Work"}, L"Away", "work work-icon"},
      {"2: visual category first", 2, {"CATEGORIES:Work"}, L"Away", "away away-icon"},
      {"2: a visual category the skin lacks still wins", 2, {"CATEGORIES:Work"}, L"Undefined", ""},
      {"2: own categories without a visual one", 2, {"CATEGORIES:Work"}, L"", "work work-icon"},
      {"1: visual look with the own icons", 1, {"CATEGORIES:Work"}, L"Away", "away work-icon"},
      {"1: own icons appended last to first", 1, {"CATEGORIES:Work", "CATEGORIES:Holiday"}, L"Away",
       "away holiday-icon work-icon"},
      {"1: an undefined visual category keeps only the own icons", 1, {"CATEGORIES:Work"}, L"Undefined",
       "work-icon"},
      {"1: own categories without a visual one", 1, {"CATEGORIES:Work"}, L"", "work work-icon"},
  };
  for (const auto& row : rows)
  {
    SCOPED_TRACE(row.name);
    SetMode(row.mode);
    auto component = Component(row.lines, {Calendar(row.visual)});
    EXPECT_EQ(row.expected, Look(component.get()));
  }
}

// Only show-always items that are exactly 1 count as icons in mode 1.
TEST_F(CategoryAppearance, MixedModeTreatsOnlyShowAlwaysOneAsIcons)
{
  // Both categories have an item with show-always 2 and one with 1. The visual side gives away-two
  // and loses away-icon, because its icons make way for the own ones; the own side gives only
  // work-icon, as work-two does not count as an icon. Together that is "away-two work-icon".
  Declare(L"Work", {{"work-two", 1, 0, 2}, {"work-icon", 2, 0, 1}});
  Declare(L"Away", {{"away-two", 1, 0, 2}, {"away-icon", 2, 0, 1}});
  SetMode(1);
  auto component = Component({"CATEGORIES:Work"}, {Calendar(L"Away")});
  EXPECT_EQ("away-two work-icon", Look(component.get()));
}

// The filter narrows in steps: items for the exact window id, then items for the part before the
// dot, then items that name no window. "Calendar.2" has an item of its own and gets calendar-2,
// "Calendar.1" has none and falls back to calendar, and "Tasks" ends at general.
TEST_F(CategoryAppearance, LooksNamedForAWindowReplaceTheGeneralOnes)
{
  // Separate layers, so that only the window filter decides what is left.
  Declare(L"Work", {{"calendar", 0, 0, 0, -1, 1, "Calendar"},
                    {"calendar-2", 1, 0, 0, -1, 1, "Calendar.2"},
                    {"general", 2}});
  auto component = Component({"CATEGORIES:Work"});
  const struct
  {
    const wchar_t* window;
    const char* expected;
  } rows[] = {
      {L"Calendar.2", "calendar-2"}, {L"Calendar.1", "calendar"}, {L"Calendar", "calendar"},
      {L"Tasks", "general"},         {L"calendar.2", "general"},  // window ids keep their case
  };
  for (const auto& row : rows)
  {
    SCOPED_TRACE(row.window);
    EXPECT_EQ(row.expected, Look(component.get(), c_Day, row.window));
  }
}

// A window match counts only if the item also fits the place. For a calendar day list-only names
// the right window but the wrong place, so the general item is used. In the event list it fits
// both and wins, and the general item would not fit there anyway. In the task list neither fits.
TEST_F(CategoryAppearance, AnItemForAnotherPlaceNeitherShowsNorBlocksTheGeneralOnes)
{
  Declare(L"Work", {{"list-only", 0, 0, 0, AppearanceItem::TARGET_EVENT_LIST, 1, "Calendar"},
                    {"general", 1, 0, 0, AppearanceItem::TARGET_CALENDAR_DAY | AppearanceItem::TARGET_TOOLTIP}});
  auto component = Component({"CATEGORIES:Work"});
  EXPECT_EQ("general", Look(component.get(), c_Day));
  EXPECT_EQ("list-only", Look(component.get(), AppearanceItem::TARGET_EVENT_LIST));
  EXPECT_EQ("", Look(component.get(), AppearanceItem::TARGET_TODO_LIST));
}

TEST_F(CategoryAppearance, FilterMovesTheMatchingItemsOutOfTheGivenList)
{
  OwnedList items{{"a", 0, 0, 0, -1, 1, "Calendar"}, {"b"}, {"c", 0, 0, 0, -1, 1, "Calendar"}};
  // No item names "Calendar.3", so the two items for "Calendar" are taken by the fallback to the
  // part before the dot. They leave the given list, and the caller keeps only what did not match.
  CAppearanceItemArray moved = CAppearanceContainer::FilterForWindow(items.items, L"Calendar.3", c_Day);
  EXPECT_EQ("c a", Elements(moved));  // walked from the end
  EXPECT_EQ("b", Elements(items.items));
}

// Items without show-always exclude each other on the same layer, so only one of work and holiday
// survives, while both icons stay. That makes three items in every row.
TEST_F(CategoryAppearance, ExclusiveItemsOfTwoCategoriesCompeteByPriority)
{
  const struct
  {
    const char* name;
    int work;
    int holiday;
    const char* expected;
  } rows[] = {
      {"higher priority of the later category", 5, 7, "holiday"},
      {"higher priority of the earlier category", 7, 5, "work"},
      {"the first at a tie", 5, 5, "work"},
  };
  for (const auto& row : rows)
  {
    SCOPED_TRACE(row.name);
    // Adding appends to a category, so a skin shared between rows would pile up the items of
    // earlier rows and their priorities would decide later ones.
    CAppearanceContainer skin{wxGetApp().m_Config.get()};
    skin.AddAppearanceItem(L"Work", MakeItem({"work", 0, row.work}));
    skin.AddAppearanceItem(L"Work", MakeItem({"work-icon", 0, 0, 1}));
    skin.AddAppearanceItem(L"Holiday", MakeItem({"holiday", 0, row.holiday}));
    skin.AddAppearanceItem(L"Holiday", MakeItem({"holiday-icon", 0, 0, 1}));
    auto component = Component({"CATEGORIES:Work", "CATEGORIES:Holiday"});
    OwnedList look(skin.CreateCategoryAppearance(component.get(), c_Day, L"Calendar"));
    // Layer 0 sorted by priority: the icons under the winner.
    ASSERT_EQ(3u, look.items.size());
    // Priorities rise along the list, so the winner comes last. In the first row the icons have 0
    // and holiday has 7 before the bonus; the bonus raises all three alike and leaves the order as
    // it is.
    EXPECT_EQ(row.expected, look.items[2]->element.utf8_string());
  }
}

// One property may hold several names separated by commas, unlike the tests that write a property
// for each. The two items sit on different layers so that neither can push the other out.
TEST_F(CategoryAppearance, CategoriesOfOnePropertyEachCount)
{
  Declare(L"Work", {{"work", 0}});
  Declare(L"Holiday", {{"holiday", 1}});
  auto component = Component({"CATEGORIES:Work,Holiday"});
  EXPECT_EQ("work holiday", Look(component.get()));
}

// Away and Holiday compete on layer 0, where priority 3 beats 0, and their icons share layer 1
// because show-always items do not exclude each other. The calendar in between has no visual
// category and must not end the merge early.
TEST_F(CategoryAppearance, VisualCategoriesOfEveryCalendarAreMerged)
{
  Declare(L"Away", {{"away", 0, 0}, {"away-icon", 1, 0, 1}});
  Declare(L"Holiday", {{"holiday", 0, 3}, {"holiday-icon", 1, 0, 1}});
  SetMode(2);
  auto component = Component({}, {Calendar(L"Away"), Calendar(L""), Calendar(L"Holiday")});
  EXPECT_EQ("holiday away-icon holiday-icon", Look(component.get()));
}

// The two results steer the choice between own and visual categories, so they must not depend on
// the filter. GetCategory is true once the skin knows a name, even if the window filter then drops
// every item. GetVisualCategory is true as soon as a calendar names a category, even one the skin
// lacks. The list stays empty in all four calls.
TEST_F(CategoryAppearance, MergeResultsTellWhatWasFoundNotWhatPassedTheFilter)
{
  Declare(L"Remote", {{"remote", 0, 0, 0, -1, 1, "Tasks"}});
  auto remote = Component({"CATEGORIES:Remote"}, {Calendar(L"Undefined")});
  auto unknown = Component({"CATEGORIES:Unknown"}, {Calendar(L"")});

  OwnedList result;
  EXPECT_TRUE(m_Skin.GetCategory(remote.get(), result.owned, c_Day, L"Calendar"));
  EXPECT_TRUE(m_Skin.GetVisualCategory(remote.get(), result.owned, c_Day, L"Calendar"));
  EXPECT_FALSE(m_Skin.GetCategory(unknown.get(), result.owned, c_Day, L"Calendar"));
  EXPECT_FALSE(m_Skin.GetVisualCategory(unknown.get(), result.owned, c_Day, L"Calendar"));
  EXPECT_TRUE(result.owned.empty());
}

// The bonus lets a one-off event's look win over a recurring one's, and a
// short event's over a long one's.
TEST_F(CategoryAppearance, PriorityBonusFollowsRecurrenceAndLength)
{
  Declare(L"Work", {{"work", 0, 3}});
  const struct
  {
    const char* name;
    std::vector<std::string> lines;
    const char* kind;
    // The item's own priority is 3, to which 50 is added for a one-off event, 40 for yearly, 30
    // for monthly, 20 for weekly and 10 for daily. Days between start and end are taken off,
    // except a difference of one: weekly from the 16th to the 19th gives 3 + 20 - 3 = 20. An
    // all-day end is the day after the last, so the four days from the 16th to the 20th cost 4 and
    // give 3 + 50 - 4 = 49.
    int expected;
  } rows[] = {
      {"one-off, one day", {"DTSTART:20260217T100000", "DTEND:20260217T110000"}, "VEVENT", 53},
      {"Monday to Thursday", {"DTSTART:20260216T100000", "DTEND:20260219T110000"}, "VEVENT", 50},
      {"over midnight: a difference of one day is kept", {"DTSTART:20260216T220000", "DTEND:20260217T010000"},
       "VEVENT", 53},
      {"all-day, one day", {"DTSTART;VALUE=DATE:20260217", "DTEND;VALUE=DATE:20260218"}, "VEVENT", 53},
      {"all-day, four days", {"DTSTART;VALUE=DATE:20260216", "DTEND;VALUE=DATE:20260220"}, "VEVENT", 49},
      {"daily", {"DTSTART:20260217T100000", "RRULE:FREQ=DAILY"}, "VEVENT", 13},
      {"weekly", {"DTSTART:20260217T100000", "RRULE:FREQ=WEEKLY"}, "VEVENT", 23},
      {"monthly", {"DTSTART:20260217T100000", "RRULE:FREQ=MONTHLY"}, "VEVENT", 33},
      {"yearly", {"DTSTART:20260217T100000", "RRULE:FREQ=YEARLY"}, "VEVENT", 43},
      {"hourly counts as one-off", {"DTSTART:20260217T100000", "RRULE:FREQ=HOURLY"}, "VEVENT", 53},
      {"the first rule decides", {"DTSTART:20260217T100000", "RRULE:FREQ=YEARLY", "RRULE:FREQ=DAILY"}, "VEVENT",
       43},
      {"weekly over three days",
       {"DTSTART:20260216T100000", "DTEND:20260219T110000", "RRULE:FREQ=WEEKLY"},
       "VEVENT",
       20},
      {"no times at all", {}, "VEVENT", 53},
      {"an end before the start takes nothing off", {"DTSTART:20260219T100000", "DTEND:20260216T100000"},
       "VEVENT", 53},
      {"task from start to due", {"DTSTART:20260216T100000", "DUE:20260219T100000"}, "VTODO", 50},
      {"task without due", {"DTSTART:20260216T100000"}, "VTODO", 53},
  };
  for (const auto& row : rows)
  {
    SCOPED_TRACE(row.name);
    std::vector<std::string> lines = row.lines;
    // Every row needs the category to get a look at all, so it is added here and the rows list
    // only what affects the bonus.
    lines.push_back("CATEGORIES:Work");
    auto component = Component(lines, {}, row.kind);
    OwnedList look(m_Skin.CreateCategoryAppearance(component.get(), c_Day, L"Calendar"));
    // Stops the test before the index below could run past an empty list.
    ASSERT_EQ(1u, look.items.size());
    EXPECT_EQ(row.expected, look.items[0]->priority);
  }
  // The skin's own item is never touched: every look is a copy.
  EXPECT_EQ(3, m_Skin.FindCategory(L"Work")[0]->priority);
}

// A one-off event would add 50 to a priority that is already the largest int, and signed overflow
// is undefined. The sum has to stop at INT_MAX, or the top item could drop below all others. The
// list is raised in place here, without the copying that a full look involves.
TEST_F(CategoryAppearance, BonusDoesNotWrapAtTheTopPriority)
{
  OwnedList items{{"top", 0, INT_MAX}};
  auto component = Component({"DTSTART:20260217T100000"});
  CAppearanceContainer::AdjustPriorities(component.get(), items.owned);
  EXPECT_EQ(INT_MAX, items.owned[0]->priority);
}

// The fallback compares the asked name, in any case, with each declared
// name as the user's language shows it: the name itself without a catalogue,
// its translation with one.
TEST_F(CategoryAppearance, FindingACategoryFallsBackToTranslatedNamesInAnyCase)
{
  // Finding a category returns its whole list, hidden items included; they are left out only when
  // a look is made, which is why the look at the end of this test is just "holiday".
  Declare(L"Holiday", {{"holiday"}, {"holiday-hidden", 0, 0, 0, -1, 0}});
  Declare(L"Birthday", {{"birthday"}});
  Declare(L"Geburtstag", {{"geburtstag"}});  // an exact name wins over a translation
  const struct
  {
    const wchar_t* name;
    const char* english;
    // With the catalogue "HOLIDAY" finds nothing: it is no exact name, and the declared name is
    // now compared as "Urlaub". "Holiday" still works because the exact name is tried first.
    const char* german;
  } rows[] = {
      {L"Holiday", "holiday holiday-hidden", "holiday holiday-hidden"},
      {L"HOLIDAY", "holiday holiday-hidden", ""},
      {L"Urlaub", "", "holiday holiday-hidden"},
      {L"urlaub", "", "holiday holiday-hidden"},
      {L"Geburtstag", "geburtstag", "geburtstag"},
      {L"birthday", "birthday", ""},
      {L"geburtstag", "geburtstag", "birthday"},  // the first declared name that matches
      {L"Ferien", "", ""},
  };
  for (const auto& row : rows)
  {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(row.english, Elements(m_Skin.FindCategory(row.name)));
  }

  // Installed only after the first pass, so that both passes ask the same container. It lives to
  // the end of the test, as the component's look below also needs the translation.
  CGermanCatalogue german;
  ASSERT_TRUE(german.m_Loaded);
  for (const auto& row : rows)
  {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(row.german, Elements(m_Skin.FindCategory(row.name)));
  }
  // A component filed under the German name takes the English category's look.
  auto component = Component({"CATEGORIES:Urlaub"});
  EXPECT_EQ("holiday", Look(component.get()));
}

TEST_F(CategoryAppearance, SkinCategoriesAreOfferedByTheCategoryManager)
{
  EXPECT_TRUE(m_Skin.GetAllCategoryNames().empty());

  // The reader of skin categories is handed this pointer while it is still empty and must see the
  // session that is stored in it later, so it has to refer to the variable itself. It is declared
  // before the manager and is therefore destroyed after it.
  std::unique_ptr<CSkinSession> session;
  CCategoryManager categories;
  categories.SetSettings(wxGetApp().m_Config.get());
  categories.SetSkinCategories(std::make_unique<CLoadedSkinCategories>(session));
  categories.ReloadCustomCategories();
  auto skin = std::make_unique<CTestSkin>(L"Skin", TestSkinBehaviour());
  skin->m_Categories.AddAppearanceItem(L"Work", MakeItem({"work"}));
  skin->m_Categories.AddAppearanceItem(L"Sport", MakeItem({"sport"}));
  auto skins = std::make_unique<SkinData>();
  skins->skins[L"Skin"] = std::move(skin);
  skins->skins[L"Broken"] = nullptr;  // failed to load: offers nothing
  session = std::make_unique<CSkinSession>(std::move(skins), nullptr);

  const CStringMap offered = categories.GetAllCategories();
  EXPECT_EQ(1u, offered.count(L"Work"));
  EXPECT_EQ(1u, offered.count(L"Sport"));
  // The setting is looked at on each request: the skin's categories vanish from the next answer
  // without a reload.
  wxGetApp().m_Config->m_ReadSkinCategories.m_Value = false;
  EXPECT_EQ(0u, categories.GetAllCategories().count(L"Sport"));
}

// Looks kept for a record are handed back as they are while nothing they
// follow changed, and made again after each change that can alter them.
TEST_F(CategoryAppearance, KeptLooksAreMadeAgainAfterEachChangeTheyFollow)
{
  CCalendarHandler* away = Calendar(L"Away");
  const struct
  {
    const char* name;
    // Changes either the skin or the record, or the config behind both. Where Work loses its
    // items, the category is no longer found and mode 0 turns to the calendar's visual category,
    // hence "away".
    std::function<void(CAppearanceContainer&, CalendarComponent&)> change;
    const char* expected;
  } rows[] = {
      {"a category's items replaced",
       [](CAppearanceContainer& skin, CalendarComponent&)
       {
         CAppearanceItemArray items;
         items.Add(MakeItem({"work-new"}));
         skin.OverwriteAppearanceItems(L"Work", items);
       },
       "work-new"},
      {"an item added to a category",
       [](CAppearanceContainer& skin, CalendarComponent&) {
         skin.AddAppearanceItem(L"Work", MakeItem({"work-icon", 1, 0, 1}));
       },
       "work work-icon"},
      {"an item's value set",
       [](CAppearanceContainer& skin, CalendarComponent&) {
         skin.Set(static_cast<unsigned long>(skin.GetStringIndex(L"Work", false)), L"element", L"work-set");
       },
       "work-set"},
      {"a category's items removed",
       [](CAppearanceContainer& skin, CalendarComponent&)
       { skin.RemoveAppearanceItems(static_cast<unsigned long>(skin.GetStringIndex(L"Work", false))); },
       "away"},
      {"the container assigned from another",
       [](CAppearanceContainer& skin, CalendarComponent&)
       {
         // This container is gone when the change returns, yet the look is made afterwards, so the
         // assignment must leave the skin with items that do not depend on it.
         CAppearanceContainer other{wxGetApp().m_Config.get()};
         other.AddAppearanceItem(L"Work", MakeItem({"other-work"}));
         skin = other;
       },
       "other-work"},
      {"the visual category mode changed", [](CAppearanceContainer&, CalendarComponent&) { SetMode(2); },
       "away"},
      {"the record's component replaced",
       [](CAppearanceContainer&, CalendarComponent& record)
       {
         // The record gets a new component object, and that is noticed without a call to Forget.
         // Its own category is now Away, so the look no longer comes from Work.
         record.m_Component.reset(icalcomponent_new_from_string(
             "BEGIN:VEVENT\r\nCATEGORIES:Away\r\nEND:VEVENT\r\n"));
         // As the store does with every change to an item.
         record.m_Times.Reset();
       },
       "away"},
  };
  for (const auto& row : rows)
  {
    SCOPED_TRACE(row.name);
    // Each change alters the skin for good, so every row starts from a new one with a new cache.
    CAppearanceContainer skin{wxGetApp().m_Config.get()};
    skin.AddAppearanceItem(L"Work", MakeItem({"work"}));
    skin.AddAppearanceItem(L"Away", MakeItem({"away"}));
    auto record = Component({"CATEGORIES:Work"}, {away});
    CCategoryLooksCache looks;
    looks.Follow(skin, c_Day, L"Calendar");
    const COwnedAppearanceItems* first = &looks.Get(record.get());
    ASSERT_EQ("work", Elements(*first));
    looks.Follow(skin, c_Day, L"Calendar");
    // Compares addresses, not contents: following the same skin, place and window again must keep
    // the very same set and not build an equal one.
    EXPECT_EQ(first, &looks.Get(record.get())) << "nothing changed: the same looks";

    row.change(skin, *record);
    // The address taken earlier is not used past this point, since following a changed skin may
    // discard the sets kept so far.
    looks.Follow(skin, c_Day, L"Calendar");
    EXPECT_EQ(row.expected, Elements(looks.Get(record.get())));
    // One of the rows changes the mode in the shared config, and the next row expects its own
    // category to come first again.
    SetMode(0);
  }
}

// A record changed in place is the owner's to report (the store drops
// what it kept of the item and tells its views); after Forget its looks
// follow its new categories.
TEST_F(CategoryAppearance, ForgottenLooksFollowTheRecordsNewCategories)
{
  CAppearanceContainer skin{wxGetApp().m_Config.get()};
  skin.AddAppearanceItem(L"Work", MakeItem({"work"}));
  skin.AddAppearanceItem(L"Away", MakeItem({"away"}));
  auto record = Component({"CATEGORIES:Work"});
  CCategoryLooksCache looks;
  EXPECT_EQ("", Elements(looks.Get(record.get()))) << "nothing followed yet";
  looks.Follow(skin, c_Day, L"Calendar");
  ASSERT_EQ("work", Elements(looks.Get(record.get())));
  // The property still belongs to the component, so setting it edits the record in place. The
  // component object stays the same, and only Forget tells the cache that its content is new.
  icalproperty* categories = icalcomponent_get_first_property(record->m_Component.get(), ICAL_CATEGORIES_PROPERTY);
  ASSERT_NE(nullptr, categories);
  icalproperty_set_categories(categories, "Away");
  // As the store does with every change to an item.
  record->m_Times.Reset();
  // Forgetting drops the looks but not what is followed, so the next request needs no new call to
  // Follow.
  looks.Forget();
  EXPECT_EQ("away", Elements(looks.Get(record.get())));
}

// Records whose looks come out alike share one kept set; looks that differ
// in any field (here only the priority) stay apart.
TEST_F(CategoryAppearance, RecordsOfEqualLooksShareOneKeptSet)
{
  CAppearanceContainer skin{wxGetApp().m_Config.get()};
  skin.AddAppearanceItem(L"Work", MakeItem({"work"}));
  // Has the same element name as Work's item, so comparing names would wrongly merge the two; only
  // the priority of 5 sets them apart.
  skin.AddAppearanceItem(L"Office", MakeItem({"work", 0, 5}));
  skin.AddAppearanceItem(L"Away", MakeItem({"away"}));
  auto first = Component({"CATEGORIES:Work"});
  auto second = Component({"CATEGORIES:Work"});
  auto office = Component({"CATEGORIES:Office"});
  auto away = Component({"CATEGORIES:Away"});
  auto plain = Component({"SUMMARY:None"});
  CCategoryLooksCache looks;
  looks.Follow(skin, c_Day, L"Calendar");
  // This reference is held across requests for other records and read again at the end, so adding
  // sets to the cache must not move or alter those already handed out.
  const COwnedAppearanceItems& work = looks.Get(first.get());
  EXPECT_EQ(&work, &looks.Get(second.get()));
  const COwnedAppearanceItems& officeLooks = looks.Get(office.get());
  EXPECT_NE(&work, &officeLooks);
  ASSERT_EQ(1u, officeLooks.size());
  ASSERT_EQ(1u, work.size());
  const int workPriority = work[0]->priority;
  // Neither record has times or a rule, so both get the same bonus and the difference is exactly
  // the 5 declared for Office.
  EXPECT_EQ(workPriority + 5, officeLooks[0]->priority);
  EXPECT_EQ("away", Elements(looks.Get(away.get())));
  EXPECT_EQ("", Elements(looks.Get(plain.get())));
  // What was handed out first still reads the same.
  EXPECT_EQ("work", Elements(work));
  EXPECT_EQ(workPriority, work[0]->priority);
}

// Kept looks are merged once per category set and then raised by each
// record's own priority bonus: every record gets exactly what it is given
// alone, in every category mode, whether a store read its times before or
// not.
TEST_F(CategoryAppearance, KeptLooksAreWhatEachRecordIsGivenAlone)
{
  // Sharing one merge between records must not share their bonus. The first three rows have the
  // same category and calendar, yet their work item ends at 5 + 50 = 55 for one hour, 5 + 50 - 3 =
  // 52 for three days and 5 + 10 = 15 for daily.
  Declare(L"Work", {{"work", 0, 5}, {"work-icon", 1, 0, 1}});
  Declare(L"Away", {{"away", 0, 2}, {"away-icon", 1, 1, 1}});
  Declare(L"Home", {{"home", 0, 7}});
  CCalendarHandler* away = Calendar(L"Away");
  CCalendarHandler* plain = Calendar(L"");
  const struct
  {
    const char* name;
    std::vector<std::string> lines;
    std::vector<CCalendarHandler*> calendars;
    const char* kind;
  } rows[] = {
      {"one hour", {"CATEGORIES:Work", "DTSTART:20260216T100000", "DTEND:20260216T110000"}, {plain}, "VEVENT"},
      {"three days", {"CATEGORIES:Work", "DTSTART:20260216T100000", "DTEND:20260219T110000"}, {plain}, "VEVENT"},
      {"daily", {"CATEGORIES:Work", "DTSTART:20260216T100000", "DTEND:20260216T110000", "RRULE:FREQ=DAILY"},
       {plain}, "VEVENT"},
      {"extra dates, no rule", {"CATEGORIES:Work", "DTSTART:20260216T100000", "RDATE:20260301T100000"}, {plain},
       "VEVENT"},
      {"an end without a start", {"CATEGORIES:Work", "DTEND:20260219T110000"}, {plain}, "VEVENT"},
      {"no times", {"CATEGORIES:Work"}, {away}, "VEVENT"},
      {"two categories", {"CATEGORIES:Work,Home", "DTSTART:20260216T100000"}, {away}, "VEVENT"},
      {"the same two the other way round", {"CATEGORIES:Home,Work", "DTSTART:20260216T100000"}, {away}, "VEVENT"},
      {"a visual category only", {"DTSTART;VALUE=DATE:20260216", "DTEND;VALUE=DATE:20260220"}, {away}, "VEVENT"},
      {"two calendars", {"CATEGORIES:Home", "DTSTART:20260216T100000"}, {plain, away}, "VEVENT"},
      {"a task from start to due", {"CATEGORIES:Home", "DTSTART:20260216T100000", "DUE:20260219T100000"}, {plain},
       "VTODO"},
      {"a task with a due only", {"CATEGORIES:Home", "DUE:20260219T100000"}, {plain}, "VTODO"},
      {"a category the skin lacks", {"CATEGORIES:Sport", "DTSTART:20260216T100000"}, {away}, "VEVENT"},
  };
  // Writes out layer and priority beside the element, because a wrong bonus would go unnoticed if
  // only the names were compared.
  const auto described = [](const COwnedAppearanceItems& items) {
    std::string text;
    for (const auto& item : items)
      text += std::string(item->element.utf8_str()) + ":" + std::to_string(item->layer) + ":" +
              std::to_string(item->priority) + " ";
    return text;
  };
  CCalendarManager store;
  for (int mode : {0, 1, 2})
  {
    for (bool timesRead : {false, true})
    {
      SCOPED_TRACE(std::string("mode ") + std::to_string(mode) + (timesRead ? ", times read" : ""));
      SetMode(mode);
      // All records of a pass live side by side and go through one cache, so that rows can affect
      // each other if anything is shared wrongly. They are built anew each time, as records whose
      // times were read would spoil the pass that wants them unread.
      std::vector<std::unique_ptr<CalendarComponent>> records;
      for (const auto& row : rows)
      {
        records.push_back(Component(row.lines, row.calendars, row.kind));
        if (timesRead)
          store.GetTimes(records.back().get());
      }
      CCategoryLooksCache looks;
      looks.Follow(m_Skin, c_Day, L"Calendar");
      for (size_t i = 0; i < records.size(); ++i)
      {
        SCOPED_TRACE(rows[i].name);
        // A second component from the same row, never seen by the cache or the store, gives the
        // look to compare with.
        auto alone = Component(rows[i].lines, rows[i].calendars, rows[i].kind);
        EXPECT_EQ(described(m_Skin.CreateCategoryAppearance(alone.get(), c_Day, L"Calendar")),
                  described(looks.Get(records[i].get())));
      }
    }
  }
  SetMode(0);
}
