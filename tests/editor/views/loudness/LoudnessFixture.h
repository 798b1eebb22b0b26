#pragma once

// The editor fixture with both panels on their Loudness views, and helpers that feed blocks
// whose peak is a chosen level.

#include <cmath>
#include <cstdint>

#include "plugin/editor/views/loudness/LoudnessOverTimeControl.h"
#include "tests/support/EditorFixture.h"

namespace loudness_test
{

// The peak that records a given level value.
inline double PeakForValue(double value)
{
  return std::exp((LoudnessOverTimeControl::kMinDb + value * LoudnessOverTimeControl::kDbRange) /
                  8.685889638065037);
}

class LoudnessFixture : public editor_test::EditorFixture
{
protected:
  void SetUp() override
  {
    EditorFixture::SetUp();
    ShowView(0, editor_test::kLoudness);
    ShowView(1, editor_test::kLoudness);
  }

  LoudnessOverTimeControl& View(int panel = 0) { return *editor().Loudness(panel); }

  // One block of the given length whose both channels peak at the given level value.
  void ProcessValue(double value, int32_t frames = 1024)
  {
    const double peak = PeakForValue(value);
    ProcessConstant(peak, peak, frames);
  }
};

}  // namespace loudness_test
