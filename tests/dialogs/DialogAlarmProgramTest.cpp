// The editor is the one writer of alarms that run a program: a program the
// user chose in the sound dialog is written with the editor's mark, recorded
// in the configuration folder and runs when due; one read from a stored item
// keeps its mark only if the record holds, so an old, received or forged
// program never becomes runnable by a save.
#include <gtest/gtest.h>
#include <libical/ical.h>
#include <wx/bmpbuttn.h>
#include <wx/textctrl.h>

#include "common/TestSeams.h"
#include "dialogs/DialogAlarm.h"
#include "dialogs/DialogEvent.h"
#include "dialogs/DialogTestSupport.h"
#include "dialogs/EditorTestSupport.h"
#include "handlers/CalendarHandler.h"
#include "model/CalendarComponent.h"
#include "model/CalendarManager.h"
#include "util/AlarmProgram.h"
#include "util/AlarmProgramRecords.h"
#include "util/AppPaths.h"
#include "windows/AlarmSound.h"

using namespace dialog_test;

namespace
{
const wchar_t* const c_Program = L"notify-send 'Due: [summary]'";

// `version` orders the rows' LAST-MODIFIED, so each read replaces the last,
// and the item the last row fired (which the editor stamped with the time of
// its write) too.
std::string StoredEvent(const std::string& attach, int version)
{
  return "BEGIN:VEVENT\r\nUID:stored-1\r\nSUMMARY:Alarmed\r\nDTSTART;TZID=Europe/Berlin:20260601T093000\r\n"
         "LAST-MODIFIED:2099010" + std::to_string(version) + "T000000Z\r\n"
         "BEGIN:VALARM\r\nACTION:AUDIO\r\nTRIGGER:-PT5M\r\n" +
         attach + "\r\nEND:VALARM\r\nEND:VEVENT\r\n";
}

// The editor's rows written into a new item, and its one VALARM.
struct Written
{
  IcalComponentPtr item;
  icalcomponent* valarm = nullptr;
};

Written Write(CDialogEvent* editor, const char* uid = "written-1")
{
  Written written;
  written.item.reset(icalcomponent_new_vevent());
  icalcomponent_set_uid(written.item.get(), uid);
  icalcomponent_set_summary(written.item.get(), "Stand-up");
  CDialogComponent::CreateAlarms(editor->m_Stores, written.item.get(), editor->m_Alarms, true, false, nullptr);
  written.valarm = icalcomponent_get_first_component(written.item.get(), ICAL_VALARM_COMPONENT);
  return written;
}

class AlarmProgramEditor : public EditorTest
{
 protected:
  // The records live in the configuration folder.
  void SetUp() override
  {
    EditorTest::SetUp();
    CAppPaths::SetConfig(m_Folder.Path());
  }

  // What firing the written alarm would do once the item is saved into the
  // local "home" calendar: the store works out whether the editor wrote it.
  AlarmSoundChoice Fire(const Written& written)
  {
    CHandlerArray handlers;
    handlers.Add(m_Store.FindHandler(L"home"));
    m_Store.AddComponent(IcalComponentPtr(icalcomponent_new_clone(written.item.get())), handlers, 0);
    bool allWritten = true;
    m_Store.FlushComponents(allWritten);
    const CalendarComponent* record = m_Store.GetComponent(wxString::FromUTF8(icalcomponent_get_uid(written.item.get())));
    if (!record || record->m_Alarms.empty())
      return AlarmSoundChoice();
    return CAlarmSound::Choose(record->m_Alarms[0]->m_Sound, record, record->m_Alarms[0]->m_SoundMarked);
  }

