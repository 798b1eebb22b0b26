#pragma once

#include <cstdint>
#include <functional>

#include "tests/x11/HostedEditorTest.h"
#include "tests/x11/ScreenImage.h"

// A plug-in module loaded as a Linux host loads it, with its editor open in the host's window
// for the whole test and closed at its end.
class OpenEditorTest : public HostedEditorTest
{
protected:
  OpenEditorTest(const char* pluginPath, int width, int height)
      : HostedEditorTest(pluginPath, width, height), mWidth(width), mHeight(height)
  {}

  void SetUp() override;
  void TearDown() override;

  // What the host window shows now.
  ScreenImage Screen() { return ScreenImage::Grab(Dpy(), mParent, mWidth, mHeight); }
  // A click at (x, y) in the window, then idles long enough for a menu to finish moving.
  void ClickAndSettle(int x, int y);
  // Plays audio through the float process callback at about the pace of real time: three
  // blocks (of the size the host announced) per idle. fill writes one block of stereo input.
  using BlockFill = std::function<void(float* left, float* right, int32_t frames)>;
  void Play(int idles, const BlockFill& fill);

private:
  int mWidth, mHeight;
};
