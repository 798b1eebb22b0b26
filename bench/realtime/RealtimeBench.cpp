// Whether the audio thread waits for the editor: the longest process call while a host's UI
// thread opens the editor, idles it, drags a knob and closes it, against the longest with the
// editor closed.
//
//   bench_realtime [--runs N] [PLUGIN.so[@X,Y] ...]      (needs an X display: xvfb-run -a)
//
// Without plug-in arguments it measures the built Vorsint.so and, when Debian's
// lsp-plugins-vst is installed, LSP Compressor Stereo beside it, in the same run. X,Y is where
// a knob of the plug-in's editor lies (Vorsint's Gain knob and LSP's Output knob are known).
//
// Each plug-in runs in a process of its own, so that its first editor opening is the
// process's first, as in a fresh host session. The host: 48 kHz, blocks of 64 frames (1.33 ms),
// process calls paced at real time on an audio thread of real-time priority (when the system
// grants it), the editor in a top-level window and idled at 60 Hz, and begin-edit, automate
// and end-edit callbacks that take 3 ms each (real hosts do work there). The phases:
//
//   closed      2 s with the editor closed: the reference
//   first open  the process's first effEditOpen
//   later open  four more (the longest of them)
//   idle        1 s of editor idles, each time the editor is open
//   knob drag   a drag on a knob through XTest, idled at 60 Hz, each time the editor is open
//   close       effEditClose, five times
//
// The goal for every phase: no process call longer than max(1 ms, 4 x the closed phase's
// longest). A process call counts in the phase during which it started. The machine's other
// load shows up as long calls in every phase; run it more than once, on a quiet machine.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "bench/realtime/PacedAudio.h"
#include "bench/support/HostWindow.h"
#include "tools/plughost/PluginLoader.h"

