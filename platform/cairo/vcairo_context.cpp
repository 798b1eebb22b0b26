/*
 * Holds one plug-in's cairo surface and context over the graphics' bitmap, together with the
 * bundle identifier and the shared font face. The context and the graphics register with each
 * other through SetDrawingContext and detach_graphics. get_cairo prefers the pass context that the
 * graphics sets during a redraw.
 */
#include "platform/cairo/vcairo_context.h"

#include <cstdio>

#include "platform/cairo/vcairo_font.h"
#include "platform/graphics/IGraphics.h"

vcairo_context::vcairo_context(void* plug) : plugin(plug) {}

vcairo_context::~vcairo_context()
{
  // Unregisters first, so the graphics is not left pointing at a destroyed context.
  if (graphics)
    graphics->SetDrawingContext(nullptr);
  release_surface();
  // Drops the reference that vcairo_shared_font_face gave.
  if (fontFace)
    cairo_font_face_destroy(fontFace);
}

void vcairo_context::set_bundle_id(const char* id)
{
  // A null id gives empty text; a longer id is cut to 127 bytes and terminated.
  std::snprintf(bundleId, sizeof bundleId, "%s", id ? id : "");
}

void vcairo_context::load_font_file(const char* path)
{
  if (fontFace)
  {
    // The previous face's reference is dropped before another one is looked up.
    cairo_font_face_destroy(fontFace);
    fontFace = nullptr;
  }
  fontFile[0] = '\0';
  char file[sizeof fontFile];
  // The file named, else (missing, or no font) the stand-in face.
  if (vcairo_resolve_font_file(path, file, sizeof file))
    fontFace = vcairo_shared_font_face(file);
  if (!fontFace && vcairo_resolve_font_file(nullptr, file, sizeof file))
    fontFace = vcairo_shared_font_face(file);
  if (fontFace)
    std::snprintf(fontFile, sizeof fontFile, "%s", file);
  // Loaded in any case: painters made from now on draw with whatever face there is.
  fontLoaded = true;
}

void vcairo_context::create_surface(IGraphics* g)
{
  release_surface();
  if (!g)
    return;
  // Only a different graphics is unregistered; the new one is registered right after.
  if (graphics && graphics != g)
    graphics->SetDrawingContext(nullptr);
  graphics = g;
  g->SetDrawingContext(this);
  if (!g->Bits())
    return;  // the graphics makes the pair when it makes its bitmap
  surface = cairo_image_surface_create_for_data(g->Bits(), CAIRO_FORMAT_ARGB32, g->Width(),
                                                g->Height(), g->Stride());
  cr = cairo_create(surface);
}

void vcairo_context::release_surface()
{
  if (cr)
    cairo_destroy(cr);
  if (surface)
    cairo_surface_destroy(surface);
  cr = nullptr;
  surface = nullptr;
}

cairo_surface_t* vcairo_context::get_surface() { return surface; }

// During a pass this returns the pass context, whose surface covers only the pass area.
cairo_t* vcairo_context::get_cairo() { return pass ? pass : cr; }

void vcairo_context::detach_graphics(IGraphics* g)
{
  if (graphics == g)
  {
    graphics = nullptr;
    // The pass context belongs to the detached graphics, so it is dropped too.
    pass = nullptr;
  }
}
