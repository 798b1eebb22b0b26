#pragma once

#include <algorithm>
#include <cmath>

// The compressor's gain written out sample by sample with the C library, independently of
// the block kernels: the yardstick the tests compare them with. A frame with a non-finite
// sample holds the envelope.
struct ReferenceComp
{
  double threshold, slope, attackCoef, releaseCoef, envelope = 1e-25;

  double Step(double left, double right)
  {
    if (std::isfinite(left) && std::isfinite(right))
    {
      const double key = std::max(std::fabs(left), std::fabs(right));
      const double keyDb = std::log(key + 1e-25) * 8.685889638065037;
      const double over = std::max(keyDb - threshold, 0.0) + 1e-25;
      const double coef = over > envelope ? attackCoef : releaseCoef;
      envelope = over + coef * (envelope - over);
    }
    return std::exp((slope - 1.0) * (envelope - 1e-25) * 0.11512925464970228);
  }
};
