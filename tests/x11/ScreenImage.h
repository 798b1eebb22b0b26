#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <X11/Xlib.h>

#include "platform/graphics/IRECT.h"

// A window's pixels as the user sees them, for window tests that look at the screen.
struct ScreenImage
{
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;  // 0xRRGGBB, row by row

  // Empty when the window cannot be read.
  static ScreenImage Grab(Display* display, Window window, int width, int height);

  uint32_t At(int x, int y) const
  {
    return pixels[static_cast<size_t>(y) * width + static_cast<size_t>(x)];
  }
  std::vector<uint32_t> Region(const IRECT& r) const;
  bool WritePng(const std::string& path) const;
};
