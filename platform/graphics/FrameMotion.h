#pragma once

#include <cstdint>

#include "platform/graphics/IGraphics.h"

// How far an animated control moves at a drawing. A redraw tick may draw a control more than
// once (when several redrawn areas overlap it), and may stand for several frames of the
// redraw rate; the control's displayed values must move by exactly the tick's frames, once.
// A control that is not drawn (hidden, or the editor closed) does not move.
class FrameMotion
{
public:
  // The frames to advance at this drawing: the tick's frames at its first drawing of the
  // control, 0 at any later drawing in the same tick.
  int FramesToAdvance(const IGraphics* graphics)
  {
    if (!graphics || graphics->TickCount() == lastTick)
      return 0;
    lastTick = graphics->TickCount();
    return graphics->FramesThisTick();
  }

private:
  uint64_t lastTick = 0;  // tick counts start at 1
};
