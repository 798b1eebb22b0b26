// Seeded, deterministic damage of chunks, banks and files: every reader must stay inside its
// data, keep the parameters inside their ranges and the names terminated.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "tests/coredata/StateFiles.h"

namespace
{

using Bytes = std::vector<uint8_t>;

// Derives all damage from one seeded std::mt19937, so each run and each failing iteration can be
// reproduced.
class Mutator
{
public:
  explicit Mutator(uint32_t seed) : rng_(seed) {}

  // Returns a value in 0 to n-1, or 0 when n is 0, which keeps the modulo away from a zero
  // divisor.
  uint32_t Below(uint32_t n) { return n ? static_cast<uint32_t>(rng_() % n) : 0; }

  // Values that break counts and lengths.
  int32_t NastyInt()
  {
    static const int32_t kValues[] = {0,
                                      1,
                                      -1,
                                      5,
                                      6,
                                      7,
                                      8,
                                      255,
                                      256,
                                      1 << 20,
                                      -(1 << 20),
                                      std::numeric_limits<int32_t>::max(),
                                      std::numeric_limits<int32_t>::min()};
    // One draw in three is a raw random 32-bit value; the other two pick from the table.
    return Below(3) == 0 ? static_cast<int32_t>(rng_())
                         : kValues[Below(sizeof kValues / sizeof kValues[0])];
  }

  Bytes Mutate(Bytes bytes)
  {
    // Between one and four edits, applied one after another to the same copy.
    const uint32_t edits = 1 + Below(4);
    for (uint32_t e = 0; e < edits; ++e)
    {
      switch (Below(6))
      {
      case 0:  // flip a byte
        if (!bytes.empty())
          bytes[Below(static_cast<uint32_t>(bytes.size()))] ^= static_cast<uint8_t>(1 + Below(255));
        break;
      case 1:  // cut short
        // New size anywhere from 0 to the current size, so the data may vanish entirely.
        bytes.resize(Below(static_cast<uint32_t>(bytes.size()) + 1));
        break;
      case 2:  // a nasty int32 at a random place, either byte order
        if (bytes.size() >= 4)
        {
          // Start offsets run from 0 to size-4, so all four bytes land inside the data.
          const size_t at = Below(static_cast<uint32_t>(bytes.size() - 3));
          int32_t v = NastyInt();
          if (Below(2))
            v = static_cast<int32_t>(__builtin_bswap32(static_cast<uint32_t>(v)));
          std::memcpy(bytes.data() + at, &v, 4);
        }
        break;
      case 3:  // a NaN or huge double
        if (bytes.size() >= 8)
        {
          const double kDoubles[] = {std::nan(""), 1e308, -1e308,
                                     std::numeric_limits<double>::infinity()};
          // Start offsets run from 0 to size-8, so the whole double fits.
          std::memcpy(bytes.data() + Below(static_cast<uint32_t>(bytes.size() - 7)),
                      &kDoubles[Below(4)], 8);
        }
        break;
      case 4:  // random tail
        for (uint32_t n = Below(16); n > 0; --n)
          bytes.push_back(static_cast<uint8_t>(rng_()));
        break;
      default:  // drop a run in the middle
        if (!bytes.empty())
        {
          const size_t at = Below(static_cast<uint32_t>(bytes.size()));
          // Removes 1 to 12 bytes, but never more than remain after the start.
          const size_t n = std::min<size_t>(bytes.size() - at, 1 + Below(12));
          bytes.erase(bytes.begin() + static_cast<long>(at),
                      bytes.begin() + static_cast<long>(at + n));
        }
        break;
      }
    }
    return bytes;
  }

  Bytes Random(uint32_t maxSize)
  {
    // Size from 0 to maxSize inclusive.
    Bytes bytes(Below(maxSize + 1));
    for (auto& b : bytes)
      b = static_cast<uint8_t>(rng_());
    return bytes;
  }

private:
  std::mt19937 rng_;
};

void ExpectSane(const ProductPlugin& plug, const char* what, int iteration)
{
  for (int32_t i = 0; i < plug.TotalParamCount(); ++i)
  {
    const IParam* p = plug.GetParam(i);
    const double v = p->value.Get();
    // Written as a range check that also fails for NaN, since every comparison with NaN is false.
    ASSERT_TRUE(v >= p->min && v <= p->max)
        << what << " #" << iteration << " param " << i << " = " << v;
  }
  for (int32_t i = 0; i < plug.PresetSlotCount(); ++i)
    ASSERT_NE(std::memchr(plug.GetPresetSlot(i)->name, 0, PresetSlot::kNameSize), nullptr) << what;
}

// Three slots with different values; current slot 1.
void FillThree(ProductPlugin& plug)
{
  plug.FillAllEmptyPresets();
  plug.SetValues({1.0, -12.0, 3.0, 5.0, 60.0, 80.0});
  plug.LoadPreset(1);
  plug.SetValues({1.0, -12.0, 3.0, 5.0, 60.0, 80.0});
  plug.ModifyCurrentPreset("alpha");
  plug.SetValues({-3.0, -24.0, 8.0, 20.0, 200.0, 25.0});
  plug.LoadPreset(2);
  // A 300-character name, longer than a slot's name field, so storing it must cut it.
  plug.ModifyCurrentPreset(std::string(300, 'b').c_str());
}

}  // namespace

