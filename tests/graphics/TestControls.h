/*
 * Test controls shared by the graphics tests. RecordingControl turns each drawing and mouse call
 * into a journal line such as "front drag 30 22 5 -3". When drawn, it fills its rectangle with its
 * colour through the pass's cairo context. Plate draws a filled rounded rectangle and a caption
 * through the vcairo layer instead of that context.
 */
#pragma once

#include <string>
#include <vector>

#include <cairo.h>

#include "platform/cairo/vcairo_gui.h"
#include "platform/cairo/vcairo_text_painter.h"
#include "platform/graphics/IControl.h"
#include "platform/graphics/IGraphics.h"

// A control that logs what reaches it into a shared journal and, when drawn, fills its
// rectangle with its own colour.
class RecordingControl : public IControl
{
public:
  // The journal may be null, in which case nothing is logged; a paramIdx of -1 leaves the control
  // unbound.
  RecordingControl(IEditorDelegate* plug, const IRECT& r, std::string name_,
                   std::vector<std::string>* journal_, int paramIdx = -1)
      : IControl(plug, r, paramIdx), name(std::move(name_)), journal(journal_)
  {}

  bool Draw(IGraphics* g) override
  {
    Note("draw");
    // With no cairo context for the pass the draw is still logged, but no pixel is painted.
    if (cairo_t* cr = g->PassCairo())
    {
      cairo_set_source_rgba(cr, red, green, blue, 1.0);
      cairo_rectangle(cr, rect.L, rect.T, rect.W(), rect.H());
      cairo_fill(cr);
    }
    return true;
  }
  void HandleMouseDown(int x, int y, const IMouseMod&) override { Note("down", x, y); }
  void HandleMouseUp(int x, int y, const IMouseMod&) override { Note("up", x, y); }
  void HandleMouseDrag(int x, int y, int dX, int dY, const IMouseMod&) override
  {
    // The deltas follow the coordinates, as in "drag 30 22 5 -3".
    Note("drag", x, y, " " + std::to_string(dX) + " " + std::to_string(dY));
  }
  void HandleMouseDoubleClick(int x, int y, const IMouseMod&) override { Note("dbl", x, y); }
  void HandleMouseWheel(int x, int y, const IMouseMod&, int delta) override
  {
    Note("wheel", x, y, " " + std::to_string(delta));
  }
  // The text is quoted so that an empty entry still shows, as "box text ''".
  void TakeEnteredText(const char* text) override
  {
    if (journal)
      journal->push_back(name + " text '" + text + "'");
  }

  // Tests change these between passes to see which pixels a pass repainted; the default is white.
  double red = 1.0, green = 1.0, blue = 1.0;

private:
  void Note(const char* what, int x = -1, int y = -1, const std::string& more = "")
  {
    if (!journal)
      return;
    std::string line = name + " " + what;
    // A negative x means no coordinates, which is how a draw is logged with no point.
    if (x >= 0)
      line += " " + std::to_string(x) + " " + std::to_string(y);
    journal->push_back(line + more);
  }

  std::string name;
  std::vector<std::string>* journal;
};

// A rounded plate with a caption, drawn through the cairo layer like the editor's own
// captions and value boxes.
class Plate : public IControl, public vcairo_gui
{
public:
  Plate(IEditorDelegate* plug, vcairo_context* context, const IRECT& r, std::string caption_,
        double textSize_)
      : IControl(plug, r),
        vcairo_gui(context, this),
        textRect(r),
        painter(context),
        caption(std::move(caption_)),
        textSize(textSize_)
  {}

  bool Draw(IGraphics*) override
  {
    // Plate ignores the IGraphics argument and paints on the context that get_cairo returns
    // between begin_draw and end_draw.
    begin_draw();
    cairo_t* cr = get_cairo();
    cairo_set_source_rgb(cr, fill[0], fill[1], fill[2]);
    rounded_rectangle(rect.L, rect.T, rect.W(), rect.H(), 3);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, ink[0], ink[1], ink[2]);
    painter.draw_text(cr, caption.c_str(), textRect, 2, 0, textSize);
    end_draw();
    return true;
  }

  double fill[3] = {0.3, 0.3, 0.3};
  double ink[3] = {0.8, 0.8, 0.8};
  IRECT textRect;  // the caption is centred in it; the whole plate unless set

private:
  vcairo_text_painter painter;
  std::string caption;
  double textSize;
};
