// The sound player: a sound file plays (into a silent sink), a file that is
// missing or holds no sound is refused with a reason, and a looping sound
// starts over at its end while a plain one stops.
#include <cstdlib>

#include <gtest/gtest.h>
#include <wx/filename.h>

#include "SoundSupport.h"
#include "platform/SoundPlayer.h"

namespace
{
class SoundPlayerTest : public testing::Test
{
 protected:
  static void SetUpTestSuite() { sound_test::UseSilentOutput(); }

  SoundPlayerTest()
  {
    char folder[] = "/tmp/plumetra-sound-XXXXXX";
    m_Folder = wxString::FromUTF8(mkdtemp(folder)) + L"/";
  }
  ~SoundPlayerTest() override { wxFileName::Rmdir(m_Folder, wxPATH_RMDIR_RECURSIVE); }

  wxString m_Folder;
};

TEST_F(SoundPlayerTest, PlaysUntilStopped)
{
  const wxString path = m_Folder + L"chime.wav";
  sound_test::WriteWave(path, 2000);
  CSoundPlayer player;
  wxString error;
  ASSERT_TRUE(player.Play(path, false, error)) << error;
  EXPECT_TRUE(player.IsPlaying());
  EXPECT_EQ(path, player.GetPlaying());
  player.Stop();
  EXPECT_FALSE(player.IsPlaying());
  EXPECT_EQ(L"", player.GetPlaying());
}

TEST_F(SoundPlayerTest, RefusesWhatIsNoSound)
{
  sound_test::WriteText(m_Folder + L"notes.wav", "these are notes, not a sound\n");
  sound_test::WriteText(m_Folder + L"empty.mp3", "");
  struct Case
  {
    const wchar_t* name;
    const wchar_t* file;
  } cases[] = {
      {L"missing file", L"gone.wav"},
      {L"text with a sound's ending", L"notes.wav"},
      {L"empty file", L"empty.mp3"},
      {L"folder", L""},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    CSoundPlayer player;
    wxString error;
    EXPECT_FALSE(player.Play(m_Folder + c.file, false, error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(player.IsPlaying());
  }
}

TEST_F(SoundPlayerTest, ALoopingSoundStartsOverAndAPlainOneEnds)
{
  const wxString path = m_Folder + L"short.wav";
  sound_test::WriteWave(path, 150);
  CSoundPlayer looping, once;
  wxString error;
  ASSERT_TRUE(looping.Play(path, true, error)) << error;
  ASSERT_TRUE(once.Play(path, false, error)) << error;
  sound_test::Pump(800);
  EXPECT_TRUE(looping.IsPlaying());
  EXPECT_FALSE(once.IsPlaying());
}
}  // namespace
