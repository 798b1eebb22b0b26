#include "plugin/editor/views/scope/StereoControl.h"

#include <emmintrin.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/cairo/vcairo_text_painter.h"

namespace
{
constexpr double kCos45 = 0.7071067811865476;
constexpr double kSin45 = 0.7071067811865475;
constexpr double kDiscRadius = 1.0;
constexpr double kDiscAlpha = 0.95;

// A disc of radius 1 as cairo fills it, at each of kPhases x kPhases sub-pixel positions:
// 3 x 3 coverages each.
constexpr int kPhases = 8;
using DiscKernels = std::array<std::array<uint8_t, 9>, kPhases * kPhases>;

// The disc as cairo fills it, centred at (1 + px / kPhases, 1 + py / kPhases) of a 3 x 3 pixel
// kernel. The same for every view: made once per process.
DiscKernels MakeDiscKernels()
{
  DiscKernels kernels{};
  cairo_surface_t* kernel = cairo_image_surface_create(CAIRO_FORMAT_A8, 4, 4);
  for (int py = 0; py < kPhases; ++py)
  {
    for (int px = 0; px < kPhases; ++px)
    {
      cairo_t* cr = cairo_create(kernel);
      cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
      cairo_paint(cr);
      cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
      cairo_arc(cr, 1.0 + static_cast<double>(px) / kPhases,
                1.0 + static_cast<double>(py) / kPhases, kDiscRadius, 0.0, 2.0 * M_PI);
      cairo_fill(cr);
      cairo_destroy(cr);
      cairo_surface_flush(kernel);
      const unsigned char* data = cairo_image_surface_get_data(kernel);
      const int stride = cairo_image_surface_get_stride(kernel);
      auto& k = kernels[static_cast<size_t>(py * kPhases + px)];
      for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
          k[static_cast<size_t>(row * 3 + col)] = data ? data[row * stride + col] : 0;
    }
  }
  cairo_surface_destroy(kernel);
  return kernels;
}

const DiscKernels& Kernels()
{
  static const DiscKernels kernels = MakeDiscKernels();
  return kernels;
}

// The square around a circle, with room for a disc on its edge and for rounding.
IRECT AroundCircle(double cx, double cy, double r)
{
  return OuterPixels({cx - r, cy - r, cx + r, cy + r}, 2);
}

IRECT LabelRect(double cx, double cy)
{
  return TruncatedRect({cx - 20, cy - 20, cx + 20, cy + 20});
}

// The cloud's place: the largest circle centred in the plot, a little inside it.
StereoControl::PolarGrid PolarGridOf(const ViewRect& plot)
{
  StereoControl::PolarGrid g;
  g.minSide = std::min(plot.Width(), plot.Height());
  g.gridRadius = g.minSide * 0.95 * 0.5;
  g.centreX = plot.left + plot.Width() * 0.5;
  g.centreY = plot.top + plot.Height() * 0.5;
  return g;
}
}  // namespace

StereoControl::StereoControl(IPluginBase* plug, vcairo_context* context, IRECT rect,
                             ScopeFeed& feed_)
    : VisualizerBase(plug, context, rect, &feed_.Settings()),
      feed(feed_),
      labelPainter(std::make_unique<vcairo_text_painter>(context))
{
  InsetPlotArea(3.0);
  grid = PolarGridOf(plotArea);
}

StereoControl::~StereoControl() = default;

void StereoControl::OpenDrawing()
{
  if (cloud)
    return;
  staticLayer = std::make_unique<LayerCache>(GetRECT());
  const PolarGrid& g = grid;
  cloud = std::make_unique<CoverageImage>(AroundCircle(g.centreX, g.centreY, g.gridRadius),
                                          palette::Faded(palette::kCurveGreen, kDiscAlpha));
  cloud->SetClip(
      [&g](cairo_t* cr) { cairo_arc(cr, g.centreX, g.centreY, g.gridRadius, 0.0, 2.0 * M_PI); });
  cloudPairs.reserve(2 * static_cast<size_t>(ScopeFeed::kMaxDiscs));
  cloudXY.reserve(cloudPairs.capacity());
}

void StereoControl::CloseDrawing()
{
  drawn = nullptr;
  cloudPairs = std::vector<double>();
  cloudXY = std::vector<double>();
  cloudPixels = drawnPixels = IRECT();
  discsMoved = false;
  VisualizerBase::CloseDrawing();
  cloud.reset();
  staticLayer.reset();
}

// ---- drawing

bool StereoControl::TakeDiscs()
{
  const ScopePairs* fresh = cloud ? feed.Take() : nullptr;
  if (!fresh)
    return false;
  const bool first = !drawn;
  drawn = fresh;
  const auto end = fresh->lr.begin() + 2 * static_cast<std::ptrdiff_t>(fresh->count);
  if (!first && std::equal(fresh->lr.begin(), end, cloudPairs.begin(), cloudPairs.end()))
    return false;
  cloudPairs.assign(fresh->lr.begin(), end);  // within the capacity made at opening
  PlaceDiscs(*fresh);
  RenderCloud();
  return true;
}

