// The built Vorsint.so loaded the way a Linux host loads it, its editor opened in a host
// window on a private Xvfb and driven with real X input: a knob drag, a typed value and a
// screenshot.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <cairo.h>
#include <sys/wait.h>

#include "platform/graphics/IRECT.h"
#include "tests/support/EditorPlaces.h"
#include "tests/support/RunCommand.h"
#include "tests/x11/OpenEditorTest.h"
#include "tests/x11/XvfbServer.h"

namespace
{

constexpr int kW = 950;
constexpr int kH = 400;
constexpr int kGain = 0;
constexpr int kDryWet = 5;
// Centre of the Gain knob, and the Gain and DryWet value boxes.
constexpr int kGainKnobX = 25, kGainKnobY = 325;
const IRECT kGainBox{5, 365, 65, 380};
const IRECT kDryWetBox{65, 365, 125, 380};

class EditorWindowShellTest : public OpenEditorTest
{
protected:
  EditorWindowShellTest() : OpenEditorTest(VORSINT_PLUGIN_PATH, kW, kH) {}

  std::vector<VstHost::Call> EditCalls() { return HostedEditorTest::EditCalls(mPlugin.Host()); }
};

TEST_F(EditorWindowShellTest, DraggingTheGainKnobEditsGainAndItsBox)
{
  const std::vector<uint32_t> boxBefore = Screen().Region(kGainBox);
  const float before = mPlugin.GetParameter(kGain);
  mPlugin.Host().ClearRecord();

  Drag(kGainKnobX, kGainKnobY, 0, -40, 10);

  const float after = mPlugin.GetParameter(kGain);
  EXPECT_GT(after, before + 0.05f);

  const std::vector<VstHost::Call> calls = EditCalls();
  ASSERT_GE(calls.size(), 3u);
  EXPECT_EQ(calls.front().opcode, audioMasterBeginEdit);
  EXPECT_EQ(calls.back().opcode, audioMasterEndEdit);
  for (size_t i = 0; i < calls.size(); ++i)
  {
    EXPECT_EQ(calls[i].index, kGain);
    if (i > 0 && i + 1 < calls.size())
    {
      EXPECT_EQ(calls[i].opcode, audioMasterAutomate);
    }
  }
  EXPECT_FLOAT_EQ(calls[calls.size() - 2].opt, after);

  // The box shows another text now.
  EXPECT_NE(Screen().Region(kGainBox), boxBefore);
}

TEST_F(EditorWindowShellTest, TypingIntoTheDryWetBoxSetsDryWet)
{
  const std::vector<uint32_t> boxBefore = Screen().Region(kDryWetBox);
  mPlugin.Host().ClearRecord();

  mDesk->MoveTo((kDryWetBox.L + kDryWetBox.R) / 2, (kDryWetBox.T + kDryWetBox.B) / 2);
  IdleFor(1);
  mDesk->Click(1);
  // The field is open once the box's text has gone from under it.
  ASSERT_TRUE(IdleUntil([&] { return Screen().Region(kDryWetBox) != boxBefore; }));
  for (KeySym key : {XK_4, XK_0, XK_Return})
  {
    ASSERT_TRUE(mDesk->Key(key));
    IdleFor(1);
  }
  ASSERT_TRUE(IdleUntil([&] { return mPlugin.GetParameter(kDryWet) == 0.4f; }))
      << mPlugin.GetParameter(kDryWet);
  IdleFor(3);

  // A typed value reaches the host as one automate notification between begin and end edit.
  const std::vector<VstHost::Call> calls = EditCalls();
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].opcode, audioMasterBeginEdit);
  EXPECT_EQ(calls[1].opcode, audioMasterAutomate);
  EXPECT_EQ(calls[2].opcode, audioMasterEndEdit);
  for (const VstHost::Call& call : calls)
    EXPECT_EQ(call.index, kDryWet);
  EXPECT_FLOAT_EQ(calls[1].opt, 0.4f);
  EXPECT_EQ(mPlugin.ParamDisplay(kDryWet), "40.00");
  EXPECT_NE(Screen().Region(kDryWetBox), boxBefore);
}

