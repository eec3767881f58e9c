// A skin's registries: elements and colours by id, what it does with what it
// is handed, the dispatch of script keys, the built-in and tray elements with
// their images in the program's archive, and elements made from downloaded
// image bytes.
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include <gtest/gtest.h>
#include <wx/filesys.h>
#include <wx/fs_arc.h>
#include <wx/mstream.h>

#include "TestSkin.h"
#include "common/TestSeams.h"
#include "util/Log.h"
#include "shell/Plumetra.h"
#include "skin/Color.h"
#include "skin/Element.h"
#include "skin/ElementBitmap.h"
#include "skin/ElementFont.h"
#include "util/Util.h"

using testing_seams::LogContains;
using testing_seams::LogLines;

namespace
{
// An element that remembers the keys it was given, answers them back and
// writes its label into a list when it is deleted.
class CProbeElement : public CElement
{
 public:
  // The set is optional, and a probe without one disappears silently. Where it is given it must
  // outlive the probe, which writes to it from its destructor.
  CProbeElement(const wxString& id, std::set<wxString>* deleted = nullptr, const wxString& label = wxString())
      : CElement(id), m_Deleted(deleted), m_Label(label)
  {
  }
  ~CProbeElement() override
  {
    if (m_Deleted)
      m_Deleted->insert(m_Label);
  }
  void Set(const wxString& key, const wxString& value) override { m_Keys[key] = value; }
  wxString Get(const wxString& key) override
  {
    // A key never set answers "?" and not an empty text, so it cannot be mistaken for the empty
    // answer a skin gives for an unknown id. Searching with find also keeps a mere question from
    // adding the key.
    auto found = m_Keys.find(key);
    return found == m_Keys.end() ? wxString(L"?") : found->second;
  }

  std::map<wxString, wxString> m_Keys;

