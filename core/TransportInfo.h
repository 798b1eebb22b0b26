#pragma once

#include <cstdint>

// The host's transport as ReadTransportInfo leaves it. The caller sets the defaults; the
// binding overwrites only what the host marks valid.
struct TransportInfo
{
  double tempo = 120.0;  // beats per minute
  double samplePosition = 0.0;
  double ppqPosition = 0.0;      // quarter notes
  double lastBarPosition = 0.0;  // quarter-note position of the last bar start
  double cycleStart = 0.0;       // quarter notes
  double cycleEnd = 0.0;
  int32_t numerator = 4;
  int32_t denominator = 4;
  bool playing = false;
  bool cycleActive = false;
};
