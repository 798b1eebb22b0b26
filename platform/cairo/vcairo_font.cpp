#include "platform/cairo/vcairo_font.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <strings.h>
#include <sys/stat.h>
#include <vector>

#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

namespace
{

bool IsRegularFile(const char* path)
{
  struct stat st;
  return path && *path && stat(path, &st) == 0 && S_ISREG(st.st_mode);
}

// Whether the face draws every printable ASCII character: the editor's texts are numbers,
// signs, units and names, and a face without '.' or '-' would show boxes in them.
bool CoversPrintableAscii(FcPattern* match)
{
  FcCharSet* charset = nullptr;
  if (FcPatternGetCharSet(match, FC_CHARSET, 0, &charset) != FcResultMatch || !charset)
    return false;
  for (FcChar32 c = 0x20; c < 0x7F; ++c)
    if (!FcCharSetHasChar(charset, c))
      return false;
  return true;
}

// The file of the best match for family in config. When exact, only a face whose family
// really is the one asked for counts (fontconfig otherwise substitutes freely), and only
// when it covers printable ASCII.
bool MatchFamily(FcConfig* config, const char* family, bool exact, char* file, std::size_t fileSize)
{
  FcPattern* pattern = FcPatternCreate();
  if (!pattern)
    return false;
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
  FcConfigSubstitute(config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(config, pattern, &result);
  FcPatternDestroy(pattern);
  if (!match)
    return false;
  bool ok = false;
  FcChar8* matchedFile = nullptr;
  FcChar8* matchedFamily = nullptr;
  if (FcPatternGetString(match, FC_FILE, 0, &matchedFile) == FcResultMatch &&
      FcPatternGetString(match, FC_FAMILY, 0, &matchedFamily) == FcResultMatch &&
      (!exact || (strcasecmp(reinterpret_cast<const char*>(matchedFamily), family) == 0 &&
                  CoversPrintableAscii(match))))
  {
    std::snprintf(file, fileSize, "%s", reinterpret_cast<const char*>(matchedFile));
    ok = true;
  }
  FcPatternDestroy(match);
  return ok;
}

char gStandInFile[512];
bool gStandInFound = false;
std::once_flag gStandInOnce;

const char* StandInFile()
{
  std::call_once(gStandInOnce, [] {
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (!config)
      return;
    gStandInFound = MatchFamily(config, "Futura", true, gStandInFile, sizeof gStandInFile) ||
                    MatchFamily(config, "Beteckna", true, gStandInFile, sizeof gStandInFile) ||
                    MatchFamily(config, "BetecknaGS", true, gStandInFile, sizeof gStandInFile) ||
                    MatchFamily(config, "sans-serif", false, gStandInFile, sizeof gStandInFile);
    FcConfigDestroy(config);
  });
  return gStandInFound ? gStandInFile : nullptr;
}

// The FreeType library and face behind a cairo font face: freed together when cairo drops
// its last reference (its font caches may keep the face past its users).
struct FreeTypeFace
{
  FT_Library library = nullptr;
  FT_Face face = nullptr;
};

const cairo_user_data_key_t kFaceKey = {0};

void ReleaseFace(void* data)
{
  auto* ft = static_cast<FreeTypeFace*>(data);
  if (ft->face)
    FT_Done_Face(ft->face);
  if (ft->library)
    FT_Done_FreeType(ft->library);
  delete ft;
}

}  // namespace

bool vcairo_resolve_font_file(const char* path, char* out, std::size_t outSize)
{
  if (!out || outSize == 0)
    return false;
  out[0] = '\0';
  const char* file = IsRegularFile(path) ? path : StandInFile();
  if (!file)
    return false;
  std::snprintf(out, outSize, "%s", file);
  return true;
}

cairo_font_face_t* vcairo_open_font_face(const char* file)
{
  if (!IsRegularFile(file))
    return nullptr;
  auto* ft = new FreeTypeFace;
  if (FT_Init_FreeType(&ft->library) != 0)
  {
    ft->library = nullptr;
    ReleaseFace(ft);
    return nullptr;
  }
  if (FT_New_Face(ft->library, file, 0, &ft->face) != 0)
  {
    ft->face = nullptr;
    ReleaseFace(ft);
    return nullptr;
  }
  cairo_font_face_t* face = cairo_ft_font_face_create_for_ft_face(ft->face, 0);
  if (cairo_font_face_status(face) != CAIRO_STATUS_SUCCESS ||
      cairo_font_face_set_user_data(face, &kFaceKey, ft, ReleaseFace) != CAIRO_STATUS_SUCCESS)
  {
    cairo_font_face_destroy(face);
    ReleaseFace(ft);
    return nullptr;
  }
  return face;
}

cairo_font_face_t* vcairo_shared_font_face(const char* file)
{
  struct Opened
  {
    char file[512];
    cairo_font_face_t* face;
  };
  static std::mutex mutex;
  static std::vector<Opened> opened;  // kept for the process, as the library stays loaded
  if (!file)
    return nullptr;
  std::lock_guard<std::mutex> lock(mutex);
  for (const Opened& o : opened)
    if (std::strcmp(o.file, file) == 0)
      return o.face ? cairo_font_face_reference(o.face) : nullptr;
  Opened o{{0}, vcairo_open_font_face(file)};
  std::snprintf(o.file, sizeof o.file, "%s", file);
  opened.push_back(o);
  return o.face ? cairo_font_face_reference(o.face) : nullptr;
}

cairo_font_face_t* vcairo_default_font_face()
{
  static cairo_font_face_t* face = [] {
    const char* file = StandInFile();
    return file ? vcairo_open_font_face(file) : nullptr;
  }();
  return face;
}

namespace
{

// The options every text is laid out with, made once; released when the library goes (a
// host unloads the plug-in), as cairo copies them into each context that takes them.
struct TextOptions
{
  cairo_font_options_t* options = cairo_font_options_create();
  TextOptions()
  {
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  }
  ~TextOptions() { cairo_font_options_destroy(options); }
  TextOptions(const TextOptions&) = delete;
  TextOptions& operator=(const TextOptions&) = delete;
};

}  // namespace

void vcairo_set_text_options(cairo_t* cr)
{
  static const TextOptions text;
  if (cr)
    cairo_set_font_options(cr, text.options);
}

namespace
{

// A text's glyphs as the editor sets them (see vcairo_font.h). The glyphs live in a buffer of
// the layout's own when they fit, else in one cairo made for them.
class TextLayout
{
public:
  TextLayout(cairo_t* cr, const char* text, double x, double y);
  ~TextLayout()
  {
    if (glyphs != buffer)
      cairo_glyph_free(glyphs);
  }
  TextLayout(const TextLayout&) = delete;
  TextLayout& operator=(const TextLayout&) = delete;

