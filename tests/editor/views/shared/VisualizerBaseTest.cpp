// The view base: the geometry of the editor's panel, the side-panel cuts and plot insets, the
// strip as the views answer it (clicks, selection, the feed told, the faded buttons drawn), and
// the smooth-curve construction.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <random>
#include <vector>

#include "plugin/editor/views/knee/KneeControl.h"
#include "plugin/editor/views/scope/StereoControl.h"
#include "plugin/editor/views/shared/SmoothCurve.h"
#include "plugin/editor/views/spectrum/SpectrumControl.h"
#include "tests/support/EditorFixture.h"

namespace
{
using editor_test::EditorFixture;

// A view of the base alone, for what the views' constructors do with it.
class BareView : public VisualizerBase
{
public:
  BareView() : VisualizerBase(nullptr, nullptr, IRECT(210, 32, 565, 385)) {}
  using VisualizerBase::CutSidePanel;
  using VisualizerBase::InsetPlotArea;
  using VisualizerBase::UninsetPlotArea;
};

TEST(ViewGeometry, LeftPanel)
{
  BareView view;
  EXPECT_EQ(view.Strip().Area().top, 370);  // 353 / 23 as integers: a strip of 15, not 15.35
  EXPECT_EQ(view.FrameRect().bottom, 370);
  EXPECT_EQ(view.PlotArea().Height(), 338);
  EXPECT_EQ(view.PlotArea().Width(), 355);
}

// A rectangle's edges, to compare in one go; a rectangle from its edges.
std::array<double, 4> Edges(const ViewRect& r) { return {r.left, r.top, r.right, r.bottom}; }
ViewRect Rect(double l, double t, double r, double b) { return {l, t, r, b}; }

// Each side cut off the plot of the left panel (210, 32, 565, 370): the panel's rectangle, and
// the plot that is left.
TEST(ViewGeometry, SidePanelCuts)
{
  using Side = VisualizerBase::Side;
  const struct
  {
    Side side;
    ViewRect panel, plot;
  } cases[] = {
      {Side::kLeft, Rect(210, 32, 225, 370), Rect(225, 32, 565, 370)},
      {Side::kTop, Rect(210, 32, 565, 47), Rect(210, 47, 565, 370)},
      {Side::kRight, Rect(550, 32, 565, 370), Rect(210, 32, 550, 370)},
      {Side::kBottom, Rect(210, 355, 565, 370), Rect(210, 32, 565, 355)},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(static_cast<int>(c.side));
    BareView view;
    EXPECT_EQ(Edges(view.CutSidePanel(c.side, 15.0)), Edges(c.panel));
    EXPECT_EQ(Edges(view.PlotArea()), Edges(c.plot));
  }
}

// The insets, even and per side, move the plot's edges in; the margins give back the area
// before them.
TEST(ViewGeometry, PlotInsetsAndTheAreaBeforeThem)
{
  BareView view;
  view.CutSidePanel(VisualizerBase::Side::kBottom, 15.0);
  view.InsetPlotArea(3.0);
  EXPECT_EQ(view.PlotArea().left, 213);
  EXPECT_EQ(view.PlotArea().Width(), 349);
  view.InsetPlotArea(1.0, 2.0, 30.0, 0.0);
  EXPECT_EQ(Edges(view.PlotArea()), Edges(Rect(214, 37, 532, 352)));
  EXPECT_EQ(Edges(view.UninsetPlotArea()), Edges(Rect(210, 32, 565, 355)));
}

// The strip's click rule on the Knee view of the left panel, which shows the channel buttons.
TEST_F(EditorFixture, StripClicksSelectWithinTheirBounds)
{
  KneeControl* knee = editor().Knee(0);
  const struct
  {
    int x, y;
    int mode;  // channel mode afterwards; the view starts on "L + R" (2) each time
  } cases[] = {
      {261, 377, 0},  // 27.5 pixels right of the "L" ring: its reach includes the bound
      {262, 377, 2},  // just beyond it
      {234, 386, 0},  // the band reaches 8.5 pixels below the strip's centre
      {234, 387, 2}, {234, 368, 2},  // above the band
      {305, 377, 1}, {300, 200, 2},  // in the plot
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    knee->SelectButton(VisualizerBase::kBothButton);
    knee->HandleStripClick(c.x, c.y);
    EXPECT_EQ(knee->ChannelMode(), c.mode);
  }
  // Through the toolkit, as a user's press.
  graphics->OnMouseDown(305, 377, IMouseMod(true));
  graphics->OnMouseUp(305, 377, IMouseMod(true));
  graphics->OnMouseDown(234, 377, IMouseMod(true));
  graphics->OnMouseUp(234, 377, IMouseMod(true));
  EXPECT_EQ(knee->ChannelMode(), 0);
  EXPECT_EQ(knee->SelectedButtons(), VisualizerBase::ButtonFlags(0b01001));
}

TEST_F(EditorFixture, FadedButtonsIgnoreClicksButMarkTheView)
{
  KneeControl* knee = editor().Knee(0);
  Tick();
  ASSERT_FALSE(knee->IsDirty());
  knee->HandleStripClick(static_cast<int>(knee->RingCentreX(VisualizerBase::kOutButton)), 377);
  EXPECT_EQ(knee->SignalSource(), kInputSource);
  EXPECT_TRUE(knee->IsDirty());

  StereoControl* scope = editor().Scope(0);
  scope->SetShownButtons(VisualizerBase::ButtonFlags(0b11000));
  scope->HandleStripClick(static_cast<int>(scope->RingCentreX(VisualizerBase::kLeftButton)), 377);
  EXPECT_EQ(scope->ChannelMode(), kBothChannels);
}

// A button reaches five ring radii either side of its ring and no further, though the labels
// "L + R" and "OUT" reach further right: their zones end at 403.17 and 545.17.
TEST_F(EditorFixture, StripZonesEndFiveRingRadiiFromTheRing)
{
  ShowView(0, editor_test::kSpectrum);
  SpectrumControl* spectrum = editor().Spectrum(0);
  const struct
  {
    int x;
    int from, to;  // the group's selection before and after the click
  } cases[] = {
      {403, VisualizerBase::kLeftButton, VisualizerBase::kBothButton},
      {404, VisualizerBase::kLeftButton, VisualizerBase::kLeftButton},
      {406, VisualizerBase::kLeftButton, VisualizerBase::kLeftButton},  // on the label's ink
      {545, VisualizerBase::kInButton, VisualizerBase::kOutButton},
      {546, VisualizerBase::kInButton, VisualizerBase::kInButton},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.x);
    spectrum->SelectButton(c.from);
    spectrum->HandleStripClick(c.x, 377);
    EXPECT_TRUE(spectrum->SelectedButtons()[static_cast<size_t>(c.to)]);
  }
}

