/*
 * Tests the text side of CUtil: lists, skin keywords, colours, conversions, wrapping and menu
 * icons. Most tests run a table through one function, often turning the result back into its
 * source to show that nothing is lost. Warnings go to a log shared through testing_seams, so a
 * test that counts lines has to empty it first, with Reset or TakeLog. The archive test at the end
 * needs a resources folder beside the executable and therefore runs its checks in a second
 * process.
 */
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <gtest/gtest.h>
#include <wx/dir.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/mstream.h>
#include <wx/stdpaths.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include "ResourceChild.h"
#include "common/TextHelpers.h"
#include "common/TestSeams.h"
#include "util/Util.h"

extern char** environ;

namespace
{
// Log lines written since the last call (each table row checks only its own).
wxArrayString TakeLog()
{
  // The copy must come first, because Reset drops the lines.
  wxArrayString lines = testing_seams::LogLines();
  testing_seams::Reset();
  return lines;
}

std::string Joined(const wxArrayString& lines)
{
  // The null escape character turns wxJoin's escaping off, so a line that holds a separator or a
  // backslash is shown unchanged.
  return wxJoin(lines, L'|', L'\0').utf8_string();
}

wxArrayInt Ints(std::initializer_list<int> values)
{
  wxArrayInt result;
  for (int value : values) result.Add(value);
  return result;
}

using testing_text::Names;

// Vectors compare with == and gtest prints their elements when a comparison fails.
std::vector<int> ToVector(const wxArrayInt& values)
{
  return std::vector<int>(values.begin(), values.end());
}

std::vector<wxString> ToVector(const wxArrayString& values)
{
  return std::vector<wxString>(values.begin(), values.end());
}

// Switches LC_NUMERIC for one test and puts it back.
class CNumericLocale
{
 public:
  explicit CNumericLocale(const char* name)
  {
    // A null name only asks for the current locale. The answer is copied into a string because the
    // next setlocale call may overwrite the buffer it points to.
    m_Previous = setlocale(LC_NUMERIC, nullptr);
    m_Ok = setlocale(LC_NUMERIC, name) != nullptr;
  }
  // Being a destructor, this also runs when a test leaves early through a skip or a failed
  // assertion, so later tests do not inherit the decimal comma.
  ~CNumericLocale() { setlocale(LC_NUMERIC, m_Previous.c_str()); }
  bool IsOk() const { return m_Ok; }

 private:
  std::string m_Previous;
  // Stays false if the named locale is not installed. setlocale then changes nothing, and
  // restoring the old name does no harm.
  bool m_Ok = false;
};
}  // namespace

// ---- Lists ----

TEST(UtilTextLists, IntListsRoundTrip)
{
  // The empty list and the list holding a single 0 must stay distinct: one becomes empty text, the
  // other "0". The smallest int is written as a subtraction because 2147483648 does not fit an int
  // literal.
  const std::vector<std::vector<int>> rows = {{}, {0}, {1, -2, 30}, {2147483647, -2147483647 - 1}};
  for (const std::vector<int>& row : rows)
  {
    wxArrayInt values;
    for (int value : row) values.Add(value);
    wxString text = CUtil::CreateInts(values);
    SCOPED_TRACE(text.utf8_string());
    EXPECT_EQ(row, ToVector(CUtil::ParseInts(text, L',')));
  }
  EXPECT_EQ("1,-2,30", CUtil::CreateInts(Ints({1, -2, 30})).utf8_string());
  EXPECT_EQ("", CUtil::CreateInts(wxArrayInt()).utf8_string());
}

TEST(UtilTextLists, ParseIntsReadsEachPartLikeStrtol)
{
  struct Row
  {
    const wchar_t* text;
    wchar_t separator;
    std::vector<int> expected;
  };
  // Blanks before a number are skipped and reading stops at the first character that cannot belong
  // to it, so "12px" gives 12. A trailing separator opens one more part, which is why "5," yields
  // 5 and 0 while empty text yields no element at all. With ';' as separator, "4,5" is a single
  // part that ends at the comma.
  const Row rows[] = {
      {L"", L',', {}},
      {L"1,,3", L',', {1, 0, 3}},  // empty parts stay as 0
      {L"5,", L',', {5, 0}},
      {L",", L',', {0, 0}},
      {L"12px,  7 ,-4", L',', {12, 7, -4}},
      {L"abc", L',', {0}},
      {L"1 2,3", L',', {1, 3}},  // the rest of a part after its number is skipped
      {L"4;5;6", L';', {4, 5, 6}},
      {L"4,5", L';', {4}},
  };
  for (const Row& row : rows)
  {
    SCOPED_TRACE(wxString(row.text).utf8_string());
    EXPECT_EQ(row.expected, ToVector(CUtil::ParseInts(row.text, row.separator)));
  }
}

