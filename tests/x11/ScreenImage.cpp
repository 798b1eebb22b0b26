/*
 * Copies a window's pixels out of the X server into a packed 0xRRGGBB vector, then serves them to
 * tests as single pixels, rectangles or a PNG file. Grab reads the whole window once with
 * XGetImage and converts each pixel through the image's channel masks, so At, Region and WritePng
 * work only on that copy and make no server requests.
 */
#include "tests/x11/ScreenImage.h"

#include <X11/Xutil.h>
#include <cairo.h>

namespace
{
// Scales one channel to 0..255 by shifting its masked bits down to bit 0 and multiplying by 255
// over the mask's full value: with mask 0xf800, pixel bits 0x8000 give 16 * 255 / 31 = 131.
uint32_t Channel(unsigned long pixel, unsigned long mask)
{
  if (!mask)
    return 0;
  int shift = 0;
  // Finds the mask's lowest set bit; this ends only because a zero mask was turned away above.
  while (!((mask >> shift) & 1))
    ++shift;
  return static_cast<uint32_t>(((pixel & mask) >> shift) * 255 / (mask >> shift));
}
}  // namespace

ScreenImage ScreenImage::Grab(Display* display, Window window, int width, int height)
{
  ScreenImage shot;
  // Waits until requests already sent, such as drawing, are handled, so the read sees their
  // result.
  XSync(display, False);
  XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(width),
                            static_cast<unsigned>(height), AllPlanes, ZPixmap);
  // On failure the result keeps width and height 0 and no pixels.
  if (!image)
    return shot;
  shot.width = width;
  shot.height = height;
  shot.pixels.reserve(static_cast<size_t>(width) * static_cast<size_t>(height));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
    {
      const unsigned long p = XGetPixel(image, x, y);
      shot.pixels.push_back(Channel(p, image->red_mask) << 16 | Channel(p, image->green_mask) << 8 |
                            Channel(p, image->blue_mask));
    }
  XDestroyImage(image);
  return shot;
}

std::vector<uint32_t> ScreenImage::Region(const IRECT& r) const
{
  std::vector<uint32_t> out;
  for (int y = r.T; y < r.B; ++y)
    for (int x = r.L; x < r.R; ++x)
      out.push_back(At(x, y));
  return out;
}

bool ScreenImage::WritePng(const std::string& path) const
{
  if (pixels.empty())
    return false;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  // Cairo needs a flush before its pixel memory is written directly, and mark_dirty after it.
  cairo_surface_flush(surface);
  unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      reinterpret_cast<uint32_t*>(data + y * stride)[x] = 0xff000000u | At(x, y);
  cairo_surface_mark_dirty(surface);
  const bool ok = cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(surface);
  return ok;
}
