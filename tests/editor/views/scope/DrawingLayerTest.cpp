// The part of the Scope's picture that does not change from frame to frame (frame, grid,
// labels, strip) is kept from one drawing and painted at the next: the picture must be the
// same as drawn anew, also after the strip's selection changed, and a redraw pass over part
// of the view must not be kept as the whole.

#include <gtest/gtest.h>

#include <cairo.h>

#include <vector>

#include "platform/cairo/vcairo_context.h"
#include "plugin/editor/views/scope/StereoControl.h"
#include "tests/editor/views/ViewFixture.h"

namespace
{
class DrawingLayer : public scope_test::ViewFixture
{
protected:
  void SetUp() override
  {
    ViewFixture::SetUp();
    ShowView(0, editor_test::kScope);
  }
  VisualizerBase& Shown() { return *editor().Scope(0); }

  std::vector<uint32_t> ViewPixels() { return Pixels(Shown().GetRECT()); }

  // A redraw pass over part of the editor only, as the toolkit makes one for a control whose
  // rectangle overlaps the view.
  void PassOver(const IRECT& area)
  {
    const int stride = graphics->Stride();
    cairo_surface_t* surface = cairo_image_surface_create_for_data(
        graphics->Bits() + area.T * stride + area.L * 4, CAIRO_FORMAT_ARGB32, area.W(), area.H(),
        stride);
    cairo_surface_set_device_offset(surface, -area.L, -area.T);
    cairo_t* cr = cairo_create(surface);
    vcairo_context* context = plug->GetDrawingContext();
    context->begin_pass(cr);
    Shown().Draw(graphics);
    context->end_pass();
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
  }

  void Feed() { ProcessConstant(0.2, -0.1, 512); }
};

TEST_F(DrawingLayer, KeptLayerPaintsTheSamePicture)
{
  Feed();
  Tick();  // drawn anew
  const std::vector<uint32_t> drawn = ViewPixels();
  Shown().SetDirty();
  Tick();  // from the kept layer
  EXPECT_EQ(ViewPixels(), drawn);

  // Another selection: drawn anew once, then kept.
  Click(static_cast<int>(Shown().RingCentreX(VisualizerBase::kOutButton)),
        static_cast<int>(Shown().StripCentreY()));
  Feed();
  Tick();
  const std::vector<uint32_t> redrawn = ViewPixels();
  EXPECT_NE(redrawn, drawn);
  Shown().SetDirty();
  Tick();
  EXPECT_EQ(ViewPixels(), redrawn);
}

TEST_F(DrawingLayer, PartialPassIsNotKept)
{
  Feed();
  const IRECT& r = Shown().GetRECT();
  PassOver(IRECT(r.L, r.T, r.L + r.W() / 2, r.B));  // the first drawing covers the left half only
  Tick();

  const std::vector<uint32_t> afterPartial = ViewPixels();
  Shown().SetDirty();
  Tick();
  EXPECT_EQ(ViewPixels(), afterPartial);
  // The right half is the view's own: frame grey at the plot's right edge, not black.
  EXPECT_EQ(Rgb(r.R - 2, r.T + 100), 0x191919u);
}

}  // namespace