TEST(UtilTextLists, StringLists)
{
  struct Row
  {
    const wchar_t* text;
    // A set of characters, any of which splits the text, not one longer separator. Null or an
    // empty set leaves the text as a single element.
    const wchar_t* separators;
    std::vector<wxString> expected;
  };
  const Row rows[] = {
      {L"a;b;c", L";", {L"a", L"b", L"c"}},
      {L"a;;b", L";", {L"a", L"b"}},  // empty part dropped
      {L";;;", L";", {}},
      {L"", L";", {}},
      {L" a ; b ", L";", {L" a ", L" b "}},  // parts are not trimmed
      {L"a,b;c d", L",; ", {L"a", L"b", L"c", L"d"}},
      {L"a;b", nullptr, {L"a;b"}},
      {L"a;b", L"", {L"a;b"}},
  };
  for (const Row& row : rows)
  {
    SCOPED_TRACE(wxString(row.text).utf8_string());
    EXPECT_EQ(row.expected, ToVector(CUtil::ParseStrings(row.text, row.separators)));
  }

  // The inner blank must survive, since only the semicolon separates. No value here is empty or
  // holds a semicolon, because ParseStrings would drop the one and split the other.
  wxArrayString values = Names({L"one", L"two words", L"three"});
  EXPECT_EQ("one;two words;three", CUtil::CreateStrings(values).utf8_string());
  EXPECT_EQ(ToVector(values), ToVector(CUtil::ParseStrings(CUtil::CreateStrings(values), L";")));
}

TEST(UtilTextLists, ConvertStringArrayKeepsOnlyQuotedNames)
{
  // Each blank outside the quotes becomes a semicolon, while blanks inside stay. In the second row
  // the two blanks around the dropped word therefore leave two semicolons in a row.
  const std::pair<const wchar_t*, const wchar_t*> rows[] = {
      {L"\"Home\" \"Work place\"", L"Home;Work place"},
      {L"\"A\" loose \"B\"", L"A;;B"},  // unquoted words vanish, their blanks stay
      {L"", L""},
      {L"plain", L""},
  };
  for (const auto& row : rows)
  {
    SCOPED_TRACE(wxString(row.first).utf8_string());
    EXPECT_EQ(wxString(row.second), CUtil::ConvertStringArray(row.first));
  }
}

TEST(UtilTextLists, CaseInsensitiveLookupAndCompare)
{
  wxArrayString list = Names({L"Alpha", L"beta"});
  EXPECT_TRUE(CUtil::FindFromList(L"ALPHA", list));
  EXPECT_TRUE(CUtil::FindFromList(L"Beta", list));
  // A whole element has to match, not just its beginning.
  EXPECT_FALSE(CUtil::FindFromList(L"alph", list));
  EXPECT_FALSE(CUtil::FindFromList(L"alpha", wxArrayString()));

  // By plain character codes "BANANA" would sort before "apple", since 'B' is 66 and 'a' is 97.
  // The pair therefore fails if case is not ignored.
  wxString a = L"apple", b = L"BANANA", c = L"Apple";
  EXPECT_LT(CUtil::CaseInsensitiveCompare(&a, &b), 0);
  EXPECT_GT(CUtil::CaseInsensitiveCompare(&b, &a), 0);
  EXPECT_EQ(0, CUtil::CaseInsensitiveCompare(&a, &c));
}

// ---- Skin keywords ----