// A faded button keeps its light centre: only its ring, dot and label fade.
TEST_F(EditorFixture, FadedButtonsKeepTheirLightCentre)
{
  KneeControl* knee = editor().Knee(0);  // "IN" and "OUT" faded, "IN" selected
  Tick();
  const int y = static_cast<int>(knee->StripCentreY());
  const double light = 0.7 * 255, fadedRing = (0.6 * 0.8 + 0.2 * 0.2) * 255;
  for (int button : {VisualizerBase::kRightButton, VisualizerBase::kOutButton})
    EXPECT_NEAR(Rgb(static_cast<int>(knee->RingCentreX(button)), y) & 0xFF, light, 1) << button;
  // Around the faded "IN" dot (pixels whose centres lie 2.8 to 3 from the ring's centre), the
  // light ring between the dot and the faded dark ring.
  const int inX = static_cast<int>(knee->RingCentreX(VisualizerBase::kInButton));
  EXPECT_NEAR(Rgb(inX, y - 3) & 0xFF, light, 6);
  EXPECT_NEAR(Rgb(inX, y + 3) & 0xFF, light, 6);
  EXPECT_NEAR(Rgb(inX + 3, y) & 0xFF, light, 6);
  EXPECT_NEAR(Rgb(inX + 5, y) & 0xFF, fadedRing, 3) << "the ring still fades";
  EXPECT_NEAR(Rgb(inX + 5, y) & 0xFF, fadedRing, 6);
}

TEST_F(EditorFixture, EachGroupKeepsOneSelectionAndDoubleClicksSelectToo)
{
  SpectrumControl* spectrum = editor().Spectrum(0);
  ShowView(0, editor_test::kSpectrum);
  const int y = 377;
  graphics->OnMouseDown(static_cast<int>(spectrum->RingCentreX(VisualizerBase::kRightButton)), y,
                        IMouseMod(true));
  graphics->OnMouseUp(0, 0, IMouseMod(true));
  graphics->OnMouseDblClick(static_cast<int>(spectrum->RingCentreX(VisualizerBase::kOutButton)), y,
                            IMouseMod(true));
  graphics->OnMouseUp(0, 0, IMouseMod(true));
  EXPECT_EQ(spectrum->ChannelMode(), kRightChannel);
  EXPECT_EQ(spectrum->SignalSource(), kOutputSource);
  EXPECT_EQ(spectrum->SelectedButtons(), VisualizerBase::ButtonFlags(0b10010));
  // The other views of the panel keep their own selection.
  EXPECT_EQ(editor().Knee(0)->ChannelMode(), kBothChannels);
}

