#pragma once

#include <array>
#include <atomic>
#include <bitset>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/cairo/LayerCache.h"
#include "platform/cairo/vcairo_gui.h"
#include "platform/graphics/IControl.h"
#include "plugin/analysis/FeedSettings.h"
#include "plugin/editor/Palette.h"
#include "plugin/editor/ViewRect.h"

class IPluginBase;
class vcairo_context;
class vcairo_text_painter;

// A panel cut off one side of the plot area ("left", "right", "top" or "bottom").
struct SidePanel
{
  std::string side;
  double left = 0.0, top = 0.0, right = 0.0, bottom = 0.0, width = 0.0, height = 0.0;
};

// Base of the five analysis views. Each analysis panel holds one view of each kind at the
// same rectangle; the panel's view menu shows one of them and hides the others.
//
// The base gives every view its geometry (a button strip along the bottom edge, the frame
// without the strip, the plot area inside it and the side panels a view may cut off it), the
// strip of round radio buttons "L", "R", "L + R" (channel group) and "IN", "OUT" (source
// group), the strip's click rule, and the drawing conventions below.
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

  static constexpr double kLabelSize = 9.0;

  // settings: the feed's, which the strip and the view's showing write (a view without a feed
  // passes none).
  VisualizerBase(IPluginBase* plug, vcairo_context* context, IRECT rect,
                 FeedSettings* settings = nullptr);
  ~VisualizerBase() override;

  // Shown or hidden, the feed is told.
  void SetHidden(bool hide) override;
  void HandleMouseDown(int x, int y, const IMouseMod& mod) override;
  // A double-click acts as the view's own press.
  void HandleMouseDoubleClick(int x, int y, const IMouseMod& mod) override;
  bool Draw(IGraphics* graphics) override;
  // Releases the strip's image, which the next drawing makes again; a view that releases
  // storage of its own calls this too.
  void CloseDrawing() override;

  // The strip's click rule: a press within the strip's band, within reach of a button's ring
  // or on its label, selects it (SelectButton); anything else changes nothing.
  void HandleStripClick(int x, int y);
  // Selects a shown button in its group; every call marks the view for redrawing.
  void SelectButton(int button);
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
  void SetShownButtons(ButtonFlags shown) { shownButtons = shown; }
  ButtonFlags ShownButtons() const { return shownButtons; }
  ButtonFlags SelectedButtons() const { return selectedButtons; }

  int32_t ChannelMode() const { return channelMode; }
  int32_t SignalSource() const { return signalSource; }

  const ViewRect& StripArea() const { return stripArea; }
  const ViewRect& FrameRect() const { return frameRect; }
  const ViewRect& PlotArea() const { return plotArea; }
  int StripHeight() const { return stripHeight; }
  double RingRadius() const { return ringRadius; }
  double InnerRadius() const { return innerRadius; }
  // x of button i's ring centre and of its label's centre.
  double RingCentreX(int button) const;
  double LabelCentreX(int button) const;
  // The rectangle a label is centred in.
  IRECT StripLabelRect(int button) const;
  double StripCentreY() const { return stripArea.top + stripHeight * 0.5; }

protected:
  // For a view's IdleTick: asks for the whole view when the values it draws from outside (the
  // curve record, say) differ from those it saw at the last tick.
  void RepaintOnChange(const std::array<double, 3>& values);

  // Cuts a panel of the given size off one side of the plot area, writes its rectangle into
  // panel and keeps a copy; a side other than the four names changes nothing.
  void AddSidePanel(SidePanel& panel, double size);
  // Moves every plot edge inwards by d; the margins record it.
  void InsetPlotArea(double d);
  // The plot area grown back by the margins: the frame the view fills.
  ViewRect UninsetPlotArea() const;

  // The whole pixels a rectangle of the view's geometry touches, grown by margin on every
  // side and kept within the view: for an AnimatedArea answered from fractional geometry.
  IRECT PixelBounds(const ViewRect& r, int margin = 0) const;
  // What a view drawn by the conventions above covers opaque: all of it (the frame fill is an
  // opaque grey, and so is the strip, right to its corners). A view that draws that way may
  // answer this from OpaqueArea; the base claims nothing by itself.
  IRECT ConventionalOpaqueArea() const { return GetDrawRECT(); }

  // The opening of every view's Draw: the cairo context, clipped to the view, or null when
  // there is nothing to draw (no drawing surface yet, or the view is hidden).
  cairo_t* BeginViewDraw();
  // The drawing conventions' opening (frame, rounded plot, clip) and closing (clip reset is
  // the caller's, then strip and end_draw) steps.
  void DrawFrameAndPlot(cairo_t* cr, const ViewRect& frame);
  void FinishDraw(cairo_t* cr);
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
  void PaintStrip(cairo_t* cr);

  std::unique_ptr<vcairo_text_painter> stripPainter;
  int stripHeight;
  ViewRect stripArea;
  ViewRect frameRect;
  ViewRect plotArea;
  struct Margins
  {
    double left = 0.0, right = 0.0, top = 0.0, bottom = 0.0;
  } plotMargins;
  std::array<SidePanel, 4> sidePanels;  // left, top, right, bottom
  FeedSettings* settings;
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
  double hitMargin = 3.0;
  std::array<double, kButtonCount> labelWidths{};  // as drawn, for the click rule
  cairo_surface_t* stripImage = nullptr;           // the strip as last painted, editor thread only;
                                                   // made at the first drawing, released at a close
  unsigned long stripImageKey = 0;                 // the selection and shown buttons it shows
  std::array<double, 3> tickValues{};              // RepaintOnChange's, at the last tick
};