TEST(UtilTextKeywords, ParseMatchesUpperCasedTextExactly)
{
  struct Row
  {
    const char* kind;
    const wchar_t* text;
    int expected;
    // Warnings quote the text after upper-casing, so "fit" is reported as "FIT".
    const wchar_t* warning;  // null: no log line at all
  };
  // Casts the different enum results to int so that one table can cover them all. A kind that
  // matches none of the three names goes to ParseResize.
  auto parse = [](const std::string& kind, const wxString& text)
  {
    if (kind == "align")
      return static_cast<int>(CUtil::ParseAlign(text));
    if (kind == "scaling")
      return static_cast<int>(CUtil::ParseScaling(text));
    if (kind == "effect")
      return static_cast<int>(CUtil::ParseEffect(text));
    return CUtil::ParseResize(text);
  };
  // Unknown text gives a fallback: 1 for align, 0 for scaling and effect, 3 for resize. "none"
  // yields the same number as the fallback for scaling and resize, so only the log tells a known
  // keyword from an unknown one. Blanks are not trimmed and an underscore does not stand for a
  // hyphen.
  const Row rows[] = {
      {"align", L"center-right", 64, nullptr},
      {"align", L"Bottom-Center", 512, nullptr},
      {"align", L"CENTER_RIGHT", 1, L"Unknown align: CENTER_RIGHT"},
      {"align", L" CENTER", 1, L"Unknown align:  CENTER"},
      {"align", L"", 1, L"Unknown align: "},
      {"scaling", L"none", 0, nullptr},
      {"scaling", L"tile", 3, nullptr},
      {"scaling", L"Uniform", 2, nullptr},
      {"scaling", L"fit", 0, L"Unknown scaling: FIT"},
      {"effect", L"shadow", 1, nullptr},
      {"effect", L"border", 2, nullptr},
      {"effect", L"glow", 0, L"Unknown effect: GLOW"},
      {"resize", L"both", 2, nullptr},
      {"resize", L"horizontal", 1, nullptr},
      {"resize", L"none", 3, nullptr},
      {"resize", L"", 3, L"Unknown resize: "},
      {"resize", L"diagonal", 3, L"Unknown resize: DIAGONAL"},
  };
  for (const Row& row : rows)
  {
    SCOPED_TRACE(std::string(row.kind) + " '" + wxString(row.text).utf8_string() + "'");
    testing_seams::Reset();
    EXPECT_EQ(row.expected, parse(row.kind, row.text));
    wxArrayString log = TakeLog();
    if (row.warning)
    {
      // An assertion rather than an expectation, since log[0] below needs a line to exist.
      ASSERT_EQ(1u, log.size()) << Joined(log);
      EXPECT_TRUE(log[0].Contains(L"WARNING: ")) << Joined(log);
      // Comparing the end of the line also proves that nothing follows the quoted text, which
      // matters for the rows with empty text.
      EXPECT_TRUE(log[0].EndsWith(row.warning)) << Joined(log);
    }
    else
    {
      EXPECT_TRUE(log.empty()) << Joined(log);
    }
  }
}

TEST(UtilTextKeywords, CreatedKeywordsParseBackToTheirValue)
{
  // The values are single bits with gaps at 8 and 128. The next test uses 8 as a value that has no
  // keyword.
  const int aligns[] = {1, 2, 4, 16, 32, 64, 256, 512, 1024};
  for (int value : aligns)
  {
    wxString text = CUtil::CreateAlign(static_cast<eAlign>(value));
    SCOPED_TRACE(text.utf8_string());
    EXPECT_EQ(value, CUtil::ParseAlign(text));
  }
  for (int value = 0; value <= 3; value++)
  {
    wxString text = CUtil::CreateScaling(static_cast<eScaling>(value));
    SCOPED_TRACE(text.utf8_string());
    EXPECT_EQ(value, CUtil::ParseScaling(text));
  }
  for (int value = 0; value <= 2; value++)
  {
    wxString text = CUtil::CreateEffect(static_cast<eEffect>(value));
    SCOPED_TRACE(text.utf8_string());
    EXPECT_EQ(value, CUtil::ParseEffect(text));
  }
  // Nothing empties the log inside this test, so this one check covers all three loops.
  EXPECT_TRUE(testing_seams::LogLines().empty()) << Joined(testing_seams::LogLines());
  EXPECT_EQ("CENTER-RIGHT", CUtil::CreateAlign(ALIGN_CENTER_RIGHT).utf8_string());
  EXPECT_EQ("TILE", CUtil::CreateScaling(SCALING_TILE).utf8_string());
  EXPECT_EQ("SHADOW", CUtil::CreateEffect(EFFECT_SHADOW).utf8_string());
}

TEST(UtilTextKeywords, CreateOutsideTheTableGivesEmptyTextAndWarning)
{
  struct Row
  {
    // A callable, because the three create functions take different enum types and could not share
    // a plain value column.
    std::function<wxString()> create;
    const wchar_t* warning;
  };
  const Row rows[] = {
      {[] { return CUtil::CreateAlign(static_cast<eAlign>(8)); }, L"Unknown align: 8"},
      {[] { return CUtil::CreateAlign(static_cast<eAlign>(0)); }, L"Unknown align: 0"},
      {[] { return CUtil::CreateScaling(static_cast<eScaling>(4)); }, L"Unknown scaling: 4"},
      {[] { return CUtil::CreateEffect(static_cast<eEffect>(-1)); }, L"Unknown effect: -1"},
  };
  for (const Row& row : rows)
  {
    SCOPED_TRACE(wxString(row.warning).utf8_string());
    // Without this, a warning left by an earlier row could satisfy the check.
    testing_seams::Reset();
    EXPECT_EQ("", row.create().utf8_string());
    EXPECT_TRUE(testing_seams::LogContains(row.warning)) << Joined(testing_seams::LogLines());
  }
}

// ---- Colours ----

