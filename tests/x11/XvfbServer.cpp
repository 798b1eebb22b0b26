/*
 * Starts Xvfb as a child process, learns the display it chose from the number it writes to a pipe
 * passed as fd 3, and points DISPLAY there; the destructor stops it with SIGTERM, then SIGKILL
 * after five seconds. The constructor leaves either a display name or a failure message, and every
 * failure after the spawn resets mPid to -1, so the destructor only signals a server that reported
 * its display.
 */
#include "tests/x11/XvfbServer.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

XvfbServer::XvfbServer()
{
  int fds[2];
  // Close-on-exec keeps both original pipe ends out of the child; it gets only the descriptor
  // copied to fd 3.
  if (pipe2(fds, O_CLOEXEC) != 0)
  {
    mFailure = std::string("pipe: ") + std::strerror(errno);
    return;
  }
  // The write end goes to the server as fd 3, where it reports its display number. Keep it
  // off 3 here, since a dup2 onto itself would leave close-on-exec set.
  const int writeEnd = fcntl(fds[1], F_DUPFD_CLOEXEC, 10);
  close(fds[1]);
  fds[1] = writeEnd;
  if (writeEnd < 0)
  {
    close(fds[0]);
    mFailure = std::string("fcntl: ") + std::strerror(errno);
    return;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // dup2 in the child clears close-on-exec on fd 3, so that copy survives the exec.
  posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
  // The server's standard streams go to /dev/null, leaving fd 3 as its only output to this
  // process.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  char* argv[] = {const_cast<char*>("Xvfb"),      const_cast<char*>("-displayfd"),
                  const_cast<char*>("3"),         const_cast<char*>("-screen"),
                  const_cast<char*>("0"),         const_cast<char*>("1280x800x24"),
                  const_cast<char*>("-nolisten"), const_cast<char*>("tcp"),
                  const_cast<char*>("-noreset"),  nullptr};
  const int spawned = posix_spawnp(&mPid, "Xvfb", &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  // Closing this process's write end means read returns 0 once the server exits, which the loop
  // below treats as an early end.
  close(fds[1]);
  if (spawned != 0)
  {
    mPid = -1;
    close(fds[0]);
    mFailure = std::string("cannot run Xvfb: ") + std::strerror(spawned);
    return;
  }

  std::string number;
  // A loaded machine can take many seconds (xkbcomp, fonts); a test skipped for it is lost.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (number.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline)
  {
    pollfd p{fds[0], POLLIN, 0};
    // A 200 ms wait bounds how late the deadline is noticed; a timeout or an interrupted poll just
    // loops again.
    if (poll(&p, 1, 200) <= 0)
      continue;
    char buffer[32];
    const ssize_t n = read(fds[0], buffer, sizeof buffer);
    if (n <= 0)
      break;  // the server ended before it was ready
    number.append(buffer, static_cast<size_t>(n));
    // More than 16 bytes with no newline is not a display number; stop reading rather than grow
    // the buffer.
    if (number.size() > 16)
      break;
  }
  close(fds[0]);
  const size_t end = number.find('\n');
  // An empty first line counts as no number, as does a missing newline.
  if (end == std::string::npos || end == 0)
  {
    mFailure = "Xvfb did not report a display number";
    // Stops and reaps the child so it is neither left running nor left as a zombie.
    kill(mPid, SIGTERM);
    waitpid(mPid, nullptr, 0);
    mPid = -1;
    return;
  }
  mName = ":" + number.substr(0, end);
  setenv("DISPLAY", mName.c_str(), 1);
}

XvfbServer::~XvfbServer()
{
  if (mPid <= 0)
    return;
  kill(mPid, SIGTERM);
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  // Checks every 10 ms whether the server has exited; WNOHANG returns 0 while it is still running.
  while (waitpid(mPid, &status, WNOHANG) == 0)
  {
    if (std::chrono::steady_clock::now() > deadline)
    {
      kill(mPid, SIGKILL);
      waitpid(mPid, &status, 0);
      break;
    }
    usleep(10000);
  }
}
