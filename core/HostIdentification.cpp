#include "core/HostIdentification.h"

#include <cstring>

#include "core/Trace.h"

namespace {

struct HostPattern
{
  const char* substring;
  int32_t kind;
};

// Order matters: the first substring found wins ("live" is tested before "logic").
constexpr HostPattern kPatterns[] = {
  {"cubase", 3},      {"reaper", 1},      {"nuendo", 4},       {"cakewalk", 5},
  {"samplitude", 8},  {"fruity", 7},      {"live", 9},         {"melodyne", 12},
  {"vstmanlib", 13},  {"aulab", 14},      {"garageband", 22},  {"forte", 15},
  {"chainer", 16},    {"audition", 17},   {"orion", 18},       {"sawstudio", 20},
  {"logic", 21},      {"digital", 23},    {"audiomulch", 25},  {"presonus", 26},
  {"vst3plugintesthost", 27},             {"protools", 2},     {"ardour", 28},
  {"openmpt", 30},    {"renoise", 29},    {"standalone", 24},  {"wavelab", 31},
};

constexpr const char* kNames[32] = {
  "Unknown",    "Reaper",     "ProTools",   "Cubase",     "Nuendo",    "Sonar",
  "Vegas",      "FLStudio",   "Samplitude", "Live",       "Unknown",   "Unknown",
  "Unknown",    "VSTScanner", "AULab",      "Forte",      "Chainer",   "Audition",
  "Orion",      "Unknown",    "SAWStudio",  "Logic",      "GarageBand", "DigitalPerformer",
  "Standalone", "AudioMulch", "StudioOne",  "VST3PluginTestHost",       "Ardour",
  "Renoise",    "OpenMPT",    "WaveLab",
};

constexpr size_t kProductTextSize = 256;

}  // namespace

int32_t IdentifyHost(const char* productString)
{
  if (!productString)
    return kHostUnknown;
  // Host text is untrusted: look at no more than 255 bytes of it.
  char lower[kProductTextSize];
  CopyLowercase(lower, sizeof lower, productString);
  for (const HostPattern& pattern : kPatterns)
  {
    if (std::strstr(lower, pattern.substring))
      return pattern.kind;
  }
  return kHostUnknown;
}

const char* HostDisplayName(int32_t kind)
{
  if (kind < 1 || kind > 31)
    return kNames[0];
  return kNames[kind];
}

void HostDisplayName(int32_t kind, char* out)
{
  if (!out)
    return;
  std::strcpy(out, HostDisplayName(kind));  // every name fits kHostDisplayNameSize
}
