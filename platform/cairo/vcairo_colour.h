#pragma once

// A colour as cairo takes it: red, green, blue and alpha, each 0 to 1, the alpha not
// multiplied into the others. The editor's palette is made of these.
struct vcairo_colour
{
  double r = 0.0, g = 0.0, b = 0.0, a = 0.0;

  bool operator==(const vcairo_colour& o) const
  {
    return r == o.r && g == o.g && b == o.b && a == o.a;
  }
  bool operator!=(const vcairo_colour& o) const { return !(*this == o); }
};
