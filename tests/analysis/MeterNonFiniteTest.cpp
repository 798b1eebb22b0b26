// A block holding an infinity or a NaN reaches neither the meter's held maxima, nor its bars,
// nor its RMS: both held read-outs keep the finite levels around it, and a later finite level
// shows as usual (a NaN, a level that is no number, reads as the floor in the RMS for as long
// as its block lies in the RMS window).

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "plugin/editor/meter/PeakMeterControl.h"
#include "tests/support/EditorFixture.h"

namespace
{

class MeterNonFiniteTest : public editor_test::EditorFixture
{
protected:
  void SetUp() override
  {
    EditorFixture::SetUp();
    for (int panel = 0; panel < layout::kPanelCount; ++panel)
      ShowView(panel, static_cast<editor_test::View>(-1));
  }

  PeakMeterControl& Meter() { return *editor().Meter(); }

  void ClickRow(bool top)
  {
    const IRECT r = Meter().GetRECT();
    const int y = top ? r.T + 5 : r.B - 5;
    graphics->OnMouseDown(r.L + 10, y, IMouseMod(true));
    graphics->OnMouseUp(r.L + 10, y, IMouseMod(true));
  }

  // Everything the meter shows is a finite level.
  void ExpectFiniteLevels(const char* when)
  {
    const PeakMeterControl::Shown& s = Meter().State();
    for (double v : {s.peakLevelDb, s.rmsLevelDb, s.gainReductionDb, s.peakDb, s.rmsDb,
                     s.gainReductionBarDb, s.peakHoldDb})
      EXPECT_TRUE(std::isfinite(v)) << when;
    for (MeterFeed::Readout r : {MeterFeed::kPeakReadout, MeterFeed::kReductionReadout})
      EXPECT_TRUE(std::isfinite(Meter().Feed().MaximumDb(r))) << when;
    EXPECT_EQ(std::strstr(s.peakText, "inf"), nullptr) << when << ": " << s.peakText;
    EXPECT_EQ(std::strstr(s.gainReductionText, "inf"), nullptr)
        << when << ": " << s.gainReductionText;
    EXPECT_EQ(std::strstr(s.peakText, "nan"), nullptr) << when << ": " << s.peakText;
  }
};

TEST_F(MeterNonFiniteTest, ANonFiniteBlockNeverReachesTheHeldReadOutsOrTheBars)
{
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct
  {
    const char* name;
    double left, right;
  } cases[] = {
      {"+inf in both", inf, inf},
      {"+inf left", inf, 0.25},
      {"-inf right", 0.25, -inf},
      {"NaN in both", nan, nan},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    ClickRow(true);
    ClickRow(false);
    ASSERT_TRUE(Meter().Feed().Holding(MeterFeed::kPeakReadout));
    ASSERT_TRUE(Meter().Feed().Holding(MeterFeed::kReductionReadout));
    plug->Feeds().Curve().SetThreshold(-20.0);
    plug->Feeds().Curve().SetRatio(4.0);

    // A quiet block, then one whose odd samples sit among quiet ones, then quiet again.
    ProcessConstant(0.1, 0.1, 256);
    std::vector<double> left(256, 0.1), right(256, 0.1);
    left[100] = c.left;
    right[101] = c.right;
    Process(left, right);
    ProcessConstant(0.1, 0.1, 256);
    for (int tick = 0; tick < 30; ++tick)
    {
      Tick();
      ExpectFiniteLevels("after the block");
    }
    // The held maximum is the finite peak around the odd samples (0.25 where a channel had
    // it, else 0.1).
    const double finitePeak = 0.5 * (std::isfinite(c.left) ? std::fabs(c.left) : 0.1) +
                              0.5 * (std::isfinite(c.right) ? std::fabs(c.right) : 0.1);
    EXPECT_NEAR(Meter().Feed().MaximumDb(MeterFeed::kPeakReadout), 20 * std::log10(finitePeak),
                1e-9);

    // A later, louder finite level shows normally in both read-outs.
    ProcessConstant(0.5, 0.5, 256);
    Tick(12);
    ExpectFiniteLevels("after a finite level");
    EXPECT_STREQ(Meter().State().peakText, "-6.02 dB");
    EXPECT_NEAR(Meter().State().peakLevelDb, 20 * std::log10(0.5), 1e-9);
    // 42 drawn frames (0.35 s) after it, the odd block has left the RMS window (0.3 s): the
    // window holds the last block alone.
    EXPECT_NEAR(Meter().State().rmsLevelDb, 20 * std::log10(0.5), 1e-9);
  }
}

}  // namespace
