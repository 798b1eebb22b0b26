/*
 * Sizes the control to one frame of the bitmap at (x, y) and draws the frame that the bound value
 * picks.
 */
#include "platform/graphics/IBitmapControl.h"

#include <cmath>

#include "platform/graphics/IGraphics.h"

IBitmapControl::IBitmapControl(IEditorDelegate* plug, int x, int y, int paramIdx, const IBitmap& bm)
    : IControl(plug, IRECT(x, y, x + bm.FrameWidth(), y + bm.FrameHeight()), paramIdx), bitmap(bm)
{}

int IBitmapControl::FrameIndex() const
{
  if (bitmap.N <= 1 || paramIdx < 0)
    return 0;
  // Example: value 0.5 with 5 frames gives round(2.0) = 2; the clamp keeps the index within the
  // strip.
  const int frame = static_cast<int>(std::lround(Value() * (bitmap.N - 1)));
  return frame < 0 ? 0 : (frame >= bitmap.N ? bitmap.N - 1 : frame);
}

bool IBitmapControl::Draw(IGraphics* graphics)
{
  if (!graphics || !bitmap.image)
    return false;
  graphics->DrawBitmap(bitmap, drawRect, FrameIndex());
  return true;
}

IRECT IBitmapControl::OpaqueArea() const
{
  // Only an RGB24 image has no alpha, so only then is the frame opaque.
  if (!bitmap.image || cairo_image_surface_get_format(bitmap.image) != CAIRO_FORMAT_RGB24)
    return IRECT();
  const IRECT frame(drawRect.L, drawRect.T, drawRect.L + bitmap.FrameWidth(),
                    drawRect.T + bitmap.FrameHeight());
  return frame.Intersection(drawRect);
}
