// Draws the editor's two bitmaps: the 950 x 400 background and the 60-frame knob strip.
//
//   imagegen OUTPUT_DIR
//
// Everything is drawn from paths (no fonts), so the output does not depend on the fonts of
// the build machine. The knobs stand where the editor's layout puts them; the controls draw
// their own texts and contents over the recessed areas painted here.

#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/cairo/vcairo_shapes.h"
#include "plugin/editor/EditorLayout.h"
#include "plugin/editor/Palette.h"

namespace
{

constexpr int kWidth = layout::kEditorWidth;
constexpr int kHeight = layout::kEditorHeight;
// A knob frame: its left layout::kKnobSize pixels take the mouse; the art is centred on the
// axis of the caption and value box above and below it, 35 pixels in, and its arc reaches
// past the mouse area.
constexpr int kKnobFrameWidth = layout::kKnobColumnStep;
constexpr int kKnobFrameHeight = layout::kKnobSize;
constexpr double kKnobCentreX = 35.0;
constexpr double kKnobCentreY = 29.0;

struct Rgba
{
  double r, g, b, a;
};

void FillVerticalGradient(cairo_t* cr, double top, double bottom, const Rgba& a, const Rgba& b)
{
  cairo_pattern_t* p = cairo_pattern_create_linear(0, top, 0, bottom);
  cairo_pattern_add_color_stop_rgba(p, 0, a.r, a.g, a.b, a.a);
  cairo_pattern_add_color_stop_rgba(p, 1, b.r, b.g, b.b, b.a);
  cairo_set_source(cr, p);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
}

// A panel sunk into the faceplate: dark fill, a shadow along the top edge and a faint
// highlight along the bottom edge, as if lit from above.
void RecessedPanel(cairo_t* cr, double x, double y, double w, double h, double r)
{
  vcairo_rounded_rectangle(cr, x, y + 1, w, h, r);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.06);
  cairo_fill(cr);

  vcairo_rounded_rectangle(cr, x, y, w, h, r);
  FillVerticalGradient(cr, y, y + h, {0.055, 0.058, 0.064, 1}, {0.075, 0.078, 0.085, 1});

  cairo_save(cr);
  vcairo_rounded_rectangle(cr, x, y, w, h, r);
  cairo_clip(cr);
  cairo_rectangle(cr, x, y, w, 6);
  FillVerticalGradient(cr, y, y + 6, {0, 0, 0, 0.45}, {0, 0, 0, 0});
  cairo_restore(cr);

  vcairo_rounded_rectangle(cr, x + 0.5, y + 0.5, w - 1, h - 1, r);
  cairo_set_source_rgba(cr, 0, 0, 0, 0.55);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
}

// The product name as a geometric, stroked wordmark. (x, y) is the top left of the capitals.
double WordmarkWidth(double h)
{
  const double gap = 0.55 * h;
  return (0.8 + 1.0 + 0.68 + 0.66 + 0.0 + 0.76 + 0.74) * h + 6 * gap;
}

void DrawWordmark(cairo_t* cr, double x, double y, double h)
{
  const double gap = 0.55 * h;
  cairo_save(cr);
  cairo_set_line_width(cr, 1.6);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  double px = x;

  // V
  double w = 0.8 * h;
  cairo_move_to(cr, px, y);
  cairo_line_to(cr, px + w / 2, y + h);
  cairo_line_to(cr, px + w, y);
  px += w + gap;

  // O
  w = 1.0 * h;
  cairo_new_sub_path(cr);
  cairo_arc(cr, px + w / 2, y + h / 2, h / 2, 0, 2 * M_PI);
  px += w + gap;

  // R
  w = 0.68 * h;
  const double bowl = 0.54 * h;
  cairo_move_to(cr, px, y + h);
  cairo_line_to(cr, px, y);
  cairo_line_to(cr, px + w - bowl / 2, y);
  cairo_arc(cr, px + w - bowl / 2, y + bowl / 2, bowl / 2, -M_PI / 2, M_PI / 2);
  cairo_line_to(cr, px, y + bowl);
  cairo_move_to(cr, px + w * 0.45, y + bowl);
  cairo_line_to(cr, px + w, y + h);
  px += w + gap;

  // S: two half-ellipses, drawn in a scaled space and stroked in the unscaled one.
  w = 0.66 * h;
  cairo_save(cr);
  cairo_translate(cr, px + w / 2, y);
  cairo_scale(cr, w / 2, h / 4);
  cairo_new_sub_path(cr);
  cairo_arc_negative(cr, 0, 1, 1, -M_PI / 5, M_PI / 2);
  cairo_arc(cr, 0, 3, 1, -M_PI / 2, M_PI - M_PI / 5);
  cairo_restore(cr);
  px += w + gap;

  // I
  cairo_move_to(cr, px, y);
  cairo_line_to(cr, px, y + h);
  px += gap;

  // N
  w = 0.76 * h;
  cairo_move_to(cr, px, y + h);
  cairo_line_to(cr, px, y);
  cairo_line_to(cr, px + w, y + h);
  cairo_line_to(cr, px + w, y);
  px += w + gap;

  // T
  w = 0.74 * h;
  cairo_move_to(cr, px, y);
  cairo_line_to(cr, px + w, y);
  cairo_move_to(cr, px + w / 2, y);
  cairo_line_to(cr, px + w / 2, y + h);

  cairo_set_source_rgba(cr, 0.80, 0.82, 0.84, 0.92);
  cairo_stroke(cr);
  cairo_restore(cr);
}

