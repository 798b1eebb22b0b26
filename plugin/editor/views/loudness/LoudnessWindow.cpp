/*
 * Moves and resizes a window [lo, hi] inside the unit range in place, working on the two fields
 * alone; Limit clamps each end into [0, 1].
 */
#include "plugin/editor/views/loudness/LoudnessWindow.h"

#include <algorithm>

void FractionWindow::CentreOn(double c)
{
  const double s = hi - lo;
  // With span 0.2 and c = 0.95, c + 0.1 passes 1, so the window becomes [0.8, 1.0].
  if (c + s / 2 <= 1.0 && c - s / 2 >= 0.0)
  {
    lo = c - s / 2;
    hi = c + s / 2;
  }
  else if (c + s / 2 > 1.0)
  {
    hi = 1.0;
    lo = 1.0 - s;
  }
  else
  {
    lo = 0.0;
    hi = s;
  }
}

void FractionWindow::MoveBy(double d)
{
  if (hi - d <= 1.0 && lo - d >= 0.0)
  {
    lo -= d;
    hi -= d;
  }
  else if (hi - d > 1.0)
    hi = 1.0;
  else
    lo = 0.0;
}

void FractionWindow::Shrink(double a, double unit, double minSpan)
{
  // The test is in the range's own unit: [0.4, 0.6] shrunk by a = 0.05 with unit 60 leaves 6, not
  // above a minSpan of 10, so the window becomes 0.5 ± 10 / 60 / 2, about [0.417, 0.583].
  if ((hi - lo - 2 * a) * unit > minSpan)
  {
    lo += a;
    hi -= a;
  }
  else
  {
    const double c = (lo + hi) / 2;
    lo = c - minSpan / unit / 2;
    hi = c + minSpan / unit / 2;
  }
}

void FractionWindow::Grow(double a, double otherEnd)
{
  if (!(hi - lo < 1.0))
    return;
  if (lo > a && hi < 1.0 - a)
  {
    lo -= a;
    hi += a;
  }
  else if (lo < a)
  {
    lo = 0.0;
    hi += 2 * a;
  }
  else if (hi > 1.0 - a)
  {
    hi = 1.0;
    lo -= otherEnd * a;
  }
}

void FractionWindow::Limit()
{
  lo = std::clamp(lo, 0.0, 1.0);
  hi = std::clamp(hi, 0.0, 1.0);
}
