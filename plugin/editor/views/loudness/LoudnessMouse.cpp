/*
 * Hit-tests the pointer against the layout given at construction and turns presses, drags and
 * wheel turns into moves of the time and dB windows passed in by reference. Press records what it
 * took hold of, and DragWindow acts only on that, so a drag follows a Press and Release ends it;
 * Wheel works from the pointer's position alone. In the navigator a fraction f lies at right - f *
 * width, so newer points sit further right; on the scale bar it lies at bottom - f * height.
 */
#include "plugin/editor/views/loudness/LoudnessMouse.h"

#include <cstdlib>

#include "plugin/analysis/LevelHistory.h"
#include "plugin/editor/views/loudness/LoudnessLevel.h"

bool LoudnessMouse::InPlotColumn(int x, int y) const
{
  // There is no top bound, so the frame above the plot counts as part of its column.
  return x >= layout.plotLeft && x <= layout.plotRight && y <= layout.plotBottom;
}

bool LoudnessMouse::InNavigator(int x, int y) const
{
  const ViewRect& n = layout.navigator;
  return x >= n.left && x <= n.right && y >= n.top && y <= n.bottom;
}

bool LoudnessMouse::OnScaleBar(int x, int y) const
{
  const ViewRect& s = layout.scaleBar;
  // The edges are truncated to whole pixels and included on both sides.
  const int sx = static_cast<int>(s.left), sy = static_cast<int>(s.top);
  const int sw = static_cast<int>(s.Width()), sh = static_cast<int>(s.Height());
  return x >= sx && x <= sx + sw && y >= sy && y <= sy + sh;
}

bool LoudnessMouse::OnHoldButton(int x, int y) const
{
  const ViewRect& h = layout.holdButton;
  return x >= h.left && x <= h.right && y >= h.top && y <= h.bottom;
}

LoudnessMouse::Target LoudnessMouse::Press(int x, int y, FractionWindow& time, FractionWindow& db)
{
  const ViewRect& nav = layout.navigator;
  const ViewRect& bar = layout.scaleBar;
  // The plot column is tested first, so it wins wherever it overlaps the other areas.
  if (InPlotColumn(x, y))
    return grabbed = Target::kThreshold;
  if (InNavigator(x, y))
  {
    const double right = nav.right;
    // Example: with right 300, width 200 and window {0, 0.6}, the window spans x 180..300, so a
    // press from 175 to 305 keeps it, and a press at 150 centres it on 0.75.
    const bool onWindow = x >= right - time.hi * nav.Width() - grabTolerance &&
                          x <= right - time.lo * nav.Width() + grabTolerance;
    if (!onWindow)
      time.CentreOn((right - x) / nav.Width());
    return grabbed = Target::kTimeWindow;
  }
  if (OnScaleBar(x, y))
  {
    const int yw = static_cast<int>(bar.bottom - db.hi * bar.Height());
    const int extent = static_cast<int>(bar.Height() * (db.hi - db.lo));
    // The reach here is a fixed 5 pixels above and below the window's extent.
    if (!(y >= yw - 5 && y <= yw + extent + 5))
      db.CentreOn((bar.bottom - y) / bar.Height());
    return grabbed = Target::kDbWindow;
  }
  // A press on Hold is reported but not kept: grabbed is left as it was.
  return OnHoldButton(x, y) ? Target::kHold : Target::kNothing;
}

bool LoudnessMouse::DragWindow(int dX, int dY, FractionWindow& time, FractionWindow& db) const
{
  if (grabbed == Target::kTimeWindow)
  {
    // Sideways scrolls (right towards newer points), clearly vertical zooms (down narrows).
    if (std::abs(dX) >= std::abs(dY))
      time.MoveBy(dX / layout.navigator.Width());
    else if (std::abs(dY) >= 5 * std::abs(dX))
    {
      if (dY > 0)
        time.Shrink(dY * zoomStep, LevelHistory::kSeconds, minTimeSpan);
      else
        time.Grow(-dY * zoomStep, 2.0);
    }
    // This is also returned for a diagonal drag that neither scrolls nor zooms.
    return true;
  }
  if (grabbed == Target::kDbWindow)
  {
    db.MoveBy(dY / layout.scaleBar.Height());  // down towards lower levels
    return true;
  }
  return false;
}

bool LoudnessMouse::Wheel(int x, int y, int delta, FractionWindow& time, FractionWindow& db) const
{
  FractionWindow* window = nullptr;
  double unit = 0.0, minSpan = 0.0;
  if (InNavigator(x, y))
  {
    window = &time;
    unit = LevelHistory::kSeconds;
    minSpan = minTimeSpan;
  }
  else if (OnScaleBar(x, y))
  {
    window = &db;
    unit = LoudnessLevel::kDbRange;
    minSpan = minDbSpan;
  }
  // A zero delta, or a pointer outside both bars, changes nothing.
  if (!window || delta == 0)
    return false;
  // Down narrows, up widens.
  if (delta < 0)
    window->Shrink(-delta * zoomStep, unit, minSpan);
  else
    window->Grow(delta * zoomStep, 1.0);
  // The window is limited after each zoom, whichever bar it came from.
  window->Limit();
  return true;
}
