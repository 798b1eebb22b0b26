#pragma once

#include <memory>

#include <gtest/gtest.h>

#include "tests/x11/TestDesktop.h"
#include "tests/x11/XvfbServer.h"

// A test on a private Xvfb (one server per test suite) with the host's side of it: a desktop
// connection and a blue top-level window of the given size at the screen's origin, for the
// editor to open in. Skipped, with the reason, only when the server cannot be started.
class XvfbTest : public ::testing::Test
{
protected:
  XvfbTest(int parentWidth, int parentHeight)
      : mParentWidth(parentWidth), mParentHeight(parentHeight)
  {}

  static void SetUpTestSuite();
  static void TearDownTestSuite();
  // A subclass's own SetUp calls this first and returns when IsSkipped() or HasFatalFailure().
  void SetUp() override;

  Display* Dpy() const { return mDesk->Dpy(); }

  std::unique_ptr<TestDesktop> mDesk;
  Window mParent = 0;

private:
  static XvfbServer* sServer;
  int mParentWidth;
  int mParentHeight;
};
