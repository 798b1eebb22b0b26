#include "platform/cairo/LayerCache.h"

LayerCache::LayerCache(const IRECT& rect_) : rect(rect_) {}

LayerCache::~LayerCache() { Release(); }

void LayerCache::Release()
{
  if (surface)
    cairo_surface_destroy(surface);
  surface = nullptr;
  valid = false;
}

bool LayerCache::Paint(cairo_t* cr, uint64_t key) const
{
  if (!cr || !Holds(key))
    return false;
  cairo_save(cr);
  // The layer is opaque: its pixels replace what lies beneath (a copy, not a blend).
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_surface(cr, surface, rect.L, rect.T);
  cairo_rectangle(cr, rect.L, rect.T, rect.W(), rect.H());
  cairo_fill(cr);
  cairo_restore(cr);
  return true;
}

void LayerCache::Keep(cairo_t* cr, uint64_t key)
{
  if (!cr)
    return;
  cairo_surface_t* target = cairo_get_target(cr);
  if (cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE)
    return;
  // The pass surface's device offset places it in editor pixels.
  double offsetX = 0.0, offsetY = 0.0;
  cairo_surface_get_device_offset(target, &offsetX, &offsetY);
  const double left = -offsetX, top = -offsetY;
  const double right = left + cairo_image_surface_get_width(target);
  const double bottom = top + cairo_image_surface_get_height(target);
  if (rect.L < left || rect.T < top || rect.R > right || rect.B > bottom)
    return;
  if (!surface)
    surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, rect.W() > 0 ? rect.W() : 1,
                                         rect.H() > 0 ? rect.H() : 1);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS)
    return;

  cairo_surface_flush(target);
  cairo_t* copy = cairo_create(surface);
  cairo_set_operator(copy, CAIRO_OPERATOR_SOURCE);
  // The source is placed in its own user space, editor pixels: the rectangle's corner lands
  // on the kept surface's origin.
  cairo_set_source_surface(copy, target, -rect.L, -rect.T);
  cairo_paint(copy);
  cairo_destroy(copy);
  cairo_surface_flush(surface);
  valid = true;
  kept = key;
}
