#pragma once

#include <memory>
#include <string>

#include "platform/cairo/vcairo_gui.h"
#include "platform/graphics/IControl.h"
#include "plugin/editor/Palette.h"
#include "plugin/editor/ViewRect.h"

class IPluginBase;
class vcairo_context;
class vcairo_text_painter;

// A static caption drawn with cairo ("Threshold", "Ratio", ...). It takes no input and is
// redrawn whenever a pass repaints the area under it. The plug-in constructor sets its text and
// colours right after construction; nothing changes them later.
class TextBox : public IControl, public vcairo_gui, public ViewRect
{
public:
  TextBox(IPluginBase* plug, vcairo_context* context, IRECT rect);
  ~TextBox() override;

  bool Draw(IGraphics* graphics) override;
  void CommitValue(bool changed) override;
  bool NeedsRedraw() override;

  double textSize = 11.0;
  palette::Colour backgroundColor{0.3, 0.3, 0.3, 1.0};
  palette::Colour textColor{0.8, 0.8, 0.8, 1.0};

private:
  std::unique_ptr<vcairo_text_painter> textPainter;

public:
  std::string text = "No text set...";
};