// Every view, drawn in either panel, lets its strip's image go when the editor closes.
TEST_F(EditorFixture, EveryViewReleasesItsStripImageAtAClose)
{
  for (int view = 0; view < 5; ++view)
  {
    ShowView(0, static_cast<editor_test::View>(view));
    ShowView(1, static_cast<editor_test::View>(view));
    ProcessConstant(0.5, 0.25, 512);  // the Waveform draws once it has a block
    Tick();
  }
  const auto holding = [this] {
    std::vector<int> views;  // panel * 10 + view
    for (int panel = 0; panel < 2; ++panel)
      for (int view = 0; view < 5; ++view)
        if (editor().PanelViews(panel)[static_cast<size_t>(view)]->Strip().HoldsImage())
          views.push_back(panel * 10 + view);
    return views;
  };
  ASSERT_EQ(holding(), (std::vector<int>{0, 1, 2, 3, 4, 10, 11, 12, 13, 14}));
  editor().SetOpen(false);
  EXPECT_EQ(holding(), std::vector<int>{});
}

// The construction against a direct solve of the same tridiagonal system (Gaussian
// elimination on the full matrix), on random rows of 3 to 40 points.
TEST(SmoothCurve, MatchesADirectSolveOfItsSystem)
{
  std::mt19937 random(7);
  std::uniform_real_distribution<double> value(-100.0, 100.0);
  SmoothCurve curve(64);
  for (int n = 3; n <= 40; ++n)
  {
    SCOPED_TRACE(n);
    std::vector<double> x(n), y(n);
    for (int i = 0; i < n; ++i)
    {
      x[i] = i * 3.0 + value(random) * 0.01;
      y[i] = value(random);
    }
    ASSERT_TRUE(curve.SmoothCurveControlPoints(x.data(), y.data(), n));

    const int m = n - 1;  // rows: one per segment
    std::vector<std::vector<double>> a(m, std::vector<double>(m + 1, 0.0));
    for (int r = 0; r < m; ++r)
    {
      if (r == 0)
      {
        a[r][0] = 2;
        a[r][1] = 1;
        a[r][m] = y[0] + 2 * y[1];
      }
      else if (r == m - 1)
      {
        a[r][r - 1] = 2;
        a[r][r] = 7;
        a[r][m] = 8 * y[n - 2] + y[n - 1];
      }
      else
      {
        a[r][r - 1] = 1;
        a[r][r] = 4;
        a[r][r + 1] = 1;
        a[r][m] = 4 * y[r] + 2 * y[r + 1];
      }
    }
    for (int col = 0; col < m; ++col)
      for (int r = col + 1; r < m; ++r)
      {
        const double f = a[r][col] / a[col][col];
        for (int k = col; k <= m; ++k)
          a[r][k] -= f * a[col][k];
      }
    std::vector<double> c1(m);
    for (int r = m - 1; r >= 0; --r)
    {
      double s = a[r][m];
      for (int k = r + 1; k < m; ++k)
        s -= a[r][k] * c1[k];
      c1[r] = s / a[r][r];
    }
    for (int i = 0; i < m; ++i)
    {
      EXPECT_NEAR(curve.FirstY()[i], c1[i], 1e-9) << i;
      const double second = i < m - 1 ? 2 * y[i + 1] - c1[i + 1] : (y[n - 1] + c1[m - 1]) * 0.5;
      EXPECT_NEAR(curve.SecondY()[i], second, 1e-9) << i;
    }
  }
}

TEST(SmoothCurve, StraightLineAndPeak)
{
  SmoothCurve curve(8);
  const double x[] = {0, 1, 2};
  const double y[] = {0, 1, 0};
  ASSERT_TRUE(curve.SmoothCurveControlPoints(x, y, 3));
  EXPECT_DOUBLE_EQ(curve.FirstX()[0], 1.0 / 3);
  EXPECT_DOUBLE_EQ(curve.FirstX()[1], 4.0 / 3);
  EXPECT_DOUBLE_EQ(curve.SecondX()[0], 2.0 / 3);
  EXPECT_DOUBLE_EQ(curve.SecondX()[1], 5.0 / 3);
  EXPECT_DOUBLE_EQ(curve.FirstY()[0], 0.5);
  EXPECT_DOUBLE_EQ(curve.FirstY()[1], 1.0);
  EXPECT_DOUBLE_EQ(curve.SecondY()[0], 1.0);
  EXPECT_DOUBLE_EQ(curve.SecondY()[1], 0.5);
}

TEST(SmoothCurve, RefusesTooFewOrTooManyPoints)
{
  SmoothCurve curve(4);
  const double p[] = {0, 1, 2, 3, 4};
  EXPECT_FALSE(curve.SmoothCurveControlPoints(p, p, 2));
  EXPECT_FALSE(curve.SmoothCurveControlPoints(p, p, 5));
  EXPECT_TRUE(curve.SmoothCurveControlPoints(p, p, 4));
  EXPECT_EQ(curve.PointCount(), 4);
}

}  // namespace
