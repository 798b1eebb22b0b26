// The exported entries of the plug-in library: the only symbols it exports.

#include <memory>
#include <mutex>
#include <new>

#include "plugin/Vorsint.h"

#define VORSINT_EXPORT extern "C" __attribute__((visibility("default")))

VORSINT_EXPORT AEffect* VSTPluginMain(audioMasterCallback hostCallback)
{
  // Serialises the creation of instances across host threads.
  static std::mutex entryMutex;
  std::lock_guard<std::mutex> lock(entryMutex);
  std::unique_ptr<Vorsint> plugin;
  try
  {
    plugin = std::make_unique<Vorsint>(hostCallback);
    plugin->FillAllEmptyPresets();  // the one program hosts see is named "Empty"
  }
  catch (...)
  {
    // No exception may cross into the host's C code: a null record is how a VST 2 entry
    // says it failed.
    return nullptr;
  }
  AEffect* effect = plugin->GetEffect();
  if (effect->numPrograms < 1)
    effect->numPrograms = 1;
  plugin.release();  // the host owns it now; effClose deletes it
  return effect;
}

// Older hosts look for "main". On x86-64 the callback is a full pointer, passed on as it is:
// narrowing it to 32 bits would break it.
VORSINT_EXPORT AEffect* VorsintMainEntry(audioMasterCallback hostCallback) __asm__("main");
AEffect* VorsintMainEntry(audioMasterCallback hostCallback) { return VSTPluginMain(hostCallback); }
