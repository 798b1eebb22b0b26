#pragma once

// The state, preset and file tests' plug-in (ProductPlugin) and their helpers: parameter
// states laid out by hand, chunk bytes, and files in a folder of their own.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

#include "core/StateChunk.h"
#include "tests/support/TestPlugin.h"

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
