#pragma once

#include <mutex>

#include "core/IPluginVST.h"

// Test plug-ins built as modules and loaded the way hosts load them. TestModuleEntry.cpp
// exports the entries (with exports.map beside it); each module defines the creator.

// What the module's entries return; each module defines it, usually as CreateEffect<ItsPlugin>.
AEffect* CreateModuleEffect(audioMasterCallback host);

// Creates the plug-in as an exported entry does and returns its record, or null when
// construction fails.
template <class Plugin>
AEffect* CreateEffect(audioMasterCallback host)
{
  static std::mutex entryMutex;
  std::lock_guard<std::mutex> lock(entryMutex);
  Plugin* plug = nullptr;
  try
  {
    plug = new Plugin(host);
  }
  catch (...)
  {
    return nullptr;  // no exception may cross into the host
  }
  plug->FillAllEmptyPresets();
  AEffect* effect = plug->GetEffect();
  if (effect->numPrograms < 1)
    effect->numPrograms = 1;
  return effect;
}
