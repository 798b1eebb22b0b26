/*
 * Collects the coverage of many pieces of one colour into an ARGB32 cairo image, writing its
 * pixels directly, and paints only the covered part in one fill. The alpha and premultiplied
 * tables built at construction turn a coverage or a combined alpha into a finished pixel by
 * lookup. A picture runs Clear, then Cover or CoverColumn calls, then Finish, and then Paint;
 * SetClip may come first. The left, top, right and bottom fields hold the covered bounds, so Clear
 * and Paint touch only that rectangle.
 */
#include "platform/cairo/CoverageImage.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// Clamps to 0 .. 1 before scaling, so 0.5 gives lround(127.5) = 128.
int ToByte(double unit)
{
  return static_cast<int>(std::lround(std::clamp(unit, 0.0, 1.0) * 255.0));
}

// a * b / 255, rounded, for a and b in 0 .. 255.
int MulDiv255(int a, int b)
{
  // Adding t >> 8 before the final shift divides by 255 instead of 256: 255 * 255 gives 65153,
  // then 65407 >> 8 = 255.
  const int t = a * b + 128;
  return (t + (t >> 8)) >> 8;
}
}  // namespace

// A zero-sized area still gets a 1 x 1 image and clip, and the bounds start empty (right < left).
CoverageImage::CoverageImage(const IRECT& area_, const vcairo_colour& colour)
    : area(area_),
      image(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, std::max(area_.W(), 1),
                                       std::max(area_.H(), 1))),
      clip(static_cast<size_t>(std::max(area_.W(), 1)) *
               static_cast<size_t>(std::max(area_.H(), 1)),
           255),
      alpha(ToByte(colour.a)),
      left(0),
      top(0),
      right(-1),
      bottom(-1)
{
  cairo_surface_flush(image);
  pixels = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(image));
  // Cairo's stride is in bytes; it is divided by 4 to count 32-bit pixels.
  stride = cairo_image_surface_get_stride(image) / 4;
  // Premultiplied ARGB32, as cairo keeps it.
  for (int a = 0; a < 256; ++a)
  {
    // With colour alpha 128, full coverage 255 gives a piece alpha of 128.
    piece[static_cast<size_t>(a)] = static_cast<uint8_t>(MulDiv255(a, alpha));
    const auto channel = [a](double c) { return static_cast<uint32_t>(MulDiv255(ToByte(c), a)); };
    // Every channel is scaled by the table index, so a pixel looked up for combined alpha a is
    // already premultiplied, as cairo expects.
    premultiplied[static_cast<size_t>(a)] = static_cast<uint32_t>(a) << 24 |
                                            channel(colour.r) << 16 | channel(colour.g) << 8 |
                                            channel(colour.b);
  }
}

CoverageImage::~CoverageImage() { cairo_surface_destroy(image); }

cairo_surface_t* CoverageImage::NewMask() const
{
  return cairo_image_surface_create(CAIRO_FORMAT_A8, std::max(area.W(), 1), std::max(area.H(), 1));
}

// Takes ownership of mask and destroys it, so the caller must not use it afterwards.
void CoverageImage::TakeClip(cairo_surface_t* mask)
{
  cairo_surface_flush(mask);
  const unsigned char* data = cairo_image_surface_get_data(mask);
  const int maskStride = cairo_image_surface_get_stride(mask);
  const int w = std::max(area.W(), 1), h = std::max(area.H(), 1);
  for (int row = 0; row < h; ++row)
    for (int col = 0; col < w; ++col)
      clip[static_cast<size_t>(row * w + col)] = data ? data[row * maskStride + col] : 0;
  cairo_surface_destroy(mask);
  clipped = true;
}

void CoverageImage::Clear()
{
  if (!pixels)
    return;
  cairo_surface_flush(image);
  // With empty bounds top is 0 and bottom is -1, so no row is cleared.
  for (int row = top; row <= bottom; ++row)
    std::memset(pixels + row * stride + left, 0,
                static_cast<size_t>(right - left + 1) * sizeof(uint32_t));
  left = top = 0;
  right = bottom = -1;
}

void CoverageImage::Touch(int col, int rowFirst, int rowLast)
{
  // The first covered pixel of a picture starts the bounds instead of widening them.
  if (right < left)
  {
    left = right = col;
    top = rowFirst;
    bottom = rowLast;
    return;
  }
  left = std::min(left, col);
  right = std::max(right, col);
  top = std::min(top, rowFirst);
  bottom = std::max(bottom, rowLast);
}

// Cairo draws each piece over the last: the uncovered share of a pixel shrinks by the piece's
// alpha times its coverage (times the clip's).
void CoverageImage::CoverAt(int col, int row, int coverage)
{
  if (!pixels || coverage <= 0)
    return;
  const int a = MulDiv255(piece[static_cast<size_t>(std::min(coverage, 255))],
                          clip[static_cast<size_t>(row * area.W() + col)]);
  uint32_t& pixel = pixels[row * stride + col];
  const int before = static_cast<int>(pixel >> 24);
  // The combined alpha is 1 - (1 - before)(1 - a) in bytes: before 128 and a 128 give 128 + 128 -
  // 64 = 192.
  pixel = premultiplied[static_cast<size_t>(before + a - MulDiv255(before, a))];
}

void CoverageImage::CoverColumn(int x, int y, const uint8_t* coverage, int count)
{
  const int col = x - area.L;
  if (!pixels || col < 0 || col >= area.W())
    return;
  // Both limits clip the column to the area: with area.T 10, area.B 12, y 8 and count 5, i runs
  // from 2 to 3, which are rows 0 and 1.
  const int first = std::max(0, area.T - y);
  const int last = std::min(count, area.B - y) - 1;
  int touchedFirst = -1, touchedLast = -1;
  for (int i = first; i <= last; ++i)
  {
    if (coverage[i] == 0)
      continue;
    const int row = y - area.T + i;
    int a = piece[coverage[i]];
    if (clipped)
      a = MulDiv255(a, clip[static_cast<size_t>(row * area.W() + col)]);
    // The pixel is overwritten, not combined, so this holds only for pixels not yet covered in
    // this picture.
    pixels[row * stride + col] = premultiplied[static_cast<size_t>(a)];
    if (touchedFirst < 0)
      touchedFirst = row;
    touchedLast = row;
  }
  if (touchedFirst >= 0)
    Touch(col, touchedFirst, touchedLast);
}

// Needed after direct pixel writes, otherwise cairo may paint from stale cached data.
void CoverageImage::Finish() { cairo_surface_mark_dirty(image); }

void CoverageImage::Paint(cairo_t* cr) const
{
  if (!cr || right < left)
    return;
  cairo_save(cr);
  cairo_set_source_surface(cr, image, area.L, area.T);
  // The fill covers only the covered bounds, so the rest of the image is never composited.
  cairo_rectangle(cr, area.L + left, area.T + top, right - left + 1, bottom - top + 1);
  cairo_fill(cr);
  cairo_restore(cr);
}

int CoverageImage::CoverageAt(int x, int y) const
{
  const int col = x - area.L, row = y - area.T;
  if (!pixels || col < 0 || row < 0 || col >= area.W() || row >= area.H())
    return 0;
  // The alpha byte is the combined coverage with the colour's alpha already multiplied in.
  return static_cast<int>(pixels[row * stride + col] >> 24);
}