// The pair (l, r) at distance |(l, r)| * 0.9 minSide from the centre, turned by atan2(r, l) +
// 45 degrees: that rotation of the vector (l, r) is (l cos 45 - r sin 45, r cos 45 + l sin 45),
// with no trigonometry per pair.
void StereoControl::PlaceDiscs(const ScopePairs& shown)
{
  cloudXY.resize(2 * static_cast<size_t>(shown.count));  // within the capacity made at opening
  // (x, y) = centre + a (l, r) + (-b, b) (r, l), both coordinates at once.
  const double a = 0.9 * grid.minSide * kCos45, b = 0.9 * grid.minSide * kSin45;
  const __m128d centre = _mm_set_pd(grid.centreY, grid.centreX);
  const __m128d along = _mm_set1_pd(a), across = _mm_set_pd(b, -b);
  const double* lr = shown.lr.data();
  double* xy = cloudXY.data();
  for (size_t i = 0; i < cloudXY.size(); i += 2)
  {
    const __m128d pair = _mm_loadu_pd(lr + i);
    const __m128d swapped = _mm_shuffle_pd(pair, pair, 1);
    _mm_storeu_pd(xy + i, _mm_add_pd(_mm_add_pd(centre, _mm_mul_pd(along, pair)),
                                     _mm_mul_pd(across, swapped)));
  }
}

void StereoControl::IdleTick() { discsMoved = TakeDiscs(); }

bool StereoControl::NeedsRedraw()
{
  return discsMoved || VisualizerBase::NeedsRedraw() ||
         (staticLayer && !staticLayer->Holds(LayerKey()));
}

IRECT StereoControl::AnimatedArea()
{
  if (!staticLayer || !staticLayer->Holds(LayerKey()))
    return GetDrawRECT();
  return drawnPixels.Union(cloudPixels);
}

bool StereoControl::Draw(IGraphics*)
{
  cairo_t* cr = BeginViewDraw();
  if (!cr)
    return IsHidden();
  PaintStaticLayer(cr, staticLayer.get(), LayerKey(), [this](cairo_t* c) { DrawStaticLayer(c); });
  if (cloud)
    cloud->Paint(cr);
  drawnPixels = cloudPixels;
  end_draw();
  return true;
}

// Frame, plot, polar grid, labels and strip: all the view draws besides the discs.
void StereoControl::DrawStaticLayer(cairo_t* cr)
{
  DrawFrameAndPlot(cr, UninsetPlotArea());
  const double cx = grid.centreX, cy = grid.centreY, R = grid.gridRadius;
  palette::SetSource(cr, palette::kGridGrey);
  cairo_set_line_width(cr, 0.5);
  for (double share : {0.25, 0.5, 0.75, 1.0})
  {
    circle(cx, cy, R * share);
    cairo_stroke(cr);
  }
  const double dx = R * kCos45, dy = R * kSin45;
  cairo_move_to(cr, cx - R, cy);
  cairo_line_to(cr, cx + R, cy);
  cairo_move_to(cr, cx, cy - R);
  cairo_line_to(cr, cx, cy + R);
  cairo_move_to(cr, cx - dx, cy - dy);
  cairo_line_to(cr, cx + dx, cy + dy);
  cairo_move_to(cr, cx + dx, cy - dy);
  cairo_line_to(cr, cx - dx, cy + dy);
  cairo_stroke(cr);

  // The labels at the upper ends of the diagonals, 15 pixels beyond the outer circle.
  const double lx = (R + 15.0) * kCos45, ly = (R + 15.0) * kSin45;
  labelPainter->draw_text(cr, "L", LabelRect(cx - lx, cy - ly), vcairo_text_painter::kCentre,
                          vcairo_text_painter::kMiddle, 15.0);
  labelPainter->draw_text(cr, "R", LabelRect(cx + lx, cy - ly), vcairo_text_painter::kCentre,
                          vcairo_text_painter::kMiddle, 15.0);
  cairo_reset_clip(cr);
  DrawStrip();
}

void StereoControl::RenderCloud()
{
  cloud->Clear();
  cloudPixels = IRECT();
  for (size_t i = 0; i < cloudXY.size(); i += 2)
    StampDisc(cloudXY[i], cloudXY[i + 1]);
  cloud->Finish();
  cloudPixels = cloudPixels.Intersection(cloud->Area());
}

void StereoControl::StampDisc(double x, double y)
{
  // Discs beyond the outer circle are clipped away; this also skips points that are not finite.
  const double reach = grid.gridRadius + kDiscRadius + 1.0;
  if (!(std::fabs(x - grid.centreX) <= reach && std::fabs(y - grid.centreY) <= reach))
    return;
  const double fx = std::floor(x), fy = std::floor(y);
  int px = static_cast<int>(std::lround((x - fx) * kPhases));
  int py = static_cast<int>(std::lround((y - fy) * kPhases));
  int left = static_cast<int>(fx) - 1, top = static_cast<int>(fy) - 1;
  if (px == kPhases)
  {
    px = 0;
    ++left;
  }
  if (py == kPhases)
  {
    py = 0;
    ++top;
  }
  cloudPixels = cloudPixels.Union(IRECT(left, top, left + 3, top + 3));
  const auto& k = Kernels()[static_cast<size_t>(py * kPhases + px)];
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col)
      cloud->Cover(left + col, top + row, k[static_cast<size_t>(row * 3 + col)]);
}
