/*
 * Checks how ProductPlugin writes and reads parameter state in a StateChunk. The layout is a count
 * of host-visible parameters, a count of extras, then one double per parameter. The tests also
 * cover the version header and the comparison of stored values against the live ones. Reads are
 * driven with states of every shape, including short, oversized, negative and non-finite ones.
 * Each test checks the returned position, the resulting values and the hooks that ran.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "tests/coredata/StateFiles.h"

namespace
{

const std::vector<double> kDefaults = {0.0, -6.0, 2.0, 2.0, 50.0, 100.0};
// kOther differs from kDefaults in every slot, so any value a read overwrites shows.
const std::vector<double> kOther = {3.5, -20.0, 4.0, 10.0, 120.0, 50.0};
const std::vector<int32_t> kAllHooks = {0, 1, 2, 3, 4, 5};

}  // namespace

TEST(ParamState, SixParametersMake56BytesOfCountsAndValues)
{
  ProductPlugin plug;
  plug.SetValues(kOther);
  StateChunk c;
  c.PutByte(0xEE);  // appended at the chunk's end
  EXPECT_TRUE(plug.SerializeParams(&c));
  // Serialising appends after the existing byte: 4 + 4 + 6 * 8 = 56 bytes.
  ASSERT_EQ(c.Size(), 1 + 56);
  int32_t count = 0, extra = -1;
  int32_t pos = c.GetInt32(1, &count);
  pos = c.GetInt32(pos, &extra);
  EXPECT_EQ(count, 6);
  EXPECT_EQ(extra, 0);
  for (double expected : kOther)
  {
    double v = 0;
    pos = c.GetDouble(pos, &v);
    EXPECT_EQ(v, expected);
  }
  EXPECT_EQ(pos, c.Size());

  ProductPlugin other;
  // Reading from position 1 returns the position just after the state, 1 + 56 = 57, and runs the
  // change hook for every parameter in index order.
  EXPECT_EQ(other.UnserializeParams(&c, 1), 57);
  EXPECT_EQ(other.Values(), kOther);
  EXPECT_EQ(other.hooked, kAllHooks);
}

TEST(ParamState, VersionHeader)
{
  ProductPlugin plug;
  StateChunk c;
  c.PutInt32(99);  // WriteStateHeader empties the chunk first
  plug.WriteStateHeader(&c);
  ASSERT_EQ(c.Size(), 8);
  const uint8_t expected[8] = {0x74, 0x66, 0x66, 0x70, 0x00, 0x00, 0x01, 0x00};
  EXPECT_EQ(std::memcmp(c.Data(), expected, 8), 0);
  int32_t pos = 0;
  // The header is eight bytes, a code and then a version. Reading it returns the version (65536,
  // that is 0x10000) and moves the position past it.
  EXPECT_EQ(plug.ReadStateHeader(&c, &pos), 65536);
  EXPECT_EQ(pos, 8);

  StateChunk bare = ParamState(6, 0, kDefaults);
  pos = 0;
  // A state that does not begin with the header code gives version 0 and leaves the position
  // untouched, so the caller can read parameters from the start.
  EXPECT_EQ(plug.ReadStateHeader(&bare, &pos), 0);
  EXPECT_EQ(pos, 0);

  StateChunk codeOnly;
  codeOnly.PutInt32(IPluginBase::kStateHeaderCode);
  pos = 0;
  // The code followed by no version is a failure: it returns 0 and sets the position to -1.
  EXPECT_EQ(plug.ReadStateHeader(&codeOnly, &pos), 0);
  EXPECT_EQ(pos, -1);

  pos = -1;
  // A negative start position is passed through as a failure.
  EXPECT_EQ(plug.ReadStateHeader(&c, &pos), 0);
  EXPECT_EQ(pos, -1);
}

TEST(ParamState, UnserializeStoredStatesOfEveryShape)
{
  struct Case
  {
    const char* what;
    StateChunk chunk;
    int32_t result;
    std::vector<double> values;  // after reading, starting from kOther
  };
  // Declares six values but holds only two, so the read runs out after the second double.
  StateChunk truncated = ParamState(6, 0, {1.0, -10.0});
  StateChunk sixBytes;
  sixBytes.PutInt32(6);
  sixBytes.PutBytes("\0\0", 2);
  // Each result is the position after the state, for example 8 + 4 * 8 = 40 and 8 + 8 * 8 = 72, or
  // -1 on failure. Slots the state does not reach keep their prior values. Out-of-range values are
  // clamped into each parameter's range. In the failing cases, values read before the failure stay
  // applied.
  Case cases[] = {
      {"fewer stored parameters",
       ParamState(4, 0, {1.0, -1.0, 3.0, 5.0}),
       40,
       {1.0, -1.0, 3.0, 5.0, 120.0, 50.0}},
      {"more stored parameters: the surplus is stepped over",
       ParamState(8, 0, {1.0, -1.0, 3.0, 5.0, 6.0, 7.0, 99.0, 99.0}),
       72,
       {1.0, -1.0, 3.0, 5.0, 6.0, 7.0}},
      {"clamped into the ranges",
       ParamState(6, 0, {-100.0, -50.0, 11.0, 0.0, 1e300, -1e300}),
       56,
       {-24.0, -36.0, 10.0, 1.0, 300.0, 0.0}},
      {"NaN and infinities",
       ParamState(6, 0,
                  {std::nan(""), std::numeric_limits<double>::infinity(),
                   -std::numeric_limits<double>::infinity(), 2.0, 3.0, 4.0}),
       56,
       {0.0, 0.0, 1.0, 2.0, 3.0, 4.0}},
      {"ends after the second value", truncated, -1, {1.0, -10.0, 1.0, 10.0, 120.0, 50.0}},
      {"six bytes", sixBytes, -1, kOther},
      {"empty", StateChunk(), -1, kOther},
      {"negative count", ParamState(-1, 0, kDefaults), -1, kOther},
      {"negative extra count", ParamState(6, -5, kDefaults), -1, kOther},
      {"stored count beyond the data",
       ParamState(std::numeric_limits<int32_t>::max(), 0, kDefaults), -1, kDefaults},
      {"surplus beyond the data", ParamState(7, 0, kDefaults), -1, kDefaults},
  };
  for (Case& k : cases)
  {
    ProductPlugin plug;
    plug.SetValues(kOther);
    EXPECT_EQ(plug.UnserializeParams(&k.chunk, 0), k.result) << k.what;
    EXPECT_EQ(plug.Values(), k.values) << k.what;
    EXPECT_EQ(plug.hooked, kAllHooks) << k.what << ": the hooks run whatever was read";
  }
}

TEST(ParamState, ExtraParametersFollowTheirOwnStoredGroup)
{
  // Two extra parameters follow the six host-visible ones, giving eight in all.
  ProductPlugin plug(1, false, 2);
  ASSERT_EQ(plug.TotalParamCount(), 8);

  // Fewer host-visible values stored, more extras stored: each group is read from its place.
  StateChunk c = ParamState(4, 3, {1.0, -1.0, 3.0, 5.0, 0.25, -0.5, 0.75});
  c.PutInt32(12345);
  // The header plus seven doubles is 8 + 56 = 64 bytes, and the trailing int32 is never read.
  // Slots 4 and 5 keep their prior values, and the stored extras fill slots 6 and 7. The third
  // stored extra, 0.75, has no slot and is stepped over.
  EXPECT_EQ(plug.UnserializeParams(&c, 0), 8 + 7 * 8);
  EXPECT_EQ(plug.Values(), (std::vector<double>{1.0, -1.0, 3.0, 5.0, 50.0, 100.0, 0.25, -0.5}));
  EXPECT_EQ(plug.hooked, (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6, 7}));

  // Written and read by the same plug-in: 6, 2 and eight values.
  StateChunk saved;
  plug.SerializeParams(&saved);
  // Six visible plus two extra values: 8 + 8 * 8 = 72 bytes.
  EXPECT_EQ(saved.Size(), 8 + 8 * 8);
  ProductPlugin other(1, false, 2);
  EXPECT_EQ(other.UnserializeParams(&saved, 0), saved.Size());
  EXPECT_EQ(other.Values(), plug.Values());

  // A state without extras leaves them alone.
  ProductPlugin third(1, false, 2);
  third.GetParam(6)->value = 0.5;
  StateChunk noExtras = ParamState(6, 0, kOther);
  EXPECT_EQ(third.UnserializeParams(&noExtras, 0), 56);
  // A stored extra count of 0 reads no extras, so slot 6 keeps 0.5.
  EXPECT_EQ(third.Value(6), 0.5);
}

// start counts doubles, so start 1 skips the leading 777.0. The comparison accepts 0.1000001 for a
// live 0.1, but not 2.001 for 2.0.
TEST(ParamState, MatchesCurrentStateInSinglePrecision)
{
  ProductPlugin plug;
  plug.SetValues({0.1, -6.0, 2.0, 2.0, 50.0, 100.0});
  std::vector<double> stored = {777.0, 0.1000001, -6.0, 2.0, 2.0, 50.0, 100.0};
  const auto* bytes = reinterpret_cast<const uint8_t*>(stored.data());
  const int32_t size = static_cast<int32_t>(stored.size() * sizeof(double));
  EXPECT_TRUE(plug.MatchesCurrentState(bytes, size, 1));  // start counts doubles
  EXPECT_FALSE(plug.MatchesCurrentState(bytes, size, 0));
  EXPECT_FALSE(plug.MatchesCurrentState(bytes, size - 1, 1)) << "the last value lies past the data";
  // A negative start or null data never matches.
  EXPECT_FALSE(plug.MatchesCurrentState(bytes, size, -1));
  EXPECT_FALSE(plug.MatchesCurrentState(nullptr, 0, 0));
  stored[3] = 2.001;
  EXPECT_FALSE(plug.MatchesCurrentState(bytes, size, 1));
}
