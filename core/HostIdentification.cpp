/*
 * Maps a host's product text to a host kind and a kind to its display name. IdentifyHost
 * lowercases a bounded copy of the text and scans kPatterns in order, so the first substring found
 * decides the kind. HostDisplayName turns a kind into an index into kNames and falls back to the
 * "Unknown" entry.
 */
#include "core/HostIdentification.h"

#include <cstring>

#include "core/Trace.h"

namespace
{

// One row of the ordered match table: a lowercase substring and the kind it yields.
struct HostPattern
{
  const char* substring;
  int32_t kind;
};

// Order matters: the first substring found wins ("live" is tested before "logic").
constexpr HostPattern kPatterns[] = {
    {"cubase", kHostCubase},
    {"reaper", kHostReaper},
    {"nuendo", kHostNuendo},
    {"cakewalk", kHostSonar},
    {"samplitude", kHostSamplitude},
    {"fruity", kHostFLStudio},
    {"live", kHostLive},
    {"melodyne", kHostMelodyne},
    {"vstmanlib", kHostVSTScanner},
    {"aulab", kHostAULab},
    {"garageband", kHostGarageBand},
    {"forte", kHostForte},
    {"chainer", kHostChainer},
    {"audition", kHostAudition},
    {"orion", kHostOrion},
    {"sawstudio", kHostSAWStudio},
    {"logic", kHostLogic},
    {"digital", kHostDigitalPerformer},
    {"audiomulch", kHostAudioMulch},
    {"presonus", kHostStudioOne},
    {"vst3plugintesthost", kHostVST3PluginTestHost},
    {"protools", kHostProTools},
    {"ardour", kHostArdour},
    {"openmpt", kHostOpenMPT},
    {"renoise", kHostRenoise},
    {"standalone", kHostStandalone},
    {"wavelab", kHostWaveLab},
};

// Indexed by kind.
constexpr const char* kNames[kLastHostKind + 1] = {
    "Unknown",    "Reaper",     "ProTools",   "Cubase",
    "Nuendo",     "Sonar",      "Vegas",      "FLStudio",
    "Samplitude", "Live",       "Unknown",    "Unknown",
    "Unknown",    "VSTScanner", "AULab",      "Forte",
    "Chainer",    "Audition",   "Orion",      "Unknown",
    "SAWStudio",  "Logic",      "GarageBand", "DigitalPerformer",
    "Standalone", "AudioMulch", "StudioOne",  "VST3PluginTestHost",
    "Ardour",     "Renoise",    "OpenMPT",    "WaveLab",
};

// Room for 255 bytes of host text and the terminator.
constexpr size_t kProductTextSize = 256;

}  // namespace

int32_t IdentifyHost(const char* productString)
{
  if (!productString)
    return kHostUnknown;
  // Host text is untrusted: look at no more than 255 bytes of it.
  char lower[kProductTextSize];
  // Every pattern is lowercase, so this copy is what makes the match case-insensitive.
  CopyLowercase(lower, sizeof lower, productString);
  for (const HostPattern& pattern : kPatterns)
  {
    // For example, "Cubase Pro" becomes "cubase pro", which the first row matches, giving kind 3.
    if (std::strstr(lower, pattern.substring))
      return pattern.kind;
  }
  return kHostUnknown;
}

const char* HostDisplayName(int32_t kind)
{
  // Kinds below 1, such as -1 and 0, and kinds above 31 fall back to "Unknown". Kinds 10, 11, 12
  // and 19 reach "Unknown" through their table entries.
  if (kind < kHostReaper || kind > kLastHostKind)
    return kNames[kHostUnknown];
  return kNames[kind];
}

void HostDisplayName(int32_t kind, char* out)
{
  if (!out)
    return;
  // The longest name, "VST3PluginTestHost", needs 18 bytes plus the terminator.
  std::strcpy(out, HostDisplayName(kind));  // every name fits kHostDisplayNameSize
}