TEST(UtilTextColor, ParseColor)
{
  struct Row
  {
    const wchar_t* text;
    int red, green, blue, alpha;
  };
  // A missing part counts as 255, but a part that is present and empty counts as 0: "1,2" has blue
  // 255, "1,,3" has green 0. Out of range parts wrap, so 300 becomes 300 - 256 = 44 and -1 becomes
  // 255. A fifth part is ignored.
  const Row rows[] = {
      {L"255,0,0", 255, 0, 0, 255},     {L"10,20,30,40", 10, 20, 30, 40}, {L"", 255, 255, 255, 255},
      {L"300,-1,256,0", 44, 255, 0, 0},  // each part keeps its low eight bits
      {L"1,2", 1, 2, 255, 255},         {L"1,2,3,4,5", 1, 2, 3, 4},       {L"1,,3", 1, 0, 3, 255},
  };
  for (const Row& row : rows)
  {
    SCOPED_TRACE(wxString(row.text).utf8_string());
    wxColour colour = CUtil::ParseColor(row.text);
    EXPECT_EQ(row.red, colour.Red());
    EXPECT_EQ(row.green, colour.Green());
    EXPECT_EQ(row.blue, colour.Blue());
    EXPECT_EQ(row.alpha, colour.Alpha());
  }
}

TEST(UtilTextColor, AlphaOutParameterKeepsTheWholeFourthPart)
{
  struct Row
  {
    const wchar_t* text;
    int red, green, blue, alpha;
  };
  // In this form only red, green and blue are cut to eight bits, as 257 to 1. The fourth part
  // reaches the caller as a full int, even 300 or -5.
  const Row rows[] = {
      {L"1,2,3,300", 1, 2, 3, 300},
      {L"257,2,3,-5", 1, 2, 3, -5},
      {L"1,2,3", 1, 2, 3, 255},
  };
  for (const Row& row : rows)
  {
    SCOPED_TRACE(wxString(row.text).utf8_string());
    // Starts at 0 so that the last row shows the default of 255 really being written.
    int alpha = 0;
    wxColour colour = CUtil::ParseColor(row.text, alpha);
    EXPECT_EQ(row.red, colour.Red());
    EXPECT_EQ(row.green, colour.Green());
    EXPECT_EQ(row.blue, colour.Blue());
    // The colour itself stays opaque whatever the fourth part says.
    EXPECT_EQ(255, colour.Alpha());
    EXPECT_EQ(row.alpha, alpha);
  }
}

TEST(UtilTextColor, CreateColorRoundTrips)
{
  EXPECT_EQ("255,0,0,255", CUtil::CreateColor(CUtil::ParseColor(L"255,0,0")).utf8_string());
  EXPECT_EQ("1,2,3,4", CUtil::CreateColor(wxColour(1, 2, 3, 4)).utf8_string());
  // The separate alpha argument replaces the colour's own 4.
  EXPECT_EQ("1,2,3,77", CUtil::CreateColor(wxColour(1, 2, 3, 4), 77).utf8_string());
  // Only texts with four parts come back letter for letter. A three-part text gains its alpha, as
  // the first check shows.
  const wchar_t* texts[] = {L"0,0,0,0", L"12,34,56,78", L"255,255,255,255"};
  for (const wchar_t* text : texts) EXPECT_EQ(wxString(text), CUtil::CreateColor(CUtil::ParseColor(text)));
}

// ---- Conversions ----

TEST(UtilTextConvert, ConvertStringDecodesUtf8ElseSingleByte)
{
  // ASCII is widened apart from the decoders, up to a length: texts at and
  // past it, and ones whose first other byte comes late, decode alike.
  const std::string ascii127(127, 'a'), ascii128(128, 'b'), ascii129(129, 'c');
  // The two-byte letter starts at index 127 and ends at index 128, so it straddles a boundary at
  // 128 bytes. The single byte of the other text sits at index 128.
  const std::string lateUtf8 = ascii127 + "\xC3\xA9", lateLatin1 = ascii128 + "\xE9";
  const std::wstring wide127(127, L'a'), wide128(128, L'b'), wide129(129, L'c');
  const std::wstring lateUtf8Wide = wide127 + L"\u00E9", lateLatin1Wide = std::wstring(128, L'b') + L"\u00E9";
  // The rows hold bare pointers, so the strings above must be named variables that outlive the
  // loop. In the last mixed row, \xE9 before a blank is not valid UTF-8, so the whole text is read
  // byte by byte, and \x80 becomes the euro sign.
  const std::pair<const char*, const wchar_t*> rows[] = {
      {"plain", L"plain"},
      {"tab\tand\x7F", L"tab\tand\x7F"},
      {ascii127.c_str(), wide127.c_str()},
      {ascii128.c_str(), wide128.c_str()},
      {ascii129.c_str(), wide129.c_str()},
      {lateUtf8.c_str(), lateUtf8Wide.c_str()},
      {lateLatin1.c_str(), lateLatin1Wide.c_str()},
      {"caf\xC3\xA9 \xE2\x82\xAC", L"caf\u00E9 \u20AC"},  // valid UTF-8
      {"\xE9", L"\u00E9"},                                // one Latin-1 byte
      {"caf\xE9 \x80", L"caf\u00E9 \u20AC"},              // Windows-1252 euro sign
      {"", L""},
  };
  for (const auto& row : rows)
  {
    SCOPED_TRACE(row.first);
    EXPECT_EQ(wxString(row.second), CUtil::ConvertString(row.first));
  }
  // A null pointer is accepted and gives empty text.
  EXPECT_EQ(wxString(), CUtil::ConvertString(nullptr));
  EXPECT_TRUE(testing_seams::LogLines().empty()) << Joined(testing_seams::LogLines());
}

