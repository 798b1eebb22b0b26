// A plug-in with an editor, loaded from its module through the binary interface the way a
// Linux host does it, with the editor in a host window on a private Xvfb.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <cairo.h>
#include <sys/wait.h>

#include "tests/support/RunCommand.h"
#include "tests/x11/HostedEditorTest.h"
#include "tests/x11/KnobEditorPlugin.h"

namespace
{
constexpr int kW = KnobEditorPlugin::kWidth;
constexpr int kH = KnobEditorPlugin::kHeight;
constexpr int kKnobCX = KnobEditorPlugin::kKnobX + 24;
constexpr int kKnobCY = KnobEditorPlugin::kKnobY + 24;

class PluginEditorTest : public HostedEditorTest
{
protected:
  PluginEditorTest() : HostedEditorTest(X11_TEST_PLUGIN, kW, kH) {}

  // Press on the knob, move up in steps, release, idling in between as a host does.
  void DragKnobUp(int pixels) { Drag(kKnobCX, kKnobCY, 0, -pixels, pixels / 4); }
};

TEST_F(PluginEditorTest, DraggingTheKnobEditsTheParameterBetweenBeginAndEndEdit)
{
  ERect* rect = nullptr;
  ASSERT_EQ(mPlugin.Dispatch(effEditGetRect, 0, 0, &rect), 1);
  ASSERT_NE(rect, nullptr);
  EXPECT_EQ(rect->right - rect->left, kW);
  EXPECT_EQ(rect->bottom - rect->top, kH);
  ASSERT_EQ(mPlugin.Dispatch(effEditOpen, 0, 0, AsView(mParent)), 1);
  rect = nullptr;
  ASSERT_EQ(mPlugin.Dispatch(effEditGetRect, 0, 0, &rect), 1);
  EXPECT_EQ(rect->right - rect->left, kW);
  EXPECT_EQ(mDesk->Children(mParent).size(), 1u);

  const float before = mPlugin.GetParameter(KnobEditorPlugin::kGain);
  mPlugin.Host().ClearRecord();
  DragKnobUp(40);
  const float after = mPlugin.GetParameter(KnobEditorPlugin::kGain);
  EXPECT_GT(after, before + 0.1f);

  const std::vector<VstHost::Call> calls = EditCalls(mPlugin.Host());
  ASSERT_GE(calls.size(), 3u);
  EXPECT_EQ(calls.front().opcode, audioMasterBeginEdit);
  EXPECT_EQ(calls.front().index, KnobEditorPlugin::kGain);
  EXPECT_EQ(calls.back().opcode, audioMasterEndEdit);
  EXPECT_EQ(calls.back().index, KnobEditorPlugin::kGain);
  for (size_t i = 1; i + 1 < calls.size(); ++i)
  {
    EXPECT_EQ(calls[i].opcode, audioMasterAutomate);
    EXPECT_EQ(calls[i].index, KnobEditorPlugin::kGain);
  }
  EXPECT_FLOAT_EQ(calls[calls.size() - 2].opt, after);

  EXPECT_EQ(mPlugin.Dispatch(effEditClose), 1);
  EXPECT_TRUE(mDesk->Children(mParent).empty());
}

TEST_F(PluginEditorTest, OpenCloseOpenAndClosingThePluginWithTheEditorOpen)
{
  for (int round = 0; round < 3; ++round)
  {
    SCOPED_TRACE(round);
    ASSERT_EQ(mPlugin.Dispatch(effEditOpen, 0, 0, AsView(mParent)), 1);
    IdleFor(3);
    ASSERT_EQ(mDesk->Children(mParent).size(), 1u);
    // The background image is on screen, not the parent's blue.
    EXPECT_NE(mDesk->ScreenPixel(5, 5), 0x0000ffu);
    EXPECT_EQ(mPlugin.Dispatch(effEditClose), 1);
    EXPECT_TRUE(mDesk->Children(mParent).empty());
  }
  ASSERT_EQ(mPlugin.Dispatch(effEditOpen, 0, 0, AsView(mParent)), 1);
  IdleFor(2);
  mPlugin.Close();  // effClose with the editor still open
  EXPECT_TRUE(mDesk->Children(mParent).empty());
}

TEST_F(PluginEditorTest, HostClosesTheEditorFromInsideABeginEditCallback)
{
  ASSERT_EQ(mPlugin.Dispatch(effEditOpen, 0, 0, AsView(mParent)), 1);
  IdleFor(2);
  // Some hosts react to a touch by rebuilding their UI: the editor is closed while its own
  // window is still dispatching the press that caused the callback.
  bool closed = false;
  mPlugin.Host().intercept = [&](const VstHost::Call& call, void*, intptr_t*) {
    if (call.opcode == audioMasterBeginEdit && !closed)
    {
      closed = true;
      EXPECT_EQ(mPlugin.Dispatch(effEditClose), 1);
    }
    return false;
  };
  mDesk->MoveTo(kKnobCX, kKnobCY);
  IdleFor(1);
  mDesk->Button(1, true);
  ASSERT_TRUE(IdleUntil([&] { return closed; }));
  mDesk->Button(1, false);
  IdleFor(3);
  mPlugin.Host().intercept = nullptr;
  EXPECT_TRUE(mDesk->Children(mParent).empty());

  // The editor opens again as usual.
  ASSERT_EQ(mPlugin.Dispatch(effEditOpen, 0, 0, AsView(mParent)), 1);
  IdleFor(2);
  EXPECT_EQ(mDesk->Children(mParent).size(), 1u);
  EXPECT_EQ(mPlugin.Dispatch(effEditClose), 1);
}

TEST_F(PluginEditorTest, TwoInstancesWithOpenEditorsInOneProcess)
{
  PluginLoader second;
  std::string error;
  ASSERT_TRUE(second.Load(X11_TEST_PLUGIN, &error)) << error;
  second.Open(48000.0, 256);
  const int offset = kW + 20;
  const Window secondParent = mDesk->MakeTopLevel(offset, 0, kW, kH, 0x0000ff);
  ASSERT_EQ(mPlugin.Dispatch(effEditOpen, 0, 0, AsView(mParent)), 1);
  ASSERT_EQ(second.Dispatch(effEditOpen, 0, 0, AsView(secondParent)), 1);

  // Drag the second editor's knob; both are idled, as a host idles every open editor.
  const float firstBefore = mPlugin.GetParameter(KnobEditorPlugin::kGain);
  const float secondBefore = second.GetParameter(KnobEditorPlugin::kGain);
  auto idleBoth = [&] {
    mPlugin.Dispatch(effEditIdle);
    second.Dispatch(effEditIdle);
    std::this_thread::sleep_for(std::chrono::milliseconds(16));
  };
  mDesk->MoveTo(offset + kKnobCX, kKnobCY);
  idleBoth();
  mDesk->Button(1, true);
  idleBoth();
  for (int moved = 4; moved <= 40; moved += 4)
  {
    mDesk->MoveTo(offset + kKnobCX, kKnobCY - moved);
    idleBoth();
  }
  mDesk->Button(1, false);
  idleBoth();
  EXPECT_EQ(mPlugin.GetParameter(KnobEditorPlugin::kGain), firstBefore);
  EXPECT_GT(second.GetParameter(KnobEditorPlugin::kGain), secondBefore + 0.1f);
  EXPECT_TRUE(EditCalls(mPlugin.Host()).empty());
  EXPECT_FALSE(EditCalls(second.Host()).empty());

  // Closing one leaves the other working.
  EXPECT_EQ(second.Dispatch(effEditClose), 1);
  EXPECT_TRUE(mDesk->Children(secondParent).empty());
  IdleFor(2);
  EXPECT_EQ(mDesk->Children(mParent).size(), 1u);
  EXPECT_NE(mDesk->ScreenPixel(5, 5), 0x0000ffu);
  EXPECT_EQ(mPlugin.Dispatch(effEditClose), 1);
}

TEST_F(PluginEditorTest, HostDestroysTheParentBeforeEditClose)
{
  ASSERT_EQ(mPlugin.Dispatch(effEditOpen, 0, 0, AsView(mParent)), 1);
  IdleFor(2);
  mDesk->Destroy(mParent);
  IdleFor(5);
  EXPECT_EQ(mPlugin.Dispatch(effEditClose), 1);
  // The plug-in carries on: a new parent gets a new editor.
  mParent = mDesk->MakeTopLevel(0, 0, kW, kH, 0x0000ff);
  ASSERT_EQ(mPlugin.Dispatch(effEditOpen, 0, 0, AsView(mParent)), 1);
  IdleFor(2);
  EXPECT_EQ(mDesk->Children(mParent).size(), 1u);
  EXPECT_EQ(mPlugin.Dispatch(effEditClose), 1);
}

// plughost's editor command: real X input, the screenshot and the host calls it prints.
TEST_F(PluginEditorTest, PlughostEditorDragsTheKnobAndWritesAScreenshot)
{
  // A file of its own for each of the two paths, which the test runner may run at once.
  const std::string shot = std::string(X11_TEST_OUTPUT_DIR) + "/plughost_editor_shot" +
                           (std::getenv("VORSINT_NO_XSHM") ? "_plain" : "") + ".png";
  std::remove(shot.c_str());
  const std::string command = std::string(PLUGHOST_PATH) + " editor " + X11_TEST_PLUGIN +
                              " --seconds 0.5 --shot " + shot + " --drag " +
                              std::to_string(kKnobCX) + "," + std::to_string(kKnobCY) +
                              ",0,-40 --edits";
  const CommandResult run = RunCommand(command);
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("editor 240 x 160\n"), std::string::npos) << run.output;
  const size_t begin = run.output.find("begin edit 0\n");
  const size_t automate = run.output.find("automate 0 ");
  const size_t end = run.output.find("end edit 0\n");
  ASSERT_NE(begin, std::string::npos) << run.output;
  ASSERT_NE(automate, std::string::npos) << run.output;
  ASSERT_NE(end, std::string::npos) << run.output;
  EXPECT_LT(begin, automate);
  EXPECT_LT(automate, end);
  // Without --edits (and without a screenshot) the same session prints its figures and no
  // trace of the edits.
  const CommandResult plain = RunCommand(
      std::string(PLUGHOST_PATH) + " editor " + X11_TEST_PLUGIN + " --seconds 0.5 --drag " +
      std::to_string(kKnobCX) + "," + std::to_string(kKnobCY) + ",0,-40");
  ASSERT_EQ(plain.status, 0) << plain.output;
  EXPECT_NE(plain.output.find("idle calls "), std::string::npos) << plain.output;
  EXPECT_EQ(plain.output.find("automate"), std::string::npos) << plain.output;
  EXPECT_EQ(plain.output.find(" edit "), std::string::npos) << plain.output;