TEST(Robustness, DamagedParameterStates)
{
  Mutator m(20261212);
  ProductPlugin source(1, false, 2);
  StateChunk good;
  source.SerializeParams(&good);
  const Bytes goodBytes = ChunkBytes(good);

  ProductPlugin plug(1, false, 2);
  for (int i = 0; i < 20000; ++i)
  {
    // Every fourth input is pure random bytes, and the rest are mutations of a valid state.
    const Bytes bytes = i % 4 == 0 ? m.Random(96) : m.Mutate(goodBytes);
    const StateChunk chunk = ChunkOf(bytes);
    // Also tries start offsets one before and one after the data's real start.
    const int32_t start = static_cast<int32_t>(m.Below(3)) - 1;  // -1, 0 or 1
    plug.hooked.clear();
    const int32_t result = plug.UnserializeParams(&chunk, start);
    // Either a refusal (-1) or an end position at least 8 and inside the chunk.
    ASSERT_TRUE(result == -1 || (result >= 8 && result <= chunk.Size()))
        << i << " result " << result;
    // Every call notifies all 8 parameters, whether or not the state was accepted.
    ASSERT_EQ(plug.hooked.size(), 8u) << i;
    ExpectSane(plug, "params", i);
  }
}

TEST(Robustness, DamagedPresetBanks)
{
  Mutator m(4242);
  ProductPlugin source(3);
  FillThree(source);
  StateChunk good;
  source.SerializePresets(&good);
  const Bytes goodBytes = ChunkBytes(good);

  for (int i = 0; i < 6000; ++i)
  {
    ProductPlugin plug(3);
    FillThree(plug);
    const Bytes bytes = i % 5 == 0 ? m.Random(256) : m.Mutate(goodBytes);
    const StateChunk chunk = ChunkOf(bytes);
    // Each iteration uses a fresh plugin, so damage cannot build up from one run to the next.
    const int32_t result = plug.UnserializePresets(&chunk, 0);
    ASSERT_TRUE(result == -1 || (result >= 0 && result <= chunk.Size()))
        << i << " result " << result;
    ExpectSane(plug, "bank", i);
    // What a bank left behind must itself serialise and read back cleanly.
    StateChunk again;
    plug.SerializePresets(&again);
    ProductPlugin other(3);
    // Whatever the damaged load left behind must serialise into a bank that reads back through its
    // full size.
    ASSERT_EQ(other.UnserializePresets(&again, 0), again.Size()) << i;
  }
}

TEST(Robustness, DamagedProgramAndBankFiles)
{
  Mutator m(777);
  TempDir dir;
  struct Source
  {
    bool chunks;
    bool bank;
    Bytes bytes;
  };
  std::vector<Source> sources;
  for (bool chunks : {false, true})
  {
    ProductPlugin writer(3, chunks);
    FillThree(writer);
    const std::string path = dir.File("source");
    ASSERT_TRUE(writer.SaveProgramFile(path));
    sources.push_back({chunks, false, ReadFileBytes(path)});
    ASSERT_TRUE(writer.SaveBankFile(path));
    sources.push_back({chunks, true, ReadFileBytes(path)});
  }

  // These two plugins are kept across all iterations, so the effects of earlier damaged loads
  // build up.
  ProductPlugin plugs[2] = {ProductPlugin(3, false), ProductPlugin(3, true)};
  for (ProductPlugin& plug : plugs)
    FillThree(plug);
  for (int i = 0; i < 3000; ++i)
  {
    const Source& source = sources[m.Below(static_cast<uint32_t>(sources.size()))];
    // A new file each time: rewriting one file in place makes the file system flush it.
    const std::string path = dir.File("damaged" + std::to_string(i));
    WriteFileBytes(path, m.Mutate(source.bytes));
    ProductPlugin& plug = plugs[source.chunks ? 1 : 0];
    if (source.bank)
      plug.LoadBankFile(path);
    else
      plug.LoadProgramFile(path);
    ExpectSane(plug, source.bank ? "bank file" : "program file", i);
    std::filesystem::remove(path);
  }
}