  CAppPaths::CScopedRestore m_Paths;
  // Picks `sound` as the row's own sound in the sound dialog and confirms.
  void Choose(CDialogEvent* editor, const wxString& sound)
  {
    AlarmControl* alarm = editor->m_Alarms[0];
    RunModal(
        [&] {
          return CDialogComponent::ChooseAlarmSound(editor->m_Stores, alarm->m_SoundButton, editor->m_Alarms, editor,
                                                    true)
                     ? 1
                     : 0;
        },
        [&] {
          auto* chooser =
              wxDynamicCast(wxWindow::FindWindowByName(CDialogAlarm::c_WindowName), CDialogAlarm);
          ASSERT_NE(nullptr, chooser);
          Tick(chooser, 1001, true);
          chooser->m_textCtrlFile->SetValue(sound);
          chooser->EndModal(5100);
        });
  }
};
}  // namespace

TEST_F(AlarmProgramEditor, AProgramChosenInTheEditorIsRecordedAndRuns)
{
  CDialogEvent* editor = NewEditor(At(1, wxDateTime::Jun, 9, 30), false);
  editor->CDialogComponent::CreateNewAlarm(15, 0, ALARM_TYPE_ALERT, wxString(), false);
  Choose(editor, c_Program);
  const Written written = Write(editor);
  ASSERT_NE(nullptr, written.valarm);
  EXPECT_TRUE(CAlarmProgram::IsMarked(written.valarm));
  const AlarmSoundChoice choice = Fire(written);
  ASSERT_EQ(AlarmSoundChoice::RUN_PROGRAM, choice.kind) << choice.warning;
  ASSERT_EQ(2u, choice.arguments.size());
  EXPECT_EQ(L"Due: Stand-up", choice.arguments[1]);

  // A sound file chosen the same way is no program and carries no record.
  Choose(editor, L"/home/u/bell.wav");
  EXPECT_FALSE(CAlarmProgram::IsMarked(Write(editor).valarm));
}

TEST_F(AlarmProgramEditor, AStoredProgramKeepsItsRecordOnlyIfItHadOne)
{
  const struct
  {
    const char* name;
    std::string attach;
    bool recorded;  // the editor recorded "notify-send hi" for the stored item's alarm
    bool runs;
  } rows[] = {
      {"written by this editor", "ATTACH;X-PLUMETRA-PROGRAM=1:notify-send hi", true, true},
      // Older files, and anything a sender slipped past: saving them in the
      // editor never makes them run.
      {"written before the mark existed", "ATTACH:notify-send hi", true, false},
      // Regression: a forged mark read into the editor was written back as
      // the editor's own and ran from then on.
      {"mark written by another program", "ATTACH;X-PLUMETRA-PROGRAM=1:notify-send hi", false, false},
  };
  int version = 0;
  for (const auto& row : rows)
  {
    SCOPED_TRACE(row.name);
    wxRemoveFile(m_Folder.File(CAlarmProgramRecords::c_RecordsName));
    CAlarmProgramRecords::Forget();
    if (row.recorded)
    {
      ASSERT_TRUE(CAlarmProgramRecords::Record(L"stored-1", L"-PT5M", L"notify-send hi"));
    }
    CDialogEvent* editor = StoredEditor(StoredEvent(row.attach, ++version));
    ASSERT_EQ(1u, editor->m_Alarms.GetCount());
    const Written written = Write(editor, "stored-1");
    EXPECT_EQ(row.runs, CAlarmProgram::IsMarked(written.valarm));
    EXPECT_EQ(row.runs ? AlarmSoundChoice::RUN_PROGRAM : AlarmSoundChoice::PLAY_DEFAULT, Fire(written).kind);
  }
}

// A template's alarm file comes from the settings file, which a backup can
// bring: it is written without the record.
TEST_F(AlarmProgramEditor, ARowNotChosenInTheSoundDialogIsNotRecorded)
{
  CDialogEvent* editor = NewEditor(At(1, wxDateTime::Jun, 9, 30), false);
  editor->CDialogComponent::CreateNewAlarm(15, 0, ALARM_TYPE_ALERT, c_Program, false);
  EXPECT_FALSE(CAlarmProgram::IsMarked(Write(editor).valarm));
}