  cairo_surface_t* image = cairo_image_surface_create_from_png(shot.c_str());
  ASSERT_EQ(cairo_surface_status(image), CAIRO_STATUS_SUCCESS) << shot;
  EXPECT_EQ(cairo_image_surface_get_width(image), kW);
  EXPECT_EQ(cairo_image_surface_get_height(image), kH);
  // Not blank: the background's gradient and the knob's orange are both there.
  cairo_surface_flush(image);
  const unsigned char* data = cairo_image_surface_get_data(image);
  const int stride = cairo_image_surface_get_stride(image);
  auto pixel = [&](int x, int y) {
    return *reinterpret_cast<const uint32_t*>(data + y * stride + x * 4) & 0xffffff;
  };
  EXPECT_NE(pixel(5, 5), pixel(kW - 5, kH - 5));
  bool orange = false;
  for (int y = KnobEditorPlugin::kKnobY; y < KnobEditorPlugin::kKnobY + 48 && !orange; ++y)
    for (int x = KnobEditorPlugin::kKnobX; x < KnobEditorPlugin::kKnobX + 48 && !orange; ++x)
      orange = pixel(x, y) == 0xe67814;
  EXPECT_TRUE(orange);
  cairo_surface_destroy(image);
}

TEST(PlughostEditorWithoutDisplay, SaysSoAndFails)
{
  const CommandResult run = RunCommand(std::string("env -u DISPLAY ") + PLUGHOST_PATH + " editor " +
                                       X11_TEST_PLUGIN);
  EXPECT_NE(run.status, 0);
  EXPECT_NE(run.output.find("cannot open the X display"), std::string::npos) << run.output;
}
}  // namespace