TEST(UtilTextConvert, ToDouble)
{
  // The longest readable beginning counts and the rest is ignored. Text without a number gives
  // 0.0, so a caller cannot tell it from a real zero.
  const std::pair<const wchar_t*, double> rows[] = {
      {L"0.5", 0.5}, {L"1.5", 1.5},    {L"-2.25", -2.25}, {L"  3.5px", 3.5}, {L"1.5.3", 1.5},
      {L".5", 0.5},  {L"1e3", 1000.0}, {L"abc", 0.0},     {L"", 0.0},        {L"7", 7.0},
  };
  for (const auto& row : rows)
  {
    SCOPED_TRACE(wxString(row.first).utf8_string());
    EXPECT_DOUBLE_EQ(row.second, CUtil::ToDouble(row.first));
  }
}

TEST(UtilTextConvert, ToDoubleUnderDecimalCommaLocaleReadsBothSeparators)
{
  // The object must live until the end of the test, since its destructor switches the locale back.
  CNumericLocale locale("de_DE.UTF-8");
  if (!locale.IsOk())
    GTEST_SKIP() << "de_DE.UTF-8 is not installed";
  // The fault this pins: reading by the locale first cut "1.5" to 1.
  const std::pair<const wchar_t*, double> rows[] = {
      {L"1.5", 1.5}, {L"0.5", 0.5}, {L"1,5", 1.5}, {L"0,25", 0.25}, {L"12", 12.0}, {L"x", 0.0},
  };
  for (const auto& row : rows)
  {
    SCOPED_TRACE(wxString(row.first).utf8_string());
    EXPECT_DOUBLE_EQ(row.second, CUtil::ToDouble(row.first));
  }
}

TEST(UtilTextConvert, ToLongReadsOnlyLeadingDigits)
{
  // Only digits after optional blanks count, so a sign makes the text unreadable and "-7" yields
  // the default, not minus seven. Leading zeros do not mean octal.
  const std::pair<const wchar_t*, long> rows[] = {
      {L"42", 42},  {L"   42", 42}, {L"\t7", 7}, {L"42abc", 42}, {L"007", 7},
      {L"abc", -1}, {L"+7", -1},    {L"-7", -1}, {L"", -1},      {L"   ", -1},
  };
  for (const auto& row : rows)
  {
    SCOPED_TRACE(wxString(row.first).utf8_string());
    // The second argument is the default returned when no digit is found.
    EXPECT_EQ(row.second, CUtil::ToLong(row.first, -1));
  }
}

TEST(UtilTextConvert, IniKeyEscapeRoundTrips)
{
  // Each slash is replaced on its own, so "//" gives the token twice. Other characters, such as
  // the colon and the at sign, stay as they are.
  const std::pair<const wchar_t*, const wchar_t*> rows[] = {
      {L"a/b", L"a_#FS#_b"},
      {L"//", L"_#FS#__#FS#_"},
      {L"no slash", L"no slash"},
      {L"", L""},
      {L"http://example.org/uid@x", L"http:_#FS#__#FS#_example.org_#FS#_uid@x"},
  };
  for (const auto& row : rows)
  {
    SCOPED_TRACE(wxString(row.first).utf8_string());
    wxString encoded = CUtil::EncodeForIni(row.first);
    EXPECT_EQ(wxString(row.second), encoded);
    EXPECT_FALSE(encoded.Contains(L"/"));
    EXPECT_EQ(wxString(row.first), CUtil::DecodeForIni(encoded));
  }
}

