#pragma once

#include "platform/graphics/IBitmap.h"
#include "platform/graphics/IControl.h"

// Shows one bitmap, or one frame of a film strip: frame 0 when not bound to a parameter,
// else the frame of the bound parameter's value.
class IBitmapControl : public IControl
{
public:
  IBitmapControl(IEditorDelegate* plug, int x, int y, int paramIdx, const IBitmap& bitmap);
  IBitmapControl(IEditorDelegate* plug, int x, int y, const IBitmap& bitmap)
      : IBitmapControl(plug, x, y, -1, bitmap)
  {}

  bool Draw(IGraphics* graphics) override;
  IRECT OpaqueArea() const override;  // the frame, when the image has no alpha

  // round(value x (frames - 1)), within the strip.
  int FrameIndex() const;
  const IBitmap& Bitmap() const { return bitmap; }

protected:
  IBitmap bitmap;
};
