#pragma once

#include "core/StateChunk.h"

// One program as hosts see it: a name and the snapshot that WriteState captured for it.
struct PresetSlot
{
  static constexpr int kNameSize = 256;  // up to 255 characters and the terminator

  bool initialised = false;
  char name[kNameSize] = "empty";
  StateChunk state;
};
