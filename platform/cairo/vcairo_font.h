#pragma once

#include <cstddef>

#include <cairo.h>

// Font lookup on Linux. The editor names a font file that exists on macOS only; where the
// file is missing a stand-in is taken through fontconfig: family "Futura", then
// "Beteckna" (a geometric face of the same kind; its package also holds the fuller cut
// "BetecknaGS"), then the default sans face. A family counts only when its face draws every
// printable ASCII character (the plain Beteckna cut has no '.', '-', ':' or '%').
//
// The lookup runs once per process on a private fontconfig configuration that is released
// right after, so nothing of fontconfig stays behind in a host.

// Writes into out (capacity outSize) the file to open for path (null: the stand-in);
// false when none is found.
bool vcairo_resolve_font_file(const char* path, char* out, std::size_t outSize);

// Opens face 0 of a font file as a cairo face (one reference for the caller); null when
// the file is no font FreeType can open.
cairo_font_face_t* vcairo_open_font_face(const char* file);

// The face of a font file shared by the whole process, opened at the first request (one
// reference for the caller); null as vcairo_open_font_face. Every instance of the editor
// draws with the same face, so FreeType's library, face and cairo's glyph caches exist once.
cairo_font_face_t* vcairo_shared_font_face(const char* file);

// The stand-in face shared by the whole process (not referenced for the caller): the
// default of text painters made before a face was loaded, and of the toolkit's text field.
// Null only when no font at all can be found.
cairo_font_face_t* vcairo_default_font_face();

// Sets the font options every text of the editor is laid out with: unhinted metrics, so that
// glyph advances are not rounded to whole pixels one by one and small texts keep their
// letter spacing even, and outlines hinted only slightly.
void vcairo_set_text_options(cairo_t* cr);

// Text in the context's current face and size, laid out by the glyphs' advances (unhinted)
// and the face's kerning pairs (its `kern` table: "Lo", "Te", "-1" sit as the face's designer
// set them), with one exception for the decimal point: a face whose '.' advances by less than
// kMinPointAdvance em (the stand-in BetecknaGS gives it a tenth of an em, so -6.00 reads as
// -600 at the editor's sizes) gets that much room for it, unkerned, with the dot centred.
// Measuring, ink boxes and drawing all use this one layout, so centred texts and the gaps
// kept around labels stay right. vcairo_text_advance is the horizontal advance of the text;
// vcairo_text_ink its ink box as cairo_text_extents gives it, with the origin at (0, 0) and
// that advance; vcairo_show_text draws it with its origin at (x, y).
constexpr double kMinPointAdvance = 0.3;
double vcairo_text_advance(cairo_t* cr, const char* text);
void vcairo_text_ink(cairo_t* cr, const char* text, cairo_text_extents_t* ink);
void vcairo_show_text(cairo_t* cr, const char* text, double x, double y);