 private:
  std::set<wxString>* m_Deleted;
  wxString m_Label;
};

CColor* MakeColor(const wxString& id, const wxColour& effective)
{
  // Sets the effective colour directly, so the tests depend neither on parsing nor on colour
  // properties. The colour is a bare pointer meant to be handed to AddColor.
  auto* color = new CColor(id);
  color->m_EffectiveColor = effective;
  return color;
}

// Tells one warning from two, which LogContains cannot. A line counts once, however often the
// fragment occurs in it.
int CountLines(const wxString& fragment)
{
  int count = 0;
  for (const wxString& line : LogLines())
    count += line.Contains(fragment) ? 1 : 0;
  return count;
}

// Builds the nested location wxFileSystem reads: the archive as a file, then the entry inside it,
// so globe.png is looked for as res/globe.png in the zip. Only the archive path is encoded; the
// image name goes in as it is.
wxString ArchiveLocation(const wxString& archive, const wxString& image)
{
  return L"file:" + CUtil::EncodePath(archive) + L"#zip:/res/" + image;
}

class SkinBase : public testing::Test
{
 protected:
  // Members are destroyed in reverse order, so m_Skin goes first and the probes it deletes still
  // find this set. Swapping the two lines would make them write into a destroyed set.
  std::set<wxString> m_Deleted;  // labels of deleted probes; outlives the skin
  CTestSkin m_Skin{L"Base", TestSkinBehaviour{}};
};

// Ids that differ only in case are separate elements. The warning comes once for each failed
// lookup, not once for each id, so asking twice for "BG" leaves two lines.
TEST_F(SkinBase, ElementLookupIsExactAndWarnsOncePerMiss)
{
  auto* upper = new CProbeElement(L"Bg");
  auto* lower = new CProbeElement(L"bg");
  ASSERT_TRUE(m_Skin.AddElement(upper, false));
  ASSERT_TRUE(m_Skin.AddElement(lower, false));

  EXPECT_EQ(upper, m_Skin.GetElement(L"Bg"));
  EXPECT_EQ(lower, m_Skin.GetElement(L"bg"));
  EXPECT_TRUE(LogLines().empty());

  EXPECT_EQ(nullptr, m_Skin.GetElement(wxString()));
  EXPECT_TRUE(LogLines().empty()) << "the empty id is asked for quietly";

  EXPECT_EQ(nullptr, m_Skin.GetElement(L"BG"));
  EXPECT_EQ(nullptr, m_Skin.GetElement(L"BG"));
  EXPECT_EQ(2, CountLines(L"WARNING: The element cannot be found \"BG\"."));
}

// AddElement takes over the pointer even when it returns false, so a caller must neither delete a
// refused element nor go on using it. The labels collected in m_Deleted show which object went at
// each step.
TEST_F(SkinBase, AddingAnElementTakesItWhateverTheOutcome)
{
  // A null element is refused even when replacing is allowed.
  EXPECT_FALSE(m_Skin.AddElement(nullptr, true));
  EXPECT_TRUE(LogContains(L"WARNING: The element is NULL."));

  auto* first = new CProbeElement(L"button", &m_Deleted, L"first");
  ASSERT_TRUE(m_Skin.AddElement(first, false));

  // A second element of that id without replace: refused and deleted.
  EXPECT_FALSE(m_Skin.AddElement(new CProbeElement(L"button", &m_Deleted, L"refused"), false));
  // Only the newcomer is gone; the stored element is untouched and still found.
  EXPECT_EQ((std::set<wxString>{L"refused"}), m_Deleted);
  EXPECT_EQ(first, m_Skin.GetElement(L"button"));
  EXPECT_EQ(1, CountLines(L"WARNING: The element already exists \"button\"."));

  // With replace the stored one goes.
  auto* replacement = new CProbeElement(L"button", &m_Deleted, L"replacement");
  EXPECT_TRUE(m_Skin.AddElement(replacement, true));
  EXPECT_EQ((std::set<wxString>{L"refused", L"first"}), m_Deleted);
  EXPECT_EQ(replacement, m_Skin.GetElement(L"button"));

  // Handing in what is already stored neither deletes nor loses it.
  EXPECT_TRUE(m_Skin.AddElement(replacement, true));
  // Without replace this is refused like any other duplicate, but the refused object is the stored
  // one. Deleting it as usual would leave the registry with a dangling pointer, hence the check
  // that the label was not recorded.
  EXPECT_FALSE(m_Skin.AddElement(replacement, false));
  EXPECT_EQ(0u, m_Deleted.count(L"replacement"));
  EXPECT_EQ(replacement, m_Skin.GetElement(L"button"));
}

TEST_F(SkinBase, DeletingTheSkinDeletesItsElements)
{
  // Declared outside the inner block, so it can still be read after the skin and its probes have
  // gone.
  std::set<wxString> deleted;
  {
    CTestSkin skin(L"Short", TestSkinBehaviour{});
    skin.AddElement(new CProbeElement(L"a", &deleted, L"a"), false);
    skin.AddElement(new CProbeElement(L"b", &deleted, L"b"), false);
    // The colour is no probe, so its own deletion is not recorded; it only makes sure that
    // elements are deleted as usual when a colour is stored too.
    skin.AddColor(MakeColor(L"c", *wxRED));
    EXPECT_TRUE(deleted.empty());
  }
  EXPECT_EQ((std::set<wxString>{L"a", L"b"}), deleted);
}

TEST_F(SkinBase, ColoursReplaceAndAnswerEffectiveColourElseColourText)
{
  EXPECT_FALSE(m_Skin.AddColor(nullptr));
  EXPECT_TRUE(LogContains(L"WARNING: The color is NULL."));
  // Clears the warning about the null colour, so the last check of the test covers just the
  // additions and lookups that follow.
  testing_seams::Reset();

  EXPECT_TRUE(m_Skin.AddColor(MakeColor(L"text", wxColour(1, 2, 3, 4))));
  EXPECT_TRUE(m_Skin.AddColor(MakeColor(L"text", wxColour(9, 8, 7, 6))));  // colours always replace
  EXPECT_TRUE(m_Skin.AddColor(MakeColor(L"Bg", wxColour(10, 10, 10, 255))));
  // An id that reads as colour text is still the stored colour.
  EXPECT_TRUE(m_Skin.AddColor(MakeColor(L"0,0,255", wxColour(0, 255, 0, 255))));

  // A stored id wins, and any other id is read as colour text in which missing numbers are 255. So
  // "bg" differs from the stored "Bg", reads as the single number 0 and gives 0,255,255,255, while
  // the empty id has no number and gives opaque white. "0,0,254" is the neighbour of the stored
  // "0,0,255" and shows that only an exact id is taken from the registry.
  const struct
  {
    const wchar_t* id;
    wxColour expected;
  } cases[] = {
      {L"text", wxColour(9, 8, 7, 6)},
      {L"Bg", wxColour(10, 10, 10, 255)},
      {L"bg", wxColour(0, 255, 255, 255)},  // not stored: colour text whose one number is 0
      {L"0,0,255", wxColour(0, 255, 0, 255)},
      {L"0,0,254", wxColour(0, 0, 254, 255)},
      {L"12,34,56,78", wxColour(12, 34, 56, 78)},
      {L"", wxColour(255, 255, 255, 255)},
  };
  for (const auto& c : cases)
  {
    wxColour got = m_Skin.GetColor(c.id);
    EXPECT_EQ(CUtil::CreateColor(c.expected), CUtil::CreateColor(got)) << c.id;
  }
  EXPECT_TRUE(LogLines().empty()) << "colour lookups never log";
}

// Set and Get try the elements first and the colours second, and a key that finds neither adds a
// second warning to the one from the failed element lookup.
TEST_F(SkinBase, ScriptKeysGoToTheElementElseTheColour)
{
  auto* element = new CProbeElement(L"clock");
  m_Skin.AddElement(element, false);
  m_Skin.AddColor(MakeColor(L"ink", *wxBLACK));

  m_Skin.Set(L"clock", L"frames", L"4");
  EXPECT_EQ(L"4", element->m_Keys[L"frames"]);
  EXPECT_EQ(L"4", m_Skin.Get(L"clock", L"frames"));
  EXPECT_TRUE(LogLines().empty());

  // A colour is reached only after the element lookup missed, which says so.
  m_Skin.Set(L"ink", L"hue", L"0.5");
  m_Skin.Get(L"ink", L"hue");
  // One line from Set and one from Get: a colour is found, but each call still pays for the failed
  // element lookup with a warning.
  EXPECT_EQ(2, CountLines(L"The element cannot be found \"ink\"."));
  EXPECT_FALSE(LogContains(L"Unknown element or color"));
  testing_seams::Reset();

  m_Skin.Set(L"nothing", L"hue", L"0.5");
  // Exactly two lines: the failed element lookup, then the complaint of Set itself.
  EXPECT_EQ(2u, LogLines().size());
  EXPECT_TRUE(LogContains(L"The element cannot be found \"nothing\"."));
  EXPECT_TRUE(LogContains(L"WARNING: CSkin::Set(): Unknown element or color: nothing"));
  testing_seams::Reset();

  // The answer is an empty text, and again both warnings are logged, the second one now naming
  // Get.
  EXPECT_EQ(wxString(), m_Skin.Get(L"nothing", L"hue"));
  EXPECT_EQ(2u, LogLines().size());
  EXPECT_TRUE(LogContains(L"WARNING: CSkin::Get(): Unknown element or color: nothing"));
}

// What the built-in and default tray elements are made of.
struct BuiltIn
{
  const wchar_t* id;
  const wchar_t* image;  // null for the font
  int frames;
};
// Serves two tests: one compares what ReadElements creates with it, the other looks for its images
// in the built archive. An image added here must therefore be in that archive with the given
// number of frames.
const BuiltIn c_BuiltIns[] = {
    {L"internal.button.globe", L"globe.png", 3},
    {L"internal.background.drag", L"schedule-drag-area.png", 1},
    {L"internal.font.small", nullptr, 0},
    {L"internal.todo.drag.start", L"list-drag-start.png", 1},
    {L"internal.todo.drag.target", L"list-drag-target.png", 1},
};
// Kept apart because these come from CreateDefaultTray and are checked after that call, not after
// ReadElements. The archive test uses both tables.
const BuiltIn c_TrayElements[] = {
    {L"default.trayicon", L"trayicon-mac.png", 31},
    {L"default.trayicon.large", L"trayicon-large.png", 31},
};

void ExpectBitmapFromArchive(CSkin& skin, const BuiltIn& expected)
{
  SCOPED_TRACE(expected.id);
  // The cast gives null both for a missing element and for one of another type, so the next line
  // catches either. Its ASSERT leaves only this helper; the calling test goes on with the next
  // element.
  auto* bitmap = dynamic_cast<CElementBitmap*>(skin.GetElement(expected.id));
  ASSERT_NE(nullptr, bitmap);
  wxString archive = wxGetApp().GetPath(PATH_RESOURCES) + L"resources.zrc";
  EXPECT_EQ(ArchiveLocation(archive, expected.image), bitmap->m_FileName);
  EXPECT_EQ(expected.frames, bitmap->m_FrameCount);
  EXPECT_TRUE(bitmap->m_Frames.empty()) << "the image is loaded when first drawn";
}

TEST_F(SkinBase, BuiltInElementsPointIntoTheProgramsArchive)
{
  // Only locations and frame counts are compared and no frame is loaded, so this does not show
  // that the images exist. The test of the built archive does that.
  EXPECT_TRUE(m_Skin.ReadElements());
  for (const BuiltIn& builtIn : c_BuiltIns)
  {
    if (builtIn.image)
    {
      ExpectBitmapFromArchive(m_Skin, builtIn);
      continue;
    }
    auto* font = dynamic_cast<CElementFont*>(m_Skin.GetElement(builtIn.id));
    ASSERT_NE(nullptr, font);
    EXPECT_EQ(L"Arial", font->m_Face);
    EXPECT_EQ(8, font->m_Size);
  }
  EXPECT_TRUE(LogLines().empty());
}

// The skin's element must be added before ReadElements runs. The built-in one then meets a taken
// id and is refused with a warning, and ReadElements still reports success.
TEST_F(SkinBase, SkinsOwnElementOfABuiltInIdWins)
{
  auto* own = new CProbeElement(L"internal.button.globe");
  m_Skin.AddElement(own, false);
  EXPECT_TRUE(m_Skin.ReadElements());

  EXPECT_EQ(own, m_Skin.GetElement(L"internal.button.globe"));
  EXPECT_EQ(1, CountLines(L"WARNING: The element already exists \"internal.button.globe\"."));
  EXPECT_EQ(1u, LogLines().size()) << "the other built-ins are added quietly";
}

TEST_F(SkinBase, DefaultTrayElementsAreAddedOnce)
{
  EXPECT_EQ(L"default.trayicon.large", m_Skin.CreateDefaultTray());
  for (const BuiltIn& tray : c_TrayElements) ExpectBitmapFromArchive(m_Skin, tray);
  // The pointers are kept from the first call, so the comparison below shows that the second call
  // left the very same objects in place and not equal new ones.
  CElement* small = m_Skin.GetElement(L"default.trayicon");
  CElement* large = m_Skin.GetElement(L"default.trayicon.large");

  // Both additions are refused with a warning this time, yet the id of the large icon is still the
  // answer, so a caller may ask again.
  EXPECT_EQ(L"default.trayicon.large", m_Skin.CreateDefaultTray());
  EXPECT_EQ(small, m_Skin.GetElement(L"default.trayicon"));
  EXPECT_EQ(large, m_Skin.GetElement(L"default.trayicon.large"));
  EXPECT_EQ(1, CountLines(L"already exists \"default.trayicon\"."));
  EXPECT_EQ(1, CountLines(L"already exists \"default.trayicon.large\"."));
}

// Needs no skin: it opens the archive of the build directly and so catches an image that was
// renamed, left out or cut to the wrong size.
TEST(SkinResourceArchive, EveryBuiltInImageIsInTheBuiltArchiveWithWholeFrames)
{
  wxString archive = wxString(PLUMETRA_STAGE_DIR) + L"/resources/resources.zrc";
  ASSERT_TRUE(wxFileExists(archive)) << archive;
  // Handlers are registered for the whole process and wxFileSystem takes them over, so one is
  // added only if no earlier code has done so.
  if (!wxFileSystem::HasHandlerForPath(ArchiveLocation(archive, L"globe.png")))
    wxFileSystem::AddHandler(new wxArchiveFSHandler);

  std::vector<BuiltIn> images;
  // Leaves out the font, which has no image; its frame count of 0 would also be a division by zero
  // in the width check below.
  for (const BuiltIn& b : c_BuiltIns)
    if (b.image)
      images.push_back(b);
  for (const BuiltIn& b : c_TrayElements) images.push_back(b);

  for (const BuiltIn& expected : images)
  {
    SCOPED_TRACE(expected.image);
    wxFileSystem fileSystem;
    // OpenFile hands over a new object that the caller must delete. The stream belongs to it, so
    // the file has to live until the image is decoded.
    std::unique_ptr<wxFSFile> file(fileSystem.OpenFile(ArchiveLocation(archive, expected.image)));
    ASSERT_TRUE(file && file->GetStream());
    wxImage image(*file->GetStream(), wxBITMAP_TYPE_PNG);
    ASSERT_TRUE(image.IsOk());
    EXPECT_TRUE(image.HasAlpha());
    // Frames lie side by side, so the width must be a whole multiple of their number. With 31
    // square frames it is 31 times the height; an image of one frame may have any shape.
    EXPECT_EQ(0, image.GetWidth() % expected.frames);
    if (expected.frames > 1)
    {
      EXPECT_EQ(image.GetHeight(), image.GetWidth() / expected.frames) << "square frames";
    }
  }
}

// Bytes of an image of two pixels (red, then half-transparent blue) in the
// given format.
wxMemoryBuffer Encode(wxBitmapType type, bool alpha)
{
  wxImage image(2, 1);
  image.SetRGB(0, 0, 255, 0, 0);
  image.SetRGB(1, 0, 0, 0, 255);
  if (alpha)
  {
    // This call creates the alpha channel, which must exist before the alpha of single pixels can
    // be set.
    image.SetAlpha();
    image.SetAlpha(0, 0, 255);
    image.SetAlpha(1, 0, 128);
  }
  wxMemoryOutputStream out;
  EXPECT_TRUE(image.SaveFile(out, type));
  wxMemoryBuffer buffer;
  // Copies the bytes, because the stream and its buffer are gone when the function returns.
  buffer.AppendData(out.GetOutputStreamBuffer()->GetBufferStart(), out.GetSize());
  return buffer;
}

wxMemoryBuffer Text(const char* text)
{
  wxMemoryBuffer buffer;
  // The length comes from strlen, so the closing zero is not part of the bytes.
  buffer.AppendData(text, strlen(text));
  return buffer;
}

// Red, then a pixel in the transparent colour.
const char c_Xpm[] =
    "/* XPM */\n"
    "static const char *two[] = {\n"
    "\"2 1 2 1\",\n"
    "\"r c #FF0000\",\n"
    "\"n c None\",\n"
    "\"rn\"};\n";

TEST_F(SkinBase, DownloadedBytesBecomeABitmapElementWithAlpha)
{
  // The ending chooses the decoder whatever its case, and a name without one leaves it to the
  // data. Each source ends up with an alpha channel: the bitmap had none and gets 255, and the
  // transparent colour of the XPM becomes alpha 0.
  const struct
  {
    const char* name;
    wxMemoryBuffer bytes;
    const wchar_t* fileName;
    int secondAlpha;  // alpha of the second pixel
  } cases[] = {
      {"png with alpha", Encode(wxBITMAP_TYPE_PNG, true), L"pic.png", 128},
      {"bmp gets an opaque alpha", Encode(wxBITMAP_TYPE_BMP, false), L"pic.BMP", 255},
      {"no ending: the data tells", Encode(wxBITMAP_TYPE_PNG, true), L"download", 128},
      {"transparent colour stays transparent", Text(c_Xpm), L"pic.xpm", 0},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    // The label is the same in each round, so without this the entry of the round before would
    // satisfy the check for a deleted probe.
    m_Deleted.clear();
    m_Skin.AddElement(new CProbeElement(L"fetched", &m_Deleted, L"old"), true);

    m_Skin.CreateElement(c.bytes, c.fileName, L"fetched");

    EXPECT_EQ(1u, m_Deleted.count(L"old")) << "an element of the same id is replaced";
    auto* bitmap = dynamic_cast<CElementBitmap*>(m_Skin.GetElement(L"fetched"));
    ASSERT_NE(nullptr, bitmap);
    // Unlike the elements from the archive, this one holds its frame at once, as there is no file
    // it could be loaded from later.
    ASSERT_EQ(1u, bitmap->m_Frames.size());
    const wxImage& image = *bitmap->m_Frames[0];
    ASSERT_TRUE(image.HasAlpha());
    EXPECT_EQ(255, image.GetRed(0, 0));
    EXPECT_EQ(255, image.GetAlpha(0, 0));
    EXPECT_EQ(c.secondAlpha, image.GetAlpha(1, 0));
    EXPECT_TRUE(LogLines().empty());
  }
}

// A failed CreateElement must give up before it touches the registry, so the element already
// stored under the id survives.
TEST_F(SkinBase, BytesThatDoNotDecodeLeaveTheElementsAsTheyWere)
{
  auto* kept = new CProbeElement(L"fetched", &m_Deleted, L"kept");
  m_Skin.AddElement(kept, false);

  // The last row holds a valid PNG under a .jpg name. It fails because a known ending is final;
  // the data is not tried as it is for a name without ending.
  const struct
  {
    const char* name;
    wxMemoryBuffer bytes;
    const wchar_t* fileName;
  } cases[] = {
      {"not an image", Text("<html>404</html>"), L"pic.png"},
      {"nothing at all", wxMemoryBuffer(), L"pic.png"},
      {"the ending chooses the decoder", Encode(wxBITMAP_TYPE_PNG, true), L"pic.jpg"},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    testing_seams::Reset();
    m_Skin.CreateElement(c.bytes, c.fileName, L"fetched");
    EXPECT_EQ(kept, m_Skin.GetElement(L"fetched"));
    EXPECT_TRUE(m_Deleted.empty());
    // ASSERT on the exact number also shows that the lookup of the kept element logged nothing.
    ASSERT_EQ(1u, LogLines().size());
    EXPECT_TRUE(LogContains(L"WARNING: Unable to create the image: fetched"));
  }
  // With nothing stored under the id, a failed decode must not leave an empty element behind
  // either.
  m_Skin.CreateElement(Text("garbage"), L"x.png", L"other");
  EXPECT_EQ(nullptr, m_Skin.GetElement(L"other"));
}
}  // namespace
