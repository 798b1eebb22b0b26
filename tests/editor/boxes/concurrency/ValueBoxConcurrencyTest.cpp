// The parameter-change hook stores a value box's value on a host thread while the editor's
// thread formats and draws it without the plug-in's lock. Run under ThreadSanitizer.
#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <string>
#include <thread>

#include "platform/graphics/IGraphics.h"
#include "plugin/editor/ParamLink.h"
#include "plugin/editor/boxes/EditableTextBox.h"
#include "tests/editor/boxes/ValueBoxTestPlugin.h"

namespace
{

// Two writers store values as the hook and a typed value do; the editor's thread formats only
// values that were stored, and ends on the last one.
TEST(ValueBoxConcurrency, TheEditorFormatsTheValuesTwoThreadsStore)
{
  ValueBoxTestPlugin plugin;
  ParamLink link(plugin, ValueBoxTestPlugin::kGain);  // -24 to 24 dB
  link.shownValue.Feed(-6.0);
  EditableTextBox box(nullptr, nullptr, IRECT(5, 135, 65, 150), link);
  box.suffix = " dB";
  const std::set<std::string> stored = {"-6.00 dB", "-12.25 dB", "0.00 dB", "3.50 dB"};

  std::atomic<bool> stop{false};
  std::thread host([&] {
    for (int i = 0; i < 20000; ++i)
      box.SetDisplayValue(i % 2 ? -12.25 : 0.0);
  });
  std::thread ui([&] {
    for (int i = 0; i < 20000; ++i)
      box.SetDisplayValue(i % 2 ? 3.5 : -6.0);
  });
  std::thread reader([&] {
    while (!stop.load())
    {
      const std::string shown = box.Text();
      ASSERT_TRUE(stored.count(shown)) << "a text of no stored value: " << shown;
      box.NeedsRedraw();
      box.CommitValue(false);
    }
  });
  host.join();
  ui.join();
  stop = true;
  reader.join();
  box.SetDisplayValue(-12.25);
  EXPECT_EQ(box.Text(), "-12.25 dB");
}

TEST(ValueBoxConcurrency, HostParameterChangesWhileTheEditorRedraws)
{
  ValueBoxTestPlugin plugin;
  IGraphics* graphics = plugin.MakeGraphics();
  EditableTextBox* box = plugin.AddValueBox(graphics, ValueBoxTestPlugin::kDryWet,
                                            IRECT(65, 365, 125, 380), " %", 1);
  plugin.Attach(graphics);

  std::atomic<bool> stop{false};
  std::thread host([&] {
    // As the host's parameter thread would: under the instance lock, then the hook.
    for (int i = 0; i < 3000; ++i)
      plugin.SetParameterFromGUI(ValueBoxTestPlugin::kDryWet, (i % 101) / 100.0);
    stop = true;
  });
  // The editor's thread redraws and now and then commits a typed value; it runs a few passes
  // even when the host thread is done first. The first pass draws the editor, and the pass
  // after a typed value draws the box, whatever the host thread does meanwhile.
  for (int i = 0; !stop.load() || i < 32; ++i)
  {
    IRECT redrawn;
    const bool drew = graphics->Tick(&redrawn);
    if (i == 0 || i % 16 == 1)
    {
      EXPECT_TRUE(drew) << "pass " << i;
      EXPECT_TRUE(redrawn.Intersects(box->GetRECT())) << "pass " << i;
    }
    if (i % 16 == 0)
      box->TakeEnteredText("42");
  }
  host.join();
  box->TakeEnteredText("99");
  EXPECT_EQ(box->Text(), "99.0 %");
  EXPECT_EQ(plugin.links[ValueBoxTestPlugin::kDryWet]->shownValue.Take(), 99.0);
}

}  // namespace