TEST(UtilTextConvert, EncodePathEscapesWhatMayNotStandInAUri)
{
  // A percent sign is escaped only if two hex digits do not follow: "100%/x" turns into
  // "100%25/x", while "%41b" is left alone. Letters outside ASCII are escaped per UTF-8 byte, so
  // one letter becomes %c3%bc. The '#' has to survive because it separates an archive from the
  // entry inside it.
  const std::pair<const wchar_t*, const wchar_t*> rows[] = {
      {L"/opt/plumetra/resources/resources.zrc", L"/opt/plumetra/resources/resources.zrc"},
      {L"/home/a b/res.zrc", L"/home/a%20b/res.zrc"},
      {L"/home/J\u00FCrgen/x", L"/home/J%c3%bcrgen/x"},  // the toolkit writes lower-case hex
      {L"/tmp/100%/x", L"/tmp/100%25/x"},
      {L"/tmp/%41b", L"/tmp/%41b"},  // an existing escape stays
      {L"/tmp/a#zip:/b", L"/tmp/a#zip:/b"},
  };
  for (const auto& row : rows)
  {
    SCOPED_TRACE(wxString(row.first).utf8_string());
    EXPECT_EQ(wxString(row.second), CUtil::EncodePath(row.first));
  }
}

TEST(UtilTextConvert, BitmapTypeByEnding)
{
  // Only the last letters are compared, without regard to case. An ending that is not recognised,
  // such as gif, gives wxBITMAP_TYPE_ANY, as does text shorter than an ending.
  const std::pair<const wchar_t*, int> rows[] = {
      {L"icon.png", wxBITMAP_TYPE_PNG}, {L"PHOTO.JPEG", wxBITMAP_TYPE_JPEG}, {L"a.Jpg", wxBITMAP_TYPE_JPEG},
      {L"b.bmp", wxBITMAP_TYPE_BMP},    {L"c.ICO", wxBITMAP_TYPE_ICO},       {L"d.gif", wxBITMAP_TYPE_ANY},
      {L"png", wxBITMAP_TYPE_PNG},      {L"xpng", wxBITMAP_TYPE_PNG},  // no dot needed
      {L"", wxBITMAP_TYPE_ANY},         {L"pn", wxBITMAP_TYPE_ANY},
  };
  for (const auto& row : rows)
  {
    SCOPED_TRACE(wxString(row.first).utf8_string());
    EXPECT_EQ(row.second, CUtil::GetBitmapType(row.first));
  }
  // The stored numbers are the toolkit's.
  EXPECT_EQ(15, wxBITMAP_TYPE_PNG);
  EXPECT_EQ(17, wxBITMAP_TYPE_JPEG);
  EXPECT_EQ(50, wxBITMAP_TYPE_ANY);
}

TEST(UtilTextConvert, FirstCharNotation)
{
  // The notation needs a capital U, a plus and at least one more character. "U+" alone is
  // therefore ordinary text and gives 'U', whereas "U+xyz" is taken as notation without digits and
  // gives 0. Hex digits are read up to the first other character, so "U+41xyz" is 0x41. The value
  // may exceed 16 bits, as 0x1F600 does.
  const std::pair<const wchar_t*, int> rows[] = {
      {L"", 0},           {L"A", 'A'},           {L"ABC", 'A'},
      {L"U+", 'U'},       {L"U+263A", 0x263A},   {L"U+263a", 0x263A},
      {L"U+41xyz", 0x41}, {L"U+xyz", 0},         {L"u+263A", 'u'},
      {L"U+-5", 0},       {L"U+1F600", 0x1F600}, {L"\u00E9t\u00E9", 0xE9},
  };
  for (const auto& row : rows)
  {
    SCOPED_TRACE(wxString(row.first).utf8_string());
    EXPECT_EQ(row.second, CUtil::GetFirstChar(row.first));
  }
}

TEST(UtilTextConvert, ShowMonthNotation)
{
  struct Row
  {
    const wchar_t* text;
    int number;
    bool absolute;
  };
  // A leading sign makes the month relative even if the sum is positive: "-1+3" is relative 2.
  // Without a sign the result has to be above zero to be absolute, so "0" and "1-3" are relative
  // as well.
  const Row
      rows[] =
          {
              {L"", 0, false},     {L"+1", 1, false},   {L"-2", -2, false}, {L"3", 3, true},
              {L"0", 0, false},    {L"-1+3", 2, false}, {L"+0", 0, false},  {L"2*6", 12, true},
              {L"1-3", -2, false},  // an absolute expression with a negative result is relative
          };
  for (const Row& row : rows)
  {
    SCOPED_TRACE(wxString(row.text).utf8_string());
    // Both outputs start with wrong values, 99 and the opposite flag, so a row fails if the
    // function leaves either one unwritten.
    int number = 99;
    bool absolute = !row.absolute;
    CUtil::ParseShowMonth(row.text, number, absolute);
    EXPECT_EQ(row.number, number);
    EXPECT_EQ(row.absolute, absolute);
  }
}

