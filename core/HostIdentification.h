#pragma once

#include <cstdint>

// Host kinds, as IdentifyHost answers them and the core keeps them (IPluginBase::HostKind).
// Kinds 10, 11 and 19 belong to no host.
enum HostKind : int32_t
{
  kHostNotIdentified = -1,  // kept by the core until it asks the host
  kHostUnknown = 0,
  kHostReaper = 1,
  kHostProTools = 2,
  kHostCubase = 3,
  kHostNuendo = 4,
  kHostSonar = 5,
  kHostVegas = 6,
  kHostFLStudio = 7,
  kHostSamplitude = 8,
  kHostLive = 9,
  kHostMelodyne = 12,  // identified, but shown as "Unknown"
  kHostVSTScanner = 13,
  kHostAULab = 14,
  kHostForte = 15,
  kHostChainer = 16,
  kHostAudition = 17,
  kHostOrion = 18,
  kHostSAWStudio = 20,
  kHostLogic = 21,
  kHostGarageBand = 22,
  kHostDigitalPerformer = 23,
  kHostStandalone = 24,
  kHostAudioMulch = 25,
  kHostStudioOne = 26,
  kHostVST3PluginTestHost = 27,
  kHostArdour = 28,
  kHostRenoise = 29,
  kHostOpenMPT = 30,
  kHostWaveLab = 31,
  kLastHostKind = kHostWaveLab
};

// Maps the host's product text to a host kind by an ordered list of case-insensitive
// substring tests; only the first 255 bytes of the text are looked at. Null or no match: 0.
int32_t IdentifyHost(const char* productString);

// Display name of a host kind; "Unknown" for kinds without a name.
const char* HostDisplayName(int32_t kind);
// The same written into out, which must hold kHostDisplayNameSize bytes.
constexpr int kHostDisplayNameSize = 19;  // "VST3PluginTestHost" and its terminator
void HostDisplayName(int32_t kind, char* out);
