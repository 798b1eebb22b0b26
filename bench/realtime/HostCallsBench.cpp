// Whether a host's calls from another thread hold the audio thread up on a loaded machine:
// the longest block while a host thread of normal priority calls into the plug-in flat out.
//
//   bench_hostcalls [--seconds S] [--busy N] [PLUGIN.so ...]
//
// Without plug-in arguments it measures the built Vorsint.so and, when installed, LSP
// Compressor Stereo (Debian's lsp-plugins-vst) and ZamCompX2 (zam-plugins) beside it, each in
// a process of its own. The host: 48 kHz, blocks of 64 frames (1.33 ms) paced at real time on
// an audio thread of real-time priority (when the system grants it, else the output says so),
// which automates the threshold before every process call; a block's time is both calls. On
// the audio thread's processor run N busy threads (24) of normal priority, and in each mode
// but the first a host thread of normal priority that calls, S seconds (8) per mode:
//
//   no host thread      the reference
//   getParameter        every parameter in turn
//   effGetParamDisplay  every parameter's display text in turn
//   setParameter        the ratio (another parameter than the automated one)
//   editor idle         effEditIdle with no editor open
//
// A host thread preempted while it holds something the audio thread waits for keeps it
// waiting for the busy threads' time slices: tens of milliseconds. The goal in every mode: no
// block longer than 1 ms. The machine's other load shows up as long blocks in every mode, the
// reference among them; run it on a quiet machine.
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/realtime/PacedAudio.h"
#include "tools/plughost/PluginLoader.h"

namespace
{

using bench::Clock;
using bench::PacedAudio;

constexpr double kGoalMs = 1.0;

// What the host thread calls in each mode (none in the first, the reference).
enum class Call
{
  kNone,
  kGetParameter,
  kGetParamDisplay,
  kSetParameter,
  kEditorIdle
};
struct Mode
{
  Call call;
  const char* name;
};
constexpr Mode kModes[] = {{Call::kNone, "no host thread"},
                           {Call::kGetParameter, "getParameter"},
                           {Call::kGetParamDisplay, "effGetParamDisplay"},
                           {Call::kSetParameter, "setParameter"},
                           {Call::kEditorIdle, "editor idle"}};
constexpr size_t kModeCount = std::size(kModes);
static_assert(kModeCount <= bench::kMaxPhases, "the audio thread counts every mode");

struct Settings
{
  int seconds = 8;
  int busy = 24;
  int cpu = 0;
};

// What one plug-in's run found, handed from its process to the parent.
struct Result
{
  bench::AudioResult audio;  // per mode
  std::array<long, kModeCount> hostCalls{};
  char automated[64] = {};
};

// Threads of normal priority that only spin, pinned to one processor: a loaded machine.
class BusyThreads
{
public:
  BusyThreads(int count, int cpu)
  {
    for (int i = 0; i < count; ++i)
      threads.emplace_back([this, cpu] {
        bench::PinToCpu(cpu);
        while (!stop.load(std::memory_order_relaxed))
        {}
      });
  }
  ~BusyThreads()
  {
    stop = true;
    for (std::thread& t : threads)
      t.join();
  }
  BusyThreads(const BusyThreads&) = delete;
  BusyThreads& operator=(const BusyThreads&) = delete;

private:
  std::atomic<bool> stop{false};
  std::vector<std::thread> threads;
};

// A host's GUI thread of normal priority, pinned beside the audio thread, making one kind of
// call as fast as it can.
class HostThread
{
public:
  HostThread(AEffect* effect, Call call, int cpu, int32_t other)
      : effect(effect), call(call), other(other), thread([this, cpu] {
          bench::PinToCpu(cpu);
          Run();
        })
  {}
  // Ends the thread; the calls it made.
  long Stop()
  {
    stop = true;
    thread.join();
    return calls;
  }

private:
  void Run()
  {
    const int32_t params = std::max(effect->numParams, 1);
    char text[256];
    for (int32_t i = 0; !stop.load(std::memory_order_relaxed); ++calls, i = (i + 1) % params)
    {
      switch (call)
      {
      case Call::kGetParameter: effect->getParameter(effect, i); break;
      case Call::kGetParamDisplay:
        text[0] = '\0';
        effect->dispatcher(effect, effGetParamDisplay, i, 0, text, 0.0f);
        break;
      case Call::kSetParameter:
        effect->setParameter(effect, other, 0.4f + 0.2f * static_cast<float>(calls % 100) / 100.0f);
        break;
      case Call::kEditorIdle: effect->dispatcher(effect, effEditIdle, 0, 0, nullptr, 0.0f); break;
      case Call::kNone: return;
      }
    }
  }

