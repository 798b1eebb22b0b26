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

// Lays the text out run by run between points; draws when draw is set. Answers the advance.
double LayOutText(cairo_t* cr, const char* text, double x, double y, bool draw)
{
  if (!cr || !text)
    return 0.0;
  cairo_text_extents_t point;
  cairo_text_extents(cr, ".", &point);
  cairo_matrix_t matrix;
  cairo_get_font_matrix(cr, &matrix);
  const double minPoint = kMinPointAdvance * matrix.xx;
  if (!std::strchr(text, '.') || point.x_advance >= minPoint)
  {
    cairo_text_extents_t all;
    cairo_text_extents(cr, text, &all);
    if (draw)
    {
      cairo_move_to(cr, x, y);
      cairo_show_text(cr, text);
    }
    return all.x_advance;
  }

  char run[512];
  double pen = 0.0;
  for (const char* p = text; *p;)
  {
    const char* dot = std::strchr(p, '.');
    const std::size_t length = dot ? static_cast<std::size_t>(dot - p) : std::strlen(p);
    std::size_t n = std::min<std::size_t>(length, sizeof run - 1);
    // A cut run ends on a whole character: cairo stops drawing after malformed UTF-8.
    while (n > 0 && n < length && (static_cast<unsigned char>(p[n]) & 0xC0) == 0x80)
      --n;
    if (n > 0)
    {
      std::memcpy(run, p, n);
      run[n] = '\0';
      cairo_text_extents_t e;
      cairo_text_extents(cr, run, &e);
      if (draw)
      {
        cairo_move_to(cr, x + pen, y);
        cairo_show_text(cr, run);
      }
      pen += e.x_advance;
    }
    if (!dot)
      break;
    if (draw)
    {
      cairo_move_to(cr, x + pen + (minPoint - point.width) / 2.0 - point.x_bearing, y);
      cairo_show_text(cr, ".");
    }
    pen += minPoint;
    p = dot + 1;
  }
  return pen;
}

}  // namespace

double vcairo_text_advance(cairo_t* cr, const char* text)
{
  return LayOutText(cr, text, 0.0, 0.0, false);
}

void vcairo_show_text(cairo_t* cr, const char* text, double x, double y)
{
  LayOutText(cr, text, x, y, true);
  if (cr)
    cairo_new_path(cr);
}
