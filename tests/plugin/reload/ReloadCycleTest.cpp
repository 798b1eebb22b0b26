// A host that loads the plug-in, opens its editor, closes it and unloads the plug-in, again
// and again in one process. This program links none of the plug-in's libraries, so only the
// plug-in can keep them loaded: without that, each unload dropped cairo, FreeType and
// Fontconfig with their process-wide caches, and each load built them anew.
#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/ResidentMemory.h"
#include "tools/plughost/PluginLoader.h"

namespace
{

// The sanitizers hold freed memory back on purpose: there the cycles only have to run clean,
// and fewer of them show that.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kMeasuresMemory = false;
constexpr int kCycles = 20;
#else
constexpr bool kMeasuresMemory = true;
constexpr int kCycles = 100;
#endif

// Loads, opens the editor (headless: it draws itself whole, fonts and images included, then
// finds no window to go into), closes it and unloads.
void Cycle()
{
  PluginLoader plugin;
  std::string error;
  ASSERT_TRUE(plugin.Load(VORSINT_PLUGIN_PATH, &error)) << error;
  plugin.Open(48000, 512);
  plugin.Dispatch(effEditOpen);
  plugin.Dispatch(effEditClose);
  plugin.Close();
}

bool IsLoaded(const char* library)
{
  void* handle = dlopen(library, RTLD_NOW | RTLD_NOLOAD);
  if (handle)
    dlclose(handle);
  return handle != nullptr;
}

TEST(PluginReload, ThePluginAndItsLibrariesStayLoadedAfterTheHostUnloadsIt)
{
  ASSERT_FALSE(IsLoaded("libcairo.so.2")) << "this program must not link cairo itself";
  ASSERT_NO_FATAL_FAILURE(Cycle());
  for (const char* library : {VORSINT_PLUGIN_PATH, "libcairo.so.2", "libpixman-1.so.0",
                              "libfreetype.so.6", "libfontconfig.so.1", "libX11.so.6"})
    EXPECT_TRUE(IsLoaded(library)) << library;
}

TEST(PluginReload, RepeatedCyclesKeepTheResidentMemoryFlat)
{
  // The first cycle loads the libraries and leaves its instance's memory in the allocator's
  // free lists; the second reuses it. Measured from there.
  ASSERT_NO_FATAL_FAILURE(Cycle());
  ASSERT_NO_FATAL_FAILURE(Cycle());
  std::vector<long> resident{ResidentKiB()};
  for (int cycle = 0; cycle < kCycles; ++cycle)
  {
    ASSERT_NO_FATAL_FAILURE(Cycle());
    resident.push_back(ResidentKiB());
  }
  if (!kMeasuresMemory)
    return;
  // What may stay after a cycle is what cairo keeps by design: each instance opens its own
  // font faces, and cairo holds up to 256 released scaled fonts (its holdovers) with their
  // glyphs, about 50 kB each here: some 13 MB however many cycles run, filled within the
  // first hundred. The bound adds room for the allocator's slack and for fonts a later
  // editor adds. The libraries unloaded and loaded again lost about 0.5 MB a cycle, 50 MB
  // over these cycles.
  const long kBoundKiB = 24 * 1024;
  const long grown = resident.back() - resident.front();
  std::string trace;
  for (size_t i = 0; i < resident.size(); i += 10)
    trace += std::to_string(resident[i]) + " ";
  EXPECT_LT(grown, kBoundKiB) << "resident KiB every ten cycles: " << trace;
}

}  // namespace
