/*
 * Checks that ClickTracker::Press returns true only for a press that completes a double-click.
 * Such a press uses the same button, comes within 400 ms and lies within 4 pixels on each axis of
 * the first press. After a double-click the next press starts a new pair. Server time that wraps
 * past 32 bits still counts as close. Reset forgets a pending first press.
 */
#include <gtest/gtest.h>

#include "platform/x11/ClickTracker.h"

TEST(ClickTracker, SecondPressIsADoubleClickOnlyWhenCloseInTimeAndPlace)
{
  struct Case
  {
    const char* name;
    int button2, x2, y2;
    uint32_t dt;
    bool isDouble;
  };
  // Each case follows a first press of button 1 at (100, 50). A gap of 400 ms passes but 401
  // fails, and an offset of 4 pixels passes but 5 fails.
  const Case cases[] = {
      {"same spot, quick", 1, 100, 50, 150, true},   {"at the interval", 1, 100, 50, 400, true},
      {"past the interval", 1, 100, 50, 401, false}, {"a few pixels off", 1, 104, 46, 100, true},
      {"too far in x", 1, 105, 50, 100, false},      {"too far in y", 1, 100, 55, 100, false},
      {"other button", 3, 100, 50, 100, false},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    ClickTracker clicks;
    EXPECT_FALSE(clicks.Press(1, 100, 50, 1000));
    EXPECT_EQ(clicks.Press(c.button2, c.x2, c.y2, 1000 + c.dt), c.isDouble);
  }
}

TEST(ClickTracker, ThirdQuickPressStartsANewClick)
{
  ClickTracker clicks;
  EXPECT_FALSE(clicks.Press(1, 10, 10, 0));
  EXPECT_TRUE(clicks.Press(1, 10, 10, 100));
  // The double-click used up the pair, so this press starts a new one, which the press at 300
  // completes.
  EXPECT_FALSE(clicks.Press(1, 10, 10, 200));
  EXPECT_TRUE(clicks.Press(1, 10, 10, 300));
}

TEST(ClickTracker, SlowPressBecomesTheFirstOfANewPair)
{
  ClickTracker clicks;
  EXPECT_FALSE(clicks.Press(1, 10, 10, 0));
  EXPECT_FALSE(clicks.Press(1, 10, 10, 1000));
  EXPECT_TRUE(clicks.Press(1, 10, 10, 1200));
}

// The X server's millisecond clock wraps every 49.7 days.
TEST(ClickTracker, ServerTimeWrapAround)
{
  ClickTracker clicks;
  EXPECT_FALSE(clicks.Press(1, 0, 0, 0xFFFFFF00u));
  // 0x100 to the wrap plus 0x50 makes 336 ms, inside the 400 ms interval.
  EXPECT_TRUE(clicks.Press(1, 0, 0, 0x00000050u));  // 0x150 ms later
}

TEST(ClickTracker, ResetForgetsTheFirstPress)
{
  ClickTracker clicks;
  EXPECT_FALSE(clicks.Press(1, 0, 0, 0));
  clicks.Reset();
  EXPECT_FALSE(clicks.Press(1, 0, 0, 10));
}
