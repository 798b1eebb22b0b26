#pragma once

#include <cstdint>

// Host kinds: -1 not yet identified (kept by the core), 0 unknown, 1 to 31 particular hosts.
constexpr int32_t kHostNotIdentified = -1;
constexpr int32_t kHostUnknown = 0;

// Maps the host's product text to a host kind by an ordered list of case-insensitive
// substring tests; only the first 255 bytes of the text are looked at. Null or no match: 0.
int32_t IdentifyHost(const char* productString);

// Display name of a host kind; "Unknown" for kinds without a name.
const char* HostDisplayName(int32_t kind);
// The same written into out, which must hold kHostDisplayNameSize bytes.
constexpr int kHostDisplayNameSize = 19;  // "VST3PluginTestHost" and its terminator
void HostDisplayName(int32_t kind, char* out);
