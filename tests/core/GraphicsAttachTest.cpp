#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/cairo/vcairo_context.h"
#include "platform/graphics/IControl.h"
#include "platform/graphics/IGraphics.h"
#include "tests/support/TestPlugin.h"

namespace
{

// A control bound to a parameter that records what it is shown, and whether the plug-in's
// lock was held at that moment.
class ShownControl : public IControl
{
public:
  ShownControl(IPluginBase* plug, int paramIdx)
      : IControl(plug, IRECT(0, 0, 10, 10), paramIdx), mPlug(plug)
  {}

  void ShowParameterValue(double normalised) override
  {
    IControl::ShowParameterValue(normalised);
    shown.push_back(normalised);
    bool free = false;
    std::thread([&] {
      free = mPlug->Mutex().try_lock();
      if (free)
        mPlug->Mutex().unlock();
    }).join();
    lockHeld = !free;
  }

  std::vector<double> shown;
  bool lockHeld = false;

private:
  IPluginBase* mPlug;
};

TEST(GraphicsAttach, ConnectShowsEveryParameterAndTheSurfaceFollowsTheBitmap)
{
  TestPlugin plug("1-1 2-2", 2, 1);
  plug.GetParam(0)->DefineDouble("Threshold", -6, -36, 0, 0.1, "dB");
  plug.GetParam(2)->DefineDouble("Extra", 75, 0, 100, 1);

  auto* context = new vcairo_context(&plug);
  plug.SetDrawingContext(context);
  auto* graphics = new IGraphics(&plug, 95, 40, 120);
  auto* threshold = new ShownControl(&plug, 0);
  auto* extra = new ShownControl(&plug, 2);
  graphics->AddControl(threshold);
  graphics->AddControl(extra);

  plug.ConnectGraphics(graphics);
  EXPECT_EQ(plug.GetGUI(), graphics);
  // No drawing storage until the editor opens.
  EXPECT_EQ(graphics->Bits(), nullptr);
  EXPECT_EQ(context->get_surface(), nullptr);
  ASSERT_EQ(threshold->shown.size(), 1u);
  EXPECT_NEAR(threshold->shown[0], 30.0 / 36.0, 1e-12);
  EXPECT_TRUE(threshold->lockHeld);
  ASSERT_EQ(extra->shown.size(), 1u);  // extra parameters are shown too
  EXPECT_NEAR(extra->shown[0], 0.75, 1e-12);

  graphics->PrepareDrawing();
  ASSERT_NE(graphics->Bits(), nullptr);
  cairo_surface_t* surface = context->get_surface();
  ASSERT_NE(surface, nullptr);
  ASSERT_NE(context->get_cairo(), nullptr);
  EXPECT_EQ(cairo_image_surface_get_width(surface), 95);
  EXPECT_EQ(cairo_image_surface_get_data(surface), graphics->Bits());

  plug.RecreateDrawingSurface();
  ASSERT_NE(context->get_surface(), nullptr);
  ASSERT_NE(context->get_cairo(), nullptr);
  EXPECT_EQ(cairo_surface_status(context->get_surface()), CAIRO_STATUS_SUCCESS);
  EXPECT_EQ(cairo_image_surface_get_data(context->get_surface()), graphics->Bits());

  // Released with the bitmap, and made again with it.
  graphics->ReleaseDrawing();
  EXPECT_EQ(graphics->Bits(), nullptr);
  EXPECT_EQ(context->get_surface(), nullptr);
  plug.RecreateDrawingSurface();
  EXPECT_EQ(context->get_surface(), nullptr);
  graphics->PrepareDrawing();
  EXPECT_EQ(cairo_image_surface_get_data(context->get_surface()), graphics->Bits());

  // The toolkit maps values in parameter units through the parameter.
  graphics->PushParameterToControls(0, -18, false);
  graphics->ShowPushedValues();
  EXPECT_NEAR(threshold->shown.back(), 0.5, 1e-12);

  // Attaching other graphics frees the first and moves the surface onto the new bitmap.
  auto* other = new IGraphics(&plug, 20, 30, 120);
  plug.ConnectGraphics(other);
  EXPECT_EQ(plug.GetGUI(), other);
  EXPECT_EQ(context->get_surface(), nullptr);
  other->PrepareDrawing();
  ASSERT_NE(context->get_surface(), nullptr);
  EXPECT_EQ(cairo_image_surface_get_data(context->get_surface()), other->Bits());
  EXPECT_EQ(cairo_image_surface_get_height(context->get_surface()), 30);
  // The plug-in's destructor releases graphics, controls and context (checked by ASan).
}

TEST(GraphicsAttach, WithoutDrawingContextOrGraphics)
{
  TestPlugin plug("1-1", 1);
  plug.RecreateDrawingSurface();  // nothing attached: nothing happens
  auto* graphics = new IGraphics(&plug, 10, 10, 0);
  plug.ConnectGraphics(graphics);
  EXPECT_EQ(plug.GetGUI(), graphics);
  plug.RecreateDrawingSurface();   // no context: nothing happens
  plug.ConnectGraphics(graphics);  // the same graphics again is kept, not freed
  EXPECT_EQ(plug.GetGUI(), graphics);
}

}  // namespace
