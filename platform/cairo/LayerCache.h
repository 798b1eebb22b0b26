#pragma once

#include <cairo.h>

#include <cstdint>

#include "platform/graphics/IRECT.h"

// The pixels of what a view draws the same way frame after frame (frame, plot, grid, labels,
// strip), kept so that a frame paints them in one image copy instead of filling and stroking
// them again. Filling and stroking arcs is among the slowest things cairo does; a copy costs
// about as much as clearing the area.
//
// The layer is kept from the redraw pass itself: right after a view has drawn it, and only
// when the pass surface covers the whole rectangle (a pass that redraws part of the view
// cannot give all of it). Everything the layer holds must be opaque and cover the rectangle,
// so that what lay beneath does not show in the kept pixels. The key says what the layer
// shows (for example the strip's selection); another key draws and keeps it again.
//
// The pixels are made at the first Keep and freed by Release (when the editor closes), so a
// closed editor holds none. Editor thread only.
class LayerCache
{
public:
  explicit LayerCache(const IRECT& rect);
  ~LayerCache();
  LayerCache(const LayerCache&) = delete;
  LayerCache& operator=(const LayerCache&) = delete;

  // Paints the kept layer when it was kept under this key; false when the caller has to draw
  // it (and then Keep it).
  bool Paint(cairo_t* cr, uint64_t key) const;
  // Paints the kept layer, or draws it with draw(cr) and keeps it.
  template <class Draw>
  void PaintOrDraw(cairo_t* cr, uint64_t key, Draw draw)
  {
    if (Paint(cr, key))
      return;
    draw(cr);
    Keep(cr, key);
  }
  // Keeps the rectangle's pixels just drawn on cr's surface, when that surface covers all of
  // the rectangle; otherwise the layer stays as it was.
  void Keep(cairo_t* cr, uint64_t key);
  bool Holds(uint64_t key) const { return valid && kept == key; }
  // Frees the pixels: the next Paint answers false, whatever the key.
  void Release();

private:
  IRECT rect;
  cairo_surface_t* surface = nullptr;
  bool valid = false;
  uint64_t kept = 0;
};
