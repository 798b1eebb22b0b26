#pragma once

#include <cairo.h>

class IGraphics;

// One drawing context per plug-in: the cairo surface and context over the graphics'
// bitmap, the bundle identifier and the shared FreeType face. Contract used by the core;
// the cairo layer fills in the rest.
//
// UI thread only. During a redraw pass get_cairo() answers a context whose surface covers
// only the pass area, so fetch it at every drawing and do not keep it.
class vcairo_context
{
public:
  explicit vcairo_context(void* plug);
  virtual ~vcairo_context();
  vcairo_context(const vcairo_context&) = delete;
  vcairo_context& operator=(const vcairo_context&) = delete;

  void set_bundle_id(const char* id);
  void load_font_file(const char* path);  // face index 0; marks the face loaded even on failure
  // Registers with the graphics and makes the surface and context over its bitmap, releasing
  // the previous pair first; that pair may lie over a bitmap already freed, which it never
  // touches again. While the graphics has no bitmap (editor closed) there is no pair: the
  // graphics calls this again when it makes one.
  void create_surface(IGraphics* graphics);
  // Destroys the surface and context; the destructor does it too.
  void release_surface();
  bool has_surface() const { return surface && cr; }
  cairo_surface_t* get_surface();
  cairo_t* get_cairo();

  const char* bundle_id() const { return bundleId; }
  bool font_loaded() const { return fontLoaded; }
  // The shared face (not referenced for the caller); null when none could be opened.
  cairo_font_face_t* font_face() const { return fontFace; }
  // The font file actually opened by load_font_file (a stand-in when the path is missing).
  const char* font_file() const { return fontFile; }
  void* plug() const { return plugin; }

  // Used by IGraphics: the context of one redraw pass, and the end of the graphics.
  void begin_pass(cairo_t* passCairo) { pass = passCairo; }
  void end_pass() { pass = nullptr; }
  void detach_graphics(IGraphics* graphics);

private:
  void* plugin;
  char bundleId[128] = {0};
  char fontFile[512] = {0};
  bool fontLoaded = false;
  cairo_font_face_t* fontFace = nullptr;
  cairo_surface_t* surface = nullptr;
  cairo_t* cr = nullptr;
  cairo_t* pass = nullptr;
  IGraphics* graphics = nullptr;
};
