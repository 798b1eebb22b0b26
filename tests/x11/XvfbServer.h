#pragma once

#include <string>
#include <sys/types.h>

// A private Xvfb for one test program: started on a display number the server picks itself
// (-displayfd), waited for, and stopped by its process id. DISPLAY is pointed at it, since
// the editor opens the default display as it does inside a host.
class XvfbServer
{
public:
  XvfbServer();
  ~XvfbServer();
  XvfbServer(const XvfbServer&) = delete;
  XvfbServer& operator=(const XvfbServer&) = delete;

  bool Running() const { return mPid > 0 && !mName.empty(); }
  const std::string& Name() const { return mName; }        // ":N"
  const std::string& Failure() const { return mFailure; }  // why it is not running

private:
  pid_t mPid = -1;
  std::string mName;
  std::string mFailure;
};