TEST_F(EditorWindowShellTest, ScreenshotShowsTheEditor)
{
  const ScreenImage shot = Screen();
  const std::vector<uint32_t>& pixels = shot.pixels;
  ASSERT_EQ(pixels.size(), static_cast<size_t>(kW) * kH);
  EXPECT_TRUE(shot.WritePng(VORSINT_TEST_OUTPUT_DIR "/editor_window.png"));

  // Not the parent's blue, not one flat colour: the background image, knobs and texts.
  std::set<uint32_t> colours(pixels.begin(), pixels.end());
  EXPECT_GT(colours.size(), 50u);
  EXPECT_EQ(colours.count(0x0000ffu), 0u);
  // The knob section differs from an empty well: some light pixels from knob and texts.
  int light = 0;
  for (uint32_t p : shot.Region(IRECT(0, 60, 130, 385)))
    if (((p >> 8) & 0xff) > 150)
      ++light;
  EXPECT_GT(light, 100);
}

// The editor's drawing storage is made when it opens and released when it closes: every view,
// shown in both panels, draws the same picture after the editor has been closed and opened
// again as before. No audio plays, so nothing moves between the two pictures.
TEST_F(EditorWindowShellTest, EveryViewDrawsTheSamePictureAfterACloseAndReopen)
{
  using namespace editor_places;
  const char* names[] = {"Knee", "Loudness", "Spectrum", "Scope", "Waveform"};  // menu order
  for (int view = kKnee; view <= kWaveform; ++view)
  {
    SCOPED_TRACE(names[view]);
    for (int panel = 0; panel < 2; ++panel)
    {
      ClickAndSettle(kViewMenuX[panel], kViewMenuHeaderY);
      ClickAndSettle(kViewMenuX[panel], ViewRowY(static_cast<View>(view)));
    }
    // The pointer out of every control, so that no hover shows in either picture; the
    // picture taken once the menus have finished moving (two grabs a few idles apart agree).
    mDesk->MoveTo(kW - 2, kH - 2);
    ScreenImage before = Screen();
    ASSERT_TRUE(IdleUntil([&] {
      IdleFor(3);
      ScreenImage now = Screen();
      const bool settled = now.pixels == before.pixels;
      before = std::move(now);
      return settled;
    }));

    mPlugin.Dispatch(effEditClose);
    IdleFor(2);
    ASSERT_EQ(mPlugin.Dispatch(effEditOpen, 0, 0, AsView(mParent)), 1);
    // Under load the reopened window may need a few idles to show its first picture.
    IdleUntil([&] { return Screen().pixels == before.pixels; });
    const ScreenImage after = Screen();
    ASSERT_EQ(after.pixels.size(), before.pixels.size());
    size_t differing = 0;
    for (size_t i = 0; i < before.pixels.size(); ++i)
      differing += before.pixels[i] != after.pixels[i] ? 1 : 0;
    EXPECT_EQ(differing, 0u);
  }
}

// The demo's way of setting values: plughost's --click on a value box opens its field and
// --type types into it with real key events and ends with Enter.
TEST(PlughostEditorOnVorsint, ClickAndTypeSetValuesAndTheShotShowsTheEditor)
{
  XvfbServer server;
  if (!server.Running())
    GTEST_SKIP() << "Xvfb could not be started: " << server.Failure();
  const std::string shot = VORSINT_TEST_OUTPUT_DIR "/plughost_vorsint_shot.png";
  std::remove(shot.c_str());
  const CommandResult run = RunCommand(std::string(PLUGHOST_PATH) + " editor " +
                                       VORSINT_PLUGIN_PATH + " --seconds 0.5 --shot " + shot +
                                       " --click 95,372 --type 40 --click 35,142 --type -50 --edits");
  const std::string& output = run.output;
  ASSERT_EQ(run.status, 0) << output;

  // DryWet 40 %; Threshold -50 dB clamped to -36 dB; each typed value framed by edit brackets.
  EXPECT_NE(output.find("editor 950 x 400\n"), std::string::npos) << output;
  EXPECT_NE(output.find("begin edit 5\nautomate 5 0.400000\nend edit 5\n"), std::string::npos)
      << output;
  EXPECT_NE(output.find("begin edit 1\nautomate 1 0.000000\nend edit 1\n"), std::string::npos)
      << output;

  cairo_surface_t* image = cairo_image_surface_create_from_png(shot.c_str());
  ASSERT_EQ(cairo_surface_status(image), CAIRO_STATUS_SUCCESS) << shot;
  EXPECT_EQ(cairo_image_surface_get_width(image), kW);
  EXPECT_EQ(cairo_image_surface_get_height(image), kH);
  cairo_surface_destroy(image);
}

}  // namespace
