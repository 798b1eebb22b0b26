#pragma once

// A part of a unit range, lo < hi within [0, 1], that the mouse scrolls and zooms: the time
// window over the history (0 the newest block, 1 the oldest) or the dB window over the full
// level range (0 its bottom, 1 its top). `unit` is the range's length in its own unit
// (seconds, dB) and `minSpan` the least span in that unit.
struct FractionWindow
{
  double lo;
  double hi;

  // A press beside the window: the window, same width, around c, pushed inside the range.
  void CentreOn(double c);
  // Towards lo by d (away when d < 0); at an end of the range only the other end moves.
  void MoveBy(double d);
  // Both ends inwards by a, never below the least span (then centred on the old centre).
  void Shrink(double a, double unit, double minSpan);
  // Both ends outwards by a; at an end of the range the other end moves by 2a (at lo) or by
  // otherEnd * a (at hi). Nothing while the window is the whole range.
  void Grow(double a, double otherEnd);
  // Each end into [0, 1].
  void Limit();

  bool operator==(const FractionWindow& other) const { return lo == other.lo && hi == other.hi; }
};
