// plughost chunk PLUGIN.so --save FILE | --load FILE [--bank]: the plug-in's state as the
// host stores it in a project.

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tools/plughost/CommandArgs.h"
#include "tools/plughost/CommandTable.h"
#include "tools/plughost/PluginLoader.h"

namespace
{
const char kUsage[] = "plughost chunk PLUGIN.so --save FILE | --load FILE [--bank]";

int RunChunk(int argc, char** argv)
{
  CommandArgs args;
  std::string error;
  // Has("--save") == Has("--load") rejects both giving both options and giving neither.
  if (!args.Parse(argc, argv, {"--save", "--load"}, {"--bank"}, &error) ||
      args.Positional().size() != 1 || args.Has("--save") == args.Has("--load"))
  {
    std::fprintf(stderr, "plughost chunk: %s\nusage: %s\n",
                 error.empty() ? "a plug-in and one of --save or --load expected" : error.c_str(),
                 kUsage);
    return 2;
  }
  PluginLoader plugin;
  if (!plugin.Load(args.Positional()[0], &error))
  {
    std::fprintf(stderr, "plughost chunk: %s\n", error.c_str());
    return 1;
  }
  // Opened but not resumed, since only the dispatcher is used.
  plugin.Open(44100.0, 512);
  // The chunk opcodes' index: 0 asks for the bank, anything else for the current program.
  int32_t index = args.Has("--bank") ? 0 : 1;
  const char* kind = args.Has("--bank") ? "bank" : "program";

  if (args.Has("--save"))
  {
    void* data = nullptr;
    // The plug-in answers the size and writes a pointer to its own data into data. This code does
    // not free it.
    intptr_t size = plugin.Dispatch(effGetChunk, index, 0, &data);
    if (size <= 0 || !data)
    {
      std::fprintf(stderr, "plughost chunk: the plug-in gave no %s chunk\n", kind);
      return 1;
    }
    std::string file = args.Value("--save");
    std::ofstream out(file, std::ios::binary);
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    out.close();
    // Checked after close, so a failed flush or close also counts as a write failure.
    if (!out)
    {
      std::fprintf(stderr, "plughost chunk: cannot write '%s'\n", file.c_str());
      return 1;
    }
    std::printf("saved %s chunk of %ld bytes to %s\n", kind, static_cast<long>(size), file.c_str());
    return 0;
  }

  std::string file = args.Value("--load");
  std::ifstream in(file, std::ios::binary);
  if (!in)
  {
    std::fprintf(stderr, "plughost chunk: cannot read '%s'\n", file.c_str());
    return 1;
  }
  // The whole file is read as bytes, and an empty file is rejected before it reaches the plug-in.
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (bytes.empty())
  {
    std::fprintf(stderr, "plughost chunk: '%s' is empty\n", file.c_str());
    return 1;
  }
  // The size goes in value and the bytes in ptr. The buffer lives until this function returns.
  intptr_t answer = plugin.Dispatch(effSetChunk, index, static_cast<intptr_t>(bytes.size()),
                                    bytes.data());
  // Only an answer of 0 counts as a refusal; any other value counts as loaded.
  if (answer == 0)
  {
    std::fprintf(stderr, "plughost chunk: the plug-in refused the %s chunk from '%s'\n", kind,
                 file.c_str());
    return 1;
  }
  std::printf("loaded %s chunk of %zu bytes\n", kind, bytes.size());
  // Lists every parameter as the plug-in now reports it, so the effect of the chunk can be read
  // off.
  for (int32_t i = 0; i < plugin.Effect()->numParams; ++i)
    std::printf("  %2d %-20s %s %s\n", i, plugin.ParamName(i).c_str(),
                plugin.ParamDisplay(i).c_str(), plugin.ParamLabel(i).c_str());
  return 0;
}

// Constructed during static initialisation with the command's name, usage, summary and handler.
CommandRegistration registration("chunk", kUsage, "save or load the program or bank chunk",
                                 RunChunk);
}  // namespace