// A small transfer-curve mark beside the wordmark: unity slope up to a knee, then flat.
void DrawKneeMark(cairo_t* cr, double x, double y, double s)
{
  cairo_save(cr);
  vcairo_rounded_rectangle(cr, x, y, s, s, 2);
  cairo_set_source_rgba(cr, 0.05, 0.055, 0.06, 1);
  cairo_fill_preserve(cr);
  cairo_set_source_rgba(cr, 0, 0, 0, 0.6);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  cairo_move_to(cr, x + 2.5, y + s - 2.5);
  cairo_line_to(cr, x + s * 0.5, y + s * 0.5);
  cairo_line_to(cr, x + s - 2.5, y + s * 0.36);
  palette::SetSource(cr, palette::kCurveGreen);  // the views' curve colour: one instrument
  cairo_set_line_width(cr, 1.5);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke(cr);
  cairo_restore(cr);
}

void Hairline(cairo_t* cr, double x0, double x1, double y)
{
  cairo_move_to(cr, x0, y + 0.5);
  cairo_line_to(cr, x1, y + 0.5);
  cairo_set_source_rgba(cr, 0, 0, 0, 0.5);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  cairo_move_to(cr, x0, y + 1.5);
  cairo_line_to(cr, x1, y + 1.5);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.05);
  cairo_stroke(cr);
}

// Knob section: three rows of two knobs, each with a caption above and a value box below.
void DrawKnobSection(cairo_t* cr)
{
  // Faceplate of the section, a shade lighter than the rest.
  vcairo_rounded_rectangle(cr, 3, 30, 124, 360, 4);
  FillVerticalGradient(cr, 30, 390, {0.165, 0.17, 0.18, 1}, {0.125, 0.13, 0.14, 1});
  vcairo_rounded_rectangle(cr, 3.5, 30.5, 123, 359, 4);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.05);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);

  // Separators between the groups: detector, timing, output.
  Hairline(cr, 10, 120, 164);
  Hairline(cr, 10, 120, 279);

  for (int row = 0; row < 3; ++row)
  {
    for (int col = 0; col < 2; ++col)
    {
      const double kx = layout::KnobX(col);
      const double ky = layout::KnobY(row);
      // Soft shadow the knob casts onto the plate.
      const double cx = kx + kKnobCentreX, cy = ky + kKnobCentreY + 2;
      cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 12, cx, cy, 24);
      cairo_pattern_add_color_stop_rgba(p, 0, 0, 0, 0, 0.35);
      cairo_pattern_add_color_stop_rgba(p, 1, 0, 0, 0, 0);
      cairo_set_source(cr, p);
      cairo_arc(cr, cx, cy, 24, 0, 2 * M_PI);
      cairo_fill(cr);
      cairo_pattern_destroy(p);

      // Display well behind the value box (x + 5 .. x + 65, y + 65 .. y + 80).
      RecessedPanel(cr, kx + 9, ky + 64, 52, 17, 3);
    }
  }
}

void DrawBackground(cairo_t* cr)
{
  // Faceplate: dark graphite, slightly lighter towards the top.
  cairo_rectangle(cr, 0, 0, kWidth, kHeight);
  FillVerticalGradient(cr, 0, kHeight, {0.135, 0.14, 0.15, 1}, {0.085, 0.088, 0.095, 1});

  // Header band with the wordmark at the right.
  cairo_rectangle(cr, 0, 0, kWidth, 25);
  FillVerticalGradient(cr, 0, 25, {0.17, 0.175, 0.185, 1}, {0.14, 0.145, 0.155, 1});
  Hairline(cr, 0, kWidth, 25);

  const double markH = 10;
  const double wordW = WordmarkWidth(markH);
  const double wordX = 935 - wordW;
  DrawWordmark(cr, wordX, 8, markH);
  DrawKneeMark(cr, wordX - 24, 6, 14);

  DrawKnobSection(cr);

  // Meter bay (the meter draws itself at 132, 33 .. 195, 386).
  RecessedPanel(cr, 129, 30, 69, 359, 3);

  // Analysis bays (views at 210, 32 .. 565, 385 and 580, 32 .. 935, 385).
  RecessedPanel(cr, 205, 28, 365, 361, 4);
  RecessedPanel(cr, 575, 28, 365, 361, 4);
}