TEST(UtilTextWrap, WrapText)
{
  const wxString longWord(L'x', 120);
  struct Row
  {
    wxString text;
    int width;
    wxString expected;
  };
  // A line is cut within its first width characters: at a line feed if there is one, else at the
  // last blank, else after the full width. At width 8, "aaa bbb ccc" has that blank at index 7,
  // which leaves "aaa bbb". For " abc" at width 2 the blank is at index 0, so the first line is
  // empty, and "abc" is then split into "ab" and "c".
  const Row rows[] = {
      {longWord, 80, wxString(L'x', 80) + L"\n" + wxString(L'x', 40)},
      {L"short", 80, L"short"},
      {L"abcde", 5, L"abcde"},  // exactly the width
      {L"aaa bbb ccc", 8, L"aaa bbb\nccc"},
      {L"aaa bbb ccc", 7, L"aaa\nbbb ccc"},  // cut at the last blank of the first 7
      {L"aaa bbb ccc", 5, L"aaa\nbbb\nccc"},
      {L"ab\ncd efgh", 8, L"ab\ncd efgh"},  // an existing line feed is the cut
      {L"ab\ncdefghij", 4, L"ab\ncdef\nghij"},
      {L"abcdefgh", 3, L"abc\ndef\ngh"},
      {L" abc", 2, L"\nab\nc"},
      {L"anything at all", 0, L"anything at all"},  // width below 1: unchanged, no endless loop
      {L"anything at all", -5, L"anything at all"},
      {L"", 1, L""},
  };
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.text.utf8_string() + " @" + std::to_string(row.width));
    EXPECT_EQ(row.expected, CUtil::WrapText(row.text, row.width));
  }
}

TEST(UtilTextWrap, NoLineExceedsTheWidth)
{
  wxString text;
  // Word lengths run from 0 to 12, so widths 1 and 7 force cuts inside words. The empty words
  // produce runs of blanks, and each 17th step adds a line feed of its own.
  for (int i = 0; i < 400; i++) text += wxString(L'w', i % 13) + ((i % 17) ? L" " : L"\n");
  for (int width : {1, 7, 80, 100})
  {
    SCOPED_TRACE(width);
    wxString wrapped = CUtil::WrapText(text, width);
    // The null escape character keeps wxSplit from giving backslashes a meaning.
    for (const wxString& line : wxSplit(wrapped, L'\n', L'\0'))
      EXPECT_LE(line.length(), static_cast<size_t>(width)) << line.utf8_string();
    // Only blanks turn into line feeds; nothing else is lost.
    wxString letters = wrapped;
    letters.Replace(L"\n", L"");
    letters.Replace(L" ", L"");
    // Line feeds and blanks are removed from both sides, because wrapping may swap a blank for a
    // line feed or insert one. What remains must be the same letters in the same order.
    wxString original = text;
    original.Replace(L"\n", L"");
    original.Replace(L" ", L"");
    EXPECT_EQ(original, letters);
  }
}

TEST(UtilTextMisc, CompareWithinTolerance)
{
  struct Row
  {
    int a, b, tolerance;
    bool expected;
  };
  // The tolerance is inclusive: 10 and 11 differ by 1 and match. In the last two rows adding 1 to
  // the largest int, or taking 1 from the smallest, would overflow, so the comparison must not
  // depend on such a sum in int.
  const Row rows[] = {
      {10, 11, 1, true},
      {9, 11, 1, false},
      {12, 11, 1, true},
      {13, 11, 1, false},
      {5, 5, 0, true},
      {6, 5, 0, false},
      {2147483647, 2147483647, 1, true},
      {-2147483647 - 1, -2147483647 - 1, 1, true},
  };
  for (const Row& row : rows)
  {
    SCOPED_TRACE(testing::Message() << row.a << " " << row.b << " " << row.tolerance);
    EXPECT_EQ(row.expected, CUtil::Compare(row.a, row.b, row.tolerance));
  }
}

TEST(UtilTextMisc, BuildFacts)
{
  // This literal has to change together with the program's version.
  EXPECT_EQ("2.13.1", CUtil::GetVersionNumber().utf8_string());
  EXPECT_EQ(sizeof(void*) == 8, CUtil::Is64Bit());
}

// ---- Menu icons ----

