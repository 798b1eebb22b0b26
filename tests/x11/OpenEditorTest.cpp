/*
 * Keeps the editor open for the length of a test. SetUp opens it in the host window only after
 * loading succeeded, then idles five times. TearDown closes it only while the plug-in is still
 * loaded.
 */
#include "tests/x11/OpenEditorTest.h"

#include <vector>

void OpenEditorTest::SetUp()
{
  HostedEditorTest::SetUp();
  if (IsSkipped() || HasFatalFailure())
    return;
  ASSERT_EQ(mPlugin.Dispatch(effEditOpen, 0, 0, AsView(mParent)), 1);
  IdleFor(5);
}

void OpenEditorTest::TearDown()
{
  if (mPlugin.IsLoaded())
    mPlugin.Dispatch(effEditClose);
}

// Menus open or close in at most 21 frames at 120 a second; an idle is about 16 ms.
void OpenEditorTest::ClickAndSettle(int x, int y)
{
  mDesk->MoveTo(x, y);
  IdleFor(1);
  mDesk->Click(1);
  // 25 idles of about 16 ms come to roughly 400 ms, well above the 175 ms that 21 frames at 120 Hz
  // take.
  IdleFor(25);
}

void OpenEditorTest::Play(int idles, const BlockFill& fill)
{
  const int32_t block = kBlockSize;
  std::vector<float> left(block), right(block), outLeft(block), outRight(block);
  float* ins[] = {left.data(), right.data()};
  float* outs[] = {outLeft.data(), outRight.data()};
  AEffect* effect = mPlugin.Effect();
  for (int k = 0; k < idles; ++k)
  {
    // Three blocks of 256 frames at 48 kHz are 16 ms of audio, which matches one idle.
    for (int b = 0; b < 3; ++b)
    {
      fill(left.data(), right.data(), block);
      effect->processReplacing(effect, ins, outs, block);
    }
    Idle();
  }
}
