#pragma once

// What the real-time host programs share: the peers they measure beside Vorsint, the host's
// audio thread, processor pinning, and running one plug-in's measurement in a process of its
// own.

#include <pthread.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <thread>
#include <vector>

#include "platform/vst2/VstInterface.h"

namespace bench
{

// Peers from Debian's packages, measured when installed.
inline constexpr char kLspCompressorPath[] = "/usr/lib/vst/lsp-plugins/compressor-stereo.so";
inline constexpr char kZamCompX2Path[] = "/usr/lib/vst/ZamCompX2-vst.so";

using Clock = std::chrono::steady_clock;
using Ms = std::chrono::duration<double, std::milli>;

inline constexpr double kSampleRate = 48000.0;
inline constexpr int32_t kBlock = 64;
inline constexpr auto kBlockPeriod = std::chrono::nanoseconds(1333333);  // 64 frames at 48 kHz
inline constexpr int kMaxPhases = 8;

// Pins the calling thread to one processor; false where the system refuses.
inline bool PinToCpu(int cpu)
{
  cpu_set_t set;
  CPU_ZERO(&set);
  CPU_SET(cpu, &set);
  return pthread_setaffinity_np(pthread_self(), sizeof set, &set) == 0;
}

// The last processor this process may run on (the first tends to serve the system's
// interrupts).
inline int LastAllowedCpu()
{
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) != 0)
    return 0;
  for (int cpu = CPU_SETSIZE - 1; cpu > 0; --cpu)
    if (CPU_ISSET(cpu, &set))
      return cpu;
  return 0;
}

// What the audio thread measured in each phase.
struct AudioResult
{
  std::array<double, kMaxPhases> longestMs{};
  std::array<long, kMaxPhases> blocks{};
  bool realtimePriority = false;
};

// The host's audio thread: blocks of 64 frames paced at real time at real-time priority
// (when the system grants it), each timed and counted in the phase during which it started.
// A block is the process call, preceded by a setParameter of the automated parameter when
// there is one (automation, as hosts send it from the audio thread), timed together.
class PacedAudio
{
public:
  static constexpr int kBetween = -1;  // the moments between phases, not counted

  // cpu < 0: not pinned; automated < 0: no automation.
  PacedAudio(AEffect* effect, int cpu = -1, int32_t automated = -1)
      : effect(effect), cpu(cpu), automated(automated), thread([this] { Run(); })
  {}
  ~PacedAudio() { Stop(); }
  PacedAudio(const PacedAudio&) = delete;
  PacedAudio& operator=(const PacedAudio&) = delete;

  void Enter(int phase) { current.store(phase, std::memory_order_release); }
  // Ends the thread; what it measured.
  AudioResult Stop()
  {
    stop = true;
    if (thread.joinable())
      thread.join();
    return result;
  }

private:
  void Run()
  {
    if (cpu >= 0)
      PinToCpu(cpu);
    sched_param param{};
    param.sched_priority = 70;
    result.realtimePriority = pthread_setschedparam(pthread_self(), SCHED_FIFO, &param) == 0;
    std::vector<float> inL(kBlock), inR(kBlock), outL(kBlock), outR(kBlock);
    float* ins[] = {inL.data(), inR.data()};
    float* outs[] = {outL.data(), outR.data()};
    long frame = 0, block = 0;
    Clock::time_point next = Clock::now();
    while (!stop.load())
    {
      for (size_t i = 0; i < inL.size(); ++i, ++frame)
      {
        // A drum-like signal: decaying noise bursts every 100 ms.
        const unsigned s = static_cast<unsigned>(frame) * 1664525u + 1013904223u;
        const float noise = static_cast<float>((s >> 8) & 0xffff) / 65536.0f - 0.5f;
        inL[i] = noise * std::exp(-static_cast<float>(frame % 4800) / 600.0f);
        inR[i] = 0.7f * inL[i];
      }
      // A slow sweep over the middle of the range, a new value every block.
      const float value = 0.5f + 0.2f * std::sin(static_cast<float>(block++) * 0.01f);
      const int phase = current.load(std::memory_order_acquire);
      const Clock::time_point start = Clock::now();
      if (automated >= 0)
        effect->setParameter(effect, automated, value);
      effect->processReplacing(effect, ins, outs, kBlock);
      const double ms = Ms(Clock::now() - start).count();
      if (phase >= 0 && phase < kMaxPhases)
      {
        const size_t p = static_cast<size_t>(phase);
        result.longestMs[p] = std::max(result.longestMs[p], ms);
        ++result.blocks[p];
      }
      next += kBlockPeriod;
      const Clock::time_point now = Clock::now();
      if (next > now)
        std::this_thread::sleep_until(next);
      else
        next = now;  // behind: no catching up in a burst
    }
  }

  AEffect* effect;
  int cpu;
  int32_t automated;
  AudioResult result;  // the audio thread's until Stop
  std::atomic<int> current{kBetween};
  std::atomic<bool> stop{false};
  std::thread thread;
};

// Runs measure(result) in a process of its own, so that every plug-in starts as in a fresh
// host session (its first editor opening is the process's first), and hands the result, a
// plain record, back through a pipe.
template <class Result, class Measure>
bool MeasureInAChild(Measure&& measure, Result* result)
{
  int fds[2];
  if (pipe(fds) != 0)
    return false;
  std::fflush(stdout);
  std::fflush(stderr);
  const pid_t child = fork();
  if (child == 0)
  {
    close(fds[0]);
    Result r{};
    const bool ok = measure(&r);
    const ssize_t written = ok ? write(fds[1], &r, sizeof r) : 0;
    close(fds[1]);
    _exit(written == static_cast<ssize_t>(sizeof r) ? 0 : 1);
  }
  close(fds[1]);
  const ssize_t got = child > 0 ? read(fds[0], result, sizeof *result) : 0;
  close(fds[0]);
  int status = 0;
  return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) &&
         WEXITSTATUS(status) == 0 && got == static_cast<ssize_t>(sizeof *result);
}

}  // namespace bench
