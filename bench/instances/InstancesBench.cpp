// What an instance costs a host before anyone looks at it, and what showing its editor costs.
//
//   bench_instances [benchmark flags] [PLUGIN.so ...]
//
// Without plug-in arguments it measures the built Vorsint.so and, when Debian's
// lsp-plugins-vst is installed, LSP Compressor Stereo as a peer, in the same run, each in a
// process of its own.
//
// instances/NAME: 50 instances kept side by side, each created, opened, set to 48 kHz and
// blocks of 512, resumed and given ten blocks of audio; editor closed. The time is per
// instance; counters: resident memory added per instance (MB_per_instance) and the first
// instance's own cost (first_ms, first_MB), which also loads the libraries and is not counted
// in the others.
//
// editor/Vorsint/first_open, editor/Vorsint/later_opens: effEditOpen on the first editor the
// process shows, then reopening it. With an X display (DISPLAY, e.g. under xvfb-run) the
// editor opens in a real parent window; without one it only prepares and draws itself, which
// is measured as the open (label "headless"). MB_open: resident memory an open editor adds.
// Other plug-ins' editors are not measured.
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/support/HostWindow.h"
#include "tests/support/ResidentMemory.h"
#include "tools/plughost/PluginLoader.h"

namespace
{

constexpr int kInstances = 50;
constexpr double kSampleRate = 48000.0;
constexpr int32_t kBlock = 512;
constexpr int kBlocks = 10;
const char kPeerPath[] = "/usr/lib/vst/lsp-plugins/compressor-stereo.so";

double ResidentMB() { return static_cast<double>(ResidentKiB()) / 1024.0; }

// The host's own stereo buffers, shared by every instance; made before anything is measured.
struct HostBuffers
{
  std::vector<float> in[2], out[2];
  float* ins[2];
  float* outs[2];
  HostBuffers()
  {
    for (int c = 0; c < 2; ++c)
    {
      in[c].assign(kBlock, 0.0f);
      out[c].assign(kBlock, 0.0f);
      for (int32_t i = 0; i < kBlock; ++i)
        in[c][static_cast<size_t>(i)] = 0.25f * static_cast<float>((i * (c + 3)) % 17) / 17.0f;
      ins[c] = in[c].data();
      outs[c] = out[c].data();
    }
  }
};

// One instance as a host makes it ready for playback.
std::unique_ptr<PluginLoader> MakeInstance(const std::string& path, HostBuffers& buffers)
{
  auto plugin = std::make_unique<PluginLoader>();
  std::string error;
  if (!plugin->Load(path, &error))
  {
    std::fprintf(stderr, "bench_instances: %s\n", error.c_str());
    return nullptr;
  }
  plugin->Open(kSampleRate, kBlock);
  plugin->Resume();
  AEffect* effect = plugin->Effect();
  for (int b = 0; b < kBlocks; ++b)
    effect->processReplacing(effect, buffers.ins, buffers.outs, kBlock);
  return plugin;
}

void Instances(benchmark::State& state, const std::string& path)
{
  HostBuffers buffers;
  std::vector<std::unique_ptr<PluginLoader>> instances;
  instances.reserve(kInstances + 1);

  const double beforeFirst = ResidentMB();
  const auto start = std::chrono::steady_clock::now();
  instances.push_back(MakeInstance(path, buffers));
  const std::chrono::duration<double, std::milli> firstTime = std::chrono::steady_clock::now() -
                                                              start;
  if (!instances.back())
  {
    state.SkipWithError("the plug-in did not load");
    return;
  }
  const double before = ResidentMB();
  for (auto _ : state)
  {
    instances.push_back(MakeInstance(path, buffers));
    if (!instances.back())
    {
      state.SkipWithError("an instance failed");
      return;
    }
  }
  const double added = ResidentMB() - before;
  state.counters["MB_per_instance"] = added / static_cast<double>(state.iterations());
  state.counters["first_ms"] = firstTime.count();
  state.counters["first_MB"] = before - beforeFirst;
}

// Opens the editor; a headless open draws everything and then finds no window (answer 0).
void OpenEditor(PluginLoader& plugin, const bench::HostWindow& parent)
{
  const intptr_t opened = plugin.Dispatch(effEditOpen, 0, 0, parent.View());
  benchmark::DoNotOptimize(opened);
}

void CloseEditor(PluginLoader& plugin)
{
  plugin.Dispatch(effEditIdle);
  plugin.Dispatch(effEditClose);
}

// Opening the editor of one instance: the process's first open (run once, before any other)
// with the memory it adds, or later opens of an editor already shown once.
void EditorOpens(benchmark::State& state, const std::string& path, bool first)
{
  HostBuffers buffers;
  bench::HostWindow parent(950, 400);
  std::unique_ptr<PluginLoader> plugin = MakeInstance(path, buffers);
  if (!plugin)
  {
    state.SkipWithError("the plug-in did not load");
    return;
  }
  if (!first)
  {
    OpenEditor(*plugin, parent);
    CloseEditor(*plugin);
  }
  double added = 0.0;
  for (auto _ : state)
  {
    const double before = ResidentMB();
    OpenEditor(*plugin, parent);
    state.PauseTiming();
    added = ResidentMB() - before;
    CloseEditor(*plugin);
    state.ResumeTiming();
  }
  state.SetLabel(parent.Mode());
  if (first)
    state.counters["MB_open"] = added;
}

std::string NameOf(const std::string& path)
{
  if (path == VORSINT_PLUGIN_PATH)
    return "Vorsint";
  if (path == kPeerPath)
    return "LSP_Compressor_Stereo";
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

void Register(const std::string& path)
{
  benchmark::RegisterBenchmark(("instances/" + NameOf(path)).c_str(), Instances, path)
      ->Iterations(kInstances)
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime();
  if (path != VORSINT_PLUGIN_PATH)
    return;
  // After the instances, which show no editor: this is the process's first open.
  benchmark::RegisterBenchmark("editor/Vorsint/first_open", EditorOpens, path, true)
      ->Iterations(1)
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime();
  benchmark::RegisterBenchmark("editor/Vorsint/later_opens", EditorOpens, path, false)
      ->Iterations(20)
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime();
}

// Each plug-in is measured in a process of its own, as a fresh session would hold it: in a
// shared one, the memory one plug-in's instances freed is reused by the next one's, which
// then shows neither its own resident growth nor its page faults.
bool MeasureInAChild(const std::string& path)
{
  std::fflush(stdout);
  std::fflush(stderr);
  const pid_t child = fork();
  if (child == 0)
  {
    Register(path);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::fflush(stdout);
    _exit(0);
  }
  int status = 0;
  return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) &&
         WEXITSTATUS(status) == 0;
}

}  // namespace

int main(int argc, char** argv)
{
  benchmark::Initialize(&argc, argv);
  std::vector<std::string> paths(argv + 1, argv + argc);
  if (paths.empty())
  {
    paths.push_back(VORSINT_PLUGIN_PATH);
    if (access(kPeerPath, R_OK) == 0)
      paths.push_back(kPeerPath);
    else
      std::fprintf(stderr, "bench_instances: %s not installed (lsp-plugins-vst); peer skipped\n",
                   kPeerPath);
  }
  bool ok = true;
  for (const std::string& path : paths)
  {
    if (!MeasureInAChild(path))
    {
      std::fprintf(stderr, "bench_instances: measuring %s failed\n", path.c_str());
      ok = false;
    }
  }
  return ok ? 0 : 1;
}
