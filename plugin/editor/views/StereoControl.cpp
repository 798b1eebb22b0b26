#include "plugin/editor/views/StereoControl.h"

#include <emmintrin.h>

#include <algorithm>
#include <cmath>

#include "platform/cairo/vcairo_text_painter.h"

namespace
{
constexpr double kPi = 3.14159265358979323846;
constexpr double kCos45 = 0.7071067811865476;
constexpr double kSin45 = 0.7071067811865475;
constexpr double kGridGrey = 0.6;
constexpr double kDiscRadius = 1.0;
constexpr double kDiscAlpha = 0.95;

StereoControl::Discs MakeDiscStorage()
{
  StereoControl::Discs storage;
  storage.xy.assign(2 * static_cast<size_t>(StereoControl::kMaxDiscs), 0.0);
  return storage;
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
}  // namespace

StereoControl::StereoControl(IPluginBase* plug, vcairo_context* context, IRECT rect)
    : VisualizerBase(plug, context, rect),
      labelPainter(std::make_unique<vcairo_text_painter>(context)),
      discs(MakeDiscStorage()),
      staticLayer(rect)
{
  InsetPlotArea(3.0);
  minSide = std::min(plotArea.width, plotArea.height);
  gridRadius = minSide * 0.95 * 0.5;
  centreX = plotArea.left + plotArea.width * 0.5;
  centreY = plotArea.top + plotArea.height * 0.5;

  std::array<double, 4> green = kCurveGreen;
  green[3] = kDiscAlpha;
  cloud = std::make_unique<CoverageImage>(AroundCircle(centreX, centreY, gridRadius), green);
  cloud->SetClip([this](cairo_t* cr) { cairo_arc(cr, centreX, centreY, gridRadius, 0.0, 2.0 * kPi); });

  // The disc as cairo fills it, centred at (1 + px / kPhases, 1 + py / kPhases) of a 3 x 3
  // pixel kernel.
  cairo_surface_t* kernel = cairo_image_surface_create(CAIRO_FORMAT_A8, 4, 4);
  for (int py = 0; py < kPhases; ++py)
  {
    for (int px = 0; px < kPhases; ++px)
    {
      cairo_t* cr = cairo_create(kernel);
      cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
      cairo_paint(cr);
      cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
      cairo_arc(cr, 1.0 + static_cast<double>(px) / kPhases, 1.0 + static_cast<double>(py) / kPhases,
                kDiscRadius, 0.0, 2.0 * kPi);
      cairo_fill(cr);
      cairo_destroy(cr);
      cairo_surface_flush(kernel);
      const unsigned char* data = cairo_image_surface_get_data(kernel);
      const int stride = cairo_image_surface_get_stride(kernel);
      auto& k = discKernels[static_cast<size_t>(py * kPhases + px)];
      for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
          k[static_cast<size_t>(row * 3 + col)] = data ? data[row * stride + col] : 0;
    }
  }
  cairo_surface_destroy(kernel);
}

StereoControl::~StereoControl() = default;

// ---- audio thread

void StereoControl::AnalyseBlock(const double* inLeft, const double* inRight, const double* outLeft,
                                 const double* outRight, int32_t blockLength)
{
  if (IsHidden())
    return;
  // Read once: the source chosen for the whole block.
  const bool output = SignalSource() == kOutputSource;
  ComputePoints(output ? outLeft : inLeft, output ? outRight : inRight, blockLength);
}

// The pair (l, r) at distance |(l, r)| * 0.9 minSide from the centre, turned by atan2(r, l) +
// 45 degrees: that rotation of the vector (l, r) is (l cos 45 - r sin 45, r cos 45 + l sin 45),
// with no trigonometry per sample. Drawing sees the new discs through NeedsRedraw: no redraw
// request has to be made from here.
void StereoControl::ComputePoints(const double* left, const double* right, int32_t blockLength)
{
  Discs& back = discs.Back();
  const int32_t pairs = left && right && blockLength >= 3 ? blockLength / 3 : 0;
  const int32_t count = std::min(pairs, kMaxDiscs);
  // (x, y) = centre + a (l, r) + (-b, b) (r, l), both coordinates at once.
  const double a = 0.9 * minSide * kCos45, b = 0.9 * minSide * kSin45;
  const __m128d centre = _mm_set_pd(centreY, centreX), along = _mm_set1_pd(a), across = _mm_set_pd(b, -b);
  double* xy = back.xy.data();
  const auto place = [&](int32_t k, int64_t pair) {
    const __m128d lr = _mm_set_pd(right[3 * pair], left[3 * pair]);
    const __m128d rl = _mm_shuffle_pd(lr, lr, 1);
    _mm_storeu_pd(xy + 2 * k, _mm_add_pd(_mm_add_pd(centre, _mm_mul_pd(along, lr)), _mm_mul_pd(across, rl)));
  };
  // Every third pair from the first; a longer block's discs spread evenly over all of it.
  if (count == pairs)
    for (int32_t k = 0; k < count; ++k)
      place(k, k);
  else
    for (int32_t k = 0; k < count; ++k)
      place(k, static_cast<int64_t>(k) * pairs / count);
  back.count = count;
  discs.Publish();
}

// ---- drawing

bool StereoControl::NeedsRedraw() { return discs.HasFresh() || VisualizerBase::NeedsRedraw(); }

bool StereoControl::Draw(IGraphics*)
{
  cairo_t* cr = BeginViewDraw();
  if (!cr)
    return IsHidden();
  // At most once per published block.
  if (discs.Take())
    RenderCloud(discs.Front());

  const uint64_t key = ShownButtons().to_ulong() << kButtonCount | SelectedButtons().to_ulong();
  if (!staticLayer.Paint(cr, key))
  {
    DrawStaticLayer(cr);
    staticLayer.Keep(cr, key);
  }
  cloud->Paint(cr);
  end_draw();
  return true;
}

// Frame, plot, polar grid, labels and strip: all the view draws besides the discs.
void StereoControl::DrawStaticLayer(cairo_t* cr)
{
  DrawFrameAndPlot(cr, UninsetPlotArea());
  const double cx = centreX, cy = centreY, R = gridRadius;
  cairo_set_source_rgba(cr, kGridGrey, kGridGrey, kGridGrey, 1.0);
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

void StereoControl::RenderCloud(const Discs& shown)
{
  cloud->Clear();
  for (int32_t k = 0; k < shown.count; ++k)
    StampDisc(shown.X(k), shown.Y(k));
  cloud->Finish();
}

void StereoControl::StampDisc(double x, double y)
{
  // Discs beyond the outer circle are clipped away; this also skips points that are not finite.
  const double reach = gridRadius + kDiscRadius + 1.0;
  if (!(std::fabs(x - centreX) <= reach && std::fabs(y - centreY) <= reach))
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
  const auto& k = discKernels[static_cast<size_t>(py * kPhases + px)];
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col)
      cloud->Cover(left + col, top + row, k[static_cast<size_t>(row * 3 + col)]);
}
