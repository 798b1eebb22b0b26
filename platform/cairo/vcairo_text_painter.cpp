#include "platform/cairo/vcairo_text_painter.h"

#include <cmath>
#include <cstddef>

#include "platform/cairo/vcairo_context.h"
#include "platform/cairo/vcairo_font.h"
#include "platform/graphics/Utf8.h"

namespace
{

// Cairo puts a context into a lasting error state on malformed UTF-8, after which nothing
// more is drawn with it: such bytes become '?' (in a bounded copy; longer texts are cut).
const char* Sanitised(const char* text, char* buffer, std::size_t size)
{
  const auto* s = reinterpret_cast<const unsigned char*>(text);
  // A sequence ends at the terminator, so four bytes may always be offered.
  const auto SequenceLength = [](const unsigned char* p) { return Utf8CharLength(p, 4); };
  std::size_t i = 0;
  while (s[i])
  {
    const std::size_t len = SequenceLength(s + i);
    if (len == 0)
      break;
    i += len;
  }
  if (!s[i])
    return text;  // well-formed: used as it is

  std::size_t out = 0;
  for (i = 0; s[i] && out + 1 < size;)
  {
    const std::size_t len = SequenceLength(s + i);
    if (len == 0)
    {
      buffer[out++] = '?';
      ++i;
    }
    else
    {
      if (out + len >= size)
        break;
      for (std::size_t k = 0; k < len; ++k)
        buffer[out++] = static_cast<char>(s[i + k]);
      i += len;
    }
  }
  buffer[out] = '\0';
  return buffer;
}

}  // namespace

vcairo_text_painter::vcairo_text_painter(vcairo_context* context)
{
  // The face is taken now or never: a face loaded later is not seen by this painter.
  if (context && context->font_loaded() && context->font_face())
    face = cairo_font_face_reference(context->font_face());
}

vcairo_text_painter::~vcairo_text_painter()
{
  if (face)
    cairo_font_face_destroy(face);
}

double vcairo_text_painter::text_width(const char* text, double size) const
{
  if (!text || !*text || !(size > 0.0) || !std::isfinite(size))
    return 0.0;
  char buffer[512];
  text = Sanitised(text, buffer, sizeof buffer);
  // Measured on a surface of its own: callers may have no drawing pass running.
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
  cairo_t* cr = cairo_create(surface);
  if (cairo_font_face_t* f = face ? face : vcairo_default_font_face())
    cairo_set_font_face(cr, f);
  cairo_set_font_size(cr, size);
  vcairo_set_text_options(cr);
  const double advance = vcairo_text_advance(cr, text);
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  return advance;
}

void vcairo_text_painter::draw_text(cairo_t* cr, const char* text, const IRECT& rect, int halign,
                                    int valign, double size)
{
  if (!cr || !text || !*text || !(size > 0.0) || !std::isfinite(size))
    return;
  char buffer[512];
  text = Sanitised(text, buffer, sizeof buffer);
  cairo_save(cr);
  if (cairo_font_face_t* f = face ? face : vcairo_default_font_face())
    cairo_set_font_face(cr, f);
  cairo_set_font_size(cr, size);
  vcairo_set_text_options(cr);

  cairo_text_extents_t ink;
  vcairo_text_ink(cr, text, &ink);
  cairo_font_extents_t font;
  cairo_font_extents(cr, &font);

  // Horizontally by the advance (texts of one column line up). Centred vertically by the
  // face's ascent and descent, so baselines do not jump between texts; at the top or bottom
  // the ink itself touches the edge.
  const double advance = ink.x_advance;
  double x;
  switch (halign)
  {
  case 1: x = rect.R - advance; break;
  case 2: x = rect.L + (rect.W() - advance) / 2.0; break;
  default: x = rect.L; break;
  }
  double y;
  switch (valign)
  {
  case 1: y = rect.T - ink.y_bearing; break;
  case 2: y = rect.B - (ink.y_bearing + ink.height); break;
  default: y = rect.T + (rect.H() - (font.ascent + font.descent)) / 2.0 + font.ascent; break;
  }
  vcairo_show_text(cr, text, x, y);
  cairo_restore(cr);
}
