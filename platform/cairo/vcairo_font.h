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

// The stand-in face shared by the whole process (not referenced for the caller): the
// default of text painters made before a face was loaded, and of the toolkit's text field.
// Null only when no font at all can be found.
cairo_font_face_t* vcairo_default_font_face();
