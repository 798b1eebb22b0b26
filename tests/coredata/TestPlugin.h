#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

#include "core/IPluginBase.h"
#include "tests/support/HostlessPlugin.h"
#include "tests/support/ProductParams.h"

// A plug-in core with the product's six parameters (at the product's indices, kGain ...), for
// the state, preset and file tests. It records the hooks the core calls.
class TestPlugin : public HostlessPlugin
{
public:
  static constexpr int32_t kUniqueId = VstFourCC('V', 'r', 's', 't');

  // Extra parameters are defined as doubles unless the caller defines them itself.
  explicit TestPlugin(int32_t presets = 1, bool stateChunks = false, int32_t extraParams = 0,
                      bool defineExtras = true)
      : HostlessPlugin(kParamCount, extraParams, "1-1 2-2", presets, "Vorsint", "", "Quen Barrow",
                       0x10000, kUniqueId, VstFourCC('Q', 'u', 'b', 'r'), 0, false, stateChunks,
                       false, kApiVST2)
  {
    DefineProductParams(*this);
    for (int32_t i = 0; defineExtras && i < extraParams; ++i)
      GetParam(kParamCount + i)->DefineDouble("Extra", 0.0, -1.0, 1.0, 0.001);
  }

  void ApplyParamChange(int32_t index) override
  {
    IPluginBase::ApplyParamChange(index);
    hooks.push_back(index);
  }
  void HandlePresetsChanged() override { ++presetsChanged; }

  void RequestHostDisplayUpdate() override { ++displayUpdates; }

  double Value(int32_t index) const { return GetParam(index)->value.Get(); }
  void SetValues(const std::vector<double>& values)
  {
    for (size_t i = 0; i < values.size(); ++i)
      GetParam(static_cast<int32_t>(i))->value = values[i];
  }
  std::vector<double> Values() const
  {
    std::vector<double> out;
    for (int32_t i = 0; i < TotalParamCount(); ++i)
      out.push_back(Value(i));
    return out;
  }

  std::vector<int32_t> hooks;
  int presetsChanged = 0;
  int displayUpdates = 0;
};

// A parameter state as SerializeParams lays it out, with any counts and values.
inline StateChunk ParamState(int32_t count, int32_t extra, const std::vector<double>& values)
{
  StateChunk c;
  c.PutInt32(count);
  c.PutInt32(extra);
  for (double v : values)
    c.PutDouble(v);
  return c;
}

inline std::vector<uint8_t> ChunkBytes(const StateChunk& c)
{
  return c.Size() ? std::vector<uint8_t>(c.Data(), c.Data() + c.Size()) : std::vector<uint8_t>();
}

inline StateChunk ChunkOf(const std::vector<uint8_t>& bytes)
{
  StateChunk c;
  c.PutBytes(bytes.data(), static_cast<int32_t>(bytes.size()));
  return c;
}

// A fresh folder per test program run, removed with the object.
class TempDir
{
public:
  TempDir()
  {
    path_ = std::filesystem::temp_directory_path() /
            ("vorsint-coredata-" + std::to_string(getpid()) + "-" + std::to_string(counter_++));
    std::filesystem::create_directories(path_);
  }
  ~TempDir()
  {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  std::string File(const std::string& name) const { return (path_ / name).string(); }

private:
  static inline int counter_ = 0;
  std::filesystem::path path_;
};

inline std::vector<uint8_t> ReadFileBytes(const std::string& path)
{
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Replaces the file by a new one: truncating it in place would make the file system flush it.
inline void WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
  std::error_code ignored;
  std::filesystem::remove(path, ignored);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

inline std::string ReadFileText(const std::string& path)
{
  const std::vector<uint8_t> bytes = ReadFileBytes(path);
  return std::string(bytes.begin(), bytes.end());
}
