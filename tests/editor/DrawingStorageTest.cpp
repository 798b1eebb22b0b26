// The Knee views and the meter across editor closes: the storage only drawing uses is
// released at a close and made again at the next open, and what they draw afterwards is what
// they drew before, also when the curve changed while the editor was closed.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "plugin/editor/meter/PeakMeterControl.h"
#include "plugin/editor/views/knee/KneeControl.h"
#include "tests/support/EditorFixture.h"

namespace
{
using editor_test::EditorFixture;

class DrawingStorageTest : public EditorFixture
{
protected:
  // As a host sets the parameters (the views follow at the next opening while closed).
  void SetCurve(double thresholdDb, double ratio, double mix)
  {
    const std::pair<ParamIndex, double> values[] = {
        {kThreshold, thresholdDb}, {kRatio, ratio}, {kDryWet, mix * 100.0}};
    for (const auto& [index, value] : values)
    {
      plug->GetParam(index)->SetValue(value);
      plug->ApplyParamChange(index);
    }
  }

  // A steady input until the Knee's level, the meter's bars and hold line have settled,
  // then the whole editor as drawn.
  std::vector<uint32_t> SettledPicture()
  {
    for (int tick = 0; tick < 150; ++tick)
    {
      ProcessConstant(0.7, 0.35, 256);
      Tick();
    }
    graphics->SetAllControlsDirty();
    Tick();
    std::vector<uint32_t> pixels;
    for (int y = 0; y < graphics->Height(); ++y)
      for (int x = 0; x < graphics->Width(); ++x)
        pixels.push_back(Rgb(x, y));
    return pixels;
  }
};

// Pixels that differ between two pictures of the same size (a count, not a dump, on failure).
size_t Differing(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b)
{
  size_t n = 0;
  for (size_t i = 0; i < a.size() && i < b.size(); ++i)
    n += a[i] != b[i] ? 1 : 0;
  return n;
}

TEST_F(DrawingStorageTest, ClosedAndOpenedAgainTheyDrawWhatTheyDrewBefore)
{
  for (int panel = 0; panel < layout::kPanelCount; ++panel)
    ShowView(panel, editor_test::kKnee);
  SetCurve(-24.0, 4.0, 0.8);
  const std::vector<uint32_t> before = SettledPicture();

  // Another curve while closed: the gradients are painted for it at the next drawing.
  editor().SetOpen(false);
  SetCurve(-10.0, 8.0, 0.4);
  editor().SetOpen(true);
  const std::vector<uint32_t> other = SettledPicture();
  EXPECT_GT(Differing(other, before), 0u);

  editor().SetOpen(false);
  SetCurve(-24.0, 4.0, 0.8);
  editor().SetOpen(true);
  EXPECT_EQ(Differing(SettledPicture(), before), 0u);

  // And with the curve the released gradients were last painted for.
  editor().SetOpen(false);
  editor().SetOpen(true);
  EXPECT_EQ(Differing(SettledPicture(), before), 0u);
}

// Headless drawing never opens them: they make what they lack on first use, and a close
// without an open, or twice in a row, releases nothing twice.
TEST_F(DrawingStorageTest, DrawingWithoutAnOpenMakesWhatItNeeds)
{
  for (int panel = 0; panel < layout::kPanelCount; ++panel)
    ShowView(panel, editor_test::kKnee);
  SetCurve(-24.0, 4.0, 0.8);
  const std::vector<uint32_t> opened = SettledPicture();
  editor().Knee(0)->CloseDrawing();
  editor().Knee(0)->CloseDrawing();
  editor().Meter()->CloseDrawing();
  EXPECT_EQ(Differing(SettledPicture(), opened), 0u);
}

}  // namespace