namespace
{

using bench::Clock;
using bench::kBlock;
using bench::kBlockPeriod;
using bench::kSampleRate;
using bench::Ms;
using bench::PacedAudio;

constexpr auto kHostCallback = std::chrono::milliseconds(3);
constexpr auto kIdlePeriod = std::chrono::microseconds(16667);  // 60 Hz
constexpr int kOpens = 5;
constexpr const char* kPeerPath = bench::kLspCompressorPath;

enum Phase
{
  kClosed,
  kFirstOpen,
  kLaterOpen,
  kIdle,
  kDrag,
  kClose,
  kPhases
};
static_assert(kPhases <= bench::kMaxPhases, "the audio thread counts every phase");
const char* const kPhaseNames[kPhases] = {"editor closed", "first open", "later opens",
                                          "idle",          "knob drag",  "close"};

// What one plug-in's run found, handed from its process to the parent.
struct Result
{
  bench::AudioResult audio;  // per phase
  long edits = 0;            // automate callbacks the drags made
};

struct Target
{
  std::string path;
  std::string name;
  int knobX, knobY;  // in the editor
};

// The host idling the editor at 60 Hz for the given number of idles.
void IdleEditor(PluginLoader& plugin, int idles)
{
  Clock::time_point next = Clock::now();
  for (int i = 0; i < idles; ++i)
  {
    plugin.Dispatch(effEditIdle);
    next += kIdlePeriod;
    std::this_thread::sleep_until(next);
  }
}

// A user dragging the knob 60 pixels up (or down) in 20 moves, the host idling in between.
void DragKnob(PluginLoader& plugin, bench::HostWindow& window, const Target& target, bool up)
{
  window.MoveTo(target.knobX, target.knobY);
  IdleEditor(plugin, 2);
  window.Button(true);
  IdleEditor(plugin, 2);
  for (int step = 1; step <= 20; ++step)
  {
    window.MoveTo(target.knobX, target.knobY + (up ? -3 : 3) * step);
    IdleEditor(plugin, 1);
  }
  window.Button(false);
  IdleEditor(plugin, 3);
}

bool Measure(const Target& target, Result* out)
{
  PluginLoader plugin;
  plugin.Host().intercept = [](const VstHost::Call& call, void*, intptr_t*) {
    if (call.opcode == audioMasterBeginEdit || call.opcode == audioMasterAutomate ||
        call.opcode == audioMasterEndEdit)
      std::this_thread::sleep_for(kHostCallback);
    return false;
  };
  std::string error;
  if (!plugin.Load(target.path, &error))
  {
    std::fprintf(stderr, "bench_realtime: %s\n", error.c_str());
    return false;
  }
  plugin.Open(kSampleRate, kBlock);
  plugin.Resume();
  // Hosts size their window from the editor's rectangle; one that has none yet gets room.
  ERect* rect = nullptr;
  plugin.Dispatch(effEditGetRect, 0, 0, &rect);
  const bool sized = rect && rect->right > rect->left && rect->bottom > rect->top;
  bench::HostWindow window(sized ? rect->right - rect->left : 1024,
                           sized ? rect->bottom - rect->top : 600);
  if (!window.Ok())
  {
    std::fprintf(stderr, "bench_realtime: no X display (run it under xvfb-run -a)\n");
    return false;
  }

  PacedAudio audio(plugin.Effect());
  audio.Enter(kClosed);
  std::this_thread::sleep_for(std::chrono::seconds(2));
  for (int open = 0; open < kOpens; ++open)
  {
    audio.Enter(open == 0 ? kFirstOpen : kLaterOpen);
    plugin.Dispatch(effEditOpen, 0, 0, window.View());
    audio.Enter(kIdle);
    IdleEditor(plugin, 60);
    audio.Enter(kDrag);
    DragKnob(plugin, window, target, open % 2 == 0);  // there and back: never at an end
    audio.Enter(PacedAudio::kBetween);
    IdleEditor(plugin, 5);
    audio.Enter(kClose);
    plugin.Dispatch(effEditClose);
    audio.Enter(PacedAudio::kBetween);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  out->audio = audio.Stop();
  out->edits = static_cast<long>(plugin.Host().CallsOf(audioMasterAutomate).size());
  return true;
}

double Goal(const bench::AudioResult& r) { return std::max(1.0, 4.0 * r.longestMs[kClosed]); }

void Print(const Target& target, const Result& result)
{
  const bench::AudioResult& r = result.audio;
  std::printf("\n%s%s\n", target.name.c_str(),
              r.realtimePriority ? "" : "  (audio thread without real-time priority)");
  std::printf("  %-14s %7s %12s %10s\n", "phase", "calls", "longest ms", "goal ms");
  for (int p = 0; p < kPhases; ++p)
  {
    const size_t i = static_cast<size_t>(p);
    if (p == kClosed)
      std::printf("  %-14s %7ld %12.3f\n", kPhaseNames[i], r.blocks[i], r.longestMs[i]);
    else
      std::printf("  %-14s %7ld %12.3f %10.3f %s\n", kPhaseNames[i], r.blocks[i], r.longestMs[i],
                  Goal(r), r.longestMs[i] <= Goal(r) ? "met" : "MISSED");
  }
  std::printf("  automate callbacks heard during the drags: %ld\n", result.edits);
}

Target TargetOf(const std::string& arg)
{
  Target t{arg, arg, 25, 325};  // Vorsint's Gain knob
  const size_t at = arg.rfind('@');
  if (at != std::string::npos &&
      std::sscanf(arg.c_str() + at + 1, "%d,%d", &t.knobX, &t.knobY) == 2)
    t.path = arg.substr(0, at);
  if (t.path == kPeerPath)
  {
    t.name = "LSP Compressor Stereo";
    if (at == std::string::npos)
      t.knobX = 946, t.knobY = 240;  // its Output knob
  }
  else if (t.path == VORSINT_PLUGIN_PATH)
    t.name = "Vorsint";
  else
    t.name = t.path;
  return t;
}

}  // namespace

int main(int argc, char** argv)
{
  int runs = 1;
  std::vector<Target> targets;
  for (int i = 1; i < argc; ++i)
  {
    if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc)
      runs = std::max(1, std::atoi(argv[++i]));
    else
      targets.push_back(TargetOf(argv[i]));
  }
  if (targets.empty())
  {
    targets.push_back(TargetOf(VORSINT_PLUGIN_PATH));
    if (access(kPeerPath, R_OK) == 0)
      targets.push_back(TargetOf(kPeerPath));
    else
      std::printf("(%s not installed (lsp-plugins-vst): no peer)\n", kPeerPath);
  }
  std::printf("longest process call at 48 kHz, blocks of 64 (%.3f ms), host callbacks of 3 ms;\n"
              "goal in every phase: at most max(1 ms, 4 x the longest with the editor closed)\n",
              Ms(kBlockPeriod).count());
  bool ok = true;
  for (int run = 1; run <= runs; ++run)
  {
    if (runs > 1)
      std::printf("\n== run %d of %d ==\n", run, runs);
    for (const Target& target : targets)
    {
      Result result;
      if (!bench::MeasureInAChild([&](Result* r) { return Measure(target, r); }, &result))
      {
        std::fprintf(stderr, "bench_realtime: measuring %s failed\n", target.path.c_str());
        ok = false;
        continue;
      }
      Print(target, result);
    }
  }
  return ok ? 0 : 1;
}
