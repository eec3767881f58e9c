// CWizardCalendar: the new-calendar wizard. Page 1 chooses the kind, page 2
// (CWizardPageCalendarCustom) makes the kind's handler and edits its rows,
// page 3 names the calendar. The options dialog's Calendars page runs it
// modally and takes the handler it made; the wizard writes nothing to the
// settings. Made, run and destroyed by its caller on the GUI thread.
#pragma once

#include <memory>

#include <wx/arrstr.h>
#include <wx/wizard.h>

#include "config/ConfigTypes.h"

class wxRadioBox;
class wxTextCtrl;
class CCalendarHandler;
class CPluginManager;
struct ProgramContext;
class CWizardPageCalendarCustom;

// Page 1: the offered kinds, the local file kind first and preselected.
class CWizardPageCalendarPlugin : public wxWizardPageSimple
{
 public:
  CWizardPageCalendarPlugin(wxWizard* parent, CPluginManager& kinds);

  // The chosen kind's name; empty when none is chosen.
  wxString GetPlugin() const;
  wxRadioBox* GetKinds() const { return m_Kinds; }

  void OnWizardPageChanging(wxWizardEvent& event);

 private:
  wxRadioBox* m_Kinds = nullptr;
  wxArrayString m_Names;  // parallel to the radio box's entries
};

// Page 3: the calendar's name, proposed from the handler's suggestion and
// checked against the calendars that exist.
class CWizardPageCalendarName : public wxWizardPageSimple
{
 public:
  // The records are copied for their names only; nothing is owned.
  CWizardPageCalendarName(wxWizard* parent, const CCalendarArray& calendars);

  wxTextCtrl* GetNameText() const { return m_Name; }

  void OnWizardPageChanged(wxWizardEvent& event);
  void OnWizardPageChanging(wxWizardEvent& event);

 private:
  CCalendarHandler* Handler() const;

  wxTextCtrl* m_Name = nullptr;
  CCalendarArray m_Calendars;
};

class CWizardCalendar : public wxWizard
{
 public:
  // `calendars`: those configured, whose names the new one may not take.
  // Of the program, its kinds make the handlers and its settings keep the
  // file dialog's folder.
  CWizardCalendar(wxWindow* parent, const CCalendarArray& calendars, const ProgramContext& program);

  // Modal from page 1; true when Finish was accepted on the name page.
  bool Run();
  // Ends a running wizard as cancelled, now: a running action is waited
  // for and the handler deleted, so the caller receives none.
  void Abort();
  // The handler page 2 made, named by page 3 after a successful Run; the
  // caller owns it. Waits for a running action first. Null when none.
  std::unique_ptr<CCalendarHandler> TakeHandler();

  CWizardPageCalendarPlugin* GetKindPage() const { return m_KindPage; }
  CWizardPageCalendarCustom* GetSettingsPage() const { return m_SettingsPage; }
  CWizardPageCalendarName* GetNamePage() const { return m_NamePage; }

  // Centres the wizard's content on the screen, then runs it modally.
  int ShowModal() override;

 private:
  void OnClose(wxCloseEvent& event);
  void OnCancel(wxWizardEvent& event);

  CWizardPageCalendarPlugin* m_KindPage = nullptr;
  CWizardPageCalendarCustom* m_SettingsPage = nullptr;
  CWizardPageCalendarName* m_NamePage = nullptr;
};
