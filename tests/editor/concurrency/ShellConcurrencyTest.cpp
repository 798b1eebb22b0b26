// Host automation refreshes the value boxes and knobs from the host's thread while the
// editor's thread draws them and the audio thread processes; run under ThreadSanitizer
// (label "concurrency"). Every text a box shows meanwhile is a whole value of its parameter.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "platform/graphics/IGraphics.h"
#include "plugin/ParamSpec.h"
#include "plugin/Vorsint.h"
#include "plugin/editor/boxes/EditableTextBox.h"

namespace
{

// A value text of the box's parameter: a number within its range, then its suffix.
::testing::AssertionResult IsValueText(const EditableTextBox& box, const std::string& text)
{
  const size_t suffix = text.size() - std::min(text.size(), box.suffix.size());
  const std::string number = text.substr(0, suffix);
  char* end = nullptr;
  const double value = std::strtod(number.c_str(), &end);
  const bool whole = !number.empty() && end == number.c_str() + number.size();
  if (text.compare(suffix, std::string::npos, box.suffix) == 0 && whole &&
      value >= box.Link().MinValue() && value <= box.Link().MaxValue())
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "\"" << text << "\" is no value text of parameter " << box.Link().Index();
}

TEST(ShellConcurrency, BoxesShowWholeValuesWhileAutomationAndAudioRun)
{
  Vorsint plug(nullptr);
  AEffect* effect = plug.GetEffect();
  effect->dispatcher(effect, effOpen, 0, 0, nullptr, 0.0f);
  IGraphics* graphics = plug.GetGUI();
  ASSERT_NE(graphics, nullptr);

  effect->dispatcher(effect, effSetBlockSize, 0, 512, nullptr, 0.0f);
  effect->dispatcher(effect, effMainsChanged, 0, 1, nullptr, 0.0f);

  std::atomic<bool> stop{false};
  std::thread automation([&] {
    for (int k = 0; !stop.load(); ++k)
      effect->setParameter(effect, k % kParamCount, static_cast<float>((k % 11) / 10.0));
  });
  std::atomic<long> blocks{0};
  std::thread audio([&] {
    std::vector<float> inL(512), inR(512), outL(512), outR(512);
    for (size_t i = 0; i < inL.size(); ++i)
      inL[i] = inR[i] = static_cast<float>(0.8 * std::sin(0.05 * static_cast<double>(i)));
    float* in[] = {inL.data(), inR.data()};
    float* out[] = {outL.data(), outR.data()};
    for (int k = 0; !stop.load(); ++k)
    {
      effect->processReplacing(effect, in, out, 1 + (k * 37) % 512);
      blocks.fetch_add(1);
    }
  });

  // The editor's thread: redraw passes, and now and then a value typed into the Gain box
  // (a click opens its field, Enter hands the text over).
  EditableTextBox* gainBox = plug.Editor().ValueBox(kGain);
  ASSERT_EQ(gainBox->Link().Index(), kGain);
  const IRECT boxRect = gainBox->GetRECT();
  for (int pass = 0; pass < 300; ++pass)
  {
    IRECT area;
    graphics->Tick(&area);
    for (int index = 0; index < kParamCount; ++index)
    {
      EditableTextBox& box = *plug.Editor().ValueBox(index);
      EXPECT_TRUE(IsValueText(box, box.Text())) << "pass " << pass;
    }
    if (pass % 30 == 0)
    {
      graphics->OnMouseDown(boxRect.L + 30, boxRect.T + 5, IMouseMod());
      graphics->OnMouseUp(boxRect.L + 30, boxRect.T + 5, IMouseMod());
      graphics->OnKey(IGraphics::Key::Text, "3");
      graphics->OnKey(IGraphics::Key::Enter, nullptr);
    }
  }
  stop = true;
  automation.join();
  audio.join();
  EXPECT_GT(blocks.load(), 0) << "the audio thread ran";

  // Quiet again: every box shows its parameter's value.
  effect->setParameter(effect, kGain, 0.5f);
  EXPECT_EQ(gainBox->Text(), "0.00 dB");
}

}  // namespace
