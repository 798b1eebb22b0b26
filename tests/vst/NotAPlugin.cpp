// Modules that look like plug-ins to a loader but are not: built once per kind.

#include "platform/vst2/VstInterface.h"

#define VST_EXPORT extern "C" __attribute__((visibility("default")))

#if defined(NOT_A_PLUGIN_NO_ENTRY)
VST_EXPORT int NotAnEntry() { return 42; }
#elif defined(NOT_A_PLUGIN_NULL_RECORD)
VST_EXPORT AEffect* VSTPluginMain(audioMasterCallback) { return nullptr; }
#elif defined(NOT_A_PLUGIN_WRONG_MAGIC)
static AEffect record;
VST_EXPORT AEffect* VSTPluginMain(audioMasterCallback)
{
  record.magic = VstFourCC('V', 's', 't', 'X');
  return &record;
}
#endif
