#pragma once

// Where the Scope's cloud lies in a picture of the left panel: the green pixels near its
// left diagonal (upper left to lower right), on either side of the centre, and those away
// from it.

#include <cmath>
#include <cstdint>

namespace scope_test
{

struct CloudShape
{
  int onDiagonal = 0, offDiagonal = 0;
  int upperLeft = 0, lowerRight = 0;  // of those on the diagonal, beyond 10 pixels from the centre
};

// pixel(x, y) answers 0xRRGGBB; green means curve green, well above its red.
template <class Pixel>
CloudShape LeftDiagonalCloud(Pixel pixel)
{
  constexpr double kCentreX = 387.5, kCentreY = 201.0;
  CloudShape shape;
  for (int y = 41; y < 361; ++y)
  {
    for (int x = 227; x < 548; ++x)
    {
      const uint32_t p = pixel(x, y);
      if (static_cast<int>((p >> 8) & 0xff) <= static_cast<int>((p >> 16) & 0xff) + 40)
        continue;
      const double dx = x + 0.5 - kCentreX, dy = y + 0.5 - kCentreY;
      const bool near = std::fabs(dy - dx) * std::sqrt(0.5) <= 2.0;
      (near ? shape.onDiagonal : shape.offDiagonal) += 1;
      shape.upperLeft += near && dx < -10 ? 1 : 0;
      shape.lowerRight += near && dx > 10 ? 1 : 0;
    }
  }
  return shape;
}

}  // namespace scope_test
