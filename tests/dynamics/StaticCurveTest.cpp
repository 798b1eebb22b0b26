// The static curve's reduction as the displays read it, with the dry/wet mix.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "plugin/dynamics/StaticCurve.h"

namespace
{

double Db(double amplitude) { return 20.0 * std::log10(amplitude); }

TEST(StaticCurve, ReductionAfterTheMix)
{
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct
  {
    const char* what;
    double levelDb, thresholdDb, ratio, mix, reductionDb;
  } cases[] = {
      {"below the threshold", -20, -10, 4, 1, 0},
      {"at the threshold", -10, -10, 4, 1, 0},
      {"ratio 1", 0, -30, 1, 1, 0},
      {"6 dB over at 2:1", 0, -6, 2, 1, 3},
      {"20 dB over at 10:1", 0, -20, 10, 1, 18},
      {"dry mix", 0, -6, 2, 0, 0},
      {"half mix: half of each amplitude", 0, -6, 2, 0.5,
       -Db(0.5 * std::pow(10.0, -3.0 / 20) + 0.5)},
      {"undefined level", nan, -6, 2, 1, 0},
      {"undefined mix", 0, -6, 2, nan, 0},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.what);
    const double r = dynamics::StaticReductionDb(c.levelDb, c.thresholdDb, c.ratio, c.mix);
    EXPECT_NEAR(r, c.reductionDb, 1e-9);
    EXPECT_GE(r, 0.0);
  }
}

// Over the whole mix range the mixed reduction lies between none and all of it, and grows
// with the mix: the displays' colours and bars never run backwards as the mix turns.
TEST(StaticCurve, MixedReductionGrowsWithTheMix)
{
  for (double reduction : {0.5, 8.0, 40.0})
  {
    double last = 0.0;
    for (int step = 0; step <= 100; ++step)
    {
      const double mixed = dynamics::MixedReductionDb(reduction, step / 100.0);
      ASSERT_GE(mixed, last - 1e-12) << reduction << " dB at mix " << step << " %";
      ASSERT_LE(mixed, reduction + 1e-12);
      last = mixed;
    }
    EXPECT_NEAR(last, reduction, 1e-9);
  }
}

}  // namespace
