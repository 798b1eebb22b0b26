#include "plugin/editor/boxes/TextBox.h"

#include "core/IPluginBase.h"
#include "platform/cairo/vcairo_text_painter.h"

TextBox::TextBox(IPluginBase* plug, vcairo_context* context, IRECT rect)
    : IControl(plug, rect),
      vcairo_gui(context, this),
      ViewRect(ViewRectOf(rect)),
      textPainter(std::make_unique<vcairo_text_painter>(context))
{}

TextBox::~TextBox() = default;

bool TextBox::Draw(IGraphics*)
{
  cairo_t* cr = get_cairo();
  if (!cr)
    return false;
  begin_draw();
  cairo_set_source_rgba(cr, backgroundColor[0], backgroundColor[1], backgroundColor[2],
                        backgroundColor[3]);
  cairo_rectangle(cr, left, top, width, height);
  cairo_fill(cr);
  cairo_set_source_rgba(cr, textColor[0], textColor[1], textColor[2], textColor[3]);
  textPainter->draw_text(cr, text.c_str(),
                         IRECT(static_cast<int>(left), static_cast<int>(top),
                               static_cast<int>(right), static_cast<int>(bottom)),
                         vcairo_text_painter::kCentre, vcairo_text_painter::kMiddle, textSize);
  end_draw();
  return true;
}

// A caption holds no value: nothing to store or push.
void TextBox::CommitValue(bool) {}

// A caption never changes: it is drawn when the area under it is, and when the toolkit's own
// flag asks for it (the first pass), not at every tick.
bool TextBox::NeedsRedraw() { return false; }
