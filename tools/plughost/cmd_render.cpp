// plughost render PLUGIN.so IN OUT.wav [...]: runs an audio file through a plug-in.

#include <cstdio>
#include <string>
#include <vector>

#include "tools/plughost/AudioFile.h"
#include "tools/plughost/BlockPattern.h"
#include "tools/plughost/CommandArgs.h"
#include "tools/plughost/CommandTable.h"
#include "tools/plughost/PluginLoader.h"
#include "tools/plughost/ProcessRunner.h"

namespace
{
// Printed after every argument error, and also registered as the command's usage line.
const char kUsage[] =
    "plughost render PLUGIN.so IN.wav OUT.wav [--set NAME=TEXT|INDEX=NORMALISED ...] "
    "[--block N | --blocks PATTERN] [--rate HZ] [--precision double|float|accumulate]";

// True only for a non-empty run of decimal digits: "12" is an index, while "", "12a" and "-1" are
// not and so are taken as parameter names.
bool IsIndex(const std::string& key)
{
  return !key.empty() && key.find_first_not_of("0123456789") == std::string::npos;
}

// NAME=TEXT goes through the plug-in's own text-to-value conversion, INDEX=NORMALISED
// through setParameter.
bool ApplySetting(PluginLoader& plugin, const std::string& setting, std::string* error)
{
  size_t eq = setting.find('=');
  // A missing '=' or one at the start, an empty key, is rejected; empty text after '=' passes this
  // check.
  if (eq == std::string::npos || eq == 0)
  {
    *error = "--set '" + setting + "': expected NAME=TEXT or INDEX=NORMALISED";
    return false;
  }
  // Only the first '=' splits, so "Mix=a=b" gives key "Mix" and text "a=b".
  std::string key = setting.substr(0, eq), text = setting.substr(eq + 1);
  int32_t count = plugin.Effect()->numParams;
  if (IsIndex(key))
  {
    long index = 0;
    double value = 0;
    // The index must lie in 0 to numParams - 1, so with no parameters the upper bound is -1 and
    // every index fails; the value must lie in 0 to 1.
    if (!CommandArgs::ToInt("--set", key, 0, count - 1, &index, error) ||
        !CommandArgs::ToDouble("--set", text, 0.0, 1.0, &value, error))
      return false;
    plugin.SetParameter(static_cast<int32_t>(index), static_cast<float>(value));
    return true;
  }
  int32_t index = plugin.FindParam(key);
  if (index < 0)
  {
    *error = "--set: the plug-in has no parameter named '" + key + "'";
    return false;
  }
  // The text is copied into a writable, null-terminated buffer because the dispatcher receives a
  // non-const pointer.
  std::vector<char> buffer(text.begin(), text.end());
  buffer.push_back('\0');
  // A reply of zero is taken as the plug-in refusing the text.
  if (plugin.Dispatch(effString2Parameter, index, 0, buffer.data()) == 0)
  {
    *error = "--set: the plug-in did not accept '" + text + "' for " + key;
    return false;
  }
  return true;
}

// Returns 2 for argument errors, 1 for file or plug-in failures and 0 on success; the plug-in is
// loaded only once the options and the input file have been read.
int RunRender(int argc, char** argv)
{
  CommandArgs args;
  std::string error;
  auto usage = [&](const std::string& message) {
    std::fprintf(stderr, "plughost render: %s\nusage: %s\n", message.c_str(), kUsage);
    return 2;
  };
  if (!args.Parse(argc, argv, {"--set", "--block", "--blocks", "--rate", "--precision"}, {},
                  &error))
    return usage(error);
  if (args.Positional().size() != 3)
    return usage("a plug-in, an input file and an output file expected");
  if (args.Has("--block") && args.Has("--blocks"))
    return usage("give --block or --blocks, not both");

  BlockPattern blocks;
  if (args.Has("--block"))
  {
    long n = 0;
    if (!CommandArgs::ToInt("--block", args.Value("--block"), 1, BlockPattern::kMaxBlock, &n,
                            &error))
      return usage(error);
    // --block gives one fixed size from 1 to kMaxBlock; --blocks is checked by BlockPattern's own
    // parser.
    blocks = BlockPattern(static_cast<int32_t>(n));
  }
  else if (args.Has("--blocks") && !blocks.Parse(args.Value("--blocks"), &error))
    return usage(error);

  ProcessPath path = ProcessPath::Double;
  if (args.Has("--precision") && !ParseProcessPath(args.Value("--precision"), &path))
    return usage("--precision: expected double, float or accumulate");

  AudioData in;
  if (!ReadAudioFile(args.Positional()[1], &in, &error))
  {
    std::fprintf(stderr, "plughost render: %s\n", error.c_str());
    return 1;
  }
  // The rate defaults to the input file's; --rate, from 1 to 1e7 Hz, overrides it without changing
  // the samples, so a 48000 Hz file given --rate 44100 is processed and written as 44100 Hz.
  double rate = in.sampleRate;
  if (args.Has("--rate") &&
      !CommandArgs::ToDouble("--rate", args.Value("--rate"), 1.0, 1e7, &rate, &error))
    return usage(error);

  PluginLoader plugin;
  // Set before Load, so it is already in place for any host query the plug-in makes while loading.
  plugin.Host().processLevel = kVstProcessLevelOffline;
  if (!plugin.Load(args.Positional()[0], &error))
  {
    std::fprintf(stderr, "plughost render: %s\n", error.c_str());
    return 1;
  }
  if (!PluginSupports(plugin, path))
  {
    std::fprintf(stderr, "plughost render: the plug-in offers no %s process path\n",
                 ProcessPathName(path));
    return 1;
  }
  if (plugin.Effect()->numOutputs < 1)
  {
    std::fprintf(stderr, "plughost render: the plug-in has no outputs\n");
    return 1;
  }
  // Opened with the pattern's largest block, so no block sent later exceeds the size announced
  // here.
  plugin.Open(rate, blocks.Largest());
  // Settings are applied after Open, in command-line order, so a later --set for the same
  // parameter wins; the first failure stops the command.
  for (const std::string& setting : args.Values("--set"))
    if (!ApplySetting(plugin, setting, &error))
    {
      std::fprintf(stderr, "plughost render: %s\n", error.c_str());
      return 1;
    }

  // Processing runs between Resume and Suspend, and the output file is written only after Suspend.
  plugin.Resume();
  ProcessRunner runner(plugin, path);
  AudioData out;
  out.sampleRate = rate;
  runner.Run(in.channels, &out.channels, blocks);
  plugin.Suspend();

  if (!WriteAudioFile(args.Positional()[2], out, &error))
  {
    std::fprintf(stderr, "plughost render: %s\n", error.c_str());
    return 1;
  }
  return 0;
}

CommandRegistration registration("render", kUsage,
                                 "run an audio file through the plug-in, write 32-bit float WAV",
                                 RunRender);
}  // namespace
