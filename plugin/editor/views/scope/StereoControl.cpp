#include "plugin/editor/views/scope/StereoControl.h"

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
  return IRECT(static_cast<int>(std::floor(cx - r)) - 2, static_cast<int>(std::floor(cy - r)) - 2,
               static_cast<int>(std::ceil(cx + r)) + 2, static_cast<int>(std::ceil(cy + r)) + 2);
}

IRECT LabelRect(double cx, double cy)
{
  return IRECT(static_cast<int>(cx - 20), static_cast<int>(cy - 20), static_cast<int>(cx + 20),
               static_cast<int>(cy + 20));
}

// The cloud's place: the largest circle centred in the plot once it is inset by d, a little
// inside it.
ScopePlacement PlaceCloud(const ViewRect& plot, double d)
{
  const double left = plot.left + d, top = plot.top + d;
  const double width = plot.width - 2 * d, height = plot.height - 2 * d;
  ScopePlacement p;
  p.minSide = std::min(width, height);
  p.gridRadius = p.minSide * 0.95 * 0.5;
  p.centreX = left + width * 0.5;
  p.centreY = top + height * 0.5;
  return p;
}
}  // namespace

StereoControl::StereoControl(IPluginBase* plug, vcairo_context* context, IRECT rect,
                             ScopeFeed& feed_)
    : VisualizerBase(plug, context, rect, &feed_.Settings()),
      placement(PlaceCloud(plotArea, 3.0)),
      feed(feed_),
      labelPainter(std::make_unique<vcairo_text_painter>(context))
{
  feed.Place(placement);
  InsetPlotArea(3.0);
}

StereoControl::~StereoControl() = default;

void StereoControl::OpenDrawing()
{
  if (cloud)
    return;
  staticLayer = std::make_unique<LayerCache>(GetRECT());
  std::array<double, 4> green = palette::kCurveGreen;
  green[3] = kDiscAlpha;
  const ScopePlacement& p = placement;
  cloud = std::make_unique<CoverageImage>(AroundCircle(p.centreX, p.centreY, p.gridRadius), green);
  cloud->SetClip(
      [&p](cairo_t* cr) { cairo_arc(cr, p.centreX, p.centreY, p.gridRadius, 0.0, 2.0 * M_PI); });
  cloudXY.reserve(2 * static_cast<size_t>(ScopeFeed::kMaxDiscs));
}

void StereoControl::CloseDrawing()
{
  drawn = nullptr;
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
  const ScopeDiscs* fresh = cloud ? feed.Take() : nullptr;
  if (!fresh)
    return false;
  const bool first = !drawn;
  drawn = fresh;
  const auto end = fresh->xy.begin() + 2 * static_cast<std::ptrdiff_t>(fresh->count);
  if (!first && std::equal(fresh->xy.begin(), end, cloudXY.begin(), cloudXY.end()))
    return false;
  cloudXY.assign(fresh->xy.begin(), end);  // within the capacity made at opening
  RenderCloud(*fresh);
  return true;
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
  const double cx = placement.centreX, cy = placement.centreY, R = placement.gridRadius;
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

void StereoControl::RenderCloud(const ScopeDiscs& shown)
{
  cloud->Clear();
  cloudPixels = IRECT();
  for (int32_t k = 0; k < shown.count; ++k)
    StampDisc(shown.X(k), shown.Y(k));
  cloud->Finish();
  cloudPixels = cloudPixels.Intersection(cloud->Area());
}

void StereoControl::StampDisc(double x, double y)
{
  // Discs beyond the outer circle are clipped away; this also skips points that are not finite.
  const double reach = placement.gridRadius + kDiscRadius + 1.0;
  if (!(std::fabs(x - placement.centreX) <= reach && std::fabs(y - placement.centreY) <= reach))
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
