// CExportRun: one export of the manager window's items through a calendar
// kind that exports in two halves (CCalendarExport). The items are copied on
// the GUI thread a slice at a time, each looked up by its UID when its turn
// comes (the store may let one go meanwhile), and the file is written on a
// thread of its own, so that a large export never holds the windows: the
// program's file work (CProgramActions::RunFileWork), which its end and its
// refreshes wait for. The run keeps itself until its report, which comes on
// the GUI thread once the file is written; the window that started it may
// close meanwhile. Made and run on the GUI thread.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>

#include <wx/arrstr.h>
#include <wx/timer.h>

class CCalendarExport;
class CCalendarManager;
class CProgramActions;

class CExportRun
{
public:
  // `report` hears whether the file was written and how many items went in.
  using Report = std::function<void(bool written, int count)>;

  // Starts the export of the items of `uids` (those the store still holds)
  // into `out`; the store and the actions must outlive the run.
  static void Start(CCalendarManager& store, CProgramActions& actions, std::unique_ptr<CCalendarExport> out,
                    const wxArrayString& uids, Report report);

  // The longest a slice of copies aims to keep the GUI thread, in
  // milliseconds.
  static constexpr int c_SliceMs = 25;

  CExportRun(CCalendarManager& store, CProgramActions& actions, std::unique_ptr<CCalendarExport> out,
             const wxArrayString& uids, Report report);
  CExportRun(const CExportRun&) = delete;
  CExportRun& operator=(const CExportRun&) = delete;

private:
  void CopySlice();

  CCalendarManager& m_Store;
  CProgramActions& m_Actions;
  std::unique_ptr<CCalendarExport> m_Out;
  const wxArrayString m_Uids;
  Report m_Report;
  size_t m_Next = 0;  // the first UID not yet looked up
  int m_Count = 0;
  bool m_Written = false;  // set on the worker before the report
  wxTimer m_Timer;
  std::shared_ptr<CExportRun> m_Self;  // until the report
};
