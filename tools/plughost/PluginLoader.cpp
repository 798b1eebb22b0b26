/*
 * Loads a VST 2 plug-in from a shared library and wraps the calls a host makes to it. Load checks
 * that the path is a regular file and opens it with dlopen. It then finds the entry symbol and
 * calls it with VstHost's callback while mHost is the loading host. The effect is kept only if its
 * magic matches, and once the library is open, each failure unloads it and leaves both handles
 * null. Open sends effOpen, then the sample rate and block size. Close sends effClose before
 * unloading, and the destructor calls it.
 */
#include "tools/plughost/PluginLoader.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
typedef AEffect* (*EntryProc)(audioMasterCallback);

// dlsym gives an object pointer; the entry is a function of the interface's signature.
EntryProc AsEntry(void* symbol)
{
  EntryProc entry = nullptr;
  // Copying the bytes turns the object pointer into a function pointer, which a plain cast does
  // only where the implementation supports it. The assertion stops a build where the sizes differ.
  static_assert(sizeof(entry) == sizeof(symbol), "function and object pointers differ");
  std::memcpy(&entry, &symbol, sizeof(entry));
  return entry;
}
}  // namespace

PluginLoader::~PluginLoader() { Close(); }

bool PluginLoader::Load(const std::string& path, std::string* error)
{
  auto fail = [error](const std::string& message) {
    if (error)
      *error = message;
    return false;
  };
  // A second plug-in is refused rather than replacing the first; Close must come first.
  if (mEffect || mLibrary)
    return fail("a plug-in is already loaded");

  struct stat info;
  if (stat(path.c_str(), &info) != 0)
    return fail("cannot open plug-in '" + path + "': " + std::strerror(errno));
  if (!S_ISREG(info.st_mode))
    return fail("cannot open plug-in '" + path + "': not a regular file");

  // A bare file name would make dlopen search the library path instead of the file.
  std::string openPath = path.find('/') == std::string::npos ? "./" + path : path;
  // Clears any earlier error, so the dlerror below reports this dlopen.
  dlerror();
  // RTLD_NOW resolves every symbol now, so a missing one fails here instead of in a later call.
  // RTLD_LOCAL keeps the plug-in's symbols from resolving other libraries.
  mLibrary = dlopen(openPath.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!mLibrary)
  {
    const char* why = dlerror();
    return fail("cannot load plug-in '" + path + "': " + (why ? why : "unknown error"));
  }

  void* symbol = dlsym(mLibrary, "VSTPluginMain");
  if (!symbol)
    symbol = dlsym(mLibrary, "main");
  if (!symbol)
  {
    dlclose(mLibrary);
    mLibrary = nullptr;
    return fail("'" + path + "' is not a VST 2 plug-in: no VSTPluginMain or main entry");
  }

  // The loading host is set only for the entry call and cleared right after it.
  VstHost::SetLoadingHost(&mHost);
  AEffect* effect = AsEntry(symbol)(&VstHost::Callback);
  VstHost::SetLoadingHost(nullptr);

  if (!effect)
  {
    dlclose(mLibrary);
    mLibrary = nullptr;
    return fail("'" + path + "': the entry returned no effect record");
  }
  if (effect->magic != kEffectMagic)
  {
    // The record is not one we understand: we cannot close it safely, so we only unload.
    dlclose(mLibrary);
    mLibrary = nullptr;
    return fail("'" + path + "' is not a VST 2 plug-in: wrong magic in the effect record");
  }
  // mEffect is set only after the magic check, so the wrappers never reach an unchecked record.
  mEffect = effect;
  mHost.Attach(effect);
  return true;
}

intptr_t PluginLoader::Dispatch(int32_t opcode, int32_t index, intptr_t value, void* ptr,
                                float opt) const
{
  if (!mEffect || !mEffect->dispatcher)
    return 0;
  return mEffect->dispatcher(mEffect, opcode, index, value, ptr, opt);
}

std::string PluginLoader::DispatchText(int32_t opcode, int32_t index) const
{
  // The 256-byte buffer starts zeroed, and its last byte is forced to zero, so the string always
  // ends inside it.
  std::vector<char> buffer(256, '\0');
  Dispatch(opcode, index, 0, buffer.data());
  buffer.back() = '\0';
  return std::string(buffer.data());
}

float PluginLoader::GetParameter(int32_t index) const
{
  return mEffect && mEffect->getParameter ? mEffect->getParameter(mEffect, index) : 0.0f;
}

void PluginLoader::SetParameter(int32_t index, float value) const
{
  if (mEffect && mEffect->setParameter)
    mEffect->setParameter(mEffect, index, value);
}

int32_t PluginLoader::FindParam(const std::string& name) const
{
  if (!mEffect)
    return -1;
  // The first parameter with a matching name wins; -1 means no match or no effect.
  for (int32_t i = 0; i < mEffect->numParams; ++i)
    if (ParamName(i) == name)
      return i;
  return -1;
}

void PluginLoader::Open(double sampleRate, int32_t blockSize)
{
  Dispatch(effOpen);
  SetSampleRate(sampleRate);
  SetBlockSize(blockSize);
}

void PluginLoader::SetSampleRate(double sampleRate)
{
  mHost.sampleRate = sampleRate;
  mHost.TimeInfo().sampleRate = sampleRate;
  Dispatch(effSetSampleRate, 0, 0, nullptr, static_cast<float>(sampleRate));
}

void PluginLoader::SetBlockSize(int32_t blockSize)
{
  mHost.blockSize = blockSize;
  Dispatch(effSetBlockSize, 0, blockSize);
}

void PluginLoader::Close()
{
  if (mEffect)
  {
    AEffect* effect = mEffect;
    // mEffect is cleared before effClose is sent, so the wrappers already do nothing if reached
    // during or after the close.
    mEffect = nullptr;
    effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
    mHost.Detach();
  }
  if (mLibrary)
  {
    // Leak checkers can only name code that is still mapped: PLUGHOST_KEEP_LOADED=1 keeps it.
    const char* keep = std::getenv("PLUGHOST_KEEP_LOADED");
    // Only exactly "1" keeps the library mapped. mLibrary is cleared either way, so a later Load
    // is allowed.
    if (!keep || std::strcmp(keep, "1") != 0)
      dlclose(mLibrary);
    mLibrary = nullptr;
  }
}
