// DayCellLanes: the rule by which a month calendar's day cells hold their
// event boxes along a row of days: where the boxes may go beside the day's
// number, how high a lane is, which lanes show boxes, and how many more
// items each day holds when not every lane fits. Free functions on sizes in
// pixels, shared by the calendar's layout and its tests; any thread.
#pragma once

#include <vector>

#include <wx/gdicmn.h>

namespace day_cell_lanes
{
// The lanes of a row of days.
struct LaneFit
{
  int laneHeight = 0;  // pixels; 0 when no lane fits
  int boxLanes = 0;    // lanes 1 to boxLanes hold boxes
  int markLane = 0;    // the lane that tells how many more a day holds; 0 when every lane holds boxes
};

// `lanes` lanes in `height` pixels: each gets its share, at most
// `maxHeight` (no maximum when 0 or less). Shares below `lineHeight` (one
// line of the boxes' text; 0 or less: the boxes show no text) show no box:
// as many lanes of at least a line as fit then, the last of them telling
// how many more a day holds. Nothing fits in less than a line.
LaneFit FitLanes(int height, int lanes, int maxHeight, int lineHeight);

// One box of a row: its first and last day (from 0) and its lane (from 1).
struct Span
{
  int first = 0;
  int last = 0;
  int lane = 0;
};

// For each of `days` days: how many of the boxes that `fit` leaves out (the
// mark lane's and those below it) cover the day. All 0 when every lane
// holds boxes.
std::vector<int> MorePerDay(const std::vector<Span>& spans, const LaneFit& fit, int days);

// For each span: whether it shows as a box in the mark lane after all,
// being the only one left out on every day it covers, where the mark would
// read "+1" in the room the box takes.
std::vector<bool> BoxesInMarkLane(const std::vector<Span>& spans, const LaneFit& fit, int days);

// Where boxes may go in `area` (a day cell less its margins) beside the
// day's number drawn in `number`: below a number in the area's upper half,
// above one in its lower half. `area` itself when the number is empty or
// outside it; empty when no room is left.
wxRect BesideNumber(const wxRect& area, const wxRect& number);
}  // namespace day_cell_lanes