// One knob frame. t runs from 0 (pointer at seven o'clock) to 1 (five o'clock).
// The knob sits a little low in its frame, below the caption's text, and on the caption's
// and value box's axis.
void DrawKnob(cairo_t* cr, double t)
{
  const double cx = kKnobCentreX, cy = kKnobCentreY;
  const double arcR = 19.5, bodyR = 15.0, faceR = 12.0;
  const double a0 = 0.75 * M_PI;         // seven o'clock, y pointing down
  const double a = a0 + t * 1.5 * M_PI;  // 270 degrees of travel

  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);

  // Track and value arc.
  cairo_set_line_width(cr, 2.5);
  cairo_arc(cr, cx, cy, arcR, a0, a0 + 1.5 * M_PI);
  cairo_set_source_rgba(cr, 0.03, 0.032, 0.036, 0.9);
  cairo_stroke(cr);
  if (t > 0)
  {
    cairo_arc(cr, cx, cy, arcR, a0, a);
    palette::SetSource(cr, palette::kCurveGreen);  // the views' curve colour: one instrument
    cairo_stroke(cr);
  }

  // Body: a cap lit from above, with a dark rim.
  cairo_arc(cr, cx, cy + 1.2, bodyR + 0.6, 0, 2 * M_PI);
  cairo_set_source_rgba(cr, 0, 0, 0, 0.5);
  cairo_fill(cr);
  cairo_arc(cr, cx, cy, bodyR, 0, 2 * M_PI);
  FillVerticalGradient(cr, cy - bodyR, cy + bodyR, {0.36, 0.37, 0.39, 1}, {0.12, 0.125, 0.13, 1});
  cairo_arc(cr, cx, cy, bodyR - 0.5, 0, 2 * M_PI);
  cairo_set_source_rgba(cr, 0.02, 0.02, 0.025, 0.8);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);

  // Face: slightly concave, so its shading runs the other way.
  cairo_arc(cr, cx, cy, faceR, 0, 2 * M_PI);
  FillVerticalGradient(cr, cy - faceR, cy + faceR, {0.17, 0.175, 0.185, 1}, {0.25, 0.255, 0.27, 1});
  cairo_arc(cr, cx, cy, faceR, 0, 2 * M_PI);
  cairo_pattern_t* rim = cairo_pattern_create_linear(0, cy - faceR, 0, cy + faceR);
  cairo_pattern_add_color_stop_rgba(rim, 0, 0, 0, 0, 0.5);
  cairo_pattern_add_color_stop_rgba(rim, 1, 1, 1, 1, 0.12);
  cairo_set_source(cr, rim);
  cairo_set_line_width(cr, 0.8);
  cairo_stroke(cr);
  cairo_pattern_destroy(rim);

  // Pointer.
  const double ux = std::cos(a), uy = std::sin(a);
  cairo_move_to(cr, cx + ux * 4.5, cy + uy * 4.5);
  cairo_line_to(cr, cx + ux * (bodyR - 1.5), cy + uy * (bodyR - 1.5));
  cairo_set_source_rgba(cr, 0.94, 0.95, 0.96, 1);
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
}

bool WritePng(cairo_surface_t* surface, const std::filesystem::path& path)
{
  const cairo_status_t status = cairo_surface_write_to_png(surface, path.c_str());
  if (status != CAIRO_STATUS_SUCCESS)
  {
    std::fprintf(stderr, "imagegen: cannot write %s: %s\n", path.c_str(),
                 cairo_status_to_string(status));
    return false;
  }
  return true;
}

bool MakeBackground(const std::filesystem::path& path)
{
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight);
  cairo_t* cr = cairo_create(s);
  DrawBackground(cr);
  cairo_destroy(cr);
  const bool ok = WritePng(s, path);
  cairo_surface_destroy(s);
  return ok;
}

bool MakeKnobStrip(const std::filesystem::path& path)
{
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kKnobFrameWidth,
                                                  kKnobFrameHeight * layout::kKnobFrames);
  cairo_t* cr = cairo_create(s);
  for (int i = 0; i < layout::kKnobFrames; ++i)
  {
    cairo_save(cr);
    cairo_rectangle(cr, 0, i * kKnobFrameHeight, kKnobFrameWidth, kKnobFrameHeight);
    cairo_clip(cr);
    cairo_translate(cr, 0, i * kKnobFrameHeight);
    DrawKnob(cr, static_cast<double>(i) / (layout::kKnobFrames - 1));
    cairo_restore(cr);
  }
  cairo_destroy(cr);
  const bool ok = WritePng(s, path);
  cairo_surface_destroy(s);
  return ok;
}

}  // namespace

int main(int argc, char** argv)
{
  const char* usage = "usage: imagegen OUTPUT_DIR\n"
                      "draws the editor's background.png and knob.png into OUTPUT_DIR\n";
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0))
  {
    std::fputs(usage, stdout);
    return 0;
  }
  if (argc != 2 || argv[1][0] == '-')
  {
    std::fputs(usage, stderr);
    return 2;
  }
  const std::filesystem::path dir(argv[1]);
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec)
  {
    std::fprintf(stderr, "imagegen: cannot create %s: %s\n", dir.c_str(), ec.message().c_str());
    return 1;
  }
  const bool ok = MakeBackground(dir / "background.png") && MakeKnobStrip(dir / "knob.png");
  cairo_debug_reset_static_data();
  return ok ? 0 : 1;
}
