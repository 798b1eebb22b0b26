#pragma once

#include "plugin/editor/views/loudness/LoudnessStrip.h"
#include "plugin/editor/views/loudness/LoudnessWindow.h"

// The Loudness view's mouse rules for its windows: what a press takes hold of, and how the
// time window (in the navigator) and the dB window (on the scale bar) follow a drag or the
// wheel. A press beside a window centres it there; a drag sideways in the navigator scrolls,
// a clearly vertical one zooms (down narrows); a drag on the scale bar scrolls; the wheel
// zooms either (down narrows). The threshold's own rules stay with the view. Editor thread.
class LoudnessMouse
{
public:
  enum class Target
  {
    kNothing,
    kThreshold,
    kTimeWindow,
    kDbWindow,
    kHold
  };

  struct Layout
  {
    double plotLeft, plotRight, plotBottom;  // the plot's column, the frame above it counted
    ViewRect navigator;
    ViewRect scaleBar;
    ViewRect holdButton;
  };

  explicit LoudnessMouse(const Layout& layout) : layout(layout) {}

  // Takes hold of what lies at (x, y), moving a window to a press beside it.
  Target Press(int x, int y, FractionWindow& time, FractionWindow& db);
  void Release() { grabbed = Target::kNothing; }
  Target Grabbed() const { return grabbed; }
  // A drag of a grabbed window; false when no window is grabbed.
  bool DragWindow(int dX, int dY, FractionWindow& time, FractionWindow& db) const;
  // False when the wheel turned over neither window's bar.
  bool Wheel(int x, int y, int delta, FractionWindow& time, FractionWindow& db) const;
  bool InPlotColumn(int x, int y) const;

private:
  bool InNavigator(int x, int y) const;
  bool OnScaleBar(int x, int y) const;
  bool OnHoldButton(int x, int y) const;

  Layout layout;
  Target grabbed = Target::kNothing;
  double minTimeSpan = 0.2;  // seconds
  double minDbSpan = 4.0;    // dB
  double zoomStep = 0.002;   // window fraction per pixel of drag or per wheel notch
  int grabTolerance = 5;     // pixels of reach around the time window in the navigator
};
