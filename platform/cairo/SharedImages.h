#pragma once

#include <cairo.h>

// The PNG images compiled into the library (platform/graphics/EmbeddedResources.h), decoded
// once per process and then shared read-only by every instance: a session of many instances
// pays the decoding (zlib and libpng) and the pixels once.
//
// Each caller gets a surface of its own over the shared pixels, so that cairo's per-surface
// state (reference count, snapshots, flush flags) is never touched by two editors' threads at
// once; the pixels themselves are only read. Any thread.
namespace shared_images
{

// A new image surface (one reference for the caller) over the shared pixels of the embedded
// PNG called name; null when there is no such resource or it does not decode. Nothing may
// draw onto the surface: its pixels are every instance's.
cairo_surface_t* Open(const char* name);

}  // namespace shared_images
