/*
 * Shares one XvfbServer across a suite's tests and gives each test its own desktop connection and
 * blue parent window; SetUp skips before opening the connection when the server did not start.
 */
#include "tests/x11/XvfbTest.h"

XvfbServer* XvfbTest::sServer = nullptr;

void XvfbTest::SetUpTestSuite() { sServer = new XvfbServer; }

void XvfbTest::TearDownTestSuite()
{
  delete sServer;
  sServer = nullptr;
}

void XvfbTest::SetUp()
{
  if (!sServer->Running())
    GTEST_SKIP() << "Xvfb could not be started: " << sServer->Failure();
  mDesk = std::make_unique<TestDesktop>(sServer->Name().c_str());
  ASSERT_TRUE(mDesk->Ok());
  mParent = mDesk->MakeTopLevel(0, 0, mParentWidth, mParentHeight, 0x0000ff);
}
