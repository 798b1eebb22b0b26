#include "plugin/editor/boxes/TextBox.h"

#include "core/IPluginBase.h"
#include "platform/cairo/vcairo_text_painter.h"
#include "plugin/editor/boxes/BoxFace.h"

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
  PaintBoxFill(cr, *this, backgroundColor);
  PaintBoxText(cr, *textPainter, *this, text.c_str(), textColor, textSize);
  end_draw();
  return true;
}

// A caption holds no value: nothing to store or push.
void TextBox::CommitValue(bool) {}

// A caption never changes: it is drawn when the area under it is, and when the toolkit's own
// flag asks for it (the first pass), not at every tick.
bool TextBox::NeedsRedraw() { return false; }
