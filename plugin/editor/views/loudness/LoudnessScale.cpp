#include "plugin/editor/views/loudness/LoudnessScale.h"

#include <cmath>

#include "platform/cairo/vcairo_context.h"
#include "platform/cairo/vcairo_font.h"
#include "platform/cairo/vcairo_text_painter.h"
#include "plugin/editor/Palette.h"
#include "plugin/editor/boxes/FormatValueText.h"
#include "plugin/editor/views/loudness/LoudnessLevel.h"

namespace
{
// The labels' size: that of "Hold" beside them and of the meter's scale, a size below the
// views' strip labels.
constexpr double kLabelSize = 8.0;
// What the brackets keep from a label's ink, sideways and above or below, in ems of the
// label size (3 and 1 pixels at size 8): a bracket's end in line with a label, closer than a
// gap, reads as a stroke through it.
constexpr double kLabelGapX = 0.375 * kLabelSize;
constexpr double kLabelGapY = 0.125 * kLabelSize;

// The rectangle a label is centred in.
IRECT LabelRect(const ViewRect& s, double label)
{
  const double y = s.bottom -
                   (label - LoudnessLevel::kMinDb) / LoudnessLevel::kDbRange * s.Height();
  return TruncatedRect({s.left, y - 20, s.right, y + 20});
}
}  // namespace

LoudnessScale::LoudnessScale(const ViewRect& b, vcairo_context* context) : bar(b)
{
  if (context && context->font_loaded() && context->font_face())
    labelFace = cairo_font_face_reference(context->font_face());
}

LoudnessScale::~LoudnessScale()
{
  if (labelFace)
    cairo_font_face_destroy(labelFace);
}

void LoudnessScale::Draw(cairo_t* cr, vcairo_text_painter& painter,
                         const FractionWindow& dbWindow) const
{
  const ViewRect& s = bar;
  palette::SetSource(cr, palette::kScaleLabel);
  for (double label : labels)
  {
    char text[32];
    FormatValueText(label, 0, text, sizeof text);
    painter.draw_text(cr, text, LabelRect(s, label), vcairo_text_painter::kCentre,
                      vcairo_text_painter::kMiddle, kLabelSize);
  }

  cairo_save(cr);
  ClipOutLabels(cr);
  const double yTop = s.bottom - s.Height() * dbWindow.hi;
  const double yBottom = s.bottom - s.Height() * dbWindow.lo;
  palette::SetSource(cr, palette::kCurveGrey);
  cairo_set_line_width(cr, 2.0);
  cairo_move_to(cr, s.left + 0.2 * s.Width(), yBottom);
  cairo_line_to(cr, s.left + 1.0, yBottom);
  cairo_line_to(cr, s.left + 1.0, yTop);
  cairo_line_to(cr, s.left + 0.2 * s.Width(), yTop);
  cairo_stroke(cr);
  cairo_move_to(cr, s.right - 0.2 * s.Width(), yBottom);
  cairo_line_to(cr, s.right - 1.0, yBottom);
  cairo_line_to(cr, s.right - 1.0, yTop);
  cairo_line_to(cr, s.right - 0.2 * s.Width(), yTop);
  cairo_stroke(cr);
  cairo_restore(cr);
}

// Clips to the bar (with room for the brackets' line width) without the labels' ink, each
// grown by the gaps. The ink is measured as the painter lays the text out: centred by its
// advance, the baseline centred by the face's ascent and descent in the same rectangle. The
// path outlives the font settings restored below; the clip is the caller's.
void LoudnessScale::ClipOutLabels(cairo_t* cr) const
{
  const ViewRect& s = bar;
  cairo_font_face_t* face = labelFace ? labelFace : vcairo_default_font_face();
  if (!face)
    return;
  cairo_new_path(cr);
  cairo_rectangle(cr, s.left - 2, s.top - 2, s.Width() + 4, s.Height() + 4);
  cairo_save(cr);
  cairo_set_font_face(cr, face);
  cairo_set_font_size(cr, kLabelSize);
  cairo_font_extents_t font;
  cairo_font_extents(cr, &font);
  for (double label : labels)
  {
    char text[32];
    FormatValueText(label, 0, text, sizeof text);
    const IRECT r = LabelRect(s, label);
    cairo_text_extents_t ink;
    vcairo_text_ink(cr, text, &ink);
    const double originX = r.L + (r.W() - ink.x_advance) / 2.0;
    const double baseline = r.T + (r.H() - (font.ascent + font.descent)) / 2.0 + font.ascent;
    // Whole pixels, so that the brackets' ends stay crisp wherever the glyphs fall.
    const double x0 = std::floor(originX + ink.x_bearing - kLabelGapX);
    const double y0 = std::floor(baseline + ink.y_bearing - kLabelGapY);
    const double x1 = std::ceil(originX + ink.x_bearing + ink.width + kLabelGapX);
    const double y1 = std::ceil(baseline + ink.y_bearing + ink.height + kLabelGapY);
    cairo_rectangle(cr, x0, y0, x1 - x0, y1 - y0);
  }
  cairo_restore(cr);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  cairo_clip(cr);
}

void DrawTimeBrackets(cairo_t* cr, const ViewRect& nav, const FractionWindow& timeWindow)
{
  const double xL = nav.right - timeWindow.hi * nav.Width();
  const double xF = nav.right - timeWindow.lo * nav.Width();
  palette::SetSource(cr, palette::kCurveGrey);
  cairo_set_line_width(cr, 2.0);
  cairo_move_to(cr, xL, nav.top + 0.25 * nav.Height());
  cairo_line_to(cr, xL, nav.top + 1.0);
  cairo_line_to(cr, xF, nav.top + 1.0);
  cairo_line_to(cr, xF, nav.top + 0.25 * nav.Height());
  cairo_stroke(cr);
  cairo_move_to(cr, xL, nav.bottom - 0.25 * nav.Height());
  cairo_line_to(cr, xL, nav.bottom - 1.0);
  cairo_line_to(cr, xF, nav.bottom - 1.0);
  cairo_line_to(cr, xF, nav.bottom - 0.25 * nav.Height());
  cairo_stroke(cr);
}
