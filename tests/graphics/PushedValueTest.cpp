// A value pushed from another thread while the editor's thread shows the pushed values: the
// window between a push's two stores, in which that thread's pass may run, made to happen
// through the graphics' seam, so that the outcome does not rest on a race being won.
#include <gtest/gtest.h>

#include "platform/graphics/IGraphics.h"
#include "tests/graphics/TestControls.h"
#include "tests/graphics/TestDelegate.h"

namespace
{

// The knob ends on the newest value, whether or not an older one was still waiting to be
// shown when the pass ran.
TEST(PushedValue, APushMeetingAShowingEndsOnTheNewestValue)
{
  for (bool olderWaiting : {false, true})
  {
    SCOPED_TRACE(olderWaiting ? "an older value waiting" : "nothing waiting");
    TestDelegate plug;
    IGraphics g(&plug, 50, 50, 0);
    auto* knob = new RecordingControl(&plug, IRECT(0, 0, 10, 10), "K", nullptr, 2);
    g.AddControl(knob);
    g.PushParameterToControls(2, 0.3, true);
    if (!olderWaiting)
      g.ShowPushedValues();

    g.pushWindow = [](IGraphics& graphics) { graphics.ShowPushedValues(); };
    g.PushParameterToControls(2, 0.7, true);
    g.pushWindow = nullptr;
    g.ShowPushedValues();
    EXPECT_DOUBLE_EQ(knob->Value(), 0.7);
  }
}

}  // namespace
