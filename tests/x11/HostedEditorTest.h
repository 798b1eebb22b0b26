#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "tests/x11/XvfbTest.h"
#include "tools/plughost/PluginLoader.h"

// A plug-in module loaded the way a Linux host loads it (opened at 48 kHz with blocks of 256
// and resumed), on a private Xvfb with a host window for its editor, idled as a host does.
class HostedEditorTest : public XvfbTest
{
protected:
  HostedEditorTest(const char* pluginPath, int parentWidth, int parentHeight)
      : XvfbTest(parentWidth, parentHeight), mPluginPath(pluginPath)
  {}

  static constexpr double kSampleRate = 48000.0;
  static constexpr int32_t kBlockSize = 256;

  void SetUp() override;

  // One editor idle and about 16 ms, as a host idling at 60 Hz.
  void Idle();
  void IdleFor(int calls);
  // A drag as a user makes it, idling in between as a host does: press at (x, y), move by
  // (dx, dy) in the given number of equal steps, release.
  void Drag(int x, int y, int dx, int dy, int steps);
  // Idles until done holds; false after five seconds.
  bool IdleUntil(const std::function<bool()>& done);

  // The automate, begin-edit and end-edit calls the host got, in order.
  static std::vector<VstHost::Call> EditCalls(const VstHost& host);

  PluginLoader mPlugin;

private:
  const char* mPluginPath;
};
