// "name||id" entries of labelled-choice rows, as the kinds, the options
// dialog and the wizard split them.
#include <gtest/gtest.h>

#include "handlers/LabelledChoice.h"

namespace
{
// Where splits is false, name repeats the whole entry and id is not compared.
struct SplitCase
{
  const char* label;
  const wchar_t* entry;
  bool splits;
  const wchar_t* name;  // also what the row shows
  const wchar_t* id;
};

// In "Name|||id" the last two bars that stand together are the second and third, so the first one
// stays with the name: "Name|" and "id".
const SplitCase c_Cases[] = {
    {"plain pair", L"Work||abc@group", true, L"Work", L"abc@group"},
    {"a name with a bar", L"A|B||id7", true, L"A|B", L"id7"},
    {"a name with the separator splits at the last one", L"A||B||id7", true, L"A||B", L"id7"},
    {"three bars: the id keeps none", L"Name|||id", true, L"Name|", L"id"},
    {"no separator shows whole", L"Holidays", false, L"Holidays", L""},
    {"single bar is no separator", L"Home|id", false, L"Home|id", L""},
    {"empty name shows whole", L"||id", false, L"||id", L""},
    {"empty id shows whole", L"Name||", false, L"Name||", L""},
    {"empty entry", L"", false, L"", L""},
};
}  // namespace

TEST(LabelledChoiceTest, SplitsAtTheLastSeparatorAndShowsTheName)
{
  for (const SplitCase& c : c_Cases)
  {
    SCOPED_TRACE(c.label);
    // Preset to a text no row contains, so a failed split that clears its outputs is noticed as
    // well as one that fills them.
    wxString name = L"untouched";
    wxString id = L"untouched";
    EXPECT_EQ(c.splits, labelled_choice::Split(c.entry, name, id));
    if (c.splits)
    {
      EXPECT_EQ(wxString(c.name), name);
      EXPECT_EQ(wxString(c.id), id);
    }
    else
    {
      EXPECT_EQ(L"untouched", name) << "nothing is set for an entry that does not split";
      EXPECT_EQ(L"untouched", id);
    }
    // Checked for every row, since an entry that does not split still has to be shown.
    EXPECT_EQ(wxString(c.name), labelled_choice::Shown(c.entry));
  }
}
