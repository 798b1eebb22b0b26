#pragma once

#include <array>
#include <cstdint>

#include "platform/cairo/LayerCache.h"
#include "platform/cairo/vcairo_gui.h"
#include "platform/graphics/IControl.h"
#include "plugin/analysis/FeedSettings.h"
#include "plugin/editor/Palette.h"
#include "plugin/editor/ViewRect.h"
#include "plugin/editor/views/shared/ButtonStrip.h"

class IPluginBase;
class vcairo_context;

// Base of the five analysis views. Each analysis panel holds one view of each kind at the
// same rectangle; the panel's view menu shows one of them and hides the others.
//
// The base gives every view its geometry (the button strip along the bottom edge, the frame
// without the strip, the plot area inside it and the side panels a view may cut off it), the
// strip itself (ButtonStrip: "L", "R", "L + R" choose the channel, "IN", "OUT" the source),
// and the drawing conventions below.
//
// Drawing, in every view's Draw: begin_draw; fill the frame with palette::kFrameGrey; the
// rounded plot in palette::kPlotGrey, clipped to; the view's content; reset the clip and draw
// what lies outside the plot; DrawStrip; end_draw.
//
// Threads: the strip is clicked and drawn on the editor's thread; the channel and source it
// selects, and whether the view is shown, go to the view's feed through the feed's settings
// (FeedSettings), which the audio thread reads once per block. Everything else here is fixed
// at construction or editor-thread only.
class VisualizerBase : public IControl, public vcairo_gui
{
public:
  // The strip's buttons, named where the views and the editor name them.
  using Button = ButtonStrip::Button;
  using ButtonFlags = ButtonStrip::ButtonFlags;
  static constexpr int kButtonCount = ButtonStrip::kButtonCount;
  static constexpr Button kLeftButton = ButtonStrip::kLeftButton;
  static constexpr Button kRightButton = ButtonStrip::kRightButton;
  static constexpr Button kBothButton = ButtonStrip::kBothButton;
  static constexpr Button kInButton = ButtonStrip::kInButton;
  static constexpr Button kOutButton = ButtonStrip::kOutButton;

  // The sides of the plot area a panel can be cut off.
  enum class Side
  {
    kLeft,
    kTop,
    kRight,
    kBottom
  };

  // settings: the feed's, which the strip and the view's showing write (a view without a feed
  // passes none).
  VisualizerBase(IPluginBase* plug, vcairo_context* context, IRECT rect,
                 FeedSettings* settings = nullptr);

  // Shown or hidden, the feed is told.
  void SetHidden(bool hide) override;
  void HandleMouseDown(int x, int y, const IMouseMod& mod) override;
  // A double-click acts as the view's own press.
  void HandleMouseDoubleClick(int x, int y, const IMouseMod& mod) override;
  bool Draw(IGraphics* graphics) override;
  // Releases the strip's image, which the next drawing makes again; a view that releases
  // storage of its own calls this too.
  void CloseDrawing() override;

  // A press that reaches a strip button selects it (SelectButton); anything else changes
  // nothing.
  void HandleStripClick(int x, int y);
  // Selects a shown button in its group and tells the feed; every call marks the view for
  // redrawing.
  void SelectButton(int button);
  // The strip onto the view's cairo context: every view's Draw ends with it.
  void DrawStrip();

  // A redraw request for a change of what the view shows (a window moved, say), from any
  // thread. A hidden view asks nothing: showing it repaints it whole anyway, and a request of
  // a hidden control repaints its whole rectangle, under whichever view the panel shows.
  void RequestRedraw()
  {
    if (!IsHidden())
      SetDirty();
  }

  // Which buttons the view uses: the others are drawn faded and ignore clicks. The selection
  // does not change with it.
  void SetShownButtons(ButtonFlags shown) { strip.SetShown(shown); }
  ButtonFlags ShownButtons() const { return strip.Shown(); }
  ButtonFlags SelectedButtons() const { return strip.Selected(); }
  int32_t ChannelMode() const { return strip.ChannelMode(); }
  int32_t SignalSource() const { return strip.SignalSource(); }
  const ButtonStrip& Strip() const { return strip; }
  // Where a press reaches a button: x of its ring's centre, y of the strip's centre line.
  double RingCentreX(int button) const { return strip.RingCentreX(button); }
  double StripCentreY() const { return strip.CentreY(); }

  const ViewRect& FrameRect() const { return frameRect; }
  const ViewRect& PlotArea() const { return plotArea; }

protected:
  // For a view's IdleTick: asks for the whole view when the values it draws from outside (the
  // curve record, say) differ from those it saw at the last tick.
  void RepaintOnChange(const std::array<double, 3>& values);

  // Cuts a panel of the given size off one side of the plot area and returns it.
  ViewRect CutSidePanel(Side side, double size);
  // Moves every plot edge inwards by d, or each by its own amount; the margins record it.
  void InsetPlotArea(double d) { InsetPlotArea(d, d, d, d); }
  void InsetPlotArea(double left, double top, double right, double bottom);
  // The plot area grown back by the margins: the frame the view fills.
  ViewRect UninsetPlotArea() const;

  // OuterPixels of a rectangle of the view's geometry, kept within the view: for an
  // AnimatedArea answered from fractional geometry.
  IRECT PixelBounds(const ViewRect& r, int margin = 0) const;
  // What a view drawn by the conventions above covers opaque: all of it (the frame fill is an
  // opaque grey, and so is the strip, right to its corners). A view that draws that way may
  // answer this from OpaqueArea; the base claims nothing by itself.
  IRECT ConventionalOpaqueArea() const { return GetDrawRECT(); }

  // The opening of every view's Draw: the cairo context, clipped to the view, or null when
  // there is nothing to draw (no drawing surface yet, or the view is hidden).
  cairo_t* BeginViewDraw();
  // The drawing conventions' opening steps: frame, rounded plot, clip.
  void DrawFrameAndPlot(cairo_t* cr, const ViewRect& frame);
  // The view's unchanging part: painted from its kept layer while the editor is open, drawn
  // straight onto cr when there is no layer (a view drawn before opening, as tests do).
  template <class Draw>
  static void PaintStaticLayer(cairo_t* cr, LayerCache* layer, uint64_t key, Draw draw)
  {
    if (layer)
      layer->PaintOrDraw(cr, key, draw);
    else
      draw(cr);
  }
  // The key of a kept layer in which the strip is all that changes: its selection and shown
  // buttons. A view whose layer shows more builds on it.
  uint64_t LayerKey() const { return strip.Key(); }

  ViewRect frameRect;
  ViewRect plotArea;
  struct Margins
  {
    double left = 0.0, right = 0.0, top = 0.0, bottom = 0.0;
  } plotMargins;
  FeedSettings* settings;

private:
  ButtonStrip strip;
  std::array<double, 3> tickValues{};  // RepaintOnChange's, at the last tick
};
