// Host automation refreshes the value boxes and knobs from the host's thread while the
// editor's thread draws them; run under ThreadSanitizer (label "concurrency").

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "platform/graphics/IGraphics.h"
#include "plugin/ParamSpec.h"
#include "plugin/Vorsint.h"
#include "plugin/editor/EditableTextBox.h"

namespace
{

TEST(ShellConcurrency, AutomationWhileTheEditorDrawsAndTypes)
{
  Vorsint plug(nullptr);
  AEffect* effect = plug.GetEffect();
  effect->dispatcher(effect, effOpen, 0, 0, nullptr, 0.0f);
  IGraphics* graphics = plug.GetGUI();
  ASSERT_NE(graphics, nullptr);

  std::atomic<bool> stop{false};
  std::thread automation([&] {
    for (int k = 0; !stop.load(); ++k)
      effect->setParameter(effect, k % kParamCount, static_cast<float>((k % 11) / 10.0));
  });

  // The editor's thread: redraw passes, and now and then a value typed into the Gain box
  // (a click opens its field, Enter hands the text over).
  EditableTextBox* gainBox = plug.ValueBoxes()[static_cast<size_t>(4)];
  ASSERT_EQ(gainBox->link->paramIndex, kGain);
  const IRECT boxRect = gainBox->GetRECT();
  size_t textLengths = 0;
  for (int pass = 0; pass < 300; ++pass)
  {
    IRECT area;
    graphics->Tick(&area);
    for (EditableTextBox* box : plug.ValueBoxes())
      textLengths += box->Text().size();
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
  EXPECT_GT(textLengths, 0u);

  // Quiet again: every box shows its parameter's value.
  effect->setParameter(effect, kGain, 0.5f);
  EXPECT_EQ(gainBox->Text(), "0.00 dB");
}

}  // namespace
