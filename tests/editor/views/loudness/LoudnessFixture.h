#pragma once

// The editor fixture with both panels on their Loudness views, and helpers that feed blocks
// whose peak is a chosen level.

#include <cmath>
#include <cstdint>

#include "plugin/dynamics/Decibels.h"
#include "plugin/editor/views/loudness/LoudnessLevel.h"
#include "plugin/editor/views/loudness/LoudnessOverTimeControl.h"
#include "tests/support/EditorFixture.h"

namespace loudness_test
{

// The peak that records a given level value.
inline double PeakForValue(double value)
{
  return std::exp((LoudnessLevel::kMinDb + value * LoudnessLevel::kDbRange) /
                  dynamics::kDbPerNeper);
}

// Shows the Loudness view of both panels and hides the others, as the view menus do.
inline void ShowLoudness(VorsintEditor& editor)
{
  for (int panel = 0; panel < layout::kPanelCount; ++panel)
  {
    const auto views = editor.PanelViews(panel);
    for (size_t i = 0; i < views.size(); ++i)
      views[i]->SetHidden(static_cast<int>(i) != editor_test::kLoudness);
  }
}

class LoudnessFixture : public editor_test::EditorFixture
{
protected:
  void SetUp() override
  {
    EditorFixture::SetUp();
    ShowLoudness(editor());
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
