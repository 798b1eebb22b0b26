#pragma once

#include <cairo.h>

class IGraphics;

// One drawing context per plug-in: the cairo surface and context over the graphics'
// bitmap, the bundle identifier and the shared FreeType face. Contract used by the core;
// the cairo layer fills in the rest.
class vcairo_context
{
public:
  explicit vcairo_context(void* plug);
  virtual ~vcairo_context();

  void set_bundle_id(const char* id);
  void load_font_file(const char* path);   // face index 0; marks the face loaded even on failure
  void create_surface(IGraphics* graphics);
  cairo_surface_t* get_surface();
  cairo_t* get_cairo();
};
