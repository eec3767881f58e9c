// CSettingsGrid: the property grids of the options (the Advanced and
// Calendars pages, the categories and the skin settings dialogs). A plain
// wxPropertyGrid but for its scroll, which leaves the toolkit nothing to
// complain about. GUI thread only.
#pragma once

#include <wx/propgrid/propgrid.h>

class CSettingsGrid : public wxPropertyGrid
{
 public:
  using wxPropertyGrid::wxPropertyGrid;

  void ScrollWindow(int dx, int dy, const wxRect* rect = nullptr) override;
};
