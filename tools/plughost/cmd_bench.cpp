// plughost bench PLUGIN.so [--seconds S] [--block N] [--rate HZ]: processing cost per path.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <string>

#include "tools/plughost/CommandArgs.h"
#include "tools/plughost/CommandTable.h"
#include "tools/plughost/PluginLoader.h"
#include "tools/plughost/ProcessRunner.h"

namespace
{
const char kUsage[] = "plughost bench PLUGIN.so [--seconds S] [--block N] [--rate HZ]";

int RunBench(int argc, char** argv)
{
  CommandArgs args;
  std::string error;
  double seconds = 10.0, rate = 48000.0;
  long block = 512;
  // Exit code 2 marks a usage error. When parsing succeeds but the file count is wrong, error
  // stays empty and the fallback message is printed.
  if (!args.Parse(argc, argv, {"--seconds", "--block", "--rate"}, {}, &error) ||
      args.Positional().size() != 1 ||
      (args.Has("--seconds") && !CommandArgs::ToDouble("--seconds", args.Value("--seconds"), 0.01,
                                                       3600, &seconds, &error)) ||
      (args.Has("--block") &&
       !CommandArgs::ToInt("--block", args.Value("--block"), 1, 1 << 16, &block, &error)) ||
      (args.Has("--rate") &&
       !CommandArgs::ToDouble("--rate", args.Value("--rate"), 1000, 1e6, &rate, &error)))
  {
    std::fprintf(stderr, "plughost bench: %s\nusage: %s\n",
                 error.empty() ? "one plug-in file expected" : error.c_str(), kUsage);
    return 2;
  }
  PluginLoader plugin;
  if (!plugin.Load(args.Positional()[0], &error))
  {
    std::fprintf(stderr, "plughost bench: %s\n", error.c_str());
    return 1;
  }
  // Opened at the benchmark's rate and block, then resumed once. All three paths run on this one
  // instance in turn, so plug-in state and transport carry over between them.
  plugin.Open(rate, static_cast<int32_t>(block));
  plugin.Resume();

  // Frames truncate toward zero: 10 s at 48000 Hz is 480000 frames.
  const long frames = static_cast<long>(seconds * rate);
  std::printf("%ld frames at %.0f Hz in blocks of %ld\n", frames, rate, block);
  for (ProcessPath path : {ProcessPath::Double, ProcessPath::Float, ProcessPath::Accumulate})
  {
    if (!PluginSupports(plugin, path))
    {
      std::printf("%-10s  not offered\n", ProcessPathName(path));
      continue;
    }
    // A fresh runner for each path, prepared before any timing so buffer allocation is not
    // counted.
    ProcessRunner runner(plugin, path);
    runner.Prepare(static_cast<int32_t>(block));
    // Stereo noise at about -10 dBFS, fresh for every block so nothing settles.
    std::mt19937 random(12345);
    std::uniform_real_distribution<float> noise(-0.3f, 0.3f);
    std::chrono::steady_clock::duration spent{};
    for (long done = 0; done < frames; done += block)
    {
      // The final block is cut to what remains, so 1000 frames in blocks of 512 end with a
      // 488-frame block.
      int32_t n = static_cast<int32_t>(std::min(block, frames - done));
      for (auto& channel : runner.FloatIn())
        for (int32_t i = 0; i < n; ++i)
          channel[i] = noise(random);
      // Only the plug-in's process call is timed, not the host's own buffer work.
      runner.StageBlock(n);
      auto start = std::chrono::steady_clock::now();
      runner.CallPlugin(n);
      spent += std::chrono::steady_clock::now() - start;
      runner.CollectBlock(n);
    }
    double ns = std::chrono::duration<double, std::nano>(spent).count();
    double nsPerFrame = frames > 0 ? ns / frames : 0.0;
    // The real-time factor is audio seconds over time spent in the callback: 10 s processed in 0.5
    // s of calls gives 20.
    double realTime = ns > 0 ? seconds * 1e9 / ns : 0.0;
    std::printf("%-10s  %8.2f ns per frame   %8.1f x real time\n", ProcessPathName(path),
                nsPerFrame, realTime);
  }
  // Closing and unloading are left to the PluginLoader destructor.
  plugin.Suspend();
  return 0;
}

// Constructed during static initialisation with the command's name, usage, summary and handler.
CommandRegistration registration("bench", kUsage,
                                 "ns per sample frame and real-time factor per process path",
                                 RunBench);
}  // namespace