  const cairo_glyph_t* Glyphs() const { return glyphs; }
  int Count() const { return count; }
  double Advance() const { return advance; }

private:
  // The face's decimal point when it needs widening: its glyph, its ink and advance.
  struct NarrowPoint
  {
    bool found = false;
    unsigned long index = 0;
    cairo_text_extents_t extents{};
  };
  static NarrowPoint FindNarrowPoint(cairo_scaled_font_t* font, double room);
  // Moves the glyphs; answers how far the pen after the last one moved.
  double Place(cairo_scaled_font_t* font, double emSize);

  cairo_glyph_t buffer[128];
  cairo_glyph_t* glyphs = buffer;
  int count = 0;
  double advance = 0.0;
};

TextLayout::TextLayout(cairo_t* cr, const char* text, double x, double y)
{
  if (!cr || !text || !*text)
    return;
  cairo_scaled_font_t* font = cairo_get_scaled_font(cr);
  count = static_cast<int>(sizeof buffer / sizeof buffer[0]);
  if (cairo_scaled_font_text_to_glyphs(font, x, y, text, -1, &glyphs, &count, nullptr, nullptr,
                                       nullptr) != CAIRO_STATUS_SUCCESS ||
      count <= 0)
  {
    if (glyphs != buffer)
      cairo_glyph_free(glyphs);
    glyphs = buffer;
    count = 0;
    return;
  }
  // Where the pen stands after the last glyph, before the glyphs move.
  cairo_text_extents_t last;
  cairo_scaled_font_glyph_extents(font, &glyphs[count - 1], 1, &last);
  const double end = glyphs[count - 1].x + last.x_advance;
  cairo_matrix_t matrix;
  cairo_get_font_matrix(cr, &matrix);
  advance = end + Place(font, matrix.xx) - x;
}

TextLayout::NarrowPoint TextLayout::FindNarrowPoint(cairo_scaled_font_t* font, double room)
{
  NarrowPoint point;
  cairo_glyph_t* glyph = nullptr;
  int n = 0;
  if (cairo_scaled_font_text_to_glyphs(font, 0.0, 0.0, ".", 1, &glyph, &n, nullptr, nullptr,
                                       nullptr) != CAIRO_STATUS_SUCCESS)
    return point;
  if (n == 1)
  {
    cairo_scaled_font_glyph_extents(font, glyph, 1, &point.extents);
    point.index = glyph[0].index;
    point.found = point.extents.x_advance < room;
  }
  cairo_glyph_free(glyph);
  return point;
}

// Each pair of glyphs moves by the face's kerning of it (FreeType reads the face's `kern`
// table; a face without one moves nothing), and everything after it with it. A decimal point
// narrower than kMinPointAdvance em gets that much room instead, unkerned, with the dot
// centred in it.
double TextLayout::Place(cairo_scaled_font_t* font, double emSize)
{
  const double room = kMinPointAdvance * emSize;
  const NarrowPoint point = FindNarrowPoint(font, room);
  const auto widened = [&](int i) { return point.found && glyphs[i].index == point.index; };
  FT_Face face = cairo_ft_scaled_font_lock_face(font);
  const bool kerned = face && FT_HAS_KERNING(face) && face->units_per_EM > 0;
  const double perUnit = kerned ? emSize / face->units_per_EM : 0.0;
  double shift = 0.0;
  for (int i = 0; i < count; ++i)
  {
    FT_Vector kerning{0, 0};
    if (kerned && i > 0 && !widened(i - 1) && !widened(i) &&
        FT_Get_Kerning(face, static_cast<FT_UInt>(glyphs[i - 1].index),
                       static_cast<FT_UInt>(glyphs[i].index), FT_KERNING_UNSCALED, &kerning) == 0)
      shift += static_cast<double>(kerning.x) * perUnit;
    glyphs[i].x += shift;
    if (widened(i))
    {
      const cairo_text_extents_t& e = point.extents;
      glyphs[i].x += (room - e.width) / 2.0 - e.x_bearing;
      shift += room - e.x_advance;
    }
  }
  if (face)
    cairo_ft_scaled_font_unlock_face(font);
  return shift;
}

}  // namespace

double vcairo_text_advance(cairo_t* cr, const char* text)
{
  return TextLayout(cr, text, 0.0, 0.0).Advance();
}

void vcairo_text_ink(cairo_t* cr, const char* text, cairo_text_extents_t* ink)
{
  if (!ink)
    return;
  *ink = cairo_text_extents_t{};
  const TextLayout layout(cr, text, 0.0, 0.0);
  if (layout.Count() > 0)
    cairo_glyph_extents(cr, layout.Glyphs(), layout.Count(), ink);
  ink->x_advance = layout.Advance();
  ink->y_advance = 0.0;
}

void vcairo_show_text(cairo_t* cr, const char* text, double x, double y)
{
  const TextLayout layout(cr, text, x, y);
  if (layout.Count() > 0)
    cairo_show_glyphs(cr, layout.Glyphs(), layout.Count());
  if (cr)
    cairo_new_path(cr);
}