  AEffect* effect;
  Call call;
  int32_t other;
  long calls = 0;  // the thread's until Stop
  std::atomic<bool> stop{false};
  std::thread thread;
};

// A plug-in to measure and its threshold and ratio parameters (the automated one and the one
// the host thread sets), by name; where a name is not found, the first or second parameter.
struct Target
{
  std::string path;
  std::string name;
  const char* threshold;
  const char* ratio;
};

Target TargetOf(const std::string& path)
{
  if (path == bench::kLspCompressorPath)
    return {path, "LSP Compressor Stereo", "al", "cr"};
  if (path == bench::kZamCompX2Path)
    return {path, "ZamCompX2", "Threshold", "Ratio"};
  return {path, path == VORSINT_PLUGIN_PATH ? "Vorsint" : path, "Threshold", "Ratio"};
}

bool Measure(const Target& target, const Settings& settings, Result* out)
{
  PluginLoader plugin;
  std::string error;
  if (!plugin.Load(target.path, &error))
  {
    std::fprintf(stderr, "bench_hostcalls: %s\n", error.c_str());
    return false;
  }
  plugin.Open(bench::kSampleRate, bench::kBlock);
  plugin.Resume();
  const int32_t params = plugin.Effect()->numParams;
  const int32_t threshold = plugin.FindParam(target.threshold),
                ratio = plugin.FindParam(target.ratio);
  const int32_t automated = threshold >= 0 ? threshold : 0;
  const int32_t other = ratio >= 0 ? ratio : std::min(1, params - 1);
  std::snprintf(out->automated, sizeof out->automated, "%s", plugin.ParamName(automated).c_str());

  PacedAudio audio(plugin.Effect(), settings.cpu, automated);
  std::this_thread::sleep_for(std::chrono::seconds(1));  // the first blocks warm the caches
  for (size_t mode = 0; mode < kModeCount; ++mode)
  {
    // The host's record of the callbacks is emptied with its storage kept, so that recording
    // the audio thread's callbacks soon stops allocating there.
    plugin.Host().ClearRecord();
    BusyThreads busy(settings.busy, settings.cpu);
    std::unique_ptr<HostThread> host;
    if (kModes[mode].call != Call::kNone)
      host = std::make_unique<HostThread>(plugin.Effect(), kModes[mode].call, settings.cpu, other);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    audio.Enter(static_cast<int>(mode));
    std::this_thread::sleep_for(std::chrono::seconds(settings.seconds));
    audio.Enter(PacedAudio::kBetween);
    if (host)
      out->hostCalls[mode] = host->Stop();
  }
  out->audio = audio.Stop();
  plugin.Suspend();
  return true;
}

void Print(const std::string& name, const Settings& settings, const Result& r)
{
  std::printf("\n%s (automated: %s)%s\n", name.c_str(), r.automated,
              r.audio.realtimePriority ? ""
                                       : "  (audio thread without real-time priority: refused)");
  std::printf("  %-20s %7s %14s %12s\n", "host thread calls", "blocks", "host calls/s",
              "longest ms");
  for (size_t m = 0; m < kModeCount; ++m)
  {
    const double rate = static_cast<double>(r.hostCalls[m]) / settings.seconds;
    std::printf("  %-20s %7ld %14.0f %12.3f %s\n", kModes[m].name, r.audio.blocks[m], rate,
                r.audio.longestMs[m], r.audio.longestMs[m] <= kGoalMs ? "met" : "MISSED");
  }
}

}  // namespace

int main(int argc, char** argv)
{
  Settings settings;
  std::vector<Target> targets;
  for (int i = 1; i < argc; ++i)
  {
    if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc)
      settings.seconds = std::max(1, std::atoi(argv[++i]));
    else if (std::strcmp(argv[i], "--busy") == 0 && i + 1 < argc)
      settings.busy = std::max(0, std::atoi(argv[++i]));
    else
      targets.push_back(TargetOf(argv[i]));
  }
  if (targets.empty())
  {
    targets.push_back(TargetOf(VORSINT_PLUGIN_PATH));
    for (const char* peer : {bench::kLspCompressorPath, bench::kZamCompX2Path})
      if (access(peer, R_OK) == 0)
        targets.push_back(TargetOf(peer));
      else
        std::printf("(%s not installed: no peer)\n", peer);
  }
  settings.cpu = bench::LastAllowedCpu();
  std::printf("longest block (automation and process call) at 48 kHz, 64 frames (%.3f ms), on\n"
              "processor %d beside %d busy threads and the host thread, %d s per mode;\n"
              "goal in every mode: at most %.0f ms\n",
              bench::Ms(bench::kBlockPeriod).count(), settings.cpu, settings.busy, settings.seconds,
              kGoalMs);
  std::vector<std::pair<std::string, Result>> results;
  bool ok = true;
  for (const Target& target : targets)
  {
    Result result;
    if (!bench::MeasureInAChild([&](Result* r) { return Measure(target, settings, r); }, &result))
    {
      std::fprintf(stderr, "bench_hostcalls: measuring %s failed\n", target.path.c_str());
      ok = false;
      continue;
    }
    Print(target.name, settings, result);
    results.emplace_back(target.name, result);
  }
  if (results.size() > 1)
  {
    std::printf("\nlongest block, ms\n  %-20s", "host thread calls");
    for (const auto& [name, result] : results)
      std::printf(" %22.22s", name.c_str());
    for (size_t m = 0; m < kModeCount; ++m)
    {
      std::printf("\n  %-20s", kModes[m].name);
      for (const auto& [name, result] : results)
        std::printf(" %22.3f", result.audio.longestMs[m]);
    }
    std::printf("\n");
  }
  return ok ? 0 : 1;
}
