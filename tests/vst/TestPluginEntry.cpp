// The exported entries of the test plug-in module.

#include "tests/vst/TestPlugin.h"

#define VST_EXPORT extern "C" __attribute__((visibility("default")))

VST_EXPORT AEffect* VSTPluginMain(audioMasterCallback host) { return CreateTestPlugin(host); }

// Older hosts look for "main"; on x86-64 it takes the callback as a full pointer.
VST_EXPORT AEffect* VSTMainAlias(audioMasterCallback host) __asm__("main");
AEffect* VSTMainAlias(audioMasterCallback host) { return CreateTestPlugin(host); }
