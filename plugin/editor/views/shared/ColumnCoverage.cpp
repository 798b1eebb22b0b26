#include "plugin/editor/views/shared/ColumnCoverage.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

namespace
{
// A pixel row in fixed point: tops fit 16 bits for strips up to 1023 pixels tall.
constexpr int kSubRowBits = 5;
constexpr int16_t kSubRows = 1 << kSubRowBits;
constexpr int kMaxHeight = 32767 / kSubRows;

// Sixteen lanes of the same arithmetic on every instruction set (two SSE2 registers at least).
typedef int16_t Lanes __attribute__((vector_size(32)));
typedef uint8_t Bytes __attribute__((vector_size(16)));

// A part of a row, 0 to kSubRows, as coverage 0 to 255.
inline int Coverage(int part) { return (part << (8 - kSubRowBits)) - (part >> kSubRowBits); }

// One row of the coverage: each pixel covered by the part of it below its column's top.
void CoverRow(unsigned char* line, const int16_t* tops, int width, int16_t rowBottom)
{
  int c = 0;
  for (; c + 16 <= width; c += 16)
  {
    Lanes part;
    std::memcpy(&part, tops + c, sizeof part);
    part = rowBottom - part;
    part = part < 0 ? Lanes{} : part;
    part = part > kSubRows ? Lanes{} + kSubRows : part;
    const Bytes coverage = __builtin_convertvector(
        (part << (8 - kSubRowBits)) - (part >> kSubRowBits), Bytes);
    std::memcpy(line + c, &coverage, sizeof coverage);
  }
  for (; c < width; ++c)
    line[c] = static_cast<unsigned char>(
        Coverage(std::clamp(rowBottom - tops[c], 0, static_cast<int>(kSubRows))));
}
}  // namespace

ColumnCoverage::ColumnCoverage(int left_, int top_, int width_, int height_)
    : left(left_),
      top(top_),
      width(std::max(width_, 1)),
      height(std::clamp(height_, 1, kMaxHeight)),
      tops(static_cast<size_t>(width), static_cast<int16_t>(height * kSubRows)),
      mask(cairo_image_surface_create(CAIRO_FORMAT_A8, width, height))
{}

ColumnCoverage::~ColumnCoverage() { cairo_surface_destroy(mask); }

void ColumnCoverage::Clear()
{
  std::fill(tops.begin(), tops.end(), static_cast<int16_t>(height * kSubRows));
}

void ColumnCoverage::Cover(int x, double y)
{
  const int column = x - left;
  if (column < 0 || column >= width || std::isnan(y))
    return;
  const double below = std::clamp((y - top) * kSubRows, 0.0,
                                  static_cast<double>(height * kSubRows));
  int16_t& t = tops[static_cast<size_t>(column)];
  t = std::min(t, static_cast<int16_t>(std::lround(below)));
}

// Row by row; the rows above every column's top are bare.
void ColumnCoverage::Paint(cairo_t* cr)
{
  if (cairo_surface_status(mask) != CAIRO_STATUS_SUCCESS)
    return;
  cairo_surface_flush(mask);
  unsigned char* data = cairo_image_surface_get_data(mask);
  const std::ptrdiff_t stride = cairo_image_surface_get_stride(mask);
  const int highest = *std::min_element(tops.begin(), tops.end());
  for (int row = 0; row < height; ++row)
  {
    unsigned char* line = data + row * stride;
    const int16_t rowBottom = static_cast<int16_t>((row + 1) * kSubRows);
    if (rowBottom <= highest)
      std::fill(line, line + width, static_cast<unsigned char>(0));
    else
      CoverRow(line, tops.data(), width, rowBottom);
  }
  cairo_surface_mark_dirty(mask);
  // Only the rows from the highest top down: above them the mask is bare, and a composite
  // through it would change nothing at the cost of every pixel.
  const int firstRow = std::min(highest / kSubRows, height);
  cairo_save(cr);
  cairo_rectangle(cr, left, top + firstRow, width, height - firstRow);
  cairo_clip(cr);
  cairo_mask_surface(cr, mask, left, top);
  cairo_restore(cr);
}
