// The exported entries of the window tests' plug-in module.

#include "tests/x11/KnobEditorPlugin.h"

#define VST_EXPORT extern "C" __attribute__((visibility("default")))

VST_EXPORT AEffect* VSTPluginMain(audioMasterCallback host) { return CreateKnobEditorPlugin(host); }

// Older hosts look for "main".
VST_EXPORT AEffect* KnobEditorMain(audioMasterCallback host) __asm__("main");
AEffect* KnobEditorMain(audioMasterCallback host) { return CreateKnobEditorPlugin(host); }
