#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <memory>

#include <cairo.h>

#include "platform/graphics/IRECT.h"
#include "plugin/analysis/SignalChoice.h"
#include "plugin/editor/ViewRect.h"

class vcairo_context;
class vcairo_text_painter;

// The strip of round radio buttons along the bottom edge of an analysis view: "L", "R",
// "L + R" choose the channel (channel mode 0, 1, 2), "IN", "OUT" the source (signal source 3,
// 4). Each group keeps exactly one button selected. A button that is not shown is drawn faded
// and ignores clicks; the selection does not change with the shown buttons.
//
// A button is a dark ring with a light centre, a dark dot when selected, and its label to its
// right; a faded button keeps its light centre, and its ring, dot and label are drawn at a
// fifth of their alpha.
//
// Editor thread only. The strip knows nothing of the view that holds it: the view tells its
// feed what the strip selects and marks itself for redrawing.
class ButtonStrip
{
public:
  static constexpr int kButtonCount = 5;
  enum Button
  {
    kLeftButton = 0,
    kRightButton,
    kBothButton,
    kInButton,
    kOutButton
  };
  using ButtonFlags = std::bitset<kButtonCount>;

  // The strip along the bottom of the view rectangle; context is the drawing context its
  // labels are drawn with.
  ButtonStrip(vcairo_context* context, const IRECT& view);
  ~ButtonStrip();
  ButtonStrip(const ButtonStrip&) = delete;
  ButtonStrip& operator=(const ButtonStrip&) = delete;

  // The button a press at (x, y) reaches, or -1: within the strip's band and within reach of
  // a ring, bounds included, the leftmost first.
  int ButtonAt(int x, int y) const;
  // Selects a shown button in its group and sets the group's value; false for a faded button
  // or a number that is none (nothing changes).
  bool Select(int button);

  // Paints the strip onto cr. It changes only with a click, so it is painted once into an
  // image of its own and copied from there until the selection or the shown buttons change.
  void Draw(cairo_t* cr);
  // Releases that image (when the editor closes); the next Draw makes it again.
  void ReleaseImage();
  bool HoldsImage() const { return image != nullptr; }

  void SetShown(ButtonFlags shown) { shownButtons = shown; }
  ButtonFlags Shown() const { return shownButtons; }
  ButtonFlags Selected() const { return selectedButtons; }
  // The selection and the shown buttons as bits: what a kept picture of the strip depends on.
  uint64_t Key() const
  {
    return shownButtons.to_ulong() << kButtonCount | selectedButtons.to_ulong();
  }
  int32_t ChannelMode() const { return channelMode; }
  int32_t SignalSource() const { return signalSource; }

  const ViewRect& Area() const { return area; }
  int Height() const { return height; }
  double CentreY() const { return area.top + height * 0.5; }
  double RingRadius() const { return ringRadius; }
  double InnerRadius() const { return innerRadius; }
  // x of a button's ring centre and of its label's centre.
  double RingCentreX(int button) const;
  double LabelCentreX(int button) const;
  // The rectangle a label is centred in.
  IRECT LabelRect(int button) const;

private:
  void Paint(cairo_t* cr);

  std::unique_ptr<vcairo_text_painter> painter;
  int height;  // a 23rd of the view's height, as an integer quotient
  ViewRect area;
  int32_t channelMode = kBothChannels;
  int32_t signalSource = kInputSource;
  std::array<double, kButtonCount> ringFractions{1.0 / 15, 4.0 / 15, 7.0 / 15, 10.0 / 15,
                                                 13.0 / 15};
  std::array<double, kButtonCount> labelFractions{2.0 / 15, 5.0 / 15, 8.0 / 15, 11.0 / 15,
                                                  14.0 / 15};
  std::array<int32_t, kButtonCount> buttonValues{0, 1, 2, 3, 4};
  ButtonFlags selectedButtons{0b01100};  // "L + R" and "IN"
  std::array<const char*, kButtonCount> buttonLabels{"L", "R", "L + R", "IN", "OUT"};
  ButtonFlags shownButtons{0b11111};
  double ringRadius;
  double innerRadius;
  double hitMargin = 3.0;            // added to ringRadius for a click's vertical reach
  cairo_surface_t* image = nullptr;  // the strip as last painted; made at the first drawing
  uint64_t imageKey = 0;             // the Key() it shows
};
