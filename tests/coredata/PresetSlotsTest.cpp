/*
 * Exercises the preset slots of ProductPlugin. Each slot has a name, an initialised flag and a
 * stored parameter state. The tests cover filling, loading, naming and recapturing slots, making
 * presets from values, named parameters, states and Base64 blobs, and writing and reading a whole
 * bank. FillThree prepares three distinct slots. SlotValues decodes a slot's state in a separate
 * plug-in, so the plug-in under test keeps its live values. The bank tests check the byte layout,
 * round trips, input cut short and refused positions.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/Base64.h"
#include "tests/coredata/StateFiles.h"

namespace
{

const std::vector<double> kStart = {0.0, -6.0, 2.0, 2.0, 50.0, 100.0};
const std::vector<double> kA = {1.0, -12.0, 3.0, 5.0, 60.0, 80.0};
const std::vector<double> kB = {-3.0, -24.0, 8.0, 20.0, 200.0, 25.0};

// Three slots holding kStart, kA and kB, current slot 1.
void FillThree(ProductPlugin& plug)
{
  // Every slot first holds kStart.
  plug.SetValues(kStart);
  plug.FillAllEmptyPresets();
  plug.SetValues(kA);
  // Loading slot 1 puts its kStart state into the live parameters. So kA must be set again before
  // ModifyCurrentPreset captures it under the new name.
  ASSERT_TRUE(plug.LoadPreset(1));
  plug.SetValues(kA);
  plug.ModifyCurrentPreset("alpha");
  plug.SetValues(kB);
  ASSERT_TRUE(plug.LoadPreset(2));
  plug.SetValues(kB);
  plug.ModifyCurrentPreset("bravo");
  // Ends with slot 1 current and kA live.
  ASSERT_TRUE(plug.LoadPreset(1));
}

std::vector<double> SlotValues(ProductPlugin& plug, int32_t index)
{
  // A separate reader keeps plug's live parameters and hook record untouched.
  ProductPlugin reader;
  reader.UnserializeParams(&plug.GetPresetSlot(index)->state, 0);
  return reader.Values();
}

}  // namespace

TEST(PresetSlots, NewSlotsAndFillingThem)
{
  ProductPlugin plug(3);
  for (int32_t i = 0; i < 3; ++i)
  {
    EXPECT_FALSE(plug.GetPresetSlot(i)->initialised);
    // Uninitialised slots report the lower-case "empty", while filled slots get "Empty" when no
    // name is given.
    EXPECT_STREQ(plug.PresetName(i), "empty");
  }
  plug.FillEmptyPresets("first", 1);
  // With only two slots left, a count of 5 fills those two and stops.
  plug.FillEmptyPresets(nullptr, 5);  // more than remain: the others are skipped
  EXPECT_STREQ(plug.PresetName(0), "first");
  EXPECT_STREQ(plug.PresetName(1), "Empty");
  EXPECT_STREQ(plug.PresetName(2), "Empty");

  ProductPlugin one;
  one.FillAllEmptyPresets();
  const PresetSlot* slot = one.GetPresetSlot(0);
  EXPECT_TRUE(slot->initialised);
  EXPECT_STREQ(slot->name, "Empty");
  // The captured state is exactly a plain six-value state of the live values, with no extras.
  EXPECT_EQ(ChunkBytes(slot->state), ChunkBytes(ParamState(6, 0, kStart)));
}

TEST(PresetSlots, InitialisingPathsStartFromAnEmptyState)
{
  // A slot re-captured while uninitialised, then filled: it must hold one state, not two.
  ProductPlugin plug;
  // Capturing into an uninitialised slot stores a 56-byte state but leaves the slot uninitialised.
  // The later fill must replace that state rather than append to it, so the size stays 56.
  plug.ModifyCurrentPreset();
  EXPECT_EQ(plug.GetPresetSlot(0)->state.Size(), 56);
  EXPECT_FALSE(plug.GetPresetSlot(0)->initialised);
  plug.FillAllEmptyPresets();
  EXPECT_EQ(plug.GetPresetSlot(0)->state.Size(), 56);
}

TEST(PresetSlots, LoadPreset)
{
  ProductPlugin plug;
  plug.FillAllEmptyPresets();
  plug.SetValues(kA);
  plug.hooked.clear();
  // Loading applies the state to the live parameters, runs the hook for each of the six parameters
  // and counts one preset change.
  EXPECT_TRUE(plug.LoadPreset(0));
  EXPECT_EQ(plug.Values(), kStart);
  EXPECT_EQ(plug.hooked, (std::vector<int32_t>{0, 1, 2, 3, 4, 5}));
  EXPECT_EQ(plug.presetsChanged, 1);

  // Indices below 0, one past the last slot, and far out of range are all refused, and neither the
  // current slot nor the change counter moves.
  for (int32_t index : {-1, 1, 1 << 30})
  {
    EXPECT_FALSE(plug.LoadPreset(index)) << index;
    EXPECT_EQ(plug.CurrentPreset(), 0);
  }
  EXPECT_EQ(plug.presetsChanged, 1);

  // An initialised slot whose state cannot be read is refused and stays unselected.
  ProductPlugin broken(2);
  broken.FillAllEmptyPresets();
  // Slot 1 stays initialised but its state is now empty.
  broken.GetPresetSlot(1)->state.Clear();
  EXPECT_FALSE(broken.LoadPreset(1));
  EXPECT_EQ(broken.CurrentPreset(), 0);
}

TEST(PresetSlots, LoadingAnUninitialisedSlotNamesAndCapturesIt)
{
  ProductPlugin plug(3);
  plug.FillEmptyPresets("user preset 1", 1);
  plug.FillEmptyPresets("my user preset", 1);
  plug.SetValues(kA);
  // Loading uninitialised slot 2 names it "user preset 3" and captures the live kA values. "my
  // user preset" is not in the numbered form.
  EXPECT_TRUE(plug.LoadPreset(2));
  EXPECT_STREQ(plug.PresetName(2), "user preset 3");
  EXPECT_TRUE(plug.GetPresetSlot(2)->initialised);
  EXPECT_EQ(ChunkBytes(plug.GetPresetSlot(2)->state), ChunkBytes(ParamState(6, 0, kA)));
  EXPECT_EQ(plug.CurrentPreset(), 2);

  char name[PresetSlot::kNameSize];
  plug.NextUserPresetName(name, sizeof name);
  EXPECT_STREQ(name, "user preset 4");
  char small[8];
  // An 8-byte buffer holds the first seven characters and the terminator.
  plug.NextUserPresetName(small, sizeof small);
  EXPECT_STREQ(small, "user pr");
}

TEST(PresetSlots, NamesAndModifyCurrentPreset)
{
  ProductPlugin plug(2);
  plug.FillAllEmptyPresets();
  plug.SetValues(kA);
  // A null or empty name keeps the old name but still recaptures the live values.
  plug.ModifyCurrentPreset(nullptr);
  plug.ModifyCurrentPreset("");
  EXPECT_STREQ(plug.PresetName(0), "Empty");
  EXPECT_EQ(SlotValues(plug, 0), kA);

  const std::string longName(400, 'n');
  // Names are cut to 255 characters.
  plug.ModifyCurrentPreset(longName.c_str());
  EXPECT_EQ(std::string(plug.PresetName(0)), longName.substr(0, 255));
  // Re-captured under the name it already has, given as the slot's own text.
  plug.ModifyCurrentPreset(plug.PresetName(0));
  EXPECT_EQ(std::string(plug.PresetName(0)), longName.substr(0, 255));

  EXPECT_STREQ(plug.PresetName(2), "");
  EXPECT_STREQ(plug.PresetName(-1), "");
  EXPECT_FALSE(plug.LoadPresetByName(""));
  EXPECT_FALSE(plug.LoadPresetByName(nullptr));
  EXPECT_FALSE(plug.LoadPresetByName("nothing"));
  plug.SetValues(kB);
  // Slot 0 now carries the long name, so "Empty" finds slot 1. Slot 1 still holds the kStart
  // captured by FillAllEmptyPresets.
  EXPECT_TRUE(plug.LoadPresetByName("Empty"));
  EXPECT_EQ(plug.CurrentPreset(), 1);
  EXPECT_EQ(plug.Values(), kStart);
}

TEST(PresetSlots, RemoveEmptyPresetsKeepsTheOrder)
{
  ProductPlugin plug(4);
  plug.FillEmptyPresets("a", 1);
  plug.GetPresetSlot(1)->initialised = false;
  // Slot 1 is the first uninitialised slot, so it is the one claimed.
  plug.MakePresetFromState("b", ParamState(6, 0, kA));  // takes slot 1
  // Removing the uninitialised slots 2 and 3 keeps the remaining ones in their order.
  plug.RemoveEmptyPresets();
  ASSERT_EQ(plug.PresetSlotCount(), 2);
  EXPECT_STREQ(plug.PresetName(0), "a");
  EXPECT_STREQ(plug.PresetName(1), "b");
}

TEST(PresetSlots, EveryMakePresetLoadsBackToItsValues)
{
  ProductPlugin plug(5);
  plug.SetValues(kStart);
  plug.MakePresetFromValues("values", 1.0, -12.0, 3.0, 5.0, 60.0, 80.0);
  // The count 2 means two index/value pairs: kGain gets -3.0 and kRatio gets 8.0. Every other
  // value comes from the live parameters at the time, which are kStart.
  plug.MakePresetFromNamedParams("named", 2, kRatio, 8.0, kGain, -3.0);
  plug.MakePresetFromNamedParams("none given", 0);
  plug.MakePresetFromState("state", ParamState(6, 0, kB));
  const StateChunk a = ParamState(6, 0, kA);
  const std::string blob = Base64Encode(a.Data(), a.Size());
  // The blob is the Base64 text of a state, decoded back to a.Size() bytes.
  plug.MakePresetFromBlob("blob", blob.c_str(), a.Size());

  const std::vector<double> expected[] = {
      kA, {-3.0, -6.0, 8.0, 2.0, 50.0, 100.0}, kStart, kB, kA,
  };
  const char* names[] = {"values", "named", "none given", "state", "blob"};
  for (int32_t i = 0; i < 5; ++i)
  {
    EXPECT_STREQ(plug.PresetName(i), names[i]);
    plug.SetValues({9.0, -30.0, 9.0, 40.0, 250.0, 10.0});
    EXPECT_TRUE(plug.LoadPreset(i)) << names[i];
    EXPECT_EQ(plug.Values(), expected[i]) << names[i];
  }

  // No uninitialised slot left: nothing happens.
  const std::vector<uint8_t> before = ChunkBytes(plug.GetPresetSlot(0)->state);
  // Each make call fills the first uninitialised slot. With all five slots initialised, both calls
  // change nothing.
  plug.MakePresetFromValues("late", 0.0, 0.0, 1.0, 1.0, 1.0, 0.0);
  plug.MakePresetFromBlob("late", blob.c_str(), a.Size());
  EXPECT_STREQ(plug.PresetName(0), "values");
  EXPECT_EQ(ChunkBytes(plug.GetPresetSlot(0)->state), before);
}

TEST(PresetSlots, MakePresetFromStateOfTheSlotItClaims)
{
  // An uninitialised slot still holding bytes (as a bank with its flag 0 leaves it) is made a
  // preset from its own state: claiming the slot must not empty the source first.
  ProductPlugin plug(2);
  PresetSlot* slot = plug.GetPresetSlot(0);
  // The bytes are placed without setting initialised, so the slot stays free to be claimed.
  slot->state = ParamState(6, 0, kA);
  plug.MakePresetFromState("own", slot->state);
  EXPECT_TRUE(slot->initialised);
  EXPECT_STREQ(plug.PresetName(0), "own");
  EXPECT_TRUE(plug.LoadPreset(0));
  EXPECT_EQ(plug.Values(), kA);
}

TEST(PresetSlots, MakePresetTakesIntegerArgumentsForIntegerKinds)
{
  // double, int, bool, enum: the variadic arguments follow the kinds.
  class Mixed : public ProductPlugin
  {
  public:
    Mixed() : ProductPlugin(3, false, 3, false)
    {
      GetParam(6)->DefineInt("Steps", 2, 0, 10);
      GetParam(7)->DefineBool("Bypass", false);
      GetParam(8)->DefineEnum("Mode", 0, 4);
    }
  } plug;
  // Integer, bool and enum parameters take int arguments, in index order after the six doubles.
  plug.MakePresetFromValues("v", 1.0, -12.0, 3.0, 5.0, 60.0, 80.0, 7, 1, 3);
  // Three pairs: slot 6 gets 9, kGain gets 2.5 and slot 8 gets 2. Slot 7 was not given and keeps
  // false (0.0).
  plug.MakePresetFromNamedParams("n", 3, 6, 9, kGain, 2.5, 8, 2);
  ASSERT_TRUE(plug.LoadPreset(0));
  EXPECT_EQ(plug.Values(), (std::vector<double>{1.0, -12.0, 3.0, 5.0, 60.0, 80.0, 7.0, 1.0, 3.0}));
  ASSERT_TRUE(plug.LoadPreset(1));
  EXPECT_EQ(plug.Values(), (std::vector<double>{2.5, -6.0, 2.0, 2.0, 50.0, 100.0, 9.0, 0.0, 2.0}));
}

TEST(PresetSlots, MakePresetFromNamedParamsTreatsTheMarkerAsNotGiven)
{
  ProductPlugin plug;
  plug.SetValues(kA);
  // 9.999e-8 counts as the not-given marker, so gain keeps the live value from kA.
  plug.MakePresetFromNamedParams("m", 1, kGain, 9.999e-8);
  plug.SetValues(kB);
  ASSERT_TRUE(plug.LoadPreset(0));
  EXPECT_EQ(plug.Values(), kA);
}

TEST(PresetSlots, MakePresetFromBlobDecodesUpToTheFirstForeignCharacter)
{
  // The count sets the state size exactly: decoded bytes come first, then zeros. A count of 0
  // still initialises the slot, with an empty state.
  struct Case
  {
    const char* text;
    int32_t count;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"Zm9v", 3, {'f', 'o', 'o'}},
      {"Zm9v", 5, {'f', 'o', 'o', 0, 0}},  // zero bytes up to the count
      {"Zm=9v", 4, {'f', 0, 0, 0}},        // "=" ends decoding
      {"Zm9vYmFy", 2, {'f', 'o'}},         // the count ends decoding
      {"", 2, {0, 0}},
      {nullptr, 1, {0}},
      {"Zm9v", 0, {}},
  };
  for (const Case& k : cases)
  {
    ProductPlugin plug;
    plug.MakePresetFromBlob("b", k.text, k.count);
    EXPECT_TRUE(plug.GetPresetSlot(0)->initialised);
    EXPECT_EQ(ChunkBytes(plug.GetPresetSlot(0)->state), k.bytes) << (k.text ? k.text : "(null)");
  }
  ProductPlugin plug;
  // A negative count leaves the slot uninitialised.
  plug.MakePresetFromBlob("b", "Zm9v", -1);
  EXPECT_FALSE(plug.GetPresetSlot(0)->initialised);
}

TEST(PresetSlots, SerializePresetsLayout)
{
  ProductPlugin plug;
  plug.FillAllEmptyPresets();
  StateChunk bank;
  EXPECT_TRUE(plug.SerializePresets(&bank));
  // Per slot: an int32 name length, the name bytes, an initialised flag byte and then the state.
  // Here that is 4 + 5 + 1 + 56 = 66.
  ASSERT_EQ(bank.Size(), 66);
  std::vector<uint8_t> expected = {5, 0, 0, 0, 'E', 'm', 'p', 't', 'y', 1};
  const std::vector<uint8_t> state = ChunkBytes(ParamState(6, 0, kStart));
  expected.insert(expected.end(), state.begin(), state.end());
  EXPECT_EQ(ChunkBytes(bank), expected);

  ProductPlugin fresh;
  StateChunk emptyBank;
  fresh.SerializePresets(&emptyBank);
  // An uninitialised slot is written as its name and a flag of 0, with no state bytes after it.
  EXPECT_EQ(ChunkBytes(emptyBank), (std::vector<uint8_t>{5, 0, 0, 0, 'e', 'm', 'p', 't', 'y', 0}));
}

TEST(PresetSlots, BankRoundTripThroughTheLiveParameters)
{
  ProductPlugin plug(3);
  FillThree(plug);
  StateChunk bank;
  plug.SerializePresets(&bank);

  ProductPlugin other(3);
  other.hooked.clear();
  // Reading returns the position just past the bank and copies each name and state.
  EXPECT_EQ(other.UnserializePresets(&bank, 0), bank.Size());
  for (int32_t i = 0; i < 3; ++i)
  {
    EXPECT_STREQ(other.PresetName(i), plug.PresetName(i));
    EXPECT_EQ(ChunkBytes(other.GetPresetSlot(i)->state), ChunkBytes(plug.GetPresetSlot(i)->state));
  }
  // The current slot (0 in the reader) is loaded at the end.
  EXPECT_EQ(other.Values(), kStart);
  // The hooks ran 24 times, four full passes over the six parameters.
  EXPECT_EQ(other.hooked.size(), 4u * 6u);
}

TEST(PresetSlots, BankFlagsAndNames)
{
  // Slot 0: empty stored name; slot 1: flag 0 over an initialised slot; slot 2: an overlong name.
  StateChunk bank;
  bank.PutString("");
  bank.PutByte(1);
  bank.PutChunk(ParamState(6, 0, kA));
  bank.PutString("off");
  // Flag 0 is followed by no state, so the next slot's name comes directly after it.
  bank.PutByte(0);
  const std::string longName(300, 'x');
  bank.PutString(longName.c_str());
  bank.PutByte(1);
  bank.PutChunk(ParamState(6, 0, kB));

  ProductPlugin plug(3);
  plug.SetValues(kStart);
  plug.FillAllEmptyPresets();
  const std::vector<uint8_t> oldState = ChunkBytes(plug.GetPresetSlot(1)->state);
  EXPECT_EQ(plug.UnserializePresets(&bank, 0), bank.Size());
  // An empty stored name is kept as "" rather than replaced.
  EXPECT_STREQ(plug.PresetName(0), "");
  EXPECT_EQ(SlotValues(plug, 0), kA);
  // Flag 0 marks the slot uninitialised and takes the stored name, but the state bytes it held
  // before are kept.
  EXPECT_FALSE(plug.GetPresetSlot(1)->initialised);
  EXPECT_STREQ(plug.PresetName(1), "off");
  EXPECT_EQ(ChunkBytes(plug.GetPresetSlot(1)->state), oldState);
  EXPECT_EQ(std::string(plug.PresetName(2)), longName.substr(0, 255));
  EXPECT_EQ(SlotValues(plug, 2), kB);

  // The uninitialised slot is named and captured anew when loaded.
  plug.SetValues(kB);
  EXPECT_TRUE(plug.LoadPreset(1));
  // Loading names it "user preset 1" and captures the live kB values.
  EXPECT_STREQ(plug.PresetName(1), "user preset 1");
  EXPECT_EQ(SlotValues(plug, 1), kB);
}

TEST(PresetSlots, BankCutShortStopsAtTheFirstIncompleteSlot)
{
  ProductPlugin source(3);
  FillThree(source);
  StateChunk bank;
  source.SerializePresets(&bank);
  const std::vector<uint8_t> bytes = ChunkBytes(bank);
  const int32_t slotSize = 4 + 5 + 1 + 56;  // every name here has five characters
  ASSERT_EQ(bank.Size(), 3 * slotSize);

  // Every cut length fails with -1. Slots stored in full are still replaced, and the rest keep
  // their old names and states. For example, a cut at 70 bytes completes one slot of 66.
  for (int32_t length = 0; length < bank.Size(); ++length)
  {
    ProductPlugin plug(3);
    plug.SetValues(kB);
    plug.FillEmptyPresets("old_0", 1);
    plug.FillEmptyPresets("old_1", 1);
    plug.FillEmptyPresets("old_2", 1);
    StateChunk cut = ChunkOf(std::vector<uint8_t>(bytes.begin(), bytes.begin() + length));
    EXPECT_EQ(plug.UnserializePresets(&cut, 0), -1) << length;
    const int32_t complete = length / slotSize;
    for (int32_t i = 0; i < 3; ++i)
    {
      const std::string expected = i < complete ? source.PresetName(i) : "old_" + std::to_string(i);
      EXPECT_STREQ(plug.PresetName(i), expected.c_str()) << length;
      EXPECT_TRUE(plug.GetPresetSlot(i)->initialised);
      EXPECT_EQ(plug.GetPresetSlot(i)->state.Size(), 56);
    }
    // The current slot's values are back in the live parameters.
    EXPECT_EQ(plug.Values(), complete > 0 ? kStart : kB) << length;
  }
}

TEST(PresetSlots, RefusedPositions)
{
  ProductPlugin plug;
  plug.FillAllEmptyPresets();
  StateChunk bank;
  plug.SerializePresets(&bank);
  // A negative position or a null chunk returns -1 and leaves the slots unchanged.
  EXPECT_EQ(plug.UnserializePresets(&bank, -1), -1);
  EXPECT_EQ(plug.UnserializePresets(nullptr, 0), -1);
  EXPECT_STREQ(plug.PresetName(0), "Empty");

  // A plug-in without slots reads nothing and answers the position.
  ProductPlugin none(0);
  // With no slots there is nothing to read, so the start position 0 comes back as success.
  EXPECT_EQ(none.UnserializePresets(&bank, 0), 0);
}