TEST(UtilTextIcon, MissingArchiveGivesInvalidBitmapAndWarning)
{
  // The test binary has no resources folder beside it.
  wxBitmap bitmap = CUtil::ReadIcon(L"edit.png");
  // A missing archive must end in an invalid bitmap that the caller can test. The address is
  // checked in pieces because the folder in its middle depends on where the test binary lies.
  EXPECT_FALSE(bitmap.IsOk());
  EXPECT_TRUE(testing_seams::LogContains(L"WARNING: "));
  EXPECT_TRUE(testing_seams::LogContains(L"Failed to load the icon: file:"));
  EXPECT_TRUE(testing_seams::LogContains(L"resources.zrc#zip:/res/icons/edit.png"));
}

namespace
{
// The resources folder sits beside the executable, so the archive test runs a
// copy of this binary from a temporary folder that has one.
bool WriteIconArchive(const wxString& path)
{
  // A new wxImage is black, so the one coloured pixel shows that real picture data came through.
  // PNG is lossless, which lets the reader compare exact values, and 3 by 2 would reveal swapped
  // sides.
  wxImage image(3, 2);
  image.SetRGB(0, 0, 10, 20, 30);
  wxMemoryOutputStream png;
  // Fails unless wxWidgets' PNG handler is registered.
  if (!image.SaveFile(png, wxBITMAP_TYPE_PNG))
    return false;
  std::vector<char> pngBytes(png.GetLength());
  png.CopyTo(pngBytes.data(), pngBytes.size());

  wxFFileOutputStream file(path);
  if (!file.IsOk())
    return false;
  wxZipOutputStream zip(file);
  zip.PutNextEntry(L"res/icons/ok.png");
  zip.Write(pngBytes.data(), pngBytes.size());
  zip.PutNextEntry(L"res/icons/broken.png");
  // The entry exists but holds no picture, so reading it succeeds and only the decoding fails.
  // That is a different warning from the one for a missing entry.
  const char garbage[] = "this is not a png";
  zip.Write(garbage, sizeof(garbage));
  // The zip stream must be closed first, because closing writes the archive's directory into the
  // file stream beneath it.
  return zip.Close() && file.Close();
}

void CheckIconsInChild()
{
  wxBitmap ok = CUtil::ReadIcon(L"ok.png");
  // A failed assertion returns from this function, so the lines below can rely on a valid bitmap.
  ASSERT_TRUE(ok.IsOk()) << Joined(testing_seams::LogLines());
  EXPECT_EQ(3, ok.GetWidth());
  EXPECT_EQ(2, ok.GetHeight());
  wxImage image = ok.ConvertToImage();
  EXPECT_EQ(10, image.GetRed(0, 0));
  EXPECT_EQ(30, image.GetBlue(0, 0));
  // Has to stand before the failing icons, which write to the log.
  EXPECT_TRUE(testing_seams::LogLines().empty()) << Joined(testing_seams::LogLines());
  // A menu asks again each time it opens: the same picture comes back.
  wxBitmap again = CUtil::ReadIcon(L"ok.png");
  ASSERT_TRUE(again.IsOk());
  EXPECT_EQ(3, again.GetWidth());
  EXPECT_EQ(20, again.ConvertToImage().GetGreen(0, 0));

  // Each try at an icon that cannot be read says so again.
  for (int attempt = 0; attempt < 2; ++attempt)
  {
    SCOPED_TRACE(attempt);
    EXPECT_FALSE(CUtil::ReadIcon(L"broken.png").IsOk());
    // Empties the log after each try. The second pass can then demand exactly one new line, which
    // shows that the failure is reported again.
    wxArrayString log = TakeLog();
    ASSERT_EQ(1u, log.size()) << Joined(log);
    EXPECT_TRUE(log[0].Contains(L"Failed to create the icon: file:")) << Joined(log);
    EXPECT_TRUE(log[0].Contains(L"#zip:/res/icons/broken.png")) << Joined(log);
  }

  // An entry that is absent fails at loading, whereas the broken one above fails at creating the
  // picture.
  EXPECT_FALSE(CUtil::ReadIcon(L"missing.png").IsOk());
  EXPECT_TRUE(testing_seams::LogContains(L"Failed to load the icon: file:"))
      << Joined(testing_seams::LogLines());
}
}  // namespace

TEST(UtilTextIcon, ReadsIconsFromTheResourceArchive)
{
  // The variable marks the second process, which runs the checks and returns before it could start
  // a further copy. The call below also passes this test's own suite and test name as text, so
  // renaming the test means changing that string too.
  if (getenv("PLUMETRA_ICON_CHILD"))
  {
    CheckIconsInChild();
    return;
  }
  // A blank (and a non-ASCII letter) in the folder name needs the path encoding.
  RunInFolderWithResources(L" \u00E9", WriteIconArchive, "PLUMETRA_ICON_CHILD", "UtilTextIcon.ReadsIconsFromTheResourceArchive");
}
