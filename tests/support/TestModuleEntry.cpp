// The exported entries of a test plug-in module.

#include "tests/support/TestModule.h"

#define VST_EXPORT extern "C" __attribute__((visibility("default")))

VST_EXPORT AEffect* VSTPluginMain(audioMasterCallback host) { return CreateModuleEffect(host); }

// Older hosts look for "main"; on x86-64 it takes the callback as a full pointer.
VST_EXPORT AEffect* TestModuleMain(audioMasterCallback host) __asm__("main");
AEffect* TestModuleMain(audioMasterCallback host) { return CreateModuleEffect(host); }
