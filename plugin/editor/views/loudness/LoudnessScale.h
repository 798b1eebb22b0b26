#pragma once

#include <cairo.h>

#include <array>

#include "plugin/editor/views/loudness/LoudnessStrip.h"
#include "plugin/editor/views/loudness/LoudnessWindow.h"

class vcairo_context;
class vcairo_text_painter;

// The Loudness view's scale bar: the level labels of the full range, and the brackets around
// the dB window, which pass around the labels (an end that falls on a label would strike it
// out). Editor thread.
class LoudnessScale
{
public:
  // The labels are measured in the face the context's painter draws them in.
  LoudnessScale(const ViewRect& bar, vcairo_context* context);
  ~LoudnessScale();
  LoudnessScale(const LoudnessScale&) = delete;
  LoudnessScale& operator=(const LoudnessScale&) = delete;

  // Over the bar's background.
  void Draw(cairo_t* cr, vcairo_text_painter& painter, const FractionWindow& dbWindow) const;

private:
  void ClipOutLabels(cairo_t* cr) const;

  ViewRect bar;
  cairo_font_face_t* labelFace = nullptr;  // referenced
  std::array<double, 7> labels{-36.0, -30.0, -24.0, -18.0, -12.0, -6.0, 0.0};
};

// The brackets around the time window, over the navigator.
void DrawTimeBrackets(cairo_t* cr, const ViewRect& navigator, const FractionWindow& timeWindow);
